/*
 * Tests AskBeforeClosingRecording against a scripted host. The host answers each question from a
 * queue and records the question ids, whether each offered Cancel, the saves it was asked for and
 * the notices it showed. ResultModifiedState and VideoAttached decide which questions apply, and
 * the fixture sets both to zero before and after each test. The calibration flag is passed by
 * reference, so a test can see the function clear it. The cases show the questions coming in a
 * fixed order: calibration, then results, then video ranges. A Cancel or a failed results save
 * stops the close there.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "app/document/close_questions.h"
#include "app/stored_settings/frame_globals.h"

namespace {

// Answers the questions from a script and records what was asked.
class ScriptedHost : public CloseQuestionHost {
 public:
  // Answers given in order; each question takes the front one.
  std::deque<int> answers;
  std::vector<std::uint32_t> asked;
  std::vector<bool> withCancel;
  bool saveSucceeds = true;
  int resultSaves = 0;
  int rangeSaves = 0;

  int AskQuestion(std::uint32_t id, bool cancel) override {
    asked.push_back(id);
    withCancel.push_back(cancel);
    // With the script used up, the question is answered Cancel, so an unexpected question stops
    // the close.
    if (answers.empty()) return kAnswerCancel;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  bool SaveResults() override {
    ++resultSaves;
    // A failed save is scripted by setting saveSucceeds to false.
    return saveSucceeds;
  }
  void SaveEditedVideoRanges() override { ++rangeSaves; }
  void Tell(std::uint32_t id) override { told.push_back(id); }
  std::vector<std::uint32_t> told;
};

class CloseQuestions : public testing::Test {
 protected:
  void SetUp() override {
    ResultModifiedState = 0;
    VideoAttached = 0;
  }
  // Puts the globals back to zero for the tests that follow.
  void TearDown() override { SetUp(); }
  ScriptedHost host;
  std::uint32_t calibration = 0;
};

TEST_F(CloseQuestions, NothingChangedAsksNothing) {
  EXPECT_TRUE(AskBeforeClosingRecording(host, calibration, CloseReason::Close));
  EXPECT_TRUE(host.asked.empty());
}

TEST_F(CloseQuestions, AllThreeAreAskedInOrderWithTheirButtons) {
  calibration = 1;
  ResultModifiedState = 2;
  VideoAttached = 1;
  host.answers = {kAnswerNo, kAnswerYes, kAnswerYes};
  EXPECT_TRUE(AskBeforeClosingRecording(host, calibration, CloseReason::Close));
  // The calibration question comes first, then the results question, then the video ranges
  // question; only the first one has no Cancel button.
  EXPECT_EQ(host.asked, (std::vector<std::uint32_t>{2336, 2309, 2393}));
  EXPECT_EQ(host.withCancel, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(calibration, 0u) << "No discards the calibration change";
  EXPECT_EQ(host.resultSaves, 1);
  EXPECT_EQ(host.rangeSaves, 1);
}

TEST_F(CloseQuestions, YesToCalibrationKeepsItForTheWrite) {
  calibration = 1;
  host.answers = {kAnswerYes};
  EXPECT_TRUE(AskBeforeClosingRecording(host, calibration, CloseReason::Close));
  EXPECT_EQ(calibration, 1u);
}

// A recording whose calibration is not written back is offered no save: a notice says the
// change held while it was open, and the questions after it are asked as before.
TEST_F(CloseQuestions, CalibrationThatCannotBeWrittenIsToldNotOffered) {
  calibration = 1;
  ResultModifiedState = 2;
  host.answers = {kAnswerNo};
  // The last argument false marks a calibration that cannot be written back: a notice is shown
  // instead of a question.
  EXPECT_TRUE(AskBeforeClosingRecording(host, calibration, CloseReason::Close, false));
  EXPECT_EQ(host.told, (std::vector<std::uint32_t>{kIdsCalibrationHeldWhileOpen}));
  EXPECT_EQ(host.asked, (std::vector<std::uint32_t>{2309}));
  EXPECT_EQ(calibration, 0u) << "nothing is left for a write";
}

TEST_F(CloseQuestions, CancelStopsBeforeLaterQuestions) {
  ResultModifiedState = 2;
  VideoAttached = 1;
  host.answers = {kAnswerCancel};
  // Cancel on the results question returns false and leaves the results marked as modified.
  EXPECT_FALSE(AskBeforeClosingRecording(host, calibration, CloseReason::Close));
  EXPECT_EQ(host.asked.size(), 1u);
  EXPECT_EQ(ResultModifiedState, 2);

  host.asked.clear();
  // No to the results, then Cancel at the video question: the close stops, and the ranges are not
  // saved.
  host.answers = {kAnswerNo, kAnswerCancel};
  EXPECT_FALSE(AskBeforeClosingRecording(host, calibration, CloseReason::Close));
  EXPECT_EQ(host.asked, (std::vector<std::uint32_t>{2309, 2393}));
  EXPECT_EQ(host.rangeSaves, 0);
}

TEST_F(CloseQuestions, NoToResultsMarksThemCleanOnlyWhenClosing) {
  ResultModifiedState = 2;
  host.answers = {kAnswerNo};
  // When replacing, No keeps the results marked as modified; only Close marks them unmodified.
  EXPECT_TRUE(AskBeforeClosingRecording(host, calibration, CloseReason::Replace));
  EXPECT_EQ(ResultModifiedState, 2);
  host.answers = {kAnswerNo};
  EXPECT_TRUE(AskBeforeClosingRecording(host, calibration, CloseReason::Close));
  EXPECT_EQ(ResultModifiedState, 0);
  EXPECT_EQ(host.resultSaves, 0);
}

TEST_F(CloseQuestions, ResultsSaveThatDoesNotHappenStopsTheClose) {
  ResultModifiedState = 2;
  VideoAttached = 1;
  host.saveSucceeds = false;
  host.answers = {kAnswerYes, kAnswerNo};
  // A failed save stops the close before the video question and keeps the results marked.
  EXPECT_FALSE(AskBeforeClosingRecording(host, calibration, CloseReason::Close));
  EXPECT_EQ(host.resultSaves, 1);
  EXPECT_EQ(host.asked.size(), 1u) << "nothing more is asked once the close has stopped";
  EXPECT_EQ(ResultModifiedState, 2);
}

}  // namespace
