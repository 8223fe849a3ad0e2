// Where two pictures of the program differ, for tests that compare what a window shows with
// what a fresh program shows.
#pragma once

#include <algorithm>
#include <string>

#include "platform/draw/image.h"

namespace pictures {

// A sharp corner of such an edge may overshoot its neighbours by a few levels.
constexpr int kEdgeSlack = 24;

// Whether a pixel of one picture lies, channel by channel, within the values of the other
// picture's pixel and its eight neighbours. The toolkit's text rasteriser may place a glyph's
// anti-aliased edge a fraction of a pixel apart from one process history to another (the same
// text, font and position); such an edge takes values between those of its neighbours, while a
// pane drawn otherwise (another colour, text, mark, a control drawn pressed, a line missing or
// moved by more than a pixel) does not.
inline bool WithinNeighbours(const draw::Image& a, int x, int y, const draw::Image& b) {
  const draw::ColorRef p = a.GetPixel(x, y);
  for (int shift = 0; shift <= 16; shift += 8) {
    const int v = static_cast<int>((p >> shift) & 0xFF);
    int lo = 255, hi = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= b.Width() || ny >= b.Height()) continue;
        const int w = static_cast<int>((b.GetPixel(nx, ny) >> shift) & 0xFF);
        lo = std::min(lo, w);
        hi = std::max(hi, w);
      }
    if (v < lo - kEdgeSlack || v > hi + kEdgeSlack) return false;
  }
  return true;
}

// The pixels where two pictures differ: count and bounding box ("" when the same). A pixel
// counts when either picture's value lies outside the other's neighbourhood (WithinNeighbours).
inline std::string Difference(const draw::Image& a, const draw::Image& b) {
  if (a.IsNull() != b.IsNull()) return a.IsNull() ? "not shown after the history" : "not shown in a fresh program";
  if (a.IsNull()) return {};
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return "size " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " against " +
           std::to_string(b.Width()) + "x" + std::to_string(b.Height());
  int count = 0, left = a.Width(), top = a.Height(), right = -1, bottom = -1;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y) && (!WithinNeighbours(a, x, y, b) || !WithinNeighbours(b, x, y, a))) {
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
