// The program on the X server of a Wayland compositor (XWayland: weston drawing into an Xvfb of
// the test's own, where the X tools act as the keyboard weston reads, with the program on the X
// server weston starts; the ctest entry desktop_windows_xwayland runs these rows with
// QLM_XWAYLAND_ROWS=1). weston applies its own maximise key to a window whatever the window's
// hints say. The main window filmed by the AVI output and maximised by that key: the capture goes
// on, the film is written, and after it the window can be restored and used at its size.
#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "app/frame/main_frame.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app_shell/app_fixture.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/window_state_hooks.h"
#include "tests/desktop_windows/video_and_film_steps.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/open_save/own_displays.h"
#include "tests/support/child_program.h"
#include "tests/support/suite_night.h"

namespace xwayland_states {
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 10000;

// weston on an Xvfb of its own, with its X server for the program.
class XWaylandCompositor {
 public:
  explicit XWaylandCompositor(const std::string& folder) : runtime_(folder + "/xwayland") {
    if (output_.Display().empty()) return;
    std::error_code ec;
    fs::remove_all(runtime_, ec);
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    // The X servers' socket folder, as an X server makes it where none is yet.
    if (!fs::exists("/tmp/.X11-unix", ec) && fs::create_directory("/tmp/.X11-unix", ec))
      fs::permissions("/tmp/.X11-unix", static_cast<fs::perms>(01777), ec);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string log = runtime_ + "/weston.log";
    if (childprog::Spawn(&pid_, "weston",
                         {"weston", "--backend=x11-backend.so", "--use-pixman", "--width=1366", "--height=768",
                          "--socket=wayland-qlm-xw", "--xwayland", "--no-config", "--idle-time=0", "--log=" + log},
                         {"XDG_RUNTIME_DIR=", "WAYLAND_", "DISPLAY="},
                         {"XDG_RUNTIME_DIR=" + runtime_, "DISPLAY=" + output_.Display()}, &actions) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // weston says which X display it serves once it listens there, and its window on the Xvfb
    // appears; a minute bounds one that never does.
    const std::string listening = "xserver listening on display ";
    for (int turn = 0; pid_ > 0 && turn < 6000 && (display_.empty() || window_.empty()); ++turn) {
      if (display_.empty()) {
        std::ifstream in(log, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        if (const std::size_t at = text.find(listening); at != std::string::npos) {
          const std::size_t end = text.find_first_of("\r\n", at);
          if (end != std::string::npos) display_ = text.substr(at + listening.size(), end - at - listening.size());
        }
      }
      if (window_.empty()) {
        std::istringstream found(output_.Tool("xdotool search --class weston"));
        std::getline(found, window_);
      }
      if (display_.empty() || window_.empty()) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        else ::poll(nullptr, 0, 10);
      }
    }
    if (window_.empty()) display_.clear();
  }
  ~XWaylandCompositor() { End(); }
  XWaylandCompositor(const XWaylandCompositor&) = delete;
  XWaylandCompositor& operator=(const XWaylandCompositor&) = delete;

  // The X display weston serves its X clients on (empty when it did not start).
  const std::string& Display() const { return display_; }
  // Keys pressed as a user presses them, on the Xvfb weston reads its keyboard from: weston's
  // own bindings act on the window it gave the keyboard.
  void PressKeys(const std::string& keys) const {
    output_.Tool("xdotool windowfocus --sync " + window_ + " key " + keys);
  }
  // weston, and its Xvfb, end once the process `watched` has ended (the toolkit ends the program
  // when its X server goes first).
  void EndAfter(pid_t watched) {
    std::string pids;
    for (const pid_t p : {pid_, output_.LetGo()})
      if (p > 0) pids += " " + std::to_string(p);
    pid_ = -1;
    if (pids.empty()) return;
    const int started = std::system(("setsid sh -c 'tail --pid=" + std::to_string(watched) +
                                     " -f /dev/null; kill -TERM" + pids + "' </dev/null >/dev/null 2>&1 &")
                                        .c_str());
    (void)started;
  }
  void End() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
      pid_ = -1;
    }
    output_.End();
  }

 private:
  owndisplay::OwnXServer output_;
  std::string runtime_;
  std::string display_;
  std::string window_;
  pid_t pid_ = -1;
};

XWaylandCompositor*& Compositor() {
  static XWaylandCompositor* compositor = nullptr;
  return compositor;
}

class XWaylandForTheRows : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("QLM_XWAYLAND_ROWS") == nullptr) return;
    folder_ = fs::temp_directory_path() / ("qlm-xwayland-rows-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    compositor_ = std::make_unique<XWaylandCompositor>(folder_.string());
    if (compositor_->Display().empty()) return;
    // The toolkit (started by the first row) goes to weston's X server, on its X11 platform.
    ::setenv("DISPLAY", compositor_->Display().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    Compositor() = compositor_.get();
    compositor_->EndAfter(::getpid());
  }
  ~XWaylandForTheRows() override {
    Compositor() = nullptr;
    compositor_.reset();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

 private:
  fs::path folder_;
  std::unique_ptr<XWaylandCompositor> compositor_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new XWaylandForTheRows);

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

}  // namespace
}  // namespace xwayland_states
