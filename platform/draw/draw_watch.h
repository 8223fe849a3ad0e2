#pragma once
// A watcher of what device contexts draw: a seam for tests that check where the parts of a
// picture went and in which order.
#include <functional>
#include <string>

#include "platform/draw/gdi.h"
#include "platform/draw/geometry.h"

namespace draw {

class Dc;

// A part of a picture as a context drew it: a text, a line (a polyline or a batch of segments
// counts as one) or a fill, with the box of device pixels it may touch, its text and its colour.
struct DrawnItem {
  enum class Kind { Text, Line, Fill };
  Kind kind = Kind::Text;
  Rect box;
  std::string text;
  ColorRef colour = 0;
};

// Tells the watcher of every text, line and fill any context draws from now on, just after
// drawing it (an empty watcher tells no one); returns the watcher before.
using DrawWatcher = std::function<void(Dc&, const DrawnItem&)>;
DrawWatcher WatchDrawing(DrawWatcher watcher);

}  // namespace draw
