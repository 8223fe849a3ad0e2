#pragma once
// The real program started in a folder of the test's own, and display servers of the test's own
// for it to show on: an X server, a Wayland compositor with its X server, and a Wayland
// compositor without one whose protocol the test follows.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_program.h"

namespace owndisplay {

namespace fs = std::filesystem;

// The real program, started in a folder of the test's own with the user's folders inside it.
// Killed and reaped when the test ends, whatever the test asserted.
class RunningProgram {
 public:
  // `environment` ("NAME=value") is put in place of the variables of those names; a bare "NAME"
  // leaves the variable out. `actions` set up the program's standard files.
  RunningProgram(const std::string& folder, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment = {},
                 const posix_spawn_file_actions_t* actions = nullptr) {
    const char* bin = std::getenv("QLM_BIN_DIR");
    if (bin == nullptr) return;
    // Beside the program are its settings: a copy of it runs in the test's folder.
    program_ = folder + "/QLM2_Analyzer";
    std::error_code ec;
    if (!fs::exists(program_)) fs::copy_file(std::string(bin) + "/QLM2_Analyzer", program_, ec);
    // A socket left by a killed run would be taken over without a new one being made.
    runtime_ = folder + "/run";
    fs::remove_all(runtime_, ec);
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0",
                                    "HOME=" + folder,             "XDG_CONFIG_HOME=" + folder + "/config",
                                    "XDG_DATA_HOME=" + folder + "/data-home", "XDG_RUNTIME_DIR=" + runtime_,
                                    "LANG=en_US.UTF-8"};
    if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
    for (const std::string& e : environment) {
      const std::string name = e.substr(0, e.find('=')) + "=";
      std::erase_if(env, [&name](const std::string& v) { return v.starts_with(name); });
      if (e.find('=') != std::string::npos) env.push_back(e);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), program_);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Watched from before the start: the program's socket appears once the start is done (the
    // command line's recording open), and that is the event waited for.
    watch_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch_ >= 0) ::inotify_add_watch(watch_, runtime_.c_str(), IN_CREATE | IN_MOVED_TO);
    if (posix_spawn(&pid_, program_.c_str(), actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  }
  ~RunningProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (watch_ >= 0) ::close(watch_);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  // The program's runtime folder (XDG_RUNTIME_DIR), where its socket is.
  const std::string& RuntimeFolder() const { return runtime_; }
  pid_t Pid() const { return pid_; }
  // Waits for the program's socket (its start is done), or its end. A minute is the bound of a
  // program that hangs, not a time the test counts on.
  bool WaitUntilListening() {
    if (pid_ <= 0 || watch_ < 0) return false;
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool listening = false;
    while (!listening && std::chrono::steady_clock::now() < deadline) {
      pollfd fds[2] = {{watch_, POLLIN, 0}, {exited, POLLIN, 0}};
      // Without a process handle (an old kernel) the end is looked for every 100 ms.
      const int ready = ::poll(fds, exited >= 0 ? 2 : 1, exited >= 0 ? 60000 : 100);
      if (ready < 0 && errno != EINTR) break;
      if (fds[0].revents & POLLIN) {
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = ::read(watch_, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
          if (e->len > 0 && std::string(e->name).ends_with(".sock")) listening = true;
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
      }
      if (!listening && (exited >= 0 ? (fds[1].revents & POLLIN) != 0 : ::waitpid(pid_, nullptr, WNOHANG) == pid_))
        break;
    }
    if (exited >= 0) ::close(exited);
    return listening;
  }
  // Waits for the end the program comes to itself; the wait status, or -1 after a minute (the
  // bound of a program that hangs).
  int WaitForEnd() {
    int status = -1;
    if (pid_ > 0 && childprog::EndsWithin(pid_, 60000, &status)) pid_ = -1;
    return status;
  }
  // Sends the signal and waits for the end; the wait status.
  int End(int signalNumber) {
    int status = -1;
    if (pid_ > 0 && ::kill(pid_, signalNumber) == 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return status;
  }

 private:
  std::string program_;
  std::string runtime_;
  pid_t pid_ = -1;
  int watch_ = -1;
};

// A display server of the test's own, which the test ends under the program as a display is
// lost: a dropped remote display, a display server that crashed, a logout that ends the server
// first. The program shows on its X display, where the X tools act.
class OwnDisplay {
 public:
  virtual ~OwnDisplay() = default;
  // Empty when the server did not start.
  const std::string& Display() const { return display_; }
  // The variables the program is started with, as the desktop of this server gives them.
  virtual std::vector<std::string> ProgramEnvironment() const = 0;
  virtual void End() = 0;
  // What the X tool prints, run on this server; a minute bounds a tool that waits for ever.
  std::string Tool(const std::string& command) const {
    std::string out;
    if (FILE* p = ::popen(("DISPLAY=" + display_ + " timeout 60 " + command + " 2>/dev/null").c_str(), "r")) {
      char buf[256];
      while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
      ::pclose(p);
    }
    return out;
  }
  // The server's process, no longer ended by this object (-1: none).
  pid_t LetGo() {
    const pid_t p = pid_;
    pid_ = -1;
    return p;
  }
  // The visible windows of the process.
  std::vector<std::string> WindowsOf(pid_t pid) const {
    std::vector<std::string> ids;
    std::istringstream lines(Tool("xdotool search --onlyvisible --pid " + std::to_string(pid)));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) ids.push_back(line);
    return ids;
  }

 protected:
  void EndServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string display_;
};

// An X server (Xvfb, on a display number free now).
class OwnXServer : public OwnDisplay {
 public:
  OwnXServer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = childprog::Spawn(
        &pid_, "Xvfb", {"Xvfb", "-displayfd", "3", "-screen", "0", "1366x768x24", "-nolisten", "tcp"}, {}, {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) pid_ = -1;
    // The server writes its number once it takes connections; a minute bounds one that never does.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && ::poll(&p, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~OwnXServer() override { End(); }
  OwnXServer(const OwnXServer&) = delete;
  OwnXServer& operator=(const OwnXServer&) = delete;

  std::vector<std::string> ProgramEnvironment() const override { return {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display_}; }
  void End() override { EndServer(); }
};

// The X display a weston with its X server says in its log that it listens on (empty: not yet).
inline std::string XDisplayListenedOn(const std::string& log) {
  std::ifstream in(log, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  const std::string listening = "xserver listening on display ";
  const std::size_t at = text.find(listening);
  if (at == std::string::npos) return {};
  const std::size_t end = text.find_first_of("\r\n", at);
  return end == std::string::npos ? std::string() : text.substr(at + listening.size(), end - at - listening.size());
}

// A Wayland compositor (weston's headless back end) with its X server (XWayland), as a Wayland
// desktop gives them: its socket, the X display it serves, no platform chosen for the toolkit.
// Its files (socket, log) are in a folder of its own.
class OwnCompositor : public OwnDisplay {
 public:
  explicit OwnCompositor(const std::string& folder) : runtime_(folder + "/compositor") {
    std::error_code ec;
    fs::remove_all(runtime_, ec);
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    // The X servers' socket folder, as an X server makes it where none is yet.
    if (!fs::exists("/tmp/.X11-unix", ec) && fs::create_directory("/tmp/.X11-unix", ec))
      fs::permissions("/tmp/.X11-unix", static_cast<fs::perms>(01777), ec);
    const std::string log = runtime_ + "/weston.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = childprog::Spawn(&pid_, "weston",
                                         {"weston", "--backend=headless-backend.so", "--socket=wayland-qlm",
                                          "--xwayland", "--no-config", "--idle-time=0", "--log=" + log},
                                         {"XDG_RUNTIME_DIR=", "WAYLAND_", "DISPLAY="},
                                         {"XDG_RUNTIME_DIR=" + runtime_}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) pid_ = -1;
    // The compositor says which X display it serves once it listens there; a minute bounds one
    // that never does.
    for (int turn = 0; pid_ > 0 && turn < 6000 && display_.empty(); ++turn) {
      if (fs::exists(Socket(), ec)) display_ = XDisplayListenedOn(log);
      if (display_.empty()) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        else ::poll(nullptr, 0, 10);
      }
    }
  }
  ~OwnCompositor() override { End(); }
  OwnCompositor(const OwnCompositor&) = delete;
  OwnCompositor& operator=(const OwnCompositor&) = delete;

  std::vector<std::string> ProgramEnvironment() const override {
    return {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=" + Socket(), "DISPLAY=" + display_};
  }
  void End() override { EndServer(); }

 private:
  std::string Socket() const { return runtime_ + "/wayland-qlm"; }
  std::string runtime_;
};

// A Wayland compositor drawing into a window on an Xvfb of its own (weston), where the X tools act
// as the keyboard the compositor reads. Its clients are the toolkit's Wayland platform alone, as a
// Wayland desktop that runs no XWayland gives it, or the toolkit's X11 platform on the X server
// the compositor starts (XWayland), where the X tools then act on the program's windows. What the
// compositor tells its Wayland clients is followed in its protocol log (its debug stream), where
// the test sees which of the program's surfaces has the keyboard.
class OwnWestonOnXvfb : public OwnDisplay {
 public:
  enum class Clients { WaylandOnly, OnItsXServer };
  // `config`: the text of a weston.ini for the compositor (empty: none is read).
  OwnWestonOnXvfb(const std::string& folder, Clients clients, const std::string& config = {})
      : clients_(clients), runtime_(folder + (clients == Clients::WaylandOnly ? "/wayland-only" : "/xwayland")) {
    if (output_.Display().empty()) return;
    std::error_code ec;
    fs::remove_all(runtime_, ec);
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::vector<std::string> dropped = {"XDG_RUNTIME_DIR=", "WAYLAND_", "DISPLAY="};
    const std::vector<std::string> added = {"XDG_RUNTIME_DIR=" + runtime_, "DISPLAY=" + output_.Display()};
    std::string configArgument = "--no-config";
    if (!config.empty()) {
      configArgument = "--config=" + runtime_ + "/weston.ini";
      std::ofstream(runtime_ + "/weston.ini", std::ios::binary) << config;
    }
    std::vector<std::string> arguments = {"weston", "--backend=x11-backend.so", "--use-pixman", "--width=1366",
                                          "--height=768", "--socket=wayland-qlm-own", configArgument, "--idle-time=0",
                                          "--debug", "--log=" + WestonLog()};
    if (clients == Clients::OnItsXServer) arguments.push_back("--xwayland");
    if (childprog::Spawn(&pid_, "weston", arguments, dropped, added, &actions) != 0) pid_ = -1;
    compositor_ = pid_;
    posix_spawn_file_actions_destroy(&actions);
    // The compositor's window on the X server appears once it takes clients, and it names the X
    // server it starts once that listens; a minute bounds one that never does.
    const auto ready = [this] { return !window_.empty() && (clients_ == Clients::WaylandOnly || !display_.empty()); };
    for (int turn = 0; pid_ > 0 && turn < 6000 && !ready(); ++turn) {
      if (window_.empty() && fs::exists(Socket(), ec)) {
        std::istringstream found(output_.Tool("xdotool search --class weston"));
        std::getline(found, window_);
      }
      if (clients == Clients::OnItsXServer && display_.empty()) display_ = XDisplayListenedOn(WestonLog());
      if (!ready()) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        else ::poll(nullptr, 0, 10);
      }
    }
    if (!ready()) {
      display_.clear();
      return;
    }
    if (clients == Clients::WaylandOnly) display_ = output_.Display();
    // The protocol log, followed from before any client of the test's connects: a first client
    // (the compositor's information tool) shows the stream is there.
    posix_spawn_file_actions_t logActions;
    posix_spawn_file_actions_init(&logActions);
    posix_spawn_file_actions_addopen(&logActions, 1, Log().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&logActions, 2, "/dev/null", O_WRONLY, 0);
    if (childprog::Spawn(&logger_, "weston-debug", {"weston-debug", "proto"}, dropped,
                         {"XDG_RUNTIME_DIR=" + runtime_, "WAYLAND_DISPLAY=wayland-qlm-own"}, &logActions) != 0)
      logger_ = -1;
    posix_spawn_file_actions_destroy(&logActions);
    bool following = false;
    for (int turn = 0; logger_ > 0 && turn < 600 && !following; ++turn) {
      const int ran = std::system(("env -u DISPLAY XDG_RUNTIME_DIR='" + runtime_ +
                                   "' WAYLAND_DISPLAY=wayland-qlm-own timeout 60 weston-info >/dev/null 2>&1")
                                      .c_str());
      (void)ran;
      following = ReadLog().find("wl_registry") != std::string::npos;
      if (!following) ::poll(nullptr, 0, 100);
    }
    if (!following) {
      End();
      display_.clear();
      return;
    }
    // The X server gives the compositor's window its keyboard.
    output_.Tool("xdotool windowfocus --sync " + window_);
  }
  ~OwnWestonOnXvfb() override { End(); }
  OwnWestonOnXvfb(const OwnWestonOnXvfb&) = delete;
  OwnWestonOnXvfb& operator=(const OwnWestonOnXvfb&) = delete;

  std::vector<std::string> ProgramEnvironment() const override {
    if (clients_ == Clients::OnItsXServer) return {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display_, "WAYLAND_DISPLAY"};
    return {"QT_QPA_PLATFORM=wayland", "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=" + Socket(), "DISPLAY"};
  }
  // Keys pressed as a user presses them, on the X server whose window the compositor draws into
  // and reads its keyboard from: the compositor's own bindings act on the window it gave the
  // keyboard ("super+shift+m" maximises it, "super+shift+f" makes it full screen).
  void PressKeys(const std::string& keys) const { KeyCommand("key " + keys); }
  // The same with xdotool's words for the keys ("keydown F4", "keyup F4", "key Escape"): a key
  // held down as long as a user holds it.
  void KeyCommand(const std::string& words) const {
    output_.Tool("xdotool windowfocus --sync " + window_ + " " + words);
  }
  // The pointer the compositor reads, as a user's mouse moves it, on that X server: to a point of
  // the compositor's screen, and its left button pressed or let go where it is.
  void MovePointer(int x, int y) const {
    output_.Tool("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y));
  }
  void PressPointerButton(bool down) const { output_.Tool(down ? "xdotool mousedown 1" : "xdotool mouseup 1"); }
  // A picture of the compositor's screen as the user sees it (the X server's window it draws
  // into), written as a binary PPM file. False when it could not be taken.
  bool PictureOfScreen(const std::string& path) const {
    std::error_code ec;
    fs::remove(path, ec);
    output_.Tool("import -window " + window_ + " -depth 8 ppm:" + path);
    return fs::file_size(path, ec) > 0 && !ec;
  }
  // The compositor held still (true), as a loaded machine holds it, or let go on (false): what its
  // clients and its X server send it waits until it goes on, and so do the calls for their next
  // frames. False when there is no compositor to hold.
  bool Hold(bool held) const { return compositor_ > 0 && ::kill(compositor_, held ? SIGSTOP : SIGCONT) == 0; }
  void End() override {
    if (compositor_ > 0) ::kill(compositor_, SIGCONT);
    compositor_ = -1;
    EndServer();
    if (logger_ > 0) {
      ::kill(logger_, SIGTERM);
      while (::waitpid(logger_, nullptr, 0) < 0 && errno == EINTR) {
      }
      logger_ = -1;
    }
    output_.End();
  }
  // How many times the compositor has given the keyboard to a surface of the client whose
  // windows carry `appId` (each window that shows, a box, gets it).
  int KeyboardEntersOf(const std::string& appId) const {
    const std::string log = ReadLog();
    const std::size_t named = log.find(".set_app_id(\"" + appId + "\")");
    if (named == std::string::npos) return 0;
    const std::size_t lineStart = log.rfind('\n', named) + 1;
    const std::size_t clientAt = log.find("client ", lineStart);
    if (clientAt == std::string::npos || clientAt > named) return 0;
    const std::string client = log.substr(clientAt, log.find(' ', clientAt + 7) - clientAt);
    int enters = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
      if (line.find(client + " ev wl_keyboard@") != std::string::npos && line.find(".enter(") != std::string::npos)
        ++enters;
    return enters;
  }

  // The compositor, its log's follower and its X server end once the process `watched` has ended,
  // not with this object: a test program that shows on the compositor itself is ended by its
  // toolkit when its compositor goes first.
  void EndAfter(pid_t watched) {
    std::string pids;
    for (const pid_t p : {LetGo(), logger_, output_.LetGo()})
      if (p > 0) pids += " " + std::to_string(p);
    logger_ = -1;
    if (pids.empty()) return;
    const int started = std::system(("setsid sh -c 'tail --pid=" + std::to_string(watched) +
                                     " -f /dev/null; kill -TERM" + pids + "' </dev/null >/dev/null 2>&1 &")
                                        .c_str());
    (void)started;
  }

  // What the compositor and its clients told each other so far (its debug stream "proto").
  std::string ReadLog() const {
    std::ifstream in(Log(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string Socket() const { return runtime_ + "/wayland-qlm-own"; }
  std::string Log() const { return runtime_ + "/protocol.log"; }
  std::string WestonLog() const { return runtime_ + "/weston.log"; }

  Clients clients_;
  OwnXServer output_;
  std::string runtime_;
  std::string window_;
  pid_t logger_ = -1;
  pid_t compositor_ = -1;  // (kept when the server is let go: it can still be held)
};

// The compositor with Wayland clients alone.
class OwnWaylandOnlyCompositor : public OwnWestonOnXvfb {
 public:
  explicit OwnWaylandOnlyCompositor(const std::string& folder, const std::string& config = {})
      : OwnWestonOnXvfb(folder, Clients::WaylandOnly, config) {}
};

}  // namespace owndisplay
