// A file dialog answers whatever is typed into it or listed in it. Typed into File > Open, the
// result file's Save and the file browser's folder choice, "/proc/" lists the kernel's files,
// among them /proc/kmsg, whose reader waits until the kernel writes (for root); "/proc/kmsg" then
// names it. The dialog keeps answering, Escape closes it, and File > Exit ends the program. A
// file that gives its reader nothing (that kernel file, a pipe) chosen or dropped is refused by
// name at once.
//
// The dialogs run in a child run of this program (the toolkit's own dialogs, typed into as the
// keyboard types), which tells each step it has done through a pipe. A step that hangs never
// comes: the parent waits a bounded time for each and then kills the child.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/frame/lyr_dlg_open_dsi_file.h"
#include "app/frame/window_command_states.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/video_player_library_name.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "open_save_fixture.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "tests/support/child_program.h"

namespace {

constexpr const char* kStepsFdVariable = "QLM_DIALOG_STEPS_FD";

using childprog::EndsWithin;
using childprog::KillAndReap;
using childprog::WhyKernelLogReadDoesNotWait;

// The child run: the steps it has told, how it ended, and whether it stopped answering.
struct ChildRun {
  std::vector<std::string> steps;
  bool hung = false;
  int status = 0;
  std::string errors;  // the end of its output
};

// Runs this test program again on `filter`, bounded per step: `startMs` for the first step (the
// program's start), `stepMs` for each later one.
ChildRun RunChild(const std::string& filter, int startMs, int stepMs) {
  ChildRun run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return run;
  const std::string errorsFile = sys::TempFolder() + "kernel_files_child_" + std::to_string(::getpid()) + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int spawned =
      childprog::Spawn(&pid, "/proc/self/exe", {"/proc/self/exe", "--gtest_filter=" + filter, "--gtest_brief=1"},
                       {"GTEST_"}, {std::string(kStepsFdVariable) + "=" + std::to_string(pipeFds[1])}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    run.errors = "the test program could not be started again";
    return run;
  }
  std::string pending;
  bool open = true;
  while (open) {
    pollfd p{pipeFds[0], POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&p, 1, run.steps.empty() ? startMs : stepMs)) < 0 && errno == EINTR) {
    }
    if (ready == 0) {
      run.hung = true;
      break;
    }
    char buffer[256];
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) {
      open = false;  // the child closed its end: it ends
      break;
    }
    pending.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
      run.steps.push_back(pending.substr(0, nl));
  }
  ::close(pipeFds[0]);
  if (run.hung || !EndsWithin(pid, stepMs, &run.status)) {
    run.hung = true;
    KillAndReap(pid);
  }
  std::ifstream in(errorsFile);
  std::string errors((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(errorsFile);
  run.errors = errors.substr(errors.size() > 3000 ? errors.size() - 3000 : 0);
  return run;
}

// Runs the child test `name` (its suite's Run) and checks that it told every step up to the end.
void ExpectChildRunEndsByExit(const std::string& name) {
  // The program's start under the sanitizers on a busy machine takes seconds; a dialog's step
  // (typing a few keys, listing a folder) far less. A hung step never comes.
  const ChildRun run = RunChild(name + ".Run", 120000, 15000);
  std::string told;
  for (const std::string& s : run.steps) told += "  " + s + "\n";
  ASSERT_FALSE(run.hung) << "the program stopped answering after these steps:\n" << told << run.errors;
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "steps:\n" << told << run.errors;
  ASSERT_FALSE(run.steps.empty()) << run.errors;
  EXPECT_EQ(run.steps.back(), "File > Exit ended the program") << told;
}

TEST(KernelFilesInDialogs, ProcPathsTypedIntoFileDialogsLeaveThemAnsweringAndEscapeAndExitEndThem) {
  const std::string why = WhyKernelLogReadDoesNotWait();
  if (!why.empty()) GTEST_SKIP() << why;
  ExpectChildRunEndsByExit("KernelFilesInDialogsChild");
}

// A pipe named as a recording, chosen in File > Open or dropped on the window: nothing waits for
// a writer that never comes; the pipe is refused by name and the recording stays.
TEST(KernelFilesInDialogs, PipeChosenOrDroppedIsRefusedWithoutWaiting) {
  ExpectChildRunEndsByExit("PipeInFileOpenChild");
}

// A pipe that another program holds open with bytes waiting, chosen in File > Open or dropped:
// no import plug-in is asked (its reader would wait for more), and the bytes stay in the pipe.
TEST(KernelFilesInDialogs, HeldPipeChosenOrDroppedIsRefusedWithoutWaiting) {
  ExpectChildRunEndsByExit("HeldPipeInFileOpenChild");
}

// File > Video file Open given a pipe nobody writes to: refused by name before the video library
// is bound again; the recording, its video and the synchronisation stay as they were.
TEST(KernelFilesInDialogs, PipeChosenAsVideoFileIsRefusedBeforeTheLibraryIsBound) {
  ExpectChildRunEndsByExit("PipeAsVideoFileChild");
}

// The child's side: the steps are told through the pipe the parent gave.
class FileDialogChild : public OpenSaveTest {
 protected:
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    if (app_ && ui::QuitRequested()) Stop();
    OpenSaveTest::TearDown();
  }
  // False (the test skipped) when this is not a child run.
  bool StepsToldToParent() {
    const char* fd = std::getenv(kStepsFdVariable);
    if (fd == nullptr) return false;
    stepsFd_ = std::atoi(fd);
    return true;
  }
  void Tell(const std::string& step) {
    const std::string line = step + "\n";
    EXPECT_EQ(::write(stepsFd_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }

  // One thing the user does in the file dialog: once `ready` says so (asked at each turn of the
  // event loop), `act` runs and the step is told.
  struct Step {
    std::string told;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  // Runs the command (`run`), whose file dialog (dialog_ while it shows) takes the steps in turn;
  // then, with `escape`, Escape until it closes. The Escapes pressed.
  int RunInFileDialog(const std::string& command, const std::function<void()>& run, const std::vector<Step>& steps,
                      bool escape) {
    dialog_ = 0;
    std::size_t done = 0;
    int escapes = 0;
    testhooks::SetRepeatingTask(20, [&] {
      if (dialog_ == 0) {
        const std::uint64_t shown = testhooks::ActiveModalNativeId();
        if (shown == 0 || !testhooks::FileDialogListing(shown, "/")) return;
        dialog_ = shown;
        Tell(command + ": its file dialog shows");
      }
      if (done < steps.size()) {
        if (!steps[done].ready()) return;
        steps[done].act();
        Tell(command + ": " + steps[done].told);
        ++done;
      } else if (escape && testhooks::ActiveModalNativeId() == dialog_) {
        ++escapes;
        testhooks::SendKeyToTopLevel(dialog_, ui::VK_ESCAPE);
      }
    });
    run();
    testhooks::SetRepeatingTask(0, {});
    EXPECT_EQ(done, steps.size()) << command;
    Tell(command + ": its file dialog closed");
    return escapes;
  }
  Step Type(std::string text, std::function<bool()> ready = [] { return true; }) {
    return {"\"" + text + "\" typed", std::move(ready), [this, text] { testhooks::TypeIntoTopLevel(dialog_, text); }};
  }
  // Whether the dialog lists `name` in `folder`.
  std::function<bool()> Lists(std::string folder, std::string name) {
    return [this, folder, name] {
      const auto names = testhooks::FileDialogListing(dialog_, folder);
      return names && std::find(names->begin(), names->end(), name) != names->end();
    };
  }

  void ExpectRefusedByName(const std::string& path, const std::string& recording);

  std::uint64_t dialog_ = 0;
  int stepsFd_ = -1;
};

using KernelFilesInDialogsChild = FileDialogChild;

TEST_F(KernelFilesInDialogsChild, Run) {
  if (!StepsToldToParent()) GTEST_SKIP() << "run by KernelFilesInDialogs.* as a child run";
  ASSERT_TRUE(Start());
  const std::string night = WriteNight("night.fyd");
  ASSERT_TRUE(OpenInThirtySecondPages(night));
  Tell("the program started on a night");
  testhooks::ShowToolkitFileDialogs(true);
  // This program's own entry comes after the kernel's files in the list of /proc.
  const std::string self = std::to_string(::getpid());
  // The program's own file browser (Tool > Open DSI file only, then File > Open) chooses its
  // folder in the toolkit's folder dialog.
  auto browserFolder = [this] {
    DsiOnlyMode = 1;
    testhooks::ScriptDialog(IDD_OPEN_DSI_FILE, [](ui::Dialog& d) {
      d.ClickButton(IDC_DSI_SELECT_FOLDER);
      d.ClickButton(ui::IDCANCEL);
    });
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_FILE_OPEN));
    DsiOnlyMode = 0;
  };
  const std::vector<std::pair<std::string, std::function<void()>>> commands = {
      {"File > Open", [this] { EXPECT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_FILE_OPEN)); }},
      {"the result file's Save", [this] { EXPECT_TRUE(ui::ExecuteCommand(Frame(), ID_RESULT_FILE_SAVE)); }},
      {"the file browser's folder choice", browserFolder}};
  for (const auto& [command, run] : commands) {
    const int escapes = RunInFileDialog(
        command, run, {Type("/proc/"), Type("kmsg", Lists("/proc", self)), {"answers", [] { return true; }, [] {}}}, true);
    // The first Escape may close the completion list that "/proc/" opened.
    EXPECT_GE(escapes, 1) << command;
    EXPECT_LE(escapes, 2) << command;
  }
  EXPECT_EQ(Doc().RecordInfo.path, night) << "the recording stays";
  ExpectRefusedByName("/proc/kmsg", night);
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_APP_EXIT));
  ASSERT_TRUE(ui::QuitRequested());
  Stop();
  Tell("File > Exit ended the program");
}

// Chosen by the user (the stand-in's answer to File > Open) or dropped on the window, a file
// that gives nothing to its reader is refused by name at once: the open dialog's panel and the
// look at the file before the recording is let go read no such file, or only without waiting.
// (The toolkit's dialog lists no pipe; a kernel file only under a filter that takes its name.)
void FileDialogChild::ExpectRefusedByName(const std::string& path, const std::string& recording) {
  for (const bool dropped : {false, true}) {
    testhooks::Reset();
    if (dropped) {
      testhooks::DropFiles(Frame(), {path});
    } else {
      testhooks::AnswerFileDialog(ui::IDOK, {path});
      EXPECT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_FILE_OPEN));
    }
    Tell(path + (dropped ? " dropped on the window" : " chosen in File > Open"));
    ASSERT_EQ(BoxTexts().size(), 1u) << testing::PrintToString(BoxTexts());
    EXPECT_NE(BoxTexts()[0].find(path), std::string::npos) << BoxTexts()[0];
    EXPECT_EQ(Doc().RecordInfo.path, recording) << "the recording stays";
  }
}

using PipeInFileOpenChild = FileDialogChild;

TEST_F(PipeInFileOpenChild, Run) {
  if (!StepsToldToParent()) GTEST_SKIP() << "run by KernelFilesInDialogs.* as a child run";
  ASSERT_TRUE(Start());
  const std::string night = WriteNight("night.fyd");
  ASSERT_TRUE(OpenInThirtySecondPages(night));
  Tell("the program started on a night");
  const std::string pipe = folder_->Path() + "/pipe.fyd";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0) << std::strerror(errno);
  ExpectRefusedByName(pipe, night);
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_APP_EXIT));
  ASSERT_TRUE(ui::QuitRequested());
  Stop();
  Tell("File > Exit ended the program");
}

// A program apart from this one that holds the pipe open for reading and writing, with `bytes`
// written into it, until it is killed.
pid_t HoldPipeWithBytes(const std::string& pipe, const std::string& bytes) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    const int fd = ::open(pipe.c_str(), O_RDWR);
    const bool wrote = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const char told = wrote ? 'y' : 'n';
    if (::write(ready[1], &told, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char told = 'n';
  const bool heard = pid > 0 && ::read(ready[0], &told, 1) == 1 && told == 'y';
  ::close(ready[0]);
  if (pid > 0 && !heard) {
    KillAndReap(pid);
    return -1;
  }
  return pid;
}

using HeldPipeInFileOpenChild = FileDialogChild;

TEST_F(HeldPipeInFileOpenChild, Run) {
  if (!StepsToldToParent()) GTEST_SKIP() << "run by KernelFilesInDialogs.* as a child run";
  // The EDF plug-in beside the program: the first plug-in a file no own recording is goes to.
  InstallDsiPlugin(folder_->Path());
  ASSERT_TRUE(Start());
  const std::string night = WriteNight("night.fyd");
  ASSERT_TRUE(OpenInThirtySecondPages(night));
  Tell("the program started on a night");
  const std::string pipe = folder_->Path() + "/held.edf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0) << std::strerror(errno);
  // An EDF header's first bytes and more: 208 bytes waiting.
  const std::string waiting = "0       " + std::string(200, ' ');
  const pid_t holder = HoldPipeWithBytes(pipe, waiting);
  ASSERT_GT(holder, 0) << "no program could be made to hold the pipe";
  Tell("another program holds " + pipe + " open with 208 bytes waiting");
  ExpectRefusedByName(pipe, night);
  EXPECT_NE(BoxTexts().front().find("named pipe"), std::string::npos) << BoxTexts().front();
  // Nothing was taken from the pipe: the bytes are there for whoever they were meant for.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::string left(512, '\0');
  const ssize_t got = reader >= 0 ? ::read(reader, left.data(), left.size()) : -1;
  if (reader >= 0) ::close(reader);
  KillAndReap(holder);
  EXPECT_EQ(got, static_cast<ssize_t>(waiting.size())) << "bytes were taken from the pipe";
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_APP_EXIT));
  ASSERT_TRUE(ui::QuitRequested());
  Stop();
  Tell("File > Exit ended the program");
}

using PipeAsVideoFileChild = FileDialogChild;

TEST_F(PipeAsVideoFileChild, Run) {
  if (!StepsToldToParent()) GTEST_SKIP() << "run by KernelFilesInDialogs.* as a child run";
  // The video player library beside the program offers File > Video file Open.
  const char* bin = std::getenv("QLM_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  std::filesystem::copy_file(std::string(bin) + "/QXVideoPlayerDX.so", folder_->Path() + "/" + kVideoPlayerLibraryName);
  ASSERT_TRUE(Start());
  const std::string night = WriteNight("night.fyd");
  ASSERT_TRUE(OpenInThirtySecondPages(night));
  Tell("the program started on a night");
  LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
  ASSERT_NE(ws, nullptr);
  // Named as the recording is, so that no question comes between the choice and the open.
  std::filesystem::create_directories(folder_->Path() + "/camera");
  const std::string pipe = folder_->Path() + "/camera/night.hdr";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0) << std::strerror(errno);
  const bool boundBefore = ws->Video.IsBound();
  const std::string videoBefore = Frame().VideoFilePath;
  const auto filesBefore = Snapshot(folder_->Path());
  testhooks::Reset();
  testhooks::AnswerFileDialog(ui::IDOK, {pipe});
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), ID_VIDEO_FILE_OPEN));
  Tell(pipe + " chosen in File > Video file Open");
  ASSERT_EQ(BoxTexts().size(), 1u) << testing::PrintToString(BoxTexts());
  EXPECT_NE(BoxTexts()[0].find(pipe), std::string::npos) << BoxTexts()[0];
  EXPECT_NE(BoxTexts()[0].find("named pipe"), std::string::npos) << BoxTexts()[0];
  EXPECT_EQ(Doc().RecordInfo.path, night) << "the recording stays";
  EXPECT_EQ(ws->Video.IsBound(), boundBefore) << "the video library was bound again";
  EXPECT_EQ(Frame().VideoFilePath, videoBefore);
  EXPECT_EQ(Frame().VideoSyncDlg, nullptr) << "no synchronisation starts";
  EXPECT_EQ(Snapshot(folder_->Path()), filesBefore) << "the recording's files stay";
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_APP_EXIT));
  ASSERT_TRUE(ui::QuitRequested());
  Stop();
  Tell("File > Exit ended the program");
}

}  // namespace
