// The program asked from outside to end (logout, shutdown, Ctrl+C, a closed terminal) ends as
// File > Exit does, without a question: the loops that run end first, then the recording gets
// its permissions back, the settings and the recently-used list are written, and scoring not
// yet saved is kept in the user's data folder and told at the next start. A program that is
// killed leaves its recording read-only; the next start gives it back.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/document/import_plugin.h"
#include "app/document/recent_file_store.h"
#include "app/document/recording_protection.h"
#include "app/widgets/lyr_dlg_output_progress.h"
#include "app/document/resume_file.h"
#include "app/results/kept_scoring.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_multi_screening.h"
#include "open_save_fixture.h"
#include "sample_settings.h"
#include "tests/support/child_program.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/system/program_folder.h"
#include "platform/system/registry_store.h"
#include "platform/ui/command.h"
#include "platform/testing/system_stand_ins.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SuddenEnd = OpenSaveTest;

unsigned ModeOf(const std::string& path) { return static_cast<unsigned>(fs::status(path).permissions()) & 07777; }

std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.path().string().ends_with(suffix)) found.push_back(e.path().string());
  return found;
}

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
    const std::string listening = "xserver listening on display ";
    for (int turn = 0; pid_ > 0 && turn < 6000 && display_.empty(); ++turn) {
      std::ifstream in(log, std::ios::binary);
      const std::string text(std::istreambuf_iterator<char>(in), {});
      if (const std::size_t at = text.find(listening); at != std::string::npos && fs::exists(Socket(), ec)) {
        const std::size_t end = text.find_first_of("\r\n", at);
        if (end != std::string::npos) display_ = text.substr(at + listening.size(), end - at - listening.size());
      }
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

// A Wayland compositor without an X server for its clients (weston drawing into a window on an
// Xvfb of its own, where the X tools act as the keyboard the compositor reads), as a Wayland
// desktop that runs no XWayland gives it: the program is started on the toolkit's Wayland
// platform, with no X display named. What the compositor tells its clients is followed in its
// protocol log (the compositor's debug stream), where the test sees which of the program's
// surfaces has the keyboard.
class OwnWaylandOnlyCompositor : public OwnDisplay {
 public:
  explicit OwnWaylandOnlyCompositor(const std::string& folder) : runtime_(folder + "/wayland-only") {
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
    if (childprog::Spawn(&pid_, "weston",
                         {"weston", "--backend=x11-backend.so", "--use-pixman", "--width=1366", "--height=768",
                          "--socket=wayland-qlm-own", "--no-config", "--idle-time=0", "--debug",
                          "--log=" + runtime_ + "/weston.log"},
                         dropped, added, &actions) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The compositor's window on the X server appears once it takes clients; a minute bounds one
    // that never does.
    display_ = output_.Display();
    for (int turn = 0; pid_ > 0 && turn < 6000 && window_.empty(); ++turn) {
      if (fs::exists(Socket(), ec)) {
        std::istringstream found(Tool("xdotool search --class weston"));
        std::getline(found, window_);
      }
      if (window_.empty()) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        else ::poll(nullptr, 0, 10);
      }
    }
    if (window_.empty()) {
      display_.clear();
      return;
    }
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
    Tool("xdotool windowfocus --sync " + window_);
  }
  ~OwnWaylandOnlyCompositor() override { End(); }
  OwnWaylandOnlyCompositor(const OwnWaylandOnlyCompositor&) = delete;
  OwnWaylandOnlyCompositor& operator=(const OwnWaylandOnlyCompositor&) = delete;

  std::vector<std::string> ProgramEnvironment() const override {
    return {"QT_QPA_PLATFORM=wayland", "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=" + Socket(), "DISPLAY"};
  }
  void End() override {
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

 private:
  std::string Socket() const { return runtime_ + "/wayland-qlm-own"; }
  std::string Log() const { return runtime_ + "/protocol.log"; }
  std::string ReadLog() const {
    std::ifstream in(Log(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  OwnXServer output_;
  std::string runtime_;
  std::string window_;
  pid_t logger_ = -1;
};

// Each signal, sent to this program while a scored night is open and not saved. The first
// finds the program's folder unwritable (an install for every user; made so for every user,
// root included, by a program folder whose parent is a plain file).
TEST_F(SuddenEnd, SignalKeepsWhatExitKeepsAndTheScoringIsToldAtTheNextStart) {
  struct Case {
    int signalNumber;
    bool programFolderWritable;
    bool termWhileTold;
  } cases[] = {{SIGTERM, false, false}, {SIGINT, true, false}, {SIGHUP, true, true}};
  const std::string blocked = folder_->WriteFile("blocked", "a file, not a folder") + "/program";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signalNumber);
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    const std::string night = WriteNight("night" + std::to_string(c.signalNumber) + ".fyd");
    ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
    ASSERT_TRUE(sys::IsReadOnly(night));
    Doc().Params.stageType.stageType = 0;
    testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
    ASSERT_EQ(ResultModifiedState, 2);
    fs::remove(ResumeFile::Path());
    const std::string settings = ResumeFile::Path();
    if (!c.programFolderWritable) testhooks::PlaceProgramFolder(blocked);
    testhooks::Reset();

    ASSERT_EQ(::raise(c.signalNumber), 0);
    testhooks::ProcessMessages();
    // The request ends the loops; the recording is let go once they have unwound (the end of
    // the message loop, here the end of the test's start).
    EXPECT_EQ(DocumentLoaded, 1);
    EXPECT_TRUE(sys::IsReadOnly(night));
    Stop();
    testhooks::PlaceProgramFolder(folder_->Path());
    EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << "no question";
    EXPECT_FALSE(sys::IsReadOnly(night));
    EXPECT_EQ(fs::exists(settings), c.programFolderWritable);
    const auto recent = LoadRecentFileList();
    EXPECT_NE(std::find(recent.begin(), recent.end(), night), recent.end());
    const std::vector<std::string> kept = FilesEndingIn(sys::UserDataFolder() + "/Kept scoring", ".raf");
    ASSERT_EQ(kept.size(), 1u) << "kept in the user's data folder";
    EXPECT_TRUE(FilesEndingIn(folder_->Path() + "/Kept scoring", ".raf").empty());
    fs::rename(kept[0], kept[0] + ".seen");

    // A start ended by a request while its notice is up leaves the notice for the next.
    if (c.termWhileTold) {
      testhooks::WatchMessageBoxes([&kept](const std::string& text) {
        if (text.find(kept[0]) != std::string::npos) {
          ASSERT_EQ(::raise(SIGTERM), 0);
          testhooks::ProcessMessages();  // handled by the box's loop
        }
      });
      ASSERT_TRUE(Start());
      testhooks::WatchMessageBoxes({});
      ASSERT_EQ(BoxTexts().size(), 1u);
      ASSERT_TRUE(ui::QuitRequested());
      Stop();
      testhooks::Reset();
    }
    // The next start, in Japanese, says where the scoring is and how to open it, once.
    setenv("LANG", "ja_JP.UTF-8", 1);
    sys::FollowEnvironmentLocale();
    ASSERT_TRUE(Start());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find(night), std::string::npos) << BoxTexts()[0];
    EXPECT_NE(BoxTexts()[0].find(kept[0]), std::string::npos) << BoxTexts()[0];
    EXPECT_NE(BoxTexts()[0].find("標準ツールバーの2番目のボタン「解析結果ファイルを開く」"), std::string::npos) << BoxTexts()[0];
    Stop();
    setenv("LANG", "en_US.UTF-8", 1);
    sys::FollowEnvironmentLocale();
    testhooks::Reset();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(BoxTexts().empty());
    Stop();
  }
}

// A calibration changed in the open recording and not yet written into it, when the program is
// asked to end: nothing writes it, and the next start names it beside the kept scoring, whether
// the request came while the calibration question of File > Exit showed or with no box up.
TEST_F(SuddenEnd, ACalibrationNoEndWroteIsNamedAtTheNextStart) {
  struct Case {
    const char* what;
    bool duringTheQuestion;
  } cases[] = {{"no box up", false}, {"the calibration question up", true}};
  const std::string question = "The calibration has changed. Save the change?";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    const std::string night = WriteNight(std::string("calibrated") + (c.duringTheQuestion ? "1" : "0") + ".fyd");
    ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
    const std::string before = Bytes(night);
    Doc().ChInfo[1].calibration.calibrated = 1;
    Doc().ChInfo[1].calibration.topValue = 250.0;
    Doc().CalibrationChanged = 1;
    Doc().Params.stageType.stageType = 0;
    testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
    ASSERT_EQ(ResultModifiedState, 2);
    testhooks::Reset();
    if (c.duringTheQuestion) {
      testhooks::WatchMessageBoxes([&question](const std::string& text) {
        if (text == question) {
          ASSERT_EQ(::raise(SIGTERM), 0);
          testhooks::ProcessMessages();  // handled by the box's loop
        }
      });
      ui::ExecuteCommand(Frame(), ui::ID_APP_EXIT);
      testhooks::WatchMessageBoxes({});
    } else {
      ASSERT_EQ(::raise(SIGTERM), 0);
    }
    testhooks::ProcessMessages();
    ASSERT_TRUE(ui::QuitRequested());
    Stop();
    EXPECT_EQ(Bytes(night), before) << "the calibration was not written";
    const std::vector<std::string> kept = FilesEndingIn(sys::UserDataFolder() + "/Kept scoring", ".raf");
    ASSERT_EQ(kept.size(), 1u);

    testhooks::Reset();
    ASSERT_TRUE(Start());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find(kept[0]), std::string::npos) << BoxTexts()[0];
    EXPECT_NE(BoxTexts()[0].find("\nThe calibration changed in " + night + " was not kept."), std::string::npos)
        << BoxTexts()[0];
    Stop();
    fs::remove(kept[0]);
    testhooks::Reset();
  }
}

// What a start shows of the notices left, its box answered (empty: no box).
std::string ToldNotices() {
  std::string shown;
  TellKeptScoringNotices([&shown](const std::string& message) {
    shown = message;
    return true;
  });
  return shown;
}

// The English notice names the command as the window has it: the tool bar's second button.
TEST(KeptScoringNotice, NamesTheToolBarButtonInBothLanguages) {
  testhooks::TempProgramFolder folder;
  KeepScoring("/data/night.fyd", "night", [](const std::string& path, std::string*) {
    return sys::WriteFileAtomic(path, "scoring");
  });
  res::SetLanguage(res::Language::English);
  const std::string en = ToldNotices();
  EXPECT_NE(en.find("/data/night.fyd"), std::string::npos) << en;
  EXPECT_NE(en.find(folder.Path() + "/user-data/Kept scoring/night_"), std::string::npos) << en;
  EXPECT_NE(en.find("\"Result Analysis File Open\" button, the second button of the standard tool bar"),
            std::string::npos)
      << en;
  EXPECT_EQ(ToldNotices(), "") << "told once";
  // A scoring that no folder takes: the reason is told.
  KeepScoring("/data/night.fyd", "night", [](const std::string&, std::string* failure) {
    *failure = "disk full";
    return false;
  });
  const std::string failed = ToldNotices();
  EXPECT_NE(failed.find("could not be kept:\ndisk full"), std::string::npos) << failed;
  // Only a calibration to name: its line alone, in the language of the start that tells it.
  KeepScoring("/data/night.fyd", "night", {}, true);
  res::SetLanguage(res::Language::Japanese);
  EXPECT_EQ(ToldNotices(), "/data/night.fyd で変更した校正値は保存されませんでした。");
  res::SetLanguage(res::Language::English);
  KeepScoring("/data/night.fyd", "night", {}, false);
  EXPECT_EQ(ToldNotices(), "") << "nothing to tell, no notice";
}

// A notice whose box the program ended under is told again at the next start, the older notice
// beside the program too; once its box is answered it is gone. A notice left while the box is
// up is not taken with the ones it showed.
TEST(KeptScoringNotice, StaysUntilItsBoxIsAnswered) {
  testhooks::TempProgramFolder folder;
  res::SetLanguage(res::Language::English);
  ASSERT_TRUE(sys::WriteFileAtomic(sys::PathBesideProgram("QLM2_Analyzer.kept"), "an earlier version's notice"));
  KeepScoring("/data/night.fyd", "night", [](const std::string& path, std::string*) {
    return sys::WriteFileAtomic(path, "scoring");
  });
  std::vector<std::string> shown;
  for (int start = 0; start < 2; ++start)
    TellKeptScoringNotices([&shown](const std::string& message) {
      shown.push_back(message);
      return false;  // the program ended with the box up
    });
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_NE(shown[0].find("an earlier version's notice"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("/data/night.fyd"), std::string::npos) << shown[0];

  TellKeptScoringNotices([](const std::string&) {
    // Another copy of the program, ended meanwhile, leaves a notice of its own.
    using namespace std::string_literals;
    return sys::WriteFileAtomic(KeptScoringFolders()[0] + "/20240101-000000-1.notice", "C\0/data/other.fyd\0\0"s);
  });
  EXPECT_EQ(ToldNotices(), "The calibration changed in /data/other.fyd was not kept.");
  EXPECT_EQ(ToldNotices(), "");
}

// The display the program shows on ends while three epochs scored by the keypad are unsaved:
// the program ends by itself, with status 1 and without waiting for anyone, keeps the scoring
// as an end request does and gives the recording back; the next start names the kept file,
// which reads back with the three stages. With no box up, and with the save question of an open
// up at that moment (in Japanese). A TERM sent as the server ends, whichever the program finds
// first, makes no second keeping. Its error output a pipe whose reader ended before the display
// (a logger that ended with a remote session) holds nothing back, nor does one whose reader is
// there but reads nothing, already full: the program is gone within seconds of the keeping. On a
// Wayland desktop the compositor that ends is lost as an X server is, on its X server and on the
// toolkit's Wayland platform alike.
TEST_F(SuddenEnd, ALostDisplayKeepsTheScoringAsAnEndRequestDoes) {
  enum class Server { X, Compositor, CompositorWithoutX };
  enum class ErrorOutput { TheTests, ReaderGone, Full };
  struct Case {
    const char* what;
    bool boxUp;
    const char* lang;
    bool termToo;
    ErrorOutput errorOutput;
    Server server;
  } cases[] = {{"no box up", false, "en_US.UTF-8", false, ErrorOutput::TheTests, Server::X},
               {"a box up", true, "ja_JP.UTF-8", false, ErrorOutput::TheTests, Server::X},
               {"a TERM as the server ends", true, "en_US.UTF-8", true, ErrorOutput::TheTests, Server::X},
               {"the error output's reader gone", false, "en_US.UTF-8", false, ErrorOutput::ReaderGone, Server::X},
               {"the error output full, its reader reading nothing", false, "en_US.UTF-8", false, ErrorOutput::Full,
                Server::X},
               {"a Wayland compositor", false, "en_US.UTF-8", false, ErrorOutput::TheTests, Server::Compositor},
               {"the toolkit's Wayland platform, a box up", true, "en_US.UTF-8", false, ErrorOutput::TheTests,
                Server::CompositorWithoutX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string night = WriteNight(std::string("shown") + (c.boxUp ? "1" : "0") + ".fyd");
    const std::string keptFolder = folder_->Path() + "/data-home/QLM2_Analyzer/Kept scoring";
    // The settings a new user pages and scores the sample with: 30-s epochs and its stages.
    const std::string settings = folder_->Path() + "/QLM2_Analyzer.RSM";
    fs::remove(settings);
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, settings, &error)) << error;
    {
      std::unique_ptr<OwnDisplay> x;
      OwnWaylandOnlyCompositor* compositor = nullptr;
      if (c.server == Server::Compositor) {
        x = std::make_unique<OwnCompositor>(folder_->Path());
      } else if (c.server == Server::CompositorWithoutX) {
        auto own = std::make_unique<OwnWaylandOnlyCompositor>(folder_->Path());
        compositor = own.get();
        x = std::move(own);
      } else {
        x = std::make_unique<OwnXServer>();
      }
      ASSERT_FALSE(x->Display().empty())
          << (c.server == Server::X ? "Xvfb did not start" : "weston did not start") << " (scripts/deps.sh installs it)";
      std::vector<std::string> environment = x->ProgramEnvironment();
      environment.push_back(std::string("LANG=") + c.lang);
      int errorOutput[2] = {-1, -1};
      ASSERT_EQ(::pipe2(errorOutput, O_CLOEXEC), 0);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_adddup2(&actions, errorOutput[1], 1);
      posix_spawn_file_actions_adddup2(&actions, errorOutput[1], 2);
      RunningProgram program(folder_->Path(), {night}, environment,
                             c.errorOutput != ErrorOutput::TheTests ? &actions : nullptr);
      posix_spawn_file_actions_destroy(&actions);
      ASSERT_TRUE(program.Started());
      ASSERT_TRUE(program.WaitUntilListening()) << "the program did not start on the night";
      // The windows the program shows: on X those of its process; on the Wayland platform the
      // surfaces the compositor gave the keyboard to (the compositor's window has the X keyboard).
      std::vector<std::string> shown;
      auto windowCount = [&]() -> std::size_t {
        if (compositor != nullptr) return static_cast<std::size_t>(compositor->KeyboardEntersOf("QLM2_Analyzer"));
        return x->WindowsOf(program.Pid()).size();
      };
      if (compositor != nullptr) {
        for (int turn = 0; turn < 6000 && windowCount() == 0; ++turn) ::poll(nullptr, 0, 10);
        ASSERT_EQ(windowCount(), 1u) << "the program's window did not get the keyboard";
      } else {
        x->Tool("xdotool search --sync --onlyvisible --pid " + std::to_string(program.Pid()));
        shown = x->WindowsOf(program.Pid());
        ASSERT_FALSE(shown.empty()) << "no window of the program on the display";
      }
      const std::size_t shownCount = compositor != nullptr ? 1u : shown.size();
      // A compositor gives the keyboard to no X window without a seat of its own: there the keys
      // are sent to the window itself. The compositor without X reads them from its own window.
      auto keys = [&x, &c](const std::string& window, const std::string& names) {
        x->Tool("xdotool key " + (c.server == Server::Compositor ? "--window " + window + " " : std::string()) + names);
      };
      if (c.server == Server::X) x->Tool("xdotool windowfocus --sync " + shown.front());
      // Three epochs scored as stages 1, 2 and 3 by the keypad (Num Lock on; a key's release
      // drops the presses of that key still queued, as auto-repeat makes them), then Ctrl+O:
      // the save question shows once the keys before it are handled.
      keys(shown.empty() ? std::string() : shown.front(), "Num_Lock KP_1 KP_2 KP_3 ctrl+o");
      std::size_t withBox = 0;
      for (int turn = 0; turn < 6000 && withBox <= shownCount; ++turn) {
        withBox = windowCount();
        if (withBox <= shownCount) ::poll(nullptr, 0, 10);
      }
      ASSERT_GT(withBox, shownCount) << "the save question did not show";
      if (!c.boxUp) {
        std::string box;
        for (const std::string& w : x->WindowsOf(program.Pid()))
          if (std::find(shown.begin(), shown.end(), w) == shown.end()) box = w;
        keys(box, "Escape");
        for (int turn = 0; turn < 6000 && x->WindowsOf(program.Pid()).size() > shown.size(); ++turn)
          ::poll(nullptr, 0, 10);
        ASSERT_EQ(x->WindowsOf(program.Pid()).size(), shown.size()) << "the question did not go";
      }
      ASSERT_TRUE(sys::IsReadOnly(night));
      fs::remove(settings);
      if (c.errorOutput == ErrorOutput::Full) {
        // Filled through an opening of its own, which alone does not wait: the program's stays as
        // it was given.
        const int filler = ::open(("/proc/self/fd/" + std::to_string(errorOutput[1])).c_str(),
                                  O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(filler, 0);
        const std::string block(4096, 'x');
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
      } else {
        ::close(errorOutput[0]);  // the reader ends first
        errorOutput[0] = -1;
      }
      ::close(errorOutput[1]);
      const auto ended = std::chrono::steady_clock::now();
      x->End();
      if (c.termToo) {
        const int status = program.End(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by the program, not by the signal: " << status;
      } else {
        const int status = program.WaitForEnd();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
      }
      // The keeping takes a second or two under the sanitizers; the bound is many times that.
      if (c.errorOutput == ErrorOutput::Full) {
        EXPECT_LT(std::chrono::steady_clock::now() - ended, std::chrono::seconds(20))
            << "the end waited on the full error output";
      }
      if (errorOutput[0] >= 0) ::close(errorOutput[0]);
    }
    EXPECT_TRUE(fs::exists(settings)) << "the settings written as at every end";
    EXPECT_EQ(FilesEndingIn(keptFolder, ".notice").size(), 1u);
    EXPECT_FALSE(sys::IsReadOnly(night)) << "given back by the program itself";
    const std::vector<std::string> kept = FilesEndingIn(keptFolder, ".raf");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(FilesEndingIn(keptFolder, ".tmp").empty());

    // The next start names the kept file; it reads back with the three stages.
    setenv("LANG", c.lang, 1);
    sys::FollowEnvironmentLocale();
    testhooks::PlaceUserDataFolder(folder_->Path() + "/data-home/QLM2_Analyzer");
    testhooks::Reset();
    ASSERT_TRUE(Start());
    std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find(kept[0]), std::string::npos) << boxes.back();
    EXPECT_NE(boxes.back().find(night), std::string::npos) << boxes.back();
    setenv("LANG", "en_US.UTF-8", 1);
    sys::FollowEnvironmentLocale();
    ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
    ASSERT_EQ(Frame().OpenResultFile(kept[0]), CMainFrame::ResultFileOpening::Opened);
    // The three stages, each its own, read back; the next epoch unscored.
    const CQLM2_AnalyzerDoc& doc = Doc();
    const std::vector<int> stages = {doc.EpochTables.GetStage(0, 0, 0), doc.EpochTables.GetStage(0, 1, 0),
                                     doc.EpochTables.GetStage(0, 2, 0)};
    EXPECT_TRUE(stages[0] != 0 && stages[0] != stages[1] && stages[1] != stages[2] && stages[0] != stages[2] &&
                stages[1] != 0 && stages[2] != 0)
        << testing::PrintToString(stages);
    EXPECT_EQ(Doc().EpochTables.GetStage(0, 3, 0), 0) << "the fourth epoch was not scored";
    CloseRecordingWithCtrlHeld();
    Stop();
    fs::remove_all(keptFolder);
    testhooks::Reset();
  }
}

// A killed program leaves its recording read-only; the next start gives the earlier
// permissions back and says so, once. A file that was read-only before stays so.
TEST_F(SuddenEnd, KilledProgramLeavesNothingReadOnlyForGood) {
  struct Case {
    const char* what;
    unsigned before;
    bool toldAndGivenBack;
  } cases[] = {{"writable, group too", 0664, true}, {"read-only before", 0444, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string night = WriteNight(std::string("killed") + std::to_string(c.before) + ".fyd");
    fs::permissions(night, static_cast<fs::perms>(c.before));
    {
      RunningProgram program(folder_->Path(), {night});
      ASSERT_TRUE(program.Started());
      ASSERT_TRUE(program.WaitUntilListening()) << "the program did not start on the night";
      EXPECT_EQ(ModeOf(night), 0444u) << "read-only while open";
      const int status = program.End(SIGKILL);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    EXPECT_EQ(ModeOf(night), 0444u) << "the killed program could not give it back";

    // The next start reads the records of the user's data folder the killed program wrote to.
    testhooks::PlaceUserDataFolder(folder_->Path() + "/data-home/QLM2_Analyzer");
    ASSERT_TRUE(Start());
    EXPECT_EQ(ModeOf(night), c.before);
    if (c.toldAndGivenBack) {
      ASSERT_EQ(BoxTexts().size(), 1u);
      EXPECT_NE(BoxTexts()[0].find(night), std::string::npos) << BoxTexts()[0];
      EXPECT_NE(BoxTexts()[0].find("earlier permissions have been given back"), std::string::npos) << BoxTexts()[0];
    } else {
      EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
    }
    // Opened again now, it is protected and given back as any other.
    ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
    EXPECT_EQ(ModeOf(night), 0444u);
    Stop();
    EXPECT_EQ(ModeOf(night), c.before);
    testhooks::Reset();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(BoxTexts().empty()) << "said once";
    Stop();
    testhooks::Reset();
  }
}

// The records of a copy of the program still running are not taken for a killed program's;
// a file changed since the program left it is left as it is.
TEST(RecordingProtectionRecords, RunningCopiesAndChangedFilesAreLeftAlone) {
  testhooks::TempProgramFolder folder;
  const std::string a = folder.WriteFile("a.fyd", "a");
  const std::string b = folder.WriteFile("b.fyd", "b");
  fs::permissions(a, static_cast<fs::perms>(0640));
  fs::permissions(b, static_cast<fs::perms>(0600));
  RecordingProtection held;
  ASSERT_TRUE(held.Protect(a));
  EXPECT_EQ(ModeOf(a), 0440u);
  EXPECT_TRUE(RecordingProtection::RestoreLeftProtections().empty()) << "this program still holds it";
  EXPECT_EQ(ModeOf(a), 0440u);
  {
    // A program that ended without giving back: its record stays, unlocked.
    RecordingProtection left;
    ASSERT_TRUE(left.Protect(b));
    EXPECT_EQ(ModeOf(b), 0400u);
  }
  fs::permissions(b, static_cast<fs::perms>(0404));  // changed by the user since
  EXPECT_TRUE(RecordingProtection::RestoreLeftProtections().empty());
  EXPECT_EQ(ModeOf(b), 0404u);
  EXPECT_EQ(FilesEndingIn(RecordingProtection::RecordFolder(), ".protected").size(), 1u) << "only the held one";
  held.Release();
  EXPECT_EQ(ModeOf(a), 0640u);
  EXPECT_TRUE(FilesEndingIn(RecordingProtection::RecordFolder(), ".protected").empty());
}

// The real program, started on a copy of a night, ended by SIGTERM as a logout ends it.
TEST_F(SuddenEnd, RunningProgramEndsOnSigtermAsOnExit) {
  const std::string night = WriteNight("night.fyd");
  const std::string settings = folder_->Path() + "/QLM2_Analyzer.RSM";
  RunningProgram program(folder_->Path(), {night});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitUntilListening()) << "the program did not start on the night";
  EXPECT_TRUE(sys::IsReadOnly(night));
  std::filesystem::remove(settings);
  const int status = program.End(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by the program, not by the signal: " << status;
  EXPECT_FALSE(sys::IsReadOnly(night));
  EXPECT_TRUE(std::filesystem::exists(settings));
  EXPECT_TRUE(FilesEndingIn(folder_->Path() + "/data-home", ".protected").empty());
}

// A request to end during a batch of three recordings read by the import plug-in: the batch
// stops as on Cancel (the unfinished files of the recording it was on removed, the finished
// ones kept, the later recordings not screened), and the recording and its plug-in are let go
// only after the batch has returned.
TEST_F(SuddenEnd, SignalDuringABatchStopsItBeforeTheRecordingIsLetGo) {
  InstallDsiPlugin(folder_->Path());
  ASSERT_TRUE(Start());
  EpochSeconds = 10;
  PageSeconds = 10;
  const std::string data = folder_->Path() + "/data";
  fs::create_directories(data);
  std::vector<std::string> nights;
  for (const char* name : {"first", "second", "third"}) {
    nights.push_back(data + "/" + name + ".edf");
    ASSERT_TRUE(WriteEdfRecording(nights.back(), EdfSpec{}));
    ASSERT_TRUE(sys::WriteFileAtomic(data + "/" + name + "_01.raf", std::string("earlier ") + name));
  }
  const std::string earlierSecond = Bytes(data + "/second_01.raf");
  const std::string earlierThird = Bytes(data + "/third_01.raf");

  ASSERT_NE(app_->OpenDocumentFile(nights[0]), nullptr);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));  // "&Multi-screening..."
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  testhooks::AnswerFileDialog(ui::IDOK, {nights[1], nights[2]});
  ASSERT_TRUE(dlg->ClickButton(IDC_MS_ADD));
  ASSERT_EQ(dlg->Settings.FileList.size(), 3u);

  bool raised = false;
  int stepsAfter = 0;
  std::vector<std::string> heldWhileRunning;
  LyrMultiScreening::SetStepObserver([&](LyrMultiScreening& e, int step) {
    if (e.Progress() == nullptr) return;
    const bool onSecond = e.Progress()->GetDlgItemText(IDC_PROGRESS_TEXT2).starts_with("02/03");
    if (!raised && onSecond && step == 5) {
      raised = true;
      ASSERT_EQ(::raise(SIGTERM), 0);
      testhooks::ProcessMessages();  // the request is handled by the pump it reaches
      return;
    }
    if (!raised) return;
    ++stepsAfter;
    // Everything the batch works on is still there at each of its later steps.
    if (!PluginModule.IsLoaded() || DocumentLoaded == 0 || Doc().RecordInfo.path != nights[1])
      heldWhileRunning.push_back("step " + std::to_string(step) + ": let go while the batch runs");
  });
  testhooks::Reset();
  ASSERT_TRUE(dlg->ClickButton(ui::IDOK));  // "Start Screening(&O)"
  testhooks::ProcessMessages();
  LyrMultiScreening::SetStepObserver({});
  ASSERT_TRUE(raised);
  EXPECT_TRUE(heldWhileRunning.empty()) << heldWhileRunning.front();
  EXPECT_LE(stepsAfter, 1) << "the batch stops at its next step";
  EXPECT_EQ(Frame().MultiScreeningDlg, nullptr) << "the window closed";
  EXPECT_TRUE(PluginModule.IsLoaded()) << "let go only when the program ends";

  Stop();
  EXPECT_FALSE(PluginModule.IsLoaded());
  EXPECT_TRUE(FilesEndingIn(data, ".part").empty());
  EXPECT_NE(Bytes(data + "/first_01.raf"), "earlier first") << "the finished recording's file stays";
  EXPECT_EQ(Bytes(data + "/second_01.raf"), earlierSecond);
  EXPECT_EQ(Bytes(data + "/third_01.raf"), earlierThird);
}

}  // namespace
