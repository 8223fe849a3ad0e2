/*
 * Gives the trend-graph tests a started program with a generated half-hour recording open in a
 * 1200 x 900 frame. The recording is written once per suite to a path held in a static pointer,
 * and it is removed afterwards. Each test starts the program, opens the recording and checks that
 * it splits into 60 epochs. SetUp copies every trend global a test may change, and TearDown writes
 * it back. Accessors reach the trend view, its area and one graph, and helpers put an item or an
 * EMG value into the document.
 */
#pragma once
// The trend graphs of the started program on a generated half-hour night (30-s epochs: 60
// epochs), with the trend settings restored after each test.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/document/trend_item_names.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_graph_container.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/trend_settings.h"
#include "platform/ui/app.h"
#include "sample_recording.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/support/suite_night.h"

class GraphTest : public AppTest {
 protected:
  static constexpr int kEpochs = 60;
  // Runs once per suite, so every test of the suite opens this same file.
  static void SetUpTestSuite() {
    night_ = new std::string(SuiteNightPath("qlm_graph_night"));
    ASSERT_TRUE(WriteHumanNight(*night_, 0.5, 64, 7));
  }
  static void TearDownTestSuite() {
    samples::RemoveSampleRecording(*night_);
    delete night_;
  }
  void SetUp() override {
    AppTest::SetUp();
    savedItems_ = TrendItem;
    savedWords_ = {TrendSettingWord1, TrendSettingWord2, TrendSettingsWord};
    savedMinutes_ = TrendTimeMinutes;
    savedUpper_ = TrendRangeUpper;
    savedLower_ = TrendRangeLower;
    savedMode_ = TrendRangeMode;
    savedFlag_ = TrendRangeFlag;
    savedEpoch_ = EpochSeconds;
    savedPage_ = PageSeconds;
    savedLogicLine_ = ShowLogicLine;
    // These are set before Start and again after it, so the document opens with 30-s epochs and
    // 120-s pages whatever starting left in these globals.
    EpochSeconds = 30;
    PageSeconds = 120;
    ASSERT_TRUE(Start());
    Frame().MoveWindow(ui::Rect{0, 0, 1200, 900});
    EpochSeconds = 30;
    PageSeconds = 120;
    ASSERT_NE(ui::App::Current()->OpenDocumentFile(*night_, false), nullptr) << testing::PrintToString(BoxTexts());
    // 1800 s of recording in 30-s epochs gives 60; any other count means the file or the epoch
    // length is off.
    ASSERT_EQ(Doc().GetDivNum(EpochSeconds), kEpochs);
    ResultModifiedState = 1;
  }
  void TearDown() override {
    AppTest::TearDown();
    TrendItem = savedItems_;
    TrendSettingWord1 = savedWords_[0];
    TrendSettingWord2 = savedWords_[1];
    TrendSettingsWord = savedWords_[2];
    SetTrendTimeScale(savedMinutes_);
    TrendRangeUpper = savedUpper_;
    TrendRangeLower = savedLower_;
    TrendRangeMode = savedMode_;
    TrendRangeFlag = savedFlag_;
    EpochSeconds = savedEpoch_;
    PageSeconds = savedPage_;
    ShowLogicLine = savedLogicLine_;
    // This is cleared rather than restored, so a zoom armed by one test never reaches the next.
    TrendZoomState = 0;
  }
  LyrTrendDummyView& Trend() { return *Frame().TrendView(); }
  LyrTrendTrendAreaDummyView& Area() { return Trend().TrendArea; }
  LyrTrendTrendAreaView& Graph(int g) { return *Area().GraphView(g); }
  // g indexes the three parallel item arrays alike, and the values are narrowed to 16 bits.
  void SetItem(int g, int category, int sub, int third = 0) {
    TrendItem.category[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(category);
    TrendItem.subItem[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(sub);
    TrendItem.third[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(third);
  }
  // Graph g shows the EMG integral: the epochs' values and the real scale given.
  void EmgGraph(int g, double upper, double lower) {
    Doc().Params.waveForm.emgChannel = 0;
    SetItem(g, 8, 0);
    SetTrendItemRange(0, 8, 0, 0, 1, 0, 0, upper, lower);
  }
  void SetEmg(int epoch, float value) { Doc().EpochTables.Record(epoch)->emg = value; }
  // lines x minutes: the shown epochs (1 line of 10 minutes: 20 epochs of 30 s).
  void Show(int lines, int minutes, int graphs) { Trend().Frame()->ApplyDisplaySetting(lines, minutes, graphs); }

  // The suite owns this: it is allocated in SetUpTestSuite, freed in TearDownTestSuite, and shared
  // by every test between them.
  static inline std::string* night_ = nullptr;
  TrendItemTable savedItems_;
  std::array<std::uint16_t, 3> savedWords_{};
  std::int32_t savedMinutes_ = 0;
  TrendRangeTable savedUpper_, savedLower_;
  std::array<std::uint16_t, kTrendRangeScales> savedMode_{}, savedFlag_{};
  std::int32_t savedEpoch_ = 0, savedPage_ = 0;
  std::uint32_t savedLogicLine_ = 0;
};
