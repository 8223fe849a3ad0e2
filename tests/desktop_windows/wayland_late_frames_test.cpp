// The program on the toolkit's Wayland platform with its frames late: the toolkit's wait for the
// compositor's call for the next frame cut to 1 ms (QT_WAYLAND_FRAME_CALLBACK_TIMEOUT=1; the ctest
// entry desktop_windows_wayland_late_frames runs these rows), and the compositor held still, as a
// loaded or remote one is, while the program draws a frame. The toolkit then says a window is not
// exposed while the compositor still shows it; no press ends for that. Through the compositor's
// pointer, as a user's mouse: three slow drags across the page's rows each open the drag's menu,
// and the Analysis range window's start groove held steps until its release, and not after, also
// when the release is made on another of the compositor's workspaces.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/main_frame.h"
#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/raw/raw_mouse.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/testing/window_state_hooks.h"
#include "platform/ui/command.h"
#include "tests/desktop_windows/wayland_rows.h"
#include "tests/support/panel_time.h"

namespace wayland_sizes {
namespace {

// The compositor of these rows, with two workspaces (Super+F1 and Super+F2 show them).
const auto* const kLateFrameCompositor = ::testing::AddGlobalTestEnvironment(
    new CompositorForTheRows("QLM_WAYLAND_LATE_FRAME_ROWS", CompositorForTheRows::Clients::WaylandOnly, Compositor(),
                             "[shell]\nnum-workspaces=2\n"));

class WaylandLateFrames : public WaylandWindowSizes {
 protected:
  void SetUp() override {
    if (std::getenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT") == nullptr)
      GTEST_SKIP() << "the rows run with the frames late (ctest desktop_windows_wayland_late_frames)";
    WaylandWindowSizes::SetUp();
  }
  void TearDown() override {
    if (Compositor() != nullptr) Compositor()->PressPointerButton(false);
    WaylandWindowSizes::TearDown();
  }

  // The frame the program drew of `t` after `from` in the log, and the compositor's call for the
  // next one after it: by then the toolkit's wait for that call has run out.
  static bool FrameAnswered(const Toplevel& t, std::size_t from) {
    const std::string client = ClientOf(t);
    const std::string surface = SurfaceOf(t);
    const std::string log = Log();
    const std::regex asked(client + " rq " + surface + R"(\.frame\(new id (wl_callback@\d+)\))");
    std::smatch m;
    const std::string tail = log.substr(std::min(from, log.size()));
    if (!std::regex_search(tail, m, asked)) return false;
    return tail.find(client + " ev " + std::string(m[1]) + ".done(", static_cast<std::size_t>(m.position(0))) !=
           std::string::npos;
  }
  void WaitForAnsweredFrame(const Toplevel& t, std::size_t from) {
    EXPECT_TRUE(testhooks::WaitUntil([&] { return FrameAnswered(t, from); }, kWaitMs))
        << "the program drew no frame the compositor answered";
  }
  // A frame of the window `id` made late, as a loaded compositor makes it: the compositor held
  // still while the window draws itself again, until the toolkit, the call for the next frame not
  // come, tells the window it is not exposed; `whileLate` then done, and the compositor let go on.
  // (A guard lets it go on should the program wait for it meanwhile.)
  static void MakeAFrameLate(std::uint64_t id, const std::function<void()>& whileLate = {}) {
    const int before = testhooks::NotExposedCount(id);
    ASSERT_TRUE(Compositor()->Hold(true));
    std::mutex m;
    std::condition_variable cv;
    bool over = false;
    std::thread guard([&] {
      std::unique_lock<std::mutex> lock(m);
      if (!cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return over; })) Compositor()->Hold(false);
    });
    EXPECT_TRUE(testhooks::RedrawWhole(id));
    const bool late = testhooks::WaitUntil([&] { return testhooks::NotExposedCount(id) > before; }, kWaitMs);
    if (whileLate) whileLate();
    {
      std::lock_guard<std::mutex> lock(m);
      over = true;
    }
    cv.notify_one();
    guard.join();
    Compositor()->Hold(false);
    EXPECT_TRUE(late) << "the toolkit did not tell the window it is not exposed";
  }

  // The Analysis range window opened and maximised (so that its place on the compositor's screen
  // is known), once its re-fit after its showing is over; what to add to a point of the toolkit's
  // screen to have it on the compositor's.
  void OpenAnalysisRangeMaximised(LyrDlgAnalysisRange** rangeOut, Toplevel* windowOut, std::optional<ui::Point>* offsetOut) {
    const std::size_t opened = LogSize();
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE));
    LyrDlgAnalysisRange* range = Frame().AnalysisRangeDlg;
    ASSERT_NE(range, nullptr);
    const std::uint64_t id = IdOf(*range);
    Toplevel window;
    ASSERT_TRUE(testhooks::WaitUntil([&] {
      window = ToplevelFrom(opened, true);
      return window.found() && LastGeometry(window).width > 0 && HasTheKeyboard(window) && testhooks::RefitTimesOver(*range);
    }, 3 * kWaitMs)) << "the compositor did not show the Analysis range window";
    ASSERT_TRUE(testhooks::ClickTitleBarMaximiseBox(id));
    ASSERT_TRUE(testhooks::WaitUntil([&] {
      return testhooks::AppliedWindowState(id) == "maximised" && LastGeometry(window) == LastConfigure(window) &&
             testhooks::RefitTimesOver(*range);
    }, kWaitMs)) << testhooks::AppliedWindowState(id);
    testhooks::NotExposedCount(id);  // (counted from here on)
    const std::optional<ui::Point> offset = CompositorOffset(window, id, {683, 600});
    ASSERT_TRUE(offset.has_value()) << "the compositor's pointer did not reach the Analysis range window";
    *rangeOut = range;
    *windowOut = window;
    *offsetOut = offset;
  }
  LyrRawAreaView& Page() { return *Frame().RawView()->Row(2)->AreaView(); }

  // What the start panel shows: its time and its thumb.
  static std::string Shown(LyrDlgTimePointCompact& panel) {
    return paneltime::TimeText(panel) + ", thumb " + std::to_string(panel.Item(IDC_TP_SLIDER).GetPos());
  }
  // The start groove pressed through the compositor's pointer, right of the thumb, until it steps.
  void PressTheGroove(LyrDlgTimePointCompact& panel, ui::Point offset) {
    const std::optional<ui::Rect> slider = testhooks::ScrollControlIntoView(panel, IDC_TP_SLIDER);
    ASSERT_TRUE(slider.has_value());
    const std::string before = Shown(panel);
    Compositor()->MovePointer(slider->left + slider->Width() * 3 / 4 + offset.x, (slider->top + slider->bottom) / 2 + offset.y);
    Compositor()->PressPointerButton(true);
    ASSERT_TRUE(testhooks::WaitUntil([&] { return Shown(panel) != before; }, kWaitMs)) << "the press did not step";
  }
  // The button let go: the hold ends, and nothing steps after it. The panel as then shown.
  std::string ReleaseEndsTheHold(LyrDlgTimePointCompact& panel, const char* where) {
    Compositor()->PressPointerButton(false);
    EXPECT_TRUE(testhooks::WaitUntil([&] { return testhooks::ArmedControlTimers(panel, IDC_TP_SLIDER) == 0; }, kWaitMs))
        << "the release " << where << " did not end the hold";
    const std::string released = Shown(panel);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(testhooks::RunOutControlTimers(panel, IDC_TP_SLIDER), 0) << "it steps after the release";
    EXPECT_EQ(Shown(panel), released) << "it moved after the release";
    return released;
  }
  void CancelTheRangeWindow(LyrDlgAnalysisRange& range) {
    ASSERT_TRUE(testhooks::ClickControlWithMouse(range, ui::IDCANCEL));
    EXPECT_TRUE(testhooks::WaitUntil([this] { return Frame().AnalysisRangeDlg == nullptr; }, kWaitMs));
    EXPECT_FALSE(ErrorTold());
  }
};

// Three slow drags, each from one row of the first page into another, the pointer moved in four
// steps, each made while a frame came late and answered after: the drag goes on, and its release
// opens the drag's menu.
TEST_F(WaylandLateFrames, SlowDragsAcrossThePagesRowsOpenTheirMenu) {
  const std::uint64_t id = IdOf(Frame());
  testhooks::NotExposedCount(id);  // (counted from here on)
  Frame().SetPageByEpoch(0, 0);
  testhooks::ProcessMessages();
  const std::optional<ui::Point> offset = CompositorOffset(main_, id, {683, 420});
  ASSERT_TRUE(offset.has_value()) << "the compositor's pointer did not reach the main window";
  const auto onCompositor = [&](ui::Point p) { return ui::Point{p.x + offset->x, p.y + offset->y}; };
  const draw::Rect page = Page().GetPageRect(nullptr);
  const std::pair<int, int> rows[] = {{0, 1}, {1, 2}, {2, 0}};
  for (const auto& [row, next] : rows) {
    SCOPED_TRACE("drag from row " + std::to_string(row + 1) + " into row " + std::to_string(next + 1));
    int top = 0, bottom = 0, nextTop = 0, nextBottom = 0;
    ASSERT_TRUE(Page().GetChannelBand(row, &top, &bottom));
    ASSERT_TRUE(Page().GetChannelBand(next, &nextTop, &nextBottom));
    const ui::Point from = onCompositor(Page().ClientToScreen({page.left + page.Width() / 4, (top + bottom) / 2}));
    const ui::Point to = onCompositor(Page().ClientToScreen({page.left + 3 * page.Width() / 4, (nextTop + nextBottom) / 2}));
    Compositor()->MovePointer(from.x, from.y);
    Compositor()->PressPointerButton(true);
    ASSERT_TRUE(testhooks::WaitUntil([] { return RawSelection.pressState == 1; }, kWaitMs)) << "the press missed the page";
    for (int step = 1; step <= 4; ++step) {
      const std::size_t mark = LogSize();
      ASSERT_NO_FATAL_FAILURE(MakeAFrameLate(id, [&] {
        Compositor()->MovePointer(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
      }));
      WaitForAnsweredFrame(main_, mark);
      ASSERT_NE(RawSelection.pressState, 0) << "the drag ended at step " << step << " with the button held";
    }
    ASSERT_TRUE(testhooks::WaitUntil([] { return RawSelection.pressState == 2; }, kWaitMs)) << "no drag";
    // The menu runs its own loop inside the release: read there, and closed by Escape.
    bool menu = false;
    testhooks::SetRepeatingTask(5, [&menu] {
      if (menu || !testhooks::ShownPopupMenu().has_value()) return;
      menu = true;
      testhooks::ChooseInShownPopupMenu(-1);
    });
    Compositor()->PressPointerButton(false);
    EXPECT_TRUE(testhooks::WaitUntil(
        [&menu] { return menu && !testhooks::ShownPopupMenu().has_value() && RawSelection.pressState == 0; }, kWaitMs))
        << "the drag's release opened no menu";
    testhooks::SetRepeatingTask(0, {});
  }
  EXPECT_FALSE(ErrorTold());
}

// The Analysis range window (maximised, so that its place on the compositor's screen is known):
// its start groove pressed through the compositor's pointer and held. Each run-out of the
// groove's repeat (its 0.5 s) steps, a frame drawn and answered late after it; at the release
// the hold ends and nothing steps after it.
TEST_F(WaylandLateFrames, ATimePanelsGrooveHeldStepsUntilItsReleaseOnly) {
  LyrDlgAnalysisRange* range = nullptr;
  Toplevel window;
  std::optional<ui::Point> offset;
  ASSERT_NO_FATAL_FAILURE(OpenAnalysisRangeMaximised(&range, &window, &offset));
  const std::uint64_t id = IdOf(*range);
  LyrDlgTimePointCompact& panel = *range->StartPanel();
  ASSERT_NO_FATAL_FAILURE(PressTheGroove(panel, *offset));
  // Four steps, a frame late after each.
  for (int i = 0; i < 4; ++i) {
    const std::string now = Shown(panel);
    const std::size_t mark = LogSize();
    EXPECT_GE(testhooks::RunOutControlTimers(panel, IDC_TP_SLIDER), 1) << "the hold ended with the button down";
    EXPECT_NE(Shown(panel), now) << "the hold did not step";
    ASSERT_NO_FATAL_FAILURE(MakeAFrameLate(id));
    WaitForAnsweredFrame(window, mark);
  }
  EXPECT_GE(testhooks::ArmedControlTimers(panel, IDC_TP_SLIDER), 1) << "the hold ended with the button down";

  ReleaseEndsTheHold(panel, "made on the window");
  CancelTheRangeWindow(*range);
}

// The groove held, then the workspace switched by weston's key (Super+F2) with the button still
// down: weston tells the program nothing of it. The groove may step on while the button is held
// there; the release made there (weston hands it over through its grab) ends the hold, and nothing
// steps after it, there or once the window's workspace shows again (Super+F1).
TEST_F(WaylandLateFrames, AGrooveHeldAcrossAWorkspaceSwitchStopsAtTheReleaseMadeThere) {
  LyrDlgAnalysisRange* range = nullptr;
  Toplevel window;
  std::optional<ui::Point> offset;
  ASSERT_NO_FATAL_FAILURE(OpenAnalysisRangeMaximised(&range, &window, &offset));
  LyrDlgTimePointCompact& panel = *range->StartPanel();
  // (The window's part of the screen, as it shows before the switch.)
  const ScreenPicture there = TakeScreenPicture(*Compositor(), folder_->Path() + "/workspace_1.ppm");
  ASSERT_TRUE(there.valid());
  const auto windowShows = [&](double share) {
    const ScreenPicture now = TakeScreenPicture(*Compositor(), folder_->Path() + "/workspace_now.ppm");
    return AlikeShare(there, now, 0, 100, now.width, now.height - 60) >= share;
  };
  ASSERT_NO_FATAL_FAILURE(PressTheGroove(panel, *offset));

  Compositor()->PressKeys("super+F2");
  ASSERT_TRUE(testhooks::WaitUntil([&] { return !windowShows(0.5); }, kWaitMs)) << "weston did not switch the workspace";
  for (int i = 0; i < 3; ++i) testhooks::RunOutControlTimers(panel, IDC_TP_SLIDER);  // (it may step while held)
  const std::string released = ReleaseEndsTheHold(panel, "made on the other workspace");

  Compositor()->PressKeys("super+F1");
  EXPECT_TRUE(testhooks::WaitUntil([&] { return windowShows(0.5); }, kWaitMs)) << "the window's workspace did not come back";
  EXPECT_EQ(testhooks::RunOutControlTimers(panel, IDC_TP_SLIDER), 0) << "it steps once its window shows again";
  EXPECT_EQ(Shown(panel), released) << "it moved once its window showed again";
  CancelTheRangeWindow(*range);
}

}  // namespace
}  // namespace wayland_sizes
