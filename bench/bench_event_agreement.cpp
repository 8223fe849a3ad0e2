// Sleep-disturbance recognition against the events the sample maker drew: generated human
// nights are opened with the settings made for the sample night (the settings file of
// make_sample_recording --settings), screened page by page on the step timer as the program
// runs it, and the recognised R peaks, apneas by class, hypopneas, desaturations and leg
// movements are compared with FILE.beats and FILE.events. The time measured is the screening
// run; after it the agreement table of the night is printed.
//
// Nights: the sample night (seed 1) and seeds 2 and 3, then harder signals: heart rates from
// 40 to 160 a minute with irregular beats, small complexes on a wandering baseline with mains
// hum (with the sample's R level and with a lower one), small complexes with hum, normal ones
// on a wandering baseline with hum, downward complexes (as recorded and with the channel
// inverted by the lab; small ones with hum, and their upright twin), hypopneas just before
// apneas, and the sample night with its ECG drawn through a causal (IIR) band filter. Last,
// the R peaks alone of nights with a wandering baseline, mains hum, both, and downward
// complexes, each with no ECG filter, the FIR filters and the IIR filters; and the table of R
// peaks under every kind of display filter at the cut-offs a lab uses for an ECG, on nights of
// seeds of its own, nights with ectopic beats among them (one row a night and filter, with the
// missed and made-up beats in the epochs called doubtful and in the others).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/application/qlm2_analyzer_app.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"
#include "event_agreement.h"
#include "offscreen_main.h"
#include "platform/system/file_system.h"
#include "platform/testing/ui_testing.h"
#include "sample_recording.h"
#include "sample_settings.h"
#include "tests/sample_night/beat_table.h"

namespace {

constexpr int kEcgChannel = 5;

struct Night {
  const char* title;
  samples::Options options;
  // What the lab changes for this recording after looking at it; may be empty.
  std::function<void(CQLM2_AnalyzerDoc&)> lab;
};

// How a screened night is printed: the whole agreement table, or one line of its beats.
using Printer = std::function<void(const std::string& title, const agreement::Result&)>;

// Nights kept for several runs, written once each: the table below screens each night under
// every filter, each run a copy. They go when the program ends.
struct KeptNights {
  std::string folder = sys::TempFolder() + "/event_agreement_kept_" + std::to_string(::getpid());
  std::vector<std::pair<std::uint32_t, std::string>> paths;  // the folder of each seed's night
  ~KeptNights() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};
KeptNights& Kept() {
  static KeptNights kept;
  return kept;
}

void ScreenNight(benchmark::State& state, const Night& night, bool beatsOnly = false, const Printer& printer = {},
                 bool keep = false) {
  const std::string folder = sys::TempFolder() + "/event_agreement_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  std::string path = folder + "/night.fyd";
  std::string error;
  const auto kept = std::find_if(Kept().paths.begin(), Kept().paths.end(),
                                 [&](const auto& k) { return keep && k.first == night.options.seed; });
  if (keep && kept == Kept().paths.end()) {
    // Written once into a folder of its own; each run screens a fresh copy of it.
    const std::string own = Kept().folder + "/" + std::to_string(night.options.seed);
    std::filesystem::create_directories(own);
    if (!samples::WriteSampleRecording(night.options, own + "/night.fyd", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Kept().paths.emplace_back(night.options.seed, own);
    return ScreenNight(state, night, beatsOnly, printer, keep);
  }
  if (kept != Kept().paths.end()) {
    for (const auto& file : std::filesystem::directory_iterator(kept->second))
      std::filesystem::copy_file(file.path(), folder + "/" + file.path().filename().string(),
                                 std::filesystem::copy_options::overwrite_existing);
  } else if (!samples::WriteSampleRecording(night.options, path, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const agreement::Truth truth = agreement::ReadTruth(path);
  {
    testhooks::TempProgramFolder program;
    if (!samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    auto app = std::make_unique<CQLM2_AnalyzerApp>();
    app->SetArguments({"QLM2_Analyzer"});
    if (!app->InitInstance() || app->OpenDocumentFile(path, false) == nullptr) {
      state.SkipWithError("the night did not open");
      return;
    }
    CQLM2_AnalyzerDoc& doc = *app->Document();
    CMainFrame& frame = *app->MainFrame();
    if (night.lab) night.lab(doc);
    for (auto _ : state) {
      if (frame.StartScreening(0) == 0) {
        state.SkipWithError("the run did not start");
        break;
      }
      frame.SetTimer(kTimerScreeningStep, 0);
      while (frame.IsTimerArmed(kTimerScreeningStep)) frame.OnTimer(kTimerScreeningStep);
    }
    const agreement::Result result = agreement::Compare(doc, truth, HumanReportSettings.value - 3.0);
    if (printer) printer(night.title, result);
    else if (beatsOnly) agreement::PrintBeats(night.title, result);
    else agreement::Print(night.title, result);
    ScreeningRunning = 0;
    app->ExitInstance();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

samples::Options Human(std::uint32_t seed) {
  samples::Options o;
  o.kind = samples::Kind::Human;
  o.hours = 8.0;
  o.seed = seed;
  return o;
}

void BM_SampleNightSeed1(benchmark::State& state) {
  ScreenNight(state, {"8-h sample night, seed 1", Human(1), {}});
}
BENCHMARK(BM_SampleNightSeed1)->Unit(benchmark::kSecond)->Iterations(1);

void BM_NightSeed2(benchmark::State& state) { ScreenNight(state, {"8-h night, seed 2", Human(2), {}}); }
BENCHMARK(BM_NightSeed2)->Unit(benchmark::kSecond)->Iterations(1);

void BM_NightSeed3(benchmark::State& state) { ScreenNight(state, {"8-h night, seed 3", Human(3), {}}); }
BENCHMARK(BM_NightSeed3)->Unit(benchmark::kSecond)->Iterations(1);

void BM_HeartRate40To160Irregular(benchmark::State& state) {
  samples::Options o = Human(4);
  o.heartMinBpm = 40.0;
  o.heartMaxBpm = 160.0;
  o.irregularBeats = true;
  ScreenNight(state, {"heart rate 40-160, irregular beats, seed 4 (spacing as set for the sample)", o, {}});
}
BENCHMARK(BM_HeartRate40To160Irregular)->Unit(benchmark::kSecond)->Iterations(1);

void BM_HeartRate40To160IrregularSpacingSet(benchmark::State& state) {
  samples::Options o = Human(4);
  o.heartMinBpm = 40.0;
  o.heartMaxBpm = 160.0;
  o.irregularBeats = true;
  ScreenNight(state, {"heart rate 40-160, irregular beats, seed 4 (spacing 200 ms)", o,
                      [](CQLM2_AnalyzerDoc& doc) { doc.Params.sleepDstrb.rWaveInvalidMs = 200.0; }});
}
BENCHMARK(BM_HeartRate40To160IrregularSpacingSet)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SmallQrsWanderHum(benchmark::State& state) {
  samples::Options o = Human(5);
  o.qrsScale = 0.3;
  o.baselineWander = true;
  o.mainsHum = true;
  ScreenNight(state, {"R waves of 0.33 mV, baseline wander, mains hum, seed 5 (level as set for the sample)", o, {}});
}
BENCHMARK(BM_SmallQrsWanderHum)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SmallQrsWanderHumLevelSet(benchmark::State& state) {
  samples::Options o = Human(5);
  o.qrsScale = 0.3;
  o.baselineWander = true;
  o.mainsHum = true;
  ScreenNight(state, {"R waves of 0.33 mV, baseline wander, mains hum, seed 5 (R level set to 0.25 mV)", o,
                      [](CQLM2_AnalyzerDoc& doc) { doc.Params.sleepDstrb.ecgPeakLevel = 0.25; }});
}
BENCHMARK(BM_SmallQrsWanderHumLevelSet)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SmallQrsHumLevelSet(benchmark::State& state) {
  samples::Options o = Human(8);
  o.qrsScale = 0.3;
  o.mainsHum = true;
  ScreenNight(state, {"R waves of 0.33 mV, mains hum, seed 8 (R level 0.28 mV, spacing 300 ms)", o,
                      [](CQLM2_AnalyzerDoc& doc) {
                        doc.Params.sleepDstrb.ecgPeakLevel = 0.28;
                        doc.Params.sleepDstrb.rWaveInvalidMs = 300.0;
                      }});
}
BENCHMARK(BM_SmallQrsHumLevelSet)->Unit(benchmark::kSecond)->Iterations(1);

void BM_WanderHum(benchmark::State& state) {
  samples::Options o = Human(9);
  o.baselineWander = true;
  o.mainsHum = true;
  ScreenNight(state, {"baseline wander, mains hum, seed 9", o, {}});
}
BENCHMARK(BM_WanderHum)->Unit(benchmark::kSecond)->Iterations(1);

void BM_InvertedQrs(benchmark::State& state) {
  samples::Options o = Human(6);
  o.invertedQrs = true;
  ScreenNight(state, {"downward complexes, seed 6 (channel as recorded)", o, {}});
}
BENCHMARK(BM_InvertedQrs)->Unit(benchmark::kSecond)->Iterations(1);

void BM_InvertedQrsChannelInverted(benchmark::State& state) {
  samples::Options o = Human(6);
  o.invertedQrs = true;
  ScreenNight(state, {"downward complexes, seed 6 (the ECG channel inverted)", o,
                      [](CQLM2_AnalyzerDoc& doc) { doc.ChInfo[kEcgChannel].invert = 1; }});
}
BENCHMARK(BM_InvertedQrsChannelInverted)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SmallInvertedQrsHum(benchmark::State& state) {
  samples::Options o = Human(6);
  o.invertedQrs = true;
  o.qrsScale = 0.3;
  o.mainsHum = true;
  ScreenNight(state, {"downward complexes of 0.33 mV, mains hum, seed 6 (channel as recorded)", o, {}});
}
BENCHMARK(BM_SmallInvertedQrsHum)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SmallInvertedQrsHumLevelSet(benchmark::State& state) {
  samples::Options o = Human(6);
  o.invertedQrs = true;
  o.qrsScale = 0.3;
  o.mainsHum = true;
  ScreenNight(state, {"downward complexes of 0.33 mV, mains hum, seed 6 (channel as recorded, R level 0.28 mV)", o,
                      [](CQLM2_AnalyzerDoc& doc) { doc.Params.sleepDstrb.ecgPeakLevel = 0.28; }});
}
BENCHMARK(BM_SmallInvertedQrsHumLevelSet)->Unit(benchmark::kSecond)->Iterations(1);

void BM_SmallQrsHum(benchmark::State& state) {
  samples::Options o = Human(6);
  o.qrsScale = 0.3;
  o.mainsHum = true;
  ScreenNight(state, {"R waves of 0.33 mV, mains hum, seed 6 (the upright twin of the night above)", o, {}});
}
BENCHMARK(BM_SmallQrsHum)->Unit(benchmark::kSecond)->Iterations(1);

void BM_EcgThroughIirBand(benchmark::State& state) {
  ScreenNight(state, {"8-h sample night, seed 1, the ECG drawn through the IIR band filter 0.5-40 Hz", Human(1),
                      [](CQLM2_AnalyzerDoc& doc) {
                        LyrChInfo& ch = doc.ChInfo[kEcgChannel];
                        ch.filterKind = 1;
                        ch.filterMode = 2;
                        ch.cut1Hz = 0.5;
                        ch.cut2Hz = 40.0;
                      }});
}
BENCHMARK(BM_EcgThroughIirBand)->Unit(benchmark::kSecond)->Iterations(1);

// R peaks whatever display filter the lab chose for the ECG: each hard night with no filter, the
// FIR filters and the IIR filters (band 0.5-40 Hz, low-pass 40 Hz, high-pass 0.5 Hz). One row a
// run: the beats' precision, the share of true beats found within 20 ms, the mean heart rate
// against the truth and the epochs whose beats the program doubts.
struct EcgFilter {
  const char* name;
  int kind;   // 0 FIR, 1 IIR
  int mode;   // 0 low-pass, 1 high-pass, 2 band-pass, 4 none
  double cut1, cut2;
};
constexpr EcgFilter kEcgFilters[] = {
    {"none", 0, 4, 0.0, 0.0},           {"FIR band 0.5-40", 0, 2, 0.5, 40.0}, {"FIR low 40", 0, 0, 40.0, 40.0},
    {"FIR high 0.5", 0, 1, 0.5, 0.5},   {"IIR band 0.5-40", 1, 2, 0.5, 40.0}, {"IIR low 40", 1, 0, 40.0, 40.0},
    {"IIR high 0.5", 1, 1, 0.5, 0.5},
};

samples::Options HardNight(int night) {
  samples::Options o = Human(static_cast<std::uint32_t>(97 + night));
  o.baselineWander = night == 0 || night == 2 || night == 4;
  o.mainsHum = night == 1 || night == 2 || night == 4;
  o.invertedQrs = night == 3 || night == 5;
  o.ectopicPercent = night == 4 ? 10.0 : night == 5 ? 20.0 : 0.0;
  return o;
}
constexpr const char* kHardNights[] = {"--wander", "--hum", "--wander --hum", "--inverted-qrs",
                                       "--ectopic 10 --wander --hum", "--ectopic 20 --inverted-qrs"};

void BM_BeatsWhateverFilter(benchmark::State& state) {
  const int night = static_cast<int>(state.range(0));
  const EcgFilter& f = kEcgFilters[state.range(1)];
  const std::string title = std::string("8-h night ") + kHardNights[night] + ", seed " +
                            std::to_string(97 + night) + ", ECG filter " + f.name;
  ScreenNight(state, {title.c_str(), HardNight(night),
                      [f](CQLM2_AnalyzerDoc& doc) {
                        LyrChInfo& ch = doc.ChInfo[kEcgChannel];
                        ch.filterKind = static_cast<std::uint16_t>(f.kind);
                        ch.filterMode = static_cast<std::uint16_t>(f.mode);
                        ch.cut1Hz = f.cut1;
                        ch.cut2Hz = f.cut2;
                      }},
              /*beatsOnly=*/true);
}
BENCHMARK(BM_BeatsWhateverFilter)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4, 5, 6}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The table of R peaks under every kind of display filter the Data Processing dialog offers,
// at the cut-offs a lab chooses for an ECG (high-pass 0.05-5 Hz, low-pass 15-150 Hz, bands,
// with and without the notch), on nights of other seeds than those above. One row a night and
// filter: precision, share within 20 ms, heart-rate error and doubtful epochs over the night,
// the same figures over the epochs not doubted, and whether the row holds.
constexpr beattable::Filter kTableFilters[] = {
    {"none", 0, 4, 0.0, 0.0, 0},
    {"FIR high 0.05", 0, 1, 0.05, 0.05, 0},  {"FIR high 0.3", 0, 1, 0.3, 0.3, 0},
    {"FIR high 0.5", 0, 1, 0.5, 0.5, 0},    {"FIR high 1", 0, 1, 1.0, 1.0, 0},
    {"FIR high 2", 0, 1, 2.0, 2.0, 0},      {"FIR high 5", 0, 1, 5.0, 5.0, 0},
    {"FIR low 15", 0, 0, 15.0, 15.0, 0},    {"FIR low 25", 0, 0, 25.0, 25.0, 0},
    {"FIR low 40", 0, 0, 40.0, 40.0, 0},    {"FIR low 70", 0, 0, 70.0, 70.0, 0},
    {"FIR low 150", 0, 0, 150.0, 150.0, 0}, {"FIR band 0.3-70", 0, 2, 0.3, 70.0, 0},
    {"FIR band 1-40", 0, 2, 1.0, 40.0, 0},  {"FIR band 5-15", 0, 2, 5.0, 15.0, 0},
    {"FIR notch", 0, 4, 0.0, 0.0, 1},       {"FIR high 1 + notch", 0, 1, 1.0, 1.0, 1},
    {"FIR band 0.5-40 + notch", 0, 2, 0.5, 40.0, 1},
    {"IIR high 0.05", 1, 1, 0.05, 0.05, 0}, {"IIR high 0.3", 1, 1, 0.3, 0.3, 0},
    {"IIR high 0.5", 1, 1, 0.5, 0.5, 0},    {"IIR high 1", 1, 1, 1.0, 1.0, 0},
    {"IIR high 2", 1, 1, 2.0, 2.0, 0},      {"IIR high 5", 1, 1, 5.0, 5.0, 0},
    {"IIR low 15", 1, 0, 15.0, 15.0, 0},    {"IIR low 25", 1, 0, 25.0, 25.0, 0},
    {"IIR low 40", 1, 0, 40.0, 40.0, 0},    {"IIR low 70", 1, 0, 70.0, 70.0, 0},
    {"IIR low 150", 1, 0, 150.0, 150.0, 0}, {"IIR band 0.3-70", 1, 2, 0.3, 70.0, 0},
    {"IIR band 1-40", 1, 2, 1.0, 40.0, 0},  {"IIR band 5-15", 1, 2, 5.0, 15.0, 0},
    {"IIR notch", 1, 4, 0.0, 0.0, 1},       {"IIR high 1 + notch", 1, 1, 1.0, 1.0, 1},
    {"IIR band 0.5-40 + notch", 1, 2, 0.5, 40.0, 1},
};
constexpr int kTableFilterCount = static_cast<int>(std::size(kTableFilters));
constexpr std::uint32_t kTableSeed = 301;

int& TableFailures() {
  static int failures = 0;
  return failures;
}

void BM_BeatsUnderDisplayFilter(benchmark::State& state) {
  const int night = static_cast<int>(state.range(0));
  const beattable::Filter& f = kTableFilters[state.range(1)];
  samples::Options o = HardNight(night);
  o.seed = kTableSeed + static_cast<std::uint32_t>(night);
  if (night == 0 && state.range(1) == 0)
    std::printf("\n| %-22s | %-23s | 20 ms | prec. | rate  | doubted | 20 ms | prec. | rate  | err. | err. | row      |\n"
                "| %-22s | %-23s | night | night | error | epochs  | sure  | sure  | sure  | dbt. | sure |          |\n",
                "night, seed", "ECG filter", "", "");
  const std::string night_name = std::string(kHardNights[night]) + " " + std::to_string(o.seed);
  ScreenNight(state, {night_name.c_str(), o,
                      [f](CQLM2_AnalyzerDoc& doc) { beattable::ApplyFilter(doc.ChInfo[kEcgChannel], f); }},
              true,
              [&](const std::string& title, const agreement::Result& r) {
                if (!agreement::PrintBeatRow(title, f.name, r)) ++TableFailures();
              },
              /*keep=*/true);
  state.counters["failing rows"] = TableFailures();
}
BENCHMARK(BM_BeatsUnderDisplayFilter)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, benchmark::CreateDenseRange(0, kTableFilterCount - 1, 1)})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_HypopneasBeforeApneas(benchmark::State& state) {
  samples::Options o = Human(7);
  o.adjacentEvents = true;
  ScreenNight(state, {"hypopneas just before apneas, seed 7", o, {}});
}
BENCHMARK(BM_HypopneasBeforeApneas)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchnight::RunOffscreenBenchmarks(argc, argv); }
