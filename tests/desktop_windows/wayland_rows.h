#pragma once
// The fixture of the rows on the toolkit's Wayland platform under a compositor of the test's own
// (weston drawing into an Xvfb, its protocol followed in its debug stream; the ctest entry
// desktop_windows_wayland runs them with QLM_WAYLAND_ROWS=1, and the compositor is started before
// the toolkit by the test environment registered here). The compositor checks every frame of a
// maximised window against the size it configured and ends the client that differs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app_shell/app_fixture.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/window_state_hooks.h"
#include "tests/open_save/own_displays.h"
#include "tests/support/suite_night.h"

namespace wayland_sizes {

namespace fs = std::filesystem;

constexpr int kWaitMs = 10000;
constexpr std::uint32_t kWorkspaceFloat = 32773;
constexpr std::uint32_t kVideoOriginalSize = 33106;
constexpr std::uint32_t kConditionChanged = 2348;

// The compositor the rows run under, started before the toolkit when QLM_WAYLAND_ROWS is set.
inline owndisplay::OwnWestonOnXvfb*& Compositor() {
  static owndisplay::OwnWestonOnXvfb* compositor = nullptr;
  return compositor;
}

// Starts the compositor of a test program's rows before the toolkit, when the variable
// `switchName` is set, and puts it in `slot`: the toolkit (started by the first row) goes to the
// compositor, on the platform its clients use.
class CompositorForTheRows : public ::testing::Environment {
 public:
  using Clients = owndisplay::OwnWestonOnXvfb::Clients;
  // `config`: the text of the compositor's weston.ini (empty: none is read).
  CompositorForTheRows(const char* switchName, Clients clients, owndisplay::OwnWestonOnXvfb*& slot,
                       std::string config = {})
      : switchName_(switchName), clients_(clients), slot_(slot), config_(std::move(config)) {}
  void SetUp() override {
    if (std::getenv(switchName_) == nullptr) return;
    folder_ = fs::temp_directory_path() / (std::string(clients_ == Clients::WaylandOnly ? "qlm-wayland-rows-"
                                                                                        : "qlm-xwayland-rows-") +
                                           std::to_string(::getpid()));
    fs::create_directories(folder_);
    compositor_ = std::make_unique<owndisplay::OwnWestonOnXvfb>(folder_.string(), clients_, config_);
    if (compositor_->Display().empty()) return;
    for (const std::string& e : compositor_->ProgramEnvironment()) {
      const std::size_t eq = e.find('=');
      if (eq == std::string::npos) ::unsetenv(e.c_str());
      else ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    slot_ = compositor_.get();
    // Ended once this process has (a row the compositor ends ends the process with it), never
    // before: the toolkit, which lives as long, ends the program when its compositor goes first.
    compositor_->EndAfter(::getpid());
  }
  ~CompositorForTheRows() override {
    slot_ = nullptr;
    compositor_.reset();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

 private:
  const char* switchName_;
  Clients clients_;
  owndisplay::OwnWestonOnXvfb*& slot_;
  std::string config_;
  fs::path folder_;
  std::unique_ptr<owndisplay::OwnWestonOnXvfb> compositor_;
};

// One top-level window in the protocol: its toplevel and its surface.
struct Toplevel {
  std::string toplevel, surface;
  bool found() const { return !toplevel.empty(); }
};

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

// A picture of the compositor's screen as the user sees it.
struct ScreenPicture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // row by row, three bytes a pixel
  bool valid() const { return width > 0 && height > 0 && rgb.size() == static_cast<std::size_t>(width) * height * 3; }
};

// Taken now (a binary PPM of 8 bits a sample, as the compositor's X server gives it).
inline ScreenPicture TakeScreenPicture(const owndisplay::OwnWestonOnXvfb& compositor, const std::string& path) {
  ScreenPicture picture;
  if (!compositor.PictureOfScreen(path)) return picture;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int most = 0;
  in >> magic >> picture.width >> picture.height >> most;
  in.get();
  if (magic != "P6" || most != 255) return {};
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
  if (!in) return {};
  return picture;
}

// The share (0 to 1) of the pixels of the rows [top, bottom) and columns [left, right) that are
// the same in both pictures.
inline double AlikeShare(const ScreenPicture& a, const ScreenPicture& b, int left, int top, int right, int bottom) {
  if (!a.valid() || !b.valid() || a.width != b.width || a.height != b.height) return 0.0;
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, a.width), bottom = std::min(bottom, a.height);
  if (right <= left || bottom <= top) return 0.0;
  long same = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 3;
      same += a.rgb[at] == b.rgb[at] && a.rgb[at + 1] == b.rgb[at + 1] && a.rgb[at + 2] == b.rgb[at + 2];
    }
  return static_cast<double>(same) / (static_cast<double>(right - left) * (bottom - top));
}

inline std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.width << " x " << s.height; }

class WaylandWindowSizes : public AppTest {
 public:
  // (The protocol's helpers are the steps' too.)
  void SetUp() override {
    if (Compositor() == nullptr) {
      if (std::getenv("QLM_WAYLAND_ROWS") != nullptr || std::getenv("QLM_WAYLAND_LATE_FRAME_ROWS") != nullptr)
        FAIL() << "weston did not start (scripts/deps.sh installs it)";
      GTEST_SKIP() << "the rows run under a compositor of their own (QLM_WAYLAND_ROWS=1, ctest desktop_windows_wayland)";
    }
    AppTest::SetUp();
    // The log goes on from row to row (one program, one compositor).
    start_ = LogSize();
    ASSERT_TRUE(Start());
    night_ = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.1));
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    testhooks::Reset();
    ASSERT_TRUE(testhooks::WaitUntil([this] {
      main_ = ToplevelFrom(start_);
      return main_.found() && LastConfigure(main_).width > 0;
    }, kWaitMs)) << "the compositor did not configure the main window";
  }
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    if (Compositor() != nullptr) AppTest::TearDown();
  }

  static std::string Log() { return Compositor()->ReadLog(); }
  static std::size_t LogSize() { return Log().size(); }
  // The first (or the latest) toplevel the program made from `from` on in the log.
  static Toplevel ToplevelFrom(std::size_t from, bool latest = false) {
    const std::string log = Log();
    const std::string tail = log.substr(std::min(from, log.size()));
    const std::regex made(R"((xdg_surface@\d+)\.get_toplevel\(new id (xdg_toplevel@\d+)\))");
    Toplevel found;
    for (auto it = std::sregex_iterator(tail.begin(), tail.end(), made); it != std::sregex_iterator(); ++it) {
      found = {(*it)[2], (*it)[1]};
      if (!latest) break;
    }
    return found;
  }
  // The last configure of the toplevel and the last geometry of its surface, from its creation on.
  static Size LastMatch(const std::string& pattern, const Toplevel& t, std::size_t groups) {
    const std::string log = Log();
    // (Object ids are used again once freed: the toplevel's latest making.)
    const std::size_t from = log.rfind(".get_toplevel(new id " + t.toplevel + ")");
    if (from == std::string::npos) return {};
    const std::regex r(pattern);
    Size last;
    std::istringstream in(log.substr(from));
    std::smatch m;
    for (std::string line; std::getline(in, line);)
      if (std::regex_search(line, m, r)) last = {std::stoi(m[groups]), std::stoi(m[groups + 1])};
    return last;
  }
  static Size LastConfigure(const Toplevel& t) {
    return LastMatch(t.toplevel + R"(\.configure\((\d+), (\d+), array)", t, 1);
  }
  static Size LastGeometry(const Toplevel& t) {
    return LastMatch(t.surface + R"(\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\))", t, 3);
  }
  // The surface of the toplevel (its latest making).
  static std::string SurfaceOf(const Toplevel& t) {
    const std::string log = Log();
    const std::regex made(R"(get_xdg_surface\(new id )" + t.surface + R"(, (wl_surface@\d+)\))");
    std::string found;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), made); it != std::sregex_iterator(); ++it) found = (*it)[1];
    return found;
  }
  // The client (as the log names it, "client 0x...") that made the toplevel.
  static std::string ClientOf(const Toplevel& t) {
    const std::string log = Log();
    const std::size_t made = log.rfind(".get_toplevel(new id " + t.toplevel + ")");
    if (made == std::string::npos) return {};
    const std::size_t line = log.rfind('\n', made) + 1;
    const std::size_t at = log.find("client ", line);
    return at == std::string::npos || at > made ? std::string() : log.substr(at, log.find(' ', at + 7) - at);
  }
  // Where on the toplevel's surface the compositor last said the pointer is, when it has said so
  // from `from` on in the log (nothing while the pointer is elsewhere). The surface holds the
  // toolkit's title bar.
  static std::optional<ui::Point> PointerOnSurface(const Toplevel& t, std::size_t from) {
    const std::string client = ClientOf(t);
    const std::string surface = SurfaceOf(t);
    if (client.empty() || surface.empty()) return std::nullopt;
    const std::string log = Log();
    const std::size_t made = log.rfind(".get_toplevel(new id " + t.toplevel + ")");
    std::istringstream in(log.substr(made));
    std::size_t at = made;
    bool said = false;
    const std::regex enter(R"( ev wl_pointer@\d+\.enter\(\d+, (wl_surface@\d+), (-?[\d.]+), (-?[\d.]+)\))");
    const std::regex motion(R"( ev wl_pointer@\d+\.motion\(\d+, (-?[\d.]+), (-?[\d.]+)\))");
    std::optional<ui::Point> point;
    bool on = false;
    std::smatch m;
    for (std::string line; std::getline(in, line); at += line.size() + 1) {
      if (line.find(client + " ev wl_pointer@") == std::string::npos) continue;
      if (std::regex_search(line, m, enter)) {
        on = m[1] == surface;
        if (on) point = ui::Point{static_cast<int>(std::stod(m[2])), static_cast<int>(std::stod(m[3]))};
      } else if (line.find(".leave(") != std::string::npos) {
        on = false;
      } else if (on && std::regex_search(line, m, motion)) {
        point = ui::Point{static_cast<int>(std::stod(m[1])), static_cast<int>(std::stod(m[2]))};
      } else {
        continue;
      }
      said = at >= from;
    }
    return on && said ? point : std::nullopt;
  }
  // The pointer moved by the compositor's mouse to `probe` on its screen, over the shown
  // top-level window `t` (the toolkit's `id`): what to add to a point of the toolkit's screen to
  // have it on the compositor's.
  static std::optional<ui::Point> CompositorOffset(const Toplevel& t, std::uint64_t id, ui::Point probe) {
    const std::size_t mark = LogSize();
    Compositor()->MovePointer(probe.x, probe.y);
    std::optional<ui::Point> on;
    if (!testhooks::WaitUntil([&] { return (on = PointerOnSurface(t, mark)).has_value(); }, kWaitMs)) return std::nullopt;
    // The surface's corner is the frame's.
    const ui::Point corner = testhooks::FrameCornerOnScreen(id);
    return ui::Point{probe.x - on->x - corner.x, probe.y - on->y - corner.y};
  }
  // Whether the compositor has given the toplevel's surface the keyboard (its last word on it).
  static bool HasTheKeyboard(const Toplevel& t) {
    const std::string surface = SurfaceOf(t);
    std::string focused;
    std::istringstream in(Log());
    const std::regex enter(R"( ev wl_keyboard@\d+\.enter\(\d+, (wl_surface@\d+))");
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
      if (line.find(" ev wl_keyboard@") == std::string::npos) continue;
      if (std::regex_search(line, m, enter)) focused = m[1];
      else if (line.find(".leave(") != std::string::npos) focused.clear();
    }
    return !surface.empty() && focused == surface;
  }
  // Keys pressed as a user presses them, on the X server whose window the compositor draws into
  // and reads its keyboard from: the compositor's own bindings act on the window it gave the
  // keyboard ("super+shift+m" maximises it, "super+shift+f" makes it full screen).
  static void PressKeys(const std::string& keys) { Compositor()->PressKeys(keys); }
  static bool ErrorTold() { return Log().find(" ev wl_display@1.error(") != std::string::npos; }
  // The window as the compositor has it: maximised, its last geometry is the configured size.
  static void ExpectGeometryAgreesWithState(const Toplevel& t, std::uint64_t id) {
    const Size configured = LastConfigure(t);
    const Size geometry = LastGeometry(t);
    if (testhooks::AppliedWindowState(id) == "maximised") EXPECT_EQ(geometry, configured);
    else EXPECT_NE(geometry, (Size{1366, configured.height})) << "a normal window at the maximised size";
  }
  static std::uint64_t IdOf(ui::Window& w) { return testhooks::NativeWindowId(w); }
  // The rows of the compositor's screen that the toolkit's title bar of a maximised window takes:
  // under the compositor's panel (the screen's height less the configured one), as high as the
  // toolkit's frame stands above the window's client area.
  struct TitleBarStrip {
    int top = 0, bottom = 0;
  };
  static TitleBarStrip TitleBarOfMaximised(std::uint64_t id, const Toplevel& t) {
    ui::Rect frame;
    for (const auto& w : testhooks::ShownTopLevelWindows())
      if (w.nativeId == id) frame = w.frame;
    const int top = 768 - LastConfigure(t).height;
    return {top, top + testhooks::ClientAreaOf(id).top - frame.top};
  }
  // The main window, shown maximised, restored by its title bar box. The compositor's answer: its
  // last configure no longer the maximised one (an answer to the maximised state asked as the
  // window first showed may still come after the box's click), and the window at its normal size.
  void RestoreMainWindow() {
    const std::uint64_t id = IdOf(Frame());
    if (testhooks::AppliedWindowState(id) != "maximised") return;
    ASSERT_TRUE(testhooks::ClickTitleBarMaximiseBox(id));
    ASSERT_TRUE(testhooks::WaitUntil([&] {
      return testhooks::AppliedWindowState(id) == "normal" && LastConfigure(main_).width < 1366 &&
             LastGeometry(main_).width < 1366;
    }, kWaitMs)) << testhooks::AppliedWindowState(id) << ", configure " << LastConfigure(main_) << ", geometry "
                 << LastGeometry(main_);
  }

  std::size_t start_ = 0;
  Toplevel main_;
  std::string night_;
};

}  // namespace wayland_sizes
