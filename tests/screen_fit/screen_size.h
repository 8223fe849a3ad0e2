#pragma once
// A screen size the window tests run on, and a rectangle as text for their messages.
#include <string>

#include "platform/ui/window.h"

struct Screen {
  int width;
  int height;
};

inline std::string Show(const ui::Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}
