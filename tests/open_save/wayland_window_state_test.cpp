// The program on the toolkit's Wayland platform under a compositor with two workspaces, its
// protocol followed in the compositor's debug stream: the main window restored by its title bar
// button, a drag held on the page, the workspace switched away, the button let go there, a
// request naming the open recording (or another one) carried out while the window is out of
// sight, and the
// workspace switched back. The program still runs, its window keeps the size it had, and it asks
// the compositor for no maximised state after the user's restore: the compositor checks every
// frame against the state it configured, and a state asked while the window is out of sight ends
// the program at its first frame on return.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

#include "app/frame/remote_screening.h"
#include "open_save_fixture.h"
#include "sample_settings.h"
#include "platform/system/copy_data_channel.h"
#include "tests/open_save/own_displays.h"

namespace {

namespace fs = std::filesystem;
using owndisplay::OwnWaylandOnlyCompositor;
using owndisplay::RunningProgram;
using WaylandWindowState = OpenSaveTest;

// The lines of the protocol log of one client, from `from` on.
std::vector<std::string> ClientLines(const std::string& log, const std::string& client, std::size_t from = 0) {
  std::vector<std::string> lines;
  std::istringstream in(log.substr(std::min(from, log.size())));
  for (std::string line; std::getline(in, line);)
    if (line.find(client + " ") != std::string::npos) lines.push_back(line);
  return lines;
}

// Waits, turning nothing of the program's (it runs in a process of its own), until `done` says so;
// a minute bounds a program or compositor that never does.
bool WaitFor(const std::function<bool()>& done) {
  for (int turn = 0; turn < 6000; ++turn) {
    if (done()) return true;
    ::poll(nullptr, 0, 10);
  }
  return done();
}

// The major version of the compositor ("weston 10.0.1").
int WestonMajor() {
  std::string out;
  if (FILE* p = ::popen("weston --version 2>/dev/null", "r")) {
    char buf[128];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    ::pclose(p);
  }
  std::smatch m;
  return std::regex_search(out, m, std::regex("weston (\\d+)")) ? std::stoi(m[1]) : 0;
}

TEST_F(WaylandWindowState, ARequestWhileTheWindowIsOnAnotherWorkspaceKeepsItsSizeAndTheProgram) {
  // Workspaces are the desktop shell's up to version 10 of the compositor.
  if (const int major = WestonMajor(); major > 10)
    GTEST_SKIP() << "weston " << major << " has no workspaces: the window cannot be put out of sight so";
  // The request names the recording open, or another one.
  const struct Case {
    const char* what;
    std::string open, named;
  } cases[] = {{"the recording open", WriteNight("open.fyd"), WriteNight("open.fyd")},
               {"another recording", WriteNight("shown.fyd"), WriteNight("other.fyd", 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& named = c.named;
    // Each run in a program folder of its own.
    const std::string programFolder = folder_->Path() + "/" + fs::path(named).stem().string();
    fs::create_directories(programFolder);
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, programFolder + "/QLM2_Analyzer.RSM", &error)) << error;
    OwnWaylandOnlyCompositor compositor(programFolder, "[shell]\nnum-workspaces=2\n");
    ASSERT_FALSE(compositor.Display().empty()) << "weston did not start (scripts/deps.sh installs it)";
    std::vector<std::string> environment = compositor.ProgramEnvironment();
    environment.push_back("LANG=en_US.UTF-8");
    RunningProgram program(programFolder, {c.open}, environment);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitUntilListening()) << "the program did not start on the night";
    ASSERT_TRUE(WaitFor([&] { return compositor.KeyboardEntersOf("QLM2_Analyzer") >= 1; }))
        << "the program's window did not get the keyboard";

    // The main window's objects in the protocol: its client, its toplevel and its surface.
    std::string log = compositor.ReadLog();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex(R"((client 0x[0-9a-f]+) rq (xdg_toplevel@\d+)\.set_app_id\("QLM2_Analyzer"\))")));
    const std::string client = m[1];
    const std::string toplevel = m[2];
    ASSERT_TRUE(std::regex_search(log, m, std::regex(R"((xdg_surface@\d+)\.get_toplevel\(new id )" + toplevel + R"(\))")));
    const std::string surface = m[1];
    const std::regex configure(toplevel + R"(\.configure\((\d+), (\d+), array\))");
    const std::regex geometry(surface + R"(\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\))");
    const auto lastMatch = [&](const std::regex& r, std::size_t from) {
      std::smatch found;
      std::string last;
      for (const std::string& line : ClientLines(compositor.ReadLog(), client, from))
        if (std::regex_search(line, found, r)) last = found[0];
      return last;
    };
    // Whether a line of the client's from `from` on holds `text` (and `also`).
    const auto lineFrom = [&](const std::string& text, std::size_t from, const std::string& also = {}) {
      for (const std::string& line : ClientLines(compositor.ReadLog(), client, from))
        if (line.find(text) != std::string::npos && line.find(also) != std::string::npos) return true;
      return false;
    };
    // The first showing is maximised: the compositor's size for it, the screen less its panel.
    ASSERT_TRUE(lineFrom(toplevel + ".set_maximized()", 0));
    const std::string first = lastMatch(configure, 0);
    ASSERT_TRUE(std::regex_search(first, m, configure)) << "no configure of the main window";
    const int width = std::stoi(m[1]);
    const int height = std::stoi(m[2]);
    ASSERT_GT(width, 100);
    const int panel = 768 - height;

    // The compositor reads the X pointer's moves as relative ones: it is brought to the screen's
    // upper-left corner first, where both agree from then on.
    compositor.Tool("xdotool mousemove 1365 767");
    compositor.Tool("xdotool mousemove 0 0");
    // The title bar's second button from the right, on the window's upper edge.
    const int buttonX = width - 40;
    const int buttonY = panel + 15;
    compositor.Tool("xdotool mousemove " + std::to_string(buttonX) + " " + std::to_string(buttonY));
    ASSERT_TRUE(WaitFor([&] {
      return lineFrom(std::to_string(buttonX) + ".000000, 15.000000)", 0);
    })) << "the pointer did not reach the title bar button";
    std::size_t mark = compositor.ReadLog().size();
    compositor.Tool("xdotool click 1");
    ASSERT_TRUE(WaitFor([&] { return lineFrom(toplevel + ".unset_maximized()", mark); }))
        << "the title bar button did not restore the window";
    const std::size_t restoredAt = mark;
    std::string restored;
    ASSERT_TRUE(WaitFor([&] {
      restored = lastMatch(geometry, restoredAt);
      return std::regex_search(restored, m, geometry) && std::stoi(m[3]) != width;
    })) << "the restored window did not take its size";
    std::printf("restored: %s\n", restored.c_str());

    // A drag held on the page.
    mark = compositor.ReadLog().size();
    compositor.Tool("xdotool mousemove 300 300 mousedown 1");
    compositor.Tool("xdotool mousemove 500 320");
    compositor.Tool("xdotool mousemove 800 330");
    ASSERT_TRUE(WaitFor([&] { return lineFrom("ev wl_pointer@", mark, ", 272, 1)"); }))
        << "the press did not reach the window";
    // The next workspace; the button let go there.
    mark = compositor.ReadLog().size();
    compositor.Tool("xdotool key super+Down");
    ASSERT_TRUE(WaitFor([&] { return lineFrom("ev wl_keyboard@", mark, ".leave("); }))
        << "the compositor did not switch to its second workspace";
    mark = compositor.ReadLog().size();
    compositor.Tool("xdotool mouseup 1");
    // The compositor's word that the press ended: the release, or the pointer taken away.
    ASSERT_TRUE(WaitFor([&] {
      return lineFrom("ev wl_pointer@", mark, ", 272, 0)") || lineFrom("ev wl_pointer@", mark, ".leave(");
    })) << "the compositor said nothing of the release";

    // A request naming the open recording, carried out out of sight; its closing box, shown on the
    // workspace shown now, answered by Return.
    sys::CopyDataMessage request;
    request.code = kRemoteScreeningCode;
    const std::string block = BuildRemoteScreeningRequest(named, 0, {});
    request.bytes.assign(block.begin(), block.end());
    std::string socket;
    for (const auto& e : fs::directory_iterator(program.RuntimeFolder()))
      if (e.path().string().ends_with(".sock")) socket = e.path().string();
    ASSERT_FALSE(socket.empty());
    const auto sendOnce = [&](const char* when) -> std::int64_t {
      SCOPED_TRACE(when);
      const std::size_t from = compositor.ReadLog().size();
      std::atomic<bool> done{false};
      std::int64_t answer = -1;
      std::thread sender([&] {
        if (!sys::SendCopyData(socket, request, &answer, nullptr)) answer = -1;
        done = true;
      });
      // The box: a window of the program's name other than the main one (the screening's progress
      // window, which takes the keyboard before it, has one of its own), given the keyboard.
      const std::regex boxTitle(R"((xdg_toplevel@\d+)\.set_title\("Vellisom"\))");
      const auto boxHasTheKeyboard = [&] {
        bool titled = false;
        std::smatch t;
        for (const std::string& line : ClientLines(compositor.ReadLog(), client, from)) {
          if (std::regex_search(line, t, boxTitle) && t[1] != toplevel) titled = true;
          else if (titled && line.find("ev wl_keyboard@") != std::string::npos && line.find(".enter(") != std::string::npos)
            return true;
        }
        return false;
      };
      const bool boxShown = WaitFor([&] { return done || boxHasTheKeyboard(); });
      if (boxShown && !done) compositor.Tool("xdotool key Return");
      // A program that never showed its box is ended, so that the request comes back.
      if (!boxShown && !done) ::kill(program.Pid(), SIGKILL);
      sender.join();
      EXPECT_TRUE(boxShown) << "no box told the screening's end";
      return answer;
    };
    // The drag's release, delivered on the other workspace, opens the page's menu; a request
    // that comes while that menu's loop is still ending is refused as any request beside an open
    // menu is, and one that comes before the program has read the release (the request's socket
    // and the compositor's are read in no set order) is refused as beside a held drag: each is
    // sent again as its sender would, a few times at most.
    const auto send = [&](const char* when) {
      std::int64_t answer = sendOnce(when);
      for (int again = 0; again < 5 && (answer == kRemoteAnswerRefusedWindowModal ||
                                        answer == kRemoteAnswerRefusedDragHeld); ++again)
        answer = sendOnce(when);
      EXPECT_EQ(answer, kRemoteAnswerDone) << "answered " << answer;
    };
    send("on the other workspace");
    mark = compositor.ReadLog().size();
    compositor.Tool("xdotool key super+Up");
    ASSERT_TRUE(WaitFor([&] { return lineFrom("ev wl_keyboard@", mark, ".enter("); }))
        << "the compositor did not switch back";
    // The window draws on return (a second request screens and paints it again): the program still
    // runs, the compositor has told it no error, and the window keeps its size.
    send("back on the window's workspace");
    const std::string log2 = compositor.ReadLog();
    EXPECT_EQ(log2.find(client + " ev wl_display@1.error("), std::string::npos) << "the compositor ended the program";
    EXPECT_EQ(::waitpid(program.Pid(), nullptr, WNOHANG), 0) << "the program has ended";
    EXPECT_EQ(lastMatch(geometry, restoredAt), restored);
    EXPECT_FALSE(lineFrom(toplevel + ".set_maximized()", restoredAt)) << "the program asked for the maximised state";
  }
}

}  // namespace
