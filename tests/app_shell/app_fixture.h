#pragma once
// Runs the program's start-up in a fresh program folder and registry, without the
// message loop: InitInstance, the test, then ExitInstance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/application/qlm2_analyzer_app.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/frame/lyr_splitter_wnd.h"
#include "app/frame/main_frame.h"
#include "app/raw/raw_dummy_view.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/system/key_state.h"
#include "platform/system/locale.h"
#include "platform/system/registry_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/dock_frame.h"
#include "platform/testing/system_stand_ins.h"

class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* lang = std::getenv("LANG")) savedLang_ = lang;
    unsetenv("LC_ALL");
    setenv("LANG", "en_US.UTF-8", 1);
    sys::FollowEnvironmentLocale();
    folder_ = std::make_unique<testhooks::TempProgramFolder>();
    testhooks::PlaceRegistryFile(folder_->Path() + "/registry.txt");
    testhooks::Reset();
  }
  void TearDown() override {
    Stop();
    testhooks::Reset();
    testhooks::ReleaseHeldKeys();
    testhooks::PlaceRegistryFile("");
    folder_.reset();
    if (savedLang_) setenv("LANG", savedLang_->c_str(), 1); else unsetenv("LANG");
    sys::FollowEnvironmentLocale();
    res::SetLanguage(res::Language::English);
    DocumentLoaded = 0;
    ResultModifiedState = 0;
    VideoAttached = 0;
    ScreeningRunning = 0;
  }

  // Starts the program with the given arguments after the program's name.
  bool Start(std::vector<std::string> args = {}) {
    app_ = std::make_unique<CQLM2_AnalyzerApp>();
    args.insert(args.begin(), "QLM2_Analyzer");
    app_->SetArguments(std::move(args));
    return app_->InitInstance();
  }
  void Stop() {
    if (!app_) return;
    app_->ExitInstance();
    app_.reset();
  }

  // Closes the open recording, if any, with Ctrl held, as the fixtures leave the program before
  // it ends.
  void CloseRecordingWithCtrlHeld() {
    if (!app_ || DocumentLoaded == 0) return;
    testhooks::HoldKey(sys::VirtualKey::Control, true);
    Doc().OnNewDocument();
    testhooks::ReleaseHeldKeys();
  }

  // Shows the main window at 1280x860 and opens `path` in 30-s epochs, one a page, as the Epoch
  // dialog sets them, whatever epoch the settings read at the opening bring.
  testing::AssertionResult OpenInThirtySecondPages(const std::string& path) { return OpenInPages(path, 30, 30); }

  // The same in epochs and pages of the given seconds (a page holds whole epochs).
  testing::AssertionResult OpenInPages(const std::string& path, int epochSeconds, int pageSeconds) {
    Frame().MoveWindow(ui::Rect{0, 0, 1280, 860});
    Frame().ShowWindow(ui::SW_SHOW);
    if (ui::App::Current()->OpenDocumentFile(path, false) == nullptr)
      return testing::AssertionFailure() << path << " did not open: " << testing::PrintToString(BoxTexts());
    if (EpochSeconds != epochSeconds || PageSeconds != pageSeconds) {
      EpochSeconds = epochSeconds;
      PageSeconds = pageSeconds;
      CQLM2_AnalyzerDoc& doc = Doc();
      doc.RecordSeconds = std::max(doc.GetRecordSec(), 0) / pageSeconds * pageSeconds;
      doc.Init4ChangeEpochTime(doc.RecordSeconds / epochSeconds, epochSeconds, doc.RecordInfo.channelCount, 1);
      doc.CurrentEpoch = 0;
      doc.CurrentPage = 0;
      doc.SetPageData();
    }
    return testing::AssertionSuccess();
  }

  CMainFrame& Frame() { return *app_->MainFrame(); }
  CQLM2_AnalyzerDoc& Doc() { return *app_->Document(); }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : testhooks::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  // Closes, by their close boxes, the windows of their own that show now, but for the main
  // window, its floats and those in `keep`.
  void CloseLeftWindows(const std::vector<ui::Window*>& keep = {}) {
    if (!app_) return;
    for (int round = 0; round < 6; ++round) {
      bool closed = false;
      for (ui::Window* w : testhooks::VisibleWindows()) {
        if (w == &Frame() || dynamic_cast<ui::DockFrame*>(w) != nullptr ||
            std::find(keep.begin(), keep.end(), w) != keep.end())
          continue;
        testhooks::CloseByTitleBar(*w);
        closed = true;
        break;
      }
      testhooks::ProcessMessages();
      if (!closed) break;
    }
  }
  // Which of the main window's bars show: a command that hides one hides the roads on it.
  std::vector<bool> ShownBars() {
    std::vector<bool> shown;
    for (ui::ControlBar* bar : Frame().ControlBars()) shown.push_back(bar->IsWindowVisible());
    return shown;
  }

  std::unique_ptr<testhooks::TempProgramFolder> folder_;
  std::unique_ptr<CQLM2_AnalyzerApp> app_;
  std::optional<std::string> savedLang_;
};
