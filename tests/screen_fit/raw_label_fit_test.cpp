// The wave page in a small main window (800 x 700), as it pages and in Divided FFT mode, in
// both languages: the value labels of the channels' scale bars on the right of the page show
// apart and inside the page; those that would run together are left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/stored_settings/frame_globals.h"
#include "app/raw/raw_dummy_view.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "tests/screen_fit/screen_size.h"

namespace {

using RawLabelFit = ScreenTest;

bool ApartBoxes(const draw::Rect& a, const draw::Rect& b) {
  return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

TEST_P(RawLabelFit, ScaleLabelsStayApartInASmallWindowAndWithDividedFft) {
  ASSERT_TRUE(StartWithNight(0.25));
  for (int c = 0; c < Doc().RecordInfo.channelCount; ++c) Doc().ChInfo[static_cast<std::size_t>(c)].scaleMode = 1;
  Frame().MoveWindow(ui::Rect{0, 0, 800, 700});
  Frame().ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  for (const bool divided : {false, true}) {
    SCOPED_TRACE(divided ? "Divided FFT" : "pages");
    if (divided) {
      Doc().Params.fftPageChannels.channels = {0, -1, -1};
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33077));
      ASSERT_EQ(DividedFftMode, 1);
    }
    Frame().RefreshAllViews(-1);
    testhooks::ProcessMessages();
    LyrRawFrame* row = Frame().RawView()->Row(LyrRawDummyView::kRows / 2);
    ASSERT_NE(row, nullptr);
    LyrRawAreaView* area = row->AreaView();
    ASSERT_NE(area, nullptr);
    testhooks::RenderWindow(*area);
    const std::vector<draw::Rect>& boxes = area->ScaleLabelBoxes;
    EXPECT_FALSE(boxes.empty()) << "no scale label shows";
    const ui::Rect client = area->GetClientRect();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(boxes[i].left >= 0 && boxes[i].right <= client.right && boxes[i].top >= 0 &&
                  boxes[i].bottom <= client.bottom)
          << "label " << i << " outside the page";
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_TRUE(ApartBoxes(boxes[i], boxes[j])) << "labels " << i << " and " << j << " run together";
    }
  }
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33077));
}

INSTANTIATE_TEST_SUITE_P(Screens, RawLabelFit, ::testing::Combine(::testing::Bool(), ::testing::Values(Screen{1366, 768})),
                         ScreenTestName);

}  // namespace
