#pragma once
// A screen size the window tests run on, a rectangle as text for their messages, and the
// tests' names.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/ui/window.h"

struct Screen {
  int width;
  int height;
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
