// The hypnogram's span menu keeps the night in view: on an eight-hour night with the raw page
// at its last epoch, a span longer than the night shows it from its first epoch, and a shorter
// one keeps the page's epoch in view without running past the night's end. Chosen with the
// right mouse button on a hypnogram line, as the user does; the graphs follow.
#include <algorithm>
#include <string>

#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_stage_area.h"
#include "app/trend/trend_settings.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/support/suite_night.h"

namespace {

class HypnogramSpanMenu : public AppTest {
 protected:
  static void SetUpTestSuite() {
    spanNight_ = new std::string(SuiteNightPath("qlm_span_night"));
    ASSERT_TRUE(WriteSmallNight(*spanNight_, 8.0));
  }
  static void TearDownTestSuite() {
    samples::RemoveSampleRecording(*spanNight_);
    delete spanNight_;
  }
  void SetUp() override {
    AppTest::SetUp();
    savedEpoch_ = EpochSeconds;
    savedPage_ = PageSeconds;
    savedMinutes_ = TrendTimeMinutes;
    savedLines_ = TrendSettingWord1;
    EpochSeconds = 30;
    PageSeconds = 30;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInThirtySecondPages(*spanNight_));
    ASSERT_EQ(Doc().GetDivNum(EpochSeconds), 960);
    // A scored night: every epoch stage 2, so that the scroll bar spans the night.
    for (int e = 0; e < 960; ++e) Doc().EpochTables.SetStage(e, 3);
    Trend().Frame()->ApplyDisplaySetting(1, 60, 4);
    testhooks::ProcessMessages();
  }
  void TearDown() override {
    EpochSeconds = savedEpoch_;
    PageSeconds = savedPage_;
    SetTrendTimeScale(savedMinutes_);
    TrendSettingWord1 = savedLines_;
    AppTest::TearDown();
  }
  LyrTrendDummyView& Trend() { return *Frame().TrendView(); }
  // Right click on the hypnogram's line, the span's item chosen from the menu.
  void ChooseSpan(std::uint32_t command) {
    LyrTrendStageAreaView* line = Trend().StageArea.LineView(0);
    ASSERT_NE(line, nullptr);
    testhooks::AnswerPopupMenu(command);
    line->SendMessage(ui::WM_RBUTTONUP, 0, static_cast<std::intptr_t>(ui::MakeLong(20, 10)));
    testhooks::ProcessMessages();
  }
  int BarPosition() {
    ui::ScrollInfo info;
    info.fMask = ui::SIF_ALL;
    Trend().StageArea.ScrollBar.GetScrollInfo(info);
    return info.nPos;
  }

  static std::string* spanNight_;
  std::int32_t savedEpoch_ = 0, savedPage_ = 0, savedMinutes_ = 0;
  std::uint16_t savedLines_ = 0;
};
std::string* HypnogramSpanMenu::spanNight_ = nullptr;

TEST_F(HypnogramSpanMenu, KeepsTheNightInViewWithThePageAtItsLastEpoch) {
  Frame().JumpToEpoch(959, 1);
  testhooks::ProcessMessages();
  ASSERT_EQ(Doc().CurrentEpoch, 959);
  struct Case {
    const char* item;
    std::uint32_t command;
    int minutes;
    int first;  // the first epoch shown
  } cases[] = {
      {"12hours, longer than the night", 33075, 720, 0},
      {"8hours, the night exactly", 33074, 480, 0},
      {"1hour, the night's last hour", 33070, 60, 960 - 120},
      {"3hours, the night's last three hours", 33072, 180, 960 - 360},
      {"24hours", 33076, 1440, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ChooseSpan(c.command);
    EXPECT_EQ(TrendTimeMinutes, c.minutes);
    const int shown = Trend().StageArea.TableSize();
    const int first = Trend().StageArea.GetEpochAt(0);
    EXPECT_EQ(first, c.first);
    EXPECT_GE(959, first) << "the page's epoch is in view";
    EXPECT_LT(959, first + shown);
    EXPECT_EQ(Trend().TrendArea.GetEpoch(0), first) << "the graphs show the same epochs";
    EXPECT_EQ(Trend().CursorEpoch(), 959);
    EXPECT_EQ(BarPosition(), first);
  }
}

}  // namespace
