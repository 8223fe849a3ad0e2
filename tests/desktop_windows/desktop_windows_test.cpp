// The program's windows on a real X server, as a user's desktop shows them: every window that
// every menu of every window opens is owned by a visible window of the program (its
// WM_TRANSIENT_FOR), shows its title bar on the screen and closes by Escape; without a window
// manager, every window still closes by Escape or a control of its own. The other tests of the
// desktop lie beside this file (owners and the keyboard, what fits on the screen).
#include "tests/desktop_windows/desktop_windows_fixture.h"

namespace deskwin {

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

}  // namespace deskwin
