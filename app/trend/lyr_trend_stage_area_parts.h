#pragma once
// What the hypnogram's container and its panes share: the colours and fonts they draw with and
// the trend window that hosts them. Included only by app/trend/lyr_trend_stage_area*.cpp.
#include <vector>

#include "app/trend/lyr_trend_stage_area.h"
#include "platform/draw/gdi.h"

class LyrTrendDummyView;

namespace stage_area_parts {

constexpr draw::ColorRef kAxisPen = draw::Rgb(0, 0, 1);

draw::ColorRef TrendStageLineColor();
draw::ColorRef TrendTimeScaleColor();
bool PrintingTrend();
// Every colour is black when a hypnogram window is printed without colour.
draw::ColorRef Ink(draw::ColorRef c);

// The screen colours and fonts as this window numbers them.
draw::ColorRef ScreenColour(int entry);
draw::Font ScreenFont(int entry);

draw::Font PaneFont();

struct LetterFont {
  draw::Font font;
  int height = 0;  // text height of "MM"
};

// A pane font and its smaller sizes down to the least readable letter; largest first.
const std::vector<LetterFont>& LetterFontSteps(const draw::LogFont& base);
// The largest of the steps whose letters fit a row spacing; the smallest when none does.
const LetterFont& LetterFontFor(const std::vector<LetterFont>& steps, int spacing);

// The trend window a hypnogram draws for: the link's host, else the main frame's.
LyrTrendDummyView* TrendHost(const HypnogramLink& link);

}  // namespace stage_area_parts
