// The re-scoring after OK of the Logic window (CMainFrame::CloseLogicDlg(1) with no Screening
// window): a generated 24-hour day screened in 4-s epochs (21,600 epochs) is staged again by
// the default conditions of stage type 0, then the last-stage rules of mode 0 (none), 1 (the
// Rechtschaffen and Kales rules) or 2 (the stage-change rule) run, and the views are redrawn.
// Goal: at most 100 ms for each mode.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application/qlm2_analyzer_app.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "platform/system/file_system.h"
#include "platform/testing/ui_testing.h"
#include "offscreen_main.h"
#include "sample_night.h"

namespace {

constexpr int kEpochSeconds = 4;
constexpr int kPageSeconds = 40;

// The program started on the screened day, kept for every run of the benchmark.
struct ScreenedDay {
  benchnight::Recording recording{"bench_logic_rescore", 24.0, 0, 5};
  benchnight::OpenProgram program{recording.path, kEpochSeconds, kPageSeconds};
  bool ready = false;

  ScreenedDay() {
    if (!program.error.empty()) {
      std::fprintf(stderr, "bench_logic_rescore: %s\n", program.error.c_str());
      return;
    }
    CQLM2_AnalyzerDoc& doc = program.Doc();
    doc.Params.stageType.stageType = 0;
    WaveFormRecognitionParam& w = doc.Params.waveForm;
    for (auto& band : w.bands) band.channel = 0;
    w.kComplex.channel = 0;
    w.eogLeft.channel = 2;
    w.eogRight.channel = 3;
    w.emgChannel = 4;
    if (!program.ScreenPrepared()) return;
    ScreeningRunning = 0;
    ready = doc.LastScreenedEpoch == doc.EpochTables.EpochCount() - 1;
    std::printf("screened %d epochs of %d s\n", doc.EpochTables.EpochCount(), kEpochSeconds);
  }
};

ScreenedDay& Day() {
  static ScreenedDay day;
  return day;
}

void BM_CloseLogicDlgRescore(benchmark::State& state) {
  ScreenedDay& day = Day();
  if (!day.ready) {
    state.SkipWithError("the generated day was not screened");
    return;
  }
  CQLM2_AnalyzerDoc& doc = day.program.Doc();
  CMainFrame& frame = day.program.Frame();
  doc.Params.logicOption.lastStageMode = static_cast<std::uint16_t>(state.range(0));
  for (auto _ : state) frame.CloseLogicDlg(1);
  state.counters["epochs"] = doc.EpochTables.EpochCount();
}
BENCHMARK(BM_CloseLogicDlgRescore)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchnight::RunOffscreenBenchmarks(argc, argv); }
