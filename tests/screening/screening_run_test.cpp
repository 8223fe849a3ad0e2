// Screening runs of a generated night: the Screening window's two starts, the step timer,
// Pause and Stop, one result file per condition, and the start commands by id.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "app/stored_settings/frame_globals.h"
#include "support/page_read_faults.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/scoring/resp_event_recognition.h"
#include "platform/testing/system_stand_ins.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "platform/ui/running_work.h"
#include "screening_fixture.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "tests/support/float_close_boxes.h"
#include "tests/support/recording_state.h"
#include "tests/support/work_command_walk.h"
#include "tests/video_player/fake_player.h"

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The word of Close and Exit refused while a run is under way.
constexpr const char* kStopTheRunFirst =
    "A screening is under way (running or paused), so the recording cannot be closed and the program cannot end. "
    "Press \"Stop\" in the screening's progress window first.";

}  // namespace

TEST_F(ScreeningTest, StageParameterRunScreensPageByPageAndWritesItsResultFile) {
  LyrDlgScreening& dlg = OpenScreening();
  Doc().ScreeningConditions[0].resultPath = OutPath("night.raf");
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));

  EXPECT_EQ(ScreeningRunning, 1);
  EXPECT_EQ(ScreeningParameterOnly, 0);
  EXPECT_EQ(ScreeningIndex, 0);
  EXPECT_EQ(ResultSaveState, 2);
  EXPECT_FALSE(dlg.IsWindowVisible());
  ASSERT_NE(dlg.Progress(), nullptr);
  EXPECT_EQ(dlg.Progress()->GetDlgItemText(IDC_SCR_PROGRESS_TEXT), "1/1");
  EXPECT_EQ(Frame().TimerPeriod(kTimerScreeningStep), 0);
  EXPECT_EQ(Doc().LastScreenedEpoch, kPerPage - 1) << "the first page is screened when the run starts";

  // 29 ticks move to pages 2..30; the 30th finds the last page and finishes the recording.
  EXPECT_EQ(RunTimer(), 30);
  EXPECT_EQ(Doc().LastScreenedEpoch, kEpochs - 1);
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_EQ(ScreeningIndex, -1);
  EXPECT_TRUE(Exists(OutPath("night.raf")));
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "Screening complete.");
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(dlg.Progress(), nullptr);
  EXPECT_TRUE(dlg.Item(IDC_SCR_STAGE_PARAMETER).IsEnabled());
}

TEST_F(ScreeningTest, PauseReturnsToTheRememberedEpochAndStopKeepsWhatWasScreened) {
  LyrDlgScreening& dlg = OpenScreening();
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  EXPECT_EQ(RunTimer(5), 5);
  const int epoch = Doc().CurrentEpoch;
  const int screened = Doc().LastScreenedEpoch;
  EXPECT_EQ(screened, 6 * kPerPage - 1);

  ASSERT_NE(dlg.Progress(), nullptr);
  ASSERT_TRUE(testhooks::ClickControl(*dlg.Progress(), IDC_SCR_PAUSE));
  EXPECT_EQ(ScreeningRunning, 2);
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerScreeningStep));

  Frame().JumpToEpoch(1, 1);
  ASSERT_EQ(Doc().CurrentEpoch, 1);
  ASSERT_TRUE(testhooks::ClickControl(*dlg.Progress(), IDC_SCR_PAUSE));
  EXPECT_EQ(Doc().CurrentEpoch, epoch);
  EXPECT_EQ(Doc().CurrentPage, epoch / kPerPage);
  EXPECT_EQ(ScreeningRunning, 1);
  EXPECT_TRUE(Frame().IsTimerArmed(kTimerScreeningStep));

  EXPECT_EQ(RunTimer(2), 2);
  EXPECT_EQ(Doc().LastScreenedEpoch, screened + 2 * kPerPage) << "the run goes on after the remembered page";

  ASSERT_TRUE(testhooks::ClickControl(*dlg.Progress(), IDC_SCR_STOP));
  testhooks::ProcessMessages();
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerScreeningStep));
  EXPECT_EQ(Doc().LastScreenedEpoch, screened + 2 * kPerPage);
  EXPECT_EQ(ScreeningIndex, -1);
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(dlg.Progress(), nullptr);
}

// File > Close during a run does nothing; with Ctrl held it closes the recording, and the run
// stops where it stands first: no result file of the recording that went, no step after it.
TEST_F(ScreeningTest, CloseWithCtrlDuringARunStopsTheRunFirstAndWritesNothing) {
  LyrDlgScreening& dlg = OpenScreening();
  Doc().ScreeningConditions[0].resultPath = OutPath("night.raf");
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  ASSERT_EQ(ScreeningRunning, 1);
  ui::ExecuteCommand(Frame(), ui::ID_FILE_NEW);
  EXPECT_EQ(DocumentLoaded, 1) << "without Ctrl the run keeps its recording";
  EXPECT_EQ(ScreeningRunning, 1);
  testhooks::AnswerMessageBox(ui::IDNO);  // the screened stages are not saved
  // The run has stopped before the question: no step runs while the user answers.
  std::vector<bool> runningAtQuestion;
  testhooks::WatchMessageBoxes([this, &runningAtQuestion](const std::string&) {
    runningAtQuestion.push_back(ScreeningRunning != 0 || Frame().IsTimerArmed(kTimerScreeningStep));
  });
  testhooks::HoldKey(sys::VirtualKey::Control, true);
  ui::ExecuteCommand(Frame(), ui::ID_FILE_NEW);
  testhooks::ReleaseHeldKeys();
  testhooks::WatchMessageBoxes({});
  EXPECT_EQ(runningAtQuestion, std::vector<bool>{false});
  ASSERT_EQ(DocumentLoaded, 0);
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_EQ(ScreeningIndex, -1);
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerScreeningStep));
  RunTimer();
  EXPECT_FALSE(Exists(OutPath("night.raf")));
  EXPECT_EQ(dlg.Progress(), nullptr) << "the run's progress went with it";
}

// While a run screens page by page, every command of every shown window waits for it: greyed,
// and refused with a word should it come (a key, another program), but the run's own stop and
// the ending commands. File > Close and Exit, sent without Ctrl, are refused with the word (with
// Ctrl they act: below and above); the progress window's Pause acts. The run then goes on and
// writes its file, and the commands are offered again.
TEST_F(ScreeningTest, EveryCommandOfEveryWindowWaitsForTheRun) {
  constexpr std::uint32_t kFinishScreening = 32792;
  constexpr std::uint32_t kPageTime = 32775;  // View > Page time...
  LyrDlgScreening& dlg = OpenScreening();
  Doc().ScreeningConditions[0].resultPath = OutPath("night.raf");
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  ASSERT_EQ(RunTimer(3), 3);
  ASSERT_EQ(ScreeningRunning, 1);
  ASSERT_NE(dlg.Progress(), nullptr);
  workwalk::WalkOptions held;
  held.letThrough = {kFinishScreening};
  held.mouse = true;
  held.kept = [this] {
    return workwalk::RecordingState(Doc(), true) + "; running: " + std::to_string(ScreeningRunning) +
           "; result file: " + (Exists(OutPath("night.raf")) ? "written" : "none");
  };
  // The run's step waits while the mouse is given (its timer would screen the next page
  // between two actions): what changes is then the mouse's doing.
  const int period = Frame().TimerPeriod(kTimerScreeningStep);
  Frame().KillTimer(kTimerScreeningStep);
  const workwalk::Walk walk = workwalk::WalkDuringWork(
      {&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()}, dlg.Progress(), held);
  ASSERT_GE(period, 0);
  Frame().SetTimer(kTimerScreeningStep, static_cast<std::uint32_t>(period));
  for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
  EXPECT_GT(walk.commands, 100) << "the menus of the main window, the workspace and the trend window";
  EXPECT_GT(walk.mouseActions, 100) << "the mouse in every view";
  std::cout << "during the screening: " << walk.commands << " commands, " << walk.buttons << " buttons, "
            << walk.views << " views, " << walk.mouseActions << " mouse actions, " << walk.menuCommands
            << " right-click menu commands walked\n";
  EXPECT_TRUE(ui::QueryCommandState(Frame(), kFinishScreening).IsEnabled());
  EXPECT_EQ(ScreeningRunning, 1) << "the walk left the run running";
  EXPECT_EQ(Doc().LastScreenedEpoch, 4 * kPerPage - 1) << "nothing screened or moved by the walk";

  for (const std::uint32_t id : {ui::ID_FILE_NEW, ui::ID_APP_EXIT}) {
    SCOPED_TRACE(id);
    testhooks::Reset();
    ui::ExecuteCommand(Frame(), id);
    testhooks::ProcessMessages();
    EXPECT_EQ(DocumentLoaded, 1);
    EXPECT_FALSE(ui::QuitRequested());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kStopTheRunFirst}));
  }
  testhooks::Reset();
  ASSERT_TRUE(testhooks::ClickControl(*dlg.Progress(), IDC_SCR_PAUSE));
  EXPECT_EQ(ScreeningRunning, 2);
  EXPECT_FALSE(ui::WorkRunning()) << "a paused run holds nothing (the commands follow their own states)";
  ASSERT_TRUE(testhooks::ClickControl(*dlg.Progress(), IDC_SCR_PAUSE));
  EXPECT_EQ(ScreeningRunning, 1);
  EXPECT_TRUE(ui::WorkRunning());

  RunTimer();
  EXPECT_EQ(Doc().LastScreenedEpoch, kEpochs - 1);
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_TRUE(Exists(OutPath("night.raf")));
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "Screening complete.");
  EXPECT_FALSE(ui::WorkRunning());
  EXPECT_TRUE(ui::QueryCommandState(Frame(), kPageTime).IsEnabled()) << "offered again after the run";
}

// Close and Exit without Ctrl while a run is running and while it is paused: File > Exit, File >
// Close (greyed, should it come all the same), the main window's close box and the Screening
// window's close box each keep the recording and the program, say once how to stop the run, and
// bring the progress window with its Stop into view; the run stays as it stood. Stop then ends it
// where it stood, and the recording closes as usual.
TEST_F(ScreeningTest, EndingWithoutCtrlDuringARunOrAPauseSaysHowToStopItAndShowsItsProgress) {
  LyrDlgScreening& dlg = OpenScreening();
  Doc().ScreeningConditions[0].resultPath = OutPath("night.raf");
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  ASSERT_EQ(RunTimer(3), 3);
  struct Way {
    const char* name;
    std::function<void()> press;
  };
  const Way ways[] = {
      {"File > Exit", [this] { ui::ExecuteCommand(Frame(), ui::ID_APP_EXIT); }},
      {"File > Close", [this] { ui::ExecuteCommand(Frame(), ui::ID_FILE_NEW); }},
      {"the main window's close box", [this] { testhooks::CloseByTitleBar(Frame()); }},
      {"the Screening window's close box", [&dlg] { testhooks::CloseByTitleBar(dlg); }},
  };
  for (const int state : {1, 2}) {
    SCOPED_TRACE(state == 1 ? "running" : "paused");
    ASSERT_NE(dlg.Progress(), nullptr);
    if (state == 2) {
      ASSERT_TRUE(testhooks::ClickControl(*dlg.Progress(), IDC_SCR_PAUSE));
    }
    ASSERT_EQ(ScreeningRunning, state);
    for (const Way& way : ways) {
      SCOPED_TRACE(way.name);
      const int screened = Doc().LastScreenedEpoch;
      // The progress window lies out of sight (behind the others, on another desktop).
      dlg.Progress()->ShowWindow(ui::SW_HIDE);
      testhooks::Reset();
      way.press();
      testhooks::ProcessMessages();
      EXPECT_EQ(DocumentLoaded, 1);
      EXPECT_FALSE(ui::QuitRequested());
      EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kStopTheRunFirst}));
      EXPECT_EQ(ScreeningRunning, state) << "the run stays as it stood";
      EXPECT_EQ(Frame().IsTimerArmed(kTimerScreeningStep), state == 1);
      // Running, the run goes on meanwhile (its timer); paused, it stays where it stood.
      if (state == 1) {
        EXPECT_GE(Doc().LastScreenedEpoch, screened);
      } else {
        EXPECT_EQ(Doc().LastScreenedEpoch, screened);
      }
      EXPECT_EQ(Frame().ScreeningDlg, &dlg);
      ASSERT_NE(dlg.Progress(), nullptr);
      EXPECT_TRUE(dlg.Progress()->IsWindowVisible()) << "the window with Stop in view";
      EXPECT_FALSE(dlg.IsWindowVisible()) << "the Screening window stays hidden while its run is under way";
    }
  }
  // Paused, a recent file (offered in the File menu) keeps the recording with the same word
  // (before, nothing said why the file did not open).
  {
    ASSERT_EQ(ScreeningRunning, 2);
    const std::string other = OutPath("other.fyd");
    ASSERT_TRUE(std::filesystem::copy_file(Doc().RecordInfo.path, other));
    const std::string open = Doc().RecordInfo.path;
    app_->AddToRecentFileList(other);
    testhooks::Reset();
    ui::ExecuteCommand(Frame(), ui::ID_FILE_MRU_FILE1);
    testhooks::ProcessMessages();
    EXPECT_EQ(Doc().RecordInfo.path, open);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kStopTheRunFirst}));
    EXPECT_EQ(ScreeningRunning, 2);
  }
  ASSERT_TRUE(testhooks::ClickControl(*dlg.Progress(), IDC_SCR_STOP));
  testhooks::ProcessMessages();
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_TRUE(dlg.IsWindowVisible());
  testhooks::Reset();
  testhooks::CloseByTitleBar(dlg);
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().ScreeningDlg, nullptr) << "once stopped, the Screening window closes";
  testhooks::AnswerMessageBox(ui::IDNO);  // the screened stages are not saved
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_FILE_NEW));
  EXPECT_EQ(DocumentLoaded, 0) << "then the recording closes";
  EXPECT_FALSE(Exists(OutPath("night.raf")));
}

// The close boxes of the floating windows (the trend window, the workspace, the mark list and
// the video window) while a run runs, and while it is paused: running, each is held with the
// word and stays floating, as the commands that dock them wait for the run; paused, the
// commands follow their own states and each close box docks its window as its command does.
// The run then goes on to its end and writes its file.
TEST_F(ScreeningTest, FloatingWindowsCloseBoxesWaitForTheRunAndDockDuringItsPause) {
  // A video shown in the workspace's video pane (over the stand-in player).
  LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
  fake_player::S() = {};
  for (const char* name : {"a.mpg", "b.mpg"}) std::ofstream(OutPath(name)) << "x";
  ws.Video.BindEntryPoints(fake_player::Table());
  ws.Video.SetRecords({{10.0, 100.0, OutPath("a.mpg"), {{0.0, 90.0}}}, {102.0, 200.0, OutPath("b.mpg"), {{0.0, 98.0}}}});
  Frame().VideoFilePath = OutPath("set.hdr");
  Frame().WorkspaceTabs.SelectPane(12);
  Frame().WorkspaceTabs.ShowSelectedPane(12);
  Frame().WorkspaceTabs.CurrentPane = 12;
  ASSERT_TRUE(ws.VideoPane.CreateIn(Frame().WorkspaceTabs.PaneWindow(12)));
  ASSERT_EQ(ws.Video.OpenVideo(0), 1);
  testhooks::ProcessMessages();
  const std::vector<floatclose::Floating> floats = floatclose::FloatEveryOrFail(Frame());
  EXPECT_EQ(floats.size(), 4u);

  LyrDlgScreening& dlg = OpenScreening();
  Doc().ScreeningConditions[0].resultPath = OutPath("night.raf");
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  ASSERT_EQ(RunTimer(3), 3);
  testhooks::Reset();
  for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Held))
    ADD_FAILURE() << "running: " << fault;
  EXPECT_EQ(ScreeningRunning, 1);
  EXPECT_TRUE(Frame().IsTimerArmed(kTimerScreeningStep));

  ASSERT_NE(dlg.Progress(), nullptr);
  ASSERT_TRUE(testhooks::ClickControl(*dlg.Progress(), IDC_SCR_PAUSE));
  ASSERT_EQ(ScreeningRunning, 2);
  const int screened = Doc().LastScreenedEpoch;
  for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Docks))
    ADD_FAILURE() << "paused: " << fault;
  EXPECT_EQ(ScreeningRunning, 2);
  EXPECT_EQ(Doc().LastScreenedEpoch, screened);

  ASSERT_TRUE(testhooks::ClickControl(*dlg.Progress(), IDC_SCR_PAUSE));
  RunTimer();
  EXPECT_EQ(Doc().LastScreenedEpoch, kEpochs - 1);
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_TRUE(Exists(OutPath("night.raf")));
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "Screening complete.");
}

// The run comes to its end while the word of a refused Exit shows (its timer fires under the
// box's loop): its progress window, which owns the box, goes once the box is answered; the run
// writes its file and says so, and the program goes on.
TEST_F(ScreeningTest, ARunThatEndsWhileTheRefusalShowsEndsAsUsual) {
  LyrDlgScreening& dlg = OpenScreening();
  Doc().ScreeningConditions[0].resultPath = OutPath("night.raf");
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  ASSERT_EQ(RunTimer(3), 3);
  bool ranToItsEnd = false;
  testhooks::Reset();
  testhooks::WatchMessageBoxes([this, &ranToItsEnd](const std::string& text) {
    if (text != kStopTheRunFirst || ranToItsEnd) return;
    ranToItsEnd = true;
    RunTimer();
  });
  ui::ExecuteCommand(Frame(), ui::ID_APP_EXIT);
  testhooks::WatchMessageBoxes({});
  testhooks::ProcessMessages();
  ASSERT_TRUE(ranToItsEnd);
  EXPECT_FALSE(ui::QuitRequested());
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_EQ(Doc().LastScreenedEpoch, kEpochs - 1);
  EXPECT_TRUE(Exists(OutPath("night.raf")));
  EXPECT_EQ(dlg.Progress(), nullptr);
  EXPECT_TRUE(dlg.IsWindowVisible());
  // (Recorded as answered: the run's own word, inside, first.)
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Screening complete.", kStopTheRunFirst}));
}

// File > Exit with Ctrl held during a run ends the program at once; the run ends with it
// before it has written anything.
TEST_F(ScreeningTest, ExitWithCtrlDuringARunEndsTheProgramAndWritesNothing) {
  LyrDlgScreening& dlg = OpenScreening();
  Doc().ScreeningConditions[0].resultPath = OutPath("night.raf");
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  ASSERT_EQ(RunTimer(2), 2);
  testhooks::HoldKey(sys::VirtualKey::Control, true);
  ui::ExecuteCommand(Frame(), ui::ID_APP_EXIT);
  testhooks::ReleaseHeldKeys();
  testhooks::ProcessMessages();
  EXPECT_TRUE(ui::QuitRequested()) << "the program ends";
  EXPECT_FALSE(Exists(OutPath("night.raf")));
}

TEST_F(ScreeningTest, BatchWritesOneFilePerConditionThatNamesOne) {
  LyrDlgScreening& dlg = OpenScreening();
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_ADD));
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_ADD));
  ASSERT_EQ(Doc().ScreeningConditionCount, 3);
  Doc().ScreeningConditions[0].resultPath = OutPath("a.raf");
  Doc().ScreeningConditions[2].resultPath = OutPath("c.raf");

  // A staging run wants a file for every condition.
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  EXPECT_EQ(ScreeningRunning, 0);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "Please designate a file name ");
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerScreeningStep));

  // A parameter run takes one condition without a file; the later conditions stage.
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_PARAMETER));
  EXPECT_EQ(ScreeningParameterOnly, 1);
  EXPECT_EQ(RunTimer(), 3 * 30);
  EXPECT_EQ(ScreeningParameterOnly, 0);
  EXPECT_TRUE(Exists(OutPath("a.raf")));
  EXPECT_TRUE(Exists(OutPath("c.raf")));
  EXPECT_EQ(BoxTexts().back(), "Screening complete.");
  EXPECT_EQ(ScreeningIndex, -1);
  EXPECT_EQ(Doc().LastScreenedEpoch, kEpochs - 1);
}

// A run the user agreed to over unsaved scoring, then refused before it starts, leaves the
// scoring shown and unsaved: Exit still asks.
TEST_F(ScreeningTest, ARunRefusedAfterTheQuestionLeavesTheScoringUnsaved) {
  LyrDlgScreening& dlg = OpenScreening();
  ResultModifiedState = 2;
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_ADD));
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_ADD));
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  EXPECT_EQ(ScreeningRunning, 0);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "Please designate a file name ");
  EXPECT_EQ(ResultModifiedState, 2);
}

// A start that fails leaves no run: ScreeningRunning back to 0, no step timer, and the
// Screening window shown with no progress window.
TEST_F(ScreeningTest, ParameterRunWhoseStartFailsLeavesNothingRunning) {
  Doc().LastScreenedEpoch = kEpochs - 1;  // screened to its end: continuing has nothing left
  LyrDlgScreening& dlg = OpenScreening();
  ASSERT_TRUE(dlg.ContinuationAllowed());
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_CONTINUATION));
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_PARAMETER));
  testhooks::ProcessMessages();
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_EQ(ScreeningIndex, -1);
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerScreeningStep));
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(dlg.Progress(), nullptr);
  EXPECT_EQ(Doc().LastScreenedEpoch, kEpochs - 1);
}

TEST_F(ScreeningTest, StartCommandsArmTheTimerOnlyForARunThatStarted) {
  struct Case {
    std::uint32_t command;
    int failReloads;
    int running;
    bool armed;
    std::uint16_t parameterOnly;
  };
  for (const Case c : {Case{33012, 0, 1, true, 0}, Case{33013, 0, 1, true, 1}, Case{33012, 1, 0, false, 0},
                       Case{33013, 1, 0, false, 1}}) {
    SCOPED_TRACE(testing::Message() << c.command << " failing reloads " << c.failReloads);
    ScreeningRunning = 0;
    Frame().KillTimer(kTimerScreeningStep);
    Frame().FollowScreeningState();
    Frame().JumpToEpoch(9, 1);
    Doc().LastScreenedEpoch = 20;
    FailNextReloads(Doc(), c.failReloads);
    EXPECT_TRUE(ui::QueryCommandState(Frame(), c.command).IsEnabled());
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), c.command));
    EXPECT_EQ(ScreeningRunning, c.running);
    EXPECT_EQ(ScreeningParameterOnly, c.parameterOnly);
    EXPECT_EQ(Frame().IsTimerArmed(kTimerScreeningStep), c.armed);
    if (c.armed) {
      EXPECT_EQ(Doc().CurrentEpoch, 0) << "the commands start from the first epoch";
      EXPECT_EQ(Doc().LastScreenedEpoch, kPerPage - 1);
      const ui::CmdUI state = ui::QueryCommandState(Frame(), c.command);
      EXPECT_FALSE(state.IsEnabled());
      EXPECT_EQ(state.Checked(), 1);
    } else {
      EXPECT_EQ(Doc().CurrentEpoch, 9) << "a failed start keeps the position";
    }
  }
  ScreeningRunning = 0;
  Frame().FollowScreeningState();
}

TEST_F(ScreeningTest, ResumeAfterTheLastEpochStartsNothing) {
  Frame().JumpToEpoch(7, 1);
  Doc().LastScreenedEpoch = kEpochs - 1;
  EXPECT_EQ(Frame().StartScreening(1), 0);
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_EQ(Doc().CurrentEpoch, 7);
  Doc().LastScreenedEpoch = 11;
  EXPECT_EQ(Frame().StartScreening(1), 1);
  EXPECT_EQ(Doc().CurrentEpoch, 12);
  EXPECT_EQ(Doc().CurrentPage, 3);
  ScreeningRunning = 0;
  Frame().FollowScreeningState();
}

// The end of a run recognises the respiratory events from the values its pages collected:
// the night's apneas are found, and nothing is marked outside its apneas and hypopneas (and
// the 2 s around them that an event's start and end may be off).
TEST_F(ScreeningTest, RunEndRecognisesTheNightsApneasFromItsPages) {
  SleepDstrbParam& s = Doc().Params.sleepDstrb;
  s.airFlow.channel = 6;
  s.chest.channel = 7;
  s.abdomen.channel = 8;
  for (auto* r : {&s.airFlow, &s.chest, &s.abdomen}) r->values[kRespFullScale] = 400.0;
  LyrDlgScreening& dlg = OpenScreening();
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  RunTimer();

  std::vector<std::pair<double, double>> apneas;
  std::ifstream in(samples::CompanionPath(*night_, ".events"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    double onset = 0, duration = 0;
    std::string type;
    if (fields >> onset >> duration >> type && (type == "apnea" || type == "hypopnea"))
      apneas.emplace_back(onset, onset + duration);
  }
  ASSERT_FALSE(apneas.empty());
  const std::vector<std::uint8_t>& events = Doc().RecognitionTables.RespRcgnz();
  ASSERT_EQ(events.size(), static_cast<std::size_t>(kEpochs) * 120);
  int inside = 0;
  for (std::size_t p = 0; p < events.size(); ++p) {
    if (events[p] == 0) continue;
    const double t = static_cast<double>(p) * 0.25;
    bool near = false;
    // An event runs from where the breathing falls to where it recovers, within 2 s of them.
    for (const auto& [from, to] : apneas) near = near || (t >= from - 2.0 && t <= to + 2.0);
    EXPECT_TRUE(near) << "event " << int(events[p]) << " at " << t << " s";
    inside += near ? 1 : 0;
  }
  EXPECT_GT(inside, 0) << "no apnea found";
}

// The default conditions over a night whose detectors are set on its EEG, EOG and EMG
// channels: every epoch of the analysed range gets a stage, and screening again (after the
// question that throws the first results away) gives the same stages.
TEST_F(ScreeningTest, DefaultConditionsStageEveryEpochAndASecondRunGivesTheSameStages) {
  WaveFormRecognitionParam& w = Doc().Params.waveForm;
  for (auto& band : w.bands) band.channel = 0;
  w.kComplex.channel = 0;
  w.eogLeft.channel = 2;
  w.eogRight.channel = 3;
  w.emgChannel = 4;
  LyrDlgScreening& dlg = OpenScreening();
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  RunTimer();
  std::vector<int> first;
  for (int e = 0; e < kEpochs; ++e) {
    first.push_back(Doc().EpochTables.GetStage(0, e, 0));
    EXPECT_NE(first.back() % 20, 0) << "epoch " << e << " not staged";
  }
  // The tool bar's stage buttons around the epoch where the run ends show the stages it gave.
  ASSERT_NE(Frame().EpochBar, nullptr);
  std::vector<std::string> shown;
  for (int k = 0; k < 11; ++k) shown.push_back(Frame().EpochBar->GetDlgItemText(LyrFrameBar::kFirstStageButton + k));
  Frame().EpochBar->UpdateStageButtons(Doc().CurrentEpoch);
  for (int k = 0; k < 11; ++k)
    EXPECT_EQ(shown[static_cast<std::size_t>(k)], Frame().EpochBar->GetDlgItemText(LyrFrameBar::kFirstStageButton + k))
        << "stage button " << k - 5 << " from epoch " << Doc().CurrentEpoch;
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().text,
            "The screening condition was changed. The analysis result will be initialized. Continue?");
  RunTimer();
  for (int e = 0; e < kEpochs; ++e) EXPECT_EQ(Doc().EpochTables.GetStage(0, e, 0), first[static_cast<std::size_t>(e)]) << e;
}

// Learning mode with no learned model: a staging run would stage nothing and lose the stages
// already scored; it says so and starts nothing. The parameter run needs no model.
TEST_F(ScreeningTest, LearnedStagingWithoutAModelSaysSoAndChangesNothing) {
  LyrDlgScreening& dlg = OpenScreening();
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  RunTimer();
  ASSERT_EQ(Doc().LastScreenedEpoch, kEpochs - 1);
  std::vector<int> scored;
  for (int e = 0; e < kEpochs; ++e) scored.push_back(Doc().EpochTables.GetStage(0, e, 0));
  ASSERT_NE(std::count(scored.begin(), scored.end(), 0), kEpochs) << "the logic staged the night";

  LearningSampleMode = 1;
  ASSERT_EQ(Doc().AutoStaging.TreeCount(), 0);
  testhooks::Reset();
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                            "No learned model is chosen, so nothing is staged. Choose the learning files with \"Learning\", "
                            "use \"Parameter\" to compute the parameters only, or clear the \"Learning\" check box to "
                            "stage by the logic."});
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerScreeningStep));
  EXPECT_EQ(Doc().LastScreenedEpoch, kEpochs - 1) << "the screened night is kept";
  for (int e = 0; e < kEpochs; ++e) ASSERT_EQ(Doc().EpochTables.GetStage(0, e, 0), scored[static_cast<std::size_t>(e)]) << e;
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_TRUE(dlg.Item(IDC_SCR_STAGE_PARAMETER).IsEnabled());
}
