// Sizes, places and limits under the state the window manager gives a window, on a real X server
// with openbox (run by under_window_manager.sh), read from the server as the window manager left
// them: a floating window maximised at once keeps that state through the program's re-fit into
// the work area; Video > Original size on a maximised floating window brings it back to normal at
// the film's size; a film capture keeps the main window's state and size.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/frame/main_frame.h"
#include "app/frame/window_command_states.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app/video/lyr_workspace_dlg_video_bar.h"
#include "app/video/video_window_size.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/testing/window_state_hooks.h"
#include "platform/ui/command.h"
#include "tests/desktop_windows/floating_windows.h"
#include "tests/desktop_windows/video_and_film_steps.h"
#include "tests/support/menu_commands.h"
#include "video_fixture.h"

namespace state_sizes {
namespace {

using xdesk::Xdo;

using xdesk::Placement;
using xdesk::PlacementOf;

std::string PictureSize(LyrWorkspaceDummyView& ws) {
  const LyrWorkspaceVideoBaseView* base = ws.VideoPane.Base();
  if (base == nullptr || base->Surface() == nullptr) return "none";
  const ui::Rect r = base->Surface()->GetClientRect();
  return std::to_string(r.Width()) + " x " + std::to_string(r.Height());
}

class WindowSizesUnderState : public FloatingWindowsOnTheDesktop {
 protected:
  void SetUp() override {
    NightOnTheDesktop::SetUp();
    if (!xdesk::WindowManagerRuns()) GTEST_SKIP() << "the maximised state is the window manager's";
  }
};

// The floating workspace window ("Analysis"), maximised by a double click on its title bar as soon
// as the window manager has framed it: it is still maximised, at the work area's size, once the
// program's re-fit into the work area is over.
TEST_F(WindowSizesUnderState, TheFirstMaximiseOfAFloatingWindowStaysThroughTheRefit) {
  const std::uint64_t id = FloatWorkspace();
  ASSERT_NE(id, 0u);
  ASSERT_NO_FATAL_FAILURE(MaximiseByTitleBar(id));
  ui::Window& workspace = Workspace();
  ASSERT_TRUE(testhooks::WaitUntil([&workspace] { return testhooks::RefitTimesOver(workspace); }, 3 * kWaitMs))
      << "the re-fit's times did not end";
  Settle(id);
  const Placement after = PlacementOf(id);
  EXPECT_TRUE(after.maximised) << after;
  EXPECT_EQ(after.width, 1366) << after;
}

// A recording with its video; Video > Original size on the floating workspace window (the video
// docked in it) and on the floating video window, each maximised by its title bar first: the
// window comes back to normal and its picture has the film's size.
TEST_F(WindowSizesUnderState, OriginalSizeOnAMaximisedFloatingWindowLeavesItNormalAtTheFilmsSize) {
  // File > Video file Open... from the menu.
  VideoWindowSize want;
  ASSERT_NO_FATAL_FAILURE(RestartWithAFilm(deskvideo::Choose::FromTheMenu, &want));
  LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
  ASSERT_GT(want.width, 0);
  const auto pictureHasTheFilmsSize = [&ws, want] { return deskvideo::PictureHasSize(ws, want); };

  const std::uint64_t workspaceId = FloatWorkspace();
  ASSERT_NE(workspaceId, 0u);
  for (const bool videoFloats : {false, true}) {
    SCOPED_TRACE(videoFloats ? "the floating video window" : "the floating workspace window");
    std::uint64_t id = workspaceId;
    if (videoFloats) {
      // "F" in the video bar.
      ASSERT_TRUE(testhooks::ClickControl(ws.VideoPane.Bar(), LyrWorkspaceDlgVideoBar::kFloat));
      ASSERT_TRUE(testhooks::WaitUntil([&ws] { return ws.VideoPane.Docked == 0; }, kWaitMs)) << "F did not float it";
      id = testhooks::NativeWindowId(ws.VideoPane);
      ASSERT_TRUE(testhooks::WaitUntil([id] { return Framed(id); }, kWaitMs));
      ui::Window& video = ws.VideoPane;
      ASSERT_TRUE(testhooks::WaitUntil([&video] { return testhooks::RefitTimesOver(video); }, 3 * kWaitMs));
    }
    Settle(id);
    ASSERT_NO_FATAL_FAILURE(MaximiseByTitleBar(id));
    Settle(id);
    ASSERT_TRUE(menuwalk::ClickBarCommand(Workspace(), kVideoOriginalSize)) << "Video > Original size";
    EXPECT_TRUE(testhooks::WaitUntil(
        [id, &pictureHasTheFilmsSize] { return !PlacementOf(id).maximised && pictureHasTheFilmsSize(); }, kWaitMs))
        << PlacementOf(id);
    Settle(id);
    const Placement after = PlacementOf(id);
    EXPECT_FALSE(after.maximised) << after;
    EXPECT_TRUE(pictureHasTheFilmsSize()) << "the picture is " << PictureSize(ws) << ", the film " << want.width << " x "
                                          << want.height;
    EXPECT_LT(after.width, 1366) << after;
  }
  testhooks::SetRepeatingTask(0, {});
}

// A film made of the main window, restored and sized by the user or maximised: while it is
// captured a double click on the title bar (maximise, or restore) leaves the window as it was, and
// every frame of the film has one size. After the film the title bar acts again.
TEST_F(WindowSizesUnderState, ACaptureRefusesMaximiseAndRestoreAndItsFramesKeepOneSize) {
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "restored and sized");
    Settle(mainId_);
    if (!maximised) {
      if (PlacementOf(mainId_).maximised) {
        ASSERT_NO_FATAL_FAILURE(DoubleClickTitleBar(mainId_));
        ASSERT_TRUE(testhooks::WaitUntil([this] { return !PlacementOf(mainId_).maximised; }, kWaitMs));
      }
      Xdo("windowsize --sync " + xdesk::Hex(mainId_) + " 1100 640");
      Xdo("windowmove --sync " + xdesk::Hex(mainId_) + " 70 50");
    } else if (!PlacementOf(mainId_).maximised) {
      ASSERT_NO_FATAL_FAILURE(MaximiseByTitleBar(mainId_));
    }
    Settle(mainId_);
    const Placement before = PlacementOf(mainId_);
    ASSERT_EQ(before.maximised, maximised) << before;

    // File > AVI Output..., a file, Start with full frames; the compressor's choice answered.
    deskvideo::AnswerTheCompressorWithFullFrames();
    const std::string path = folder_->Path() + (maximised ? "/maximised.avi" : "/restored.avi");
    LyrDlgMakeAvi* dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(deskvideo::StartFilmCapture(Frame(), path, kWaitMs, &dlg));
    const int frameWidth = dlg->FrameWidth;
    const int frameHeight = dlg->FrameHeight;
    // The window's own size at every grab (the film's frames are cut or filled to the first).
    std::set<std::pair<int, int>> grabbedSizes;
    std::size_t seen = dlg->Frames.size();
    testhooks::SetRepeatingTask(5, [&] {
      if (Frame().MakeAviDlg != dlg || dlg->Frames.size() == seen) return;
      seen = dlg->Frames.size();
      const ui::Rect r = Frame().GetClientRect();
      grabbedSizes.insert({r.Width(), r.Height()});
    });

    // The user's double click on the title bar during the capture; then the capture goes on for
    // as many frames again as the window manager took to answer.
    Settle(mainId_);
    ASSERT_NO_FATAL_FAILURE(DoubleClickTitleBar(mainId_));
    Settle(mainId_);
    const std::size_t after = dlg->Frames.size();
    ASSERT_TRUE(testhooks::WaitUntil([dlg, after] { return dlg->Frames.size() >= after + 5; }, kWaitMs));
    testhooks::WaitUntil([this, &before] { return PlacementOf(mainId_) == before; }, kWaitMs);
    EXPECT_EQ(PlacementOf(mainId_), before) << "during the capture";

    // Escape ends it; the film is written.
    deskvideo::AnswerEveryBoxWithReturnTyped();
    Frame().HandleNavigationKey(ui::WM_KEYUP, ui::VK_ESCAPE, 0, 0);
    ASSERT_TRUE(testhooks::WaitUntil([this] { return Frame().MakeAviDlg == nullptr; }, kWaitMs));
    testhooks::SetRepeatingTask(0, {});
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(frameWidth, Frame().GetClientRect().Width());
    EXPECT_EQ(frameHeight, Frame().GetClientRect().Height());
    // Restored and sized, the window manager offers no maximise; a maximised window that it restores
    // is put back (the frames grabbed meanwhile are cut or filled to the film's size).
    if (!maximised) {
      EXPECT_EQ(grabbedSizes, (std::set<std::pair<int, int>>{{frameWidth, frameHeight}}))
          << "the window changed its size while it was filmed";
    }
    Settle(mainId_);
    EXPECT_EQ(PlacementOf(mainId_), before) << "after the capture";

    // The title bar acts again.
    ASSERT_NO_FATAL_FAILURE(DoubleClickTitleBar(mainId_));
    EXPECT_TRUE(
        testhooks::WaitUntil([this, maximised] { return PlacementOf(mainId_).maximised != maximised; }, kWaitMs))
        << "the double click after the film left the window " << PlacementOf(mainId_);
  }
}

}  // namespace
}  // namespace state_sizes
