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
#include "tests/open_save/own_displays.h"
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
using owndisplay::OwnCompositor;
using owndisplay::OwnDisplay;
using owndisplay::OwnWaylandOnlyCompositor;
using owndisplay::OwnXServer;
using owndisplay::RunningProgram;

unsigned ModeOf(const std::string& path) { return static_cast<unsigned>(fs::status(path).permissions()) & 07777; }

std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec))
    if (e.path().string().ends_with(suffix)) found.push_back(e.path().string());
  return found;
}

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
