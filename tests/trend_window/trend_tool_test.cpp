// The trend tool: hypnogram rows of the stage settings, time-scale steps, and the logic
// condition that holds a graph's thresholds.
#include <gtest/gtest.h>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_tool.h"

namespace {

TEST(TrendTool, StageRowsOfTypeThreeWithExtraStages) {
  StageTypeParam s;
  // Stage type 3 has every record shown at the same order, and two shared extra stages are in use.
  s.stageType = 3;
  for (auto& r : s.records) r.showInHypnogram = 1, r.showOrder = 1;
  // sharedInUse = 2 limits the extras to shared[0] and shared[1], so shared[2] is ignored despite
  // its flag.
  s.sharedInUse = 2;
  s.shared[0].showInHypnogram = 1;
  s.shared[0].showOrder = 9;
  s.shared[0].name = "F1";
  s.shared[1].showInHypnogram = 0;
  s.shared[2].showInHypnogram = 1;  // not in use
  int normal = 0, extra = 0;
  // Five rows in total: four normal rows, plus one extra because only shared[0] is both in use and
  // shown.
  EXPECT_EQ(LyrTrendTool::GetStageRowCount(normal, extra, s), 5);
  EXPECT_EQ(normal, 4);
  EXPECT_EQ(extra, 1);
  // Rows are numbered from 1, and 0 means no row: code 8 (F1) takes row 5 after the four normal
  // rows, while codes 9 and 10 get none.
  EXPECT_EQ(LyrTrendTool::GetStageRowNumber(9, s), 0) << "Free2 hidden";
  EXPECT_EQ(LyrTrendTool::GetStageRowNumber(8, s), 5);
  EXPECT_EQ(LyrTrendTool::GetStageRowNumber(10, s), 0) << "Free3 not in use";
  // GetStageRow gives 0 for codes 24, 4 and 0 under this type.
  EXPECT_EQ(LyrTrendTool::GetStageRow(24, s, nullptr), 0) << "code 4 has no record under type 3";
  EXPECT_EQ(LyrTrendTool::GetStageRow(4, s, nullptr), 0);
  EXPECT_EQ(LyrTrendTool::GetStageRow(0, s, nullptr), 0);
  // Equal show orders: record order. Type 3 records 18..21 are Wake, REM, NREM, MT.
  EXPECT_EQ(LyrTrendTool::GetStageRowNumber(1, s), 1);
  EXPECT_EQ(LyrTrendTool::GetStageRowNumber(21, s), 1) << "a discarded code uses its stage's row";
  EXPECT_EQ(LyrTrendTool::GetStageRowNumber(7, s), 4);
  // A later show order moves a record down.
  s.records[18].showOrder = 3;
  EXPECT_EQ(LyrTrendTool::GetStageRowNumber(1, s), 4);
  std::vector<std::string> labels;
  for (int i = 18; i <= 21; ++i) s.records[static_cast<std::size_t>(i)].name = "S" + std::to_string(i);
  LyrTrendTool::GetStageLabels(5, 1, s, labels);
  // The labels follow the same order: records 19, 20, 21, then 18, then the extra stage F1.
  EXPECT_EQ(labels, (std::vector<std::string>{"S19", "S20", "S21", "S18", "F1"}));
}

TEST(TrendTool, TimeScaleSteps) {
  // Each pair is (minutes, expected step); for example, 10 minutes gives 5 while 11 already gives
  // 10, and 1441 jumps past 1440's 360 to 720.
  const std::pair<int, int> cases[] = {{10, 5}, {11, 10}, {30, 10}, {60, 30}, {120, 60},
                                       {720, 120}, {1440, 360}, {1441, 720}};
  for (auto [minutes, step] : cases) EXPECT_EQ(LyrTrendTool::GetTimeScaleStep(minutes), step) << minutes;
}

TEST(TrendTool, ItemsAndParameterCodesMapBothWays) {
  // Every code from 1 to 32 must survive the round trip through an item and back unchanged.
  for (int code = 1; code <= 32; ++code) {
    const auto item = ItemOfParameterCode(code, 5);
    ASSERT_TRUE(item) << code;
    EXPECT_EQ(ItemParameterCode(*item), code) << code;
  }
  EXPECT_EQ(ItemParameterCode({21, 7, 0}), 17) << "band 2 ratio";
  EXPECT_EQ(ItemParameterCode({22, 3, 0}), 31) << "ABS. Max.";
  // A result of 0 means the item has no parameter code.
  EXPECT_EQ(ItemParameterCode({1, 1, 0}), 0) << "detect count of Delta has no code";
}

class TrendThresholdTest : public testing::Test {
 protected:
  // The global TrendItem and TrendSettingWord2 are saved here and written back in TearDown,
  // because the tests below change them.
  void SetUp() override {
    saved_ = TrendItem;
    savedCount_ = TrendSettingWord2;
    TrendSettingWord2 = 4;
    doc_.Params.stageType.stageType = 0;
  }
  void TearDown() override {
    TrendItem = saved_;
    TrendSettingWord2 = savedCount_;
  }
  // Row i of logic set 0, which the tests fill in as conditions.
  LogicCondition& Cond(int i) { return doc_.Params.logic.sets[0][static_cast<std::size_t>(i)]; }
  // Builds a term that matches one parameter code on one channel, with lower and upper bounds.
  static LogicTerm Term(int code, int channel, float lo, float hi) {
    LogicTerm t;
    t.valueCode = static_cast<std::uint16_t>(code);
    t.channel = static_cast<std::uint16_t>(channel);
    t.lower = lo;
    t.upper = hi;
    return t;
  }
  CQLM2_AnalyzerDoc doc_;
  TrendItemTable saved_;
  std::uint16_t savedCount_ = 0;
};

TEST_F(TrendThresholdTest, FindsTheFirstMatchingConditionUntilAnEmptyRow) {
  // Graph 3 shows code 17, and third = 2 is the channel the conditions must match.
  TrendItem.category[3] = 21;
  TrendItem.subItem[3] = 7;  // band 2 ratio: code 17
  TrendItem.third[3] = 2;
  Cond(0).stage = 1;
  // Row 0 has the right code on another channel, so the search passes over it; row 1 matches in
  // its second clause and yields 3..4.
  Cond(0).term1 = Term(17, 1, 1, 2);  // other channel
  Cond(1).stage = 2;
  Cond(1).term1 = Term(5, 0, 0, 0);
  Cond(1).andSwitch = 1;
  Cond(1).term2 = Term(17, 2, 3, 4);  // the graph's channel, second clause
  const LyrTrendTool tool(&doc_);
  float lo = -1, hi = -1;
  ASSERT_EQ(tool.GetLogicThreshold(3, lo, hi), 1);
  EXPECT_FLOAT_EQ(lo, 3);
  EXPECT_FLOAT_EQ(hi, 4);
  // A result stage 0 ends the search even when later rows match.
  Cond(0).stage = 0;
  EXPECT_EQ(tool.GetLogicThreshold(3, lo, hi), 0);
  EXPECT_FLOAT_EQ(lo, 0);
  EXPECT_FLOAT_EQ(hi, 0);
}

TEST_F(TrendThresholdTest, SettingBoundsSwapsWhenTheyCross) {
  // Graph 0 shows EMG integral (code 13); row 0's first term holds 10..20.
  TrendItem.category[0] = 8;  // EMG integral: code 13
  TrendItem.subItem[0] = 0;
  Cond(0).stage = 1;
  Cond(0).term1 = Term(13, 0, 10, 20);
  const LyrTrendTool tool(&doc_);
  // A new lower of 25 passes the upper of 20, so the two swap and give 20..25; nullopt leaves the
  // other bound as it was.
  ASSERT_EQ(tool.SetLogicThreshold(0, 25.0f, std::nullopt), 1);
  EXPECT_FLOAT_EQ(Cond(0).term1.lower, 20) << "the old upper becomes the lower";
  EXPECT_FLOAT_EQ(Cond(0).term1.upper, 25);
  // A new upper of 5 falls below the lower of 20, so the pair becomes 5..20.
  ASSERT_EQ(tool.SetLogicThreshold(0, std::nullopt, 5.0f), 1);
  EXPECT_FLOAT_EQ(Cond(0).term1.lower, 5);
  EXPECT_FLOAT_EQ(Cond(0).term1.upper, 20);
  // The restored item of graph 1 has no parameter code, so nothing is set and 0 comes back.
  EXPECT_EQ(tool.SetLogicThreshold(1, 1.0f, 2.0f), 0) << "graph 1 has no item with a code";
  EXPECT_EQ(LyrTrendTool::IsSameTrendItem(0, 0), 1);
}

}  // namespace
