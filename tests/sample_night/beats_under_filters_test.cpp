// The R peaks of nights with ectopic beats (early, wide complexes of either direction with a
// pause after them, heights varying from beat to beat) under every display filter a user can
// choose for the ECG: each row either finds the beats (sensitivity and precision at least 98 %,
// the mean heart rate within 0.5 a minute) or calls every epoch doubtful that holds a missed or
// made-up beat, and then aims its doubt: no more than a third of the epochs it doubts hold no
// error.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "sample_night/beat_table.h"
#include "sample_night/sample_night_fixture.h"

namespace {

// The bounds a row must meet, as a lab needs them of a heart rate.
constexpr double kTableLeastSensitivity = 98.0;
constexpr double kTableLeastPrecision = 98.0;
constexpr double kTableMostRateError = 0.5;
// A row that passes through doubt doubts no more than this share of its epochs for nothing: a
// finder that called every epoch doubtful would pass every row otherwise.
constexpr double kTableMostIdleDoubt = 1.0 / 3.0;

// Every kind of filter the Data Processing dialog offers, at the cut-offs a user chooses for an
// ECG: high-pass 0.5-5 Hz, low-pass 15-150 Hz, bands, the notch.
constexpr beattable::Filter kTableFilters[] = {
    {"none", 0, 4, 0.0, 0.0, 0},
    {"FIR high 0.5", 0, 1, 0.5, 0.5, 0},    {"FIR high 1", 0, 1, 1.0, 1.0, 0},
    {"FIR high 2", 0, 1, 2.0, 2.0, 0},      {"FIR high 3", 0, 1, 3.0, 3.0, 0},
    {"FIR high 5", 0, 1, 5.0, 5.0, 0},      {"FIR low 15", 0, 0, 15.0, 15.0, 0},
    {"FIR low 25", 0, 0, 25.0, 25.0, 0},    {"FIR low 40", 0, 0, 40.0, 40.0, 0},
    {"FIR low 70", 0, 0, 70.0, 70.0, 0},    {"FIR low 150", 0, 0, 150.0, 150.0, 0},
    {"FIR band 0.5-40", 0, 2, 0.5, 40.0, 0}, {"FIR band 1-40", 0, 2, 1.0, 40.0, 0},
    {"FIR band 5-15", 0, 2, 5.0, 15.0, 0},  {"FIR notch", 0, 4, 0.0, 0.0, 1},
    {"FIR band 0.5-40 + notch", 0, 2, 0.5, 40.0, 1},
    {"IIR high 0.5", 1, 1, 0.5, 0.5, 0},    {"IIR high 1", 1, 1, 1.0, 1.0, 0},
    {"IIR high 2", 1, 1, 2.0, 2.0, 0},      {"IIR high 3", 1, 1, 3.0, 3.0, 0},
    {"IIR high 5", 1, 1, 5.0, 5.0, 0},      {"IIR low 15", 1, 0, 15.0, 15.0, 0},
    {"IIR low 25", 1, 0, 25.0, 25.0, 0},    {"IIR low 40", 1, 0, 40.0, 40.0, 0},
    {"IIR low 70", 1, 0, 70.0, 70.0, 0},    {"IIR low 150", 1, 0, 150.0, 150.0, 0},
    {"IIR band 0.5-40", 1, 2, 0.5, 40.0, 0}, {"IIR band 1-40", 1, 2, 1.0, 40.0, 0},
    {"IIR band 5-15", 1, 2, 5.0, 15.0, 0},  {"IIR notch", 1, 4, 0.0, 0.0, 1},
    {"IIR band 0.5-40 + notch", 1, 2, 0.5, 40.0, 1},
};

struct TableNight {
  std::string name;
  samples::Options options;
};

samples::Options EctopicOptions(std::uint32_t seed, double percent, double hours) {
  samples::Options o;
  o.kind = samples::Kind::Human;
  o.hours = hours;
  o.seed = seed;
  o.ectopicPercent = percent;
  return o;
}

// Nights written once for the test program, each with its true beats.
struct TableNights {
  std::string folder = sys::TempFolder() + "/beat_table_" + std::to_string(::getpid());
  std::vector<std::string> paths;
  std::vector<std::vector<double>> truths;

  explicit TableNights(const std::vector<TableNight>& nights) {
    std::filesystem::create_directories(folder);
    for (std::size_t k = 0; k < nights.size(); ++k) {
      const std::string path = folder + "/night" + std::to_string(k) + ".fyd";
      std::string error;
      if (!samples::WriteSampleRecording(nights[k].options, path, &error)) ADD_FAILURE() << error;
      std::vector<double> truth;
      std::ifstream beats(samples::CompanionPath(path, ".beats"));
      for (double b = 0.0; beats >> b;) truth.push_back(b);
      paths.push_back(path);
      truths.push_back(std::move(truth));
    }
  }
  ~TableNights() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

class BeatTable : public SampleNightTest {
 protected:
  // Every night under every filter: the rows that miss the bound, one line each. With
  // QLM_PRINT_BEAT_TABLE set every row is printed.
  std::vector<std::string> FailingRows(const std::vector<TableNight>& nights, const TableNights& written) {
    const bool print = std::getenv("QLM_PRINT_BEAT_TABLE") != nullptr;
    if (print)
      std::printf("| %-34s | %-23s | sens. | prec. | rate  | doubted | idle | errors in doubted / other epochs |\n",
                  "night", "ECG filter");
    std::vector<std::string> failing;
    for (std::size_t k = 0; k < nights.size(); ++k) {
      if (const char* only = std::getenv("QLM_BEAT_NIGHT"); only && nights[k].name.find(only) == std::string::npos)
        continue;
      std::string error;
      if (!samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) {
        ADD_FAILURE() << error;
        return failing;
      }
      if (!Start() || app_->OpenDocumentFile(written.paths[k], false) == nullptr) {
        ADD_FAILURE() << "the night did not open: " << nights[k].name;
        return failing;
      }
      for (const beattable::Filter& f : kTableFilters) {
        if (const char* only = std::getenv("QLM_BEAT_FILTER"); only && std::string(only) != f.name) continue;
        const beattable::Figures r = beattable::Compare(written.truths[k], beattable::ListBeats(Doc(), f));
        const bool whole = r.sensitivity >= kTableLeastSensitivity && r.precision >= kTableLeastPrecision &&
                           std::fabs(r.RateError()) <= kTableMostRateError;
        const bool doubted =
            r.errorsSure == 0 && r.doubtedWithoutError <= kTableMostIdleDoubt * static_cast<double>(r.doubted);
        char line[320];
        std::snprintf(line, sizeof line, "| %-34s | %-23s | %5.1f | %5.1f | %+5.2f | %3d/%-3d | %3d | %4d / %-4d %s", nights[k].name.c_str(),
                      f.name, r.sensitivity, r.precision, r.RateError(), r.doubted, r.epochs, r.doubtedWithoutError,
                      r.errorsDoubted, r.errorsSure, whole ? "holds" : doubted ? "doubted" : "FAILS");
        if (print) std::printf("%s\n", line);
        if (print && std::string(std::getenv("QLM_PRINT_BEAT_TABLE")) == "2")
          for (const auto& [t, missed] : r.sure) {
            const std::vector<double>& tr = written.truths[k];
            const auto at = std::lower_bound(tr.begin(), tr.end(), t - 0.021);
            const double before = at != tr.begin() ? t - *(at - 1) : 0.0, after = at + 1 < tr.end() ? *(at + 1) - t : 0.0;
            std::printf("    %s %.3f s (true beats %.3f before, %.3f after)\n", missed ? "missed" : "made up", t, before,
                        after);
          }
        if (!whole && !doubted) failing.push_back(line);
      }
      Stop();
    }
    if (print) std::fflush(stdout);
    return failing;
  }
};

// Nights of each kind the bound is kept on: ectopic beats on a wandering, humming lead, on a
// lead whose complexes point down, frequent ones, at heart rates up to 130 a minute, and a short
// strip at 360 Hz.
const std::vector<TableNight>& CoveredNights() {
  static const std::vector<TableNight> nights = [] {
    std::vector<TableNight> n;
    samples::Options wander = EctopicOptions(501, 10.0, 0.5);
    wander.baselineWander = wander.mainsHum = true;
    n.push_back({"ectopic 10 %, wander, hum, seed 501", wander});
    samples::Options down = EctopicOptions(502, 10.0, 0.5);
    down.invertedQrs = true;
    n.push_back({"ectopic 10 %, downward lead, seed 502", down});
    n.push_back({"ectopic 20 %, seed 503", EctopicOptions(503, 20.0, 0.5)});
    // The baseline of a wandering lead steps at a page's edge just before a beat.
    samples::Options stepping = EctopicOptions(602, 15.0, 0.5);
    stepping.baselineWander = stepping.mainsHum = true;
    n.push_back({"ectopic 15 %, wander, hum, seed 602", stepping});
    // Up to 130 a minute, where an early beat comes within the R-wave invalid time.
    samples::Options fast = EctopicOptions(611, 10.0, 0.5);
    fast.heartMinBpm = 45.0;
    fast.heartMaxBpm = 130.0;
    n.push_back({"ectopic 10 %, rate 45-130, seed 611", fast});
    // A Holter-like strip: 360 Hz, 100 a minute, frequent ectopic beats, baseline jumps.
    samples::Options strip = EctopicOptions(625, 20.0, 5.0 / 60.0);
    strip.rateHz = 360;
    strip.heartMinBpm = strip.heartMaxBpm = 100.0;
    strip.baselineJumps = true;
    n.push_back({"360 Hz, 100/min, ectopic 20 %, jumps, 625", strip});
    return n;
  }();
  return nights;
}

// Leads of other makes than the usual one, each with ectopic beats: wide complexes, an RS lead
// (a small R wave before a deep S), tall T waves, an axis swaying with breathing under muscle
// noise and baseline jumps.
std::vector<TableNight> LeadNights() {
  std::vector<TableNight> n;
  samples::Options wide = EctopicOptions(621, 10.0, 0.5);
  wide.qrsWidthMs = 140.0;
  wide.mainsHum = true;
  n.push_back({"wide QRS 140 ms, ectopic 10 %, seed 621", wide});
  samples::Options rs = EctopicOptions(622, 10.0, 0.5);
  rs.deepS = true;
  rs.baselineWander = true;
  n.push_back({"RS lead, ectopic 10 %, wander, seed 622", rs});
  samples::Options tall = EctopicOptions(623, 10.0, 0.5);
  tall.tWaveScale = 3.0;
  tall.qrsScale = 0.7;
  n.push_back({"tall T, small QRS, ectopic 10 %, seed 623", tall});
  samples::Options noisy = EctopicOptions(624, 10.0, 0.5);
  noisy.axisSway = true;
  noisy.muscleNoise = 0.05;
  noisy.baselineJumps = true;
  n.push_back({"sway, muscle, jumps, ectopic 10 %, seed 624", noisy});
  samples::Options wideRs = EctopicOptions(626, 15.0, 0.5);
  wideRs.qrsWidthMs = 120.0;
  wideRs.deepS = wideRs.invertedQrs = true;
  wideRs.mainsHum = true;
  n.push_back({"wide RS lead inverted, ectopic 15 %, 626", wideRs});
  for (std::uint32_t seed : {604u, 605u}) {
    samples::Options more = EctopicOptions(seed, 10.0, 0.5);
    more.baselineWander = more.mainsHum = true;
    more.axisSway = seed == 605u;
    n.push_back({"ectopic 10 %, wander, hum, seed " + std::to_string(seed), more});
  }
  return n;
}

TEST_F(BeatTable, EveryFilterFindsTheBeatsOfEctopicNightsOrDoubtsTheirEpochs) {
  static const TableNights written(CoveredNights());
  const std::vector<std::string> failing = FailingRows(CoveredNights(), written);
  for (const std::string& row : failing) ADD_FAILURE() << row;
}

// More variety than the test above keeps: seeds, shares of ectopic beats, heart rates, leads
// and levels, for tuning the finder (run with --gtest_also_run_disabled_tests and
// QLM_PRINT_BEAT_TABLE=1).
TEST_F(BeatTable, DISABLED_VarietyForTuning) {
  static const std::vector<TableNight> nights = [] {
    std::vector<TableNight> n;
    for (std::uint32_t seed : {601u, 602u, 603u}) {
      for (double percent : {5.0, 15.0, 30.0}) {
        if (seed == 602u && percent == 15.0) continue;  // in the test above
        samples::Options o = EctopicOptions(seed, percent, 0.5);
        o.baselineWander = seed == 602u;
        o.mainsHum = seed != 601u;
        o.invertedQrs = seed == 603u && percent > 10.0;
        n.push_back({"ectopic " + std::to_string(int(percent)) + " %, seed " + std::to_string(seed) +
                         (o.baselineWander ? " wander" : "") + (o.mainsHum ? " hum" : "") +
                         (o.invertedQrs ? " down" : ""),
                     o});
      }
    }
    samples::Options fast = EctopicOptions(614, 10.0, 1.0);
    fast.heartMinBpm = 45.0;
    fast.heartMaxBpm = 130.0;
    n.push_back({"ectopic 10 %, rate 45-130, seed 614", fast});
    samples::Options irregular = EctopicOptions(612, 10.0, 0.5);
    irregular.irregularBeats = true;
    irregular.mainsHum = true;
    n.push_back({"ectopic 10 %, irregular, hum, seed 612", irregular});
    samples::Options plain = EctopicOptions(613, 0.0, 0.5);
    plain.baselineWander = plain.mainsHum = true;
    n.push_back({"no ectopic, wander, hum, seed 613", plain});
    for (const auto& [name, lead] : LeadNights()) n.push_back({name, lead});
    return n;
  }();
  static const TableNights written(nights);
  const std::vector<std::string> failing = FailingRows(nights, written);
  for (const std::string& row : failing) ADD_FAILURE() << row;
}

}  // namespace
