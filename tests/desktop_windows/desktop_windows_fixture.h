#pragma once
// The fixture of the tests of the program's windows on a real X server, as a user's desktop shows
// them (run by under_window_manager.sh: Xvfb, with or without openbox). The window system is read
// with xprop and keys are typed and the mouse clicked with xdotool, as the user's keyboard and
// mouse do. Each window a sweep opens is checked: owned by a visible window of the program (its
// WM_TRANSIENT_FOR), its title bar on the screen, closed by Escape.
#include <gtest/gtest.h>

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

namespace deskwin {


constexpr std::uint32_t kCmdHumanReport = 33044;  // workspace: Analysis > Report > Human report...

// The window system, read and driven as a user's tools do it (x_desktop.h).
using namespace xdesk;

inline bool Shown(std::uint64_t id) {
  for (const auto& w : testhooks::ShownTopLevelWindows())
    if (w.nativeId == id) return true;
  return false;
}

inline std::set<std::uint64_t> ShownIds() {
  std::set<std::uint64_t> ids;
  for (const auto& w : testhooks::ShownTopLevelWindows()) ids.insert(w.nativeId);
  return ids;
}

inline int IndexIn(const std::vector<std::uint64_t>& list, std::uint64_t id) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == id) return static_cast<int>(i);
  return -1;
}

// --- Menus --------------------------------------------------------------------------------

using menuwalk::MenuCommand;

// Commands that leave the program, start another program, change the edition or close the
// recording (the rest would be greyed).
inline bool NotSwept(std::uint32_t id) {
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

  // Starts the program again in another language, the night open as at the start.
  void RestartWithNightIn(const char* lang) {
    Stop();
    setenv("LANG", lang, 1);
    sys::FollowEnvironmentLocale();
    StartWithNight();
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
  // The whole screen into QLM_SCREENSHOT_DIR, when set.
  void Picture(const std::string& name) {
    if (shotPrefix_.empty()) return;
    Frame().RedrawWindow();
    testhooks::ProcessMessages();
    EXPECT_TRUE(testhooks::RenderScreenToPng(shotPrefix_ + name + ".png"));
  }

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

}  // namespace deskwin
