// Where two pictures of the program differ, for tests that compare what a window shows with
// what a fresh program shows.
#pragma once

#include <algorithm>
#include <string>

#include "platform/draw/image.h"

namespace pictures {

// The pixels where two pictures differ: count and bounding box ("" when the same).
inline std::string Difference(const draw::Image& a, const draw::Image& b) {
  if (a.IsNull() != b.IsNull()) return a.IsNull() ? "not shown after the history" : "not shown in a fresh program";
  if (a.IsNull()) return {};
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return "size " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " against " +
           std::to_string(b.Width()) + "x" + std::to_string(b.Height());
  int count = 0, left = a.Width(), top = a.Height(), right = -1, bottom = -1;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
        ++count;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  if (count == 0) return {};
  return std::to_string(count) + " pixels differ in (" + std::to_string(left) + "," + std::to_string(top) + ")-(" +
         std::to_string(right) + "," + std::to_string(bottom) + ")";
}

}  // namespace pictures
