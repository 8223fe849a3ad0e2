/*
 * Exercises the frame's keyboard, wheel and held-key navigation through the NavTest fixture: each
 * test moves to a start epoch with GoTo, feeds a key, wheel step or timer tick, and reads back
 * Epoch(), Page(), the stage tables and frame flags. The key table fixes the page layout: epochs 8
 * and 15 sit on page 1 and epoch 39 on page 4, so pages hold eight epochs. Global flags such as
 * DocumentLoaded, ScreeningRunning, RawPreviewMode and ResultModifiedState are set directly by a
 * test to block or allow a move, and the expectations show which of them each path checks.
 */
#include "tests/navigation/nav_fixture.h"
#include "platform/testing/system_stand_ins.h"

using ui::VK_DOWN;
using ui::VK_LEFT;
using ui::VK_NEXT;
using ui::VK_PRIOR;
using ui::VK_RIGHT;
using ui::VK_UP;

// One row of the navigation table: the start epoch, the key sent, the PageRows value set before
// it, and the epoch and page expected afterwards.
struct KeyCase {
  const char* name;
  int startEpoch;
  std::uint32_t key;
  int rows;
  int epoch;
  int page;
};

// Mixes the fixture with gtest's parameter interface so every KeyCase runs the same body.
class NavigationKeys : public NavTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(NavigationKeys, MoveEpochAndPage) {
  const KeyCase& c = GetParam();
  GoTo(c.startEpoch);
  // PageRows is 16 bits wide, so the table's int is narrowed; the page keys step by this many
  // pages.
  Doc().PageRows = static_cast<std::uint16_t>(c.rows);
  KeyDown(c.key);
  // The case name is streamed so a failure says which row broke, since the generated test names
  // are only indices.
  EXPECT_EQ(Epoch(), c.epoch) << c.name;
  EXPECT_EQ(Page(), c.page) << c.name;
}

// Reading the rows: Up from epoch 17 lands on 15, the last epoch of page 1, while Down from 3
// lands on 8, the first of page 1. Page Down with 3 rows from page 0 gives page 3 at epoch 24;
// with 5 rows from page 2 it is held at page 4, epoch 32.
INSTANTIATE_TEST_SUITE_P(
    Table, NavigationKeys,
    testing::Values(
        KeyCase{"right inside a page", 3, VK_RIGHT, 1, 4, 0},
        KeyCase{"right from a page's last epoch", 7, VK_RIGHT, 1, 8, 1},
        KeyCase{"right on the last epoch", 39, VK_RIGHT, 1, 39, 4},
        KeyCase{"left inside a page", 4, VK_LEFT, 1, 3, 0},
        KeyCase{"left from a page's first epoch", 8, VK_LEFT, 1, 7, 0},
        KeyCase{"left on epoch 0", 0, VK_LEFT, 1, 0, 0},
        KeyCase{"down: first epoch of the next page", 3, VK_DOWN, 1, 8, 1},
        KeyCase{"up: last epoch of the previous page", 17, VK_UP, 1, 15, 1},
        KeyCase{"up on page 0", 3, VK_UP, 1, 3, 0},
        KeyCase{"down on the last page", 33, VK_DOWN, 1, 33, 4},
        KeyCase{"page down by the row count", 3, VK_NEXT, 3, 24, 3},
        KeyCase{"page down stops at the last page", 20, VK_NEXT, 5, 32, 4},
        KeyCase{"page up stops at page 0", 20, VK_PRIOR, 5, 0, 0},
        KeyCase{"page up by one row", 20, VK_PRIOR, 1, 15, 1},
        KeyCase{"home does nothing", 20, ui::VK_HOME, 1, 20, 2},
        KeyCase{"top-row digit does nothing", 20, '1', 1, 20, 2}),
    [](const testing::TestParamInfo<KeyCase>& info) { return "case" + std::to_string(info.index); });

// One row of the scoring table; freeStages is written to sharedInUse, and code is the stage
// expected at epoch 5, where 0 means the key scored nothing.
struct StageKeyCase {
  int stageType;
  std::uint32_t key;
  bool ctrl;
  int freeStages;
  std::uint8_t code;  // 0: nothing scored
};

class StageKeys : public NavTest, public testing::WithParamInterface<StageKeyCase> {};

// Scores epoch 5 with one key and checks both outcomes: a score writes the code, steps to epoch 6
// and sets ResultModifiedState to 2; no score leaves epoch 5 and the state at 0.
TEST_P(StageKeys, ScoreTheCurrentEpochAndAdvance) {
  const StageKeyCase& c = GetParam();
  StageTypeParam& block = Doc().Params.stageType;
  block.stageType = static_cast<std::uint16_t>(c.stageType);
  block.sharedInUse = static_cast<std::uint16_t>(c.freeStages);
  // Ctrl is held or released for this row only; the Ctrl row expects a different code for keypad
  // 1.
  testhooks::HoldKey(sys::VirtualKey::Control, c.ctrl);
  // Cleared first so the value 2 seen afterwards can only come from this key.
  ResultModifiedState = 0;
  GoTo(5);
  KeyDown(c.key);
  EXPECT_EQ(Doc().EpochTables.GetStage(0, 5, 0), c.code);
  EXPECT_EQ(Epoch(), c.code != 0 ? 6 : 5);
  EXPECT_EQ(ResultModifiedState, c.code != 0 ? 2 : 0);
  // Epochs 5 and 6 share page 0, so the step after a score must not trigger a full reload or an
  // edge-page read.
  EXPECT_EQ(Doc().PageReads.fullReloads + Doc().PageReads.edgePageReads, 0) << "a step inside the page reads nothing";
}

// Default keys: set 0 maps W 2000, R 2005, 1 2001, 2 2002, 3 2003, 4 2004, M 2006;
// type 2 maps 2003 to stage 3 (code 5); free stages take 2007..2009.
INSTANTIATE_TEST_SUITE_P(
    Table, StageKeys,
    testing::Values(StageKeyCase{0, ui::VK_NUMPAD0, false, 0, 1}, StageKeyCase{0, (ui::VK_NUMPAD0 + 5), false, 0, 2},
                    StageKeyCase{0, (ui::VK_NUMPAD0 + 3), false, 0, 5}, StageKeyCase{2, (ui::VK_NUMPAD0 + 3), false, 0, 5},
                    StageKeyCase{3, (ui::VK_NUMPAD0 + 3), false, 0, 0}, StageKeyCase{0, 2004, false, 0, 6},
                    StageKeyCase{0, (ui::VK_NUMPAD0 + 1), true, 0, 23}, StageKeyCase{0, '1', false, 0, 0},
                    StageKeyCase{0, (ui::VK_NUMPAD0 + 7), false, 0, 0}, StageKeyCase{0, (ui::VK_NUMPAD0 + 7), false, 1, 8},
                    StageKeyCase{1, ui::VK_NUMPAD9, false, 3, 10}, StageKeyCase{1, (ui::VK_NUMPAD0 + 8), false, 1, 0}));

// Every record's key is zeroed, so keypad 1 has no stage: nothing is written and the cursor stays.
TEST_F(NavTest, NoKeyAssignedScoresNothing) {
  for (StageRecord& r : Doc().Params.stageType.records) r.key = 0;
  Doc().Params.stageType.stageType = 0;
  GoTo(5);
  KeyDown((ui::VK_NUMPAD0 + 1));
  EXPECT_EQ(Doc().EpochTables.GetStage(0, 5, 0), 0);
  EXPECT_EQ(Epoch(), 5);
}

// On the last epoch a score is still written, but there is no next epoch to step to.
TEST_F(NavTest, ScoringTheLastEpochStaysThere) {
  Doc().Params.stageType.stageType = 0;
  GoTo(kEpochs - 1);
  KeyDown(ui::VK_NUMPAD0);
  EXPECT_EQ(Doc().EpochTables.GetStage(0, kEpochs - 1, 0), 1);
  EXPECT_EQ(Epoch(), kEpochs - 1);
}

TEST_F(NavTest, ScoringClearsCandidatesAndSetsTheLearningFlag) {
  Doc().Params.stageType.stageType = 0;
  // The table must be created successfully before a candidate can be set; the assertion stops the
  // test early otherwise.
  ASSERT_EQ(Doc().EpochTables.SetNew(kEpochs, 0, 1, 0, 1, 1), 1);
  Doc().EpochTables.SetCandidate(5, 3, 4);
  LearningSampleMode = 1;
  GoTo(5);
  // With LearningSampleMode on, the scored code is also expected in the epoch's flags at index 3,
  // and every candidate of epoch 5 is expected to be zero.
  KeyDown(ui::VK_NUMPAD0 + 2);  // stage 2: code 4
  std::uint8_t candidates[20];
  Doc().EpochTables.GetCandidates(0, 5, candidates);
  for (std::uint8_t c : candidates) EXPECT_EQ(c, 0);
  ASSERT_NE(Doc().EpochTables.EpochFlags(5), nullptr);
  EXPECT_EQ(Doc().EpochTables.EpochFlags(5)[3], 4);
}

// With DocumentLoaded cleared, even a plain Right leaves the cursor where it was.
TEST_F(NavTest, NothingMovesWithoutARecording) {
  DocumentLoaded = 0;
  GoTo(5);
  KeyDown(VK_RIGHT);
  EXPECT_EQ(Epoch(), 5);
}

// While screening, a key pressed on the frame itself is ignored, but KeyDown with source 1 stands
// for the trend info area forwarding it and still moves.
TEST_F(NavTest, ScreeningBlocksTheFramesOwnKeysButNotForwardedOnes) {
  ScreeningRunning = 1;
  GoTo(5);
  testhooks::PressKey(Frame(), VK_RIGHT);
  EXPECT_EQ(Epoch(), 5) << "the frame's own key while screening";
  KeyDown(VK_RIGHT, 1);
  EXPECT_EQ(Epoch(), 6) << "a key forwarded by the trend info area";
  ScreeningRunning = 0;
  testhooks::PressKey(Frame(), VK_RIGHT);
  EXPECT_EQ(Epoch(), 7) << "pre-translation hands the key to the navigation";
}

// A wheel step down over the raw pane goes to the next page's first epoch, 20 to 24, and a step up
// goes to the previous page's last, 24 to 23.
TEST_F(NavTest, WheelPagesOnlyOverTheRawPane) {
  Frame().ShowWindow(ui::SW_SHOW);
  ui::Window* raw = Frame().OuterSplitter()->GetPane(0, 0);
  ui::Window* trend = Frame().InnerSplitter()->GetPane(0, 0);
  ASSERT_NE(raw, nullptr);
  const ui::Rect rawRect = raw->GetWindowRect();
  ASSERT_FALSE(rawRect.IsEmpty());
  GoTo(20);
  Frame().OnMouseWheel(0, -ui::WHEEL_DELTA, rawRect.CenterPoint());
  EXPECT_EQ(Page(), 3);
  EXPECT_EQ(Epoch(), 24);
  Frame().OnMouseWheel(0, ui::WHEEL_DELTA, rawRect.CenterPoint());
  EXPECT_EQ(Page(), 2);
  EXPECT_EQ(Epoch(), 23) << "the previous page comes with its last epoch";
  const ui::Rect trendRect = trend->GetWindowRect();
  // The trend pane may have no size in this layout, so its check runs only when its rectangle is
  // non-empty.
  if (!trendRect.IsEmpty()) {
    Frame().OnMouseWheel(0, -ui::WHEEL_DELTA, trendRect.CenterPoint());
    EXPECT_EQ(Page(), 2) << "over the trend window";
  }
  // Screening and raw preview mode each block the wheel even over the raw pane.
  ScreeningRunning = 1;
  Frame().OnMouseWheel(0, -ui::WHEEL_DELTA, rawRect.CenterPoint());
  EXPECT_EQ(Page(), 2) << "while screening";
  ScreeningRunning = 0;
  RawPreviewMode = 1;
  Frame().OnMouseWheel(0, -ui::WHEEL_DELTA, rawRect.CenterPoint());
  EXPECT_EQ(Page(), 2) << "while the raw view takes a pick";
}

// Holding Shift with one row makes Down start a held scroll: ScrollDirection becomes 1 and a timer
// with period 10 is armed.
TEST_F(NavTest, ShiftScrollArmsTheTimerAndReleaseMovesBackOnce) {
  testhooks::HoldKey(sys::VirtualKey::Shift, true);
  GoTo(3);
  KeyDown(VK_DOWN);
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(ScrollDirection, 1);
  EXPECT_EQ(Frame().TimerPeriod(kTimerHeldKeyScroll), 10);
  KeyDown(VK_DOWN);
  EXPECT_EQ(Page(), 2) << "repeated keys step once each while scrolling";
  // A tick while Shift is still down only re-arms the timer and moves nothing.
  ASSERT_TRUE(testhooks::FireTimer(Frame(), kTimerHeldKeyScroll));
  EXPECT_EQ(Frame().TimerPeriod(kTimerHeldKeyScroll), 10) << "re-armed while Shift is down";
  EXPECT_EQ(Page(), 2);
  testhooks::HoldKey(sys::VirtualKey::Shift, false);
  // The tick after release undoes one page, against the scroll direction, and clears both the
  // direction and the timer.
  ASSERT_TRUE(testhooks::FireTimer(Frame(), kTimerHeldKeyScroll));
  EXPECT_EQ(Page(), 1) << "released: one page against the scroll direction";
  EXPECT_EQ(ScrollDirection, 0);
  EXPECT_FALSE(Frame().IsTimerArmed(kTimerHeldKeyScroll));
}

// Held scrolling needs PageRows 1 and, while active, blocks scoring keys.
TEST_F(NavTest, ShiftScrollSuppressesScoringAndNeedsOneRow) {
  Doc().Params.stageType.stageType = 0;
  testhooks::HoldKey(sys::VirtualKey::Shift, true);
  Doc().PageRows = 3;
  GoTo(3);
  KeyDown(VK_DOWN);
  EXPECT_EQ(ScrollDirection, 0) << "three rows: no held-key scrolling";
  Doc().PageRows = 1;
  KeyDown(VK_UP);
  EXPECT_EQ(ScrollDirection, -1);
  // The current epoch is taken so the scoring check reads the epoch the keypad would have scored.
  const int e = Epoch();
  KeyDown(ui::VK_NUMPAD0);
  EXPECT_EQ(Doc().EpochTables.GetStage(0, e, 0), 0) << "no scoring while scrolling";
  KeyDown(VK_UP);  // on page 0 now: scrolling further does nothing
  EXPECT_EQ(Page(), 0);
}

// A key-up removes a queued auto-repeat only for its own key; the queued command must stay.
TEST_F(NavTest, KeyUpDropsOnlyTheRepeatOfItsOwnKey) {
  // Queued: an auto-repeat of Right and a command for the frame that must survive.
  Frame().PostMessage(ui::WM_COMMAND, 32790, 0);
  Frame().PostMessage(ui::WM_KEYDOWN, VK_RIGHT, 0);
  ASSERT_EQ(ui::PendingMessageCount(), 2u);
  // Left has no queued key-down, so the queue keeps both messages.
  Frame().HandleNavigationKey(ui::WM_KEYUP, VK_LEFT, 0, 0);
  EXPECT_EQ(ui::PendingMessageCount(), 2u) << "no Left repeat queued: nothing removed";
  Frame().HandleNavigationKey(ui::WM_KEYUP, VK_RIGHT, 0, 0);
  EXPECT_EQ(ui::PendingMessageCount(), 1u);
  // A second Right key-up finds no repeat left to remove.
  Frame().HandleNavigationKey(ui::WM_KEYUP, VK_RIGHT, 0, 0);
  EXPECT_EQ(ui::PendingMessageCount(), 1u) << "the command stays queued";
}

// Escape acts on key-up, not key-down, ending the AVI capture.
TEST_F(NavTest, EscapeKeyUpEndsTheAviCapture) {
  Frame().AviRunning = 1;
  Frame().HandleNavigationKey(ui::WM_KEYUP, ui::VK_ESCAPE, 0, 0);
  EXPECT_EQ(Frame().AviRunning, 0);
}

namespace {

using HeldKey = NavTest;

// Right held down: the press and 30 auto-repeats queued behind it, then the release. The step
// takes the frame's pause (40 ms), so every repeat, made within 31 ms of the press, waited in
// the queue while it ran: they are dropped, and nothing more moves after the release.
TEST_F(HeldKey, QueuedRepeatsOfRightAreDroppedAndNothingMovesAfterRelease) {
  // The pause is longer than the 30 queued repeats take, so all of them are stale by the time the
  // first step ends.
  Frame().KeyRepeatPauseMs = 40;
  GoTo(0);
  testhooks::QueueHeldKey(Frame(), VK_RIGHT, 30, 100000);
  testhooks::ProcessMessages();
  EXPECT_EQ(Epoch(), 1) << "one move for the press; at most one more may follow the release";
  // A key pressed after the step is handled as usual.
  testhooks::QueueHeldKey(Frame(), VK_RIGHT, 0, 200000);
  testhooks::ProcessMessages();
  EXPECT_EQ(Epoch(), 2);
}

}  // namespace
