// The program on the toolkit's Wayland platform under a compositor of the test's own (weston,
// its protocol followed in its debug stream; the ctest entry desktop_windows_wayland runs these
// rows with QLM_WAYLAND_ROWS=1). The compositor checks every frame of a maximised window against
// the size it configured and ends the client that differs. Each row: a message box maximised by
// the toolkit's own title bar box, then Cancel; Video > Original size on the maximised floating
// workspace window and on the maximised floating video window; the main window maximised during
// a film capture. After each the program still runs, the compositor has told it no error, and the
// window's last geometry agrees with its state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/frame/main_frame.h"
#include "app/frame/window_command_states.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app/video/lyr_workspace_dlg_video_bar.h"
#include "app/video/video_window_size.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app_shell/app_fixture.h"
#include "platform/res/resource_store.h"
#include "platform/testing/window_state_hooks.h"
#include "platform/ui/command.h"
#include "platform/ui/message_box.h"
#include "tests/desktop_windows/logic_window_escape_steps.h"
#include "tests/desktop_windows/video_and_film_steps.h"
#include "tests/desktop_windows/wayland_rows.h"
#include "tests/open_save/own_displays.h"
#include "tests/support/menu_commands.h"
#include "tests/support/suite_night.h"
#include "video_fixture.h"

namespace wayland_sizes {
namespace {

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(
    new CompositorForTheRows("QLM_WAYLAND_ROWS", CompositorForTheRows::Clients::WaylandOnly, Compositor()));

// A box (the screening's "The screening condition was changed..." question) maximised by the
// toolkit's own title bar box, then Cancel: the box takes the maximised size, and the program goes
// on after it.
TEST_F(WaylandWindowSizes, ABoxMaximisedByItsTitleBarBoxThenCancel) {
  testhooks::ShowMessageBoxes(true);
  const std::size_t mark = LogSize();
  int answer = 0;
  bool ended = false;
  int step = 0;
  Toplevel box;
  std::uint64_t boxId = 0;
  Size maximisedGeometry, maximisedConfigure;
  testhooks::SetRepeatingTask(20, [&] {
    if (ended) return;
    if (step == 0) {
      for (const auto& w : testhooks::ShownTopLevelWindows())
        if (w.window == nullptr && !w.isMain && !w.title.empty()) boxId = w.nativeId;
      box = ToplevelFrom(mark, true);
      if (boxId == 0 || !box.found() || LastGeometry(box).width == 0) return;
      testhooks::ClickTitleBarMaximiseBox(boxId);
      step = 1;
    } else if (step == 1) {
      if (testhooks::AppliedWindowState(boxId) != "maximised") return;
      maximisedConfigure = LastConfigure(box);
      maximisedGeometry = LastGeometry(box);
      if (maximisedGeometry.width < 1000) return;
      testhooks::SendKeyToTopLevel(boxId, ui::VK_ESCAPE);
      step = 2;
    }
  });
  testhooks::RunLater(0, [&] {
    answer = ui::MessageBox(res::LoadString(kConditionChanged), ui::MB_OKCANCEL | ui::MB_ICONQUESTION);
    ended = true;
  });
  EXPECT_TRUE(testhooks::WaitUntil([&] { return ended; }, 3 * kWaitMs)) << "the box did not end (step " << step << ")";
  testhooks::SetRepeatingTask(0, {});
  EXPECT_EQ(answer, ui::IDCANCEL);
  EXPECT_EQ(step, 2);
  EXPECT_EQ(maximisedGeometry, maximisedConfigure) << "the maximised box's geometry";
  // The main window draws again after the box; the compositor has told the program no error.
  Frame().RedrawWindow();
  testhooks::WaitUntil([] { return false; }, 300);
  EXPECT_FALSE(ErrorTold());
  ExpectGeometryAgreesWithState(main_, IdOf(Frame()));
}

// A recording with its video; the workspace floated, then the video window floated; each
// maximised by the toolkit's title bar box, then Video > Original size: the window comes back to
// normal, its picture at the film's size, and the compositor tells no error.
TEST_F(WaylandWindowSizes, OriginalSizeOnAMaximisedFloatingWindow) {
  // The video player library lies beside the program as it starts.
  const std::string dir = folder_->Path();
  Stop();
  video_fixture::PutLibraryIn(dir);
  ASSERT_TRUE(Start());
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  std::string film;
  ASSERT_NO_FATAL_FAILURE(deskvideo::WriteCameraFilm(dir, &film));
  // File > Video file Open... as a command, OK in the synchronisation.
  VideoWindowSize want;
  ASSERT_NO_FATAL_FAILURE(
      deskvideo::OpenVideoFile(Frame(), Doc(), film, deskvideo::Choose::AsACommand, kWaitMs, &want));
  LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
  const auto pictureHasTheFilmsSize = [&ws, want] { return deskvideo::PictureHasSize(ws, want); };
  LyrWorkspaceFrame& workspace = *ws.Frame();
  for (const bool videoFloats : {false, true}) {
    SCOPED_TRACE(videoFloats ? "the floating video window" : "the floating workspace window");
    const std::size_t mark = LogSize();
    if (videoFloats) {
      ASSERT_TRUE(testhooks::ClickControl(ws.VideoPane.Bar(), LyrWorkspaceDlgVideoBar::kFloat));
      ASSERT_EQ(ws.VideoPane.Docked, 0) << "F did not float it";
    } else {
      ASSERT_TRUE(menuwalk::ClickBarCommand(workspace, kWorkspaceFloat));
      ASSERT_FALSE(workspace.IsDocked());
    }
    ui::Window& window = videoFloats ? static_cast<ui::Window&>(ws.VideoPane) : static_cast<ui::Window&>(workspace);
    Toplevel t;
    ASSERT_TRUE(testhooks::WaitUntil([&] {
      t = ToplevelFrom(mark, true);
      return t.found() && LastGeometry(t).width > 0 && testhooks::RefitTimesOver(window);
    }, 3 * kWaitMs)) << "the floating window did not show: toplevel " << t.toplevel << ", geometry " << LastGeometry(t)
                      << ", re-fit over " << testhooks::RefitTimesOver(window);
    const std::uint64_t id = IdOf(window);
    ASSERT_TRUE(testhooks::ClickTitleBarMaximiseBox(id));
    // The compositor's answer: the window at the maximised size.
    ASSERT_TRUE(testhooks::WaitUntil(
        [&] { return testhooks::AppliedWindowState(id) == "maximised" && LastGeometry(t) == LastConfigure(t); }, kWaitMs));
    ASSERT_GT(LastGeometry(t).width, 1000);
    ASSERT_TRUE(menuwalk::ClickBarCommand(workspace, kVideoOriginalSize)) << "Video > Original size";
    EXPECT_TRUE(testhooks::WaitUntil(
        [&] { return testhooks::AppliedWindowState(id) == "normal" && pictureHasTheFilmsSize(); }, kWaitMs))
        << testhooks::AppliedWindowState(id);
    testhooks::WaitUntil([] { return false; }, 300);
    EXPECT_FALSE(ErrorTold());
    ExpectGeometryAgreesWithState(t, id);
    EXPECT_EQ(testhooks::AppliedWindowState(id), "normal");
    EXPECT_LT(LastGeometry(t).width, 1366);
  }
}

// The main window, restored by its title bar box, filmed (File > AVI Output..., Start): while the
// film is made the toolkit's title bar with its boxes is taken away, and a maximised state asked
// all the same (as its maximise box did) is put back; the window keeps its size, the film is
// written, and the title bar comes back after it.
TEST_F(WaylandWindowSizes, TheMainWindowMaximisedDuringAFilmCapture) {
  const std::uint64_t id = IdOf(Frame());
  ASSERT_NO_FATAL_FAILURE(RestoreMainWindow());
  testhooks::WaitUntil([] { return false; }, 300);
  const ui::Rect before = Frame().GetClientRect();
  deskvideo::AnswerTheCompressorWithFullFrames();
  const std::string path = folder_->Path() + "/film.avi";
  LyrDlgMakeAvi* dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(deskvideo::StartFilmCapture(Frame(), path, kWaitMs, &dlg));
  EXPECT_FALSE(testhooks::OffersMinimiseOrMaximise(id)) << "the title bar's boxes during the capture";

  // The maximised state asked as the toolkit's maximise box asks it.
  ASSERT_TRUE(testhooks::ClickTitleBarMaximiseBox(id));
  const std::size_t after = dlg->Frames.size();
  ASSERT_TRUE(testhooks::WaitUntil([dlg, after] { return dlg->Frames.size() >= after + 10; }, kWaitMs));
  EXPECT_TRUE(testhooks::WaitUntil([&] {
    return testhooks::AppliedWindowState(id) == "normal" && Frame().GetClientRect() == before;
  }, kWaitMs)) << testhooks::AppliedWindowState(id);
  EXPECT_FALSE(ErrorTold());
  ExpectGeometryAgreesWithState(main_, id);

  // Escape ends the capture; the film is written and its box answered.
  ASSERT_NO_FATAL_FAILURE(deskvideo::EndFilmCaptureByEscape(Frame(), kWaitMs));
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(testhooks::OffersMinimiseOrMaximise(id)) << "the title bar after the capture";
  testhooks::WaitUntil([] { return false; }, 300);
  EXPECT_FALSE(ErrorTold());
  EXPECT_EQ(Frame().GetClientRect(), before);
  ExpectGeometryAgreesWithState(main_, id);
}

// The Logic window with an edit applied and its Parameter list open: Escape pressed on the
// keyboard the compositor reads closes the list only; a second Escape cancels the window.
TEST_F(WaylandWindowSizes, EscapeInTheLogicWindowClosesItsOpenListOnly) {
  logicescape::EscapeClosesTheOpenListOnly(
      Frame(), Doc(), [](const std::string& words) { Compositor()->KeyCommand(words); }, [](LyrRawDlgDiscussin&) {}, kWaitMs);
}

}  // namespace
}  // namespace wayland_sizes
