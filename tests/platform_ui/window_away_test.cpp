// A press held in a window that the window system stops showing (another desktop, a minimise, the
// window's owner taken away) ends there, though the window system still says the button is down:
// the steps made before stay, nothing steps while the window is away or after, and a thumb's
// drag is taken back.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/res/ui_resource.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/testing/window_away.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "tests/platform_ui/held_controls_dialog.h"

namespace {

struct AwayDoc : ui::Document {};
struct AwayView : ui::View {
  int cancels = 0;  // WM_CANCELMODE
  void OnCancelMode() override { ++cancels; }
};

// How the window holding the press leaves the screen.
struct AwayRoad {
  const char* what;
  std::function<void(ui::Window& held, ui::Window& owner)> takeAway;
};

class WindowAway : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_.currentDocument = &doc_;
    ASSERT_TRUE(frame_.LoadFrame(0, &ctx_));
    auto v = std::make_unique<AwayView>();
    ASSERT_TRUE(v->CreateView(&frame_, ui::AFX_IDW_PANE_FIRST, ctx_));
    view_ = frame_.Adopt(std::move(v));
    frame_.InitialUpdateFrame(&doc_, ui::SW_SHOW);
    app_.SetMainWnd(&frame_);
    // The window system says the left button is down all along: it is let go elsewhere, later.
    ui::Window::SetHeldButtonsSource([] { return std::optional<std::uint32_t>(ui::MK_LBUTTON); });
  }
  void TearDown() override {
    ui::Window::SetHeldButtonsSource({});
    testhooks::Reset();
  }

  const AwayRoad roads_[3] = {
      {"its window unmapped", [](ui::Window& held, ui::Window&) { testhooks::TakeWindowFromScreen(held); }},
      {"its window minimised", [](ui::Window& held, ui::Window&) { testhooks::MinimiseAsTheWindowSystem(held); }},
      {"its owner unmapped", [](ui::Window&, ui::Window& owner) { testhooks::TakeWindowFromScreen(owner); }},
  };
  // Both windows on the screen again.
  void BothBack(ui::Window& held) {
    testhooks::ShowWindowAgain(held);
    testhooks::ShowWindowAgain(frame_);
  }

  ui::App app_;
  AwayDoc doc_;
  ui::Frame frame_;
  AwayView* view_ = nullptr;
  ui::CreateContext ctx_;
};

TEST_F(WindowAway, EveryHeldControlStopsWhenItsWindowLeavesTheScreenWithTheButtonStillDown) {
  std::optional<res::DialogTemplate> tmpl = heldcontrols::Template("Away", 4243);
  ASSERT_TRUE(tmpl.has_value());
  ui::Dialog d(*tmpl);
  ASSERT_TRUE(d.CreateModeless(&frame_));
  heldcontrols::PlaceAndFill(d);

  const std::pair<const char*, int> controls[] = {
      {"the slider's groove", 10}, {"the spin box's arrow", 12}, {"the list's scroll bar arrow", 13}, {"the tab strip's arrow", 14}};
  const auto fromTheStart = [&d](int id) {
    d.Item(10).SetPos(0);
    d.Item(12).SetPos(1);
    d.Item(14).SetCurSel(0);
    testhooks::ProcessMessages();
    return testhooks::RepeatingPartOf(d, id);
  };
  for (const AwayRoad& road : roads_) {
    SCOPED_TRACE(road.what);
    for (const auto& [what, id] : controls) {
      SCOPED_TRACE(what);
      const std::optional<ui::Point> at = fromTheStart(id);
      ASSERT_TRUE(at.has_value()) << "it shows no part that repeats";
      testhooks::PressMouse(d, *at);
      EXPECT_GE(testhooks::RunOutControlTimers(d, id), 1) << "the press held does not repeat";
      const int slider = d.Item(10).GetPos();
      const int spin = d.Item(12).GetPos();
      road.takeAway(d, frame_);
      EXPECT_EQ(testhooks::ArmedControlTimers(d, id), 0) << "it repeats while its window is away";
      EXPECT_EQ(testhooks::RunOutControlTimers(d, id), 0);
      // Let go on the other desktop, long after; the window then shows again.
      testhooks::ReleaseMouse(d, *at);
      BothBack(d);
      EXPECT_EQ(testhooks::RunOutControlTimers(d, id), 0) << "it repeats after its window came back";
      EXPECT_EQ(d.Item(10).GetPos(), slider) << "the steps made before were undone, or more were made";
      EXPECT_EQ(d.Item(12).GetPos(), spin) << "the steps made before were undone, or more were made";
    }
    {
      // The slider's thumb dragged half way: taken back to where the drag began.
      SCOPED_TRACE("the slider's thumb");
      fromTheStart(10);
      const std::optional<ui::Rect> slider = testhooks::ScrollControlIntoView(d, 10);
      ASSERT_TRUE(slider.has_value());
      const ui::Point press = d.ScreenToClient({slider->left + 5, (slider->top + slider->bottom) / 2});
      testhooks::PressMouse(d, press);
      const ui::Point dragged{press.x + slider->Width() / 2, press.y};
      testhooks::MoveMouse(d, dragged, true);
      ASSERT_GT(d.Item(10).GetPos(), 0) << "the thumb did not follow the pointer";
      road.takeAway(d, frame_);
      EXPECT_EQ(d.Item(10).GetPos(), 0) << "the thumb's drag was not taken back as its window went";
      testhooks::ReleaseMouse(d, dragged);
      BothBack(d);
      EXPECT_EQ(d.Item(10).GetPos(), 0) << "the release let go elsewhere moved the thumb";
    }
  }
  d.DestroyWindow();
}

// A window's own press (a drag on a view) hears WM_CANCELMODE as its window leaves the screen,
// the button still down; a window that stays shown while another leaves hears nothing.
TEST_F(WindowAway, AViewsPressEndsAsItsWindowLeavesTheScreenAndNoOtherWindowsDoes) {
  std::optional<res::DialogTemplate> tmpl = res::ParseDialog("caption \"Beside\"\nbuttons\n  button 2 \"Cancel\"\nend\n");
  ASSERT_TRUE(tmpl.has_value());
  ui::Dialog beside(*tmpl);
  ASSERT_TRUE(beside.CreateModeless(&frame_));
  testhooks::ProcessMessages();
  const ui::Point at{10, 10};
  for (const AwayRoad& road : {roads_[0], roads_[1]}) {
    SCOPED_TRACE(road.what);
    testhooks::PressMouse(*view_, at);
    const int before = view_->cancels;
    // The window beside it (owned by the frame, owning nothing) leaves first: the press stays.
    road.takeAway(beside, frame_);
    EXPECT_EQ(view_->cancels, before) << "a press in a window still shown was ended";
    road.takeAway(frame_, frame_);
    EXPECT_EQ(view_->cancels, before + 1) << "the press outlived its window's leaving";
    testhooks::ReleaseMouse(*view_, at);
    BothBack(beside);
  }
  beside.DestroyWindow();
}

}  // namespace
