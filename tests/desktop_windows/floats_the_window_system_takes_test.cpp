// The floating workspace window ("Analysis") where the window system took it away or sized it, on
// a real X server with openbox (run by under_window_manager.sh), read from the server: unmapped
// behind the program's back (as another client or the window manager may), it comes back by
// View > Workspace Window; maximised by its title bar and given Video > Original size again and
// again, it is mapped and normal after each.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/command.h"
#include "tests/desktop_windows/floating_windows.h"

namespace floats_taken {
namespace {

using xdesk::Placement;
using xdesk::PlacementOf;
using xdesk::Xdo;

constexpr std::uint32_t kViewWorkspaceWindow = 32788;

class FloatsTheWindowSystemTakes : public FloatingWindowsOnTheDesktop {
 protected:
  void SetUp() override {
    NightOnTheDesktop::SetUp();
    if (!xdesk::WindowManagerRuns()) GTEST_SKIP() << "the window manager frames and maximises the float";
  }
  static bool Viewable(std::uint64_t id) { return xdesk::MapState(id) == "IsViewable"; }
  // The workspace floated, and its re-fit over.
  std::uint64_t FloatWorkspaceRefitOver() {
    const std::uint64_t id = FloatWorkspace();
    ui::Window& workspace = Workspace();
    EXPECT_TRUE(testhooks::WaitUntil([&workspace] { return testhooks::RefitTimesOver(workspace); }, 3 * kWaitMs));
    return id;
  }
};

TEST_F(FloatsTheWindowSystemTakes, AnUnmappedFloatingWorkspaceComesBackByItsViewCommand) {
  const std::uint64_t id = FloatWorkspaceRefitOver();
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(testhooks::WaitUntil([id] { return Viewable(id); }, kWaitMs));
  Xdo("windowunmap --sync " + xdesk::Hex(id));
  ASSERT_TRUE(testhooks::WaitUntil([id] { return !Viewable(id); }, kWaitMs)) << "the float stayed mapped";
  testhooks::ProcessMessages();
  // View > Workspace Window, from the main window's menu.
  ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), kViewWorkspaceWindow));
  EXPECT_TRUE(testhooks::WaitUntil([id] { return Viewable(id) && Framed(id); }, kWaitMs))
      << "the float is " << xdesk::MapState(id);
  EXPECT_FALSE(Workspace().IsDocked());
  // The float the user had, at its size, brought to the front.
  EXPECT_TRUE(testhooks::WaitUntil([id] { return xdesk::ManagerActiveWindow() == id; }, kWaitMs));
  EXPECT_GT(PlacementOf(id).width, 100) << PlacementOf(id);
}

TEST_F(FloatsTheWindowSystemTakes, OriginalSizeOnTheMaximisedFloatingWorkspaceAgainAndAgain) {
  VideoWindowSize want;
  ASSERT_NO_FATAL_FAILURE(RestartWithAFilm(deskvideo::Choose::AsACommand, &want));
  LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
  const std::uint64_t id = FloatWorkspaceRefitOver();
  ASSERT_NE(id, 0u);
  for (int turn = 1; turn <= 20; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    Settle(id);
    ASSERT_NO_FATAL_FAILURE(MaximiseByTitleBar(id));
    Settle(id);
    ASSERT_TRUE(menuwalk::ClickBarCommand(Workspace(), kVideoOriginalSize)) << "Video > Original size";
    EXPECT_TRUE(testhooks::WaitUntil(
        [&] { return !PlacementOf(id).maximised && deskvideo::PictureHasSize(ws, want) && Viewable(id); }, kWaitMs));
    Settle(id);
    const Placement after = PlacementOf(id);
    ASSERT_TRUE(Viewable(id)) << "the float is " << xdesk::MapState(id) << ", " << after;
    ASSERT_FALSE(after.maximised) << after;
    ASSERT_LT(after.width, 1366) << after;
    ASSERT_GT(after.width, 1) << after;
  }
  testhooks::SetRepeatingTask(0, {});
}

}  // namespace
}  // namespace floats_taken
