// A drag on the wave page whose button the window system lets go of elsewhere, on a real X server
// with openbox: the desktop switched away and back while the button is held (the server ends the
// hold as it unmaps the window, and the release goes to another window), and a wheel notch turned
// during the drag, the button then let go over the frame's title bar. The button and the keys go
// through the server (xdotool), as the user's mouse gives them. Right after, with no mouse event,
// nothing holds the page and a request from another program is carried out. A press held on a
// time panel's groove, its release let go on another desktop, pages no more once the window is
// back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/main_frame.h"
#include "app/frame/remote_screening.h"
#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/raw/raw_mouse.h"
#include "app/trend/trend_dummy_view.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/testing/window_state_hooks.h"
#include "tests/desktop_windows/night_on_the_desktop.h"
#include "tests/support/panel_time.h"
#include "tests/support/remote_request.h"

namespace {

using xdesk::Xdo;

std::string At(ui::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

using xdesk::MapState;

// The window's upper-left corner on the screen, as the server has it.
ui::Point Corner(std::uint64_t id) {
  const std::string info = xdesk::WindowInfo(id);
  return {xdesk::WindowInfoNumber(info, "Absolute upper-left X:"), xdesk::WindowInfoNumber(info, "Absolute upper-left Y:")};
}

class LostRelease : public NightOnTheDesktop {
 protected:
  void SetUp() override {
    NightOnTheDesktop::SetUp();
    if (!xdesk::WindowManagerRuns()) GTEST_SKIP() << "the desktops and the title bar are the window manager's";
    ui::Window::SetHeldButtonsSource([this]() -> std::optional<std::uint32_t> {
      ++asks_;
      return std::nullopt;  // the server answers
    });
    ASSERT_TRUE(Frame().IsListeningForRemoteRequests());
    // Three rows of pages: View > Page..., the row list's next row, Enter.
    bool typed = false;
    testhooks::SetRepeatingTask(5, [&typed] {
      if (typed || testhooks::ActiveModalNativeId() == 0) return;
      typed = true;
      Xdo("key Down Return");
    });
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), 32775));
    testhooks::SetRepeatingTask(0, {});
    ASSERT_EQ(Doc().PageRows, 3);
    Xdo("windowactivate --sync " + xdesk::Hex(mainId_));
    testhooks::ProcessMessages();
  }
  void TearDown() override {
    Xdo("mouseup 1");
    ui::Window::SetHeldButtonsSource({});
    NightOnTheDesktop::TearDown();
  }
  LyrRawAreaView& Row(int r) { return *Frame().RawView()->Row(r)->AreaView(); }
  // A point of the middle row's page, `part` of the way across, on the screen.
  ui::Point PageAt(double part, int dy = 0) {
    const draw::Rect page = Row(2).GetPageRect(nullptr);
    return Row(2).ClientToScreen(
        {page.left + static_cast<int>(part * (page.right - page.left)), (page.top + page.bottom) / 2 + dy});
  }
  // Pressed a third into the page and dragged on to two thirds, through the server.
  void HoldDrag() {
    Xdo("mousemove " + At(PageAt(0.35)) + " mousedown 1");
    Xdo("mousemove " + At(PageAt(0.40, 20)));
    Xdo("mousemove " + At(PageAt(0.65, 10)));
    ASSERT_TRUE(testhooks::WaitUntil([] { return RawSelection.pressState == 2; }, kWaitMs)) << "no drag";
  }
  // Right after the button went up elsewhere, with no mouse event: nothing holds the page and no
  // band is drawn.
  void NothingHoldsThePage(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(testhooks::WaitUntil([] { return RawSelection.pressState == 0; }, kWaitMs))
        << "the drag outlived its release";
    for (const draw::Rect& band : RawSelection.band) EXPECT_EQ(band, draw::Rect{}) << "a band was left";
    EXPECT_FALSE(RangeDragHeld());
  }
  // A request from another program is carried out, as with no press.
  void ARequestIsCarriedOut(const char* when) {
    SCOPED_TRACE(when);
    const int before = asks_;
    const std::int64_t answer = remotereq::SendClosingBoxes(night_);
    EXPECT_EQ(answer, kRemoteAnswerDone) << "answered " << answer;
    std::printf("%s: the request and the screening it ran asked the server %d time(s)\n", when, asks_ - before);
  }
  int asks_ = 0;
};

// Road a: the desktop switched while the drag is held, the button let go on the other desktop,
// and the desktop switched back. The drag asks the server nothing while it is painted; shown
// again, the page shows no band.
TEST_F(LostRelease, ADragWhoseReleaseWentToAnotherDesktopEndsAsTheWindowComesBack) {
  asks_ = 0;
  const int exposedBefore = testhooks::ExposedCount();
  ASSERT_NO_FATAL_FAILURE(HoldDrag());
  // A drag of 100 moves over the rows shown.
  const int left = Row(2).ClientToScreen({Row(2).GetPageRect(nullptr).left, 0}).x;
  const int top = Row(Row(1).IsWindowVisible() ? 1 : 2).ClientToScreen({0, 10}).y;
  LyrRawAreaView& last = Row(Row(3).IsWindowVisible() ? 3 : 2);
  const int bottom = last.ClientToScreen({0, last.GetClientRect().bottom - 10}).y;
  for (int i = 0; i < 100; ++i) {
    Xdo("mousemove " + std::to_string(left + 100 + 5 * (i % 50)) + " " + std::to_string(top + (bottom - top) * i / 99));
    if (i % 10 == 9) testhooks::ProcessMessages();
  }
  testhooks::ProcessMessages();
  // (A window the server shows anew asks it once: on a loaded machine the expose a closed box
  // left behind may come as late as the drag.)
  const int exposed = testhooks::ExposedCount() - exposedBefore;
  EXPECT_LE(asks_, exposed) << "the drag's moves and paints asked the server";
  std::printf("a drag of 100 moves over the rows: %d round trip(s) to the server, %d expose(s)\n", asks_, exposed);
  ASSERT_TRUE(RangeDragHeld()) << "the server says the button is held";

  ASSERT_NO_FATAL_FAILURE(LetGoOnTheOtherDesktop(mainId_, mainId_));
  const int before = asks_;
  ASSERT_NO_FATAL_FAILURE(NothingHoldsThePage("after the desktop switched away and back"));
  std::printf("the window shown again asked the server %d time(s)\n", asks_ - before);
  // The rows show what a fresh drawing shows (once the window manager's word on the desktop
  // switch, which it shows over them for a moment, has gone).
  const auto rowsDiffer = [this] {
    int differ = 0;
    for (int r = 1; r <= 3; ++r) {
      if (!Row(r).IsWindowVisible()) continue;
      const draw::Image shown = testhooks::ShownImage(Row(r));
      const draw::Image fresh = testhooks::RenderWindow(Row(r));
      if (shown.GetSize() != fresh.GetSize()) return -1;
      for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) differ += shown.GetPixel(x, y) != fresh.GetPixel(x, y);
    }
    return differ;
  };
  EXPECT_TRUE(testhooks::WaitUntil([&rowsDiffer] { return rowsDiffer() == 0; }, kWaitMs))
      << rowsDiffer() << " pixels of the rows differ from a fresh drawing";
  // The next drag opens its popup as any drag (closed by Escape), its band shown under it.
  ASSERT_NO_FATAL_FAILURE(HoldDrag());
  bool popup = false;
  bool bandUnderPopup = false;
  testhooks::SetRepeatingTask(5, [&] {
    if (popup || !testhooks::ShownPopupMenu().has_value()) return;
    popup = true;
    bandUnderPopup = !RawSelection.band[2].IsEmpty();
    Xdo("key Escape");
  });
  Xdo("mouseup 1");
  EXPECT_TRUE(testhooks::WaitUntil([&popup] { return popup && !testhooks::ShownPopupMenu().has_value(); }, kWaitMs))
      << "the next drag opened no popup";
  testhooks::SetRepeatingTask(0, {});
  EXPECT_TRUE(bandUnderPopup) << "the band went as the popup showed";
  // Lost once more: with no mouse event since the window came back, a request is carried out.
  ASSERT_NO_FATAL_FAILURE(HoldDrag());
  ASSERT_NO_FATAL_FAILURE(LetGoOnTheOtherDesktop(mainId_, mainId_));
  ASSERT_NO_FATAL_FAILURE(NothingHoldsThePage("lost once more"));
  ARequestIsCarriedOut("after the desktop switched away and back");
}

// Road b: a wheel notch over the trend pane during the drag, then the button let go over the
// frame's title bar. The frame takes the mouse for the notch and gives it back; the release still
// comes to the page, which ends the drag.
TEST_F(LostRelease, AWheelNotchDuringADragLosesNotItsRelease) {
  ASSERT_NO_FATAL_FAILURE(HoldDrag());
  LyrTrendDummyView* trend = Frame().TrendView();
  ASSERT_NE(trend, nullptr);
  const ui::Point over = trend->ClientToScreen(trend->GetClientRect().CenterPoint());
  // Where the drag's last move stood, in the pressed row's terms: the moves of a held button
  // come to the row it went down in.
  const auto movedTo = [this](ui::Point screen) {
    return [this, screen] {
      const ui::Point p = Row(2).ScreenToClient(screen);
      return RawSelection.rowEnd[2].x == p.x && RawSelection.rowEnd[2].y == p.y;
    };
  };
  Xdo("mousemove " + At(over));
  ASSERT_TRUE(testhooks::WaitUntil(movedTo(over), kWaitMs)) << "the move over the trend pane did not reach the drag";
  Xdo("click 5");
  // A move after the notch: once the drag has it, the program has handled the notch.
  const ui::Point after{over.x + 1, over.y};
  Xdo("mousemove " + At(after));
  ASSERT_TRUE(testhooks::WaitUntil(movedTo(after), kWaitMs)) << "the move after the notch did not reach the drag";
  ASSERT_EQ(RawSelection.pressState, 2) << "the notch over the trend pane ended the drag";
  const std::vector<int> frame = xdesk::FrameExtents(mainId_);
  ASSERT_EQ(frame.size(), 4u);
  const ui::Point corner = Corner(mainId_);
  Xdo("mousemove " + std::to_string(corner.x + 500) + " " + std::to_string(corner.y - frame[2] / 2) + " mouseup 1");
  ASSERT_NO_FATAL_FAILURE(NothingHoldsThePage("after a wheel notch and the release on the title bar"));
  ARequestIsCarriedOut("after a wheel notch and the release on the title bar");
}

// The Analysis range window's start panel: its groove pressed right of the thumb through the
// server and held, the time field pages on (the toolkit's repeat, in real time); the desktop
// switched away, the button let go there, and back. Once the window shows again no repeat is
// armed: the field and the thumb stay as the window came back, whatever time passes.
TEST_F(NightOnTheDesktop, AGroovePressWhoseReleaseWentToAnotherDesktopPagesNoMoreOnceTheWindowIsBack) {
  if (!xdesk::WindowManagerRuns()) GTEST_SKIP() << "the desktops are the window manager's";
  struct LetGo {
    ~LetGo() { Xdo("mouseup 1"); }
  } letGo;
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE));
  LyrDlgAnalysisRange* range = Frame().AnalysisRangeDlg;
  ASSERT_NE(range, nullptr);
  const std::uint64_t id = testhooks::NativeWindowId(*range);
  ASSERT_TRUE(testhooks::WaitUntil([id] { return MapState(id) == "IsViewable"; }, kWaitMs));
  // Where the window stays: the re-fit into the work area after its showing is over.
  ASSERT_TRUE(testhooks::WaitUntil([range] { return testhooks::RefitTimesOver(*range); }, 3 * kWaitMs));
  Xdo("windowactivate --sync " + xdesk::Hex(id));
  testhooks::ProcessMessages();
  LyrDlgTimePointCompact& panel = *range->StartPanel();
  const auto thumb = [&panel] { return panel.Item(IDC_TP_SLIDER).GetPos(); };
  const auto shown = [&] { return paneltime::TimeText(panel) + ", thumb " + std::to_string(thumb()); };
  const std::optional<ui::Rect> slider = testhooks::ScrollControlIntoView(panel, IDC_TP_SLIDER);
  ASSERT_TRUE(slider.has_value());
  const int from = thumb();
  Xdo("mousemove " + std::to_string(slider->left + slider->Width() * 3 / 4) + " " +
      std::to_string((slider->top + slider->bottom) / 2) + " mousedown 1");
  // Held: it pages on by itself, more than the press's one page.
  const int page = panel.Item(IDC_TP_SLIDER).GetPageSize();
  ASSERT_TRUE(testhooks::WaitUntil([&] { return thumb() >= from + 3 * page; }, kWaitMs))
      << "the press held did not page on: " << shown();

  const std::size_t shownBefore = xdesk::ShownWindowCount();
  ASSERT_NO_FATAL_FAILURE(LetGoOnTheOtherDesktop(mainId_, id));
  EXPECT_TRUE(testhooks::WaitUntil([&] { return testhooks::ArmedControlTimers(panel, IDC_TP_SLIDER) == 0; }, kWaitMs))
      << "the groove still pages after the window came back: " << shown();
  const std::string back = shown();
  const std::int32_t seconds = panel.GetSeconds();
  std::printf("the field and the thumb as the window came back: %s\n", back.c_str());
  EXPECT_EQ(testhooks::RunOutControlTimers(panel, IDC_TP_SLIDER), 0);
  EXPECT_EQ(shown(), back) << "the field or the thumb moved after the window came back";
  EXPECT_EQ(panel.GetSeconds(), seconds);
  // The desktop as it was found: the window manager's word on the switch gone.
  EXPECT_TRUE(testhooks::WaitUntil([shownBefore] { return xdesk::ShownWindowCount() == shownBefore; }, kWaitMs));
}

}  // namespace
