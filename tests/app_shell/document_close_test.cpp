/*
 * Tests leaving a recording through OnNewDocument on a started app. It checks which questions are
 * asked and in what order, how each answer completes or stops the close, and what the reset
 * clears. PretendLoaded sets only the fields that closing reads. Message-box answers are queued
 * before the call and used in the order the boxes appear. The last test exercises ResetMember on a
 * bare document, outside the app.
 */
#include "platform/res/resource_store.h"
#include "app/stored_settings/program_settings.h"
#include "app/stored_settings/frame_globals.h"
#include "app_fixture.h"
#include "platform/ui/messages.h"
#include "platform/testing/system_stand_ins.h"

class DocumentClose : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    // This runs after Start, so that boxes and beeps from start-up are not counted by the tests.
    testhooks::Reset();
  }
  // A recording as far as closing it is concerned.
  void PretendLoaded() {
    DocumentLoaded = 1;
    Doc().RecordInfo.path = "/data/night.fyd";
    Doc().RecordInfo.sourceKind = 0;  // the program's own raw data file
    Doc().RecordInfo.channelCount = 4;
    Doc().CurrentEpoch = 12;
  }
  std::vector<std::uint32_t> BoxTypes() const {
    std::vector<std::uint32_t> types;
    for (const auto& box : testhooks::ShownMessageBoxes()) types.push_back(box.type);
    return types;
  }
};

TEST_F(DocumentClose, CloseWithNothingOpenAsksNothing) {
  // With nothing loaded, File New shows no box and makes no beep.
  ASSERT_TRUE(ui::ExecuteCommand(*app_->MainFrame(), ui::ID_FILE_NEW));
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
  EXPECT_TRUE(testhooks::Beeps().empty());
}

TEST_F(DocumentClose, AsksTheThreeQuestionsInOrderWithBeepsAndCloses) {
  PretendLoaded();
  Doc().CalibrationChanged = 1;
  ResultModifiedState = 2;
  VideoAttached = 1;
  // The answers are taken in box order: calibration, then results, then the movie play range.
  testhooks::AnswerMessageBox(ui::IDNO);
  testhooks::AnswerMessageBox(ui::IDNO);
  testhooks::AnswerMessageBox(ui::IDNO);
  EXPECT_TRUE(Doc().OnNewDocument());
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "The calibration has changed. Save the change?",
                            "Save changes and open a new file?",
                            "The play range of movie files has been edited.\nWill you save the new play range?"}));
  // The calibration question has no Cancel, but the other two can stop the close.
  EXPECT_EQ(BoxTypes(), (std::vector<std::uint32_t>{ui::MB_YESNO, ui::MB_YESNOCANCEL, ui::MB_YESNOCANCEL}));
  EXPECT_EQ(testhooks::Beeps(), (std::vector<std::uint32_t>{ui::MB_ICONQUESTION, ui::MB_ICONQUESTION, ui::MB_ICONQUESTION}));
  EXPECT_EQ(DocumentLoaded, 0);
  EXPECT_EQ(Doc().CalibrationChanged, 0u);
  EXPECT_EQ(ResultModifiedState, 0);
  // The closed recording's path is kept as the previous path, while the rest is reset.
  EXPECT_EQ(Doc().PreviousPath, "/data/night.fyd");
  EXPECT_EQ(Doc().CurrentEpoch, 0);
  EXPECT_EQ(Doc().RecordInfo.channelCount, 0);
  EXPECT_EQ(Doc().PageEndEpoch, -1);
  EXPECT_EQ(Doc().ExperimentRecord[0], 1);
  EXPECT_EQ(Doc().ExperimentRecord[1], 0);
}

TEST_F(DocumentClose, CancelKeepsTheRecordingOpen) {
  PretendLoaded();
  ResultModifiedState = 2;
  // Only the results question is shown here, and Cancel leaves every value as it was.
  testhooks::AnswerMessageBox(ui::IDCANCEL);
  EXPECT_FALSE(Doc().OnNewDocument());
  EXPECT_EQ(DocumentLoaded, 1);
  EXPECT_EQ(Doc().CurrentEpoch, 12);
  EXPECT_EQ(ResultModifiedState, 2);
}

TEST_F(DocumentClose, ResultsThatCouldNotBeSavedStopTheClose) {
  PretendLoaded();
  Doc().CalibrationChanged = 1;
  ResultModifiedState = 2;
  VideoAttached = 1;
  testhooks::AnswerMessageBox(ui::IDNO);
  // Yes on the results question starts a save that does not succeed here. The close therefore
  // stops after two boxes, the movie question never comes and the results stay modified, but the
  // calibration answered No is already cleared.
  testhooks::AnswerMessageBox(ui::IDYES);
  EXPECT_FALSE(Doc().OnNewDocument());
  EXPECT_EQ(testhooks::ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(DocumentLoaded, 1);
  EXPECT_EQ(ResultModifiedState, 2) << "the results are still there to be saved";
  EXPECT_EQ(Doc().CalibrationChanged, 0u);
}

TEST_F(DocumentClose, RunningScreeningForbidsClosingUnlessCtrlIsHeld) {
  PretendLoaded();
  ScreeningRunning = 1;
  EXPECT_FALSE(Doc().OnNewDocument());
  EXPECT_EQ(DocumentLoaded, 1);
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u) << "refused with a word on how to stop the run";
  // The refusal text is compared with the string resource of this id.
  EXPECT_EQ(testhooks::ShownMessageBoxes()[0].text, res::LoadString(61861));
  // Holding Ctrl overrides the running screening and skips every question.
  testhooks::HoldKey(sys::VirtualKey::Control, true);
  EXPECT_TRUE(Doc().OnNewDocument());
  EXPECT_EQ(DocumentLoaded, 0);
  EXPECT_EQ(testhooks::ShownMessageBoxes().size(), 1u) << "with Ctrl, no question";
}

TEST(DocumentReset, KeepsTheSettingsBlocksOnlyWhenAsked) {
  CQLM2_AnalyzerDoc doc;
  EXPECT_EQ(doc.Params.stageType.stageType, 0) << "a new document starts with a cleared stage-type block";
  EXPECT_EQ(doc.RecordInfo.sourceKind, 2);
  doc.Params.stageType.stageType = 2;
  // StageTypeWords is a global outside the document, yet ResetMember keeps it or clears it
  // together with the document's stage-type block.
  StageTypeWords = {2, 1};
  doc.PageRows = 3;
  doc.ExperimentRecord[100] = 7;
  // With 1 the settings blocks survive, but PageRows goes back to 1 and ExperimentRecord is zeroed
  // except entry 0, which is set to 1.
  doc.ResetMember(1);
  EXPECT_EQ(doc.Params.stageType.stageType, 2);
  EXPECT_EQ(StageTypeWords[0], 2);
  EXPECT_EQ(doc.PageRows, 1);
  EXPECT_EQ(doc.ExperimentRecord[100], 0);
  EXPECT_EQ(doc.ExperimentRecord[0], 1);
  // With 0 the stage-type block and both global words are cleared as well.
  doc.ResetMember(0);
  EXPECT_EQ(doc.Params.stageType.stageType, 0);
  EXPECT_EQ(StageTypeWords[0], 0);
  EXPECT_EQ(StageTypeWords[1], 0);
}
