#pragma once
// A generated recording written into the temporary folder for a benchmark (removed with its
// companion files at the end), the program started in a fresh program folder with it open, and
// a whole screening run driven on the step timer as the program runs it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application/qlm2_analyzer_app.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "offscreen_main.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "platform/system/file_system.h"
#include "platform/testing/ui_testing.h"
#include "sample_recording.h"

namespace benchnight {

struct Recording {
  std::string path;
  std::vector<int> stages;  // the true hypnogram

  // With animals > 0 an animal day of that many animals side by side; `stages` is then the
  // first animal's hypnogram.
  Recording(const std::string& name, double hours, int channels, int seed = 11,
            samples::Kind kind = samples::Kind::Human, int animals = 0) {
    path = sys::TempFolder() + "/" + name + "_" + std::to_string(::getpid()) + "_" +
           std::to_string(static_cast<int>(hours)) + "h" + std::to_string(channels) + "s" + std::to_string(seed) +
           (animals > 0 ? "a" + std::to_string(animals) : std::string()) + ".fyd";
    samples::Options o;
    o.kind = kind;
    o.hours = hours;
    o.channels = channels;
    o.seed = seed;
    o.animals = animals;
    this->animals = animals;
    std::string error;
    if (!samples::WriteSampleRecording(o, path, &error)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      std::abort();
    }
    stages = AnimalStages(animals > 0 ? 1 : 0);
  }
  // The true hypnogram of animal a (from 1), or of the recording (0).
  std::vector<int> AnimalStages(int a) const {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%02d.stages", a);
    std::ifstream in(samples::CompanionPath(path, a > 0 ? suffix : ".stages"));
    std::vector<int> out;
    for (int s = 0; in >> s;) out.push_back(s);
    return out;
  }
  ~Recording() {
    samples::RemoveSampleRecording(path);
    std::error_code ec;
    for (int a = 1; a <= animals; ++a) {
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, "_%02d.stages", a);
      std::filesystem::remove(samples::CompanionPath(path, suffix), ec);
    }
  }
  int animals = 0;
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
};

// The program with a recording open at the given epoch and page lengths; `error` says why not.
class OpenProgram {
 public:
  // `beforeStart`, when given, runs in the fresh program folder before the program starts (to
  // put settings there) and returns why it failed, or nothing.
  OpenProgram(const std::string& recording, int epochSeconds, int pageSeconds,
              const std::function<std::string()>& beforeStart = {}) {
    if (beforeStart) {
      error = beforeStart();
      if (!error.empty()) return;
    }
    app_ = std::make_unique<CQLM2_AnalyzerApp>();
    app_->SetArguments({"QLM2_Analyzer"});
    if (!app_->InitInstance()) {
      error = "the program did not start";
      app_.reset();
      return;
    }
    EpochSeconds = epochSeconds;
    PageSeconds = pageSeconds;
    if (app_->OpenDocumentFile(recording, false) == nullptr) error = "the recording did not open";
  }
  ~OpenProgram() {
    ScreeningRunning = 0;
    if (app_) app_->ExitInstance();
  }
  OpenProgram(const OpenProgram&) = delete;
  OpenProgram& operator=(const OpenProgram&) = delete;

  CMainFrame& Frame() { return *app_->MainFrame(); }
  CQLM2_AnalyzerDoc& Doc() { return *app_->Document(); }
  // The fresh program folder the program runs from, removed with it.
  const std::string& Folder() const { return folder_.Path(); }

  // Fresh tables, then one screening run to its end; false when it did not start.
  bool Screen() {
    CQLM2_AnalyzerDoc& doc = Doc();
    doc.Init4ChangeEpochTime(doc.GetDivNum(EpochSeconds), EpochSeconds, doc.RecordInfo.channelCount, 1);
    doc.LastScreenedEpoch = -1;
    return ScreenPrepared();
  }
  // The run alone, on the tables as they are.
  bool ScreenPrepared() {
    CMainFrame& frame = Frame();
    if (frame.StartScreening(0) == 0) return false;
    frame.SetTimer(kTimerScreeningStep, 0);
    while (frame.IsTimerArmed(kTimerScreeningStep)) frame.OnTimer(kTimerScreeningStep);
    return true;
  }

  std::string error;

 private:
  testhooks::TempProgramFolder folder_;
  std::unique_ptr<CQLM2_AnalyzerApp> app_;
};


}  // namespace benchnight
