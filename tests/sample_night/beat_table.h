#pragma once
// The R peaks of an open night under a display filter of its ECG: the ECG's processed page
// read page after page as a screening run reads it (the page through the channel's filter,
// time-true behind a causal one), the beats listed by the page pass, and the figures of the
// beats against the night's truth.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/sleep_dstrb_tables.h"
#include "app/raw/page_sleep_dstrb_values.h"
#include "app/raw/recognition_binding.h"
#include "app/stored_settings/frame_globals.h"

namespace beattable {

// A display filter of the Data Processing dialog as the channel record keeps it.
struct Filter {
  const char* name;
  int kind;  // 0 FIR, 1 IIR
  int mode;  // 0 low-pass, 1 high-pass, 2 band-pass, 4 none
  double cut1, cut2;
  int notch;
};

// Gives the channel the filter, as the Data Processing dialog stores it.
inline void ApplyFilter(LyrChInfo& ch, const Filter& f) {
  ch.filterKind = static_cast<std::uint16_t>(f.kind);
  ch.filterMode = static_cast<std::uint16_t>(f.mode);
  ch.cut1Hz = f.cut1;
  ch.cut2Hz = f.cut2;
  ch.notch = f.notch;
}

// What the page pass found over the whole night: the beats (seconds) and the doubtful epochs.
struct Found {
  std::vector<double> beats;
  std::vector<std::uint8_t> doubts;
  std::vector<std::uint8_t> causes;  // why each doubted epoch was doubted (EcgDoubt bits)
  std::vector<double> intervals;  // the mean R-R interval of each epoch, ms (0: no heart rate)
  int epochs = 0;
};

// Lists the R peaks of the document's ECG channel under the filter, page after page, into tables
// of their own, or into `into` (the document's own, for a report made from them).
inline Found ListBeats(CQLM2_AnalyzerDoc& doc, const Filter& f, SleepDstrbTables* into = nullptr) {
  const int channel = doc.Params.sleepDstrb.ecgChannel;
  LyrChInfo& ch = doc.ChInfo[static_cast<std::size_t>(channel)];
  ApplyFilter(ch, f);
  Found out;
  out.epochs = static_cast<int>(doc.RecordSeconds / EpochSeconds);
  std::unique_ptr<SleepDstrbTables> own;
  if (into == nullptr) own = std::make_unique<SleepDstrbTables>();
  SleepDstrbTables* tables = into != nullptr ? into : own.get();
  SleepDstrbChannels roles;
  roles.ecg = channel;
  tables->AllocateECGTables(roles, out.epochs, EpochSeconds);
  SleepDstrbPageContext ctx = SleepDstrbContextForRow(doc, kCurrentPageRow);
  ctx.tables = tables;
  ctx.epochTables = nullptr;
  ctx.screening = true;
  ctx.currentPageRow = true;
  ctx.recognizeArousal = {};
  const int rate = static_cast<int>(ch.rate);
  const std::size_t size = doc.GetPageBufferSize(static_cast<unsigned>(PageSeconds));
  std::vector<float> all(size, 0.0f), samples;
  const std::size_t offset =
      static_cast<std::size_t>(doc.GetChDataPtr(2, static_cast<unsigned>(channel), all.data()) - all.data());
  const int pages = out.epochs * EpochSeconds / PageSeconds;
  for (int pg = 0; pg < pages; ++pg) {
    const std::size_t n = static_cast<std::size_t>(rate) * static_cast<std::size_t>(PageSeconds);
    if (doc.ReadTimeTruePage(channel, pg, samples)) {
      samples.resize(std::min(n, samples.size()));
    } else {
      std::fill(all.begin(), all.end(), 0.0f);
      if (doc.SetPageRawData(pg, static_cast<unsigned>(PageSeconds), 2, all.data()) == 0) break;
      samples.assign(all.begin() + static_cast<std::ptrdiff_t>(offset),
                     all.begin() + static_cast<std::ptrdiff_t>(std::min(size, offset + n)));
    }
    ctx.pageStartSecond = static_cast<long long>(pg) * PageSeconds;
    WaveChannelPage page;
    page.samples = samples;
    page.rate = rate;
    page.readRecorded = RecordedPageReader(doc, channel, pg);
    if (!WaveFormRespirationTransaction(ctx, channel, page)) break;
  }
  const EcgRcgnzTable& list = tables->ECGRcgnz();
  for (std::int32_t i = 0; i < list.count; ++i) out.beats.push_back(static_cast<double>(list.positions[std::size_t(i)]) / static_cast<double>(ch.rate));
  out.doubts = tables->ECGDoubtful();
  out.causes = EcgDoubtCausesOf(*tables);
  out.intervals = tables->ECGLFHF();
  return out;
}

// The figures of one night under one filter. A beat is found when a listed beat lies within
// 20 ms of it, each true and each listed beat used once; a true beat found by none is missed,
// a listed beat on no true one is made up.
struct Figures {
  std::size_t truth = 0, found = 0, hit = 0;
  double sensitivity = 0.0, precision = 0.0;  // percent
  double trueRate = 0.0, foundRate = 0.0;     // beats a minute, first to last beat
  int doubted = 0, epochs = 0;
  int doubtedWithoutError = 0;  // doubted epochs that hold no missed or made-up beat
  // Missed and made-up beats in the epochs called doubtful and in those not.
  int errorsDoubted = 0, errorsSure = 0;
  // The missed (true) and made-up (false) beats of the epochs not called doubtful, in seconds.
  std::vector<std::pair<double, bool>> sure;
  double RateError() const { return foundRate - trueRate; }
};

inline double MeanRate(const std::vector<double>& beats) {
  if (beats.size() < 2) return 0.0;
  return 60.0 * static_cast<double>(beats.size() - 1) / (beats.back() - beats.front());
}

// `unseen`: stretches (seconds, from and to) where the lead shows no beats though the heart beat
// (an amplifier blocked by a jump of the baseline); an epoch reaching into one holds beats lost
// whatever was found, so that a doubt there is never one for nothing.
inline Figures Compare(std::vector<double> truth, const Found& found,
                       const std::vector<std::pair<double, double>>& unseen = {}) {
  Figures r;
  const double end = static_cast<double>(found.epochs) * EpochSeconds;
  std::erase_if(truth, [&](double b) { return b > end - 0.05; });
  r.truth = truth.size();
  r.found = found.beats.size();
  r.epochs = found.epochs;
  for (int e = 0; e < found.epochs && static_cast<std::size_t>(e) < found.doubts.size(); ++e)
    r.doubted += found.doubts[std::size_t(e)] != 0;
  std::vector<bool> holdsError(found.doubts.size(), false);
  const auto count = [&](double t, bool missed) {
    const auto e = static_cast<std::size_t>(t / EpochSeconds);
    const bool doubted = e < found.doubts.size() && found.doubts[e] != 0;
    if (e < holdsError.size()) holdsError[e] = true;
    ++(doubted ? r.errorsDoubted : r.errorsSure);
    if (!doubted) r.sure.emplace_back(t, missed);
  };
  std::vector<bool> used(found.beats.size(), false);
  std::size_t j = 0;
  for (double t : truth) {
    while (j < found.beats.size() && found.beats[j] < t - 0.020) ++j;
    if (j < found.beats.size() && std::fabs(found.beats[j] - t) <= 0.020) {
      used[j++] = true;
      ++r.hit;
    } else {
      count(t, true);
    }
  }
  for (std::size_t k = 0; k < found.beats.size(); ++k)
    if (!used[k]) count(found.beats[k], false);
  for (const auto& [from, to] : unseen)
    for (auto e = static_cast<std::size_t>(std::max(0.0, from) / EpochSeconds);
         e < holdsError.size() && static_cast<double>(e) * EpochSeconds < to; ++e)
      holdsError[e] = true;
  for (int e = 0; e < found.epochs && static_cast<std::size_t>(e) < found.doubts.size(); ++e)
    r.doubtedWithoutError += found.doubts[std::size_t(e)] != 0 && !holdsError[std::size_t(e)];
  r.sensitivity = truth.empty() ? 100.0 : 100.0 * static_cast<double>(r.hit) / static_cast<double>(truth.size());
  r.precision = found.beats.empty() ? 0.0 : 100.0 * static_cast<double>(r.hit) / static_cast<double>(found.beats.size());
  r.trueRate = MeanRate(truth);
  r.foundRate = MeanRate(found.beats);
  return r;
}

}  // namespace beattable
