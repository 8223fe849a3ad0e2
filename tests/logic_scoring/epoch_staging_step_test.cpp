// The staging step of a screening run over one page of a document, and the re-scoring of
// the screened epochs.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/scoring/epoch_staging_step.h"

namespace {

constexpr std::uint16_t kEmgValue = 13;

// Builds lower <= EMG <= upper (operators 1 and 3 are the inclusive ones), channel 0.
LogicCondition Cond(float lower, float upper, std::uint8_t stage) {
  LogicCondition c;
  c.term1 = {lower, 1, kEmgValue, 0, 3, upper};
  c.stage = stage;
  return c;
}

// Seven 30-second epochs, three to a 90-second page, under stage type 0.
struct StagingFixture : testing::Test {
  CQLM2_AnalyzerDoc doc;
  LyrEpochStagingStep step;
  std::set<int> artifacts;  // epochs of the page over the artifact level

  void SetUp() override {
    doc.RecordSeconds = 7 * 30;
    doc.RecordInfo.channelCount = 1;
    doc.Params.stageType.stageType = 0;
    // The sixth argument is the learning setting, so the tables carry the flags the learning tests
    // read.
    ASSERT_EQ(doc.EpochTables.SetNew(7, 0, 1, 1, 1, 1), 1);
  }
  // Clears all of set 0 before copying, so a shorter list cannot leave records behind from an
  // earlier call; the first empty record ends the list.
  void Conditions(std::vector<LogicCondition> list) {
    auto& set = doc.Params.logic.sets[0];
    for (auto& c : set) c = LogicCondition{};
    for (std::size_t i = 0; i < list.size(); ++i) set[i] = list[i];
  }
  // Page p covers epochs 3p to 3p+2; overThreshold reports 1 for each index held in artifacts.
  int Stage(int pageNumber, int parameterOnly = 0, int learning = 0) {
    LyrEpochStagingStep::Page page;
    page.pageNumber = pageNumber;
    page.pageSeconds = 90;
    page.epochSeconds = 30;
    page.parameterOnly = parameterOnly;
    page.learningSampleMode = learning;
    page.overThreshold = [this](int i) { return artifacts.count(i) ? 1 : 0; };
    // Returns the number of epochs staged: 3 on a full page, 1 on the last page.
    return step.StagePage(doc, page);
  }
  int Code(int e) const { return doc.EpochTables.Record(e)->stage[0]; }
  std::vector<int> Candidates(int e) const {
    const auto* r = doc.EpochTables.Record(e);
    std::vector<int> out;
    // Candidates end at the first zero.
    for (int k = 0; k < kCandidateCount && r->candidate[k] != 0; ++k) out.push_back(r->candidate[k]);
    return out;
  }
};

TEST_F(StagingFixture, EmptyListScoresOneAndArtifactsTheDiscardedFamily) {
  Conditions({});
  artifacts = {1};
  // An empty list scores stage 1, and the artifact epoch gets 1 + 20 = 21.
  EXPECT_EQ(Stage(0), 3);
  EXPECT_EQ(Code(0), 1);
  EXPECT_EQ(Code(1), 21);
  EXPECT_EQ(Code(2), 1);
}

TEST_F(StagingFixture, ArtifactRaisesTheStageAndItsCandidates) {
  // Both conditions hold for EMG 150 at every epoch: stage 4, candidates 4 and 2.
  for (int e = 0; e < 3; ++e) doc.EpochTables.Record(e)->emg = 150.0f;
  // The last condition is the default and is never tested, so EMG 150 yields 4 as the result and 4
  // and 2 as candidates.
  Conditions({Cond(100, 200, 4), Cond(100, 200, 2), Cond(0, 0, 3)});
  artifacts = {0};
  Stage(0);
  // Artifact epoch 0: stage 4 becomes 24, and its candidates become 24 and 22.
  EXPECT_EQ(Code(0), 24);
  EXPECT_EQ(Candidates(0), (std::vector<int>{24, 22}));
  EXPECT_EQ(Code(1), 4);
  EXPECT_EQ(Candidates(1), (std::vector<int>{4, 2}));
  EXPECT_EQ(doc.EpochTables.EpochFlags(0)[2], 0) << "flags only in learning-sample mode";

  // A clean epoch whose result is in the discarded family comes back to the plain one.
  Conditions({Cond(100, 200, 23), Cond(100, 200, 22), Cond(0, 0, 3)});
  artifacts = {};
  // With no artifact, results 23 and 22 fall back to 3 and 2.
  Stage(0);
  EXPECT_EQ(Code(1), 3);
  EXPECT_EQ(Candidates(1), (std::vector<int>{3, 2})) << "earlier candidates are replaced, not kept";
}

TEST_F(StagingFixture, LastPageEndsAtTheLastEpoch) {
  Conditions({Cond(0, 0, 5)});
  EXPECT_EQ(Stage(2), 1);  // epochs 6, 7 and 8 of which only 6 exists
  EXPECT_EQ(Code(6), 5);
  // Epoch 5 is on page 1, which was not staged, so it keeps 0.
  EXPECT_EQ(Code(5), 0);
}

TEST_F(StagingFixture, PreviousEpochStageFollowsThePageInOrder) {
  Conditions({Cond(0, 0, kStagePreviousEpoch)});
  doc.EpochTables.SetStage(2, 6);
  // Epoch 3 takes 6 from epoch 2, then epochs 4 and 5 take 6 in turn; this only works if the page
  // is staged in epoch order.
  Stage(1);  // epochs 3..5 each take the stage just stored before them
  EXPECT_EQ(Code(3), 6);
  EXPECT_EQ(Code(5), 6);
  Stage(0);
  // Epoch 0 has no previous epoch and gets 1.
  EXPECT_EQ(Code(0), 1);
}

TEST_F(StagingFixture, ParameterOnlyRunTouchesArtifactEpochsAlone) {
  Conditions({Cond(0, 0, 5)});
  doc.EpochTables.SetStage(0, 4);
  doc.EpochTables.SetStage(1, 4);
  artifacts = {1};
  // A parameter-only run: epoch 0 keeps its 4, artifact epoch 1 gets 20 with its old 4 in history
  // level 1, and epoch 2 stays 0.
  Stage(0, 1, 2);
  EXPECT_EQ(Code(0), 4);
  EXPECT_EQ(Code(1), 20);
  EXPECT_EQ(doc.EpochTables.GetStage(0, 1, 1), 4);
  EXPECT_EQ(doc.EpochTables.EpochFlags(1)[0], 24);
  EXPECT_EQ(Code(2), 0);
}

TEST_F(StagingFixture, LearningModeStagesByTheClassifier) {
  struct Fixed : LyrAutoStaging {
    // Epoch 0, with EMG 150, scores 7; the epochs with EMG 0 score 2.
    std::uint8_t StageEpoch(const LearningSample& r) const override { return ReadLearningFeatures(r)[6] > 100 ? 7 : 2; }
  } model;
  doc.Params.waveForm.emgChannel = 0;
  doc.EpochTables.Record(0)->emg = 150.0f;
  Conditions({Cond(0, 0, 5)});
  LyrEpochStagingStep::Page page;
  page.pageSeconds = 90;
  page.epochSeconds = 30;
  page.learningSampleMode = 1;
  page.classifier = &model;
  step.StagePage(doc, page);
  EXPECT_EQ(Code(0), 7);
  EXPECT_EQ(Code(1), 2);
  // In learning mode the classifier's stage is also written to flags[2].
  EXPECT_EQ(doc.EpochTables.EpochFlags(0)[2], 7);
  page.classifier = nullptr;  // no model: no stage
  step.StagePage(doc, page);
  EXPECT_EQ(Code(0), 0);
}

TEST_F(StagingFixture, RescoringKeepsTheDiscardedFamily) {
  for (int e = 0; e < 7; ++e) doc.EpochTables.Record(e)->emg = 150.0f;
  Conditions({Cond(100, 200, 4), Cond(100, 200, 2), Cond(0, 0, 3)});
  doc.EpochTables.SetStage(1, 23);
  std::uint8_t stale[kCandidateCount] = {9, 9, 9};
  // Epoch 0 starts with stage 9 and candidates 9, 9, 9, so the test can show they are overwritten.
  StoreEpochResult(doc.EpochTables, 0, 9, stale);
  // Rescores epochs 0 to 2 and returns 3; epoch 1's 23 keeps it in the discarded family (24,
  // candidates 24 and 22).
  EXPECT_EQ(LyrEpochStagingStep::RescoreByLogic(doc, 2, 30, 0), 3);
  EXPECT_EQ(Code(0), 4);
  EXPECT_EQ(Candidates(0), (std::vector<int>{4, 2}));
  EXPECT_EQ(Code(1), 24);
  EXPECT_EQ(Candidates(1), (std::vector<int>{24, 22}));
  EXPECT_EQ(Code(3), 0) << "beyond the last epoch";
  // A last epoch of -1 rescores nothing.
  EXPECT_EQ(LyrEpochStagingStep::RescoreByLogic(doc, -1, 30, 0), 0);
}

}  // namespace
