/*
 * Builds the rows of the workspace's search lists from the document's epoch tables. Each search
 * walks the epochs that both the division count and the table hold, and keeps those passing its
 * test. It appends each row's cells to one flat list, where columns says how many cells make a
 * row. The epoch searches start each row with the hit number, the epoch and its time.
 */
#include "app/workspace/workspace_searches.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/document/analysis_clock.h"
#include "app/document/epoch_parameter.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"

namespace {

int StageTypeMode(const CQLM2_AnalyzerDoc& doc) { return doc.Params.stageType.stageType; }

std::string StageName(const CQLM2_AnalyzerDoc& doc, std::uint8_t code) {
  std::string name;
  doc.GetStageName(static_cast<signed char>(code), name);
  return name;
}

// Starts a row: the hit number, the epoch and its time.
void BeginRow(SearchRows& rows, CQLM2_AnalyzerDoc& doc, int epoch) {
  rows.cells.push_back(Number3(rows.Count() + 1));
  rows.cells.push_back(Number3(epoch));
  std::string time;
  doc.GetEpochTimeString(static_cast<unsigned>(epoch), time);
  rows.cells.push_back(std::move(time));
}

}  // namespace

int SearchableEpochCount(const CQLM2_AnalyzerDoc& doc) {
  // The result is the smaller of the two counts, never below 0: 120 divisions and 100 table epochs
  // give 100, and a negative count gives 0.
  return std::max(0, std::min(doc.GetDivNum(EpochSeconds), doc.EpochTables.EpochCount()));
}

std::string Number3(int n) {
  char buf[16];
  // Right-aligned in three places: 7 becomes "  7", and 1234 stays whole.
  std::snprintf(buf, sizeof buf, "%3d", n);
  return buf;
}

SearchRows FindStageEpochs(CQLM2_AnalyzerDoc& doc, int code, bool* cut) {
  SearchRows rows;
  rows.columns = 3;
  if (cut != nullptr) *cut = false;
  const int n = SearchableEpochCount(doc);
  const int mode = StageTypeMode(doc);
  for (int e = 0; e < n; ++e) {
    const int stage = doc.EpochTables.GetStage(mode, e, 0);
    // An epoch matches both its code and the code 20 above it: code 2 also finds 22.
    if (stage != code && stage != code + 20) continue;
    // The limit is only reported when a further epoch matches, so nothing is said to be cut
    // from exactly kStageSearchLimit hits.
    if (rows.Count() == kStageSearchLimit) {
      if (cut != nullptr) *cut = true;
      break;
    }
    BeginRow(rows, doc, e);
  }
  return rows;
}

SearchRows FindCandidateEpochs(CQLM2_AnalyzerDoc& doc) {
  SearchRows rows;
  rows.columns = 4;
  const int n = SearchableEpochCount(doc);
  const int mode = StageTypeMode(doc);
  for (int e = 0; e < n; ++e) {
    std::uint8_t candidates[kCandidateCount];
    doc.EpochTables.GetCandidates(mode, e, candidates);
    const std::uint8_t stage = doc.EpochTables.GetStage(mode, e, 0);
    std::string names;
    // The candidate list ends at the first 0; the epoch's own stage is left out, and each name
    // keeps a trailing comma.
    for (std::uint8_t c : candidates) {
      if (c == 0) break;
      if (c != stage) names += StageName(doc, c) + ",";
    }
    // Epochs with no candidate but their own stage, or with none at all, give no row.
    if (names.empty()) continue;
    BeginRow(rows, doc, e);
    rows.cells.push_back(std::move(names));
  }
  return rows;
}

SearchRows FindArtifactEpochs(CQLM2_AnalyzerDoc& doc) {
  SearchRows rows;
  rows.columns = 4;
  const int n = SearchableEpochCount(doc);
  for (int e = 0; e < n; ++e) {
    // Mode 0 is read here, whatever stage type the document uses.
    const std::uint8_t code = doc.EpochTables.GetStage(0, e, 0);
    // Read as signed, codes 20 to 127 pass; bytes of 128 and up are negative and skipped.
    if (static_cast<std::int8_t>(code) < 20) continue;
    BeginRow(rows, doc, e);
    rows.cells.push_back(StageName(doc, code));
  }
  return rows;
}

SearchRows ListEvents(CQLM2_AnalyzerDoc& doc) {
  SearchRows rows;
  rows.columns = 4;
  const std::int64_t rate = doc.EventRate;
  // Without a positive rate or epoch length the list is empty, which also keeps the divisions
  // below from dividing by zero.
  if (rate <= 0 || EpochSeconds <= 0) return rows;
  // The events lie on the recording's clock; the list holds those of the analysed range, each
  // with its epoch on the analysed clock (a click goes there) and the time of its moment.
  const std::int64_t epochs = SearchableEpochCount(doc);
  rows.cells.reserve(doc.Events.size() * 4);
  for (std::size_t i = 0; i < doc.Events.size(); ++i) {
    const CQLM2_AnalyzerDoc::EventEntry& ev = doc.Events[i];
    const std::int64_t offset = analysisclock::ToAnalysed(doc, ev.position, rate);
    // Events before the range or past its last searchable epoch are left out. With a rate of 100,
    // 30-second epochs and an offset of 6150, the epoch is 6150/100/30 = 2 and the time 61500 ms.
    if (offset < 0 || offset / rate / EpochSeconds >= epochs) continue;
    rows.cells.push_back(Number3(static_cast<int>(i + 1)));
    rows.cells.push_back(std::to_string(offset / rate / EpochSeconds));
    std::string time;
    doc.GetMSecTimeString(ClockTimeDisplay, offset * 1000 / rate, &time);
    rows.cells.push_back(std::move(time));
    // An event type outside the name table gives an empty name cell.
    const bool named = ev.type >= 0 && static_cast<std::size_t>(ev.type) < doc.EventNames.size();
    rows.cells.push_back(named ? doc.EventNames[static_cast<std::size_t>(ev.type)] : std::string{});
  }
  return rows;
}

SearchRows FindAmplitudeEpochs(CQLM2_AnalyzerDoc& doc, int channel, int mode, double threshold, bool atLeast) {
  static constexpr int kKinds[] = {kChMin, kChMax, kChMean, kChAbsMax, kChIntegral, kChCoefVariation};
  SearchRows rows;
  rows.columns = 5;
  // A mode outside 0 to 5 (the kKinds index) or a channel outside the table gives no rows.
  if (mode < 0 || mode > 5 || channel < 0 || channel >= doc.EpochTables.ChCount()) return rows;
  const int n = SearchableEpochCount(doc);
  const int stageMode = StageTypeMode(doc);
  for (int e = 0; e < n; ++e) {
    const float* values = doc.EpochTables.ChValues(e, kKinds[mode]);
    // A missing value array stops the search at that epoch.
    if (values == nullptr) break;
    const double v = values[channel];
    // Written as negations, so a NaN value fails both tests and is never listed.
    if (atLeast ? !(v >= threshold) : !(v <= threshold)) continue;
    BeginRow(rows, doc, e);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    rows.cells.push_back(buf);
    rows.cells.push_back(StageName(doc, doc.EpochTables.GetStage(stageMode, e, 0)));
  }
  return rows;
}

double ReadSearchValue(const std::string& text) { return NumberOf(text); }
