// The stage keys while the Analysis range window is open. The page then shows the whole night
// from its first sample, not the range the stage table counts from: a stage key there, from the
// keyboard's keypad or from the trend window's keypad, scores nothing (a beep says so) and moves
// no epoch, as a click on the page does nothing; Cancel and OK leave no stage behind, and none
// is saved. With the window closed the keys score the epoch shown.
#include <filesystem>
#include <string>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/window_command_states.h"
#include "app/trend/lyr_trend_info_area_view.h"
#include "app/trend/trend_dummy_view.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/command.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "tests/app_shell/app_fixture.h"

namespace {

class RangeWindowKeys : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    night_ = folder_->Path() + "/night.fyd";
    samples::Options o;
    o.hours = 0.1;  // six minutes: 12 epochs of 30 s
    o.channels = 2;
    o.rateHz = 64;
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, night_, &error)) << error;
  }

  // A stage key as the user gives it: the keyboard's keypad to the main window, or the trend
  // window's keypad button clicked with the mouse.
  void StageKey(bool keyboard, int digit) {
    if (keyboard) {
      Frame().ActivateFrame();
      Frame().SetFocus();
      testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + static_cast<std::uint32_t>(digit));
    } else {
      ASSERT_TRUE(testhooks::ClickControlWithMouse(*Frame().TrendView()->InfoArea(), kKeypadFirstId + digit));
    }
    testhooks::ProcessMessages();
  }
  LyrDlgAnalysisRange* OpenRangeWindow() {
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE));
    testhooks::ProcessMessages();
    return Frame().AnalysisRangeDlg;
  }
  void ClickAndSettle(LyrDlgAnalysisRange& dlg, int button) {
    ASSERT_TRUE(testhooks::ClickControlWithMouse(dlg, button));
    testhooks::ProcessMessages();
    ASSERT_EQ(Frame().AnalysisRangeDlg, nullptr);
  }
  // The epochs that hold a stage, as "epoch:code" in order.
  std::string Scored() {
    std::string s;
    for (int e = 0; e < Doc().EpochTables.EpochCount(); ++e)
      if (const int code = Doc().EpochTables.GetStage(0, e, 0); code != 0)
        s += std::to_string(e) + ":" + std::to_string(code) + " ";
    return s;
  }
  // The results saved over the whole range and opened again with the tool bar's button.
  std::string ScoredAfterSaveAndOpen() {
    const std::string results = folder_->Path() + "/night.raf";
    EXPECT_EQ(Frame().WriteResultAnalysisFile(night_, results, 0, Doc().EpochTables.EpochCount() - 1,
                                              Doc().ResultMemos),
              1);
    testhooks::AnswerFileDialog(ui::IDOK, {results});
    auto* bar = dynamic_cast<ui::ToolBar*>(Frame().StandardBar);
    EXPECT_NE(bar, nullptr);
    if (bar == nullptr) return "(no tool bar)";
    bar->OnUpdateCmdUI(&Frame());
    EXPECT_TRUE(bar->PressButton(ID_RESULT_FILE_OPEN));
    testhooks::ProcessMessages();
    EXPECT_EQ(Frame().ResultFilePath, results) << testing::PrintToString(BoxTexts());
    return Scored();
  }

  std::string night_;
};

TEST_F(RangeWindowKeys, StageKeysScoreNothingWhileTheWindowShowsTheWholeNight) {
  for (const bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard ? "the keyboard's keypad" : "the trend window's keypad");
    testhooks::Reset();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInThirtySecondPages(night_));
    Frame().KeyRepeatPauseMs = 0;
    Doc().Params.stageType.stageType = 0;  // keypad 2: stage 2 (code 4), keypad 3: stage 3 (code 5)

    // The range 60 s in, typed into the window's start and taken with OK.
    LyrDlgAnalysisRange* dlg = OpenRangeWindow();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(testhooks::TypeIntoTimeField(*dlg->StartPanel(), IDC_TP_TIME, "22:01:00", true));
    ASSERT_EQ(dlg->StartPanel()->GetSeconds(), 60);
    ASSERT_NO_FATAL_FAILURE(ClickAndSettle(*dlg, ui::IDOK));
    ASSERT_EQ(Doc().RecordSeconds, 300);

    for (const int button : {ui::IDCANCEL, ui::IDOK}) {
      SCOPED_TRACE(button == ui::IDOK ? "then OK" : "then Cancel");
      // The window open again: the page shows the night from 22:00:00; keys 2 and 3 there.
      dlg = OpenRangeWindow();
      ASSERT_NE(dlg, nullptr);
      ASSERT_EQ(Doc().CurrentEpoch, 0);
      const std::size_t beeps = testhooks::Beeps().size();
      ASSERT_NO_FATAL_FAILURE(StageKey(keyboard, 2));
      ASSERT_NO_FATAL_FAILURE(StageKey(keyboard, 3));
      EXPECT_EQ(Scored(), "") << "scored on the whole night's clock";
      EXPECT_EQ(Doc().CurrentEpoch, 0) << "a refused key moves no epoch";
      EXPECT_NE(ResultModifiedState, 2);
      EXPECT_EQ(testhooks::Beeps().size(), beeps + 2) << "each refused key beeps";

      ASSERT_NO_FATAL_FAILURE(ClickAndSettle(*dlg, button));
      ASSERT_EQ(Doc().RecordSeconds, 300);
      EXPECT_EQ(Scored(), "") << "a stage stands where none was scored";
      EXPECT_NE(ResultModifiedState, 2);
    }
    EXPECT_EQ(ScoredAfterSaveAndOpen(), "") << "a stage was saved where none was scored";

    // With the window closed the keys score the epoch shown (22:01:00, then 22:01:30).
    ASSERT_EQ(Doc().CurrentEpoch, 0);
    ASSERT_NO_FATAL_FAILURE(StageKey(keyboard, 2));
    ASSERT_NO_FATAL_FAILURE(StageKey(keyboard, 3));
    EXPECT_EQ(Scored(), "0:4 1:5 ");
    EXPECT_EQ(Doc().CurrentEpoch, 2);
    EXPECT_EQ(ResultModifiedState, 2);
    ResultModifiedState = 0;
    Stop();
  }
}

}  // namespace
