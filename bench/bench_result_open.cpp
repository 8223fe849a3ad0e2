// Opening the result file of a 24-hour human night (12 channels at 256 Hz, the sample's
// settings, every channel under a display filter as a scorer sets them: a 0.3-35 Hz band and the
// 50-Hz notch) whose ECG R peaks it lists, through the main frame as the Open command does: the
// file read and taken over, the listed beats judged from the ECG lead page after page, and the
// pages around the first one read again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/application/qlm2_analyzer_app.h"
#include "app/document/epoch_table_bindings.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/resume_file.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "offscreen_main.h"
#include "platform/testing/ui_testing.h"
#include "sample_night.h"
#include "sample_settings.h"

namespace {

constexpr int kEpochSeconds = 30;
constexpr int kPageSeconds = 30;

// The program started with the sample's settings beside it, the night open, and the night's
// beats saved in a result file with every epoch.
class NightWithResults {
 public:
  explicit NightWithResults(const benchnight::Recording& night)
      : program_(night.path, kEpochSeconds, kPageSeconds, [] {
          std::string failure;
          if (samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &failure)) return std::string();
          return failure.empty() ? std::string("the sample's settings were not written") : failure;
        }) {
    if (!program_.error.empty()) {
      error = program_.error;
      return;
    }
    CQLM2_AnalyzerDoc& doc = program_.Doc();
    const int ecg = doc.Params.sleepDstrb.ecgChannel;
    if (ecg < 0 || ecg >= doc.RecordInfo.channelCount) {
      error = "the sample's settings name no ECG channel";
      return;
    }
    // The display filters go into the result file with the channels' processing.
    for (int c = 0; c < doc.RecordInfo.channelCount; ++c) {
      LyrChInfo& ch = doc.ChInfo[static_cast<std::size_t>(c)];
      ch.filterKind = 0;
      ch.filterMode = 2;
      ch.cut1Hz = 0.3;
      ch.cut2Hz = 35.0;
      ch.notch = 1;
      ch.lineFrequencyHz = 50.0;
    }
    const int epochs = doc.GetDivNum(EpochSeconds);
    SleepDstrbTables& tables = doc.RecognitionTables;
    tables.AllocateECGTables(SleepDstrbChannelsOf(doc.Params.sleepDstrb), epochs, EpochSeconds);
    // The night's own R peaks, as a screening would have listed them.
    std::ifstream in(samples::CompanionPath(night.path, ".beats"));
    EcgRcgnzTable& beats = tables.ECGRcgnz();
    beats.positions.clear();
    const double rate = doc.ChInfo[static_cast<std::size_t>(ecg)].rate;
    for (double s = 0.0; in >> s;) beats.positions.push_back(static_cast<std::int32_t>(s * rate));
    beats.count = static_cast<std::int32_t>(beats.positions.size());
    doc.LastScreenedEpoch = epochs - 1;
    if (beats.count == 0) {
      error = "the night has no beats";
      return;
    }
    raf = program_.Folder() + "/night.raf";
    if (program_.Frame().WriteResultAnalysisFile(doc.RecordInfo.path, raf, 0, epochs - 1, doc.ResultMemos) != 1)
      error = "the result file was not written";
    beatCount = beats.count;
  }
  CMainFrame& Frame() { return program_.Frame(); }
  CQLM2_AnalyzerDoc& Doc() { return program_.Doc(); }

  std::string error;
  std::string raf;
  std::int32_t beatCount = 0;

 private:
  benchnight::OpenProgram program_;
};

void BM_OpenResultFileOf24hNightWithEcg(benchmark::State& state) {
  static const benchnight::Recording night("result_open", 24.0, 0, 5);
  NightWithResults program(night);
  if (!program.error.empty()) {
    state.SkipWithError(program.error.c_str());
    return;
  }
  for (auto _ : state) {
    ResultSaveState = 1;
    if (program.Frame().OpenResultFile(program.raf) != CMainFrame::ResultFileOpening::Opened) {
      state.SkipWithError("the result file did not open");
      return;
    }
  }
  // The open judged the beats it read: some epochs of a night carry them.
  const SleepDstrbTables& t = program.Doc().RecognitionTables;
  if (const_cast<SleepDstrbTables&>(t).ECGRcgnz().count != program.beatCount)
    state.SkipWithError("the beats read are not those saved");
  state.counters["beats"] = static_cast<double>(program.beatCount);
}
BENCHMARK(BM_OpenResultFileOf24hNightWithEcg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return benchnight::RunOffscreenBenchmarks(argc, argv); }
