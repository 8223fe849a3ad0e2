// The human report's event sections: heart rate, oximetry, body position, EEG arousal, CPAP,
// snoring and limb movements. Per-epoch event values come from the trend window's value
// service; SpO2 and CPAP from the document's representative values.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/text_sink.h"
#include "app/raw/page_sleep_dstrb_values.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/human_report_format.h"
#include "app/results/human_report_strings.h"
#include "app/results/lyr_dlg_report.h"
#include "platform/res/resource_store.h"

namespace {

// Samples below this value are taken as artifacts: they count toward no SpO2 mean, lowest value or
// desaturation, and they do not end an open desaturation episode.
constexpr double kSpO2Artifact = 30.0;

// A level table's "no sample" (FLT_MAX or more).
bool IsLevel(float v) { return v < FLT_MAX; }

// Epochs converted to hours through EpochSeconds. For example, if EpochSeconds were 30, 240 epochs
// would give 2.0 hours.
double Hours(std::int32_t epochs) { return static_cast<double>(epochs) * EpochSeconds / 3600.0; }

// Only positive codes can match, so the zero padding of a four-slot code array never matches
// anything. A stage code of 0 or below is never counted.
bool InCodes(int code, const std::array<int, 4>& codes) {
  return code > 0 && std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The heart-rate columns of a stage type: title and up to four stage codes (0 unused).
struct HrColumn {
  const char* title;
  // Slots that the aggregate initializer leaves out stay 0, so {1} becomes {1, 0, 0, 0}.
  std::array<int, 4> codes;
};

// The stage type picks the columns, and the NREM column combines that type's NREM codes. Wake is
// 1, REM is 2 and MT is 7 in every type, and any type other than 0 to 2 gets the four-column
// default.
std::vector<HrColumn> HeartRateColumns(int type) {
  switch (type) {
    case 0:
      return {{"Wake", {1}}, {"REM", {2}}, {"NREM", {3, 4, 5, 6}}, {"Stage1", {3}}, {"Stage2", {4}},
              {"Stage3", {5}}, {"Stage4", {6}}, {"MT", {7}}};
    case 1:
      return {{"Wake", {1}}, {"REM", {2}}, {"NREM", {3, 4, 5}}, {"Stage1", {3}}, {"Stage2", {4}}, {"Deeply", {5}},
              {"MT", {7}}};
    case 2: return {{"Wake", {1}}, {"REM", {2}}, {"NREM", {3, 5}}, {"Light", {3}}, {"Deeply", {5}}, {"MT", {7}}};
    default: return {{"Wake", {1}}, {"REM", {2}}, {"NREM", {3}}, {"MT", {7}}};
  }
}

// Mean, sample standard deviation and coefficient of variation (percent) of values.
void MeanSdCv(const std::vector<double>& v, double& mean, double& sd, double& cv) {
  mean = sd = cv = 0.0;
  if (v.empty()) return;  // no epochs in the column: no mean rather than a division by 0
  double sum = 0.0;
  for (double x : v) sum += x;
  mean = sum / static_cast<double>(v.size());
  if (v.size() > 1) {
    double squares = 0.0;
    for (double x : v) squares += (x - mean) * (x - mean);
    // This is the sample deviation (n - 1). For example, {60, 80} gives mean 70, sd √200 ≈ 14.1
    // and cv ≈ 20.2. A single value leaves sd and cv at 0.
    sd = std::sqrt(squares / static_cast<double>(v.size() - 1));
  }
  // A mean of 0 leaves cv at 0 instead of dividing by zero.
  if (mean != 0.0) cv = sd / mean * 100.0;
}

}  // namespace

// ---- Heart rate -------------------------------------------------------------------------------

void LyrDlgReport::GetHeartRateStats(const std::array<int, 4>& codes, std::int32_t first, std::int32_t last,
                                     HeartRateStats& out) {
  // out is reset, so a column without any matching epoch reports all zeros.
  out = {};
  std::vector<double> hr, rr;
  std::int32_t epochs = 0;
  for (std::int32_t e = first; e <= last; ++e) {
    if (!InCodes(Stage(e), codes)) continue;
    // The epoch counts toward the column's duration even when it gives no interval, so minutes
    // covers the whole stage time while the means cover only epochs that have a rate.
    ++epochs;
    // An epoch without an R-R interval (fewer than two R peaks) has no heart rate: taken as
    // 0 beats a minute it would pull the mean down by the epochs the ECG gave nothing in.
    const double interval = values_.GetECGValue(1, e).Number();
    if (interval == 0.0) continue;
    // ECG value 0 feeds the heart-rate list and value 1 feeds the R-R list. The two lists stay the
    // same length because both are skipped together.
    hr.push_back(values_.GetECGValue(0, e).Number());
    rr.push_back(interval);
  }
  out.minutes = static_cast<double>(epochs) * EpochSeconds / 60.0;
  MeanSdCv(hr, out.meanHr, out.sdHr, out.cvHr);
  MeanSdCv(rr, out.meanRr, out.sdRr, out.cvRr);
}

int LyrDlgReport::OutputHeartRate() {
  const char d = Delimiter();
  const std::vector<HrColumn> columns = HeartRateColumns(StageType());
  Line(report::Format("%s%c(during TIB)", res::LoadString(kIdsReportHeartRate).c_str(), d));
  // Without a single R-R interval in the time in bed every column would read 0.0: a heart
  // that did not beat rather than an ECG that gave nothing.
  bool anyInterval = false;
  // The scan stops at the first epoch with a non-zero interval.
  for (std::int32_t e = BedInEpoch; e <= BedOutEpoch && !anyInterval; ++e)
    anyInterval = values_.GetECGValue(1, e).Number() != 0.0;
  if (!anyInterval) {
    Line(res::LoadString(kIdsReportNoRPeaks));
    OutputCR();
    return 1;
  }
  // The epochs without a heart rate (fewer than two R peaks found: their beats were lost) and
  // those whose beats the ECG could not vouch for are said before the figures made from them;
  // an epoch without a heart rate is doubtful too.
  const std::vector<std::uint8_t>& doubts = m_pDoc->RecognitionTables.ECGDoubtful();
  // Every epoch of the time in bed is counted. The doubt table is read only inside its bounds, so
  // an epoch beyond it is doubtful only when it has no rate.
  int noRate = 0, doubtful = 0;
  for (std::int32_t e = BedInEpoch; e <= BedOutEpoch; ++e) {
    const bool none = values_.GetECGValue(1, e).Number() == 0.0;
    noRate += none ? 1 : 0;
    if (none || (e >= 0 && static_cast<std::size_t>(e) < doubts.size() && doubts[static_cast<std::size_t>(e)] != 0))
      ++doubtful;
  }
  if (doubtful > 0) {
    std::string text = res::LoadString(kIdsReportDoubtfulRPeaks);
    // Each of %1, %2 and %3 is replaced at every occurrence. The search resumes at the spot just
    // replaced, and the inserted digits hold no '%', so a digit is never matched again.
    for (const auto& [key, n] : {std::pair{"%1", doubtful}, std::pair{"%2", noRate}, std::pair{"%3", CountTIB()}})
      for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at))
        text.replace(at, 2, std::to_string(n));
    // Those of them where no beat was found for a long while (as the run that listed the beats
    // kept it with the table): a pause of the heart cannot be told there from a lead that shows
    // none. Only an epoch the table calls doubtful counts.
    const std::vector<EcgEpochDoubt>& kept = m_pDoc->RecognitionTables.ECGDoubtCauses();
    int noBeat = 0;
    double longest = 0.0;
    // The scan starts at epoch 0 at the earliest and stops at the end of the shorter of the two
    // tables, so neither table is read past its end.
    for (std::int32_t e = std::max(0, BedInEpoch);
         e <= BedOutEpoch && static_cast<std::size_t>(e) < std::min(kept.size(), doubts.size()); ++e) {
      const EcgEpochDoubt& why = kept[static_cast<std::size_t>(e)];
      // Both conditions are needed: the epoch must be flagged doubtful, and its kept causes must
      // carry the no-beat bit.
      if (doubts[static_cast<std::size_t>(e)] != 0 && (why.causes & kEcgDoubtNoBeat) != 0) {
        ++noBeat;
        longest = std::max(longest, why.noBeatSeconds);
      }
    }
    if (noBeat > 0) {
      std::string more = res::LoadString(kIdsReportNoBeatFound);
      // Only the first %1 and the first %2 are replaced here, unlike the loop above.
      if (const auto at = more.find("%1"); at != std::string::npos) more.replace(at, 2, std::to_string(noBeat));
      if (const auto at = more.find("%2"); at != std::string::npos) more.replace(at, 2, report::Format("%.1f", longest));
      text += " " + more;
    }
    Line(text);
  }
  std::string header;
  // The header starts with a delimiter, so the titles sit above the number columns and the label
  // column stays blank.
  for (const HrColumn& c : columns) (header += d) += c.title;
  Line(header);
  std::vector<HeartRateStats> stats(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i)
    GetHeartRateStats(columns[i].codes, BedInEpoch, BedOutEpoch, stats[i]);
  // Each call writes one line, with the label followed by one field of every column's stats
  // through the member pointer, in column order.
  auto row = [&](const char* label, double HeartRateStats::*field) {
    std::string line = label;
    for (const HeartRateStats& s : stats) line += report::Format("%c%.1f", d, s.*field);
    Line(line);
  };
  row("Duration(min.)", &HeartRateStats::minutes);
  row("MeanHR(BPM)", &HeartRateStats::meanHr);
  row("SD", &HeartRateStats::sdHr);
  row("CV", &HeartRateStats::cvHr);
  row("MeanRR(msec.)", &HeartRateStats::meanRr);
  OutputCR();
  return 1;
}

// ---- Oximetry ---------------------------------------------------------------------------------

void LyrDlgReport::GetSpO2MeanLowest(double& mean, double& lowest) const {
  // Covers the sleep period (sleep onset to last sleep page) at n samples per epoch, and skips
  // epochs without a table. Both outputs stay 0 when no sample reaches the artifact level.
  mean = lowest = 0.0;
  const int n = m_pDoc->EpochTables.RprsntCount(kRprsntSpO2);
  double sum = 0.0;
  long long taken = 0;
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch; ++e) {
    const float* v = m_pDoc->EpochTables.Rprsnt(kRprsntSpO2, e);
    if (v == nullptr) continue;
    for (int i = 0; i < n; ++i) {
      if (v[i] < kSpO2Artifact) continue;
      sum += v[i];
      // The first sample taken seeds lowest, so the initial 0 never wins the minimum.
      lowest = taken == 0 ? v[i] : std::min<double>(lowest, v[i]);
      ++taken;
    }
  }
  if (taken > 0) mean = sum / static_cast<double>(taken);
}

// An episode is a run of consecutive samples below level. Artifacts and epochs without a table are
// skipped without closing the run, so a run can span epochs. For example, with level 90 the
// samples 95, 88, 29, 87, 92 give one episode, 2 points below and a nadir of 87.
void LyrDlgReport::GetDesaturationStats(double level, DesaturationStats& out) const {
  out = {};
  const int n = m_pDoc->EpochTables.RprsntCount(kRprsntSpO2);
  bool open = false;
  double minimum = 0.0, nadirSum = 0.0;
  // Closing adds the episode's lowest sample to the nadir sum, which is later averaged per
  // episode. A second call on an already closed run does nothing.
  auto close = [&] {
    if (!open) return;
    nadirSum += minimum;
    open = false;
  };
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch; ++e) {
    const float* v = m_pDoc->EpochTables.Rprsnt(kRprsntSpO2, e);
    if (v == nullptr) continue;
    for (int i = 0; i < n; ++i) {
      const double x = v[i];
      if (x < kSpO2Artifact) continue;  // an artifact neither counts nor ends an episode
      if (x < level) {
        ++out.pointsBelow;
        if (!open) {
          open = true;
          minimum = x;
          ++out.episodes;
        }
        minimum = std::min(minimum, x);
      } else {
        close();
      }
    }
  }
  // An episode still open at the last sample is closed here, so its nadir is counted.
  close();
  const double hours = Hours(m_SPT);
  // Episodes per hour of the sleep period time, and 0 when m_SPT is 0.
  out.indexPerHour = hours > 0.0 ? out.episodes / hours : 0.0;
  if (out.episodes > 0) {
    // Each sample counts as half a second, as in sptPoints below. For example, 10 points in 2
    // episodes give 2.5 s.
    out.meanSeconds = out.pointsBelow / 2.0 / out.episodes;
    out.meanNadir = nadirSum / out.episodes;
  }
}

int LyrDlgReport::OutputOXIMETRY() {
  const char d = Delimiter();
  Line(report::Format("%s%c(during SPT)", res::LoadString(kIdsReportOximetry).c_str(), d));
  double mean = 0.0, lowest = 0.0;
  GetSpO2MeanLowest(mean, lowest);
  // Every value taken is at least 30 %: a mean of 0 means no value at all.
  if (mean == 0.0) {
    Line(res::LoadString(kIdsReportNoSpO2));
    OutputCR();
    return 1;
  }
  Line(report::Format("Mean(%%)%c%.1f", d, mean));
  Line(report::Format("Lowest(%%)%c%.1f", d, lowest));
  // The criteria level comes from the settings. The three columns test level - 4, level - 3 and
  // level - 2, which are headed 4%, 3% and 2%. For example, level 96 gives thresholds 92, 93 and
  // 94.
  const double level = HumanReportSettings.value;
  std::array<DesaturationStats, 3> s;
  for (int i = 0; i < 3; ++i) GetDesaturationStats(level - 4 + i, s[static_cast<std::size_t>(i)]);
  Line(report::Format("%s%c4%%%c3%%%c2%%", report::Format("Criteria level(%.1f%%)", level).c_str(), d, d, d));
  Line(report::Format("Counts%c%ld%c%ld%c%ld", d, static_cast<long>(s[0].episodes), d,
                      static_cast<long>(s[1].episodes), d, static_cast<long>(s[2].episodes)));
  Line(report::Format("Index #/h%c%.1f%c%.1f%c%.1f", d, s[0].indexPerHour, d, s[1].indexPerHour, d,
                      s[2].indexPerHour));
  // Points are converted to seconds (two per second) and then to minutes.
  Line(report::Format("Total time(min.)%c%.1f%c%.1f%c%.1f", d, s[0].pointsBelow / 2.0 / 60.0, d,
                      s[1].pointsBelow / 2.0 / 60.0, d, s[2].pointsBelow / 2.0 / 60.0));
  Line(report::Format("Mean time(sec.)%c%.1f%c%.1f%c%.1f", d, s[0].meanSeconds, d, s[1].meanSeconds, d,
                      s[2].meanSeconds));
  Line(report::Format("Mean nadir(%%)%c%.1f%c%.1f%c%.1f", d, s[0].meanNadir, d, s[1].meanNadir, d, s[2].meanNadir));
  Line(report::Format("Time spent SpO2%c%%%c(duration SPT)", d, d));
  // The number of sample points in the sleep period time: epochs times points per epoch at two per
  // second, with the per-epoch count truncated to an integer.
  const double sptPoints = static_cast<double>(m_SPT) * static_cast<int>(EpochSeconds / 0.5);
  // Each fixed threshold is a full separate pass over the sleep period. Only pointsBelow is used
  // here.
  for (int threshold : {90, 80, 70, 60}) {
    DesaturationStats below;
    GetDesaturationStats(threshold, below);
    const double share = sptPoints > 0.0 ? below.pointsBelow / sptPoints * 100.0 : 0.0;
    Line(report::Format("<%d%%%c%.2f%c%s", threshold, d, share, d,
                        report::ClockText(static_cast<long long>(below.pointsBelow / 2)).c_str()));
  }
  OutputCR();
  return 1;
}

// ---- Body position ----------------------------------------------------------------------------

std::int32_t LyrDlgReport::CountEventsInPosition(int positionClass, int category, int sub) {
  // Counts over the time in bed, not the sleep period. Position classes are 0-based here and
  // 1-based in the position value, so class k matches value k + 1. Every event in a matching epoch
  // counts.
  std::int32_t n = 0;
  std::vector<int> events;
  for (std::int32_t e = BedInEpoch; e <= BedOutEpoch; ++e) {
    values_.GetApneaEvents(category, sub, e, events);
    if (!events.empty() && values_.GetMainPositionValue(e).value == positionClass + 1)
      n += static_cast<std::int32_t>(events.size());
  }
  return n;
}

std::int32_t LyrDlgReport::CountPositionEpochsInStages(int positionClass, const std::array<int, 4>& codes) {
  std::int32_t n = 0;
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch; ++e)
    if (InCodes(Stage(e), codes) && values_.GetMainPositionValue(e).value == positionClass + 1) ++n;
  return n;
}

// entries counts runs: it goes up each time the position starts after an epoch in another
// position. For example, positions A A B A give A 3 epochs and 2 entries.
void LyrDlgReport::GetBodyPositionStats(int positionClass, BodyPositionStats& out) {
  out = {};
  std::int32_t epochs = 0;
  bool inRun = false;
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch; ++e) {
    const bool here = values_.GetMainPositionValue(e).value == positionClass + 1;
    if (here) {
      ++epochs;
      if (!inRun) ++out.entries;
    }
    inRun = here;
  }
  out.minutes = static_cast<double>(epochs) * EpochSeconds / 60.0;
  out.central = CountEventsInPosition(positionClass, 11, 1);
  out.obstructive = CountEventsInPosition(positionClass, 11, 0);
  out.mixed = CountEventsInPosition(positionClass, 11, 2);
  out.hypopnea = CountEventsInPosition(positionClass, 12, 0);
  if (epochs > 0) {
    // NremSet returns at most four codes. The slots it leaves unfilled stay 0, and InCodes ignores
    // them.
    std::array<int, 4> nrem{};
    const std::vector<int> set = NremSet();
    std::copy(set.begin(), set.end(), nrem.begin());
    // The stage shares are percentages of this position's sleep-period epochs. They are skipped
    // when the position has none, so the division never sees zero.
    out.wakePercent = 100.0 * CountPositionEpochsInStages(positionClass, {1}) / epochs;
    out.remPercent = 100.0 * CountPositionEpochsInStages(positionClass, {2}) / epochs;
    out.nremPercent = 100.0 * CountPositionEpochsInStages(positionClass, nrem) / epochs;
  }
}

int LyrDlgReport::OutputBodyPosition() {
  const char d = Delimiter();
  Line(report::Format("%s%c(during SPT)", res::LoadString(kIdsReportBodyPosition).c_str(), d));
  const SleepDstrbParam& p = m_pDoc->Params.sleepDstrb;
  // The class count is kept within the positions table, so positions[k] stays in range, and a
  // negative count gives no rows.
  const int classes = std::clamp<int>(p.positionsInUse, 0, static_cast<int>(p.positions.size()));
  bool anyPosition = false;
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch && !anyPosition; ++e)
    anyPosition = values_.GetMainPositionValue(e).value > 0;
  if (!anyPosition) {
    Line(res::LoadString(kIdsReportNoPosition));
    OutputCR();
    return 1;
  }
  Line(report::Format("%cTotal%cduration(min.)%cIndex #/h%cCentral(#)%cObstructive(#)%cMixed(#)%cHypopnea(#)%cWake(%%)"
                      "%cREM(%%)%cNREM(%%)",
                      d, d, d, d, d, d, d, d, d, d));
  for (int k = 0; k < classes; ++k) {
    BodyPositionStats s;
    GetBodyPositionStats(k, s);
    // The four event counts are summed as long. The index is events per hour spent in the
    // position; for example, 6 events in 90 minutes give 4.0.
    const long events = static_cast<long>(s.central) + s.obstructive + s.mixed + s.hypopnea;
    const double index = s.minutes > 0.0 ? events / (s.minutes / 60.0) : 0.0;
    Line(report::Format("%s%c %ld%c %.1f%c %.1f%c %ld%c %ld%c %ld%c %ld%c %.1f%c %.1f%c %.1f",
                        DelimitedField(p.positions[static_cast<std::size_t>(k)].name, d).c_str(), d, static_cast<long>(s.entries), d,
                        s.minutes, d, index, d, static_cast<long>(s.central), d, static_cast<long>(s.obstructive), d,
                        static_cast<long>(s.mixed), d, static_cast<long>(s.hypopnea), d, s.wakePercent, d,
                        s.remPercent, d, s.nremPercent));
  }
  OutputCR();
  return 1;
}

// ---- CPAP -------------------------------------------------------------------------------------

void LyrDlgReport::ClassifyCPAPByEventType(int eventCode, std::array<std::int32_t, 23>& classes) const {
  // The event table holds one code per point at perEpoch points an epoch (four per second), so
  // point e * perEpoch + i lines up with CPAP sample i of epoch e. Only points carrying eventCode
  // that also have a level are averaged. The mean picks one class, so each call adds at most 1 to
  // classes.
  const std::vector<std::uint8_t>& events = m_pDoc->RecognitionTables.RespRcgnz();
  const int n = m_pDoc->EpochTables.RprsntCount(kRprsntCPAP);
  const int perEpoch = static_cast<int>(EpochSeconds / 0.25);
  double sum = 0.0;
  long long points = 0;
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch; ++e) {
    const float* v = m_pDoc->EpochTables.Rprsnt(kRprsntCPAP, e);
    if (v == nullptr) continue;
    // At most perEpoch samples are read per epoch, even when the representative table holds more.
    for (int i = 0; i < std::min(n, perEpoch); ++i) {
      const long long p = static_cast<long long>(e) * perEpoch + i;
      if (p < 0 || static_cast<std::size_t>(p) >= events.size() || events[static_cast<std::size_t>(p)] != eventCode)
        continue;
      if (!IsLevel(v[i])) continue;  // no CPAP sample at this point
      sum += v[i];
      ++points;
    }
  }
  // With no matching points, classes is left unchanged.
  if (points == 0) return;
  const double mean = sum / static_cast<double>(points);
  // Below 4 goes to class 0, 25 or more goes to class 22, and otherwise the class is floor(mean) -
  // 3. For example, 7.6 goes to class 4 (labelled "7<= <8") and 24.9 goes to class 21.
  const int k = mean < 4.0 ? 0 : mean >= 25.0 ? 22 : static_cast<int>(std::floor(mean)) - 3;
  ++classes[static_cast<std::size_t>(std::clamp(k, 0, 22))];
}

int LyrDlgReport::OutputCPAP() {
  const char d = Delimiter();
  Line(report::Format("%s%c(during SPT)", res::LoadString(kIdsReportCpap).c_str(), d));
  // Without a respiratory event table or a CPAP level there is nothing to classify: the
  // section says which, and the report goes on.
  bool anyLevel = false;
  const int levels = m_pDoc->EpochTables.RprsntCount(kRprsntCPAP);
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch && !anyLevel; ++e)
    if (const float* v = m_pDoc->EpochTables.Rprsnt(kRprsntCPAP, e))
      anyLevel = std::any_of(v, v + std::max(levels, 0), IsLevel);
  const bool noEvents = m_pDoc->RecognitionTables.RespRcgnz().empty();
  if (noEvents || !anyLevel) {
    // When both are missing, the missing event table is the one reported.
    Line(res::LoadString(noEvents ? kIdsReportNoRespiration : kIdsReportNoCpap));
    OutputCR();
    return 1;
  }
  const std::int32_t channel = m_pDoc->Params.sleepDstrb.cpapChannel;
  // Only channel indices 0 to 31 are read from ChInfo. Any other index gives an empty unit label.
  const std::string unit =
      channel >= 0 && channel < 32 ? m_pDoc->ChInfo[static_cast<std::size_t>(channel)].unit : std::string();
  Line(report::Format("%s%cCentral%cObstructive%cMixed%cHypopnea%cIndex #/h", DelimitedField(unit, d).c_str(), d, d, d,
                      d, d));
  std::array<std::array<std::int32_t, 23>, 4> columns{};
  // The columns are filled in header order, with codes 3, 1, 2 and 4 for Central, Obstructive,
  // Mixed and Hypopnea.
  const int codes[] = {3, 1, 2, 4};
  for (std::size_t i = 0; i < 4; ++i) ClassifyCPAPByEventType(codes[i], columns[i]);
  const double hours = Hours(m_SPT);
  for (int k = 0; k < 23; ++k) {
    // Row labels match ClassifyCPAPByEventType: row 0 is below 4, row 22 is 25 and above, and row
    // k covers k + 3 to below k + 4.
    const std::string label = k == 0 ? report::Format("<%d", 4)
                              : k == 22 ? report::Format("<=%d", 25)
                                        : report::Format("%d<= <%d", k + 3, k + 4);
    const auto u = static_cast<std::size_t>(k);
    // The index is the row's event total per hour of the sleep period time.
    const long sum = static_cast<long>(columns[0][u]) + columns[1][u] + columns[2][u] + columns[3][u];
    Line(report::Format("%s%c%ld%c%ld%c%ld%c%ld%c%.1f", label.c_str(), d, static_cast<long>(columns[0][u]), d,
                        static_cast<long>(columns[1][u]), d, static_cast<long>(columns[2][u]), d,
                        static_cast<long>(columns[3][u]), d, hours > 0.0 ? sum / hours : 0.0));
  }
  OutputCR();
  return 1;
}

// ---- Snoring, limb movements and arousals -----------------------------------------------------

void LyrDlgReport::GetSnoreStats(std::int32_t& count, double& meanSeconds, double& totalMinutes,
                                 double& percentOfSpt) {
  count = 0;
  long long points = 0;
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch; ++e) {
    int n = 0;
    // The snore value of each epoch adds to the count, and n receives that epoch's point count.
    count += values_.GetSnoreValue(0, e, &n).value;
    points += n;
  }
  // Points are taken at ten per second. For example, 600 points give 60 s, which over 3 snores is
  // a mean of 20 s.
  const double seconds = points / 10.0;
  meanSeconds = count > 0 ? seconds / count : 0.0;
  totalMinutes = seconds / 60.0;
  const double sptSeconds = static_cast<double>(m_SPT) * EpochSeconds;
  percentOfSpt = sptSeconds > 0.0 ? seconds / sptSeconds * 100.0 : 0.0;
}

void LyrDlgReport::GetPLMsStats(PLMsStats& both, PLMsStats& right, PLMsStats& left) {
  both = right = left = {};
  // Leg index 2 feeds both, 0 feeds right and 1 feeds left. Each stats object sums values 0
  // (movements), 1 (periodic) and 2 (seconds) over the sleep period.
  const std::pair<PLMsStats*, int> legs[] = {{&both, 2}, {&right, 0}, {&left, 1}};
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch; ++e)
    for (const auto& [stats, leg] : legs) {
      stats->movements += values_.GetPLMsValue(leg, 0, e).value;
      stats->periodic += values_.GetPLMsValue(leg, 1, e).value;
      stats->seconds += values_.GetPLMsValue(leg, 2, e).Number();
    }
}

int LyrDlgReport::OutputOthers() {
  const char d = Delimiter();
  Line(report::Format("%s%c(during SPT)", res::LoadString(kIdsReportSnoring).c_str(), d));
  SleepDstrbTables& t = m_pDoc->RecognitionTables;
  // A missing snore table only replaces the figures. The limb-movement part still follows.
  if (t.Snore().empty()) {
    Line(res::LoadString(kIdsReportNoSnoring));
  } else {
    std::int32_t count = 0;
    double mean = 0.0, minutes = 0.0, percent = 0.0;
    GetSnoreStats(count, mean, minutes, percent);
    Line(report::Format("Total%c%ld", d, static_cast<long>(count)));
    Line(report::Format("Mean(sec.)%c%.1f", d, mean));
    Line(report::Format("Total(min.)%c%.1f%c%.1f%%", d, minutes, d, percent));
  }
  OutputCR();

  Line(report::Format("%s%c(during SPT)", res::LoadString(kIdsReportPlms).c_str(), d));
  // The section ends early only when all three limb-movement tables are empty.
  if (t.LMLeft().empty() && t.LMRight().empty() && t.LMBoth().empty()) {
    Line(res::LoadString(kIdsReportNoLimbMovements));
    OutputCR();
    return 1;
  }
  Line(report::Format("%cCounts%cIndex #/h%cLM Counts%cMean(sec.)%cTotal(min.)", d, d, d, d, d));
  PLMsStats both, right, left;
  GetPLMsStats(both, right, left);
  const double hours = Hours(m_SPT);
  // Counts and the index use periodic movements, while LM Counts uses all movements. The mean
  // duration divides total seconds by the periodic count and is 0 without any.
  for (const auto& [label, s] : {std::pair{"Both", both}, std::pair{"Right", right}, std::pair{"Left", left}})
    Line(report::Format("%s%c%ld%c%.1f%c%ld%c%.1f%c%.1f", label, d, static_cast<long>(s.periodic), d,
                        hours > 0.0 ? s.periodic / hours : 0.0, d, static_cast<long>(s.movements), d,
                        s.periodic > 0 ? s.seconds / s.periodic : 0.0, d, s.seconds / 60.0));
  OutputCR();
  return 1;
}

int LyrDlgReport::OutputEEGArousal() {
  const char d = Delimiter();
  Line(report::Format("%s%c(during SPT)", res::LoadString(kIdsReportEegArousal).c_str(), d));
  if (m_pDoc->RecognitionTables.ArousalRecognize().empty()) {
    Line(res::LoadString(kIdsReportNoArousals));
    OutputCR();
    return 1;
  }
  long count = 0;
  // Arousal value 0 of every sleep-period epoch is summed. The index divides that sum by the
  // sleep-period hours and is 0 when m_SPT is 0.
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch; ++e) count += values_.GetArousalValue(0, e).value;
  const double hours = Hours(m_SPT);
  Line(report::Format("Counts%c%ld", d, count));
  Line(report::Format("Index #/h%c%.1f", d, hours > 0.0 ? count / hours : 0.0));
  OutputCR();
  return 1;
}
