// The watcher of what device contexts draw: each text, line and fill is told once, just after it
// is drawn, with a box of device pixels that holds every pixel it changed, whatever the
// alignment, clipping, pen width and viewport origin; nothing is told once the watcher is gone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/draw/dc.h"
#include "platform/draw/draw_watch.h"
#include "platform/draw/image.h"

namespace {

// The pixel scan below counts any pixel that is not kPaper as drawn, so kInk must differ from
// kPaper.
constexpr draw::ColorRef kPaper = draw::Rgb(255, 255, 255);
constexpr draw::ColorRef kInk = draw::Rgb(200, 0, 40);

TEST(DrawWatch, TellsEachPartWithABoxHoldingEveryPixelItDrew) {
  struct Part {
    const char* name;
    draw::DrawnItem::Kind kind;
    std::function<void(draw::Dc&)> draw;
  };
  // The polyline and segments parts capture this one array by reference, so both draw through the
  // same four points.
  const draw::Point zigzag[] = {{20, 90}, {60, 20}, {100, 95}, {150, 30}};
  const Part parts[] = {
      {"text from its top left", draw::DrawnItem::Kind::Text, [](draw::Dc& dc) { dc.TextOut(30, 40, "Wg|Ay"); }},
      {"text centred on its baseline", draw::DrawnItem::Kind::Text,
       [](draw::Dc& dc) {
         // With this alignment the glyphs sit around (100,60), rising above it and hanging below
         // it, so the box cannot start at the point given.
         dc.SetTextAlign(draw::TA_CENTER | draw::TA_BASELINE);
         dc.TextOut(100, 60, "Wg|Ay");
       }},
      {"text cut by its rectangle", draw::DrawnItem::Kind::Text,
       [](draw::Dc& dc) {
         draw::Rect r{60, 30, 90, 80};
         // The text is much wider than its 30-pixel cell, so the box only has to hold the pixels
         // left after the cell cuts it.
         dc.DrawText("a line much wider than its cell", &r, draw::DT_CENTER | draw::DT_SINGLELINE | draw::DT_VCENTER);
       }},
      {"text wrapped into lines", draw::DrawnItem::Kind::Text,
       [](draw::Dc& dc) {
         draw::Rect r{10, 10, 120, 110};
         dc.DrawText("words that wrap into three or four lines here", &r, draw::DT_WORDBREAK | draw::DT_NOPREFIX);
       }},
      {"a wide line", draw::DrawnItem::Kind::Line,
       [](draw::Dc& dc) {
         // A 5-pixel pen paints past the thin line between the two points, and the box must hold
         // those pixels too.
         dc.SelectPen(draw::Pen{draw::PS_SOLID, 5, kInk});
         dc.MoveTo(30, 100);
         dc.LineTo(170, 15);
       }},
      {"a polyline", draw::DrawnItem::Kind::Line,
       [&zigzag](draw::Dc& dc) {
         dc.SelectPen(draw::Pen{draw::PS_SOLID, 2, kInk});
         dc.Polyline(zigzag, 4);
       }},
      {"segments", draw::DrawnItem::Kind::Line,
       [&zigzag](draw::Dc& dc) {
         dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kInk});
         dc.LineSegments(zigzag);
       }},
      {"a fill", draw::DrawnItem::Kind::Fill, [](draw::Dc& dc) { dc.FillSolidRect(draw::Rect{40, 20, 90, 70}, kInk); }},
  };
  for (const Part& part : parts) {
    // The second origin, {12,-7}, shifts every device pixel, so a box given in logical units would
    // miss pixels.
    for (const draw::Point origin : {draw::Point{0, 0}, draw::Point{12, -7}}) {
      SCOPED_TRACE(std::string(part.name) + (origin.x != 0 ? ", origin moved" : ""));
      draw::Image image(220, 130, 32);
      draw::Dc dc(image);
      // Paper goes down before the watcher starts, so every non-paper pixel found later comes from
      // the part alone.
      dc.FillSolidRect(draw::Rect{0, 0, 220, 130}, kPaper);
      dc.SetTextColor(kInk);
      // With a transparent background, text changes only its glyph pixels and paints no background
      // cell.
      dc.SetBkMode(draw::TRANSPARENT);
      dc.SetViewportOrg(origin);
      std::vector<draw::DrawnItem> items;
      const draw::DrawWatcher before = draw::WatchDrawing([&](draw::Dc& on, const draw::DrawnItem& item) {
        EXPECT_EQ(&on, &dc);
        items.push_back(item);
      });
      part.draw(dc);
      // Passing the earlier watcher back removes this one, so the fill on the next line must not
      // reach items.
      EXPECT_TRUE(draw::WatchDrawing(before)) << "the watcher given back";
      dc.FillSolidRect(draw::Rect{0, 0, 5, 5}, kInk);  // told no one
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0].kind, part.kind);
      const draw::Rect box = items[0].box;
      int drawn = 0;
      for (int y = 0; y < image.Height(); ++y)
        for (int x = 5; x < image.Width(); ++x) {
          if (image.GetPixel(x, y) == kPaper) continue;
          ++drawn;
          EXPECT_TRUE(box.left <= x && x < box.right && box.top <= y && y < box.bottom)
              << "(" << x << "," << y << ") outside (" << box.left << "," << box.top << ")-(" << box.right << ","
              << box.bottom << ")";
          // Stopping at the first failure keeps one wrong box from logging every pixel outside it.
          if (testing::Test::HasFailure()) return;
        }
      // Requiring more than 20 drawn pixels keeps the box check from passing on a part that drew
      // nothing.
      EXPECT_GT(drawn, 20) << "nothing drawn";
    }
  }
}

}  // namespace
