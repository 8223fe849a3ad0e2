// Screening of whole generated recordings with the default logic conditions, page by page on
// the step timer as the program runs it: an 8-hour human night (goal under 5 s) and a 24-hour
// recording of 32 channels (goal under 60 s), both at the sample maker's rate. After the run
// the stages are compared with the true hypnogram the maker wrote beside the recording
// (FILE.stages) and the agreement is printed as a confusion matrix by stage, followed by the
// means of the per-epoch values the default conditions test, by true stage. Generated 24-hour
// animal days (one animal of EEG1, EEG2, EMG; two animals of EEG, EMG, locomotion) are screened
// with the animal preset, applied by its Tool menu command before the day is opened, and the
// two-animal day by Multi-screening's default settings; each prints the overall agreement and,
// per stage (W, R, NR), the true epochs found (goal: 85 % overall, 70 % of each stage).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/application/qlm2_analyzer_app.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/epoch_record.h"
#include "app/stored_settings/frame_globals.h"
#include "app/results/result_file_layout.h"
#include "app/scoring/lyr_multi_screening.h"
#include "platform/system/file_io.h"
#include "platform/ui/command.h"
#include "sample_night.h"
#include "stage_agreement.h"
#include "tests/support/human_night_detectors.h"

namespace {

using benchnight::PrintAgreement;
using benchnight::PrintAnimalAgreement;
using benchnight::StageName;

constexpr int kEpochSeconds = 30;
constexpr int kPageSeconds = 120;

// The per-epoch values the default conditions of stage type 0 test, as means over the
// epochs of each true stage: delta and alpha time (%), spindles, conjugate REMs and the
// EMG level. Where the scored stages differ from the true ones, this shows which value
// fell on the wrong side of its condition.
void PrintTestedValues(const CQLM2_AnalyzerDoc& doc, const std::vector<int>& truth) {
  std::array<std::array<double, 5>, 7> sum{};
  std::array<int, 7> n{};
  const int epochs = std::min<int>(doc.EpochTables.EpochCount(), static_cast<int>(truth.size()));
  const double percent = 100.0 / (kEpochSeconds * 1000.0);
  for (int e = 0; e < epochs; ++e) {
    const int t = truth[static_cast<std::size_t>(e)];
    const LyrEpochRec* r = doc.EpochTables.Record(e);
    if (t < 1 || t > 6 || r == nullptr) continue;
    const auto row = static_cast<std::size_t>(t);
    sum[row][0] += r->wave[WaveFormRecognitionParam::kDelta].durationMs * percent;
    sum[row][1] += r->wave[WaveFormRecognitionParam::kAlpha].durationMs * percent;
    sum[row][2] += r->wave[WaveFormRecognitionParam::kSpindle].count;
    sum[row][3] += r->remsBoth;
    sum[row][4] += r->emg;
    ++n[row];
  }
  std::printf("true stage    delta%%  alpha%%  spindles  REMs   EMG\n");
  for (int t = 1; t <= 6; ++t) {
    const auto row = static_cast<std::size_t>(t);
    const double k = n[row] > 0 ? 1.0 / n[row] : 0.0;
    std::printf("%-12s%8.1f%8.1f%10.2f%6.2f%6.1f\n", StageName(t), sum[row][0] * k, sum[row][1] * k, sum[row][2] * k,
                sum[row][3] * k, sum[row][4] * k);
  }
  std::fflush(stdout);
}

void ScreenRecording(benchmark::State& state, const benchnight::Recording& rec, const char* title) {
  benchnight::OpenProgram program(rec.path, kEpochSeconds, kPageSeconds);
  if (!program.error.empty()) {
    state.SkipWithError(program.error.c_str());
    return;
  }
  CQLM2_AnalyzerDoc& doc = program.Doc();
  // Stage type 0: the six stages of the true hypnogram (Wake, REM, stages 1 to 4) and MT.
  doc.Params.stageType.stageType = 0;
  AssignHumanNightDetectors(doc.Params);
  for (auto _ : state) {
    state.PauseTiming();
    doc.Init4ChangeEpochTime(doc.GetDivNum(EpochSeconds), EpochSeconds, doc.RecordInfo.channelCount, 1);
    doc.LastScreenedEpoch = -1;
    state.ResumeTiming();
    if (!program.ScreenPrepared()) {
      state.SkipWithError("the run did not start");
      break;
    }
  }
  state.counters["epochs"] = doc.EpochTables.EpochCount();
  PrintAgreement(title, doc, rec.stages);
  PrintTestedValues(doc, rec.stages);
}

void BM_ScreenHumanNight8h(benchmark::State& state) {
  static benchnight::Recording rec("bench_screening", 8.0, 0);
  ScreenRecording(state, rec, "8-h human night, 12 channels");
}
BENCHMARK(BM_ScreenHumanNight8h)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ScreenDay24h32Channels(benchmark::State& state) {
  static benchnight::Recording rec("bench_screening", 24.0, 32);
  ScreenRecording(state, rec, "24-h recording, 32 channels");
}
BENCHMARK(BM_ScreenDay24h32Channels)->Unit(benchmark::kSecond)->Iterations(1);

// The first animal's stages of the open recording.
std::vector<int> ScoredStages(const CQLM2_AnalyzerDoc& doc) {
  std::vector<int> out;
  for (int e = 0; e < doc.EpochTables.EpochCount(); ++e) out.push_back(doc.EpochTables.GetStage(0, e, 0));
  return out;
}

const benchnight::Recording& TwoAnimalDay() {
  static benchnight::Recording two("bench_screening_animal", 24.0, 0, 11, samples::Kind::Animal, 2);
  return two;
}

// The animal preset by its Tool menu command before the day is opened, then a screening run.
void ScreenAnimalDayWithPreset(benchmark::State& state, int animals, const char* title) {
  static benchnight::Recording one("bench_screening_animal", 24.0, 0, 11, samples::Kind::Animal);
  const benchnight::Recording& rec = animals > 0 ? TwoAnimalDay() : one;
  testhooks::TempProgramFolder folder;
  CQLM2_AnalyzerApp app;
  app.SetArguments({"QLM2_Analyzer"});
  if (!app.InitInstance()) {
    state.SkipWithError("the program did not start");
    return;
  }
  CMainFrame& frame = *app.MainFrame();
  testhooks::AnswerMessageBox(ui::IDOK);
  if (!ui::ExecuteCommand(frame, 33165) || app.OpenDocumentFile(rec.path, false) == nullptr) {
    state.SkipWithError("the preset or the day did not take");
    app.ExitInstance();
    return;
  }
  CQLM2_AnalyzerDoc& doc = *app.Document();
  for (auto _ : state) {
    state.PauseTiming();
    doc.Init4ChangeEpochTime(doc.GetDivNum(EpochSeconds), EpochSeconds, doc.RecordInfo.channelCount, 1);
    doc.LastScreenedEpoch = -1;
    state.ResumeTiming();
    if (frame.StartScreening(0) == 0) {
      state.SkipWithError("the run did not start");
      break;
    }
    frame.SetTimer(kTimerScreeningStep, 0);
    while (frame.IsTimerArmed(kTimerScreeningStep)) frame.OnTimer(kTimerScreeningStep);
  }
  state.counters["epochs"] = doc.EpochTables.EpochCount();
  state.counters["agreement_pct"] = PrintAnimalAgreement(title, ScoredStages(doc), rec.stages);
  ScreeningRunning = 0;
  AnimalOnlyMode = 0;
  app.ExitInstance();
}

void BM_ScreenAnimalDay24hPreset(benchmark::State& state) {
  ScreenAnimalDayWithPreset(state, 0, "24-h animal day (EEG1, EEG2, EMG), animal preset");
}
BENCHMARK(BM_ScreenAnimalDay24hPreset)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ScreenTwoAnimalDay24hPreset(benchmark::State& state) {
  ScreenAnimalDayWithPreset(state, 2, "24-h day of two animals (EEG, EMG, Loc each), animal preset, animal 1");
}
BENCHMARK(BM_ScreenTwoAnimalDay24hPreset)->Unit(benchmark::kSecond)->Iterations(1);

// Sleep > Multi-screening...'s engine with its default settings (EEG, EMG, locomotion per
// animal) over a 24-h day of two animals; each animal's result file against its own hypnogram.
// With an argument n > 0 the non-REM target occupancy is n % instead of the default 46 %, the
// generated day's own non-REM share (W 44, NR 46, R 10 % over 24 hours).
void BM_MultiScreeningDefaultsTwoAnimalDay24h(benchmark::State& state) {
  const benchnight::Recording& rec = TwoAnimalDay();
  testhooks::TempProgramFolder folder;
  CQLM2_AnalyzerApp app;
  app.SetArguments({"QLM2_Analyzer"});
  if (!app.InitInstance()) {
    state.SkipWithError("the program did not start");
    return;
  }
  EpochSeconds = 10;
  PageSeconds = 10;
  LyrMultiScreeningSetting settings{LyrMultiScreeningSetting::NoFile{}};
  settings.FileList = {rec.path};
  if (state.range(0) > 0) settings.TargetOccupancy[1] = static_cast<float>(state.range(0));
  std::vector<std::string> results;
  for (auto _ : state) {
    LyrMultiScreening engine(settings);
    if (engine.Run() != 1) {
      state.SkipWithError("the batch did not screen the day");
      break;
    }
    engine.EndProgress();
    results = engine.ResultFiles();
  }
  for (std::size_t a = 0; a < results.size(); ++a) {
    const auto bytes = sys::ReadWholeFile(results[a]);
    std::vector<int> scored;
    const std::size_t records = raf::kHeaderSize + raf::kInfoBlockSize + raf::kScaleBlockSize + 4;
    const std::vector<int> truth = rec.AnimalStages(static_cast<int>(a) + 1);
    for (std::size_t e = 0; bytes && e < truth.size() && records + (e + 1) * kEpochRecBytes <= bytes->size(); ++e)
      scored.push_back(static_cast<unsigned char>((*bytes)[records + e * kEpochRecBytes]));
    const std::string title = std::string("24-h day of two animals, Multi-screening defaults") +
                              (state.range(0) > 0 ? ", non-REM target " + std::to_string(state.range(0)) + " %" : "") +
                              ", animal " + std::to_string(a + 1);
    state.counters["agreement_pct_" + std::to_string(a + 1)] = PrintAnimalAgreement(title.c_str(), scored, truth);
    sys::DeleteFile(results[a]);
  }
  app.ExitInstance();
}
BENCHMARK(BM_MultiScreeningDefaultsTwoAnimalDay24h)->Arg(0)->Arg(40)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchnight::RunOffscreenBenchmarks(argc, argv); }
