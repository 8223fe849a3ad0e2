#pragma once
// The floating workspace window and the states the window manager gives windows, on a real X
// server with openbox (run by under_window_manager.sh), read from the server: the steps the rows
// of floating windows share.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frame/main_frame.h"
#include "app/video/video_window_size.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/testing/window_state_hooks.h"
#include "tests/desktop_windows/night_on_the_desktop.h"
#include "tests/desktop_windows/video_and_film_steps.h"
#include "tests/support/menu_commands.h"
#include "video_fixture.h"

class FloatingWindowsOnTheDesktop : public NightOnTheDesktop {
 protected:
  static constexpr std::uint32_t kWorkspaceFloat = 32773;
  static constexpr std::uint32_t kVideoOriginalSize = 33106;

  LyrWorkspaceFrame& Workspace() { return *Frame().WorkspaceView()->Frame(); }
  static bool Framed(std::uint64_t id) { return !xdesk::FrameExtents(id).empty(); }
  // What the program asked of the window manager has been carried out: it handles its clients'
  // requests in order, and this one waits for its answer.
  static void Settle(std::uint64_t id) {
    testhooks::ProcessMessages();
    xdesk::Xdo("windowactivate --sync " + xdesk::Hex(id));
    testhooks::ProcessMessages();
  }
  // A double click on the window's title bar, as the user maximises or restores it.
  static void DoubleClickTitleBar(std::uint64_t id) {
    const std::vector<int> frame = xdesk::FrameExtents(id);
    ASSERT_EQ(frame.size(), 4u);
    const xdesk::Placement p = xdesk::PlacementOf(id);
    xdesk::Xdo("mousemove " + std::to_string(p.x + std::min(p.width / 2, 200)) + " " +
               std::to_string(p.y - frame[2] / 2) + " click --repeat 2 --delay 80 1");
  }
  static void MaximiseByTitleBar(std::uint64_t id) {
    ASSERT_NO_FATAL_FAILURE(DoubleClickTitleBar(id));
    ASSERT_TRUE(testhooks::WaitUntil([id] { return xdesk::PlacementOf(id).maximised; }, kWaitMs))
        << "the double click on the title bar left the window " << xdesk::PlacementOf(id);
  }
  // Analysis > View > Float, from the workspace's own menu; the float framed.
  std::uint64_t FloatWorkspace() {
    EXPECT_TRUE(menuwalk::ClickBarCommand(Workspace(), kWorkspaceFloat));
    testhooks::ProcessMessages();
    EXPECT_FALSE(Workspace().IsDocked());
    const std::uint64_t id = testhooks::NativeWindowId(Workspace());
    EXPECT_TRUE(testhooks::WaitUntil([id] { return Framed(id); }, kWaitMs));
    return id;
  }
  // The program started again with the video player library beside it and the night open, every
  // box answered with Return, and a camera film opened with File > Video file Open... (`how`),
  // OK in the synchronisation; `want` is the film's size.
  void RestartWithAFilm(deskvideo::Choose how, VideoWindowSize* want) {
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
    ASSERT_NO_FATAL_FAILURE(deskvideo::OpenVideoFile(Frame(), Doc(), film, how, kWaitMs, want));
  }
};
