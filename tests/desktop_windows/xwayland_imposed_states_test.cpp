// The program on the X server of a Wayland compositor (XWayland: weston drawing into an Xvfb of
// the test's own, where the X tools act as the keyboard weston reads, with the program on the X
// server weston starts; the ctest entry desktop_windows_xwayland runs these rows with
// QLM_XWAYLAND_ROWS=1). weston applies its own maximise key to a window whatever the window's
// hints say. The main window filmed by the AVI output and given that key: the capture goes on,
// the film is written, and after it the window offers its boxes again and can be restored and
// used at its size. With an edit applied in the Logic window and a list open there,
// Escape closes the list only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/frame/main_frame.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app_shell/app_fixture.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/window_state_hooks.h"
#include "tests/desktop_windows/logic_window_escape_steps.h"
#include "tests/desktop_windows/video_and_film_steps.h"
#include "tests/desktop_windows/wayland_rows.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/open_save/own_displays.h"
#include "tests/support/child_program.h"
#include "tests/support/suite_night.h"

namespace xwayland_states {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 10000;

// weston on an Xvfb of its own, with its X server for the program, started before the toolkit.
owndisplay::OwnWestonOnXvfb*& Compositor() {
  static owndisplay::OwnWestonOnXvfb* compositor = nullptr;
  return compositor;
}

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new wayland_sizes::CompositorForTheRows(
    "QLM_XWAYLAND_ROWS", wayland_sizes::CompositorForTheRows::Clients::OnItsXServer, Compositor()));

// The window the X server's window manager (weston) holds active.
std::uint64_t ActiveWindow() {
  const std::string out = xdesk::Output("xprop -root _NET_ACTIVE_WINDOW");
  const std::size_t at = out.find("# 0x");
  return at == std::string::npos ? 0 : std::stoull(out.substr(at + 2), nullptr, 16);
}

class XWaylandStates : public AppTest {
 protected:
  void SetUp() override {
    if (Compositor() == nullptr) {
      if (std::getenv("QLM_XWAYLAND_ROWS") != nullptr) FAIL() << "weston did not start (scripts/deps.sh installs it)";
      GTEST_SKIP() << "the rows run under weston's X server (QLM_XWAYLAND_ROWS=1, ctest desktop_windows_xwayland)";
    }
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    const std::string night = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night, 0.1));
    ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
    testhooks::Reset();
    mainId_ = testhooks::NativeWindowId(Frame());
    ASSERT_TRUE(testhooks::WaitUntil([this] { return xdesk::MapState(mainId_) == "IsViewable"; }, kWaitMs))
        << "the main window did not show";
  }
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    if (Compositor() != nullptr) AppTest::TearDown();
  }
  std::uint64_t mainId_ = 0;
};

// The main window filmed from its normal state and from its maximised one, given weston's
// maximise key (which maximises a normal window and takes a maximised one to weston's idea of its
// normal size, leaving the state named): the capture goes on at a size the window can be used at,
// the film is written, and afterwards the window is restored and used at its size.
TEST_F(XWaylandStates, TheCompositorsMaximiseKeyOnTheFilmedMainWindow) {
  const std::uint64_t id = mainId_;
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "filmed maximised" : "filmed at its normal size");
    if ((testhooks::AppliedWindowState(id) == "maximised") != maximised) {
      ASSERT_TRUE(testhooks::ClickTitleBarMaximiseBox(id));
      ASSERT_TRUE(testhooks::WaitUntil(
          [id, maximised] { return (testhooks::AppliedWindowState(id) == "maximised") == maximised; }, kWaitMs));
    }
    testhooks::WaitUntil([] { return false; }, 500);
    const xdesk::Placement before = xdesk::PlacementOf(id);
    deskvideo::AnswerTheCompressorWithFullFrames();
    const std::string path = folder_->Path() + (maximised ? "/maximised.avi" : "/normal.avi");
    LyrDlgMakeAvi* dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(deskvideo::StartFilmCapture(Frame(), path, kWaitMs, &dlg));
    testhooks::SetRepeatingTask(0, {});

    // weston's key acts on the window it holds active.
    ASSERT_TRUE(testhooks::WaitUntil([id] { return ActiveWindow() == id; }, kWaitMs))
        << "weston did not make the filmed window the active one";
    const std::size_t pressedAt = dlg->Frames.size();
    Compositor()->PressKeys("super+shift+m");
    ASSERT_TRUE(testhooks::WaitUntil([id, before] { return xdesk::PlacementOf(id).width != before.width; }, kWaitMs))
        << "weston's key left the window " << xdesk::PlacementOf(id);
    ASSERT_TRUE(testhooks::WaitUntil([dlg, pressedAt] { return dlg->Frames.size() >= pressedAt + 10; }, kWaitMs));
    // At a size the window can be used at, however weston left it.
    testhooks::WaitUntil([id] { return xdesk::PlacementOf(id).width > 100; }, kWaitMs);
    const xdesk::Placement during = xdesk::PlacementOf(id);
    EXPECT_GT(during.width, 100) << during;
    EXPECT_GT(during.height, 100) << during;

    // Escape ends the capture; the film is written.
    ASSERT_NO_FATAL_FAILURE(deskvideo::EndFilmCaptureByEscape(Frame(), kWaitMs));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_TRUE(testhooks::OffersMinimiseOrMaximise(id)) << "the window offers no minimise or maximise after the film";

    // Restored, the window has a size the user can use and leave; maximised again, the screen.
    if (testhooks::AppliedWindowState(id) != "normal") {
      ASSERT_TRUE(testhooks::ClickTitleBarMaximiseBox(id));
      ASSERT_TRUE(testhooks::WaitUntil([id] { return testhooks::AppliedWindowState(id) == "normal"; }, kWaitMs));
    }
    testhooks::WaitUntil([] { return false; }, 500);
    const xdesk::Placement restored = xdesk::PlacementOf(id);
    EXPECT_EQ(xdesk::MapState(id), "IsViewable");
    EXPECT_GT(restored.width, 400) << restored;
    EXPECT_GT(restored.height, 300) << restored;
    const ui::Rect client = Frame().GetClientRect();
    EXPECT_EQ(client.Width(), restored.width);
    EXPECT_EQ(client.Height(), restored.height);
    ASSERT_TRUE(testhooks::ClickTitleBarMaximiseBox(id));
    EXPECT_TRUE(testhooks::WaitUntil([id] { return xdesk::PlacementOf(id).width > 1000; }, kWaitMs))
        << xdesk::PlacementOf(id);
    ASSERT_TRUE(testhooks::WaitUntil([id] { return testhooks::AppliedWindowState(id) == "maximised"; }, kWaitMs));
  }
}

// The Logic window with an edit applied and its Parameter list open: Escape pressed on the
// keyboard weston reads closes the list only; a second Escape cancels the window.
TEST_F(XWaylandStates, EscapeInTheLogicWindowClosesItsOpenListOnly) {
  logicescape::EscapeClosesTheOpenListOnly(
      Frame(), Doc(), [](const std::string& words) { Compositor()->KeyCommand(words); },
      [](LyrRawDlgDiscussin& dlg) {
        const std::uint64_t id = testhooks::NativeWindowId(dlg);
        ASSERT_TRUE(testhooks::WaitUntil([id] { return xdesk::MapState(id) == "IsViewable"; }, kWaitMs));
      },
      kWaitMs);
}

}  // namespace
}  // namespace xwayland_states
