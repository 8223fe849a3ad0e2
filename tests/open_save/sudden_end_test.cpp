// The program asked from outside to end (logout, shutdown, Ctrl+C, a closed terminal) ends as
// File > Exit does, without a question: the recording gets its permissions back, the settings
// and the recently-used list are written, and scoring not yet saved is kept and told at the
// next start.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "app/document/recent_file_store.h"
#include "app/frame/resume_file.h"
#include "open_save_fixture.h"
#include "platform/system/file_system.h"
#include "platform/system/registry_store.h"

extern char** environ;

namespace {

using SuddenEnd = OpenSaveTest;

// Each signal, sent to this program while a scored night is open and not saved.
TEST_F(SuddenEnd, SignalKeepsWhatExitKeepsAndTheScoringIsToldAtTheNextStart) {
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signalNumber);
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    const std::string night = WriteNight("night" + std::to_string(signalNumber) + ".fyd");
    ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
    ASSERT_TRUE(sys::IsReadOnly(night));
    Doc().Params.stageType.stageType = 0;
    testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
    ASSERT_EQ(ResultModifiedState, 2);
    std::filesystem::remove(ResumeFile::Path());
    testhooks::Reset();

    ASSERT_EQ(::raise(signalNumber), 0);
    testhooks::ProcessMessages();
    EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << "no question";
    EXPECT_FALSE(sys::IsReadOnly(night));
    EXPECT_TRUE(std::filesystem::exists(ResumeFile::Path()));
    const auto recent = LoadRecentFileList();
    EXPECT_NE(std::find(recent.begin(), recent.end(), night), recent.end());
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(folder_->Path() + "/Kept scoring"))
      if (e.path().extension() == ".raf") kept.push_back(e.path().string());
    ASSERT_EQ(kept.size(), 1u);
    std::filesystem::rename(kept[0], kept[0] + ".seen");
    Stop();

    // The next start says where the scoring is, once.
    ASSERT_TRUE(Start());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find(night), std::string::npos) << BoxTexts()[0];
    EXPECT_NE(BoxTexts()[0].find(kept[0]), std::string::npos) << BoxTexts()[0];
    Stop();
    testhooks::Reset();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(BoxTexts().empty());
    Stop();
  }
}

// The real program, started on a copy of a night, ended by SIGTERM as a logout ends it.
TEST_F(SuddenEnd, RunningProgramEndsOnSigtermAsOnExit) {
  const char* bin = std::getenv("QLM_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const std::string program = std::string(bin) + "/QLM2_Analyzer";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  // Beside the program are its settings: a copy of it runs in the test's own folder.
  const std::string copy = folder_->Path() + "/QLM2_Analyzer";
  std::filesystem::copy_file(program, copy);
  const std::string night = WriteNight("night.fyd");
  const std::string settings = folder_->Path() + "/QLM2_Analyzer.RSM";

  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0",
                                  "HOME=" + folder_->Path(), "XDG_CONFIG_HOME=" + folder_->Path() + "/config",
                                  "LANG=en_US.UTF-8"};
  if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {copy, night};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);

  // The night is read-only once the program has opened it; waits for that, not for a time.
  bool opened = false;
  int status = 0;
  for (int i = 0; i < 2000000 && !opened; ++i) {
    opened = sys::IsReadOnly(night);
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::yield();
  }
  ASSERT_TRUE(opened) << "the program did not open the night";
  std::filesystem::remove(settings);
  // The program listens for the request before it opens the night.
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by the program, not by the signal: " << status;
  EXPECT_FALSE(sys::IsReadOnly(night));
  EXPECT_TRUE(std::filesystem::exists(settings));
}

}  // namespace
