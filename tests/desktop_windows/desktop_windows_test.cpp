// The program's windows on a real X server, as a user's desktop shows them. With a window
// manager (openbox): every window that every menu of every window opens is owned by a visible
// window of the program (its WM_TRANSIENT_FOR), shows its title bar on the screen and closes by
// Escape; windows opened from buttons inside dialogs, the frame windows (About, Result File
// Compare) and the floating windows stay owned and above the main window after a click on it;
// a window whose message box has closed lies above the main window and holds the keyboard;
// Return presses a dialog's default button from its fields. Without a window manager: every
// window still closes by Escape or a control of its own. Run by under_window_manager.sh (Xvfb,
// with or without openbox); the window system is read with xprop and keys are typed and the
// mouse clicked with xdotool, as the user's keyboard and mouse do.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/results/lyr_dlg_report.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/frame/lyr_about.h"
#include "app/video/lyr_dlg_video_auto_play.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app/settings/lyr_raw_dlg_wfr_result.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app_shell/app_fixture.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dock_frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_titles.h"
#include "tests/support/menu_commands.h"
#include "tests/support/suite_night.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/video_player/fake_player.h"

namespace {

constexpr std::uint32_t kCmdHumanReport = 33044;  // workspace: Analysis > Report > Human report...

// The window system, read and driven as a user's tools do it (x_desktop.h).
using namespace xdesk;

bool Shown(std::uint64_t id) {
  for (const auto& w : testhooks::ShownTopLevelWindows())
    if (w.nativeId == id) return true;
  return false;
}

std::set<std::uint64_t> ShownIds() {
  std::set<std::uint64_t> ids;
  for (const auto& w : testhooks::ShownTopLevelWindows()) ids.insert(w.nativeId);
  return ids;
}

int IndexIn(const std::vector<std::uint64_t>& list, std::uint64_t id) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == id) return static_cast<int>(i);
  return -1;
}

// --- Menus --------------------------------------------------------------------------------

using menuwalk::MenuCommand;

// Commands that leave the program, start another program, change the edition or close the
// recording (the rest would be greyed).
bool NotSwept(std::uint32_t id) {
  static const std::set<std::uint32_t> skipped = {ui::ID_APP_EXIT, ID_UTILITY_EXIT, ui::ID_FILE_NEW, 33153, 33126,
                                                  33165, 33170, 33167, 33123};
  if (skipped.count(id) != 0) return true;
  if (id >= ui::ID_FILE_MRU_FILE1 && id < ui::ID_FILE_MRU_FILE1 + 16) return true;
  return id >= 32992 && id <= 33000;
}

constexpr int kMapMs = 8000;   // the longest a window may take to show under the sanitizers
constexpr int kCloseMs = 8000;

class DesktopWindows : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by under_window_manager.sh";
    wm_ = WindowManagerRuns();
    // The window routine's own check: a window without a visible owner or off the work area.
    testhooks::CheckWindowRules(true);
    testhooks::SetWindowRuleBreachHandler([this](const std::string& what) { Fail("window rule: " + what); });
    StartWithNight();
  }
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    if (!titles_.empty()) {
      std::cout << "windows opened:";
      for (const std::string& t : titles_) std::cout << " \"" << t << "\"";
      std::cout << "\n";
    }
    ExpectNoFailures();
    testhooks::SetWindowRuleBreachHandler({});
    testhooks::CheckWindowRules(false);
    AppTest::TearDown();
  }

  void StartWithNight() {
    ASSERT_TRUE(Start());
    night_ = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.1));
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    ASSERT_EQ(DocumentLoaded, 1);
    mainId_ = testhooks::NativeWindowId(Frame());
    ASSERT_NE(mainId_, 0u);
    if (wm_) {
      ASSERT_TRUE(testhooks::WaitUntil([this] { return !FrameExtents(mainId_).empty(); }, kMapMs))
          << "the window manager never framed the main window";
    }
    testhooks::Reset();
  }

  void Fail(const std::string& what) { failures_.push_back(what); }

  // Every window shown now that has not been looked at: its owner, its title bar, then Escape.
  void HandleNewWindows() {
    for (const testhooks::TopLevelWindow& w : testhooks::ShownTopLevelWindows()) {
      if (w.isMain || w.nativeId == 0 || handled_.count(w.nativeId) != 0) continue;
      handled_.insert(w.nativeId);
      Handle(w);
    }
  }

  void Handle(const testhooks::TopLevelWindow& w) {
    const std::uint64_t id = w.nativeId;
    const std::string name = "\"" + w.title + "\" (" + where_ + ")";
    // A docked window taken out of the main window stays as the user left it.
    if (dynamic_cast<ui::DockFrame*>(w.window) != nullptr) return;
    ++swept_;
    titles_.insert(w.title);
    if (!wm_) return HandleWithoutManager(w, name);
    if (!testhooks::WaitUntil([id] { return !Shown(id) || !FrameExtents(id).empty(); }, kMapMs)) {
      Fail(name + ": the window manager never framed it");
    }
    if (!Shown(id)) return;
    if (w.ownedKind) {
      const std::uint64_t owner = TransientFor(id);
      if (owner == 0 || owner == id || ShownIds().count(owner) == 0)
        Fail(name + ": owned by " + Hex(owner) + ", not by a visible window of the program");
    }
    // Within the window that owns it, where it fits there.
    ui::Rect placed{}, owner{};
    const std::uint64_t ownerId = w.ownedKind ? TransientFor(id) : 0;
    for (const auto& now : testhooks::ShownTopLevelWindows()) {
      if (now.nativeId == id) placed = now.frame;
      if (now.nativeId == ownerId) owner = now.frame;
    }
    if (ownerId != 0 && placed.Width() <= owner.Width() && placed.Height() <= owner.Height() &&
        (placed.left < owner.left || placed.top < owner.top || placed.right > owner.right || placed.bottom > owner.bottom))
      Fail(name + ": opens at (" + std::to_string(placed.left) + ", " + std::to_string(placed.top) +
           "), past the window that owns it (" + std::to_string(owner.left) + ", " + std::to_string(owner.top) + ", " +
           std::to_string(owner.right) + ", " + std::to_string(owner.bottom) + ")");
    // The title bar lies on the screen.
    const std::vector<int> edges = FrameExtents(id);
    for (const auto& now : testhooks::ShownTopLevelWindows()) {
      if (now.nativeId != id || edges.empty()) continue;
      if (now.frame.top < 0 || now.frame.left < 0 || now.frame.bottom > 768)
        Fail(name + ": its frame reaches off the screen (top " + std::to_string(now.frame.top) + ", bottom " +
             std::to_string(now.frame.bottom) + ")");
    }
    // Escape goes to the window that has the keyboard: the new one.
    if (!testhooks::WaitUntil([id] { return ManagerActiveWindow() == id; }, kMapMs))
      Fail(name + ": does not take the keyboard when it opens");
    TypeKey("Escape");
    // (What its closing shows meanwhile, a message, is looked at in turn.)
    const bool closed = testhooks::WaitUntil(
        [this, id] {
          HandleNewWindows();
          return !Shown(id);
        },
        kCloseMs);
    if (closed) return;
    if (w.ownedKind) Fail(name + ": Escape does not close it");
    testhooks::CloseTopLevel(id);
    if (!testhooks::WaitUntil(
            [this, id] {
              HandleNewWindows();
              return !Shown(id);
            },
            kCloseMs))
      Fail(name + ": neither Escape nor its close box closes it");
  }

  // Without a window manager there is no frame, no close box and nobody to give the keyboard:
  // the window takes it itself and closes by Escape, else by a control of its own.
  void HandleWithoutManager(const testhooks::TopLevelWindow& w, const std::string& name) {
    const std::uint64_t id = w.nativeId;
    if (!testhooks::WaitUntil([id] { return !Shown(id) || testhooks::ActiveNativeWindowId() == id; }, kMapMs))
      Fail(name + ": does not take the keyboard when it opens");
    if (!Shown(id)) return;
    TypeKey("Escape");
    auto gone = [this, id] {
      HandleNewWindows();
      return !Shown(id);
    };
    if (testhooks::WaitUntil(gone, kCloseMs)) return;
    // Its own Cancel (or OK, or Close) button.
    bool clicked = false;
    if (auto* dialog = dynamic_cast<ui::Dialog*>(w.window); dialog != nullptr && testhooks::ShownTopLevelWindows().size() > 0)
      for (int control : {ui::IDCANCEL, ui::IDOK})
        if (!clicked && dialog->Item(control).Exists() && dialog->Item(control).IsVisible() &&
            dialog->Item(control).IsEnabled())
          clicked = testhooks::ClickControlWithMouse(*dialog, control);
    if (!clicked || !testhooks::WaitUntil(gone, kCloseMs)) Fail(name + ": neither Escape nor a control of its own closes it");
  }

  // Whether a command of the frame is offered (not greyed) now.
  static bool Offered(ui::Frame& frame, std::uint32_t id) {
    ui::CmdUI state(id);
    if (frame.OnCmdMsg(id, ui::CmdMode::Update, &state)) return state.IsEnabled();
    return frame.OnCmdMsg(id, ui::CmdMode::Probe, nullptr);
  }

  // Chooses each command of the frame's menus with the mouse; what opens is looked at and closed.
  // `only`, when given, picks the commands swept.
  int Sweep(ui::Frame& frame, const std::string& frameName,
            const std::function<bool(const MenuCommand&)>& only = {}) {
    int chosen = 0;
    for (const MenuCommand& c : menuwalk::BarCommandsOf(frame)) {
      if (NotSwept(c.id) || (only && !only(c))) continue;
      where_ = frameName + " > " + c.text;
      for (std::uint64_t id : ShownIds()) handled_.insert(id);
      const bool offered = Offered(frame, c.id);
      const bool ran = testhooks::ClickMenuCommand(frame, c.path, c.id);
      if (!ran) {
        // A greyed command is not chosen; an offered one that the click missed fails.
        if (offered) Fail(where_ + ": the click on the offered command did not land");
        continue;
      }
      ++chosen;
      testhooks::WaitUntil(
          [this] {
            HandleNewWindows();
            return true;
          },
          0);
      testhooks::ProcessMessages();
      // Forget the windows that went: the toolkit may show a window again under its old id.
      std::set<std::uint64_t> still;
      for (std::uint64_t id : ShownIds()) still.insert(id);
      handled_ = still;
    }
    return chosen;
  }

  void ExpectNoFailures() {
    for (const std::string& f : failures_) ADD_FAILURE() << f;
    failures_.clear();
  }

  // --- One window at a time -----------------------------------------------------------------

  ui::Rect FrameOf(std::uint64_t id) const {
    for (const auto& w : testhooks::ShownTopLevelWindows())
      if (w.nativeId == id) return w.frame;
    return {};
  }

  bool AboveMain(std::uint64_t id) const {
    const auto stack = StackingBottomToTop();
    return IndexIn(stack, mainId_) >= 0 && IndexIn(stack, id) > IndexIn(stack, mainId_);
  }

  // A click on the main window where the window does not cover it.
  void ClickMainWindowBeside(std::uint64_t id) {
    const ui::Rect main = FrameOf(mainId_);
    const ui::Rect over = FrameOf(id);
    // Its title bar: a click there gives the main window the keyboard and nothing else.
    for (const ui::Point p : {ui::Point{main.left + 200, main.top + 8}, ui::Point{main.right - 300, main.top + 8},
                              ui::Point{(main.left + main.right) / 2, main.top + 8}}) {
      if (p.x >= over.left && p.x < over.right && p.y >= over.top && p.y < over.bottom) continue;
      ClickScreenAt(p.x, p.y);
      testhooks::WaitUntil([this] { return ManagerActiveWindow() == mainId_; }, 1000);
      testhooks::ProcessMessages();
      return;
    }
    // It covers the whole title bar: the main window is raised as the task bar raises it.
    std::system(("xdotool windowactivate " + Hex(mainId_) + " >/dev/null 2>&1").c_str());
    testhooks::WaitUntil([this] { return ManagerActiveWindow() == mainId_; }, 1000);
    testhooks::ProcessMessages();
  }

  // The window: owned by a visible window of the program, its frame on the screen, above the
  // main window after a click on the main window.
  void ExpectOwnedOnScreenAndAbove(std::uint64_t id, const std::string& name) {
    SCOPED_TRACE(name);
    titles_.insert(name);
    ASSERT_NE(id, 0u);
    // Framed, owned by a window that shows, and given the keyboard (a window whose owner went
    // from the screen is shown again under its new owner).
    EXPECT_TRUE(testhooks::WaitUntil(
        [id] {
          return !FrameExtents(id).empty() && ShownIds().count(TransientFor(id)) != 0 && ManagerActiveWindow() == id;
        },
        kMapMs))
        << "not framed, owned and active";
    ASSERT_FALSE(FrameExtents(id).empty()) << "never framed";
    const std::uint64_t owner = TransientFor(id);
    EXPECT_TRUE(owner != 0 && owner != id && ShownIds().count(owner) != 0) << "owned by " << Hex(owner);
    EXPECT_TRUE(testhooks::WaitUntil(
        [this, id] {
          const ui::Rect f = FrameOf(id);
          return f.top >= 0 && f.left >= 0 && f.bottom <= 768 && f.right <= 1366;
        },
        kMapMs))
        << "its frame reaches off the screen (" << FrameOf(id).left << ", " << FrameOf(id).top << ", "
        << FrameOf(id).right << ", " << FrameOf(id).bottom << ")";
    EXPECT_GT(FrameExtents(id)[2], 0) << "a title bar";
    ClickMainWindowBeside(id);
    EXPECT_TRUE(AboveMain(id)) << "a click on the main window puts it behind";
  }

  // Escape typed into the window (given the keyboard first) ends `gone`.
  bool EscapeEnds(std::uint64_t id, const std::function<bool()>& gone) {
    if (wm_) {
      std::system(("xdotool windowactivate " + Hex(id) + " >/dev/null 2>&1").c_str());
      testhooks::WaitUntil([id] { return ManagerActiveWindow() == id; }, kMapMs);
    }
    EXPECT_TRUE(testhooks::WaitUntil([id] { return testhooks::ActiveNativeWindowId() == id; }, kMapMs))
        << Hex(id) << " does not have the keyboard";
    TypeKey("Escape");
    return testhooks::WaitUntil(gone, kCloseMs);
  }

  // The menu path of a command of the frame (empty when its menus do not offer it).
  static std::vector<int> PathOf(ui::Frame& frame, std::uint32_t id) {
    for (const MenuCommand& c : menuwalk::BarCommandsOf(frame))
      if (c.id == id) return c.path;
    return {};
  }
  static bool Choose(ui::Frame& frame, std::uint32_t id) {
    const std::vector<int> path = PathOf(frame, id);
    return !path.empty() && testhooks::ClickMenuCommand(frame, path, id);
  }

  LyrWorkspaceFrame& Workspace() { return *Frame().WorkspaceView()->Frame(); }

  // A video bound to the night (over the stand-in player: two files of its first minutes),
  // shown in the video pane of the workspace.
  LyrWorkspaceDummyView& AttachVideo() {
    LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
    fake_player::S() = {};
    const std::filesystem::path folder = folder_->Path();
    for (const char* name : {"a.mpg", "b.mpg"}) std::ofstream((folder / name).string()) << "x";
    ws.Video.BindEntryPoints(fake_player::Table());
    ws.Video.SetRecords({{10.0, 100.0, (folder / "a.mpg").string(), {{0.0, 90.0}}},
                         {102.0, 200.0, (folder / "b.mpg").string(), {{0.0, 98.0}}}});
    Frame().VideoFilePath = (folder / "set.hdr").string();
    Frame().WorkspaceTabs.SelectPane(12);
    Frame().WorkspaceTabs.ShowSelectedPane(12);
    Frame().WorkspaceTabs.CurrentPane = 12;
    EXPECT_TRUE(ws.VideoPane.CreateIn(Frame().WorkspaceTabs.PaneWindow(12)));
    EXPECT_EQ(ws.Video.OpenVideo(0), 1);
    testhooks::ProcessMessages();
    return ws;
  }

  void FrameAndFloatingWindows();
  void Picture(const std::string& name);

  std::string night_;
  std::string shotPrefix_;
  bool wm_ = true;
  std::set<std::string> titles_;
  std::uint64_t mainId_ = 0;
  std::set<std::uint64_t> handled_;
  std::vector<std::string> failures_;
  std::string where_;
  int swept_ = 0;
};

// Each window's menus in a program of its own start (what one sweep leaves, a window taken out
// of the main window or put away, does not hide the next window's menus).
TEST_F(DesktopWindows, MainWindowMenus) {
  // A main window that does not fill the screen shows where its dialogs open.
  Frame().ShowWindow(ui::SW_RESTORE);
  Frame().MoveWindow(ui::Rect{150, 80, 1150, 720});
  ASSERT_TRUE(testhooks::WaitUntil(
      [this] {
        for (const auto& w : testhooks::ShownTopLevelWindows())
          if (w.isMain) return w.frame.left >= 100 && w.frame.right <= 1200;
        return false;
      },
      kMapMs));
  // Windows opened inside a command (modal dialogs, messages) are looked at from its loop.
  testhooks::SetRepeatingTask(20, [this] { HandleNewWindows(); });
  const int chosen = Sweep(Frame(), "main window");
  testhooks::SetRepeatingTask(0, {});
  std::cout << "main window: " << chosen << " commands chosen, " << swept_ << " windows looked at and closed\n";
  EXPECT_GT(chosen, 35);
  EXPECT_GT(swept_, 25);
  // Among them the windows of the frame and of the issues seen before.
  const std::set<std::string> wanted = {"ABOUT",     "Hypnogram Utility", "Multi-screening", "Screening",
                                        "Gain",      "Type",              "Data Processing", "Make AVI file",
                                        "Open",      "Save As",           "Print"};
  for (const std::string& title : wanted) EXPECT_EQ(titles_.count(title), 1u) << "the sweep did not open \"" << title << "\"";
  ExpectNoFailures();
}

TEST_F(DesktopWindows, WorkspaceAndTrendWindowMenus) {
  CMainFrame& f = Frame();
  LyrWorkspaceFrame* workspace = f.WorkspaceView() != nullptr ? f.WorkspaceView()->Frame() : nullptr;
  LyrTrendFrame* trend = f.TrendView() != nullptr ? f.TrendView()->Frame() : nullptr;
  ASSERT_NE(workspace, nullptr);
  ASSERT_NE(trend, nullptr);
  testhooks::SetRepeatingTask(20, [this] { HandleNewWindows(); });
  const int inWorkspace = Sweep(*workspace, "workspace");
  const int inTrend = Sweep(*trend, "trend");
  testhooks::SetRepeatingTask(0, {});
  std::cout << "workspace: " << inWorkspace << ", trend: " << inTrend << " commands chosen, " << swept_
            << " windows looked at and closed\n";
  EXPECT_GT(inWorkspace, 0);
  EXPECT_GT(inTrend, 0);
  ExpectNoFailures();
}

TEST_F(DesktopWindows, ResultComparisonWindowMenus) {
  CMainFrame& f = Frame();
  ASSERT_TRUE(ui::ExecuteCommand(f, ID_RESULT_FILE_COMPARE));
  ASSERT_NE(f.ResultCompareFrame, nullptr);
  const std::uint64_t compareId = testhooks::NativeWindowId(*f.ResultCompareFrame);
  if (wm_) {
    ASSERT_TRUE(testhooks::WaitUntil([compareId] { return !FrameExtents(compareId).empty(); }, kMapMs));
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.nativeId != compareId) continue;
      EXPECT_GE(w.frame.top, 0) << "the comparison window's title bar lies above the screen";
      EXPECT_LE(w.frame.bottom, 768);
    }
  }
  handled_.insert(compareId);
  testhooks::SetRepeatingTask(20, [this] { HandleNewWindows(); });
  const int chosen = Sweep(*f.ResultCompareFrame, "result comparison");
  testhooks::SetRepeatingTask(0, {});
  std::cout << "result comparison: " << chosen << " commands chosen, " << swept_ << " windows looked at and closed\n";
  EXPECT_GT(chosen, 0);
  ExpectNoFailures();
  // It is left by its own File > Exit.
  EXPECT_TRUE(testhooks::ClickMenuCommand(*f.ResultCompareFrame, {0}, ID_UTILITY_EXIT));
  EXPECT_TRUE(testhooks::WaitUntil([compareId] { return !Shown(compareId); }, kCloseMs));
}

// The workspace's Video menu with a video attached (over the stand-in player: two files of the
// night's first minutes), in the video window docked in its pane.
TEST_F(DesktopWindows, VideoWindowMenus) {
  LyrWorkspaceDummyView* ws = &AttachVideo();
  LyrWorkspaceFrame* workspace = ws->Frame();
  ASSERT_NE(workspace, nullptr);

  // The Video menu is the popup that holds Original size.
  int videoMenu = -1;
  for (const MenuCommand& c : menuwalk::BarCommandsOf(*workspace))
    if (c.id == 33106) videoMenu = c.path.front();
  ASSERT_GE(videoMenu, 0);
  testhooks::SetRepeatingTask(20, [this] { HandleNewWindows(); });
  const auto inVideoMenu = [&](const MenuCommand& c) { return c.path.front() == videoMenu; };
  int chosen = Sweep(*workspace, "video", inVideoMenu);
  // Reset start time, offered once a range file is written: its question, answered by Escape.
  ws->Video.RangeFileWritten = 1;
  chosen += Sweep(*workspace, "video, range file written", [&](const MenuCommand& c) { return c.id == 33114; });
  testhooks::SetRepeatingTask(0, {});
  std::cout << "video: " << chosen << " commands chosen, " << swept_ << " windows looked at and closed\n";
  EXPECT_EQ(chosen, 9);
  EXPECT_GE(swept_, 5);
  ExpectNoFailures();
}

// A dialog that raises a message box: the box is owned by the dialog; once it closes, the
// dialog lies above the main window and holds the keyboard.
TEST_F(DesktopWindows, DialogIsOnTopWithTheKeyboardAfterItsMessageCloses) {
  if (!wm_) GTEST_SKIP() << "stacking, title bars and close boxes need a window manager";
  LyrWorkspaceFrame* workspace = Frame().WorkspaceView()->Frame();
  ASSERT_NE(workspace, nullptr);
  std::vector<int> path;
  for (const MenuCommand& c : menuwalk::BarCommandsOf(*workspace))
    if (c.id == kCmdHumanReport) path = c.path;
  ASSERT_FALSE(path.empty()) << "the workspace's menus offer the human report";
  ASSERT_TRUE(testhooks::ClickMenuCommand(*workspace, path, kCmdHumanReport));
  LyrDlgReport* report = workspace->ReportDlg();
  ASSERT_NE(report, nullptr);
  const std::uint64_t reportId = testhooks::NativeWindowId(*report);
  ASSERT_TRUE(testhooks::WaitUntil([reportId] { return !FrameExtents(reportId).empty(); }, kMapMs));
  EXPECT_TRUE(testhooks::WaitUntil([reportId] { return ManagerActiveWindow() == reportId; }, kMapMs))
      << "the report takes the keyboard as it opens";
  EXPECT_TRUE(ShownIds().count(TransientFor(reportId)) != 0) << "owned by " << Hex(TransientFor(reportId));

  // Output on the unscored night: a message, answered with Escape from its own loop.
  int boxes = 0;
  testhooks::SetRepeatingTask(20, [&] {
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.window != nullptr || w.isMain || handled_.count(w.nativeId) != 0) continue;
      handled_.insert(w.nativeId);
      ++boxes;
      const std::uint64_t box = w.nativeId;
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !FrameExtents(box).empty(); }, kMapMs));
      EXPECT_EQ(TransientFor(box), reportId) << "the message is owned by the dialog that raised it";
      EXPECT_TRUE(testhooks::WaitUntil([box] { return ManagerActiveWindow() == box; }, kMapMs));
      TypeKey("Escape");
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !Shown(box); }, kCloseMs)) << "Escape closes the message";
    }
  });
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*report, ui::IDOK));
  testhooks::SetRepeatingTask(0, {});
  EXPECT_EQ(boxes, 1);
  auto onTop = [&] {
    const auto stack = StackingBottomToTop();
    return IndexIn(stack, reportId) > IndexIn(stack, mainId_) && IndexIn(stack, mainId_) >= 0 &&
           ManagerActiveWindow() == reportId && testhooks::ActiveNativeWindowId() == reportId;
  };
  EXPECT_TRUE(testhooks::WaitUntil(onTop, kMapMs))
      << "after the message the report lies above the main window and has the keyboard (active "
      << Hex(ManagerActiveWindow()) << ", report " << Hex(reportId) << ", main " << Hex(mainId_) << ")";
  TypeKey("Escape");
  EXPECT_TRUE(testhooks::WaitUntil([workspace] { return workspace->ReportDlg() == nullptr; }, kCloseMs))
      << "Escape closes the report";
}

// The recognised-wave window: beside its wave inside the main window, owned by the main window,
// with a title bar, not above the dialogs opened after it, closed by Escape and by its close box.
TEST_F(DesktopWindows, RecognisedWaveWindowOpensBesideItsWaveAndCloses) {
  if (!wm_) GTEST_SKIP() << "stacking, title bars and close boxes need a window manager";
  Doc().Params.waveForm.bands[WaveFormRecognitionParam::kDelta].channel = 0;
  Doc().Params.waveForm.bands[WaveFormRecognitionParam::kDelta].amplitudeMin = 20;
  LyrRawAreaView& view = *Frame().RawView()->Row(2)->AreaView();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "closed by Escape" : "closed by its close box");
    const ui::Rect client = view.GetClientRect();
    const draw::Rect frame{client.right / 3, client.bottom / 3, client.right / 3 + 40, client.bottom / 3 + 20};
    const ui::Point tl = view.ClientToScreen(ui::Point{frame.left, frame.top});
    const ui::Point br = view.ClientToScreen(ui::Point{frame.right, frame.bottom});
    RecognizedWaveRecord wave;
    wave.type = 1;
    wave.durationMs = 800.0f;
    ASSERT_TRUE(ShowWFRResultForWave(&Doc(), 2, &wave, 0, draw::Rect{tl.x, tl.y, br.x, br.y}));
    LyrRawDlgWFRResult* list = WFRResultDlg(2);
    ASSERT_NE(list, nullptr);
    const std::uint64_t id = testhooks::NativeWindowId(*list);
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs));
    EXPECT_GT(FrameExtents(id)[2], 0) << "a title bar";
    EXPECT_EQ(TransientFor(id), mainId_);
    EXPECT_FALSE(list->IsTopMost()) << "later dialogs go above it";
    ui::Rect placed{}, mainRect{};
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.nativeId == id) placed = w.frame;
      if (w.nativeId == mainId_) mainRect = w.frame;
    }
    EXPECT_TRUE(placed.left >= mainRect.left && placed.top >= mainRect.top && placed.right <= mainRect.right &&
                placed.bottom <= mainRect.bottom)
        << "inside the main window";
    EXPECT_LE(std::abs(placed.left - (br.x + 5)), 20) << "beside the wave";
    EXPECT_LE(std::abs(placed.top - tl.y), 40) << "beside the wave";
    if (round == 0) {
      EXPECT_TRUE(testhooks::WaitUntil([id] { return ManagerActiveWindow() == id; }, kMapMs));
      TypeKey("Escape");
    } else {
      testhooks::CloseTopLevel(id);
    }
    EXPECT_TRUE(testhooks::WaitUntil([] { return WFRResultDlg(2) == nullptr; }, kCloseMs));
    testhooks::ProcessMessages();
  }
}

// Multi-screening (taller than a 1366 x 768 screen would hold with its title bar) opens with its
// title bar on the screen, in both languages; its picture goes to QLM_SCREENSHOT_DIR when set.
TEST_F(DesktopWindows, MultiScreeningShowsItsTitleBarOnALaptopScreen) {
  if (!wm_) GTEST_SKIP() << "stacking, title bars and close boxes need a window manager";
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    if (std::string(lang) != "en_US.UTF-8") {
      Stop();
      setenv("LANG", lang, 1);
      sys::FollowEnvironmentLocale();
      StartWithNight();
    }
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));
    LyrDlgMultiScreening* batch = Frame().MultiScreeningDlg;
    ASSERT_NE(batch, nullptr);
    const std::uint64_t id = testhooks::NativeWindowId(*batch);
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs));
    // The window manager places it; the program keeps it inside the work area.
    auto onScreen = [id] {
      for (const auto& w : testhooks::ShownTopLevelWindows())
        if (w.nativeId == id) return w.frame.top >= 0 && w.frame.bottom <= 768;
      return false;
    };
    EXPECT_TRUE(testhooks::WaitUntil(onScreen, kMapMs));
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.nativeId != id) continue;
      EXPECT_GE(w.frame.top, 0) << "title bar above the screen";
      EXPECT_LE(w.frame.bottom, 768);
      EXPECT_GT(FrameExtents(id)[2], 0);
    }
    EXPECT_EQ(TransientFor(id), mainId_);
    if (const char* dir = std::getenv("QLM_SCREENSHOT_DIR")) {
      // Drawn before it is taken.
      Frame().RedrawWindow();
      batch->RedrawWindow();
      testhooks::ProcessMessages();
      const std::string png = std::string(dir) + "/multi_screening_" + std::string(lang).substr(0, 2) + ".png";
      EXPECT_TRUE(testhooks::RenderScreenToPng(png));
    }
    TypeKey("Escape");
    EXPECT_TRUE(testhooks::WaitUntil([id] { return !Shown(id); }, kCloseMs)) << "Escape closes Multi-screening";
    testhooks::ProcessMessages();
  }
}

// A refusal of a typed field shows over its dialog with its whole text inside the box and the
// box on a 1366 x 768 screen, in both languages: Other > FFT, View > Type... and the first page
// of Sleep disturbance. The pictures go to QLM_SCREENSHOT_DIR when set.
TEST_F(DesktopWindows, RefusalsOfTypedFieldsFitTheirBoxOverTheirDialog) {
  if (!wm_) GTEST_SKIP() << "the pictures show the dialogs as the window manager places them";
  const char* shots = std::getenv("QLM_SCREENSHOT_DIR");
  const std::string dir = shots != nullptr ? std::string(shots) : folder_->Path();
  const auto dialogOf = [](int templateId) -> ui::Dialog* {
    for (ui::Window* w : testhooks::VisibleWindows())
      if (auto* d = dynamic_cast<ui::Dialog*>(w); d != nullptr && d->TemplateId() == templateId) return d;
    return nullptr;
  };
  struct Refusal {
    const char* name;
    int templateId;
    std::function<void(ui::Dialog&)> type;  // the hostile text typed where the user types it
    std::function<void()> open;             // runs until the dialog is closed
  };
  const auto openFromScreening = [&](int button) {
    return [&, button] {
      ui::Dialog* screening = dialogOf(199);
      if (screening == nullptr) {
        ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_SCREENING));
        screening = dialogOf(199);
      }
      ASSERT_NE(screening, nullptr);
      testhooks::ClickControl(*screening, button);
    };
  };
  const auto page = [](ui::Dialog& d, int templateId) -> ui::Dialog* {
    for (ui::Dialog* p : d.Pages())
      if (p->TemplateId() == templateId) return p;
    return nullptr;
  };
  const Refusal refusals[] = {
      {"other_fft", 303,
       [&](ui::Dialog& d) {
         d.Item(9135).SetCurSel(2);
         ui::NotifyHeader h{9135, ui::TCN_SELCHANGE};
         d.SendMessage(ui::WM_NOTIFY, 9135, reinterpret_cast<std::intptr_t>(&h));
         ui::Dialog* fft = page(d, 305);
         if (fft == nullptr) return;
         // The bands are typed once a channel takes part.
         if (fft->Item(9250).GetSelectedIndexes().empty()) {
           fft->Item(9250).SetSelected(0, true);
           ui::NotifyHeader click{9250, ui::NM_CLICK};
           fft->SendMessage(ui::WM_NOTIFY, 9250, reinterpret_cast<std::intptr_t>(&click));
         }
         EXPECT_TRUE(fft->Item(1405).IsEnabled());
         fft->SetDlgItemText(1405, "abc");
       },
       openFromScreening(1751)},
      {"type", 138,
       [](ui::Dialog& d) {
         d.Item(1078).SetSelected(0, true);
         ui::NotifyHeader h{1078, ui::NM_CLICK};
         d.SendMessage(ui::WM_NOTIFY, 1078, reinterpret_cast<std::intptr_t>(&h));
         if (d.IsDlgButtonChecked(1109) == 0) testhooks::ClickControl(d, 1109);
         d.SetDlgItemText(1118, "1e999");
       },
       [this] { ASSERT_TRUE(ui::ExecuteCommand(Frame(), 32782)); }},
      {"sleep_disturbance", 215,
       [&](ui::Dialog& d) {
         ui::Dialog* first = page(d, 216);
         if (first == nullptr) return;
         // The airflow row is typed once it has a channel.
         for (int id : first->ControlIds()) {
           ui::Control c = first->Item(id);
           if (first->Item(1297).IsEnabled()) break;
           if (c.Kind() != ui::ControlKind::Combo || !c.IsEnabled() || c.GetCount() < 2) continue;
           c.SetCurSel(1);
           first->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(id), ui::CBN_SELCHANGE), 0);
         }
         EXPECT_TRUE(first->Item(1297).IsEnabled());
         first->SetDlgItemText(1297, "abc");
       },
       openFromScreening(1750)},
  };
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    if (std::string(lang) != "en_US.UTF-8") {
      Stop();
      setenv("LANG", lang, 1);
      sys::FollowEnvironmentLocale();
      StartWithNight();
    }
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(r.name);
      const std::size_t boxes = testhooks::ShownMessageBoxes().size();
      bool busy = false, done = false;
      ui::Rect dialogFrame;
      testhooks::SetRepeatingTask(20, [&] {
        ui::Dialog* d = dialogOf(r.templateId);
        if (busy || d == nullptr) return;
        busy = true;
        if (!done) {
          done = true;
          for (const auto& w : testhooks::ShownTopLevelWindows())
            if (w.window == d) dialogFrame = w.frame;
          r.type(*d);
          testhooks::RenderNextMessageBoxOnScreenToPng(dir + "/refusal_" + r.name + "_" +
                                                       std::string(lang).substr(0, 2) + ".png");
          testhooks::ClickControl(*d, ui::IDOK);
        }
        if (!d->IsEnded()) testhooks::ClickControl(*d, ui::IDCANCEL);
        busy = false;
      });
      r.open();
      testhooks::ProcessMessages();
      EXPECT_TRUE(testhooks::WaitUntil([&] { return done && dialogOf(r.templateId) == nullptr; }, kCloseMs));
      testhooks::SetRepeatingTask(0, {});
      ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1) << "no refusal";
      const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().back();
      EXPECT_TRUE(box.textFits) << "the message does not fit its box: " << box.text;
      // Over its dialog, not where nothing placed it.
      const int cx = (box.frame.left + box.frame.right) / 2, cy = (box.frame.top + box.frame.bottom) / 2;
      EXPECT_TRUE(cx > dialogFrame.left && cx < dialogFrame.right && cy > dialogFrame.top && cy < dialogFrame.bottom)
          << "the box at (" << box.frame.left << ", " << box.frame.top << ") is not over its dialog at ("
          << dialogFrame.left << ", " << dialogFrame.top << ", " << dialogFrame.right << ", " << dialogFrame.bottom << ")";
      // The platform's refusal, naming the field, not a dialog's own word.
      EXPECT_NE(box.text.find(": "), std::string::npos) << box.text;
    }
    if (ui::Dialog* screening = dialogOf(199)) testhooks::CloseTopLevel(testhooks::NativeWindowId(*screening));
    testhooks::ProcessMessages();
  }
}

// The windows opened from buttons inside dialogs keep a visible owner: Auto play information
// comes back after its Add window owned by the main window, and each time dialog of the human
// report is owned by a window that shows while the report hides; each stays above the main
// window after a click on it and closes by Escape.
TEST_F(DesktopWindows, WindowsOpenedFromDialogButtonsStayOwnedAboveTheMainWindow) {
  if (!wm_) GTEST_SKIP() << "ownership and stacking need a window manager";
  LyrWorkspaceDummyView& ws = AttachVideo();
  ASSERT_TRUE(Choose(Workspace(), 33113)) << "Video > Tool > Auto play information";
  LyrWorkspaceDlgVideoAutoPlay* list = ws.VideoDialogs.AutoPlay();
  ASSERT_NE(list, nullptr);
  const std::uint64_t listId = testhooks::NativeWindowId(*list);
  ASSERT_TRUE(testhooks::WaitUntil([listId] { return !FrameExtents(listId).empty(); }, kMapMs));
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*list, LyrWorkspaceDlgVideoAutoPlay::kAdd));
  ASSERT_TRUE(testhooks::WaitUntil([&ws] { return ws.VideoDialogs.AutoPlayRange() != nullptr; }, kMapMs));
  const std::uint64_t addId = testhooks::NativeWindowId(*ws.VideoDialogs.AutoPlayRange());
  ExpectOwnedOnScreenAndAbove(addId, "Auto play information (Add)");
  EXPECT_TRUE(EscapeEnds(addId, [addId] { return !Shown(addId); })) << "Escape closes Add";
  ASSERT_TRUE(testhooks::WaitUntil([listId] { return Shown(listId); }, kMapMs)) << "the list comes back";
  // The Add window is gone for good before the list's owner is looked at.
  testhooks::WaitUntil([&ws] { return ws.VideoDialogs.AutoPlayRange() == nullptr; }, kCloseMs);
  ExpectOwnedOnScreenAndAbove(listId, "Auto play information");
  EXPECT_EQ(TransientFor(listId), mainId_);
  EXPECT_TRUE(EscapeEnds(listId, [listId] { return !Shown(listId); })) << "Escape closes Auto play information";

  ASSERT_TRUE(Choose(Workspace(), kCmdHumanReport));
  LyrDlgReport* report = Workspace().ReportDlg();
  ASSERT_NE(report, nullptr);
  const std::uint64_t reportId = testhooks::NativeWindowId(*report);
  ASSERT_TRUE(testhooks::WaitUntil([reportId] { return !FrameExtents(reportId).empty(); }, kMapMs));
  for (int button : {LyrDlgReport::kBedIn, LyrDlgReport::kSleepOnset, LyrDlgReport::kLastSleep, LyrDlgReport::kBedOut}) {
    SCOPED_TRACE(report->GetDlgItemText(button));
    ASSERT_TRUE(testhooks::ClickControlWithMouse(*report, button));
    ASSERT_TRUE(testhooks::WaitUntil([report] { return report->TimeDialog() != nullptr; }, kMapMs));
    const std::uint64_t timeId = testhooks::NativeWindowId(*report->TimeDialog());
    ASSERT_TRUE(testhooks::WaitUntil([reportId] { return !Shown(reportId); }, kMapMs)) << "the report hides";
    // The owner it had as it opened (the report) has gone from the screen: it has another.
    EXPECT_TRUE(testhooks::WaitUntil([timeId] { return ShownIds().count(TransientFor(timeId)) != 0; }, kMapMs));
    ExpectOwnedOnScreenAndAbove(timeId, "Time (" + report->GetDlgItemText(button) + ")");
    EXPECT_TRUE(EscapeEnds(timeId, [report] { return report->TimeDialog() == nullptr; })) << "Escape closes it";
    ASSERT_TRUE(testhooks::WaitUntil([reportId] { return Shown(reportId); }, kMapMs)) << "the report comes back";
  }
  EXPECT_TRUE(EscapeEnds(reportId, [this] { return Workspace().ReportDlg() == nullptr; })) << "Escape closes the report";
}

// Screening > Stage/Parameter: its messages are owned by Screening; while one shows, the main
// window takes no input and stays below it; once it is answered Screening has the keyboard
// and Escape closes Screening. Logic, opened from Screening, is owned by a window that shows.
TEST_F(DesktopWindows, ScreeningOwnsItsMessagesAndLogicStaysAboveIt) {
  if (!wm_) GTEST_SKIP() << "ownership and stacking need a window manager";
  ASSERT_TRUE(Choose(Frame(), ID_SCREENING));
  LyrDlgScreening* screening = Frame().ScreeningDlg;
  ASSERT_NE(screening, nullptr);
  const std::uint64_t screeningId = testhooks::NativeWindowId(*screening);
  ExpectOwnedOnScreenAndAbove(screeningId, "Screening");

  // Logic: the Screening window makes way for it; it is owned by a window that shows.
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*screening, IDC_SCR_LOGIC));
  ASSERT_TRUE(testhooks::WaitUntil([this] { return Frame().LogicDlg != nullptr; }, kMapMs));
  const std::uint64_t logicId = testhooks::NativeWindowId(*Frame().LogicDlg);
  ExpectOwnedOnScreenAndAbove(logicId, "Logic");
  EXPECT_TRUE(EscapeEnds(logicId, [this] { return Frame().LogicDlg == nullptr; })) << "Escape closes Logic";
  ASSERT_TRUE(testhooks::WaitUntil([screeningId] { return Shown(screeningId); }, kMapMs)) << "Screening comes back";

  bool busy = false;
  // The run's messages.
  int boxes = 0;
  std::uint64_t lastBox = 0;
  handled_ = ShownIds();
  testhooks::SetRepeatingTask(20, [&] {
    if (busy) return;
    busy = true;
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.isMain || w.window != nullptr || handled_.count(w.nativeId) != 0) continue;
      handled_.insert(w.nativeId);
      ++boxes;
      const std::uint64_t box = w.nativeId;
      lastBox = box;
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !FrameExtents(box).empty(); }, kMapMs));
      titles_.insert(w.title);
      EXPECT_EQ(TransientFor(box), screeningId) << "the message is owned by Screening";
      const int epoch = Doc().CurrentEpoch;
      ClickMainWindowBeside(box);
      TypeKey("Right");
      testhooks::ProcessMessages();
      EXPECT_EQ(Doc().CurrentEpoch, epoch) << "the main window took a key under the message";
      EXPECT_TRUE(AboveMain(box)) << "the message went behind the main window";
      EXPECT_TRUE(EscapeEnds(box, [box] { return !Shown(box); })) << "Escape closes the message";
    }
    busy = false;
  });
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*screening, IDC_SCR_STAGE_PARAMETER));
  EXPECT_TRUE(testhooks::WaitUntil([&] { return ScreeningRunning == 0 && boxes > 0 && !Shown(lastBox); }, 120000))
      << "the run ends with its message";
  testhooks::SetRepeatingTask(0, {});
  ASSERT_GE(boxes, 1);
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, "Screening complete.");
  EXPECT_TRUE(testhooks::WaitUntil(
      [screeningId] { return ManagerActiveWindow() == screeningId && testhooks::ActiveNativeWindowId() == screeningId; },
      kMapMs))
      << "Screening has the keyboard after its message (active " << Hex(ManagerActiveWindow()) << ")";
  TypeKey("Escape");
  EXPECT_TRUE(testhooks::WaitUntil([screeningId] { return !Shown(screeningId); }, kCloseMs)) << "Escape reaches Screening";
}

// The frame windows and the floating windows: About, Result File Compare, the floating
// workspace, trend window and mark window. Each is owned by the main window, lies on the
// screen (the floats below the main window's bars), stays above the main window after a click
// on it, and closes (About, Result File Compare) or docks (the floats) by Escape; the mark
// window docks by its close box. The command that shows the workspace or the trend window
// stays offered while it floats and brings it back to the front. Without a window manager the
// same windows take the keyboard and close or dock by Escape.
TEST_F(DesktopWindows, FrameAndFloatingWindowsAreOwnedAboveTheMainWindowAndClose) {
  // Pictures of each window in English and Japanese go to QLM_SCREENSHOT_DIR when it is set.
  const char* dir = std::getenv("QLM_SCREENSHOT_DIR");
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    if (std::string(lang) != "en_US.UTF-8") {
      if (dir == nullptr) break;
      Stop();
      setenv("LANG", lang, 1);
      sys::FollowEnvironmentLocale();
      StartWithNight();
    }
    SCOPED_TRACE(lang);
    shotPrefix_ = dir != nullptr ? std::string(dir) + "/" + std::string(lang).substr(0, 2) + "_" : std::string();
    FrameAndFloatingWindows();
  }
}

void DesktopWindows::Picture(const std::string& name) {
  if (shotPrefix_.empty()) return;
  Frame().RedrawWindow();
  testhooks::ProcessMessages();
  EXPECT_TRUE(testhooks::RenderScreenToPng(shotPrefix_ + name + ".png"));
}

void DesktopWindows::FrameAndFloatingWindows() {
  ASSERT_TRUE(Choose(Frame(), ui::ID_APP_ABOUT));
  ASSERT_NE(OpenAboutWindow(), nullptr);
  const std::uint64_t aboutId = testhooks::NativeWindowId(*OpenAboutWindow());
  if (wm_) ExpectOwnedOnScreenAndAbove(aboutId, "About");
  titles_.insert("About");
  EXPECT_TRUE(EscapeEnds(aboutId, [] { return OpenAboutWindow() == nullptr; })) << "Escape closes About";

  ASSERT_TRUE(Choose(Frame(), ID_RESULT_FILE_COMPARE));
  ASSERT_NE(Frame().ResultCompareFrame, nullptr);
  const std::uint64_t compareId = testhooks::NativeWindowId(*Frame().ResultCompareFrame);
  if (wm_) ExpectOwnedOnScreenAndAbove(compareId, "Result File Compare");
  titles_.insert("Result File Compare");
  Picture("result_file_compare");
  EXPECT_TRUE(EscapeEnds(compareId, [this] { return Frame().ResultCompareFrame == nullptr; }))
      << "Escape closes Result File Compare";

  ui::Window* pane = Frame().GetChild(ui::AFX_IDW_PANE_FIRST);
  ASSERT_NE(pane, nullptr);
  const int barsBottom = pane->ClientToScreen(ui::Point{0, 0}).y;
  struct Float {
    const char* name;
    ui::DockFrame* frame;
    std::uint32_t floatCommand;
    std::uint32_t showCommand;  // the main window's View command
  };
  for (const Float& f : {Float{"floating workspace", Frame().WorkspaceView()->Frame(), 32773, 32788},
                         Float{"floating trend window", Frame().TrendView()->Frame(), 32771, 32789}}) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(Choose(*static_cast<ui::Frame*>(f.frame), f.floatCommand));
    ASSERT_FALSE(f.frame->IsDocked());
    const std::uint64_t id = testhooks::NativeWindowId(*f.frame);
    titles_.insert(f.name);
    if (wm_) {
      ExpectOwnedOnScreenAndAbove(id, f.name);
      Picture(f.floatCommand == 32773 ? "floating_workspace" : "floating_trend_window");
      EXPECT_GE(FrameOf(id).top, barsBottom) << "it floats over the main window's bars";
      EXPECT_TRUE(Offered(Frame(), f.showCommand)) << "the View command is grey while it floats";
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), f.showCommand));
      EXPECT_TRUE(testhooks::WaitUntil([this, id] { return AboveMain(id) && ManagerActiveWindow() == id; }, kMapMs))
          << "the View command brings it to the front";
    }
    EXPECT_TRUE(EscapeEnds(id, [&f] { return f.frame->IsDocked(); })) << "Escape docks it";
    testhooks::ProcessMessages();
  }

  LyrWorkspaceDummyMarkView* markPane = Frame().WorkspaceTabs.MarkPane.get();
  ASSERT_NE(markPane, nullptr);
  LyrWorkspaceMarkFrame* mark = markPane->MarkFrame();
  ASSERT_NE(mark, nullptr);
  Workspace().FloatMarkWindow();
  ASSERT_FALSE(mark->IsDocked());
  const std::uint64_t markId = testhooks::NativeWindowId(*mark);
  titles_.insert("floating mark window");
  if (wm_) {
    ExpectOwnedOnScreenAndAbove(markId, "floating mark window");
    Picture("floating_mark_window");
    testhooks::CloseTopLevel(markId);
    EXPECT_TRUE(testhooks::WaitUntil([this, mark] { return mark->IsDocked() && Frame().WorkspaceTabs.MarkWindowDocked == 1; },
                                     kCloseMs))
        << "its close box docks it";
  } else {
    EXPECT_TRUE(EscapeEnds(markId, [mark] { return mark->IsDocked(); })) << "Escape docks it";
  }
}

// The title bars as the window manager shows them, in both languages: the floating workspace,
// trend and mark windows carry their pane's name as the docked menu bars read it, the
// recognised-wave window a name of its own, and "Screening complete." a box as wide as its
// title (the program's name) needs, on the screen.
TEST_F(DesktopWindows, TitleBarsShowEachWindowsOwnNameWhole) {
  if (!wm_) GTEST_SKIP() << "title bars need a window manager";
  struct Names {
    const char* lang;
    const char* workspace;
    const char* trend;
    const char* mark;
    const char* wave;
  };
  for (const Names& n : {Names{"en_US.UTF-8", "Analysis / Video", "Hypnogram / Trend graph", "Mark", "Recognized Waveform"},
                         Names{"ja_JP.UTF-8", "解析 / ビデオ", "ヒプノグラム / トレンドグラフ", "マーク", "認識された波形"}}) {
    SCOPED_TRACE(n.lang);
    if (std::string(n.lang) != "en_US.UTF-8") {
      Stop();
      setenv("LANG", n.lang, 1);
      sys::FollowEnvironmentLocale();
      StartWithNight();
    }
    const auto expectTitle = [](std::uint64_t id, const std::string& name) {
      EXPECT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs)) << name << ": never framed";
      EXPECT_EQ(WindowTitle(id), name);
      ui::Rect frame{};
      for (const auto& w : testhooks::ShownTopLevelWindows())
        if (w.nativeId == id) frame = w.frame;
      EXPECT_GE(frame.Width(), ui::TitleBarWidth(name)) << name << ": cut in its title bar";
      EXPECT_TRUE(frame.left >= 0 && frame.top >= 0 && frame.right <= 1366 && frame.bottom <= 768) << name;
    };
    LyrTrendFrame& trend = *Frame().TrendView()->Frame();
    ASSERT_TRUE(Choose(Workspace(), 32773));
    expectTitle(testhooks::NativeWindowId(Workspace()), n.workspace);
    Workspace().OnDockRequest();
    ASSERT_TRUE(Choose(trend, kCmdTrendFloat));
    expectTitle(testhooks::NativeWindowId(trend), n.trend);
    trend.OnDockRequest();
    // The mark window, floated again and again, opens in one place each time.
    LyrWorkspaceMarkFrame& mark = *Frame().WorkspaceTabs.MarkPane->MarkFrame();
    ui::Rect first{};
    for (int round = 0; round < 3; ++round) {
      Workspace().FloatMarkWindow();
      const std::uint64_t markId = testhooks::NativeWindowId(mark);
      expectTitle(markId, n.mark);
      if (round == 0) first = FrameOf(markId);
      EXPECT_TRUE(testhooks::WaitUntil(
          [&] { return FrameOf(markId).left == first.left && FrameOf(markId).top == first.top; }, kMapMs))
          << "floated " << round + 1 << " times: at (" << FrameOf(markId).left << ", " << FrameOf(markId).top
          << "), first at (" << first.left << ", " << first.top << ")";
      Workspace().DockMarkWindow();
      testhooks::ProcessMessages();
    }

    RecognizedWaveRecord wave;
    wave.type = 1;
    wave.durationMs = 800.0f;
    ASSERT_TRUE(ShowWFRResultForWave(&Doc(), 2, &wave, 0, draw::Rect{400, 300, 440, 320}));
    ASSERT_NE(WFRResultDlg(2), nullptr);
    expectTitle(testhooks::NativeWindowId(*WFRResultDlg(2)), n.wave);
    CloseWFRResultDlg(2);
    testhooks::ProcessMessages();

    testhooks::RenderNextMessageBoxOnScreenToPng(folder_->Path() + "/screening_complete.png");
    ui::MessageBoxId(2386);
    ASSERT_FALSE(testhooks::ShownMessageBoxes().empty());
    const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().back();
    EXPECT_TRUE(box.textFits);
    EXPECT_TRUE(box.titleFits);
    EXPECT_GE(box.frame.Width(), ui::TitleBarWidth(box.caption)) << "the box cuts \"" << box.caption << "\"";
    EXPECT_LE(box.frame.right, 1366);
  }
}

// Return in a dialog's field or list presses its default button.
TEST_F(DesktopWindows, ReturnInAFieldOrListPressesTheDefaultButton) {
  int dialogs = 0;
  bool busy = false;
  handled_ = ShownIds();
  testhooks::SetRepeatingTask(20, [&] {
    if (busy) return;
    busy = true;
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      auto* dialog = dynamic_cast<ui::Dialog*>(w.window);
      if (dialog == nullptr || handled_.count(w.nativeId) != 0) continue;
      handled_.insert(w.nativeId);
      titles_.insert(w.title);
      const std::uint64_t id = w.nativeId;
      int field = 0;
      for (int control : dialog->ControlIds()) {
        const ui::ControlKind k = dialog->Item(control).Kind();
        if ((k == ui::ControlKind::Edit || k == ui::ControlKind::ReportList || k == ui::ControlKind::ListBox ||
             k == ui::ControlKind::Combo) &&
            dialog->Item(control).IsVisible() && dialog->Item(control).IsEnabled() && !dialog->Item(control).IsReadOnly()) {
          field = control;
          break;
        }
      }
      EXPECT_NE(field, 0) << w.title << ": no field to type into";
      if (field != 0) {
        ++dialogs;
        dialog->Item(field).SetFocus();
        EXPECT_TRUE(testhooks::WaitUntil([id] { return testhooks::ActiveNativeWindowId() == id; }, kMapMs));
        TypeKey("Return");
        EXPECT_TRUE(testhooks::WaitUntil([id] { return !Shown(id); }, kCloseMs))
            << w.title << ": Return in control " << field << " does not press the default button";
      }
      // A message over the dialog takes the first Escape; the dialog the next.
      for (int tries = 0; tries < 3 && Shown(id); ++tries) {
        TypeKey("Escape");
        testhooks::WaitUntil([id] { return !Shown(id); }, kCloseMs);
      }
    }
    busy = false;
  });
  // Gain, Type and Data Processing of the main window's menus.
  for (std::uint32_t command : {32779u, 32782u, 32835u}) {
    const int before = dialogs;
    EXPECT_TRUE(Choose(Frame(), command)) << command;
    EXPECT_TRUE(testhooks::WaitUntil([&] { return dialogs > before; }, kMapMs)) << command;
  }
  testhooks::SetRepeatingTask(0, {});
  EXPECT_EQ(dialogs, 3);
}

// While "Screening complete." stands over the main window, the wave page under it shows the
// recording as it does once Screening is closed: the run leaves no blank page on the screen.
TEST_F(DesktopWindows, TheWavePageShowsUnderScreeningsClosingMessage) {
  Frame().MoveWindow(ui::Rect{0, 0, 1366, 700});
  testhooks::ProcessMessages();
  ASSERT_TRUE(Choose(Frame(), ID_SCREENING));
  LyrDlgScreening* screening = Frame().ScreeningDlg;
  ASSERT_NE(screening, nullptr);
  // Screening and its messages lie over the lower panes, away from the wave page.
  const ui::Rect r = screening->GetWindowRect();
  screening->MoveWindow(ui::Rect{1366 - r.Width() - 10, 760 - r.Height(), 1356, 760});
  testhooks::ProcessMessages();
  draw::Image underBox;
  testhooks::WatchMessageBoxes([&](const std::string& text) {
    if (text == "Screening complete.") underBox = testhooks::ShownImage(*Frame().RawView());
  });
  testhooks::AcceptMessageBoxes(true);
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*screening, IDC_SCR_STAGE_PARAMETER));
  EXPECT_TRUE(testhooks::WaitUntil([&] { return ScreeningRunning == 0 && !underBox.IsNull(); }, 120000))
      << "the run ends with its message";
  testhooks::AcceptMessageBoxes(false);
  ASSERT_FALSE(underBox.IsNull());
  if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
  testhooks::ProcessMessages();
  const draw::Image closed = testhooks::ShownImage(*Frame().RawView());
  ASSERT_EQ(underBox.Width(), closed.Width());
  ASSERT_EQ(underBox.Height(), closed.Height());
  // The top third of the page (the Screening window may reach over the rest).
  int same = 0, all = 0;
  std::set<draw::ColorRef> colours;
  for (int y = 0; y < closed.Height() / 3; y += 2)
    for (int x = 0; x < closed.Width(); x += 2) {
      ++all;
      same += underBox.GetPixel(x, y) == closed.GetPixel(x, y) ? 1 : 0;
      colours.insert(underBox.GetPixel(x, y));
    }
  EXPECT_GT(colours.size(), 3u) << "the page under the message is blank";
  EXPECT_GE(same * 10, all * 9) << same << " of " << all << " pixels as the page shows once Screening is closed";
  if (const char* out = std::getenv("QLM_SCREENSHOT_DIR"); out != nullptr && same * 10 < all * 9) {
    underBox.SavePng(std::string(out) + "/wave page under the message.png");
    closed.SavePng(std::string(out) + "/wave page after Screening.png");
  }
}

}  // namespace
