// The R peaks of a real ECG: five minutes of one lead at 360 Hz from a patient with frequent
// wide ectopic complexes (tests/data/real_ecg, with its beats marked apart from the program, see
// tools/real_ecg/make_real_ecg_data.py, and the ECG settings a lab gives this lead). The lead is
// written into EDF recordings as recorded, turned over, and resampled to 256 and 500 Hz; the
// program opens each through the DSI plug-in beside it, and its ECG's R peaks are listed page
// after page as screening lists them, as the recording opens and under every display filter a
// user can choose at that rate.
#include <edflib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/document/import_plugin.h"
#include "app/frame/navigation_state.h"
#include "app/results/lyr_dlg_report.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/stored_settings/program_settings.h"
#include "app_shell/app_fixture.h"
#include "platform/system/file_system.h"
#include "platform/testing/system_stand_ins.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/command.h"
#include "sample_night/beat_table.h"
#include "support/heart_rate_report.h"
#include "tools/real_ecg/real_ecg_lead.h"

namespace {

using realecg::DataPath;
using realecg::RealEcg;
using realecg::Resampled;
using realecg::WriteEdf;
using realecg::kPi;

// What a row must meet on this heart, as a lab needs it of a heart rate: the marked beats found
// within 20 ms, the found beats on marked ones, the mean rate, and every epoch that still holds
// a missed or made-up beat called doubtful.
constexpr double kLeastFound = 98.0;
constexpr double kLeastPrecision = 98.0;
constexpr double kMostRateError = 1.0;
// The R-wave invalid time a fresh program gives.
constexpr double kDefaultInvalidMs = 400.0;

// Where the jumps of the baseline block the amplifier (seconds, from the jump until the first
// complex seen again, less 0.2 s): the heart beat there (the rhythm around leaves room for two to
// seven beats) but the lead shows none, so no beat is marked. An epoch reaching into one holds
// beats lost whatever the finder does: its doubt is not one for nothing.
const std::vector<std::pair<double, double>> kBlocked = {{42.45, 43.9}, {96.35, 98.7}, {208.9, 213.4}};

// The epochs (" start s" each) that hold a second or more of a blocked stretch and are not called
// doubtful: whatever the marks say, a heart rate across such a stretch is no heart's (an epoch
// with no heart rate counts as doubted, as the report counts it).
std::string BlockedNotDoubted(const beattable::Found& found) {
  std::string out;
  for (std::size_t e = 0; e < found.doubts.size(); ++e) {
    const double from = static_cast<double>(e) * EpochSeconds, to = from + EpochSeconds;
    double inside = 0.0;
    for (const auto& [a, b] : kBlocked) inside += std::max(0.0, std::min(b, to) - std::max(a, from));
    const bool noRate = e < found.intervals.size() && found.intervals[e] == 0.0;
    if (inside >= 1.0 && found.doubts[e] == 0 && !noRate) out += " " + std::to_string(static_cast<int>(from)) + " s";
  }
  return out;
}


// Every display filter a user can choose for an ECG at this rate in the Data Processing dialog,
// FIR and IIR: high-pass 0.5-5 Hz, low-pass from 15 Hz up to half the rate, bands, the notch
// alone and with a band, and none.
std::vector<beattable::Filter> FiltersAt(int rate, std::vector<std::string>& names) {
  std::vector<beattable::Filter> filters;
  names.clear();
  names.reserve(200);  // the filters keep pointers to their names
  auto add = [&](int kind, int mode, double c1, double c2, int notch) {
    char name[64];
    const char* family = kind == 0 ? "FIR" : "IIR";
    if (mode == 0) std::snprintf(name, sizeof name, "%s low %g", family, c1);
    else if (mode == 1) std::snprintf(name, sizeof name, "%s high %g", family, c1);
    else if (mode == 2) std::snprintf(name, sizeof name, "%s band %g-%g", family, c1, c2);
    else std::snprintf(name, sizeof name, "%s notch", family);
    names.emplace_back(std::string(name) + (notch != 0 && mode != 4 ? " + notch" : ""));
    filters.push_back({names.back().c_str(), kind, mode, c1, c2, notch});
  };
  for (int kind : {0, 1}) {
    for (double hz : {0.5, 1.0, 2.0, 3.0, 4.0, 5.0}) add(kind, 1, hz, hz, 0);
    std::vector<double> lows = {15, 20, 25, 30, 35, 40, 45, 50, 60, 70, 80, 90, 100};
    for (double hz = 125; hz < rate / 2.0; hz += 25) lows.push_back(hz);
    lows.push_back(rate / 2.0);
    for (double hz : lows) add(kind, 0, hz, hz, 0);
    for (auto [a, b] : {std::pair{0.5, 40.0}, {1.0, 40.0}, {0.5, 70.0}, {5.0, 15.0}, {0.5, 100.0}}) add(kind, 2, a, b, 0);
    add(kind, 4, 0.0, 0.0, 1);
    add(kind, 2, 0.5, 40.0, 1);
  }
  names.emplace_back("none");
  filters.push_back({names.back().c_str(), 0, 4, 0.0, 0.0, 0});
  return filters;
}

// A filter of each kind, for the leads made smaller or noisier.
constexpr beattable::Filter kKindFilters[] = {
    {"none", 0, 4, 0.0, 0.0, 0},          {"FIR high 5", 0, 1, 5.0, 5.0, 0},
    {"IIR high 0.5", 1, 1, 0.5, 0.5, 0},  {"FIR low 15", 0, 0, 15.0, 15.0, 0},
    {"IIR low 35", 1, 0, 35.0, 35.0, 0},  {"IIR band 5-15", 1, 2, 5.0, 15.0, 0},
    {"FIR band 0.5-40 + notch", 0, 2, 0.5, 40.0, 1}, {"IIR notch", 1, 4, 0.0, 0.0, 1},
};

// A lead made from the recorded one as a smaller or noisier lead records it.
struct Variant {
  const char* name;
  double scale;  // of the recorded size
  double sign;   // -1 turned over
  int rate;
  double noiseMv;  // RMS of white noise added, mV
};

class RealEcgBeats : public AppTest {
 protected:
  // Writes the lead at `rate` (turned over with `sign` -1) and opens it as a user does, the DSI
  // plug-in beside the program, with the lab's ECG settings.
  bool OpenLead(int rate, double sign, double invalidMs) { return OpenVariant({"", 1.0, sign, rate, 0.0}, invalidMs, 30, 30); }

  // The same for a variant of the lead, in epochs and pages of the given seconds.
  bool OpenVariant(const Variant& v, double invalidMs, int epochSeconds, int pageSeconds) {
    const RealEcg& ecg = RealEcg::Get();
    if (ecg.mv.empty() || ecg.beats.empty()) {
      ADD_FAILURE() << "no data at " << DataPath("");
      return false;
    }
    std::vector<double> lead = Resampled(ecg.mv, ecg.rate, v.rate);
    std::mt19937 random(20261213);
    std::normal_distribution<double> noise(0.0, v.noiseMv > 0.0 ? v.noiseMv : 1.0);
    for (double& x : lead) x = x * v.scale + (v.noiseMv > 0.0 ? noise(random) : 0.0);
    return OpenMv(lead, v.rate, v.sign, invalidMs, epochSeconds, pageSeconds);
  }

  // Writes the lead `lead` (mV at `rate`, turned over with `sign` -1) and opens it as a user does,
  // with the lab's ECG settings, in epochs and pages of the given seconds.
  bool OpenMv(const std::vector<double>& lead, int rate, double sign, double invalidMs, int epochSeconds, int pageSeconds) {
    const RealEcg& ecg = RealEcg::Get();
    if (!sys::CopyFile(std::string(QLM_PROGRAM_BIN_DIR) + "/RXQD_IMP_DSI.so", GetDsiPluginPath(), false)) {
      ADD_FAILURE() << "no plug-in";
      return false;
    }
    const std::string path = folder_->Path() + "/ecg_" + std::to_string(rate) + (sign < 0 ? "_inverted" : "") + ".edf";
    if (!WriteEdf(path, lead, rate, sign)) {
      ADD_FAILURE() << "cannot write " << path;
      return false;
    }
    if (!Start()) return false;
    PluginPath = GetDsiPluginPath();
    if (!OpenInPages(path, epochSeconds, pageSeconds)) {
      ADD_FAILURE() << path << " did not open";
      return false;
    }
    SleepDstrbParam& p = Doc().Params.sleepDstrb;
    p.ecgChannel = 0;
    p.ecgPeakLevel = ecg.settings.at("peak_level_mv");
    p.rWaveInvalidMs = invalidMs;
    p.ecgAmplitudeMax = ecg.settings.at("upper_limit_mv");
    return true;
  }

  // The marked beats no found beat lies within 20 ms of, and the found beats on no marked one.
  static void PrintErrors(const beattable::Found& found) {
    const std::vector<double>& marks = RealEcg::Get().beats;
    auto near = [](const std::vector<double>& v, double t) {
      const auto at = std::lower_bound(v.begin(), v.end(), t - 0.020);
      return at != v.end() && *at <= t + 0.020;
    };
    auto doubted = [&](double t) {
      const auto e = static_cast<std::size_t>(t / EpochSeconds);
      return e < found.doubts.size() && found.doubts[e] != 0 ? " (doubted)" : "";
    };
    for (double t : marks)
      if (!near(found.beats, t)) std::printf("    missed %.3f%s\n", t, doubted(t));
    for (double t : found.beats)
      if (!near(marks, t)) std::printf("    made up %.3f%s\n", t, doubted(t));
  }

  // The filter the channel has as the recording opens.
  static beattable::Filter AsOpened(const LyrChInfo& ch) {
    return {"as it opens", ch.filterKind, ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.notch};
  }

  // Every filter at every rate, upright and turned over: the rows that miss `holds`, one line
  // each. With QLM_PRINT_BEAT_TABLE set every row is printed.
  std::vector<std::string> FailingRows(double invalidMs, const std::vector<int>& rates,
                                       const std::function<bool(const beattable::Figures&)>& holds) {
    const bool print = std::getenv("QLM_PRINT_BEAT_TABLE") != nullptr;
    std::vector<std::string> failing;
    const char* onlyRate = std::getenv("QLM_BEAT_RATE");
    const char* onlyFilter = std::getenv("QLM_BEAT_FILTER");
    for (int rate : rates) {
      if (onlyRate != nullptr && std::atoi(onlyRate) != rate) continue;
      for (double sign : {1.0, -1.0}) {
        if (onlyRate != nullptr && sign < 0) continue;
        if (!OpenLead(rate, sign, invalidMs)) return {"the recording did not open"};
        std::vector<std::string> names;
        std::vector<beattable::Filter> filters = FiltersAt(rate, names);
        filters.insert(filters.begin(), AsOpened(Doc().ChInfo[0]));
        const LyrChInfo opened = Doc().ChInfo[0];
        for (const beattable::Filter& f : filters) {
          if (onlyFilter != nullptr && std::string(f.name) != onlyFilter) continue;
          const beattable::Found found = beattable::ListBeats(Doc(), f);
          const beattable::Figures r = beattable::Compare(RealEcg::Get().beats, found);
          if (print && std::string(std::getenv("QLM_PRINT_BEAT_TABLE")) == "2") PrintErrors(found);
          const std::string blocked = BlockedNotDoubted(found);
          char line[320];
          std::snprintf(line, sizeof line, "| %3d Hz %-8s | %-22s | %5.1f | %5.1f | %6.1f / %6.1f | %2d/%-2d | %3d / %-3d |%s",
                        rate, sign < 0 ? "inverted" : "upright", f.name, r.sensitivity, r.precision, r.foundRate,
                        r.trueRate, r.doubted, r.epochs, r.errorsDoubted, r.errorsSure,
                        blocked.empty() ? "" : (" blocked, not doubted:" + blocked).c_str());
          const bool ok = holds(r) && blocked.empty();
          if (print) std::printf("%s%s\n", line, ok ? "" : " FAILS");
          if (!ok) failing.emplace_back(line);
        }
        Doc().ChInfo[0] = opened;
        Stop();
      }
    }
    if (print) std::fflush(stdout);
    return failing;
  }
};

// With the lab's settings (an R-wave invalid time below the shortest marked interval) every
// filter finds the beats, on the lead as recorded, turned over and resampled, and doubts the
// epochs of the blocked stretches.
TEST_F(RealEcgBeats, EveryFilterFindsTheMarkedBeats) {
  const double invalidMs = RealEcg::Get().settings.count("r_wave_invalid_ms") != 0
                               ? RealEcg::Get().settings.at("r_wave_invalid_ms")
                               : 0.0;
  std::vector<std::string> failing = FailingRows(invalidMs, {360, 256, 500}, [](const beattable::Figures& r) {
    return r.sensitivity >= kLeastFound && r.precision >= kLeastPrecision &&
           std::fabs(r.RateError()) <= kMostRateError && r.errorsSure == 0;
  });
  for (const std::string& row : failing) ADD_FAILURE() << "found, on marked, rate found / marked, doubted, errors in doubted / other epochs:\n" << row;
}

// With the invalid time a fresh program gives (400 ms), the beats it passes over make their
// epochs doubtful: every epoch that holds a missed or made-up beat, or a blocked stretch, is
// called doubtful (at the recorded rate, upright and turned over).
TEST_F(RealEcgBeats, TheDefaultInvalidTimeDoubtsTheEpochsOfTheBeatsItPassesOver) {
  std::vector<std::string> failing =
      FailingRows(kDefaultInvalidMs, {RealEcg::Get().rate}, [](const beattable::Figures& r) { return r.errorsSure == 0; });
  for (const std::string& row : failing) ADD_FAILURE() << "found, on marked, rate found / marked, doubted, errors in doubted / other epochs:\n" << row;
}

// The heart rate of the beats (seconds) within [from, to), as the program makes an epoch's: from
// the first to the last of them; 0 with fewer than two.
double RateWithin(const std::vector<double>& beats, double from, double to) {
  const auto first = std::lower_bound(beats.begin(), beats.end(), from);
  const auto last = std::lower_bound(first, beats.end(), to);
  if (last - first < 2) return 0.0;
  return 60.0 * static_cast<double>(last - first - 1) / (*(last - 1) - *first);
}

// The line of the Human report under its heart-rate title (above the rows), made from the
// document's R-peak tables over every epoch of the recording ("" when it has none).
std::string HeartRateLineOfTheReport(CQLM2_AnalyzerDoc& doc, const std::string& folder, int epochs) {
  const std::vector<std::string> lines = reportlines::HeartRateReport(doc, folder, epochs);
  std::string found;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    if (lines[i].rfind("Heart rate", 0) == 0) found = lines[i + 1];
  return found;
}

// The lead made smaller (as a lead with small complexes records it), turned over, resampled and
// with noise, in 4-s epochs, under a filter of each kind, with the settings a user may give it:
// the finder loses many beats there. Every epoch whose heart rate is off by more than 5 % of the
// marked one is doubted (an epoch with no heart rate counts as doubted, as the report counts it),
// the doubt is aimed (in no row do more than half of the doubted epochs hold no missed or made-up
// beat, over all rows no more than a third), and the report's line above the heart rate says how
// many epochs have no heart rate and how many are doubted.
TEST_F(RealEcgBeats, EveryEpochWhoseHeartRateIsOffIsDoubtedOnSmallTurnedAndNoisyLeads) {
  constexpr int kEpoch = 4, kPage = 20;
  const Variant variants[] = {
      {"0.4, 500 Hz, turned over", 0.4, -1.0, 500, 0.0},
      {"0.25, 256 Hz", 0.25, 1.0, 256, 0.0},
      {"0.4, 256 Hz, noise", 0.4, 1.0, 256, 0.03},
      {"0.25, 500 Hz, turned, noise", 0.25, -1.0, 500, 0.02},
      {"as recorded, 360 Hz", 1.0, 1.0, 360, 0.0},
  };
  const SleepDstrbParam fresh;
  const struct {
    const char* name;
    double level, invalidMs, upper;
  } settings[] = {
      {"0.5 mV / 400 ms", 0.5, 400.0, -1.0},
      {"0.4 mV / 350 ms", 0.4, 350.0, -1.0},
      {"defaults", fresh.ecgPeakLevel, fresh.rWaveInvalidMs, fresh.ecgAmplitudeMax},
  };
  // The marks as settled against the second marking (tools/real_ecg/second_marking.py): the
  // bumps within the R-wave invalid time at 19.88, 54.43 and 94.33 s are no beats (a sharp
  // artefact spike, a noise bump and a T wave, 250 ms after a beat while the beats around keep
  // their rhythm; their slope energy is that of the T waves, see make_real_ecg_data.py).
  const std::vector<double>& marks = RealEcg::Get().beats;
  const char* print = std::getenv("QLM_PRINT_BEAT_TABLE");
  const char* onlyFilter = std::getenv("QLM_BEAT_FILTER");
  if (print != nullptr)
    std::printf("| variant | settings | filter | found | on marked | heart rate found / marked | doubted (no rate) / epochs | "
                "doubted, no error | errors in doubted / other | rate off 5 %%, not doubted |\n");
  int allDoubted = 0, allIdle = 0;
  for (const Variant& v : variants) {
    if (!OpenVariant(v, 400.0, kEpoch, kPage)) return;
    const int epochs = static_cast<int>(Doc().RecordSeconds / kEpoch);
    std::vector<beattable::Filter> rows(std::begin(kKindFilters), std::end(kKindFilters));
    rows.insert(rows.begin(), AsOpened(Doc().ChInfo[0]));
    const LyrChInfo opened = Doc().ChInfo[0];
    for (const auto& set : settings) {
      SleepDstrbParam& p = Doc().Params.sleepDstrb;
      p.ecgPeakLevel = set.level;
      p.rWaveInvalidMs = set.invalidMs;
      p.ecgAmplitudeMax = set.upper;
      for (const beattable::Filter& f : rows) {
        if (onlyFilter != nullptr && std::string(f.name) != onlyFilter) continue;
        SCOPED_TRACE(std::string(v.name) + ", " + set.name + ", " + f.name);
        beattable::Found found = beattable::ListBeats(Doc(), f, &Doc().RecognitionTables);
        // An epoch with no heart rate counts as doubted, as the report counts it.
        int noRate = 0;
        for (std::size_t e = 0; e < found.doubts.size() && e < found.intervals.size(); ++e)
          if (found.intervals[e] == 0.0) {
            ++noRate;
            found.doubts[e] = 1;
          }
        const beattable::Figures r = beattable::Compare(marks, found, kBlocked);
        const std::string blocked = BlockedNotDoubted(found);
        std::string offNotDoubted;
        for (int e = 0; e < epochs && static_cast<std::size_t>(e) < found.doubts.size(); ++e) {
          const double marked = RateWithin(marks, e * kEpoch, (e + 1) * kEpoch);
          const double interval = static_cast<std::size_t>(e) < found.intervals.size() ? found.intervals[std::size_t(e)] : 0.0;
          const double rate = interval != 0.0 ? 60000.0 / interval : 0.0;
          if (marked > 0.0 && std::fabs(rate - marked) > 0.05 * marked && found.doubts[std::size_t(e)] == 0) {
            char at[64];
            std::snprintf(at, sizeof at, " %d s (%.1f for %.1f)", e * kEpoch, rate, marked);
            offNotDoubted += at;
          }
        }
        allDoubted += r.doubted;
        allIdle += r.doubtedWithoutError;
        char line[400];
        std::snprintf(line, sizeof line, "| %s | %s | %s | %5.1f | %5.1f | %5.1f / %5.1f | %2d (%2d) / %d | %2d | %3d / %-3d |%s |",
                      v.name, set.name, f.name, r.sensitivity, r.precision, r.foundRate, r.trueRate, r.doubted, noRate,
                      r.epochs, r.doubtedWithoutError, r.errorsDoubted, r.errorsSure,
                      offNotDoubted.empty() ? " none" : offNotDoubted.c_str());
        if (print != nullptr) std::printf("%s\n", line);
        if (print != nullptr && std::string(print) == "2") {
          PrintErrors(found);
          for (std::size_t e = 0; e < found.doubts.size(); ++e)
            if (found.doubts[e] != 0)
              std::printf("    doubted %zu s, causes %d%s\n", e * kEpoch, e < found.causes.size() ? found.causes[e] : -1,
                          found.intervals[e] == 0.0 ? ", no rate" : "");
        }
        EXPECT_EQ(offNotDoubted, "") << "epochs whose heart rate is off by more than 5 % and not doubted:\n" << line;
        EXPECT_EQ(blocked, "") << "epochs of a blocked stretch not doubted:\n" << line;
        EXPECT_LE(2 * r.doubtedWithoutError, r.doubted) << "more than half the doubted epochs hold no error:\n" << line;
        // The report says it: the epochs without a heart rate, and the doubted ones with them.
        const std::string said = HeartRateLineOfTheReport(Doc(), folder_->Path(), epochs);
        char head[200];
        std::snprintf(head, sizeof head,
                      "Epochs in bed: %d; with no heart rate (fewer than two R peaks were found): %d; doubtful, those "
                      "with no heart rate included: %d.",
                      epochs, noRate, r.doubted);
        if (noRate == epochs) {
          EXPECT_EQ(said, "No R peaks found.") << line;
        } else if (r.doubted > 0) {
          EXPECT_EQ(said.rfind(head, 0), 0u) << "the report says:\n" << said << "\n" << line;
        }
      }
    }
    Doc().ChInfo[0] = opened;
    Stop();
  }
  if (print != nullptr) std::printf("doubted %d, of them with no error %d\n", allDoubted, allIdle);
  std::fflush(stdout);
  EXPECT_LE(3 * allIdle, allDoubted) << "more than a third of all doubted epochs hold no error";
}

// The lead at its recorded size, as recorded and resampled to 256 Hz with noise, and a 0.4-size
// copy, in 4-s epochs on pages of a minute with the settings a lab gives it, as it opens and under
// a filter of each kind: the epochs of the blocked stretches are doubted however the filter draws
// the jump (the heart rate across the stretch at 96 s reads 49.8 a minute for about 100). With
// QLM_PRINT_BEAT_TABLE set each row prints its doubted epochs, those that hold no error and those
// whose heart rate is within 5 % of the marked one.
TEST_F(RealEcgBeats, TheBlockedStretchesAreDoubtedUnderEveryKindOfFilter) {
  const Variant leads[] = {{"as recorded, 360 Hz", 1.0, 1.0, 360, 0.0},
                           {"256 Hz, noise", 1.0, 1.0, 256, 0.03},
                           {"0.4, 360 Hz", 0.4, 1.0, 360, 0.0}};
  for (const Variant& v : leads) {
    SCOPED_TRACE(v.name);
    if (!OpenVariant(v, 400.0, 4, 60)) return;
    SleepDstrbParam& p = Doc().Params.sleepDstrb;
    p.ecgPeakLevel = 0.5;
    p.ecgAmplitudeMax = -1.0;
    std::vector<beattable::Filter> rows(std::begin(kKindFilters), std::end(kKindFilters));
    rows.insert(rows.begin(), AsOpened(Doc().ChInfo[0]));
    for (const beattable::Filter& f : rows) {
      SCOPED_TRACE(f.name);
      beattable::Found found = beattable::ListBeats(Doc(), f);
      EXPECT_EQ(BlockedNotDoubted(found), "") << "epochs of a blocked stretch not doubted";
      if (std::getenv("QLM_PRINT_BEAT_TABLE") != nullptr) {
        int noRate = 0, rateRight = 0;
        std::string offNotDoubted;
        for (std::size_t e = 0; e < found.doubts.size() && e < found.intervals.size(); ++e) {
          const double marked = RateWithin(RealEcg::Get().beats, static_cast<double>(e) * 4, static_cast<double>(e + 1) * 4);
          const double rate = found.intervals[e] != 0.0 ? 60000.0 / found.intervals[e] : 0.0;
          const bool off = marked > 0.0 && std::fabs(rate - marked) > 0.05 * marked;
          if (found.intervals[e] == 0.0) {
            ++noRate;
            found.doubts[e] = 1;
          } else if (found.doubts[e] != 0) {
            rateRight += !off;
          } else if (off) {
            offNotDoubted += " " + std::to_string(e * 4) + " s";
          }
        }
        const beattable::Figures r = beattable::Compare(RealEcg::Get().beats, found, kBlocked);
        std::printf("| %s | 0.5 mV / 400 ms, 60-s pages | %s | %5.1f | %5.1f | %5.1f / %5.1f | %2d (%2d) / %d | %2d | %3d / %-3d |%s | "
                    "doubted with the rate within 5 %%: %d |\n",
                    v.name, f.name, r.sensitivity, r.precision, r.foundRate, r.trueRate, r.doubted, noRate, r.epochs,
                    r.doubtedWithoutError, r.errorsDoubted, r.errorsSure, offNotDoubted.empty() ? " none" : offNotDoubted.c_str(),
                    rateRight);
      }
    }
    Stop();
  }
}

// ---- Stretches where no beat is found -------------------------------------------------------

// What a stretch with no beat holds in place of the heart's beats.
enum class NoBeatKind { Quiet, Flat, Rail, Jump, Pause, Hum };
struct NoBeatStretchKind {
  const char* name;
  NoBeatKind kind;
  double size;  // noise (SD, mV) over quiet or railed stretches, hum peak to peak, wander amplitude
};

// The epochs (" start s" each) that a listed interval of at least 1.75 usual ones (`usual`, s, at
// the interval's first beat) reaches into and that are not doubted for that cause (kEcgDoubtNoBeat).
std::string LongIntervalsNotDoubted(const beattable::Found& found, const std::function<double(double)>& usual) {
  std::string out;
  for (std::size_t k = 0; k + 1 < found.beats.size(); ++k) {
    const double a = found.beats[k], b = found.beats[k + 1];
    if (b - a < 1.75 * usual(a)) continue;
    for (auto e = static_cast<std::size_t>(a / EpochSeconds); static_cast<double>(e) * EpochSeconds < b; ++e) {
      const bool named = e < found.causes.size() && found.doubts[e] != 0 && (found.causes[e] & kEcgDoubtNoBeat) != 0;
      char at[96];
      std::snprintf(at, sizeof at, " %zu s (%.2f-%.2f s, causes %d)", e * static_cast<std::size_t>(EpochSeconds), a, b,
                    e < found.causes.size() ? found.causes[e] : -1);
      if (!named && out.find(at) == std::string::npos) out += at;
    }
  }
  return out;
}

// A lead of a heart at 75 a minute (P, QRS of 1.2 mV, T; 0.01 mV of noise) whose stretches with no
// beat are of one kind each, of 1.5 to 4 usual intervals, starting at ten offsets within an interval
// after a beat, eight clean beats between them (so that the stretches, rails among them, do not
// make most of the lead). The stretches (seconds, from and to) come in `at`.
constexpr double kNoBeatRr = 0.8;
constexpr int kNoBeatRate = 250;
std::vector<double> LeadWithNoBeatStretches(const NoBeatStretchKind& kind, std::vector<std::pair<double, double>>& at) {
  const double lengths[] = {1.5, 2.0, 2.5, 3.0, 3.5, 4.0};
  // The beats of the heart's own grid, of which those within a stretch are left out.
  std::vector<double> beats;
  at.clear();
  double t = 0.5;
  for (double length : lengths)
    for (int i = 0; i < 10; ++i) {
      for (int k = 0; k < 8; ++k, t += kNoBeatRr) beats.push_back(t);
      const double from = t - kNoBeatRr + (0.05 + 0.1 * i) * kNoBeatRr, to = from + length * kNoBeatRr;
      at.emplace_back(from, to);
      while (t < to + 0.03) t += kNoBeatRr;
    }
  for (int k = 0; k < 5; ++k, t += kNoBeatRr) beats.push_back(t);
  std::erase_if(beats, [&](double b) {
    return std::any_of(at.begin(), at.end(), [&](const auto& s) { return b > s.first - 0.03 && b < s.second + 0.03; });
  });
  const std::size_t n = static_cast<std::size_t>(std::ceil(t + 1.0)) * kNoBeatRate;
  std::vector<double> mv(n, 0.0);
  std::mt19937 random(111);
  std::normal_distribution<double> unit(0.0, 1.0);
  const auto wave = [](double d, double centre, double width, double height) {
    const double x = (d - centre) / width;
    return height * std::exp(-x * x);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const double s = static_cast<double>(i) / kNoBeatRate;
    double v = 0.01 * unit(random);
    const auto next = std::lower_bound(beats.begin(), beats.end(), s - 0.6);
    for (auto b = next; b != beats.end() && *b < s + 0.3; ++b) {
      const double d = s - *b;
      v += wave(d, -0.16, 0.025, 0.12) + wave(d, -0.03, 0.008, -0.1) + wave(d, 0.0, 0.015, 1.2) +
           wave(d, 0.03, 0.008, -0.25) + wave(d, 0.3, 0.05, 0.3);
    }
    if (kind.kind == NoBeatKind::Pause && kind.size > 0.0) v += kind.size * std::sin(2.0 * kPi * 0.25 * s);
    mv[i] = v;
  }
  for (const auto& [from, to] : at)
    for (auto i = static_cast<std::size_t>(from * kNoBeatRate); i < static_cast<std::size_t>(to * kNoBeatRate) && i < n; ++i) {
      const double s = static_cast<double>(i) / kNoBeatRate - from;
      double& v = mv[i];
      switch (kind.kind) {
        case NoBeatKind::Quiet: v = kind.size * unit(random); break;
        case NoBeatKind::Flat: v = 0.0; break;
        case NoBeatKind::Rail: v = 5.0 + kind.size * unit(random); break;
        case NoBeatKind::Jump: v = 3.0 * std::exp(-s / ((to - from) / 5.0)) + 0.01 * unit(random); break;
        case NoBeatKind::Pause: break;  // the living baseline, the T wave of the beat before on it
        case NoBeatKind::Hum: v += kind.size / 2.0 * std::sin(2.0 * kPi * 50.0 * s); break;
      }
    }
  return mv;
}

// Where no beat is found over an R-R interval of 1.75 usual ones or more, the heart paused or the
// lead shows none, and the lead alone cannot tell which: every epoch such a listed interval reaches
// into is doubted for that cause, whatever the lead shows over it (quiet noise, flat, at a rail
// with or without noise, drifting back from a jump, a living baseline after a beat's T wave or over
// breathing wander, mains hum under the peak level), wherever the stretch lies, as the lead opens
// and under every display filter. The lead's stretches are of 1.5 to 4 usual intervals at ten
// offsets each; every epoch that one reaches into is doubted too. 4-s epochs, 20-s pages.
TEST_F(RealEcgBeats, AnIntervalWithNoBeatFoundIsDoubtedWhateverTheLeadShowsThere) {
  const NoBeatStretchKind kinds[] = {
      {"quiet noise 0.01 mV", NoBeatKind::Quiet, 0.01},   {"quiet noise 0.05 mV", NoBeatKind::Quiet, 0.05},
      {"quiet noise 0.1 mV", NoBeatKind::Quiet, 0.1},     {"flat", NoBeatKind::Flat, 0.0},
      {"at a rail", NoBeatKind::Rail, 0.0},               {"at a rail, noise 0.02 mV", NoBeatKind::Rail, 0.02},
      {"a jump decaying back", NoBeatKind::Jump, 0.0},    {"a pause after a beat's T wave", NoBeatKind::Pause, 0.0},
      {"a pause over breathing wander 0.1 mV", NoBeatKind::Pause, 0.1},
      {"50-Hz hum 0.1 mV", NoBeatKind::Hum, 0.1},         {"50-Hz hum 0.2 mV", NoBeatKind::Hum, 0.2},
  };
  const char* onlyFilter = std::getenv("QLM_BEAT_FILTER");
  for (const NoBeatStretchKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::vector<std::pair<double, double>> stretches;
    const std::vector<double> lead = LeadWithNoBeatStretches(kind, stretches);
    if (!OpenMv(lead, kNoBeatRate, 1.0, 400.0, 4, 20)) return;
    SleepDstrbParam& p = Doc().Params.sleepDstrb;
    p.ecgPeakLevel = 0.5;
    p.ecgAmplitudeMax = -1.0;
    std::vector<std::string> names;
    std::vector<beattable::Filter> filters = FiltersAt(kNoBeatRate, names);
    filters.insert(filters.begin(), AsOpened(Doc().ChInfo[0]));
    int failing = 0;
    for (const beattable::Filter& f : filters) {
      if (onlyFilter != nullptr && std::string(f.name) != onlyFilter) continue;
      const beattable::Found found = beattable::ListBeats(Doc(), f);
      const std::string notNamed = LongIntervalsNotDoubted(found, [](double) { return kNoBeatRr; });
      // The epochs a stretch the finder found no beat in reaches into, from the beat before it to
      // the one after it: doubted. (A beat made up within a stretch is counted apart.)
      std::string notDoubted;
      int madeUp = 0;
      std::string madeUpSure;  // the epochs of those not doubted
      for (const auto& [from, to] : stretches) {
        const double a = std::floor((from - 0.5) / kNoBeatRr) * kNoBeatRr + 0.5, b = a + std::ceil((to + 0.03 - a) / kNoBeatRr) * kNoBeatRr;
        const auto inside = std::lower_bound(found.beats.begin(), found.beats.end(), a + 0.05);
        if (inside != found.beats.end() && *inside < b - 0.05) {
          ++madeUp;
          for (auto e = static_cast<std::size_t>(a / EpochSeconds); static_cast<double>(e) * EpochSeconds < b; ++e)
            if (e < found.doubts.size() && found.doubts[e] == 0 && found.intervals[e] != 0.0)
              madeUpSure += " " + std::to_string(e * static_cast<std::size_t>(EpochSeconds)) + " s";
          continue;
        }
        for (auto e = static_cast<std::size_t>(a / EpochSeconds); static_cast<double>(e) * EpochSeconds < b; ++e)
          if (e < found.doubts.size() && found.doubts[e] == 0 && found.intervals[e] != 0.0)
            notDoubted += " " + std::to_string(e * static_cast<std::size_t>(EpochSeconds)) + " s";
      }
      if (std::getenv("QLM_PRINT_BEAT_TABLE") != nullptr || !notNamed.empty() || !notDoubted.empty())
        std::printf("| %s | %s | %zu beats | no beat found, not named:%s | a stretch's epoch not doubted:%s | stretches with a beat made up: %d, epochs not doubted:%s |\n",
                    kind.name, f.name, found.beats.size(), notNamed.empty() ? " none" : notNamed.c_str(),
                    notDoubted.empty() ? " none" : notDoubted.c_str(), madeUp, madeUpSure.empty() ? " none" : madeUpSure.c_str());
      failing += !notNamed.empty() || !notDoubted.empty();
      EXPECT_EQ(notNamed, "") << f.name << ": epochs an interval of 1.75 usual ones or more reaches into, not doubted for it";
      EXPECT_EQ(notDoubted, "") << f.name << ": epochs a stretch with no beat reaches into, not doubted";
      if (failing >= 3) break;  // the rows printed tell enough
    }
    std::fflush(stdout);
    Stop();
  }
}

// On the real ECG, a stretch with no beat (2.7 s of the lead's baseline with noise of 0.02 mV where
// a user found epoch 35 reading 31.1 a minute as sure, and the same at 18.3 and 262.2 s; the lead
// at a rail carrying 0.02 mV of noise; a pause after a beat's T wave, the lead's own baseline
// between) at three places each: every epoch the interval across it reaches into is doubted for
// that cause, as the recording opens and under the low-pass filter at 15 Hz, and the Human report
// says it.
TEST_F(RealEcgBeats, AStretchWithNoBeatOnTheRealLeadIsDoubted) {
  const RealEcg& ecg = RealEcg::Get();
  std::vector<double> lead = ecg.mv;
  const auto sample = [&](double s) { return static_cast<std::size_t>(std::lround(s * ecg.rate)); };
  // The marked beats' median interval about a time: the lead's usual one there.
  const auto usual = [&](double s) {
    const auto at = std::lower_bound(ecg.beats.begin(), ecg.beats.end(), s) - ecg.beats.begin();
    std::vector<double> intervals;
    for (auto k = std::max<std::ptrdiff_t>(1, at - 5); k < std::min<std::ptrdiff_t>(std::ssize(ecg.beats), at + 5); ++k)
      intervals.push_back(ecg.beats[std::size_t(k)] - ecg.beats[std::size_t(k - 1)]);
    std::nth_element(intervals.begin(), intervals.begin() + std::ssize(intervals) / 2, intervals.end());
    return intervals[intervals.size() / 2];
  };
  std::mt19937 random(105);
  std::normal_distribution<double> unit(0.0, 1.0);
  const struct {
    const char* kind;
    double from, to;
  } stretches[] = {
      {"quiet", 18.3, 21.0},   {"quiet", 140.9, 143.6}, {"quiet", 262.2, 264.9},
      {"rail", 60.2, 62.0},    {"rail", 120.5, 122.3},  {"rail", 180.8, 182.6},
      {"pause", 30.0, 31.8},   {"pause", 160.0, 161.8}, {"pause", 240.0, 241.8},
  };
  std::vector<std::pair<double, double>> placed;
  for (const auto& st : stretches) {
    double from = st.from, to = st.to;
    if (std::string(st.kind) == "pause") {
      // After the T wave of the beat before (0.4 s after it), for 2.5 usual intervals; the lead
      // between goes from its level there to its level at the end, with its own small noise.
      const auto beat = std::lower_bound(ecg.beats.begin(), ecg.beats.end(), st.from);
      from = *beat + 0.4;
      to = from + 2.5 * usual(from);
    }
    placed.emplace_back(from, to);
    const std::size_t a = sample(from), b = sample(to);
    for (std::size_t i = a; i < b; ++i) {
      const double share = static_cast<double>(i - a) / static_cast<double>(b - a);
      const double base = (1.0 - share) * ecg.mv[a] + share * ecg.mv[b];
      if (std::string(st.kind) == "quiet") lead[i] = base + 0.02 * unit(random);
      if (std::string(st.kind) == "rail") lead[i] = 5.0 + 0.02 * unit(random);
      if (std::string(st.kind) == "pause") lead[i] = base + 0.005 * unit(random);
    }
  }
  const std::pair<double, double>* issueStretch = &placed[1];
  if (!OpenMv(lead, ecg.rate, 1.0, 400.0, 4, 20)) return;
  SleepDstrbParam& p = Doc().Params.sleepDstrb;
  p.ecgPeakLevel = 0.5;
  p.ecgAmplitudeMax = -1.0;
  const int epochs = static_cast<int>(Doc().RecordSeconds / 4);
  const LyrChInfo opened = Doc().ChInfo[0];
  for (const beattable::Filter& f : {AsOpened(opened), beattable::Filter{"FIR low 15", 0, 0, 15.0, 15.0, 0}}) {
    SCOPED_TRACE(f.name);
    beattable::Found found = beattable::ListBeats(Doc(), f, &Doc().RecognitionTables);
    std::string notNamed, bridged;
    for (const auto& [from, to] : placed) {
      // The listed interval across the stretch: no beat found within it, and its epochs named.
      const auto after = std::lower_bound(found.beats.begin(), found.beats.end(), (from + to) / 2);
      if (after == found.beats.begin() || after == found.beats.end()) continue;
      const double a = *(after - 1), b = *after;
      if (b - a < 1.75 * usual(from)) {
        bridged += " " + std::to_string(from) + " s";
        continue;
      }
      beattable::Found one = found;
      one.beats = {a, b};
      notNamed += LongIntervalsNotDoubted(one, usual);
    }
    if (std::getenv("QLM_PRINT_BEAT_TABLE") != nullptr || !notNamed.empty())
      std::printf("| real ECG with 9 stretches | %s | not named:%s |\n", f.name, notNamed.empty() ? " none" : notNamed.c_str());
    EXPECT_EQ(bridged, "") << "a beat was found within a stretch with none";
    EXPECT_EQ(notNamed, "") << "epochs an interval across a stretch with no beat reaches into, not doubted for it";
    // The epoch of 140-144 s, which read 31.1 a minute as sure.
    const auto e35 = static_cast<std::size_t>(issueStretch->first / 4);
    EXPECT_NE(found.doubts[e35], 0) << "140 s";
    // The report's word under the heart rate names the epochs where no beat was found.
    const std::string said = HeartRateLineOfTheReport(Doc(), folder_->Path(), epochs);
    EXPECT_NE(said.find("no beat was found for a while"), std::string::npos) << said;
    EXPECT_NE(said.find("a pause of the heart, or a lead that shows none"), std::string::npos) << said;
  }
  Doc().ChInfo[0] = opened;
  Stop();
}

// The doubt of a result file's beats, as the screening that saved them had it: the real ECG with a
// stretch quiet on its baseline (2.7 s of the lead's baseline with noise of 0.02 mV, where a user
// found epoch 35 reading 31.1 a minute) or blocked at a rail, screened in 4-s epochs on 20-s pages
// with the lab's settings and saved; a fresh program opens the recording in the same epochs and
// pages and the result file, by the standard tool bar's button and by a drop. Each epoch's doubt,
// its causes and the time with no beat found, and the Human report's line above the heart rate,
// are those of the screening.
TEST_F(RealEcgBeats, AResultFileOpenedShowsTheDoubtOfTheScreeningThatSavedIt) {
  constexpr int kEpoch = 4, kPage = 20;
  constexpr std::uint32_t kResultSave = 33010, kResultOpen = 33009;
  const RealEcg& ecg = RealEcg::Get();
  struct Judged {
    std::vector<std::uint8_t> doubts, causes;
    std::vector<double> noBeat;
    std::string reportLine;
  };
  const auto judgedNow = [&] {
    Judged j;
    SleepDstrbTables& t = Doc().RecognitionTables;
    j.doubts = t.ECGDoubtful();
    j.causes = EcgDoubtCausesOf(t);
    j.noBeat = EcgNoBeatSecondsOf(t);
    j.reportLine = HeartRateLineOfTheReport(Doc(), folder_->Path(), static_cast<int>(Doc().RecordSeconds / kEpoch));
    return j;
  };
  // The epochs whose doubt differs, one line each.
  const auto differences = [](const Judged& screened, const Judged& opened) {
    std::string out;
    const std::size_t n = std::max(screened.doubts.size(), opened.doubts.size());
    const auto at = [](const auto& v, std::size_t e) { return e < v.size() ? static_cast<double>(v[e]) : -1.0; };
    for (std::size_t e = 0; e < n; ++e) {
      if (at(screened.doubts, e) == at(opened.doubts, e) && at(screened.causes, e) == at(opened.causes, e) &&
          std::fabs(at(screened.noBeat, e) - at(opened.noBeat, e)) < 1e-9)
        continue;
      char line[160];
      std::snprintf(line, sizeof line, "\n  epoch %zu: screened doubt %g causes %g no beat %.2f s, opened %g causes %g no beat %.2f s", e,
                    at(screened.doubts, e), at(screened.causes, e), at(screened.noBeat, e), at(opened.doubts, e),
                    at(opened.causes, e), at(opened.noBeat, e));
      out += line;
    }
    return out;
  };
  const struct {
    const char* name;
    double from, to;
    bool rail;
  } cases[] = {{"quiet on the baseline", 140.9, 143.6, false}, {"blocked at a rail", 140.9, 143.6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> lead = ecg.mv;
    std::mt19937 random(121);
    std::normal_distribution<double> unit(0.0, 1.0);
    const auto a = static_cast<std::size_t>(std::lround(c.from * ecg.rate)), b = static_cast<std::size_t>(std::lround(c.to * ecg.rate));
    for (std::size_t i = a; i < b; ++i) {
      const double share = static_cast<double>(i - a) / static_cast<double>(b - a);
      lead[i] = (c.rail ? 5.0 : (1.0 - share) * ecg.mv[a] + share * ecg.mv[b]) + 0.02 * unit(random);
    }
    ASSERT_TRUE(OpenMv(lead, ecg.rate, 1.0, ecg.settings.at("r_wave_invalid_ms"), kEpoch, kPage));
    const std::string recording = Doc().RecordInfo.path;
    Doc().ScreeningConditions[0].sleepDisturbance = Doc().Params.sleepDstrb;
    // The screening of the Screening window, to its end.
    Frame().ConfirmLastStage = 0;
    Frame().OnScreening();
    LyrDlgScreening* dlg = Frame().ScreeningDlg;
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->ClickButton(IDC_SCR_STAGE_PARAMETER));
    while (Frame().IsTimerArmed(kTimerScreeningStep)) ASSERT_TRUE(testhooks::FireTimer(Frame(), kTimerScreeningStep));
    testhooks::ProcessMessages();
    ASSERT_EQ(ScreeningRunning, 0);
    Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
    const Judged screened = judgedNow();
    // The stretch's epoch is doubted for want of a beat, and the report says so.
    const auto e35 = static_cast<std::size_t>(c.from / kEpoch);
    ASSERT_LT(e35, screened.causes.size());
    ASSERT_NE(screened.causes[e35] & kEcgDoubtNoBeat, 0) << "the screening did not doubt epoch 35 for want of a beat";
    ASSERT_NE(screened.reportLine.find("no beat was found for a while"), std::string::npos) << screened.reportLine;
    const std::string raf = folder_->Path() + "/ecg.raf";
    testhooks::AnswerFileDialog(ui::IDOK, {raf});
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultSave));
    ASSERT_TRUE(sys::FileExists(raf)) << testing::PrintToString(BoxTexts());

    for (const char* road : {"the standard tool bar's button", "a drop"}) {
      SCOPED_TRACE(road);
      // A fresh program on the same recording, in the screening's epochs and pages.
      Stop();
      testhooks::Reset();
      ASSERT_TRUE(Start());
      PluginPath = GetDsiPluginPath();
      ASSERT_TRUE(OpenInPages(recording, kEpoch, kPage));
      ASSERT_TRUE(std::all_of(Doc().RecognitionTables.ECGDoubtful().begin(), Doc().RecognitionTables.ECGDoubtful().end(),
                              [](std::uint8_t d) { return d == 0; }));
      // Every page the open reads, the beats' judgement's included, is read under the wait
      // cursor (the page read asks once a page whether Shift is held).
      int pageReads = 0, underWaitCursor = 0;
      testhooks::WatchKeyReads([&](sys::VirtualKey key) {
        if (key != sys::VirtualKey::Shift) return;
        ++pageReads;
        if (testhooks::WaitCursorShown()) ++underWaitCursor;
      });
      if (std::string(road) == "a drop") {
        testhooks::DropFiles(Frame(), {raf});
      } else {
        testhooks::AnswerFileDialog(ui::IDOK, {raf});
        ASSERT_NE(Frame().StandardBar, nullptr);
        ASSERT_TRUE(testhooks::ClickToolBarButton(*Frame().StandardBar, kResultOpen));
      }
      testhooks::WatchKeyReads({});
      testhooks::ProcessMessages();
      ASSERT_EQ(Doc().ResultPath, raf) << testing::PrintToString(BoxTexts());
      const int judgedPages = (Doc().LastScreenedEpoch + 1 + kPage / kEpoch - 1) / (kPage / kEpoch);
      EXPECT_GE(pageReads, judgedPages) << "the judgement reads every page";
      EXPECT_EQ(underWaitCursor, pageReads) << "pages read without the wait cursor";
      ASSERT_EQ(PageSeconds, kPage);
      const Judged opened = judgedNow();
      EXPECT_EQ(differences(screened, opened), "");
      EXPECT_EQ(opened.reportLine, screened.reportLine);
    }
    CloseRecordingWithCtrlHeld();
    Stop();
  }
}

}  // namespace
