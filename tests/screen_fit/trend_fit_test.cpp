// The trend window's own drawing in a small main window (800 x 700) and on a laptop screen, in
// both languages, at the whole-hour span and zoomed to 20 minutes: the texts it draws (stage
// letters, scale labels, time labels under the graphs) show apart and inside their panes, and
// every stage letter of the night's stage set shows, as the window opens and after the stage
// set or the line count changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/display_fonts.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/lyr_trend_stage_area.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/trend_settings.h"
#include "app_shell/app_fixture.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "tests/screen_fit/screen_size.h"

namespace {

class TrendFit : public ScreenTest {
 protected:
  void TearDown() override {
    TrendItem = savedItems_;
    TrendSettingWord2 = savedCount_;
    SetTrendTimeScale(savedMinutes_);
    TrendZoomState = 0;
    ScreenTest::TearDown();
  }
  // The night opened in the started program; the main window made width x height, or left as
  // it opens (maximized on the screen) when width is 0.
  bool OpenNight(int width, int height, samples::Kind kind = samples::Kind::Human) {
    savedItems_ = TrendItem;
    savedCount_ = TrendSettingWord2;
    savedMinutes_ = TrendTimeMinutes;
    if (!StartWithNight(1.0, kind)) return false;
    if (width > 0) Frame().MoveWindow(ui::Rect{0, 0, width, height});
    Frame().ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
    return DocumentLoaded != 0;
  }
  LyrTrendDummyView& Trend() { return *Frame().TrendView(); }

  static bool Apart(const ui::Rect& a, const ui::Rect& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
  }
  static bool Inside(const ui::Rect& r, const ui::Rect& c) {
    return r.left >= c.left && r.top >= c.top && r.right <= c.right && r.bottom <= c.bottom;
  }
  void ExpectApartAndInside(const std::vector<ui::Rect>& rects, const ui::Rect& client, const std::string& where) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_TRUE(Inside(rects[i], client)) << where << " text " << i << " at " << Show(rects[i]) << " in "
                                            << Show(client);
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        EXPECT_TRUE(Apart(rects[i], rects[j])) << where << " texts " << i << " " << Show(rects[i]) << " and " << j
                                               << " " << Show(rects[j]) << " overlap";
    }
  }
  // Paints the trend window as it shows; every line of the hypnogram shows each stage letter of
  // the night's stage set, of a readable size, apart and inside its line.
  void ExpectEveryStageLetter(const std::string& step) {
    SCOPED_TRACE(step);
    testhooks::RenderWindow(*Trend().Frame());
    int normal = 0, extra = 0;
    const int rows = LyrTrendTool::GetStageRowCount(normal, extra, Doc().Params.stageType);
    ASSERT_GT(rows, 0);
    LyrTrendDummyView& t = Trend();
    for (int i = 0; i < t.StageArea.LineCount(); ++i) {
      LyrTrendStageAreaAxisView* axis = t.StageArea.AxisView(i);
      ASSERT_NE(axis, nullptr);
      const std::vector<ui::Rect>& letters = axis->StageLabelRects();
      EXPECT_EQ(static_cast<int>(letters.size()), rows)
          << "line " << i << " of " << Show(axis->GetClientRect()) << " in a hypnogram row of "
          << Show(t.StageArea.GetClientRect());
      for (const ui::Rect& r : letters) EXPECT_GE(r.Height(), 7) << "line " << i << " letter at " << Show(r);
      ExpectApartAndInside(letters, axis->GetClientRect(), "stage letters of line " + std::to_string(i));
    }
  }
  // Paints the trend window as it shows and checks every text it drew.
  void ExpectTextsFit(const std::string& step) {
    ExpectEveryStageLetter(step);
    SCOPED_TRACE(step);
    LyrTrendDummyView& t = Trend();
    const int graphs = TrendGraphCountHeld();
    for (int g = 0; g < graphs; ++g) {
      LyrTrendTrendAreaAxisView* axis = t.TrendArea.AxisView(g);
      ASSERT_NE(axis, nullptr);
      EXPECT_FALSE(axis->LabelRects().empty()) << "graph " << g << " shows no scale";
      ExpectApartAndInside(axis->LabelRects(), axis->GetClientRect(), "scale of graph " + std::to_string(g));
    }
    LyrTrendTrendAreaView* last = t.TrendArea.GraphView(graphs - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->TimeLabelRects().empty()) << "the time scale shows no time";
    ExpectApartAndInside(last->TimeLabelRects(), last->GetClientRect(), "time labels");
  }

  TrendItemTable savedItems_;
  std::uint16_t savedCount_ = 0;
  std::int32_t savedMinutes_ = 0;
};

TEST_P(TrendFit, DrawnTextsStayApartInASmallWindowAndWhenZoomed) {
  ASSERT_TRUE(OpenNight(800, 700));
  // Six graphs of percentages and counts (scales 0.00 to 100.00) under an hour's hypnogram.
  const int items[6][2] = {{1, 0}, {2, 0}, {3, 0}, {8, 0}, {4, 1}, {10, 1}};
  for (int g = 0; g < 6; ++g) {
    TrendItem.category[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][0]);
    TrendItem.subItem[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][1]);
  }
  Trend().Frame()->ApplyDisplaySetting(1, 60, 6);
  testhooks::ProcessMessages();
  ExpectTextsFit("an hour a line");
  // As a click with the 20-minute zoom armed does it.
  ui::ExecuteCommand(*Trend().Frame(), kCmdZoom20);
  SetTrendTimeScale(20);
  Trend().ZoomToEpoch(60);
  TrendZoomState = 0;
  testhooks::ProcessMessages();
  ExpectTextsFit("zoomed to 20 minutes");
}

// The stage sets a night can show: the human set (seven stages), with the three free stages
// too, and the animal set (four stages) with free stages, in one hypnogram line, in the window
// as the program opens it (maximized on the screen) and in an 800 x 700 main window; and two
// lines where the opened window has the height for them. The graphs keep at least a third of
// the trend window.
TEST_P(TrendFit, EveryStageLetterShowsForEachStageSet) {
  struct StageSet {
    const char* name;
    int type, freeStages, lines;
  };
  const StageSet sets[] = {
      {"human", 0, 0, 2}, {"human with free stages", 0, 3, 1}, {"animal with free stages", 3, 2, 2}};
  ASSERT_TRUE(OpenNight(0, 0));
  ExpectEveryStageLetter("as opened");
  for (const bool small : {false, true}) {
    if (small) {
      Frame().MoveWindow(ui::Rect{0, 0, 800, 700});
      testhooks::ProcessMessages();
    }
    const std::string window = small ? "800x700" : "as opened";
    for (const StageSet& set : sets) {
      StageTypeParam& st = Doc().Params.stageType;
      st.stageType = static_cast<std::uint16_t>(set.type);
      st.sharedInUse = static_cast<std::uint16_t>(set.freeStages);
      for (int k = 0; k < 3; ++k) {
        StageRecord& r = st.shared[static_cast<std::size_t>(k)];
        r.name = "F" + std::to_string(k + 1);
        r.showInHypnogram = 1;
        r.showOrder = static_cast<std::uint16_t>(8 + k);
      }
      for (int lines = 1; lines <= (small ? 1 : set.lines); ++lines) {
        // As the Hypnogram Setting dialog's OK applies it.
        Trend().Frame()->ApplyDisplaySetting(lines, 480, 3);
        testhooks::ProcessMessages();
        ExpectEveryStageLetter(window + ", " + set.name + ", " + std::to_string(lines) + " lines");
        const int frame = Trend().Frame()->GetClientRect().Height();
        EXPECT_LE(Trend().StageArea.GetClientRect().Height(), frame * 2 / 3) << "the graphs keep a third";
      }
    }
  }
}

// An animal night with the program's animal settings; the splitter bar dragged up to the top
// keeps the row the letters need, while the stored ratio takes the drag.
TEST_P(TrendFit, EveryStageLetterOfAnAnimalNight) {
  ASSERT_TRUE(OpenNight(800, 700, samples::Kind::Animal));
  const double savedRatio = TrendHypnogramRowRatio();
  Frame().ApplyAnimalSetting();
  Trend().Frame()->ApplyDisplaySetting(1, 60, 2);
  testhooks::ProcessMessages();
  ExpectEveryStageLetter("animal settings");
  Trend().Frame()->NestedSplitter()->DragBar(true, 0, 10);
  testhooks::ProcessMessages();
  EXPECT_LT(TrendHypnogramRowRatio(), 0.1);
  ExpectEveryStageLetter("the bar dragged up");
  TrendHypnogramRowRatio() = savedRatio;
}

// The day under the hypnogram shows whole beside its scroll bar, with the channel names at
// their own size and at the smallest size the Screen Item dialog offers.
TEST_P(TrendFit, TheDayLabelStaysClearOfTheScrollBar) {
  ASSERT_TRUE(OpenNight(0, 0));
  const draw::LogFont saved = DisplayFonts[7];
  int width = 1300;
  for (const int height : {saved.height, 8}) {
    SCOPED_TRACE(testing::Message() << "channel names of height " << height);
    DisplayFonts[7].height = height;
    Frame().MoveWindow(ui::Rect{0, 0, width, 740});
    width -= 20;
    testhooks::ProcessMessages();
    testhooks::RenderWindow(*Trend().Frame());
    LyrTrendStageAreaDummyView& stage = Trend().StageArea;
    const ui::Rect day = stage.DayLabelRect();
    ASSERT_GT(day.Width(), 0) << "no day drawn";
    const ui::Rect bar = stage.ScrollBar.GetWindowRect();
    const ui::Point barLeft = stage.ScreenToClient(ui::Point{bar.left, bar.top});
    EXPECT_GE(barLeft.x, day.right) << "the day label " << Show(day) << " runs under the scroll bar at x " << barLeft.x;
  }
  DisplayFonts[7] = saved;
}

INSTANTIATE_TEST_SUITE_P(Screens, TrendFit, ::testing::Combine(::testing::Bool(), ::testing::Values(Screen{1366, 768})),
                         ScreenTestName);

}  // namespace
