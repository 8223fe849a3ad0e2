// The trend window's information column on a scored recording: its rows by control id, the
// threshold edits and set buttons, the undo history, the ten-key pad, in both languages.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_info_area_view.h"
#include "app/trend/lyr_dlg_channel_selection.h"
#include "app/trend/lyr_trend_popup_menu.h"
#include "app/trend/trend_settings.h"
#include "app/workspace/logic_list_state.h"
#include "platform/ui/dialog.h"
#include "sample_recording.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/support/suite_night.h"

namespace {

// Each test opens the suite's one recording in a freshly started program and saves the globals it
// changes, so that TearDown can restore them and no setting leaks into the next test.
class InfoAreaTest : public AppTest {
 protected:
  static void SetUpTestSuite() {
    // The path lives on the heap so that it outlives every test of the suite; TearDownTestSuite
    // removes the recording and frees it.
    night_ = new std::string(SuiteNightPath("qlm_trend_night"));
    ASSERT_TRUE(WriteHumanNight(*night_, 0.5, 64, 5));
  }
  static void TearDownTestSuite() {
    samples::RemoveSampleRecording(*night_);
    delete night_;
  }
  void SetUp() override {
    AppTest::SetUp();
    savedItems_ = TrendItem;
    savedCount_ = TrendSettingWord2;
    savedRatio_ = TrendSplitRatio1;
    // The epoch and page lengths are saved before Start and set before the file is opened, so they
    // are in force when the night is loaded.
    savedEpoch_ = EpochSeconds;
    savedPage_ = PageSeconds;
    EpochSeconds = 30;
    PageSeconds = 120;
    ASSERT_TRUE(Start());
    // A fixed window size keeps the column's layout, and so which rows fit, the same from run to
    // run.
    Frame().MoveWindow(ui::Rect{0, 0, 1200, 900});
    // On failure the collected message box texts are printed, which show why the open was refused.
    ASSERT_NE(ui::App::Current()->OpenDocumentFile(*night_, false), nullptr) << testing::PrintToString(BoxTexts());
    // The baseline for the set-button test, which expects 2 once a threshold is stored.
    ResultModifiedState = 1;
    Frame().KeyRepeatPauseMs = 0;
    // Graph 0: EMG integral (logic code 13), graph 1: Delta %Time (code 1).
    TrendItem.category[0] = 8;
    TrendItem.subItem[0] = 0;
    TrendItem.category[1] = 1;
    TrendItem.subItem[1] = 0;
    // The condition table for the document's current stage type, the same one Cond reads. All
    // entries are cleared so that only the two rows below exist: condition 0 on code 13 with
    // bounds 1..2, and condition 1 on code 1 with bounds 10..20.
    auto& set = Doc().Params.logic.sets[static_cast<std::size_t>(Doc().Params.stageType.stageType)];
    for (auto& c : set) c = LogicCondition{};
    set[0].stage = 1;
    set[0].term1.valueCode = 13;
    set[0].term1.lower = 1.0f;
    set[0].term1.upper = 2.0f;
    set[1].stage = 2;
    set[1].term1.valueCode = 1;
    set[1].term1.lower = 10.0f;
    set[1].term1.upper = 20.0f;
    // Clears what the hooks recorded while opening, so BoxTexts in a test holds only that test's
    // messages.
    testhooks::Reset();
  }
  void TearDown() override {
    TrendItem = savedItems_;
    TrendSettingWord2 = savedCount_;
    TrendSplitRatio1 = savedRatio_;
    EpochSeconds = savedEpoch_;
    PageSeconds = savedPage_;
    // Clears the logic list selection that ASelectedLogicRowWins sets.
    SetLogicListState({});
    AppTest::TearDown();
  }
  LyrTrendInfoAreaView& Info() { return *Frame().TrendView()->InfoArea(); }
  ui::Control Item(int id) { return ui::Control(&Info(), id); }
  // Pane 4 stands for the Logic pane. EnableThresholdEdit is called after the change so the rows'
  // enabled state follows the pane.
  void ShowLogicPane(bool on) {
    Frame().WorkspaceTabs.CurrentPane = on ? 4 : 0;
    Info().EnableThresholdEdit();
  }
  // Returns a reference into the same table SetUp filled, so tests read and write conditions
  // directly.
  LogicCondition& Cond(int i) {
    return Doc().Params.logic.sets[static_cast<std::size_t>(Doc().Params.stageType.stageType)][static_cast<std::size_t>(i)];
  }

  static std::string* night_;
  TrendItemTable savedItems_;
  std::uint16_t savedCount_ = 0;
  double savedRatio_ = 0;
  std::int32_t savedEpoch_ = 0, savedPage_ = 0;
};
std::string* InfoAreaTest::night_ = nullptr;

TEST_F(InfoAreaTest, RowsOfTheShownGraphsOnlyAndKeysAtMost32Pixels) {
  // Three graphs, so rows 0..2 are the shown rows and rows 3..19 must be hidden.
  TrendSettingWord2 = 3;
  TrendSplitRatio1 = 0.8;  // a tall hypnogram row
  Info().LayoutControls();
  for (int i = 0; i < 20; ++i) {
    for (int id : {kValueLabelFirstId + i, kUpperEditFirstId + i, kLowerEditFirstId + i, kLowerSetFirstId + i,
                   kUpperSetFirstId + i}) {
      // Hidden rows are parked at left -1. Edits of shown rows are not checked, because they
      // appear only where the row has room.
      const ui::Rect r = Item(id).GetRectInOwner();
      // Rows of shown graphs keep their values; their edits only where the row has room.
      if (i >= 3) {
        EXPECT_FALSE(Item(id).IsVisible()) << id;
        EXPECT_EQ(r.left, -1) << id;
      } else if (id == kValueLabelFirstId + i) {
        EXPECT_TRUE(Item(id).IsVisible()) << id;
      }
    }
  }
  // Keys are laid out side by side one KeyWidth apart, and key 0 starts at key 1's left edge.
  EXPECT_GT(Info().KeyHeight, 0);
  EXPECT_LE(Info().KeyHeight, 32);
  EXPECT_TRUE(Item(kKeypadFirstId + 7).IsVisible());
  EXPECT_EQ(Item(kKeypadFirstId + 8).GetRectInOwner().left - Item(kKeypadFirstId + 7).GetRectInOwner().left,
            Info().KeyWidth);
  EXPECT_EQ(Item(kKeypadFirstId + 0).GetRectInOwner().left, Item(kKeypadFirstId + 1).GetRectInOwner().left);
}

// Every shown row's value label is whole and free of every other control of the column, at
// each graph count the window leaves a label's height per row for; where a row has no room
// for its edits, they go and the value stays.
TEST_F(InfoAreaTest, EveryRowsValueStaysReadableAtEveryGraphCount) {
  // The window is shown at a larger size so the layout works on a real client area.
  Frame().MoveWindow(ui::Rect{0, 0, 1280, 860});
  Frame().ShowWindow(ui::SW_SHOW);
  ShowLogicPane(true);
  testhooks::ProcessMessages();
  // The undo button, ten keys and five controls for each of 20 rows give 1 + 10 + 100 = 111 ids to
  // check pairwise.
  std::vector<int> ids{kUndoButtonId};
  for (int k = 0; k <= 9; ++k) ids.push_back(kKeypadFirstId + k);
  for (int i = 0; i < 20; ++i)
    for (int first : {kValueLabelFirstId, kUpperEditFirstId, kLowerEditFirstId, kUpperSetFirstId, kLowerSetFirstId})
      ids.push_back(first + i);
  // Strict comparisons, so rectangles that only touch (a.right == b.left) do not count as
  // overlapping.
  const auto overlap = [](const ui::Rect& a, const ui::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  int allowed = 0;
  bool editsAtOne = false;
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE("graphs " + std::to_string(n));
    TrendSettingWord2 = static_cast<std::uint16_t>(n);
    Info().LayoutControls();
    const ui::Rect first = Item(kValueLabelFirstId).GetRectInOwner();
    // The row pitch is the distance between the tops of rows 0 and 1. With one graph it is the
    // distance from row 0 to the undo button. For example, a 20-pixel label with an 18-pixel pitch
    // stops the loop.
    const int pitch = n > 1 ? Item(kValueLabelFirstId + 1).GetRectInOwner().top - first.top
                            : Item(kUndoButtonId).GetRectInOwner().top - first.top;
    // Larger counts are not tried once one fails, so allowed holds the last count whose rows fit.
    if (pitch < first.Height()) break;  // the window leaves no room for this many rows
    allowed = n;
    // The widest expected text, so FindUnfittedControls reports any label too narrow to show it.
    for (int i = 0; i < n; ++i) Item(kValueLabelFirstId + i).SetText("-1234.567 %");
    // Recorded for the final check that a single graph leaves room for its edits.
    if (n == 1) editsAtOne = Item(kUpperEditFirstId).IsVisible();
    const ui::Rect client = Info().GetClientRect();
    for (int i = 0; i < n; ++i) {
      const int label = kValueLabelFirstId + i;
      ASSERT_TRUE(Item(label).IsVisible()) << "row " << i;
      const ui::Rect r = Item(label).GetRectInOwner();
      EXPECT_TRUE(r.top >= 0 && r.bottom <= client.bottom) << "row " << i << " at " << r.top << ".." << r.bottom;
      // The row's edits come and go together.
      EXPECT_EQ(Item(kUpperEditFirstId + i).IsVisible(), Item(kLowerSetFirstId + i).IsVisible()) << "row " << i;
    }
    // Each pair of visible controls is compared once, because b starts after a.
    for (std::size_t a = 0; a < ids.size(); ++a) {
      if (!Item(ids[a]).IsVisible()) continue;
      for (std::size_t b = a + 1; b < ids.size(); ++b) {
        if (!Item(ids[b]).IsVisible()) continue;
        EXPECT_FALSE(overlap(Item(ids[a]).GetRectInOwner(), Item(ids[b]).GetRectInOwner()))
            << ids[a] << " lies on " << ids[b];
      }
    }
    // Only problems on value labels fail the test; reports on other controls are ignored.
    for (const auto& p : testhooks::FindUnfittedControls(Info()))
      if (p.controlId >= kValueLabelFirstId && p.controlId < kValueLabelFirstId + 20)
        ADD_FAILURE() << "value " << p.controlId << ": " << p.problem;
  }
  EXPECT_GE(allowed, 4) << "four graphs fit a 1280 x 860 window";
  EXPECT_TRUE(editsAtOne) << "one graph leaves room for its edits";
}

TEST_F(InfoAreaTest, SetButtonsStoreTheThresholdAndUndoRestoresIt) {
  TrendSettingWord2 = 2;
  // Fills the edits from the conditions with three decimals: row 0's upper edit is condition 0's
  // 2, and row 1's lower edit is condition 1's 10.
  Info().SetThresholdText();
  EXPECT_EQ(Item(kUpperEditFirstId + 0).GetText(), "2.000");
  EXPECT_EQ(Item(kLowerEditFirstId + 1).GetText(), "10.000");
  // Without the Logic pane the rows stay disabled.
  ShowLogicPane(false);
  EXPECT_FALSE(Item(kLowerSetFirstId).IsEnabled());
  ShowLogicPane(true);
  ASSERT_TRUE(Item(kLowerSetFirstId).IsEnabled());
  EXPECT_FALSE(Item(kUndoButtonId).IsEnabled());

  // Storing 1.5 pushes one undo entry tagged with row 0 and marks the result as modified.
  Item(kLowerEditFirstId + 0).SetText("1.5");
  ASSERT_TRUE(testhooks::ClickControl(Info(), kLowerSetFirstId + 0));
  EXPECT_FLOAT_EQ(Cond(0).term1.lower, 1.5f);
  EXPECT_EQ(Info().UndoCount(), 1);
  EXPECT_EQ(Info().UndoTag(0), 0);
  EXPECT_TRUE(Item(kUndoButtonId).IsEnabled());
  EXPECT_EQ(ResultModifiedState, 2) << "the night was scored again";

  // A refused text: a message naming the field with the Logic bounds' limit, nothing stored,
  // nothing pushed.
  const std::string range = "Enter a number from -1000000000 to 1000000000.";
  // Each refused text, including the empty one, "nan" and "1e999", gives exactly one message.
  // Neither the stored bound nor the undo count (still 1) changes.
  for (const char* bad : {"-", "1.2.3", "abc", "5000abc", "nan", "1e999", "", "1-2", " 2x"}) {
    testhooks::Reset();
    Item(kUpperEditFirstId + 1).SetText(bad);
    ASSERT_TRUE(testhooks::ClickControl(Info(), kUpperSetFirstId + 1));
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Upper threshold of graph 2: \"" + std::string(bad) +
                                                   "\" is not a number.\n" + range})
        << bad;
    EXPECT_EQ(Info().UndoCount(), 1);
    EXPECT_FLOAT_EQ(Cond(1).term1.upper, 20.0f);
  }
  // These texts parse as numbers but lie beyond ±1000000000, so the message is the out-of-range
  // one instead.
  for (const char* beyond : {"1000000001", "-99999999999999", "1e30"}) {
    testhooks::Reset();
    Item(kLowerEditFirstId + 1).SetText(beyond);
    ASSERT_TRUE(testhooks::ClickControl(Info(), kLowerSetFirstId + 1));
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Lower threshold of graph 2: the value is out of range.\n" + range})
        << beyond;
    EXPECT_FLOAT_EQ(Cond(1).term1.lower, 10.0f);
  }

  // Undo puts the sets back exactly and shows them.
  ASSERT_TRUE(testhooks::ClickControl(Info(), kUndoButtonId));
  // Undo restores the copy pushed before the set: the lower bound returns to 1 and is shown as
  // "1.000". The history is then empty, so the button is disabled.
  EXPECT_FLOAT_EQ(Cond(0).term1.lower, 1.0f);
  EXPECT_EQ(Item(kLowerEditFirstId + 0).GetText(), "1.000");
  EXPECT_EQ(Info().UndoCount(), 0);
  EXPECT_FALSE(Item(kUndoButtonId).IsEnabled());
}

TEST_F(InfoAreaTest, SixPushesKeepTheLastFiveWithTheirTags) {
  // Pushes tags 0, 1, -1, 3, 4, 5 with lower bounds 0..5. The history holds five entries, so the
  // first push (tag 0, bound 0) is dropped and entry k keeps bound k+1, oldest first.
  for (int i = 0; i < 6; ++i) {
    Cond(0).term1.lower = static_cast<float>(i);
    Info().PushUndo(i == 2 ? -1 : i);
  }
  ASSERT_EQ(Info().UndoCount(), 5);
  const int tags[] = {1, -1, 3, 4, 5};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Info().UndoTag(k), tags[k]) << k;
    EXPECT_FLOAT_EQ(Info().UndoCopy(k).sets[static_cast<std::size_t>(Doc().Params.stageType.stageType)][0].term1.lower,
                    static_cast<float>(k + 1));
  }
  Info().ClearUndo();
  EXPECT_EQ(Info().UndoCount(), 0);
}

TEST_F(InfoAreaTest, KeypadScoresTheCurrentEpoch) {
  // Scoring epoch 3 stores code 4 there and moves the current epoch on to 4.
  Doc().Params.stageType.stageType = 0;  // key 2 is Stage2 (code 4)
  Doc().CurrentEpoch = 3;
  ASSERT_TRUE(testhooks::ClickControl(Info(), kKeypadFirstId + 2));
  EXPECT_EQ(Doc().EpochTables.GetStage(0, 3, 0), 4);
  EXPECT_EQ(Doc().CurrentEpoch, 4);
}

TEST_F(InfoAreaTest, CursorValuesWithUnitsAndTheEmptyMainPosition) {
  TrendSettingWord2 = 2;
  TrendItem.category[1] = 17;
  TrendItem.subItem[1] = 1;
  // Cursor epochs up to 10 show values; epoch 11 below lies past it and blanks the labels.
  Doc().LastScreenedEpoch = 10;
  LyrTrendDummyView& trend = *Frame().TrendView();
  trend.SetCursorEpoch(-1, 2);
  // Graph 0 gets the value 12.5. Graph 1's mark is set with main position 0, which leaves its
  // label empty.
  trend.SetGraphMark(0, 1, 0, 12.5f);
  trend.SetGraphMark(1, 0, 0, 0.0f);
  Info().ShowCursorValues();
  EXPECT_EQ(Item(kValueLabelFirstId + 0).GetText(), "12.500");
  EXPECT_EQ(Item(kValueLabelFirstId + 1).GetText(), "") << "main position 0";
  // Past the screened epochs nothing is shown.
  trend.SetCursorEpoch(-1, 11);
  Info().ShowCursorValues();
  EXPECT_EQ(Item(kValueLabelFirstId + 0).GetText(), "");
}

TEST_F(InfoAreaTest, DrawingTheCursorShowsEachGraphsValueThere) {
  TrendSettingWord2 = 1;
  Doc().LastScreenedEpoch = 10;
  // Epoch 6's EMG value is what DrawCursor stores as graph 0's mark and shows as "3.250".
  LyrEpochRec* rec = Doc().EpochTables.Record(6);
  ASSERT_NE(rec, nullptr);
  rec->emg = 3.25f;
  LyrTrendDummyView& trend = *Frame().TrendView();
  trend.SetCursorEpoch(-1, 6);
  trend.DrawCursor();
  EXPECT_FLOAT_EQ(trend.GetGraphMark(0).floatValue, 3.25f);
  EXPECT_EQ(Item(kValueLabelFirstId + 0).GetText(), "3.250");
}

TEST_F(InfoAreaTest, ASelectedLogicRowWins) {
  // Graph 2 also plots EMG, and condition 2 is a second EMG condition with bounds 7..8.
  TrendItem.category[2] = 8;  // EMG again on graph 2
  TrendSettingWord2 = 3;
  Cond(2).stage = 3;
  Cond(2).term1.valueCode = 13;
  Cond(2).term1.lower = 7.0f;
  Cond(2).term1.upper = 8.0f;
  ShowLogicPane(true);
  SetLogicListState({2, 5});
  const LyrTrendTool tool(&Doc());
  float lo = 0, hi = 0;
  // With row 2 selected, its bounds win and lo is 7. With {4, 5} the result falls back to
  // condition 0, the other code-13 condition, whose lower bound is 1.
  ASSERT_EQ(tool.GetLogicThreshold(2, lo, hi), 1);
  EXPECT_FLOAT_EQ(lo, 7.0f);
  SetLogicListState({4, 5});  // the list's last row counts as none
  ASSERT_EQ(tool.GetLogicThreshold(2, lo, hi), 1);
  EXPECT_FLOAT_EQ(lo, 1.0f);
}

TEST_F(InfoAreaTest, ChoosingAnItemForGraphThreePushesOneUndoTaggedThree) {
  const TrendItemTable before = TrendItem;
  // Only channels 2 and 5 are switched on, so the dialog's row 1 is channel 5, stored as third[3].
  Doc().Params.fftBand.channelSwitch.fill(0);
  Doc().Params.fftBand.channelSwitch[2] = 1;
  Doc().Params.fftBand.channelSwitch[5] = 1;
  // Two FFT channels: the dialog lists them; its second row is channel 5.
  testhooks::ScriptDialog(LyrDlgChannelSelection::kTemplateId, [](ui::Dialog& d) {
    d.Item(LyrDlgChannelSelection::kChannelList).SetCurSel(1);
    d.ClickButton(ui::IDOK);
  });
  ASSERT_TRUE(RunTrendItemCommand(*Frame().TrendView(), 3, 32888, &Info()));  // band 2 power
  EXPECT_EQ(TrendItem.category[3], 21);
  EXPECT_EQ(TrendItem.subItem[3], 1);
  EXPECT_EQ(TrendItem.third[3], 5);
  // Every other graph keeps its category, and the single undo entry is tagged with the graph index
  // 3.
  for (int g = 0; g < 20; ++g)
    if (g != 3) {
      EXPECT_EQ(TrendItem.category[static_cast<std::size_t>(g)], before.category[static_cast<std::size_t>(g)]) << g;
    }
  EXPECT_EQ(Info().UndoCount(), 1);
  EXPECT_EQ(Info().UndoTag(0), 3);
  // A cancelled channel choice stores nothing.
  testhooks::ScriptDialog(LyrDlgChannelSelection::kTemplateId, [](ui::Dialog& d) { d.ClickButton(ui::IDCANCEL); });
  // A cancelled dialog makes the command return false, leaving graph 3's item and the undo history
  // as they were.
  EXPECT_FALSE(RunTrendItemCommand(*Frame().TrendView(), 3, 33002, &Info()));
  EXPECT_EQ(TrendItem.category[3], 21);
  EXPECT_EQ(Info().UndoCount(), 1);
}

TEST_F(InfoAreaTest, JapaneseTexts) {
  res::SetLanguage(res::Language::Japanese);
  Item(kUpperEditFirstId).SetText("x");
  float lo = 0, hi = 0;
  // A refused text returns 0 and shows the same refusal message, worded in Japanese.
  EXPECT_EQ(Info().ReadThresholdEdits(kThresholdUpper, 0, lo, hi), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                           "グラフ1の上限しきい値: 「x」は数値ではありません。\n-1000000000 から 1000000000 までの数値を入力してください。"});
}

}  // namespace
