#pragma once
// The started program on a screen of a test parameter's size, in Japanese where the parameter
// says so; a rectangle as text for the tests' messages, and the tests' names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>

#include "platform/system/locale.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/window.h"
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
      sys::ResetThreadLocaleForTesting();
    }
    screen_ = std::get<1>(GetParam());
    testhooks::SetVirtualScreen(screen_.width, screen_.height, screen_.width * 254 / 960, screen_.height * 254 / 960);
  }
  void TearDown() override {
    testhooks::SetVirtualScreen(0, 0, 0, 0);
    AppTest::TearDown();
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
