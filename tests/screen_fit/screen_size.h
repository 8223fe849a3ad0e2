#pragma once
// The started program on a screen of a test parameter's size, in Japanese where the parameter
// says so; a rectangle as text for the tests' messages, and the tests' names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "app/stored_settings/frame_globals.h"
#include "platform/system/locale.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/window.h"
#include "sample_recording.h"
#include "tests/app_shell/app_fixture.h"

struct Screen {
  int width;
  int height;
};

class ScreenTest : public AppTest, public ::testing::WithParamInterface<std::tuple<bool, Screen>> {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (std::get<0>(GetParam())) {
      setenv("LANG", "ja_JP.UTF-8", 1);
      sys::FollowEnvironmentLocale();
    }
    screen_ = std::get<1>(GetParam());
    testhooks::SetVirtualScreen(screen_.width, screen_.height, screen_.width * 254 / 960, screen_.height * 254 / 960);
  }
  void TearDown() override {
    testhooks::SetVirtualScreen(0, 0, 0, 0);
    AppTest::TearDown();
  }

  // The program started with a generated night of `hours` (128 samples/s) open.
  bool StartWithNight(double hours, samples::Kind kind = samples::Kind::Human) {
    const std::string path = folder_->Path() + "/night.fyd";
    return CopyGeneratedNight(kind, hours, folder_->Path()) && Start() && app_->OpenDocumentFile(path) != nullptr;
  }

  // A night of the kind and length, "night.fyd" with its companion files, put into `folder`:
  // generated once a run (most of a test's time else), and copied for each test, byte for byte
  // what a fresh generation writes.
  static bool CopyGeneratedNight(samples::Kind kind, double hours, const std::string& folder) {
    namespace fs = std::filesystem;
    struct Made {
      fs::path root = fs::temp_directory_path() / ("qlm_screen_nights_" + std::to_string(::getpid()));
      std::map<std::pair<int, double>, fs::path> folders;
      ~Made() {
        std::error_code ec;
        fs::remove_all(root, ec);
      }
    };
    static Made made;
    const std::pair<int, double> key{static_cast<int>(kind), hours};
    auto it = made.folders.find(key);
    if (it == made.folders.end()) {
      const fs::path own = made.root / std::to_string(made.folders.size());
      std::error_code ec;
      fs::create_directories(own, ec);
      samples::Options o;
      o.kind = kind;
      o.hours = hours;
      o.rateHz = 128;
      std::string error;
      if (!samples::WriteSampleRecording(o, (own / "night.fyd").string(), &error)) {
        ADD_FAILURE() << error;
        return false;
      }
      it = made.folders.emplace(key, own).first;
    }
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(it->second, ec))
      if (!fs::copy_file(e.path(), fs::path(folder) / e.path().filename(), fs::copy_options::overwrite_existing, ec))
        return false;
    return !ec;
  }
  // A quarter of an hour open in the main window as it opens on the screen, maximised.
  bool OpenMaximisedNight() {
    if (!StartWithNight(0.25)) return false;
    Frame().ShowWindow(ui::SW_SHOWMAXIMIZED);
    testhooks::ProcessMessages();
    return DocumentLoaded != 0;
  }

  Screen screen_{};
};

inline std::string Show(const ui::Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// A screen test's name from its parameters, language and size: "Japanese_1366x768".
inline std::string ScreenTestName(const ::testing::TestParamInfo<std::tuple<bool, Screen>>& info) {
  const Screen s = std::get<1>(info.param);
  return std::string(std::get<0>(info.param) ? "Japanese" : "English") + "_" + std::to_string(s.width) + "x" +
         std::to_string(s.height);
}
