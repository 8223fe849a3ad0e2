// The floating workspace window ("Analysis") where the window system took it away or sized it, on
// a real X server with openbox (run by under_window_manager.sh), read from the server: unmapped
// behind the program's back (as another client or the window manager may), it comes back by
// View > Workspace Window; maximised by its title bar and given Video > Original size again and
// again, it is mapped and normal after each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frame/main_frame.h"
#include "app/video/video_window_size.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/testing/window_state_hooks.h"
#include "platform/ui/command.h"
#include "tests/desktop_windows/night_on_the_desktop.h"
#include "tests/desktop_windows/video_and_film_steps.h"
#include "tests/support/menu_commands.h"
#include "video_fixture.h"

namespace floats_taken {
namespace {

using xdesk::Placement;
using xdesk::PlacementOf;
using xdesk::Xdo;

constexpr std::uint32_t kWorkspaceFloat = 32773;
constexpr std::uint32_t kVideoOriginalSize = 33106;
constexpr std::uint32_t kViewWorkspaceWindow = 32788;

class FloatsTheWindowSystemTakes : public NightOnTheDesktop {
 protected:
  void SetUp() override {
    NightOnTheDesktop::SetUp();
    if (!xdesk::WindowManagerRuns()) GTEST_SKIP() << "the window manager frames and maximises the float";
  }
  LyrWorkspaceFrame& Workspace() { return *Frame().WorkspaceView()->Frame(); }
  static bool Framed(std::uint64_t id) { return !xdesk::FrameExtents(id).empty(); }
  static bool Viewable(std::uint64_t id) { return xdesk::MapState(id) == "IsViewable"; }
  // Analysis > View > Float, from the workspace's own menu; the float framed and its re-fit over.
  std::uint64_t FloatWorkspace() {
    EXPECT_TRUE(menuwalk::ClickBarCommand(Workspace(), kWorkspaceFloat));
    testhooks::ProcessMessages();
    EXPECT_FALSE(Workspace().IsDocked());
    const std::uint64_t id = testhooks::NativeWindowId(Workspace());
    ui::Window& workspace = Workspace();
    EXPECT_TRUE(testhooks::WaitUntil([id] { return Framed(id); }, kWaitMs));
    EXPECT_TRUE(testhooks::WaitUntil([&workspace] { return testhooks::RefitTimesOver(workspace); }, 3 * kWaitMs));
    return id;
  }
  // A double click on the window's title bar, as the user maximises it.
  void MaximiseByTitleBar(std::uint64_t id) {
    const std::vector<int> frame = xdesk::FrameExtents(id);
    ASSERT_EQ(frame.size(), 4u);
    const Placement p = PlacementOf(id);
    Xdo("mousemove " + std::to_string(p.x + std::min(p.width / 2, 200)) + " " + std::to_string(p.y - frame[2] / 2) +
        " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(testhooks::WaitUntil([id] { return PlacementOf(id).maximised; }, kWaitMs))
        << "the double click on the title bar left the window " << PlacementOf(id);
  }
  // What the program asked of the window manager has been carried out.
  static void Settle(std::uint64_t id) {
    testhooks::ProcessMessages();
    Xdo("windowactivate --sync " + xdesk::Hex(id));
    testhooks::ProcessMessages();
  }
};

TEST_F(FloatsTheWindowSystemTakes, AnUnmappedFloatingWorkspaceComesBackByItsViewCommand) {
  const std::uint64_t id = FloatWorkspace();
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
  const std::string dir = folder_->Path();
  Stop();
  video_fixture::PutLibraryIn(dir);
  ASSERT_TRUE(Start());
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  mainId_ = testhooks::NativeWindowId(Frame());
  ASSERT_TRUE(testhooks::WaitUntil([this] { return Framed(mainId_); }, kWaitMs));
  std::string film;
  ASSERT_NO_FATAL_FAILURE(deskvideo::WriteCameraFilm(dir, &film));
  deskvideo::AnswerEveryBoxWithReturnTyped();
  VideoWindowSize want;
  ASSERT_NO_FATAL_FAILURE(
      deskvideo::OpenVideoFile(Frame(), Doc(), film, deskvideo::Choose::AsACommand, kWaitMs, &want));
  LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
  const std::uint64_t id = FloatWorkspace();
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
