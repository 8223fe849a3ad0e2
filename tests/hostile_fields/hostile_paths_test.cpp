// Every command that takes a path to read, given paths that are no plain file: a named pipe
// nobody writes to, a named pipe another process holds open with bytes waiting, /dev/zero,
// /proc/self/status, /proc/kmsg (where a plain read of it waits) and a folder; and every command
// that saves to a path, given a link to a device node the test makes (never the machine's own
// devices; where none can be made, links to a pipe and a socket stand in), a named pipe, a
// socket, /proc/self/status and a folder: each refused by name and what it is, the node still a
// device, the pipe still a pipe. The commands are found from the program itself: every command of
// every window's menus, tool bars and keys is run (each command once, by the first road that
// offers it), and every push
// button of each dialog and window of its own it opens is pressed (to the depth the dialog
// sweeps go, with the buttons a radio or a check box enables); each that brings up a file dialog
// to open a file, or a folder dialog, is a command that takes a path. Each is then run again for each hostile path, given to that dialog: the
// window answers, a message names the path, the recording open before stays open and its files
// keep their bytes. The first entry of the recent-files list a window's menu shows is made such a
// path and chosen. The same for the command line, a drop, a remote request, and a video set, an
// auto-play list and a Multi-screening list whose stored paths name such a path. A command that
// shows the print dialog gets the toolkit's own dialog, in both languages: the hostile targets
// are typed into its Output file field and Print pressed, and a new file and a link to a plain
// file still get the whole document; and a folder of plain files whose names tell no type, typed a
// key at a time into the Output file and into the dialog its "..." opens, is listed there (waited
// for after each '/') without a file of it opened: the guard is told that no open may reach them.
// The child runs under the open guard (CTest puts it ahead of
// the C library), so an open of such a path by any caller stops the child, naming the path.
//
// A path that makes the program wait for another program freezes its window for good, so the
// walk runs in a child run of this test program that tells each case as it begins and ends; a
// case that does not end within the bound (counted in the child's own time: the clock's time
// less what its window thread waited for a processor) is a program that never answers: the
// child is killed and a new one goes on from the next case.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "app/document/lyr_auto_staging.h"
#include "app/frame/remote_screening.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/multi_screening_setting.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/video_player_library_name.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/ui/messages.h"
#include "tests/hostile_fields/dialog_sweep.h"
#include "tests/support/child_program.h"
#include "tests/support/open_guard_off.h"
#include "sample_video.h"
#include "tests/support/remote_request.h"

namespace hostile_paths_walk {

namespace fs = std::filesystem;

constexpr const char* kStepsFdVariable = "QLM_HOSTILE_PATHS_STEPS_FD";
constexpr const char* kSkipVariable = "QLM_HOSTILE_PATHS_FROM";  // "case command first-case"

constexpr const char* kKernelLogVariable = "QLM_HOSTILE_PATHS_KMSG";
// "k n": the child runs the k-th of n shares of the commands (every n-th, from the k-th).
constexpr const char* kShareVariable = "QLM_HOSTILE_PATHS_SHARE";
// The shares run side by side, each in its own children.
constexpr int kShares = 4;
// How the roads to a path that are no command of a menu are told.
constexpr const char* kOutsideMenus = "outside the menus: ";

// The fewest commands that take a path to read, and that save to one, the walk must meet (the
// program's own menus, tool bars, keys and dialogs hold this many today); fewer means the walk
// lost its way to some of them.
constexpr std::size_t kPathCommandsFloor = 13;
constexpr std::size_t kSaveCommandsFloor = 16;
// How a command that saves is told apart in the walk's names, and one that prints.
constexpr const char* kSavesMark = " (saves)";
constexpr const char* kPrintsMark = " (prints)";
// The fewest commands that show the print dialog the walk must meet.
constexpr std::size_t kPrintCommandsFloor = 2;
// The result file open of the standard tool bar: the walk must meet it there.
constexpr std::uint32_t kToolBarResultFileOpen = 33009;

// The bound of a case, and of a step of the walk between cases (the child's start, the presses
// of a command's buttons), in the child's own time: only a program that never answers reaches it.
constexpr double kCaseBoundSeconds = 15.0;
constexpr double kWalkBoundSeconds = 120.0;

// ---- The parent's side ------------------------------------------------------------------------

using childprog::EndsWithin;
using childprog::KillAndReap;
using childprog::WhyKernelLogReadDoesNotWait;

// The time the process's window thread waited for a processor, in seconds (0 when unknown).
double RunQueueWaitSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long running = 0, waiting = 0;
  if (!(in >> running >> waiting)) return 0.0;
  return static_cast<double>(waiting) / 1e9;
}

// What the children told, case by case.
struct WalkTold {
  std::set<std::string> commands;              // the path-taking commands met
  std::map<int, std::string> cases;            // case index -> "command | path kind"
  std::map<int, std::string> verdicts;         // case index -> "ok" or the failure
  std::vector<std::string> hangs;              // the cases after which a child stopped answering
  std::vector<std::string> childFaults;        // a child that ended without telling its end
  std::size_t children = 0;
  double longestCaseSeconds = 0.0;             // in the child's own time, of the cases that ended
};

// Runs children of this test program on the walk until one tells its end.
WalkTold RunWalk(const std::string& kernelLog, int share) {
  WalkTold told;
  // Where the next child goes on: the first case it runs, and the command (counted over the walk)
  // that case belongs to with the index of that command's first case; the commands before it
  // are not run again.
  int from = 0, fromCommand = 0, commandBase = 0;
  for (int attempt = 0; attempt < 64; ++attempt) {
    ++told.children;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
      told.childFaults.push_back("no pipe for the child");
      return told;
    }
    const std::string errorsFile = sys::TempFolder() + "hostile_paths_child_" + std::to_string(::getpid()) + "_" +
                                   std::to_string(share) + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = childprog::Spawn(
        &pid, "/proc/self/exe", {"/proc/self/exe", "--gtest_filter=HostilePathsChild.Walk", "--gtest_brief=1"},
        {"GTEST_"},
        {std::string(kStepsFdVariable) + "=" + std::to_string(pipeFds[1]),
         std::string(kSkipVariable) + "=" + std::to_string(from) + " " + std::to_string(fromCommand) + " " +
             std::to_string(commandBase),
         std::string(kShareVariable) + "=" + std::to_string(share) + " " + std::to_string(kShares), std::string(kKernelLogVariable) + "=" + kernelLog},
        &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
      ::close(pipeFds[0]);
      told.childFaults.push_back("the test program could not be started again");
      return told;
    }
    std::string pending;
    bool ended = false, hung = false;
    int open = -1;  // the case begun and not yet judged
    int atCommand = fromCommand, atBase = commandBase;
    auto lineStart = std::chrono::steady_clock::now();
    double waitAtLine = RunQueueWaitSeconds(pid);
    for (;;) {
      pollfd p{pipeFds[0], POLLIN, 0};
      int ready = 0;
      while ((ready = ::poll(&p, 1, 250)) < 0 && errno == EINTR) {
      }
      const double own = std::chrono::duration<double>(std::chrono::steady_clock::now() - lineStart).count() -
                         (RunQueueWaitSeconds(pid) - waitAtLine);
      if (ready == 0) {
        // (Between cases the walk finds its way through a command's dialogs: the looser bound.)
        if (own > (open >= 0 ? kCaseBoundSeconds : kWalkBoundSeconds)) {
          hung = true;
          break;
        }
        continue;
      }
      char buffer[512];
      const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
        const std::string line = pending.substr(0, nl);
        std::istringstream words(line);
        std::string word;
        words >> word;
        std::string rest;
        std::getline(words, rest);
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        if (word == "AT") {
          std::istringstream at(rest);
          at >> atCommand >> atBase;
        } else if (word == "COMMAND") {
          told.commands.insert(rest);
        } else if (word == "CASE") {
          const std::size_t space = rest.find(' ');
          open = std::stoi(rest.substr(0, space));
          told.cases[open] = rest.substr(space + 1);
        } else if (word == "VERDICT") {
          const std::size_t space = rest.find(' ');
          told.verdicts[std::stoi(rest.substr(0, space))] = rest.substr(space + 1);
          if (open >= 0) told.longestCaseSeconds = std::max(told.longestCaseSeconds, own);
          open = -1;
        } else if (word == "END") {
          ended = true;
        }
        lineStart = std::chrono::steady_clock::now();
        waitAtLine = RunQueueWaitSeconds(pid);
      }
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (hung || !EndsWithin(pid, static_cast<int>(kCaseBoundSeconds * 1000), &status)) {
      hung = true;
      KillAndReap(pid);
    }
    std::ifstream in(errorsFile);
    const std::string errors((std::istreambuf_iterator<char>(in)), {});
    fs::remove(errorsFile);
    if (ended && !hung) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        told.childFaults.push_back("the last child ended with a fault:\n" +
                                   errors.substr(errors.size() > 4000 ? errors.size() - 4000 : 0));
      return told;
    }
    if (open < 0) {
      // It stopped between cases (its start, or the walk between them): nothing to go on from.
      told.childFaults.push_back(std::string(hung ? "a child stopped answering" : "a child ended") +
                                 " outside a case, after case " + std::to_string(from - 1) + ":\n" +
                                 errors.substr(errors.size() > 4000 ? errors.size() - 4000 : 0));
      return told;
    }
    told.hangs.push_back(told.cases[open]);
    // (The open guard's report is kept whole, from the open it stopped to its callers.)
    const std::size_t guard = errors.find("\nopen guard: ");
    told.verdicts[open] = hung ? "the window stopped answering (the child was killed after " +
                                     std::to_string(static_cast<int>(kCaseBoundSeconds)) + " s of its own time)"
                          : guard != std::string::npos
                              ? "the program ended:\n" + errors.substr(guard + 1, 8000)
                              : "the program ended:\n" + errors.substr(errors.size() > 3000 ? errors.size() - 3000 : 0);
    from = open + 1;
    fromCommand = atCommand;
    commandBase = atBase;
  }
  told.childFaults.push_back("too many children were needed");
  return told;
}

TEST(HostilePaths, EveryCommandTakingAPathRefusesPipesDevicesKernelFilesAndFoldersAtOnce) {
  const std::string whyNoKernelLog = WhyKernelLogReadDoesNotWait();
  if (!whyNoKernelLog.empty()) std::cout << "/proc/kmsg left out: " << whyNoKernelLog << "\n";
  const auto began = std::chrono::steady_clock::now();
  std::vector<WalkTold> shares(kShares);
  {
    std::vector<std::thread> running;
    for (int k = 0; k < kShares; ++k)
      running.emplace_back([&shares, k, &whyNoKernelLog] { shares[k] = RunWalk(whyNoKernelLog.empty() ? "1" : "0", k); });
    for (std::thread& t : running) t.join();
  }
  // The shares' cases numbered one after the other.
  WalkTold told;
  for (const WalkTold& share : shares) {
    const int base = told.cases.empty() ? 0 : told.cases.rbegin()->first + 1;
    told.commands.insert(share.commands.begin(), share.commands.end());
    for (const auto& [index, name] : share.cases) told.cases[base + index] = name;
    for (const auto& [index, verdict] : share.verdicts) told.verdicts[base + index] = verdict;
    told.hangs.insert(told.hangs.end(), share.hangs.begin(), share.hangs.end());
    told.childFaults.insert(told.childFaults.end(), share.childFaults.begin(), share.childFaults.end());
    told.children += share.children;
    told.longestCaseSeconds = std::max(told.longestCaseSeconds, share.longestCaseSeconds);
  }
  for (const std::string& fault : told.childFaults) ADD_FAILURE() << fault;
  std::cout << told.commands.size() << " commands that take a path:\n";
  for (const std::string& c : told.commands) std::cout << "  " << c << "\n";
  std::size_t passed = 0;
  for (const auto& [index, verdict] : told.verdicts) {
    const auto name = told.cases.find(index);
    if (verdict == "ok") {
      ++passed;
      continue;
    }
    ADD_FAILURE() << (name != told.cases.end() ? name->second : "case " + std::to_string(index)) << ": " << verdict;
  }
  std::cout << told.cases.size() << " cases, " << passed << " passed, " << told.hangs.size()
            << " stopped the window; " << told.children << " child runs; the longest case that ended took "
            << told.longestCaseSeconds << " s of the child's own time (bound " << kCaseBoundSeconds << " s); "
            << std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() << " s in all\n";
  const auto saves = [](const std::string& c) {
    return c.size() >= std::strlen(kSavesMark) && c.compare(c.size() - std::strlen(kSavesMark), std::string::npos, kSavesMark) == 0;
  };
  const std::size_t fromMenus = static_cast<std::size_t>(std::count_if(
      told.commands.begin(), told.commands.end(),
      [&](const std::string& c) { return c.rfind(kOutsideMenus, 0) != 0 && !saves(c); }));
  const std::size_t saving = static_cast<std::size_t>(std::count_if(told.commands.begin(), told.commands.end(), saves));
  std::cout << fromMenus << " of them read from the menus, tool bars, keys and dialogs; " << saving << " save\n";
  EXPECT_GE(fromMenus, kPathCommandsFloor) << "the walk met fewer commands that take a path than before";
  EXPECT_GE(saving, kSaveCommandsFloor) << "the walk met fewer commands that save to a path than before";
  const std::size_t printing = static_cast<std::size_t>(std::count_if(told.commands.begin(), told.commands.end(), [](const std::string& c) {
    return c.size() >= std::strlen(kPrintsMark) && c.compare(c.size() - std::strlen(kPrintsMark), std::string::npos, kPrintsMark) == 0;
  }));
  std::cout << printing << " show the print dialog\n";
  EXPECT_GE(printing, kPrintCommandsFloor) << "the walk met fewer commands that show the print dialog than before";
  EXPECT_TRUE(std::any_of(told.commands.begin(), told.commands.end(), [](const std::string& c) {
    return c.find("tool bar " + std::to_string(ui::AFX_IDW_TOOLBAR) + " button") != std::string::npos &&
           c.find("[command " + std::to_string(kToolBarResultFileOpen) + "]") != std::string::npos;
  })) << "the walk did not meet the standard tool bar's result file open";
  EXPECT_EQ(told.cases.size(), told.verdicts.size()) << "a case was begun and never judged";
}

// ---- The child's side -------------------------------------------------------------------------

// The hostile paths: to read, and to save to.
enum class Hostile { Pipe, HeldPipe, DevZero, ProcStatus, KernelLog, Folder, DeviceLink, Socket, PipeLink, SocketLink };
constexpr Hostile kAllHostile[] = {Hostile::Pipe,       Hostile::HeldPipe,  Hostile::DevZero,
                                   Hostile::ProcStatus, Hostile::KernelLog, Hostile::Folder};
// (A link to a device node stands first; where no node can be made, the links to a pipe and to a
// socket stand in for it.)
constexpr Hostile kSaveHostile[] = {Hostile::DeviceLink, Hostile::PipeLink,   Hostile::SocketLink, Hostile::Pipe,
                                    Hostile::Socket,     Hostile::ProcStatus, Hostile::Folder};

const char* HostileName(Hostile h) {
  switch (h) {
    case Hostile::Pipe: return "a named pipe nobody writes to";
    case Hostile::HeldPipe: return "a named pipe held open with bytes waiting";
    case Hostile::DevZero: return "/dev/zero";
    case Hostile::ProcStatus: return "/proc/self/status";
    case Hostile::KernelLog: return "/proc/kmsg";
    case Hostile::Folder: return "a folder";
    case Hostile::DeviceLink: return "a link to a device node";
    case Hostile::Socket: return "a socket";
    case Hostile::PipeLink: return "a link to a named pipe";
    case Hostile::SocketLink: return "a link to a socket";
  }
  return "?";
}

// The words that tell what a path to save to is (the kind words of the program's strings).
std::string KindWordsOf(Hostile h) {
  switch (h) {
    case Hostile::Pipe:
    case Hostile::PipeLink: return res::LoadString(63904);
    case Hostile::Socket:
    case Hostile::SocketLink: return res::LoadString(63905);
    case Hostile::DeviceLink: return res::LoadString(63906);
    case Hostile::ProcStatus: return res::LoadString(63907);
    case Hostile::Folder: return res::LoadString(63908);
    default: return {};
  }
}

// A button pressed on the way to a file dialog: the template of its dialog (or page) and its id.
// A radio chosen or a box ticked before (0: none) enables the button.
struct Press {
  int templateId = 0;
  int id = 0;
  std::string text;
  int radio = 0;
  bool operator==(const Press& o) const { return templateId == o.templateId && id == o.id && radio == o.radio; }
};

// A command that takes a path: the menu command, the buttons pressed on the way, and the dialog
// it ends in (files to open, or a folder).
struct PathCommand {
  std::string name;
  ui::Frame* frame = nullptr;
  menuwalk::FrameCommand command;
  std::vector<Press> presses;
  bool folder = false;
  bool saving = false;  // a file dialog that names a file to write
  bool print = false;   // the print dialog, its output file typed into the toolkit's own dialog
  std::string extension;
  // The buttons the walk had pressed before the last one in its dialog, pressed again before it.
  std::vector<Press> pressedBefore;
};

// The process that holds the held pipes open: made before the program starts (no thread runs
// yet), it makes each pipe it is sent, opens it for reading and writing and writes 208 bytes
// into it, and keeps it open until it ends with the test.
class PipeHolder {
 public:
  void Start() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      // (Its opens of the pipes are the test's own, not the program's.)
      openguard::ThreadOff(1);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(0);
      ::close(fds[0]);
      char path[4096];
      std::size_t used = 0;
      for (;;) {
        const ssize_t n = ::read(fds[1], path + used, 1);
        if (n <= 0) ::_exit(0);
        if (path[used] != '\n') {
          if (used + 1 < sizeof path) ++used;
          continue;
        }
        path[used] = '\0';
        used = 0;
        char answer = 'n';
        if (::mkfifo(path, 0644) == 0) {
          const int fd = ::open(path, O_RDWR);  // kept open for good
          char bytes[208];
          std::memset(bytes, 'x', sizeof bytes);
          if (fd >= 0 && ::write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) answer = 'y';
        }
        if (::write(fds[1], &answer, 1) != 1) ::_exit(0);
      }
    }
    ::close(fds[1]);
    socket_ = fds[0];
  }
  bool Hold(const std::string& path) {
    if (socket_ < 0) return false;
    const std::string line = path + "\n";
    if (::write(socket_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    char answer = 0;
    return ::read(socket_, &answer, 1) == 1 && answer == 'y';
  }
  ~PipeHolder() {
    if (socket_ >= 0) ::close(socket_);
    if (pid_ > 0) KillAndReap(pid_);
  }

 private:
  pid_t pid_ = -1;
  int socket_ = -1;
};

class HostilePathsChild : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    const char* fd = std::getenv(kStepsFdVariable);
    if (fd == nullptr) return;
    stepsFd_ = std::atoi(fd);
    if (const char* share = std::getenv(kShareVariable)) {
      std::istringstream in(share);
      in >> share_ >> shares_;
      if (shares_ < 1) shares_ = 1;
    }
    if (const char* from = std::getenv(kSkipVariable)) {
      std::istringstream in(from);
      in >> from_ >> fromCommand_ >> index_;
    }
    const char* kmsg = std::getenv(kKernelLogVariable);
    kernelLog_ = kmsg != nullptr && std::string(kmsg) == "1";
    holder_.Start();
    // The import plug-in and the video library beside the program, where it looks for them.
    const char* bin = std::getenv("QLM_BIN_DIR");
    const std::string binDir = bin != nullptr ? bin : ".";
    for (const char* library : {"RXQD_IMP_DSI.so", kVideoPlayerLibraryName}) {
      std::error_code ec;
      fs::copy_file(binDir + "/" + library, folder_->Path() + "/" + library, ec);
    }
    recordingFolder_ = folder_->Path() + "/recording";
    hostileFolder_ = folder_->Path() + "/hostile";
    fs::create_directories(recordingFolder_);
    fs::create_directories(hostileFolder_);
    // The folder typed into the print dialog to be listed: plain files whose names tell no type,
    // none of which any open may reach from now on.
    listedFolder_ = hostileFolder_ + "/listed";
    fs::create_directories(listedFolder_);
    for (const char* name : {"alpha", "beta", "gamma"})
      ASSERT_TRUE(sys::WriteFileAtomic(listedFolder_ + "/" + name, "some words\n"));
    // (A folder in it shows in a dialog whose type filter hides the files: it tells the listing.)
    fs::create_directories(listedFolder_ + "/inner");
    ASSERT_TRUE(openguard::NeverOpen(listedFolder_)) << "the open guard could not be told of " << listedFolder_;
    // Whether a device node can be made here (the tests run as root; elsewhere links to a pipe
    // and a socket stand in, and the walk says so).
    const std::string node = hostileFolder_ + "/node";
    canMakeNodes_ = ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (canMakeNodes_) ::unlink(node.c_str());
    else std::cout << "no device node can be made here (" << std::strerror(errno)
                   << "): links to a pipe and a socket stand in\n";
    night_ = recordingFolder_ + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.1));
    // The night's video set (one short film), so that the video commands are offered.
    SampleVideoSpec film;
    film.path = recordingFolder_ + "/night/night.mpg";
    film.frames = 30;
    fs::create_directories(recordingFolder_ + "/night");
    std::string error;
    ASSERT_TRUE(WriteSampleVideo(film, &error)) << error;
    ASSERT_TRUE(sys::WriteFileAtomic(CVPInfoExchange::RangeFilePathFor(night_),
                                     EncodeRangeFile(0, {{0.0, 1.2, "night/night.mpg", {{0.0, 1.2}}}})));
    // An auto-play list of one stretch of the night, so that its rows' commands are offered.
    AutoPlayEntry stretch;
    stretch.rawPath = night_;
    stretch.startTime = 0.2;
    stretch.endTime = 0.8;
    autoPlayBytes_ = EncodeAutoPlayList({stretch});
    ASSERT_TRUE(sys::WriteFileAtomic(CVPInfoExchange::AutoPlayFilePath(), autoPlayBytes_));
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) cwd_ = cwd;
    ASSERT_EQ(chdir(folder_->Path().c_str()), 0);
  }
  void TearDown() override {
    for (int fd : sockets_) ::close(fd);
    testhooks::Reset();
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
    if (!cwd_.empty()) {
      EXPECT_EQ(chdir(cwd_.c_str()), 0);
    }
  }

  void Tell(const std::string& line) {
    const std::string whole = line + "\n";
    if (::write(stepsFd_, whole.data(), whole.size()) != static_cast<ssize_t>(whole.size())) std::abort();
  }

  bool StartOnTheNight(std::vector<std::string> args = {}) {
    if (!Start(std::move(args))) return false;
    if (DocumentLoaded != 0 && Doc().RecordInfo.path == night_) return true;
    CloseRecordingWithCtrlHeld();
    return static_cast<bool>(OpenInThirtySecondPages(night_));
  }
  // The night open again when something took it away.
  void KeepTheNightOpen() {
    if (DocumentLoaded == 1 && Doc().RecordInfo.path == night_) return;
    testhooks::Reset();
    CloseRecordingWithCtrlHeld();
    if (app_->OpenDocumentFile(night_) == nullptr) ADD_FAILURE() << "the night could not be opened again";
  }

  // The path of a hostile kind, named as the dialog asks (the night's name with the extension it
  // proposes), made afresh where it is made.
  std::string HostilePath(Hostile h, const std::string& extension) {
    const std::string name = "night" + (extension.empty() ? std::string{} : "." + extension);
    const std::string where = hostileFolder_ + "/" + std::to_string(++made_);
    switch (h) {
      case Hostile::Pipe:
        fs::create_directories(where);
        if (::mkfifo((where + "/" + name).c_str(), 0644) != 0) ADD_FAILURE() << std::strerror(errno);
        return where + "/" + name;
      case Hostile::HeldPipe:
        fs::create_directories(where);
        if (!holder_.Hold(where + "/" + name)) ADD_FAILURE() << "the pipe could not be held open";
        return where + "/" + name;
      case Hostile::DevZero: return "/dev/zero";
      case Hostile::ProcStatus: return "/proc/self/status";
      case Hostile::KernelLog: return "/proc/kmsg";
      case Hostile::Folder:
        fs::create_directories(where + "/" + name);
        return where + "/" + name;
      case Hostile::DeviceLink:
      case Hostile::PipeLink:
      case Hostile::SocketLink: {
        // The link's target beside it: a node of the null device's numbers, a pipe or a socket.
        fs::create_directories(where);
        const std::string target = where + "/target";
        if (h == Hostile::DeviceLink) {
          if (::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) ADD_FAILURE() << std::strerror(errno);
        } else if (h == Hostile::PipeLink) {
          if (::mkfifo(target.c_str(), 0644) != 0) ADD_FAILURE() << std::strerror(errno);
        } else {
          BindSocket(target);
        }
        fs::create_symlink(target, where + "/" + name);
        return where + "/" + name;
      }
      case Hostile::Socket:
        fs::create_directories(where);
        BindSocket(where + "/" + name);
        return where + "/" + name;
    }
    return {};
  }

  // A socket bound at the path, held until the walk ends.
  void BindSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) {
      ADD_FAILURE() << "no socket at " << path;
      if (fd >= 0) ::close(fd);
      return;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << std::strerror(errno);
    sockets_.push_back(fd);
  }

  // What a path to save to still is after the save was refused: empty when it stands as made.
  static std::string ChangedSaveTarget(Hostile h, const std::string& path) {
    struct stat entry {}, target {};
    const bool haveEntry = ::lstat(path.c_str(), &entry) == 0;
    const bool haveTarget = ::stat(path.c_str(), &target) == 0;
    const bool link = haveEntry && S_ISLNK(entry.st_mode);
    switch (h) {
      case Hostile::DeviceLink: return link && haveTarget && S_ISCHR(target.st_mode) ? "" : "the device node is no longer a device";
      case Hostile::PipeLink: return link && haveTarget && S_ISFIFO(target.st_mode) ? "" : "the linked pipe is no longer a pipe";
      case Hostile::SocketLink: return link && haveTarget && S_ISSOCK(target.st_mode) ? "" : "the linked socket is no longer a socket";
      case Hostile::Pipe: return haveEntry && S_ISFIFO(entry.st_mode) ? "" : "the pipe is no longer a pipe";
      case Hostile::Socket: return haveEntry && S_ISSOCK(entry.st_mode) ? "" : "the socket is no longer a socket";
      case Hostile::Folder:
        return haveEntry && S_ISDIR(entry.st_mode) && fs::is_empty(path) ? "" : "the folder changed";
      default: return {};
    }
  }

  // The bytes of every file under the recording's folder.
  std::map<std::string, std::string> RecordingFiles() const {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(recordingFolder_, ec)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  // A case: `run` gives the path; then the verdict. `recordingBefore`: whether the night was
  // open before (not for a start of the program).
  // `saving`: a save, whose refusal must also say what the path is.
  // `refused`: the path is to be refused by a message (else the run judges what was written).
  void Case(const std::string& command, Hostile h, const std::function<std::string()>& makePath,
            const std::function<std::string(const std::string& path)>& run, bool recordingBefore = true,
            bool saving = false, bool refused = true) {
    if (h == Hostile::KernelLog && !kernelLog_) return;
    const int index = index_++;
    if (index < from_) return;
    const std::string path = makePath();
    Tell("CASE " + std::to_string(index) + " " + command + " | " + (refused ? HostileName(h) : "a plain file") + " (" +
         path + ")");
    const auto before = RecordingFiles();
    testhooks::Reset();
    namedByAnswer_ = false;
    std::string fault = run(path);
    testhooks::ProcessMessages();
    std::string named;
    const std::string words = saving ? KindWordsOf(h) : std::string{};
    for (const auto& b : testhooks::ShownMessageBoxes())
      if (b.text.find(path) != std::string::npos && b.text.find(words) != std::string::npos) named = b.text;
    if (refused && fault.empty() && named.empty() && !namedByAnswer_) {
      fault = saving ? "no message named the path and said it is " + words : "no message named the path";
      for (const auto& b : testhooks::ShownMessageBoxes()) fault += "; a box said \"" + b.text + "\"";
    }
    if (recordingBefore && (DocumentLoaded != 1 || Doc().RecordInfo.path != night_))
      fault += std::string(fault.empty() ? "" : "; ") + "the recording open is " +
               (DocumentLoaded != 0 ? "\"" + Doc().RecordInfo.path + "\"" : "none") + ", not the night";
    const auto after = RecordingFiles();
    if (after != before) {
      std::string changed;
      for (const auto& [file, bytes] : after)
        if (!before.count(file) || before.at(file) != bytes) changed += " " + fs::path(file).filename().string();
      for (const auto& [file, bytes] : before)
        if (!after.count(file)) changed += " " + fs::path(file).filename().string() + " (removed)";
      fault += std::string(fault.empty() ? "" : "; ") + "the recording's files changed:" + changed;
    }
    Tell("VERDICT " + std::to_string(index) + " " + (fault.empty() ? std::string("ok") : fault));
    KeepTheNightOpen();
  }

  // ---- The walk over the menus and dialogs ----

  enum class Mode { Find, Give };

  // What the user answers a file or folder dialog: while finding, each dialog that opens files or
  // chooses a folder is noted and cancelled; while giving, the dialog of the command at hand gets
  // the hostile path; every other common dialog is cancelled.
  ui::CommonDialogAnswer Answer(const ui::CommonDialogStart& s) {
    ui::CommonDialogAnswer a;
    a.result = ui::IDCANCEL;
    const bool file = s.kind == ui::CommonDialogStart::Kind::File;
    const bool folder = s.kind == ui::CommonDialogStart::Kind::Folder;
    // (The print dialog is given its path in the toolkit's own dialog; here it is only found.)
    const bool print = s.kind == ui::CommonDialogStart::Kind::Print;
    if (!file && !folder && !(print && mode_ == Mode::Find)) return a;
    const bool saving = file && s.saving;
    if (mode_ == Mode::Find) {
      const bool known = std::any_of(found_.begin(), found_.end(), [&](const PathCommand& c) {
        return c.presses == pressed_ && c.saving == saving && c.print == print;
      });
      if (!known) {
        PathCommand c;
        c.presses = pressed_;
        c.pressedBefore = pressedBefore_;
        c.folder = folder;
        c.saving = saving;
        c.print = print;
        c.extension = print ? "pdf" : s.defaultExt;
        found_.push_back(c);
      }
      return a;
    }
    if (given_ || giving_ == nullptr || pressed_ != giving_->presses || folder != giving_->folder ||
        saving != giving_->saving)
      return a;
    given_ = true;
    a.result = ui::IDOK;
    a.paths = {givenPath_};
    return a;
  }

  // The push buttons of a dialog and of its pages that act (not OK, Cancel or Help), with hosts;
  // not those that pick a point on the wave page (the window waits for the pick, as the dialog
  // sweeps leave them).
  static std::vector<std::pair<ui::Dialog*, int>> PushButtons(ui::Dialog& d) {
    std::vector<std::pair<ui::Dialog*, int>> buttons;
    std::vector<ui::Dialog*> hosts = {&d};
    for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
    for (ui::Dialog* host : hosts)
      for (int id : host->ControlIds()) {
        if (id == ui::IDOK || id == ui::IDCANCEL || id == ui::IDHELP) continue;
        const ui::Control c = host->Item(id);
        if (c.Kind() != ui::ControlKind::Button || !c.IsEnabled() || !c.IsVisible()) continue;
        if (PlainText(c.GetText()).find("Cursor") == std::string::npos) buttons.emplace_back(host, id);
      }
    return buttons;
  }

  static std::string PlainText(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
  }

  // A dialog the command (or a press) opened: while finding, each of its buttons is pressed in
  // turn (what they open is visited in its turn, to the sweeps' depth); while giving, the button
  // on the way to the dialog at hand.
  void Visit(ui::Dialog& d) {
    const bool modal = d.IsModal();
    const auto stays = [&d, modal] {
      if (modal) return !d.IsEnded();
      const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
      return std::find(shown.begin(), shown.end(), &d) != shown.end() && !d.IsEnded() && d.IsWindowVisible();
    };
    // The first row of every list chosen, as a click would (a row's buttons act on it).
    SelectFirstRows(d);
    if (mode_ == Mode::Find) {
      if (pressed_.size() >= 3) return;
      // Each button once per way to it: one that takes the dialog away (or hides it while what it
      // opened shows) is pressed, and the command is run again for the next.
      // (The buttons pressed before in this dialog: a later one may act only after them, as a
      // save after the fields it checks were filled.)
      std::vector<Press> done;
      const auto press = [&](ui::Dialog& host, int radio, int id) {
        std::string key;
        for (const Press& p : pressed_) key += std::to_string(p.templateId) + ":" + std::to_string(p.radio) + ":" + std::to_string(p.id) + "/";
        key += std::to_string(host.TemplateId()) + ":" + std::to_string(radio) + ":" + std::to_string(id);
        if (!pressedKeys_.insert(key).second) return true;
        pressed_.push_back({host.TemplateId(), id, PlainText(host.Item(id).GetText()), radio});
        if (radio != 0) pressed_.back().text = PlainText(host.Item(radio).GetText()) + ", " + pressed_.back().text;
        pressedBefore_ = done;
        PressAndVisitOpened(host, radio, id);
        done.push_back(pressed_.back());
        pressed_.pop_back();
        if (stays()) return true;
        again_ = true;
        return false;
      };
      for (const auto& [host, id] : PushButtons(d)) {
        if (!stays()) return;
        if (!host->HasControl(id) || !host->Item(id).IsEnabled() || !host->Item(id).IsVisible()) continue;
        if (!press(*host, 0, id)) return;
      }
      // The buttons a radio's choice or a check box enables, the choice put back after.
      std::vector<ui::Dialog*> hosts = {&d};
      for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
      for (ui::Dialog* host : hosts) {
        for (int radio : host->ControlIds()) {
          if (!stays()) return;
          const ui::Control r = host->Item(radio);
          const bool box = r.Kind() == ui::ControlKind::Check;
          if ((r.Kind() != ui::ControlKind::Radio && !box) || !r.IsEnabled() || !r.IsVisible() || r.GetCheck() != 0)
            continue;
          const auto before = PushButtons(d);
          std::vector<int> checked;
          for (int other : host->ControlIds())
            if (host->Item(other).Kind() == ui::ControlKind::Radio && host->Item(other).GetCheck() != 0)
              checked.push_back(other);
          host->ClickButton(radio);
          for (const auto& [h, id] : PushButtons(d)) {
            if (!stays()) return;
            if (h != host || std::find(before.begin(), before.end(), std::make_pair(h, id)) != before.end()) continue;
            if (!press(*host, radio, id)) return;
          }
          if (!stays()) return;
          if (box && host->Item(radio).GetCheck() != 0) host->ClickButton(radio);
          for (int other : checked)
            if (host->Item(other).GetCheck() == 0) host->ClickButton(other);
        }
      }
      return;
    }
    const std::size_t depth = pressed_.size();
    if (giving_ == nullptr || depth >= giving_->presses.size()) return;
    const Press& next = giving_->presses[depth];
    std::vector<ui::Dialog*> hosts = {&d};
    for (ui::Dialog* page : d.Pages()) hosts.push_back(page);
    trail_ += " [" + std::to_string(d.TemplateId()) + (d.IsWindowVisible() ? "" : " hidden") + "]";
    for (ui::Dialog* host : hosts)
      if (host->TemplateId() == next.templateId && host->HasControl(next.id)) {
        trail_ += std::string(" press ") + std::to_string(next.id) + (host->Item(next.id).IsEnabled() ? "" : " (disabled)");
        pressed_.push_back(next);
        PressAndVisitOpened(*host, next.radio, next.id);
        pressed_.pop_back();
        // A last button that acts only after others (a save that checks what earlier buttons
        // filled) is pressed again after the buttons the walk pressed before it there.
        if (given_ || depth + 1 != giving_->presses.size() || giving_->pressedBefore.empty() || d.IsEnded()) return;
        for (const Press& earlier : giving_->pressedBefore)
          for (ui::Dialog* other : hosts)
            if (other->TemplateId() == earlier.templateId && other->HasControl(earlier.id) &&
                other->Item(earlier.id).IsEnabled() && !d.IsEnded()) {
              PressAndVisitOpened(*other, earlier.radio, earlier.id);
              break;
            }
        if (d.IsEnded() || !host->HasControl(next.id)) return;
        pressed_.push_back(next);
        PressAndVisitOpened(*host, next.radio, next.id);
        pressed_.pop_back();
        return;
      }
  }

  // Presses a button; the windows of their own it leaves open are visited and closed (modal
  // dialogs are visited by the script as they open).
  void PressAndVisitOpened(ui::Dialog& host, int radio, int id) {
    const std::vector<ui::Window*> before = testhooks::VisibleWindows();
    // (A choice already made, as a check box the program keeps ticked, is left as it is.)
    if (radio != 0 && host.HasControl(radio) && host.Item(radio).GetCheck() == 0) host.ClickButton(radio);
    testhooks::ClickControl(host, id);
    testhooks::ProcessMessages();
    // A window the press hid until its timer shows it again (a preview on the page) is waited
    // for, as its user waits: its timers run out now, whatever the machine's speed.
    for (ui::Window* hidden : testhooks::HiddenWindows())
      if (std::find(before.begin(), before.end(), hidden) != before.end() && !hidden->ArmedTimers().empty()) {
        for (std::uint32_t timer : hidden->ArmedTimers()) testhooks::FireTimer(*hidden, timer);
        testhooks::ProcessMessages();
      }
    VisitAndCloseNewWindows(before);
  }

  void VisitAndCloseNewWindows(const std::vector<ui::Window*>& before) {
    for (ui::Window* w : testhooks::VisibleWindows()) {
      // A window of its own the command brought forward again (one that stays open) is the way
      // to the path as well, while the path is still to be given.
      const bool onTheWay = mode_ == Mode::Give && !given_ && giving_ != nullptr && pressed_.empty() &&
                            !giving_->presses.empty() && dynamic_cast<ui::Dialog*>(w) != nullptr &&
                            dynamic_cast<ui::Dialog*>(w)->TemplateId() == giving_->presses.front().templateId;
      if (!onTheWay && std::find(before.begin(), before.end(), w) != before.end()) continue;
      if (dynamic_cast<ui::DockFrame*>(w) != nullptr) continue;
      if (auto* d = dynamic_cast<ui::Dialog*>(w)) {
        const std::vector<ui::Window*> now = testhooks::VisibleWindows();
        if (std::find(now.begin(), now.end(), w) != now.end()) Visit(*d);
      }
    }
    for (ui::Window* w : testhooks::VisibleWindows())
      if (std::find(before.begin(), before.end(), w) == before.end() && dynamic_cast<ui::DockFrame*>(w) == nullptr)
        testhooks::CloseByTitleBar(*w);
    testhooks::ProcessMessages();
  }

  // Runs the command with the answers of the mode armed; false when the menus did not offer it.
  bool RunCommand(ui::Frame& frame, const menuwalk::FrameCommand& c, bool toolkitPrintDialog = false) {
    testhooks::ChooseCommonDialogAnswers([this](const ui::CommonDialogStart& s) { return Answer(s); });
    testhooks::ShowToolkitPrintDialogs(toolkitPrintDialog);
    // (The dialog of the print dialog's "..." shows when it is typed into.)
    testhooks::ShowToolkitFileDialogs(toolkitPrintDialog && listing_ == Listing::Browse);
    testhooks::ScriptEveryDialog([this](ui::Dialog& d) {
      testhooks::RunModalLoopTurn();
      Visit(d);
      if (!d.IsEnded()) testhooks::ClickControl(d, ui::IDCANCEL);
    });
    if (mode_ == Mode::Give)
      testhooks::WatchMessageBoxes([this](const std::string& text) {
        // After the path was given, a question goes on (Yes): only a refusal stops the command.
        if (given_ && (text.find(givenPath_) == std::string::npos ||
                       (!givenWords_.empty() && text.find(givenWords_) == std::string::npos)))
          testhooks::AnswerMessageBox(ui::IDYES);
      });
    pressed_.clear();
    if (c.road == menuwalk::FrameCommand::Road::ToolBar) ShowBar(frame, c.barId);
    const std::vector<ui::Window*> before = testhooks::VisibleWindows();
    if (mode_ == Mode::Give)
      for (ui::Window* w : before)
        if (auto* shown = dynamic_cast<ui::Dialog*>(w)) trail_ += " (open before: " + std::to_string(shown->TemplateId()) + ")";
    const bool chosen = c.road == menuwalk::FrameCommand::Road::Menu ? testhooks::ChooseMenuCommand(frame, c.path, c.id)
                                                                    : menuwalk::RunFrameCommand(frame, c);
    testhooks::ProcessMessages();
    if (mode_ == Mode::Give)
      for (ui::Window* w : testhooks::VisibleWindows())
        if (auto* shown = dynamic_cast<ui::Dialog*>(w)) trail_ += " (open after: " + std::to_string(shown->TemplateId()) + ")";
    if (chosen) VisitAndCloseNewWindows(before);
    testhooks::ScriptEveryDialog(nullptr);
    return chosen;
  }

  // A tool bar the walk over the View menu hid is shown again as the user shows it: its item of
  // the View menu (the bar's own id) is chosen.
  static void ShowBar(ui::Frame& frame, int barId) {
    for (ui::ControlBar* bar : frame.ControlBars())
      if (bar->GetDlgCtrlID() == barId && !bar->IsWindowVisible()) {
        if (!menuwalk::ClickBarCommand(frame, static_cast<std::uint32_t>(barId))) frame.ShowControlBar(bar, true);
        testhooks::ProcessMessages();
      }
  }

  std::string NameOf(const std::string& frameName, const menuwalk::FrameCommand& c,
                     const std::vector<Press>& presses) const {
    std::string name = frameName + " > " + c.name;
    if (c.road != menuwalk::FrameCommand::Road::Menu) name += " [command " + std::to_string(c.id) + "]";
    for (const Press& p : presses) name += " > [" + std::to_string(p.templateId) + "] " + p.text;
    return name;
  }

  // Every command of the frame's menus, tool bars and keys (each command once, by the first road
  // that offers it): those that take a path are given every hostile path, those that save to one
  // every hostile target.
  void WalkFrame(ui::Frame& frame, const std::string& frameName) {
    std::set<std::uint32_t> met;
    for (const menuwalk::FrameCommand& c : menuwalk::FrameCommandsOf(frame)) {
      if (!met.insert(c.id).second) continue;
      // The recent-files list: its first entry is made the hostile path, then chosen.
      if (c.id == ui::ID_FILE_MRU_FILE1 && c.road == menuwalk::FrameCommand::Road::Menu) {
        if (NextCommand()) WalkRecentFiles(frame, frameName, c);
        continue;
      }
      if (LeftOutCommand(c.id) || !NextCommand()) continue;
      mode_ = Mode::Find;
      found_.clear();
      pressedKeys_.clear();
      bool offered = false;
      for (int run = 0; run < 100; ++run) {
        again_ = false;
        testhooks::Reset();
        if (!RunCommand(frame, c)) break;
        offered = true;
        KeepTheNightOpen();
        if (!again_) break;
      }
      if (!offered) continue;
      const std::vector<PathCommand> found = found_;
      for (PathCommand p : found) {
        p.name = NameOf(frameName, c, p.presses) + (p.print ? kPrintsMark : p.saving ? kSavesMark : "");
        p.frame = &frame;
        p.command = c;
        Tell("COMMAND " + p.name);
        const auto give = [&](Hostile h) {
          Case(
              p.name, h, [&] { return HostilePath(h, p.extension); },
              [&](const std::string& path) -> std::string {
                mode_ = Mode::Give;
                giving_ = &p;
                givenPath_ = path;
                givenWords_ = p.saving ? KindWordsOf(h) : std::string{};
                given_ = false;
                trail_.clear();
                const bool chosen = RunCommand(frame, c);
                giving_ = nullptr;
                givenWords_.clear();
                mode_ = Mode::Find;
                if (!chosen) return "the command was not offered again";
                if (!given_) {
                  std::string why = "the command did not bring up its dialog again (it met:" + trail_ + ")";
                  for (const auto& b : testhooks::ShownMessageBoxes()) why += "; a box said \"" + b.text + "\"";
                  return why;
                }
                return p.saving ? ChangedSaveTarget(h, path) : std::string{};
              },
              true, p.saving);
        };
        if (p.print) {
          GivePrint(frame, c, p);
          continue;
        }
        if (p.saving) {
          for (Hostile h : kSaveHostile)
            if (h == Hostile::DeviceLink ? canMakeNodes_ : (h != Hostile::PipeLink && h != Hostile::SocketLink) || !canMakeNodes_)
              give(h);
          continue;
        }
        for (Hostile h : kAllHostile) {
          if (p.folder && h == Hostile::Folder) continue;
          give(h);
        }
      }
    }
  }

  // A command that shows the print dialog: the toolkit's own dialog shows (not the tests' stand-in
  // for it), each path is typed into its Output file field and Print pressed, in English and in
  // Japanese. Every hostile target is refused by a message naming it and what it is, at once, the
  // dialog staying for another name and the target as it was; a new file, and a link to a plain
  // file, still get the whole document.
  void GivePrint(ui::Frame& frame, const menuwalk::FrameCommand& c, const PathCommand& p) {
    for (const res::Language language : {res::Language::English, res::Language::Japanese}) {
      const std::string name = p.name + (language == res::Language::Japanese ? " in Japanese" : "");
      res::SetLanguage(language);
      for (Hostile h : kSaveHostile)
        if (h == Hostile::DeviceLink ? canMakeNodes_ : (h != Hostile::PipeLink && h != Hostile::SocketLink) || !canMakeNodes_)
          Case(
              name, h, [&] { return HostilePath(h, p.extension); },
              [&](const std::string& path) -> std::string {
                std::string fault = RunPrint(frame, c, p, path, KindWordsOf(h));
                if (fault.empty() && printAccepted_) fault = "the print dialog took the path and ended";
                if (fault.empty()) fault = ChangedSaveTarget(h, path);
                return fault;
              },
              true, true);
      // A new file, and a link to a plain file that holds something: the link is written through.
      for (const bool link : {false, true})
        Case(
            name + (link ? ", through a link to a plain file" : ", a new file"), Hostile::Pipe,
            [&] {
              const std::string where = hostileFolder_ + "/" + std::to_string(++made_);
              fs::create_directories(where);
              if (link) {
                if (!sys::WriteFileAtomic(where + "/target.pdf", "not yet a document")) ADD_FAILURE() << "no target";
                fs::create_symlink(where + "/target.pdf", where + "/night.pdf");
              }
              return where + "/night.pdf";
            },
            [&](const std::string& path) -> std::string {
              std::string fault = RunPrint(frame, c, p, path, {});
              if (fault.empty() && !printAccepted_) fault = "the print dialog did not take the path";
              if (!fault.empty()) return fault;
              if (link && !fs::is_symlink(path)) return "the link was replaced";
              return WholePdf(link ? fs::path(path).parent_path().string() + "/target.pdf" : path);
            },
            true, false, false);
      // A folder of plain files whose names tell no type (a reader tells their type only by
      // opening them), typed a key at a time into the Output file and into the dialog its "..."
      // opens: each lists it (waited for after each '/') without opening a file of it (the open
      // guard stops the run at such an open), the "..." dialog closes with Escape and the print
      // dialog is left as it was.
      for (const Listing listing : {Listing::OutputFile, Listing::Browse})
        Case(
            name + (listing == Listing::OutputFile ? ", its Output file listing a folder typed a key at a time"
                                                  : ", the dialog of its \"...\" listing a folder typed a key at a time"),
            Hostile::Folder, [&] { return listedFolder_ + "/"; },
            [&](const std::string& path) -> std::string {
              listing_ = listing;
              listingFault_ = "the folder was not typed";
              std::string fault = RunPrint(frame, c, p, path, {});
              listing_ = Listing::None;
              if (fault.empty()) fault = listingFault_;
              if (fault.empty() && printAccepted_) fault = "the print dialog ended on the folder";
              return fault;
            },
            true, false, false);
    }
    res::SetLanguage(res::Language::English);
  }

  // Runs the print command with the toolkit's print dialog shown: the dialog met on the command's
  // way is given the path, any other is closed; one that stays after Print is closed too.
  // `words`: what the refusal must say the path is (empty: a path to print into, every question
  // answered Yes).
  std::string RunPrint(ui::Frame& frame, const menuwalk::FrameCommand& c, const PathCommand& p,
                       const std::string& path, const std::string& words) {
    mode_ = Mode::Give;
    giving_ = &p;
    givenPath_ = path;
    // (A text no box holds: every question is answered Yes.)
    givenWords_ = words.empty() ? std::string("\x01") : words;
    given_ = false;
    printAccepted_ = false;
    trail_.clear();
    printId_ = 0;
    testhooks::SetRepeatingTask(20, [this] {
      if (printBusy_) return;
      const std::uint64_t id = testhooks::ActiveModalNativeId();
      if (id == 0) return;
      // The dialog the print dialog's "..." opened: the folder typed into it, then Escape.
      if (listing_ == Listing::Browse && given_ && printId_ != 0 && id != printId_) {
        printBusy_ = true;
        listingFault_ = testhooks::TypeWaitingForListings(id, givenPath_);
        for (int i = 0; i < 3 && testhooks::ActiveModalNativeId() == id; ++i) {
          testhooks::SendKeyToTopLevel(id, ui::VK_ESCAPE);
          testhooks::ProcessMessages();
        }
        if (listingFault_.empty() && testhooks::ActiveModalNativeId() == id) {
          listingFault_ = "Escape did not close the dialog of the \"...\"";
          testhooks::CloseTopLevel(id);
        }
        printId_ = 0;
        printBusy_ = false;
        return;
      }
      if (!testhooks::IsToolkitPrintDialog(id)) return;
      // (Its "..." was pressed: the dialog it opens comes at the next turn.)
      if (printId_ == id && ++browseWaits_ < 100) return;
      if (printId_ == id) listingFault_ = "the print dialog's \"...\" opened no dialog";
      printId_ = 0;
      printBusy_ = true;
      if (!given_ && giving_ != nullptr && pressed_ == giving_->presses && listing_ != Listing::None) {
        given_ = true;
        if (!testhooks::FocusOutputFileInPrintDialog(id)) {
          listingFault_ = "the print dialog had no output file field";
        } else if (listing_ == Listing::OutputFile) {
          listingFault_ = testhooks::TypeWaitingForListings(id, givenPath_);
        } else if (testhooks::PressBrowseInPrintDialog(id)) {
          // (Left open for its "..." dialog, which the task meets next.)
          printId_ = id;
          browseWaits_ = 0;
          printBusy_ = false;
          return;
        } else {
          listingFault_ = "the print dialog had no \"...\" beside its output file";
        }
      } else if (!given_ && giving_ != nullptr && pressed_ == giving_->presses) {
        given_ = true;
        if (testhooks::PrintToFileInPrintDialog(id, givenPath_)) {
          testhooks::ProcessMessages();
          printAccepted_ = testhooks::ActiveModalNativeId() != id;
        } else {
          trail_ += " (the print dialog had no output file field)";
        }
      }
      if (testhooks::ActiveModalNativeId() == id) testhooks::CloseTopLevel(id);
      printBusy_ = false;
    });
    // (Shown again after the command's own Reset of the answers, in RunCommand's arming.)
    const bool chosen = RunCommand(frame, c, true);
    testhooks::SetRepeatingTask(0, nullptr);
    giving_ = nullptr;
    givenWords_.clear();
    mode_ = Mode::Find;
    if (!chosen) return "the command was not offered again";
    if (!given_) return "the command did not bring up the print dialog again (it met:" + trail_ + ")";
    return {};
  }

  // Whether the file holds a whole PDF document, and nothing was left beside it.
  static std::string WholePdf(const std::string& path) {
    const openguard::OwnOpens own;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.rfind("%PDF-", 0) != 0) return "no PDF document was written to " + path;
    const std::size_t end = bytes.find_last_not_of("\r\n");
    if (end == std::string::npos || end < 4 || bytes.compare(end - 4, 5, "%%EOF") != 0)
      return "the PDF document written to " + path + " is cut short";
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
      if (e.path().filename().string().rfind(".", 0) == 0) return "a file was left beside it: " + e.path().string();
    return {};
  }

  // The first entry of the recent-files list the frame's menu shows, named by its menu's titles.
  void WalkRecentFiles(ui::Frame& frame, const std::string& frameName, const menuwalk::FrameCommand& c) {
    const std::size_t cut = c.name.rfind(" > ");
    const std::string name =
        frameName + " > " + (cut == std::string::npos ? std::string{} : c.name.substr(0, cut) + " > ") +
        "the recent-files list's first entry";
    Tell("COMMAND " + name);
    for (Hostile h : kAllHostile)
      Case(
          name, h, [&] { return HostilePath(h, "fyd"); },
          [&](const std::string& path) -> std::string {
            app_->AddToRecentFileList(path);
            if (app_->RecentFiles().empty() || app_->RecentFiles().front() != path)
              return "the path did not become the list's first entry";
            if (!testhooks::ChooseMenuCommand(frame, c.path, c.id)) return "the menus did not offer the entry";
            return {};
          });
  }

  // ---- The paths that come from outside the menus, and those stored in files ----

  void WalkStoredAndOutsidePaths() {
    if (Outside("the command line"))
      for (Hostile h : kAllHostile)
        Case(
            "the command line", h, [&] { return HostilePath(h, "fyd"); },
            [&](const std::string& path) -> std::string {
              CloseRecordingWithCtrlHeld();
              Stop();
              testhooks::Reset();
              if (!Start({path})) return "the program did not start";
              return {};
            },
            false);
    if (Outside("a drop on the main window"))
      for (Hostile h : kAllHostile)
        Case(
            "a drop on the main window", h, [&] { return HostilePath(h, "fyd"); },
            [&](const std::string& path) -> std::string {
              testhooks::DropFiles(Frame(), {path});
              return {};
            });
    if (Outside("a remote request"))
      for (Hostile h : kAllHostile)
        Case(
            "a remote request", h, [&] { return HostilePath(h, "fyd"); },
            [&](const std::string& path) -> std::string {
              const std::int64_t answer = remotereq::Send(path);
              if (answer < 0) return "nobody answered the request";
              if (answer == kRemoteAnswerDone) return "the request was answered as carried out";
              // The sender tells its user the program's answer, naming the recording.
              if (answer == kRemoteAnswerNotOpened) namedByAnswer_ = true;
              return {};
            });
    // A video set beside the night whose film is the hostile path (its length still to be
    // measured): read as the night opens.
    const std::string set = CVPInfoExchange::RangeFilePathFor(night_);
    const std::string setBytes = sys::ReadWholeFile(set).value_or(std::string{});
    if (Outside("a video set"))
      for (Hostile h : kAllHostile) {
        Case(
            "a video set", h,
            [&] {
              const std::string path = HostilePath(h, "mpg");
              if (!sys::WriteFileAtomic(set, EncodeRangeFile(0, {{0.0, -1.0, path, {{0.0, -1.0}}}})))
                ADD_FAILURE() << "the video set could not be written";
              return path;
            },
            [&](const std::string&) -> std::string {
              CloseRecordingWithCtrlHeld();
              if (app_->OpenDocumentFile(night_) == nullptr) return "the night did not open with its video set";
              return {};
            });
        if (!sys::WriteFileAtomic(set, setBytes)) ADD_FAILURE() << "the video set could not be written back";
        CloseRecordingWithCtrlHeld();
        KeepTheNightOpen();
      }
    // An auto-play list whose entry names the hostile path as its recording, played from the
    // command line as a launcher plays it.
    const std::string autoPlay = CVPInfoExchange::AutoPlayFilePath();
    if (Outside("an auto-play list"))
      for (Hostile h : kAllHostile)
        Case(
            "an auto-play list", h,
            [&] {
              const std::string path = HostilePath(h, "fyd");
              AutoPlayEntry e;
              e.rawPath = path;
              e.startTime = 0.2;
              e.endTime = 0.8;
              if (!sys::WriteFileAtomic(autoPlay, EncodeAutoPlayList({AutoPlayEntry{}, e})))
                ADD_FAILURE() << "the auto-play list could not be written";
              return path;
            },
            [&](const std::string&) -> std::string {
              CloseRecordingWithCtrlHeld();
              Stop();
              testhooks::Reset();
              if (!Start({"/AutoPlay", "/2"})) return "the program did not start";
              return {};
            },
            false);
    if (!sys::WriteFileAtomic(autoPlay, autoPlayBytes_)) ADD_FAILURE() << "the auto-play list could not be written back";
    // A Multi-screening list that names the hostile path, run.
    if (Outside("a Multi-screening list, run"))
      for (Hostile h : kAllHostile)
        Case(
            "a Multi-screening list, run", h, [&] { return HostilePath(h, "fyd"); },
            [&](const std::string& path) -> std::string {
              if (!menuwalk::ClickBarCommand(Frame(), ID_MULTI_SCREENING) || Frame().MultiScreeningDlg == nullptr)
                return "the Multi-screening window did not open";
              LyrDlgMultiScreening& dlg = *Frame().MultiScreeningDlg;
              dlg.Settings.FileList = {path};
              testhooks::ScriptEveryDialog([](ui::Dialog& d) {
                if (!d.IsEnded()) testhooks::ClickControl(d, ui::IDCANCEL);
              });
              testhooks::ClickControl(dlg, ui::IDOK);
              testhooks::ProcessMessages();
              testhooks::ScriptEveryDialog(nullptr);
              if (Frame().MultiScreeningDlg != nullptr) testhooks::CloseByTitleBar(*Frame().MultiScreeningDlg);
              testhooks::ProcessMessages();
              return {};
            });
  }

  // A road to a path outside the menus: told as met; whether its cases are run.
  bool Outside(const std::string& name) {
    if (!NextCommand()) return false;
    Tell("COMMAND " + std::string(kOutsideMenus) + name);
    return true;
  }

  // Whether the next command (counted over the walk) is run; tells where it stands.
  bool NextCommand() {
    const int command = command_++;
    if (command < fromCommand_ || command % shares_ != share_) return false;
    Tell("AT " + std::to_string(command) + " " + std::to_string(index_));
    return true;
  }

  int stepsFd_ = -1;
  bool namedByAnswer_ = false;
  bool canMakeNodes_ = false;          // a device node can be made here (else links stand in)
  std::vector<int> sockets_;           // the sockets bound for the walk
  std::string givenWords_;             // what the save's refusal must say the path is
  int from_ = 0, fromCommand_ = 0, command_ = 0, share_ = 0, shares_ = 1;
  int index_ = 0;
  int made_ = 0;
  bool kernelLog_ = false;
  PipeHolder holder_;
  std::string night_, recordingFolder_, hostileFolder_, cwd_, autoPlayBytes_;
  Mode mode_ = Mode::Find;
  std::vector<Press> pressed_;
  std::vector<Press> pressedBefore_;  // the buttons pressed before the one at hand in its dialog
  std::vector<PathCommand> found_;
  std::set<std::string> pressedKeys_;  // the buttons pressed while finding, by their way
  bool again_ = false;                 // a press took its dialog away: the command runs again
  const PathCommand* giving_ = nullptr;
  std::string givenPath_;
  bool given_ = false;
  std::string trail_;  // the dialogs a giving run met, and the buttons it pressed
  bool printBusy_ = false;      // the print dialog is being answered
  // A folder typed into the print dialog to be listed (not printed into): into its Output file,
  // or into the dialog its "..." opens; what went wrong there (empty: nothing).
  enum class Listing { None, OutputFile, Browse };
  Listing listing_ = Listing::None;
  std::string listingFault_;
  std::uint64_t printId_ = 0;   // the print dialog whose "..." was pressed
  int browseWaits_ = 0;         // the turns since, without the dialog it opens
  std::string listedFolder_;    // plain files of no extension, which no open may reach
  bool printAccepted_ = false;  // the print dialog ended on the path given (Print taken)
};

TEST_F(HostilePathsChild, Walk) {
  if (stepsFd_ < 0) GTEST_SKIP() << "run by HostilePaths.* as a child run";
  // As a user who keeps learning samples starts it: the learning settings beside the program,
  // and the switch that shows the screening's learning controls.
  ASSERT_TRUE(LyrAutoStaging::InstallLearningIni());
  ASSERT_TRUE(StartOnTheNight({"/Learning"}));
  Tell("STARTED");
  CMainFrame& f = Frame();
  WalkFrame(f, "main");
  if (LyrWorkspaceFrame* workspace = f.WorkspaceView()->Frame()) WalkFrame(*workspace, "workspace");
  if (LyrTrendFrame* trend = f.TrendView()->Frame()) WalkFrame(*trend, "trend");
  testhooks::Reset();
  if (menuwalk::ClickBarCommand(f, ID_RESULT_FILE_COMPARE) && f.ResultCompareFrame != nullptr) {
    WalkFrame(*f.ResultCompareFrame, "result comparison");
    if (f.ResultCompareFrame != nullptr) menuwalk::ClickBarCommand(*f.ResultCompareFrame, ID_UTILITY_EXIT);
    testhooks::ProcessMessages();
  }
  WalkStoredAndOutsidePaths();
  Tell("END");
}

}  // namespace hostile_paths_walk
