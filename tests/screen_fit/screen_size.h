#pragma once
// The started program on a screen of a test parameter's size, in Japanese where the parameter
// says so; a rectangle as text for the tests' messages, and the tests' names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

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
    samples::Options o;
    o.kind = kind;
    o.hours = hours;
    o.rateHz = 128;
    const std::string path = folder_->Path() + "/night.fyd";
    std::string error;
    return samples::WriteSampleRecording(o, path, &error) && Start() && app_->OpenDocumentFile(path) != nullptr;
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
