// The hypnogram and the trend graphs show the same epochs, and their cursor stands on the raw
// page's epoch, after every way of moving them: zoom clicks on a graph and on a hypnogram
// line, the scroll bar, the arrow key, page keys, jumps and scoring, all through the
// program's own routing in a shown window whose paints run between the steps.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/document/display_fonts.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/frame/navigation_state.h"
#include "app/trend/lyr_dlg_trend_graph_setting.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/lyr_raw_dlg_epoch.h"
#include "app/raw/raw_dummy_view.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/trend_settings.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/support/suite_night.h"

namespace {

class TrendSyncTest : public AppTest {
 protected:
  static void SetUpTestSuite() {
    night_ = new std::string(SuiteNightPath("qlm_trend_sync"));
    ASSERT_TRUE(WriteHumanNight(*night_, 2.0, 32, 7));
  }
  static void TearDownTestSuite() {
    samples::RemoveSampleRecording(*night_);
    delete night_;
  }
  void SetUp() override {
    AppTest::SetUp();
    savedItems_ = TrendItem;
    savedWords_ = {TrendSettingWord1, TrendSettingWord2};
    savedEpoch_ = EpochSeconds;
    savedPage_ = PageSeconds;
    savedMinutes_ = TrendTimeMinutes;
    // One 30-s epoch a page, as a human night is scored.
    EpochSeconds = 30;
    PageSeconds = 30;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInThirtySecondPages(*night_));
    ASSERT_EQ(Doc().GetDivNum(EpochSeconds), 240);
    ResultModifiedState = 1;
    Frame().KeyRepeatPauseMs = 0;
    // Four graphs: EMG integral, Delta %Time, Theta %Time, SpO2 minimum; one hypnogram line
    // of an hour (120 epochs).
    const int items[4][2] = {{8, 0}, {1, 0}, {2, 0}, {18, 1}};
    for (int g = 0; g < 4; ++g) {
      TrendItem.category[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][0]);
      TrendItem.subItem[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][1]);
    }
    Trend().Frame()->ApplyDisplaySetting(1, 60, 4);
    testhooks::ProcessMessages();
  }
  void TearDown() override {
    TrendItem = savedItems_;
    TrendSettingWord1 = savedWords_[0];
    TrendSettingWord2 = savedWords_[1];
    EpochSeconds = savedEpoch_;
    PageSeconds = savedPage_;
    SetTrendTimeScale(savedMinutes_);
    TrendZoomState = 0;
    AppTest::TearDown();
  }
  LyrTrendDummyView& Trend() { return *Frame().TrendView(); }
  LyrTrendTrendAreaView& Graph(int g) { return *Trend().TrendArea.GraphView(g); }
  void Settle() { testhooks::ProcessMessages(); }
  void Key(std::uint32_t vk) {
    Frame().HandleNavigationKey(ui::WM_KEYDOWN, vk, 0, 0);
    Settle();
  }
  void JumpTo(int epoch) {
    Frame().JumpToEpoch(epoch, 1);
    Settle();
  }
  // A left click on the window at a client point, as the mouse sends it.
  static void Click(ui::Window& w, int x, int y) {
    w.SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON,
                  static_cast<std::intptr_t>(ui::MakeLong(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))));
    w.SendMessage(ui::WM_LBUTTONUP, 0,
                  static_cast<std::intptr_t>(ui::MakeLong(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y))));
    testhooks::ProcessMessages();
  }
  // Arms a zoom span from the trend frame's menu and clicks the Delta graph at an epoch.
  // The raw page waits for a paint (as after an expose), which runs amid the zoom's own.
  void ZoomOnGraph(std::uint32_t command, int epoch) {
    ui::ExecuteCommand(*Trend().Frame(), command);
    Frame().RawView()->Row(2)->AreaView()->Invalidate();
    const int x = Graph(1).GetXOfEpoch(epoch);
    ASSERT_GE(x, 0) << "epoch " << epoch << " is not shown";
    const ui::Rect plot = Graph(1).PlotRect();
    Click(Graph(1), x + 1, (plot.top + plot.bottom) / 2);
    EXPECT_EQ(TrendZoomState, 0);
  }

  // The hypnogram and every graph start at one epoch over one span; the cursor is the raw
  // page's epoch, and each graph's picture holds its line exactly when the epoch is shown.
  void ExpectPanesAgree(const std::string& step, bool rawEpochShown = true) {
    SCOPED_TRACE(step);
    LyrTrendDummyView& t = Trend();
    const int first = t.StageArea.GetEpochAt(0);
    const int span = t.StageArea.TableSize();
    EXPECT_EQ(span, ShownEpochs());
    EXPECT_EQ(t.TrendArea.TableSize(), span);
    EXPECT_EQ(t.TrendArea.GetEpoch(0), first);
    const int epoch = Doc().CurrentEpoch;
    EXPECT_EQ(t.CursorEpoch(), epoch);
    const bool shown = epoch >= first && epoch < first + span;
    EXPECT_EQ(shown, rawEpochShown) << "epoch " << epoch << ", shown from " << first;
    for (int g = 0; g < 4; ++g) {
      EXPECT_EQ(Graph(g).StartEpoch(), first) << "graph " << g;
      EXPECT_EQ(Graph(g).DrawnCursor(), shown ? epoch : -1) << "graph " << g;
    }
  }

  // The hypnogram's scroll bar as the control holds it.
  int BarPosition() {
    ui::ScrollInfo info;
    info.fMask = ui::SIF_ALL;
    Trend().StageArea.ScrollBar.GetScrollInfo(info);
    return info.nPos;
  }
  // A click on a part of the scroll bar with the mouse, as the user makes it.
  void ClickBar(testhooks::ScrollBarPart part) {
    LyrTrendScrollBar& bar = Trend().StageArea.ScrollBar;
    const ui::Point at = testhooks::ScrollBarPartPoint(bar, part);
    ASSERT_GE(at.x, 0) << "the bar shows no such part";
    ASSERT_TRUE(testhooks::MouseClick(bar, at));
    Settle();
  }
  // The panes after a scroll: they start at `first`, the bar stands there, the cursor stays on
  // the raw page's epoch.
  void ExpectScrolledTo(const std::string& step, int first) {
    SCOPED_TRACE(step);
    EXPECT_EQ(Trend().StageArea.GetEpochAt(0), first);
    EXPECT_EQ(BarPosition(), first);
    const int epoch = Doc().CurrentEpoch;
    ExpectPanesAgree(step, epoch >= first && epoch < first + ShownEpochs());
  }

  static std::string* night_;
  TrendItemTable savedItems_;
  std::array<std::uint16_t, 2> savedWords_{};
  std::int32_t savedEpoch_ = 0, savedPage_ = 0, savedMinutes_ = 0;
};
std::string* TrendSyncTest::night_ = nullptr;

TEST_F(TrendSyncTest, ZoomClicksScrollKeysAndJumpsKeepThePanesTogether) {
  JumpTo(150);
  ExpectPanesAgree("jump to 150");
  EXPECT_EQ(ShownEpochs(), 120);

  // A 20-minute zoom (40 epochs) around epoch 145: 125..164 holds the raw page's 150.
  ZoomOnGraph(kCmdZoom20, 145);
  ExpectPanesAgree("20-min zoom near the page");
  EXPECT_EQ(ShownEpochs(), 40);
  EXPECT_EQ(Trend().StageArea.GetEpochAt(0), 125);

  // "->" moves the page; the panes stay together and keep their place.
  Key(ui::VK_RIGHT);
  EXPECT_EQ(Doc().CurrentEpoch, 151);
  ExpectPanesAgree("one epoch right");
  EXPECT_EQ(Trend().StageArea.GetEpochAt(0), 125);

  // A zoom click away from the page (around 126: 106..145 misses 151) stays where it was
  // clicked in both panes, also after the raw page paints again; the cursor stays on the
  // page's epoch, out of sight, and the next key brings the panes back to the page.
  ZoomOnGraph(kCmdZoom20, 126);
  ExpectPanesAgree("20-min zoom away from the page", false);
  EXPECT_EQ(Trend().StageArea.GetEpochAt(0), 106);
  Frame().RawView()->Row(2)->AreaView()->Invalidate();
  Settle();
  ExpectPanesAgree("the page painted again after the far zoom", false);
  EXPECT_EQ(Trend().StageArea.GetEpochAt(0), 106);
  Key(ui::VK_RIGHT);
  ExpectPanesAgree("right after the far zoom");

  // The hypnogram's zoom click does the same: 30 minutes (60 epochs) around 150.
  ui::ExecuteCommand(*Trend().Frame(), kCmdZoom30);
  LyrTrendStageAreaView* line = Trend().StageArea.LineView(0);
  ASSERT_NE(line, nullptr);
  const double epochWidth = static_cast<double>(line->DrawRect().right - line->DrawRect().left) / line->EpochsPerLine();
  Click(*line, static_cast<int>((150 - line->StartEpoch() + 0.5) * epochWidth), 5);
  ExpectPanesAgree("30-min zoom on the hypnogram");
  EXPECT_EQ(ShownEpochs(), 60);

  // The scroll bar moves both panes away from the page; the cursor stays on its epoch.
  Trend().StageArea.ScrollBar.Scroll(ui::SB_THUMBPOSITION, 10);
  Settle();
  EXPECT_EQ(Trend().StageArea.GetEpochAt(0), 10);
  ExpectPanesAgree("scrolled to 10", false);

  // Keys and jumps bring both back to the page's epoch.
  Key(ui::VK_LEFT);
  ExpectPanesAgree("one epoch left after the scroll");
  Key(ui::VK_NEXT);
  ExpectPanesAgree("page down");
  JumpTo(5);
  ExpectPanesAgree("far jump to 5");
  JumpTo(230);
  ExpectPanesAgree("far jump to 230");
  Key(ui::VK_UP);
  ExpectPanesAgree("page up");
}

// The night starts at 22:00 and its two hours are shown on one line. The page stands at 23:59
// (epoch 238) and a 20-minute zoom is clicked at 22:20 (epoch 40): both panes show 22:10 to
// 22:30 (epochs 20..59).
TEST_F(TrendSyncTest, AZoomClickFarFromThePageShowsTheClickedTime) {
  const std::uint16_t savedClock = ClockTimeDisplay;
  ClockTimeDisplay = 1;
  Trend().Frame()->ApplyDisplaySetting(1, 120, 4);
  JumpTo(238);
  ZoomOnGraph(kCmdZoom20, 40);
  Frame().RawView()->Row(2)->AreaView()->Invalidate();
  Settle();
  ExpectPanesAgree("zoomed at 22:20", false);
  const int first = Trend().StageArea.GetEpochAt(0);
  const auto clock = [&](int epoch) {
    const LyrTrendDummyView::DateParts p = Trend().GetEpochDateParts(epoch);
    return p.hour + ":" + p.minute;
  };
  EXPECT_EQ(clock(first), "22:10");
  EXPECT_EQ(clock(first + ShownEpochs()), "22:30");
  EXPECT_EQ(Doc().CurrentEpoch, 238) << "the zoom does not move the page";
  ClockTimeDisplay = savedClock;
}

// With the analysis starting at 22:10:00 (Analysis range..., ten minutes into the night) and
// a two-hour line, the hypnogram and the bottom graph label the same hours at the same x on
// the screen (to a pixel). The midnight that ends the analysis lies too near the right edge
// for its label: both panes leave it out whole, none of it drawn.
TEST_F(TrendSyncTest, WithAnAnalysisRangeTheHoursOfBothPanesLieAtOneX) {
  const std::uint16_t savedClock = ClockTimeDisplay;
  ClockTimeDisplay = 1;
  // The panes' texts in a family as wide as the midnight label needs to pass the right edge
  // (the user's choice in the display-font dialog).
  const auto savedFonts = DisplayFonts;
  for (draw::LogFont& f : DisplayFonts) f.SetFaceName("DejaVu Sans");
  Trend().Frame()->ApplyDisplaySetting(1, 120, 4);
  Frame().OnAnalysisRange();
  LyrDlgAnalysisRange* range = Frame().AnalysisRangeDlg;
  ASSERT_NE(range, nullptr);
  range->StartPanel()->SetSeconds(600);
  ASSERT_TRUE(range->ClickButton(ui::IDOK));
  Settle();
  ASSERT_EQ(Frame().AnalysisRangeDlg, nullptr);
  ASSERT_EQ(Doc().GetDivNum(EpochSeconds), 220) << "22:10 to 24:00";
  JumpTo(0);
  Trend().RedrawPanes(1);
  Settle();
  EXPECT_EQ(Trend().GetEpochDateParts(0).minute, "10");

  using Labels = std::vector<std::pair<std::string, int>>;  // text, screen x
  LyrTrendStageAreaView* line = Trend().StageArea.LineView(0);
  ASSERT_NE(line, nullptr);
  Labels hypnogram;
  for (const LyrTrendTool::TimeScaleTick& t : line->TimeLabels())
    hypnogram.emplace_back(t.label, line->ClientToScreen(ui::Point{t.x, 0}).x);
  LyrTrendTrendAreaView& bottom = Graph(3);
  Labels graph;
  for (std::size_t i = 0; i < bottom.TimeLabelTexts().size(); ++i)
    graph.emplace_back(bottom.TimeLabelTexts()[i], bottom.ClientToScreen(ui::Point{bottom.TimeLabelRects()[i].left, 0}).x);
  // The graph leaves out a label that would pass its right edge; each one it shows stands
  // where the hypnogram's label of the same time does.
  ASSERT_EQ(hypnogram.size(), 1u) << testing::PrintToString(hypnogram);
  ASSERT_EQ(hypnogram, (Labels{{"23:00", hypnogram[0].second}})) << testing::PrintToString(hypnogram);
  // Below the hypnogram, from three quarters of its width on (past 23:00's label), no text ink
  // beside the midnight tick's own column.
  const draw::Image picture = testhooks::RenderWindow(*line);
  const draw::Rect plot = line->DrawRect();
  int ink = 0;
  for (int x = picture.Width() * 3 / 4; x < picture.Width(); ++x) {
    if (picture.GetPixel(x, plot.bottom + 1) == 0) continue;
    for (int y = plot.bottom + 2; y < picture.Height(); ++y) ink += picture.GetPixel(x, y) == 0 ? 1 : 0;
  }
  EXPECT_EQ(ink, 0) << "a label cut at the right edge";
  ASSERT_FALSE(graph.empty());
  for (const auto& [text, x] : graph) {
    SCOPED_TRACE(text);
    const auto same = std::find_if(hypnogram.begin(), hypnogram.end(), [&](const auto& h) { return h.first == text; });
    ASSERT_NE(same, hypnogram.end()) << testing::PrintToString(hypnogram);
    EXPECT_NEAR(x, same->second, 1);
  }
  ClockTimeDisplay = savedClock;
  DisplayFonts = savedFonts;
}

TEST_F(TrendSyncTest, ScrollBarArrowsTroughAndThumbMoveThePanesAtEveryZoom) {
  using testhooks::ScrollBarPart;
  // 240 epochs; each zoom around the raw page's epoch 120, then the mouse on the bar.
  struct Case {
    std::uint32_t zoom;
    int span;  // epochs shown
  };
  for (const Case c : {Case{kCmdZoom20, 40}, Case{kCmdZoom30, 60}, Case{kCmdZoom60, 120}}) {
    SCOPED_TRACE(testing::Message() << "span " << c.span);
    JumpTo(120);
    ZoomOnGraph(c.zoom, 120);
    ASSERT_EQ(ShownEpochs(), c.span);
    const int first = Trend().StageArea.GetEpochAt(0);
    ExpectScrolledTo("zoomed", first);
    const int last = 240 - c.span;  // the last first epoch a whole span can show from
    // An arrow moves half a span, the trough a span, both held to the ends.
    ClickBar(ScrollBarPart::RightArrow);
    ExpectScrolledTo("right arrow", std::min(first + c.span / 2, last));
    ClickBar(ScrollBarPart::LeftArrow);
    ExpectScrolledTo("left arrow", std::max(std::min(first + c.span / 2, last) - c.span / 2, 0));
    const int before = Trend().StageArea.GetEpochAt(0);
    ClickBar(ScrollBarPart::TroughRight);
    ExpectScrolledTo("trough right", std::min(before + c.span, last));
    ClickBar(ScrollBarPart::TroughLeft);
    ExpectScrolledTo("trough left", std::max(std::min(before + c.span, last) - c.span, 0));
    // The thumb dragged to the far left shows the night's start.
    LyrTrendScrollBar& bar = Trend().StageArea.ScrollBar;
    const ui::Point thumb = testhooks::ScrollBarPartPoint(bar, ScrollBarPart::Thumb);
    ASSERT_GE(thumb.x, 0);
    ASSERT_TRUE(testhooks::MouseDrag(bar, thumb, ui::Point{0, thumb.y}));
    Settle();
    ExpectScrolledTo("thumb to the left end", 0);
    // And to the far right, the night's last span.
    const ui::Point moved = testhooks::ScrollBarPartPoint(bar, ScrollBarPart::Thumb);
    ASSERT_TRUE(testhooks::MouseDrag(bar, moved, ui::Point{bar.GetClientRect().right - 1, moved.y}));
    Settle();
    ExpectScrolledTo("thumb to the right end", last);
  }
}

TEST_F(TrendSyncTest, GraphSettingOkKeepsTheViewAndTheCursor) {
  // The raw page far into the night: the hypnogram shows its hour, the cursor on it.
  JumpTo(150);
  ExpectPanesAgree("page at 150");
  const int first = Trend().StageArea.GetEpochAt(0);
  ASSERT_GT(first, 0);
  testhooks::ScriptDialog(LyrDlgTrendGraphSetting::kTemplateId, [](ui::Dialog& d) { d.EndDialog(ui::IDOK); });
  ASSERT_TRUE(ui::ExecuteCommand(*Trend().Frame(), kCmdTrendGraphSetting));
  Settle();
  EXPECT_EQ(Trend().StageArea.GetEpochAt(0), first);
  EXPECT_EQ(BarPosition(), first);
  ExpectPanesAgree("after Setting... OK");
  // A shorter span no longer holding the old first epoch's span centres on the cursor.
  Trend().Frame()->ApplyDisplaySetting(1, 20, 4);
  Settle();
  ExpectPanesAgree("20-minute lines");
  // 40 epochs from the old first epoch hold 150 only when it starts at 111 or later.
  EXPECT_EQ(Trend().StageArea.GetEpochAt(0), 150 < first + 40 ? first : 150 - 20);
  JumpTo(30);
  Trend().Frame()->ApplyDisplaySetting(1, 60, 4);
  Settle();
  ExpectPanesAgree("back to the hour near the start");
}

TEST_F(TrendSyncTest, ScoringOnTheFirstPagesKeepsTheGraphsWithTheHypnogram) {
  // Scoring by key re-allocates the hypnogram's table on the first page; the graphs follow.
  Doc().Params.stageType.stageType = 0;
  auto set = Doc().Params.stageType.Set(0);
  for (auto& record : set) record.key = 0;
  set[0].key = kStageKeyFirst + 2;
  ZoomOnGraph(kCmdZoom60, 30);
  JumpTo(0);
  for (int i = 0; i < 3; ++i) {
    Key(ui::VK_NUMPAD0 + 2);
    ExpectPanesAgree("scored epoch " + std::to_string(i));
  }
}

TEST_F(TrendSyncTest, AScrolledHypnogramStaysWhenTheRawPageIsOnlyPaintedAgain) {
  JumpTo(150);
  ExpectPanesAgree("page at 150");
  // The user scrolls the hypnogram to the night's start to look at it.
  ClickBar(testhooks::ScrollBarPart::TroughLeft);
  const int first = Trend().StageArea.GetEpochAt(0);
  ASSERT_GT(150, first + ShownEpochs() - 1) << "the page's epoch must have left the view";
  // A menu or a dialog activates another window and the page is painted again: the
  // hypnogram and the graphs stay where the user put them, the cursor on the page's epoch.
  Frame().RawView()->Row(2)->AreaView()->Invalidate();
  Frame().RawView()->Row(2)->AreaView()->UpdateWindow();
  Settle();
  ExpectScrolledTo("after the page was painted again", first);
  // Moving the page takes them along again.
  Key(ui::VK_RIGHT);
  ExpectPanesAgree("one epoch right");
}

TEST_F(TrendSyncTest, ANewEpochLengthKeepsTheMinutesOfAHypnogramLine) {
  // One line of an hour: 120 epochs of 30 s. The Epoch time command with 10-s epochs and
  // 10-s pages makes it 360 epochs of the 720 of the two hours, in the hypnogram and graphs.
  JumpTo(150);
  testhooks::ScriptDialog(LyrRawDlgEpoch::kTemplateId, [](ui::Dialog& d) {
    testhooks::ClickControl(d, 1038);  // 10 s
    d.Item(LyrRawDlgEpoch::kPageList).SetCurSel(0);
    d.SendMessage(ui::WM_COMMAND, ui::MakeLong(LyrRawDlgEpoch::kPageList, ui::LBN_SELCHANGE), 0);
    testhooks::ClickControl(d, ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 32776));
  Settle();
  ASSERT_EQ(EpochSeconds, 10);
  ASSERT_EQ(Doc().GetDivNum(EpochSeconds), 720);
  EXPECT_EQ(ShownEpochs(), 360);
  ASSERT_NE(Trend().StageArea.LineView(0), nullptr);
  EXPECT_EQ(Trend().StageArea.LineView(0)->EpochsPerLine(), 360);
  EXPECT_EQ(Trend().StageArea.GetEpochAt(0), 0);
  ExpectPanesAgree("10-s epochs");
  Key(ui::VK_RIGHT);
  ExpectPanesAgree("one epoch right");
}

}  // namespace
