// A press held through the server on a control that acts again while held (the Analysis range
// window's start groove, the frame bar's groove, the Logic window's count arrow), whose window
// then leaves the screen with the button still down: the desktop switched away by the window
// manager's keys, the window minimised, or the desktop shown; the button let go there, the window away a while, then back. What shows at the
// return is what showed as the window went, and OK stores it. The toolkit's repeat timers run
// out when the row says (a number of run-outs stands for the time held or away). Beside it: a
// hold whose window only loses the focus to another program's window steps on until its
// release, and a thumb dragged and let go on another desktop is taken back, every time.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <span>
#include <string>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/frame/window_command_states.h"
#include "app/settings/logic_template_file.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/testing/window_state_hooks.h"
#include "tests/desktop_windows/night_on_the_desktop.h"
#include "tests/support/panel_time.h"

extern char** environ;

namespace {

using xdesk::MapState;
using xdesk::Xdo;

// How the user sends the window away and brings it back: the window manager's keys for the next
// desktop and back, the window's minimise and its activation, the keys that show the desktop.
enum class AwayBy { Desktop, Minimise, ShowDesktop };
const std::pair<const char*, AwayBy> kAwayRoads[] = {{"the desktop switched", AwayBy::Desktop},
                                                     {"the window minimised", AwayBy::Minimise},
                                                     {"the desktop shown", AwayBy::ShowDesktop}};

void SendAway(AwayBy by, std::uint64_t window) {
  switch (by) {
    case AwayBy::Desktop: Xdo("key ctrl+alt+Right"); break;
    case AwayBy::Minimise: Xdo("windowminimize " + xdesk::Hex(window)); break;
    case AwayBy::ShowDesktop: Xdo("key super+d"); break;
  }
}
void BringBack(AwayBy by, std::uint64_t window) {
  switch (by) {
    case AwayBy::Desktop: Xdo("key ctrl+alt+Left"); break;
    case AwayBy::Minimise: Xdo("windowactivate --sync " + xdesk::Hex(window)); break;
    case AwayBy::ShowDesktop: Xdo("key super+d"); break;
  }
}

std::string ScreenPoint(ui::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// One control held: the window it lies in, its timers' owner, what it shows and drives.
struct HeldControl {
  ui::Window& host;
  int id;
  std::uint64_t window;  // the top-level window, as the server knows it
  std::function<std::string()> shown;
};

class HeldWhileAway : public NightOnTheDesktop {
 protected:
  void SetUp() override {
    NightOnTheDesktop::SetUp();
    if (!xdesk::WindowManagerRuns()) GTEST_SKIP() << "the desktops and minimising are the window manager's";
  }
  void TearDown() override {
    Xdo("mouseup 1");
    Xdo("set_desktop 0");
    NightOnTheDesktop::TearDown();
  }

  // The window shown where it stays (its re-fit over) and active.
  void Settled(ui::Window& w, std::uint64_t id) {
    ASSERT_TRUE(testhooks::WaitUntil([id] { return MapState(id) == "IsViewable"; }, kWaitMs));
    ASSERT_TRUE(testhooks::WaitUntil([&w] { return testhooks::RefitTimesOver(w); }, 3 * kWaitMs));
    Xdo("windowactivate --sync " + xdesk::Hex(id));
    testhooks::ProcessMessages();
  }

  // Pressed at `at` (on the screen) through the server and held: the press's step and three
  // run-outs of its repeat (about 0.3 s). The window then leaves the screen `by` the user's
  // way with the button still down, the button is let go there, the window stays away for
  // twenty run-outs' time (about 4 s: none is armed) and comes back. Returns what showed as the
  // program heard its window go.
  std::string HoldThenAway(AwayBy by, ui::Point at, const HeldControl& c) {
    const std::string before = c.shown();
    Xdo("mousemove " + ScreenPoint(at) + " mousedown 1");
    EXPECT_TRUE(testhooks::WaitUntil([&] { return c.shown() != before; }, kWaitMs))
        << "the press did not step: " << before;
    for (int i = 0; i < 3; ++i) EXPECT_GE(testhooks::RunOutControlTimers(c.host, c.id), 1) << "the press held does not repeat";
    EXPECT_NE(c.shown(), before);

    SendAway(by, c.window);
    EXPECT_TRUE(testhooks::WaitUntil([&c] { return MapState(c.window) != "IsViewable"; }, kWaitMs))
        << "the window manager left the window on the screen";
    EXPECT_TRUE(testhooks::WaitUntil([&c] { return testhooks::ArmedControlTimers(c.host, c.id) == 0; }, kWaitMs))
        << "it repeats while its window is away: " << c.shown();
    const std::string gone = c.shown();
    Xdo("mouseup 1");
    for (int i = 0; i < 20; ++i) testhooks::RunOutControlTimers(c.host, c.id);
    EXPECT_EQ(c.shown(), gone) << "it moved while its window was away";

    BringBack(by, c.window);
    EXPECT_TRUE(testhooks::WaitUntil([&c] { return MapState(c.window) == "IsViewable"; }, kWaitMs));
    testhooks::ProcessMessages();
    EXPECT_EQ(testhooks::RunOutControlTimers(c.host, c.id), 0) << "it repeats after its window came back";
    EXPECT_EQ(c.shown(), gone) << "what shows at the return is not what showed as the window went";
    return gone;
  }

  LyrDlgAnalysisRange* OpenAnalysisRange() {
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE));
    LyrDlgAnalysisRange* range = Frame().AnalysisRangeDlg;
    EXPECT_NE(range, nullptr);
    return range;
  }
  // OK in the Analysis range window; the start it stores, in seconds.
  double OkStoresStart(LyrDlgAnalysisRange& range) {
    if (ResultModifiedState == 2 || Doc().ScreeningMarker != -1) testhooks::AnswerMessageBox(ui::IDOK);
    EXPECT_TRUE(testhooks::ClickControlWithMouse(range, ui::IDOK));
    testhooks::ProcessMessages();
    EXPECT_EQ(Frame().AnalysisRangeDlg, nullptr) << "OK did not close the window";
    return static_cast<double>(Doc().ChInfo[0].startOffset) / 64.0;
  }
};

TEST_F(HeldWhileAway, ATimePanelsGrooveHeldStopsAsItsWindowGoesAndOkStoresWhatShowedThen) {
  for (const auto& [what, by] : kAwayRoads) {
    SCOPED_TRACE(what);
    LyrDlgAnalysisRange* range = OpenAnalysisRange();
    ASSERT_NE(range, nullptr);
    const std::uint64_t id = testhooks::NativeWindowId(*range);
    ASSERT_NO_FATAL_FAILURE(Settled(*range, id));
    LyrDlgTimePointCompact& panel = *range->StartPanel();
    const std::optional<ui::Rect> slider = testhooks::ScrollControlIntoView(panel, IDC_TP_SLIDER);
    ASSERT_TRUE(slider.has_value());
    const HeldControl held{panel, IDC_TP_SLIDER, id, [&panel] {
                             return paneltime::TimeText(panel) + ", thumb " +
                                    std::to_string(panel.Item(IDC_TP_SLIDER).GetPos());
                           }};
    const std::string gone = HoldThenAway(by, {slider->left + slider->Width() * 3 / 4, (slider->top + slider->bottom) / 2}, held);
    const std::int32_t seconds = panel.GetSeconds();
    EXPECT_EQ(OkStoresStart(*range), seconds) << "OK stored another start than " << gone;
  }
}

TEST_F(HeldWhileAway, TheFrameBarsGrooveHeldStopsAsTheMainWindowGoes) {
  LyrFrameBar& bar = *Frame().EpochBar;
  bar.SliderPauseMs = 0;
  for (const auto& [what, by] : kAwayRoads) {
    SCOPED_TRACE(what);
    ASSERT_NO_FATAL_FAILURE(Settled(Frame(), mainId_));
    bar.Item(LyrFrameBar::kSlider).SetPos(0);
    const std::optional<ui::Rect> slider = testhooks::ScrollControlIntoView(bar, LyrFrameBar::kSlider);
    ASSERT_TRUE(slider.has_value());
    const HeldControl held{bar, LyrFrameBar::kSlider, mainId_, [&] {
                             return "epoch " + std::to_string(Doc().CurrentEpoch) + ", thumb " +
                                    std::to_string(bar.Item(LyrFrameBar::kSlider).GetPos()) + ", " +
                                    bar.GetDlgItemText(LyrFrameBar::kTimeLabel);
                           }};
    HoldThenAway(by, {slider->left + slider->Width() * 9 / 10, (slider->top + slider->bottom) / 2}, held);
  }
}

// Held down from 20 used conditions; OK stores the count that showed as the window went.
TEST_F(HeldWhileAway, TheLogicWindowsCountArrowHeldStopsAsItsWindowGoes) {
  Doc().Params.stageType.stageType = 0;
  Doc().LastScreenedEpoch = 0;  // (Modify Logic waits for a screened page)
  // Twenty copies of the first condition, whose channel (the recognition's EMG) is chosen.
  Doc().Params.waveForm.emgChannel = 2;
  auto& set = Doc().Params.logic.sets[0];
  ASSERT_NE(set[0].stage, 0) << "the first condition is unused";
  for (std::size_t i = 1; i < set.size(); ++i) set[i] = set[0];
  for (const auto& [what, by] : kAwayRoads) {
    SCOPED_TRACE(what);
    ASSERT_EQ(CountUsedConditions(std::span<const LogicCondition>(set.data(), set.size())), 20);
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), 32808));
    LyrRawDlgDiscussin* logic = Frame().LogicDlg;
    ASSERT_NE(logic, nullptr);
    const std::uint64_t id = testhooks::NativeWindowId(*logic);
    ASSERT_NO_FATAL_FAILURE(Settled(*logic, id));
    ASSERT_EQ(logic->GetDlgItemText(IDC_LOGIC_COUNT), "20");
    // The down arrow: below the up arrow, as far from the bottom as that is from the top.
    const std::optional<ui::Point> up = testhooks::RepeatingPartOf(*logic, IDC_LOGIC_COUNT_SPIN);
    const std::optional<ui::Rect> arrows = testhooks::ScrollControlIntoView(*logic, IDC_LOGIC_COUNT_SPIN);
    ASSERT_TRUE(up.has_value() && arrows.has_value());
    const ui::Point upOnScreen = logic->ClientToScreen(*up);
    const ui::Point down{upOnScreen.x, arrows->bottom - (upOnScreen.y - arrows->top)};
    const HeldControl held{*logic, IDC_LOGIC_COUNT_SPIN, id, [logic] {
                             return "count " + logic->GetDlgItemText(IDC_LOGIC_COUNT) + ", rows " +
                                    std::to_string(logic->Item(IDC_LOGIC_LIST).GetCount());
                           }};
    HoldThenAway(by, down, held);
    const std::string count = logic->GetDlgItemText(IDC_LOGIC_COUNT);
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    testhooks::AnswerMessageBox(ui::IDOK);  // (a refusal, should one come, named below)
    ASSERT_TRUE(testhooks::ClickControlWithMouse(*logic, ui::IDOK));
    testhooks::ProcessMessages();
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes) << testhooks::ShownMessageBoxes().back().text;
    ASSERT_EQ(Frame().LogicDlg, nullptr) << "OK did not close the window";
    EXPECT_EQ(std::to_string(CountUsedConditions(std::span<const LogicCondition>(set.data(), set.size()))), count)
        << "OK stored another count";
    for (std::size_t i = 1; i < set.size(); ++i) set[i] = set[0];
  }
}

// Another program's window takes the focus while the groove is held (about 2 s): the groove
// steps on, and stops at the release, which the server still gives the window pressed.
TEST_F(HeldWhileAway, AHoldWhoseWindowLosesTheFocusToAnotherProgramStepsOnUntilItsRelease) {
  LyrDlgAnalysisRange* range = OpenAnalysisRange();
  ASSERT_NE(range, nullptr);
  const std::uint64_t id = testhooks::NativeWindowId(*range);
  ASSERT_NO_FATAL_FAILURE(Settled(*range, id));
  LyrDlgTimePointCompact& panel = *range->StartPanel();
  const auto thumb = [&panel] { return panel.Item(IDC_TP_SLIDER).GetPos(); };
  const std::optional<ui::Rect> slider = testhooks::ScrollControlIntoView(panel, IDC_TP_SLIDER);
  ASSERT_TRUE(slider.has_value());
  const int from = thumb();
  Xdo("mousemove " + ScreenPoint({slider->left + slider->Width() * 9 / 10, (slider->top + slider->bottom) / 2}) +
      " mousedown 1");
  ASSERT_TRUE(testhooks::WaitUntil([&] { return thumb() != from; }, kWaitMs)) << "the press did not step";

  // Another program's window, in a corner away from the pointer, made the active one.
  pid_t other = 0;
  char name[] = "xmessage";
  char geometry[] = "-geometry";
  char place[] = "+0+0";
  char title[] = "-title";
  char word[] = "another program";
  char text[] = "Another program";
  char* argv[] = {name, geometry, place, title, word, text, nullptr};
  ASSERT_EQ(::posix_spawnp(&other, "xmessage", nullptr, nullptr, argv, environ), 0);
  struct Ended {
    pid_t pid;
    ~Ended() {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  } ended{other};
  Xdo("search --sync --name \"^another program$\" windowactivate --sync");
  ASSERT_TRUE(testhooks::WaitUntil([id] { return xdesk::ManagerActiveWindow() != id; }, kWaitMs))
      << "the other program's window did not take the focus";
  testhooks::ProcessMessages();
  // The rest of the 2 s held: each run-out steps on (a groove step is a small part of the
  // night, far from the press point).
  for (int i = 0; i < 20; ++i) {
    const int now = thumb();
    EXPECT_GE(testhooks::RunOutControlTimers(panel, IDC_TP_SLIDER), 1) << "the hold ended with the focus";
    EXPECT_GT(thumb(), now) << "the hold stepped no more once the focus went";
  }
  Xdo("mouseup 1");
  EXPECT_TRUE(testhooks::WaitUntil([&] { return testhooks::ArmedControlTimers(panel, IDC_TP_SLIDER) == 0; }, kWaitMs))
      << "the release did not end the hold";
}

// The Start thumb dragged toward the middle, the desktop switched and the button let go there,
// then back: thumb and field are those from before the press, each time.
TEST_F(HeldWhileAway, AThumbDragLetGoOnAnotherDesktopIsTakenBackEveryTime) {
  LyrDlgAnalysisRange* range = OpenAnalysisRange();
  ASSERT_NE(range, nullptr);
  const std::uint64_t id = testhooks::NativeWindowId(*range);
  ASSERT_NO_FATAL_FAILURE(Settled(*range, id));
  LyrDlgTimePointCompact& panel = *range->StartPanel();
  const auto shown = [&panel] {
    return paneltime::TimeText(panel) + ", " + std::to_string(panel.GetSeconds()) + " s, thumb " +
           std::to_string(panel.Item(IDC_TP_SLIDER).GetPos());
  };
  const std::optional<ui::Rect> slider = testhooks::ScrollControlIntoView(panel, IDC_TP_SLIDER);
  ASSERT_TRUE(slider.has_value());
  const int y = (slider->top + slider->bottom) / 2;
  const std::string before = shown();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    Xdo("mousemove " + ScreenPoint({slider->left + 5, y}) + " mousedown 1");
    Xdo("mousemove " + ScreenPoint({slider->left + slider->Width() / 4, y}));
    Xdo("mousemove " + ScreenPoint({slider->left + slider->Width() / 2, y}));
    ASSERT_TRUE(testhooks::WaitUntil([&] { return shown() != before; }, kWaitMs)) << "the thumb did not follow";
    ASSERT_NO_FATAL_FAILURE(LetGoOnTheOtherDesktop(mainId_, id));
    testhooks::ProcessMessages();
    EXPECT_EQ(shown(), before) << "the drag let go on another desktop was kept";
  }
  EXPECT_EQ(OkStoresStart(*range), 0.0);
}

}  // namespace
