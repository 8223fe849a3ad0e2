// The continuous spectrum text output of one channel over a generated 24-hour animal day (10-s
// epochs on 40-s pages: 8,640 epochs, 256 Hz), run through its dialog as the Start button and
// the timer run it, unattended so that no message waits. Goal: under a minute per channel.
//
// BM_StepWalk measures, for comparison, the walk the output made before: one epoch per timer
// tick, each a frame step to the next epoch (the page read, its spectra, and the pause of a
// held key) followed by the epoch's line appended to the channel's file. It runs over the
// first 100 epochs; its "day_s" counter is that time scaled to the day's 8,640 epochs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "app/application/qlm2_analyzer_app.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/workspace/fft_text_output.h"
#include "app/workspace/lyr_workspace_dlg_text_out_fft.h"
#include "platform/system/file_system.h"
#include "platform/testing/ui_testing.h"
#include "offscreen_main.h"
#include "sample_night.h"

namespace {

constexpr int kEpochSeconds = 10;
constexpr int kPageSeconds = 40;
constexpr int kStepWalkEpochs = 100;

// The program started on the day, kept for every run of the benchmarks.
struct OpenDay {
  benchnight::Recording recording{"bench_fft_text_output", 24.0, 0, 3, samples::Kind::Animal};
  benchnight::OpenProgram program{recording.path, kEpochSeconds, kPageSeconds};
  std::string output = program.Folder() + "/day_cFFT.txt";
  bool ready = false;

  OpenDay() {
    if (!program.error.empty()) {
      std::fprintf(stderr, "bench_fft_text_output: %s\n", program.error.c_str());
      return;
    }
    CQLM2_AnalyzerDoc& doc = program.Doc();
    doc.Params.fftPageSelection.flags = {};
    doc.Params.fftPageSelection.flags[0] = 1;
    OutputToClipboard = 0;
    OutputMaxLines = -65535;
    ready = true;
  }
  int Epochs() { return program.Doc().GetDivNum(EpochSeconds); }
};

OpenDay& Day() {
  static OpenDay day;
  return day;
}

void BM_ContinuousOutputOfADay(benchmark::State& state) {
  OpenDay& day = Day();
  if (!day.ready) {
    state.SkipWithError("the day did not open");
    return;
  }
  CQLM2_AnalyzerDoc& doc = day.program.Doc();
  for (auto _ : state) {
    LyrWorkspaceDlgTextOutContinuous dlg(&doc, &day.program.Frame());
    dlg.Unattended = 1;
    dlg.OutputPath = day.output;
    dlg.StartEpoch = 0;
    dlg.EndEpoch = day.Epochs() - 1;
    testhooks::ScriptDialog(IDD_TEXT_OUT_CONTINUOUS, [](ui::Dialog& d) {
      while (testhooks::FireTimer(d, kFftOutputTimer)) {
      }
    });
    if (dlg.DoModal() != ui::IDOK) state.SkipWithError("the output was not written");
  }
  state.counters["epochs"] = day.Epochs();
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(day.output)) / 1e6;
}
BENCHMARK(BM_ContinuousOutputOfADay)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_StepWalk(benchmark::State& state) {
  OpenDay& day = Day();
  if (!day.ready) {
    state.SkipWithError("the day did not open");
    return;
  }
  CQLM2_AnalyzerDoc& doc = day.program.Doc();
  CMainFrame& frame = day.program.Frame();
  const FFTPageParam& fp = doc.Params.fftPage;
  const LyrChInfo& ch = doc.ChInfo[0];
  for (auto _ : state) {
    frame.JumpToEpoch(0, 1);
    for (int e = 0; e < kStepWalkEpochs; ++e) {
      if (e > 0) frame.StepNextEpoch();
      const EpochSpectrum& s = doc.EpochSpectra.channels.at(0);
      const std::span<const float> values(s.values.data(), static_cast<std::size_t>(std::max(s.binCount, 0)));
      const ffttext::ContinuousLayout layout{&fp, ffttext::BinsOf(ch.rate, static_cast<int>(fp.epochFftPoints), fp.epochUpperHz,
                                                                  static_cast<int>(values.size())),
                                             ch.name, ch.unit, ','};
      std::ofstream(day.output, std::ios::binary | std::ios::app)
          << ffttext::ContinuousLine(layout, doc.CurrentEpoch, "W", "00:00:00", values);
    }
  }
  state.counters["day_s"] = benchmark::Counter(static_cast<double>(kStepWalkEpochs) / day.Epochs(),
                                               benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepWalk)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return benchnight::RunOffscreenBenchmarks(argc, argv); }
