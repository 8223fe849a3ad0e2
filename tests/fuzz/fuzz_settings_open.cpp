// Fuzz target: any bytes as the settings file of a program that starts with a small
// recording on its command line and then moves one page. Whatever the file holds, start-up,
// the recording's open and the page move must finish (scripts/fuzz.sh runs every input under a
// time limit, so a hang fails as a crash does) and nothing may be read or written out of bounds.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/application/qlm2_analyzer_app.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/document/resume_file.h"
#include "platform/system/file_io.h"
#include "platform/system/registry_store.h"
#include "platform/testing/ui_testing.h"
#include "tests/fuzz/settings_open_recording.h"
#include "platform/testing/system_stand_ins.h"

namespace {

struct Setup {
  std::unique_ptr<testhooks::TempProgramFolder> folder;
  std::string recording;
};

const Setup& Once() {
  static const Setup setup = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    unsetenv("LC_ALL");
    Setup s;
    s.folder = std::make_unique<testhooks::TempProgramFolder>();
    testhooks::PlaceRegistryFile(s.folder->Path() + "/registry.txt");
    s.recording = s.folder->Path() + "/night.fyd";
    if (!WriteSettingsFuzzRecording(s.recording)) std::abort();
    return s;
  }();
  return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Setup& setup = Once();
  testhooks::Reset();
  ResumeFile::ForgetDamage();
  if (!sys::WriteFileAtomic(ResumeFile::Path(), {reinterpret_cast<const char*>(data), size})) return 0;
  // The open recording is made read-only while it is open; each run finds it as it was.
  chmod(setup.recording.c_str(), 0644);
  {
    CQLM2_AnalyzerApp app;
    app.SetArguments({"QLM2_Analyzer", setup.recording});
    if (app.InitInstance()) {
      if (CMainFrame* frame = app.MainFrame()) frame->StepNextPage();
    }
    app.ExitInstance();
  }
  DocumentLoaded = 0;
  ResultModifiedState = 0;
  return 0;
}
