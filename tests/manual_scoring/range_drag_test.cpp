// A stretch dragged on the raw page is the stretch every range command acts on, as the page draws
// it, wherever the analysed range starts: at the recording's start, 15 s or 60 s in (set in the
// Analysis range window), from a result file saved from a later epoch, or from a Multi-screening
// that started later. Each command goes through the page's own mouse messages and its popup, on
// a generated hour-long night, in pages of one and of two epochs, within a page and across the
// rows of two pages; the stages, events, marks and flags are read back from the tables, and again
// after the results are saved by the program and opened anew. The confirmation of a detector's
// level gets the stretch dragged, as does a drag released past the page's end. A slider's drag
// whose release went elsewhere (a box, the window system) takes back what it drove: the frame
// bar's, a time panel's, Screen Item's. A press on a slider's groove or a scroll bar's arrow,
// which repeats while held, stops there, keeping the steps it made.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/document/resume_file.h"
#include "app/document/seizure_finding.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/window_command_states.h"
#include "app/raw/lyr_raw_display_dialogs.h"
#include "app/raw/lyr_raw_dlg_screen_item.h"
#include "app/raw/raw_dummy_view.h"
#include "app/raw/raw_events_marks.h"
#include "app/raw/raw_mouse.h"
#include "app/results/lyr_dlg_report.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/scoring/lyr_multi_screening.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_cnfrm.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_stage_area.h"
#include "app/trend/trend_dummy_view.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/command.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/document.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "sample_settings.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/app_shell/result_roads.h"
#include "tests/support/remote_request.h"
#include "tests/support/panel_time.h"

namespace {

constexpr int kNightRate = 64;  // every channel of the night
constexpr int kEpoch = 30;
constexpr std::uint32_t kCmdHumanReport = 33044;  // the workspace's Analysis > Report > Human report...
// Channels of the generated night's montage.
constexpr int kC4A1 = 1, kEogL = 2, kChinEmg = 4, kAirflow = 6, kLegEmg = 11;

// How the analysed range comes to start where it does.
enum class RangeRoad { RecordingStart, AnalysisRangeWindow, ResultFile, MultiScreening };

struct RangeCase {
  const char* name;
  RangeRoad road;
  int startSeconds;  // where the analysed range starts on the recording's clock
  bool sleepDisturbanceRoles;  // the results name the sleep-disturbance channels
};

// The result file is saved from epoch 10 of a range that starts 60 s in; the Multi-screening
// starts at 22:02:30, 150 s into the night that starts at 22:00:00.
constexpr int kResultRangeStart = 60;
constexpr int kResultFirstEpoch = 10;
const RangeCase kRangeCases[] = {
    {"range at the recording's start", RangeRoad::RecordingStart, 0, true},
    {"range 15 s in", RangeRoad::AnalysisRangeWindow, 15, true},
    {"range 60 s in", RangeRoad::AnalysisRangeWindow, 60, true},
    {"result file saved from epoch 10 of a range 60 s in", RangeRoad::ResultFile,
     kResultRangeStart + kResultFirstEpoch * kEpoch, true},
    // A Multi-screening's results name no sleep-disturbance channel: the popup offers stages,
    // marks and flags only.
    {"Multi-screening from 22:02:30", RangeRoad::MultiScreening, 150, false},
};

// What a command writes, and where it is read back.
enum class Table { Stage, Resp, LmLeft, LmRight, Snore, Arousal, Mark1, Seizure };
bool NeedsSleepDisturbanceRoles(Table t) { return t != Table::Stage && t != Table::Mark1 && t != Table::Seizure; }

struct DragRow {
  const char* what;
  std::uint32_t command;
  Table table;
  int value;        // stage code, event code or flag the stretch holds afterwards (0: cleared)
  int channel;      // the channel the drag runs over
  double from, to;  // the stretch on the recording's clock, s; for a row across pages, `from`
                    // names the page whose end is crossed and the stretch runs 8 s either side
  bool acrossPages;
};

// Every stretch lies in one 15-s step of the night after every range start here (they are all
// multiples of 15 s), so that it stays within one page of one or of two epochs.
const DragRow kDrags[] = {
    {"stage 3 within a page", 32814, Table::Stage, 5, 0, 421, 428, false},
    {"stage W across two pages", 32810, Table::Stage, 1, 0, 500, 0, true},
    {"OSAS", rawevents::kCmdOsas, Table::Resp, 1, kAirflow, 558, 564, false},
    {"hypopnea across two pages", rawevents::kCmdHypopnea, Table::Resp, 4, kAirflow, 620, 0, true},
    {"LM left", rawevents::kCmdLmLeft, Table::LmLeft, 1, kLegEmg, 452, 454.5, false},
    {"LM right", rawevents::kCmdLmRight, Table::LmRight, 1, kEogL, 467, 469, false},
    {"snore", rawevents::kCmdSnore, Table::Snore, 1, kChinEmg, 482, 489, false},
    {"arousal", rawevents::kCmdArousal, Table::Arousal, 1, kC4A1, 511, 518, false},
    {"mark 1 across two pages", rawevents::kCmdMarkFirst, Table::Mark1, 1, 0, 700, 0, true},
    {"seizure", rawevents::kCmdSeizure, Table::Seizure, 1, 0, 527, 533, false},
};

// The clearing commands, dragged a second beyond each end of a stretch set above (by index).
struct ClearRow {
  const char* what;
  std::uint32_t command;
  std::size_t setRow;
};
const ClearRow kClears[] = {
    {"SAS clear over the OSAS", rawevents::kCmdRespClear, 2},
    {"LM left clear", rawevents::kCmdLmLeftClear, 4},
    {"LM right clear", rawevents::kCmdLmRightClear, 5},
    {"snore clear", rawevents::kCmdSnoreClear, 6},
    {"arousal clear", rawevents::kCmdArousalClear, 7},
    {"mark 1 clear", rawevents::kCmdMarkClearFirst, 8},
    {"seizure clear", rawevents::kCmdSeizureClear, 9},
};

// Pages of one epoch and of two, three rows shown: row 2 the current page, row 3 the next.
struct PageLayout {
  const char* name;
  int pageSeconds;
  int pageListRow;  // row of the Page dialog's list for 30-s epochs
};
const PageLayout kLayouts[] = {{"pages of one epoch", 30, 0}, {"pages of two epochs", 60, 1}};
constexpr int kThreeRows = 1;  // row of the Page dialog's row list

class RangeDrag : public AppTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string((std::filesystem::temp_directory_path() /
                               ("qlm_range_drag_" + std::to_string(::getpid())))
                                  .string());
    std::filesystem::create_directories(*folder_);
    samples::Options o;
    o.kind = samples::Kind::Human;
    o.hours = 1.0;
    o.rateHz = kNightRate;
    o.seed = 5;
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, Night(), &error)) << error;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(*folder_, ec);
    delete folder_;
  }
  void TearDown() override {
    SeizureMarks.clear();
    WaveDetectParam = WaveDetectParamRecord{};
    RawPreviewMode = 0;
    PreviewKind = 0;
    RawSelection = RawSelectionState{};
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }
  static std::string Night() { return *folder_ + "/night.fyd"; }

  // The program started with the night's own settings, the sleep-disturbance roles the popup
  // offers all set, and the night open in 30-s epochs.
  void StartOnNight() {
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    SleepDstrbParam& roles = Doc().Params.sleepDstrb;
    roles.legRight.channel = kEogL;
    roles.snore.channel = kChinEmg;
    roles.arousal.channel = kC4A1;
    ASSERT_TRUE(OpenInThirtySecondPages(Night()));
    ASSERT_EQ(Doc().RecordInfo.startDateTime[3], 22) << "the night starts at 22:00:00";
  }
  // The result file saved by the program from epoch 10 of a range 60 s in.
  std::string ResultFromEpochTen() {
    const std::string raf = *folder_ + "/from_epoch_10.raf";
    if (std::filesystem::exists(raf)) return raf;
    StartOnNight();
    resultroads::SetAnalysisRangeStart(Frame(), kResultRangeStart);
    const int epochs = Doc().EpochTables.EpochCount();
    EXPECT_EQ(Frame().WriteResultAnalysisFile(Night(), raf, kResultFirstEpoch, epochs - 1, Doc().ResultMemos), 1);
    CloseRecordingWithCtrlHeld();
    Stop();
    return raf;
  }
  // The result file of a Multi-screening of the night, the whole montage one subject, that
  // starts at 22:02:30.
  std::string MultiScreeningResult() {
    const std::string raf = *folder_ + "/night_01.raf";
    if (std::filesystem::exists(raf)) return raf;
    EXPECT_TRUE(Start());
    LyrMultiScreeningSetting s{LyrMultiScreeningSetting::NoFile{}};
    s.FileList = {Night()};
    s.ChannelsPerAnimal = 12;
    s.ChannelAttributes.resize(12);
    s.ChannelFilters.resize(12);
    s.RangeStartMode = 1;
    s.RangeStartTime[4] = 22;
    s.RangeStartTime[5] = 2;
    s.RangeStartTime[6] = 30;
    LyrMultiScreening engine(s);
    EXPECT_EQ(engine.Run(), 1) << testing::PrintToString(engine.Notes());
    engine.EndProgress();
    testhooks::ProcessMessages();
    EXPECT_EQ(engine.ResultFiles(), std::vector<std::string>{raf});
    Stop();
    return raf;
  }
  // Starts the program on the night with the analysed range of the case.
  void OpenWithRange(const RangeCase& c) {
    std::string raf;
    if (c.road == RangeRoad::ResultFile) raf = ResultFromEpochTen();
    if (c.road == RangeRoad::MultiScreening) raf = MultiScreeningResult();
    testhooks::Reset();
    StartOnNight();
    if (c.road == RangeRoad::AnalysisRangeWindow) resultroads::SetAnalysisRangeStart(Frame(), c.startSeconds);
    if (!raf.empty()) resultroads::OpenResultByToolBar(Frame(), raf);
    ASSERT_EQ(Doc().ChInfo[0].startOffset, c.startSeconds * kNightRate) << "the range starts where the case says";
    OfferMarksAndSeizures();
  }
  // Mark type 1 on and shown; the detected-wave flags of the edition that has them, on C3-A2.
  void OfferMarksAndSeizures() {
    MarkTypeParam& marks = Doc().Params.markType;
    marks.triggerCount = 1;
    marks.items[0].triggerDetect = 1;
    marks.items[0].show = 1;
    marks.items[0].name = "Mark1";
    WaveDetectParam.channel = 0;
    AllocateSeizureMarksForEdition(12, Doc().RecordSeconds);
  }
  // Pages of the layout in three rows, by the Page dialog.
  void UsePages(const PageLayout& layout) {
    testhooks::ScriptDialog(LyrRawDlgPage::kTemplateId, [&layout](ui::Dialog& d) {
      d.Item(LyrRawDlgPage::kRowList).SetCurSel(kThreeRows);
      d.Item(LyrRawDlgPage::kPageList).SetCurSel(layout.pageListRow);
      d.SendMessage(ui::WM_COMMAND, ui::MakeLong(LyrRawDlgPage::kPageList, ui::LBN_SELCHANGE), 0);
      testhooks::ClickControl(d, ui::IDOK);
    });
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), 32775));
    ASSERT_EQ(PageSeconds, layout.pageSeconds);
    ASSERT_EQ(Doc().PageRows, 3);
  }

  LyrRawAreaView& Row(int r) { return *Frame().RawView()->Row(r)->AreaView(); }

  // Where a moment of the recording lies on the page: the page (of the analysed range) that
  // holds it, and the x of its column.
  struct OnPage {
    int page;
    int x;
  };
  OnPage Locate(double recordingSeconds, int rangeStart) {
    const double analysed = recordingSeconds - rangeStart;
    const int page = static_cast<int>(analysed / PageSeconds);
    const draw::Rect r = Row(2).GetPageRect(nullptr);
    const double columns = r.right - r.left + 1;
    const double into = analysed - page * PageSeconds;
    return {page, r.left + static_cast<int>(into * columns / PageSeconds + 0.5)};
  }
  int BandMiddle(int row, int channel) {
    int top = 0, bottom = 0;
    EXPECT_TRUE(Row(row).GetChannelBand(channel, &top, &bottom)) << "channel " << channel;
    return (top + bottom) / 2;
  }
  // The page holding `page` in the middle row, drawn (the columns' samples come from the draw).
  void ShowPage(int page) {
    Frame().SetPageByEpoch(page, page * (PageSeconds / kEpoch));
    Frame().RefreshAllViews(-1);
    testhooks::RenderWindow(Row(2));
    ASSERT_EQ(Doc().CurrentPage, page);
    ASSERT_FALSE(Doc().ChInfo[0].readX.empty());
  }
  static std::intptr_t At(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
  }
  // Press in one row, move into (and release in) another, from one channel's band into the
  // next's, the popup answered with `command`.
  void DragOnPage(int fromRow, int x1, int toRow, int x2, int channel, std::uint32_t command) {
    const int next = channel + 1 < Doc().RecordInfo.channelCount ? channel + 1 : channel - 1;
    testhooks::AnswerPopupMenu(command);
    Row(fromRow).SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, At(x1, BandMiddle(fromRow, channel)));
    Row(toRow).SendMessage(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, At(x2, BandMiddle(toRow, next)));
    Row(toRow).SendMessage(ui::WM_LBUTTONUP, 0, At(x2, BandMiddle(toRow, next)));
  }
  // The stretch [from, to] of the recording dragged from left to right, within a page or into the
  // next row's page.
  void Drag(double from, double to, int rangeStart, int channel, std::uint32_t command) {
    const OnPage a = Locate(from, rangeStart);
    const OnPage b = Locate(to, rangeStart);
    ASSERT_TRUE(b.page == a.page || b.page == a.page + 1) << from << " to " << to;
    ShowPage(a.page);
    DragOnPage(2, a.x, b.page == a.page ? 2 : 3, b.x, channel, command);
  }

  std::vector<std::uint8_t> TableOf(Table t) {
    SleepDstrbTables& tables = Doc().RecognitionTables;
    switch (t) {
      case Table::Resp: return tables.RespRcgnz();
      case Table::LmLeft: return tables.LMLeft();
      case Table::LmRight: return tables.LMRight();
      case Table::Snore: return tables.Snore();
      case Table::Arousal: return tables.ArousalRecognize();
      case Table::Mark1: {
        const std::uint8_t* flags = Doc().Marks.Flags(0);
        return flags != nullptr ? std::vector<std::uint8_t>(flags, flags + Doc().Marks.FlagLength())
                                : std::vector<std::uint8_t>{};
      }
      case Table::Seizure: return SeizureMarks;
      case Table::Stage: break;
    }
    std::vector<std::uint8_t> stages;
    for (int e = 0; e < Doc().EpochTables.EpochCount(); ++e)
      stages.push_back(static_cast<std::uint8_t>(Doc().EpochTables.GetStage(0, e, 0)));
    return stages;
  }
  static int PointsPerSecond(Table t) { return t == Table::Resp ? 4 : 10; }

  // The stretch of the recording a row drags over.
  static std::pair<double, double> Stretch(const DragRow& d, int rangeStart, int pageSeconds) {
    if (!d.acrossPages) return {d.from, d.to};
    const double pageEnd = rangeStart + (static_cast<int>((d.from - rangeStart) / pageSeconds) + 1) * pageSeconds;
    return {pageEnd - 8, pageEnd + 8};
  }

  // The run of `value` at the stretch's middle begins and ends with the stretch, on the analysed
  // clock, to a point either way (a column of the page is 0.06 s at most).
  ::testing::AssertionResult HoldsExactly(Table t, int value, double from, double to, int rangeStart) {
    const std::vector<std::uint8_t> table = TableOf(t);
    const int pps = PointsPerSecond(t);
    const auto first = static_cast<std::int64_t>((from - rangeStart) * pps);
    const auto end = static_cast<std::int64_t>((to - rangeStart) * pps);
    const std::int64_t middle = (first + end) / 2;
    if (middle < 0 || middle >= static_cast<std::int64_t>(table.size()))
      return ::testing::AssertionFailure() << "the table holds " << table.size() << " points";
    const auto holds = [&](std::int64_t i) { return table[static_cast<std::size_t>(i)] == value; };
    if (!holds(middle)) {
      std::int64_t nearest = -1;
      for (std::size_t i = 0; i < table.size(); ++i)
        if (holds(static_cast<std::int64_t>(i)) && (nearest < 0 || std::llabs(static_cast<std::int64_t>(i) - middle) <
                                                     std::llabs(nearest - middle)))
          nearest = static_cast<std::int64_t>(i);
      return ::testing::AssertionFailure() << "point " << middle << " (" << from << " s to " << to
                                           << " s of the recording) holds " << int(table[middle])
                                           << ", not " << value << "; the nearest " << value << " is at point "
                                           << nearest << ", " << (nearest - middle) / double(pps) << " s away";
    }
    std::int64_t runFirst = middle, runEnd = middle + 1;
    while (runFirst > 0 && holds(runFirst - 1)) --runFirst;
    while (runEnd < static_cast<std::int64_t>(table.size()) && holds(runEnd)) ++runEnd;
    if (std::llabs(runFirst - first) > 1 || std::llabs(runEnd - end) > 1)
      return ::testing::AssertionFailure() << "points " << runFirst << " to " << runEnd << " hold " << value
                                           << ", the stretch dragged is " << first << " to " << end;
    return ::testing::AssertionSuccess();
  }
  // Every point of the stretch is clear.
  ::testing::AssertionResult Cleared(Table t, double from, double to, int rangeStart) {
    const std::vector<std::uint8_t> table = TableOf(t);
    const int pps = PointsPerSecond(t);
    for (auto p = static_cast<std::int64_t>((from - rangeStart) * pps); p < (to - rangeStart) * pps; ++p)
      if (p >= 0 && p < static_cast<std::int64_t>(table.size()) && table[static_cast<std::size_t>(p)] != 0)
        return ::testing::AssertionFailure() << "point " << p << " still holds " << int(table[p]);
    return ::testing::AssertionSuccess();
  }
  // The stages: exactly the epochs the stretch touches hold the code; the others are as before.
  ::testing::AssertionResult StagesHold(const std::vector<std::uint8_t>& before, int code, double from, double to,
                                        int rangeStart) {
    const std::vector<std::uint8_t> now = TableOf(Table::Stage);
    const int first = static_cast<int>((from - rangeStart) / kEpoch);
    const int last = static_cast<int>((to - rangeStart) / kEpoch);
    for (int e = 0; e < static_cast<int>(now.size()); ++e) {
      const int expected = e >= first && e <= last ? code : before[static_cast<std::size_t>(e)];
      if (now[static_cast<std::size_t>(e)] != expected)
        return ::testing::AssertionFailure() << "epoch " << e << " holds " << int(now[e]) << ", expected " << expected
                                             << " (the stretch lies on epochs " << first << " to " << last << ")";
    }
    return ::testing::AssertionSuccess();
  }

  static std::string* folder_;
};
std::string* RangeDrag::folder_ = nullptr;

TEST_F(RangeDrag, EveryRangeCommandActsOnTheStretchDraggedWhereverTheRangeStarts) {
  for (const RangeCase& c : kRangeCases) {
    for (const PageLayout& layout : kLayouts) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << layout.name);
      ASSERT_NO_FATAL_FAILURE(OpenWithRange(c));
      ASSERT_NO_FATAL_FAILURE(UsePages(layout));
      const int rs = c.startSeconds;
      for (const DragRow& d : kDrags) {
        if (!c.sleepDisturbanceRoles && NeedsSleepDisturbanceRoles(d.table)) continue;
        SCOPED_TRACE(d.what);
        const auto [from, to] = Stretch(d, rs, PageSeconds);
        const std::vector<std::uint8_t> stagesBefore = TableOf(Table::Stage);
        ASSERT_NO_FATAL_FAILURE(Drag(from, to, rs, d.channel, d.command));
        if (d.table == Table::Stage) {
          EXPECT_TRUE(StagesHold(stagesBefore, d.value, from, to, rs));
        } else {
          EXPECT_TRUE(HoldsExactly(d.table, d.value, from, to, rs));
        }
      }

      // The OSAS box stands on the air flow where it was dragged: its two sides are the page's
      // columns of the stretch's ends.
      if (c.sleepDisturbanceRoles) {
        const DragRow& osas = kDrags[2];
        const OnPage a = Locate(osas.from, rs);
        const OnPage b = Locate(osas.to, rs);
        ShowPage(a.page);
        const draw::Image page = testhooks::RenderWindow(Row(2));
        const draw::ColorRef ink = Doc().Params.sleepDstrb.eventColours[2];
        int top = 0, bottom = 0, unused = 0;
        ASSERT_TRUE(Row(2).GetChannelBand(kAirflow, &top, &unused));
        ASSERT_TRUE(Row(2).GetChannelBand(kAirflow + 2, &unused, &bottom));  // thorax, abdomen below
        // The box and its name in the box colour, looked for a little beyond the stretch's ends.
        int left = -1, right = -1;
        for (int x = std::max(a.x - 12, 0); x <= std::min(b.x + 12, page.Width() - 1); ++x)
          for (int y = top; y <= bottom; ++y)
            if (page.GetPixel(x, y) == ink) {
              if (left < 0) left = x;
              right = x;
            }
        EXPECT_GE(left, 0) << "no box on the air flow where the OSAS was dragged";
        if (left >= 0) {
          EXPECT_NEAR(left, a.x, 2);
          EXPECT_NEAR(right, b.x, 2);
        }
      }

      for (const ClearRow& k : kClears) {
        const DragRow& set = kDrags[k.setRow];
        if (!c.sleepDisturbanceRoles && NeedsSleepDisturbanceRoles(set.table)) continue;
        SCOPED_TRACE(k.what);
        const auto [from, to] = Stretch(set, rs, PageSeconds);
        ASSERT_NO_FATAL_FAILURE(Drag(from - 1, to + 1, rs, set.channel, k.command));
        EXPECT_TRUE(Cleared(set.table, from, to, rs));
      }
      if (c.sleepDisturbanceRoles) {
        // The hypopnea, never cleared, stands as it was set.
        const DragRow& hypopnea = kDrags[3];
        const auto [from, to] = Stretch(hypopnea, rs, PageSeconds);
        EXPECT_TRUE(HoldsExactly(hypopnea.table, hypopnea.value, from, to, rs)) << "after the clearing";
      }
      CloseRecordingWithCtrlHeld();
      Stop();
    }
  }
}

// The stretches dragged are saved where they were dragged: the result file saved by the program
// and opened again on the night holds them at the same moments of the recording.
TEST_F(RangeDrag, SavedAndOpenedAgainTheScoringStandsWhereItWasDragged) {
  for (const RangeCase& c : kRangeCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenWithRange(c));
    ASSERT_NO_FATAL_FAILURE(UsePages(kLayouts[1]));
    const int rs = c.startSeconds;
    struct Dragged {
      const DragRow* row;
      double from, to;
    };
    std::vector<Dragged> dragged;
    for (const DragRow& d : kDrags) {
      // The detected-wave flags are kept by the edition that has them only.
      if ((d.table == Table::Seizure && !WaveDetectAvailable()) ||
          (!c.sleepDisturbanceRoles && NeedsSleepDisturbanceRoles(d.table)))
        continue;
      const auto [from, to] = Stretch(d, rs, PageSeconds);
      ASSERT_NO_FATAL_FAILURE(Drag(from, to, rs, d.channel, d.command));
      dragged.push_back({&d, from, to});
    }
    const std::string saved = *folder_ + "/saved.raf";
    std::filesystem::remove(saved);
    testhooks::AnswerFileDialog(ui::IDOK, {saved});
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_RESULT_FILE_SAVE));
    ASSERT_TRUE(std::filesystem::exists(saved)) << testing::PrintToString(BoxTexts());
    CloseRecordingWithCtrlHeld();
    Stop();

    testhooks::Reset();
    StartOnNight();
    resultroads::OpenResultByToolBar(Frame(), saved);
    ASSERT_EQ(Doc().ChInfo[0].startOffset, rs * kNightRate) << "the saved range starts where it did";
    for (const auto& [row, from, to] : dragged) {
      const DragRow& d = *row;
      SCOPED_TRACE(d.what);
      if (d.table == Table::Stage) {
        const int first = static_cast<int>((from - rs) / kEpoch);
        const int last = static_cast<int>((to - rs) / kEpoch);
        for (int e = first; e <= last; ++e) EXPECT_EQ(Doc().EpochTables.GetStage(0, e, 0), d.value) << "epoch " << e;
      } else {
        EXPECT_TRUE(HoldsExactly(d.table, d.value, from, to, rs));
      }
    }
    CloseRecordingWithCtrlHeld();
    Stop();
  }
}

// "Cursor..." of the air flow in the sleep-disturbance window opened from the Screening window:
// the level is measured over the page's samples of the stretch dragged, and up to the page's
// last sample when the drag is let go past the page's end.
TEST_F(RangeDrag, TheLevelIsMeasuredOverTheStretchDragged) {
  constexpr int kAirflowCursor = 1437;
  for (const RangeCase& c : kRangeCases) {
    if (!c.sleepDisturbanceRoles) continue;  // no air flow to measure on
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenWithRange(c));
    ASSERT_NO_FATAL_FAILURE(UsePages(kLayouts[1]));
    const int rs = c.startSeconds;
    const DragRow& osas = kDrags[2];
    const OnPage a = Locate(osas.from, rs);
    const OnPage b = Locate(osas.to, rs);
    ASSERT_EQ(a.page, b.page);
    ShowPage(a.page);
    const int pageFirst = (a.page * PageSeconds) * kNightRate;  // on the analysed clock
    // A column of a page of two epochs spans about three samples; two columns either way.
    const int kColumnSamples = 2 * (PageSeconds * kNightRate) / (Row(2).GetPageRect(nullptr).Width() + 1) + 2;
    Frame().OnScreening();
    LyrDlgScreening* screening = Frame().ScreeningDlg;
    ASSERT_NE(screening, nullptr);
    screening->Item(IDC_SCR_LIST).SetCurSel(0);
    screening->CheckDlgButton(IDC_SCR_CONTINUATION, 1);
    ASSERT_TRUE(screening->ClickButton(IDC_SCR_SLEEP_DISTURBANCE));
    LyrRawDlgSleepDisturbanceParent* dlg = Frame().SleepDisturbanceParentDlg;
    ASSERT_NE(dlg, nullptr);
    struct Pick {
      int row = -1, channel = -1, first = -1, last = -1;
    };
    const auto measure = [&](int x1, int x2) {
      Pick got;
      testhooks::ScriptDialog(IDD_SLEEP_DISTURBANCE_CNFRM, [&got](ui::Dialog& d) {
        auto& confirm = dynamic_cast<LyrRawDlgSleepDisturbanceCnfrm&>(d);
        got = {confirm.m_PageBufferKind, confirm.m_MarkedChannel, confirm.m_StartSample, confirm.m_EndSample};
        d.ClickButton(ui::IDCANCEL);
      });
      EXPECT_TRUE(dlg->m_RespPage.ClickButton(kAirflowCursor));
      EXPECT_EQ(RawPreviewMode, 1);
      const int y = BandMiddle(2, kAirflow);
      Row(2).SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, At(x1, y));
      Row(2).SendMessage(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, At(x2, y + 4));
      Row(2).SendMessage(ui::WM_LBUTTONUP, 0, At(x2, y + 4));
      Row(2).SendMessage(ui::WM_RBUTTONUP, 0, At(x2, y));  // the pick ends
      return got;
    };
    const Pick inPage = measure(a.x, b.x);
    EXPECT_EQ(inPage.row, 2);
    EXPECT_EQ(inPage.channel, kAirflow);
    EXPECT_NEAR(inPage.first, (osas.from - rs) * kNightRate - pageFirst, kColumnSamples);
    EXPECT_NEAR(inPage.last, (osas.to - rs) * kNightRate - pageFirst, kColumnSamples);
    const draw::Rect page = Row(2).GetPageRect(nullptr);
    const Pick pastEnd = measure(a.x, page.right + 30);
    EXPECT_NEAR(pastEnd.first, (osas.from - rs) * kNightRate - pageFirst, kColumnSamples);
    EXPECT_EQ(pastEnd.last, PageSeconds * kNightRate - 1) << "the page's last sample";
    dlg->ClickButton(ui::IDCANCEL);
    screening->ClickButton(ui::IDCANCEL);
    testhooks::ProcessMessages();
    CloseRecordingWithCtrlHeld();
    Stop();
  }
}

}  // namespace

namespace {

// The simple spectrum (its workspace pane forward) is taken from the stretch under the span box:
// the same values as the spectrum of the page's samples from the moment at the box's left edge.
TEST_F(RangeDrag, TheSimpleSpectrumIsTakenWhereTheSpanBoxStands) {
  constexpr int kSimpleSpectrumPane = 2;
  constexpr double kMoment = 574;  // near its page's start: the box is not moved left
  for (const RangeCase& c : kRangeCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenWithRange(c));
    ASSERT_NO_FATAL_FAILURE(UsePages(kLayouts[1]));
    const int rs = c.startSeconds;
    Doc().Params.fftPage.simpleFftPoints = 256;  // 4 s at 64 Hz
    Doc().Params.fftPage.simpleAveraging = 1;
    const OnPage at = Locate(kMoment, rs);
    ShowPage(at.page);
    Frame().WorkspaceTabs.SelectPane(kSimpleSpectrumPane);
    Frame().WorkspaceTabs.ShowSelectedPane(kSimpleSpectrumPane);
    ASSERT_EQ(RawPreviewMode, 2);
    const int y = BandMiddle(2, 0);
    Row(2).SendMessage(ui::WM_MOUSEMOVE, 0, At(at.x, y));
    ASSERT_EQ(Row(2).SpectrumSpanBox().left, at.x);
    Row(2).SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, At(at.x, y));
    Row(2).SendMessage(ui::WM_LBUTTONUP, 0, At(at.x, y));
    ASSERT_EQ(Doc().SimpleSpectrum.channel, 0);
    const std::vector<float> picked = Doc().SimpleSpectrum.values;
    ASSERT_FALSE(picked.empty());
    // The page's sample of the moment, and the nearest start within a column or two whose
    // spectrum is the one picked.
    const int moment = static_cast<int>((kMoment - rs - at.page * PageSeconds) * kNightRate);
    int found = -1;
    for (int k = 0; k <= 8 && found < 0; ++k)
      for (int start : {moment - k, moment + k})
        if (found < 0 && Doc().CalcSimpleFFTData(2, 0, start) == 1 && Doc().SimpleSpectrum.values == picked)
          found = start;
    EXPECT_GE(found, 0) << "no spectrum within 8 samples of " << moment << " is the one picked";
    Frame().WorkspaceTabs.SelectPane(0);
    Frame().WorkspaceTabs.ShowSelectedPane(0);
    CloseRecordingWithCtrlHeld();
    Stop();
  }
}

}  // namespace

namespace {

// While the button is held the toolkit sends every move and the release to the row where the
// button went down, in that row's client coordinates: a point of another row lies above or below
// its client area. A drag shown by its bands opens the popup wherever it is let go on the waves,
// in any row and at any height, except on the anchor's column or on the anchor's own height in
// its row; the stage and the SAS event it sets run between the samples under the two points, as
// the bands showed them.
TEST_F(RangeDrag, ADragLetGoInAnyRowOpensThePopupOnTheStretchItsBandsShowed) {
  struct Case {
    const char* what;
    int pressRow;
    double pressAt;  // of the page's width
    int releaseRow;
    double releaseAt;
    int dy;  // release height in its row against the anchor's in its own
    bool popup;
  };
  const Case cases[] = {
      {"within the row, a pixel below the anchor's height", 2, 0.2, 2, 0.7, 1, true},
      {"within the row, a pixel above the anchor's height, leftwards", 2, 0.8, 2, 0.3, -1, true},
      {"within the row at the anchor's own height", 2, 0.2, 2, 0.7, 0, false},
      {"into the next row at the same height", 2, 0.7, 3, 0.3, 0, true},
      {"into the next row a pixel below", 2, 0.6, 3, 0.4, 1, true},
      {"into the row after the next at the same height", 1, 0.6, 3, 0.4, 0, true},
      {"up into the row above at the same height", 2, 0.3, 1, 0.7, 0, true},
      {"up two rows a pixel above", 3, 0.2, 1, 0.8, -1, true},
      {"the anchor's column in the next row", 2, 0.5, 3, 0.5, 0, false},
      {"the anchor's column in the row above", 2, 0.5, 1, 0.5, 7, false},
  };
  // The stage and the SAS event of each drag, turn about, so that each writes something new.
  struct Commands {
    std::uint32_t stage;
    int stageCode;
    std::uint32_t sas;
    int sasCode;
  };
  const Commands kCommands[] = {{32810, 1, rawevents::kCmdOsas, 1}, {32814, 5, rawevents::kCmdCsas, 3}};
  constexpr int kPage = 10;  // rows 1 to 3 show pages 9 to 11 of the analysed range
  const RangeCase& range = kRangeCases[2];  // 60 s in
  ASSERT_NO_FATAL_FAILURE(OpenWithRange(range));
  ASSERT_NO_FATAL_FAILURE(UsePages(kLayouts[0]));
  const int rs = range.startSeconds;
  ASSERT_NO_FATAL_FAILURE(ShowPage(kPage));

  int popups = 0;
  std::array<draw::Rect, kRawSelectionRows> shownBands{};
  testhooks::WatchPopupMenus([&] {
    ++popups;
    shownBands = RawSelection.band;
  });
  const draw::Rect page = Row(2).GetPageRect(nullptr);
  const int y = BandMiddle(2, kAirflow);
  const auto hasEdge = [](const draw::Rect& band, int x) { return band.left == x || band.right == x; };
  const auto xAt = [&](double part) { return page.left + static_cast<int>(part * (page.right - page.left)); };
  // The moment of the recording at a column of a row.
  const auto momentAt = [&](int row, int x) {
    return rs + (kPage + row - 2) * PageSeconds + double(x - page.left) * PageSeconds / (page.right - page.left + 1);
  };

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    for (bool sas : {false, true}) {
      if (sas && !c.popup) continue;  // nothing to choose
      SCOPED_TRACE(testing::Message() << c.what << (sas ? ", SAS" : ", stage"));
      ASSERT_NO_FATAL_FAILURE(ShowPage(kPage));
      const Commands& k = kCommands[i % std::size(kCommands)];
      LyrRawAreaView& pressed = Row(c.pressRow);
      const ui::Point anchor{xAt(c.pressAt), y};
      const ui::Point releaseInRow{xAt(c.releaseAt), y + c.dy};
      const ui::Point release = pressed.ScreenToClient(Row(c.releaseRow).ClientToScreen(releaseInRow));
      ASSERT_EQ(release.y - releaseInRow.y == 0, c.releaseRow == c.pressRow) << "the rows lie one above the other";
      // On the way the pointer passes well clear of the anchor, so that the press is a drag.
      const ui::Point detour{(anchor.x + release.x) / 2 + 15, (anchor.y + release.y) / 2 + 12};
      const std::vector<std::uint8_t> stagesBefore = TableOf(Table::Stage);
      const std::vector<std::uint8_t> respBefore = TableOf(Table::Resp);
      const int popupsBefore = popups;
      if (c.popup) testhooks::AnswerPopupMenu(sas ? k.sas : k.stage);
      pressed.SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, At(anchor.x, anchor.y));
      pressed.SendMessage(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, At(detour.x, detour.y));
      ASSERT_EQ(RawSelection.pressState, 2) << "the press became a drag";
      pressed.SendMessage(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, At(release.x, release.y));
      const draw::Rect& following = RawSelection.band[static_cast<std::size_t>(c.releaseRow)];
      EXPECT_TRUE(hasEdge(following, releaseInRow.x))
          << "the band under the pointer shows " << following.left << ".." << following.right
          << ", the pointer is at " << releaseInRow.x;
      pressed.SendMessage(ui::WM_LBUTTONUP, 0, At(release.x, release.y));

      EXPECT_EQ(RawSelection.pressState, 0);
      for (const draw::Rect& band : RawSelection.band) EXPECT_EQ(band, draw::Rect{}) << "a band was left";
      EXPECT_EQ(Doc().CurrentPage, kPage) << "a drag is no click";
      if (!c.popup) {
        EXPECT_EQ(popups, popupsBefore) << "a popup opened";
        EXPECT_EQ(TableOf(Table::Stage), stagesBefore);
        EXPECT_EQ(TableOf(Table::Resp), respBefore);
        continue;
      }
      ASSERT_EQ(popups, popupsBefore + 1) << "no popup opened";
      // The bands as the popup opened: the anchor's row from the anchor's column, the release
      // row up to the release column.
      EXPECT_TRUE(hasEdge(shownBands[static_cast<std::size_t>(c.pressRow)], anchor.x))
          << "the anchor's row shows " << shownBands[static_cast<std::size_t>(c.pressRow)].left << ".."
          << shownBands[static_cast<std::size_t>(c.pressRow)].right << ", the anchor is at " << anchor.x;
      EXPECT_TRUE(hasEdge(shownBands[static_cast<std::size_t>(c.releaseRow)], releaseInRow.x))
          << "the release row shows " << shownBands[static_cast<std::size_t>(c.releaseRow)].left << ".."
          << shownBands[static_cast<std::size_t>(c.releaseRow)].right << ", the release is at " << releaseInRow.x;
      // The stretch between the moments under the two points, whichever comes first.
      const double a = momentAt(c.pressRow, anchor.x);
      const double b = momentAt(c.releaseRow, releaseInRow.x);
      const double from = std::min(a, b), to = std::max(a, b);
      if (sas) {
        EXPECT_TRUE(HoldsExactly(Table::Resp, k.sasCode, from, to, rs));
      } else {
        EXPECT_TRUE(StagesHold(stagesBefore, k.stageCode, from, to, rs));
      }
    }
  }
}

}  // namespace

namespace {

// What the user does while the left button holds a drag, through the program's own input path.
enum class WhileHeld { WheelDown, WheelUp, PageDown, DownKey, StageKey, StageKeyOnThePagesLastEpoch };
struct HeldCase {
  const char* what;
  WhileHeld action;
};
const HeldCase kWhileHeld[] = {
    {"one wheel notch down", WhileHeld::WheelDown},
    {"one wheel notch up", WhileHeld::WheelUp},
    {"PgDn", WhileHeld::PageDown},
    {"the Down key", WhileHeld::DownKey},
    {"a keypad stage key", WhileHeld::StageKey},
    {"a keypad stage key on the page's last epoch", WhileHeld::StageKeyOnThePagesLastEpoch},
};

// Three rows of pages of one epoch and of five minutes, and the page the middle row shows.
struct HeldLayout {
  const char* name;
  int pageSeconds;
  int page;
};
const HeldLayout kHeldLayouts[] = {{"30-s pages", 30, 10}, {"5-min pages", 300, 5}};

class DragHeld : public RangeDrag {
 protected:
  void UseLayout(const HeldLayout& layout) {
    const std::vector<PageChoice> choices = PageChoicesForEpoch(kEpoch);
    const auto at = std::find_if(choices.begin(), choices.end(),
                                 [&](const PageChoice& c) { return c.seconds == layout.pageSeconds; });
    ASSERT_NE(at, choices.end()) << layout.pageSeconds << "-s pages are not offered";
    const PageLayout pages{layout.name, layout.pageSeconds, static_cast<int>(at - choices.begin())};
    ASSERT_NO_FATAL_FAILURE(UsePages(pages));
  }
  // The moment of the recording at a column of a row of the page shown.
  double MomentAt(int row, int x, int rangeStart) {
    const draw::Rect page = Row(2).GetPageRect(nullptr);
    return rangeStart + (Doc().CurrentPage + row - 2) * PageSeconds +
           double(x - page.left) * PageSeconds / (page.right - page.left + 1);
  }
  // Presses on row 2's air flow at `anchor` and moves, by a detour well clear of it, into row 3
  // at `end`: the press is a drag, and its bands show. Returns the end in row 2's coordinates.
  // The button and the pointer come as the window system delivers them, so that the toolkit
  // knows the button held.
  ui::Point HoldDrag(ui::Point anchor, ui::Point end) {
    const ui::Point release = Row(2).ScreenToClient(Row(3).ClientToScreen(end));
    testhooks::PressMouse(Row(2), anchor);
    testhooks::MoveMouse(Row(2), {anchor.x + 20, anchor.y + 15}, true);
    testhooks::MoveMouse(Row(2), release, true);
    EXPECT_EQ(RawSelection.pressState, 2) << "the press became a drag";
    return release;
  }
  // A press held at `anchor`, or a drag from it on to `end`; `at` is where the pointer stands.
  void HoldPress(bool drag, ui::Point anchor, ui::Point end, ui::Point* at) {
    *at = anchor;
    if (drag) {
      *at = HoldDrag(anchor, end);
    } else {
      testhooks::PressMouse(Row(2), anchor);
      ASSERT_EQ(RawSelection.pressState, 1);
    }
  }
  void Do(WhileHeld action) {
    switch (action) {
      case WhileHeld::WheelDown:
      case WhileHeld::WheelUp:
        ASSERT_TRUE(testhooks::TurnWheel(Row(2), Row(2).GetClientRect().CenterPoint(),
                                         action == WhileHeld::WheelDown ? -ui::WHEEL_DELTA : ui::WHEEL_DELTA));
        break;
      case WhileHeld::PageDown: testhooks::SendToolkitKey(Frame(), ui::VK_NEXT); break;
      case WhileHeld::DownKey: testhooks::SendToolkitKey(Frame(), ui::VK_DOWN); break;
      case WhileHeld::StageKey:
      case WhileHeld::StageKeyOnThePagesLastEpoch: {
        const int epoch = Doc().CurrentEpoch;
        testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 1);
        ASSERT_EQ(Doc().CurrentEpoch, epoch + 1) << "the key scored the epoch and stepped on";
        break;
      }
    }
    testhooks::ProcessMessages();
  }
  // Each row shows what a fresh drawing of it shows: the stages the tables hold, no band.
  void RowsShowTheTables(const std::string& when) {
    testhooks::ProcessMessages();
    for (int r = 1; r <= 3; ++r) {
      const draw::Image shown = testhooks::ShownImage(Row(r));
      const draw::Image fresh = testhooks::RenderWindow(Row(r));
      ASSERT_FALSE(shown.IsNull());
      ASSERT_EQ(shown.GetSize(), fresh.GetSize());
      int differ = 0;
      draw::Point at{-1, -1};
      for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
          if (shown.GetPixel(x, y) != fresh.GetPixel(x, y) && differ++ == 0) at = {x, y};
      EXPECT_EQ(differ, 0) << "row " << r << " " << when << " does not show what the tables hold: " << differ
                           << " pixels differ from a fresh drawing, the first at (" << at.x << ", " << at.y << ")";
    }
  }
};

// While the button holds a drag across rows 2 and 3, the wheel, a page or arrow key or a keypad
// stage key moves the page or scores: what the release sets is exactly the stretch its bands
// showed as the popup opened (the stage read back from the table), or nothing at all, no popup
// and no band left; and every row then shows the stages the table holds.
TEST_F(DragHeld, WhatAReleaseSetsAfterThePageMovedUnderTheDragIsWhatItsBandsShowed) {
  constexpr std::uint32_t kStage = 32814;
  constexpr int kStageCode = 5;
  for (const RangeCase& range : {kRangeCases[0], kRangeCases[2]}) {
    for (const HeldLayout& layout : kHeldLayouts) {
      SCOPED_TRACE(testing::Message() << range.name << ", " << layout.name);
      ASSERT_NO_FATAL_FAILURE(OpenWithRange(range));
      ASSERT_NO_FATAL_FAILURE(UseLayout(layout));
      const int rs = range.startSeconds;
      int popups = 0;
      std::array<draw::Rect, kRawSelectionRows> shownBands{};
      testhooks::WatchPopupMenus([&] {
        ++popups;
        shownBands = RawSelection.band;
        testhooks::AnswerPopupMenu(kStage);
      });
      for (const HeldCase& c : kWhileHeld) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ShowPage(layout.page));
        if (c.action == WhileHeld::StageKeyOnThePagesLastEpoch) {
          const int perPage = PageSeconds / kEpoch;
          Frame().JumpToEpoch((layout.page + 1) * perPage - 1, 1);
        }
        const draw::Rect page = Row(2).GetPageRect(nullptr);
        const auto xAt = [&](double part) { return page.left + static_cast<int>(part * (page.right - page.left)); };
        // A third and two thirds into the page: inside an epoch, never on its edge.
        const ui::Point anchor{xAt(0.35), BandMiddle(2, kAirflow)};
        const ui::Point end{xAt(0.65), BandMiddle(3, kAirflow + 1)};
        const ui::Point release = HoldDrag(anchor, end);
        ASSERT_NO_FATAL_FAILURE(Do(c.action));
        const std::vector<std::uint8_t> stagesBefore = TableOf(Table::Stage);
        const int popupsBefore = popups;
        // The pointer wiggles on, and the button is let go where it was.
        testhooks::MoveMouse(Row(2), {release.x + 1, release.y}, true);
        testhooks::MoveMouse(Row(2), release, true);
        testhooks::ReleaseMouse(Row(2), release);
        testhooks::ProcessMessages();

        EXPECT_EQ(RawSelection.pressState, 0);
        for (const draw::Rect& band : RawSelection.band) EXPECT_EQ(band, draw::Rect{}) << "a band was left";
        if (popups == popupsBefore) {
          EXPECT_EQ(TableOf(Table::Stage), stagesBefore) << "a release without a popup set stages";
        } else {
          ASSERT_EQ(popups, popupsBefore + 1);
          // The stretch from the left edge of the earliest band to the right edge of the last,
          // on the page shown.
          int first = -1, last = -1;
          for (int r = 0; r < kRawSelectionRows; ++r) {
            if (shownBands[static_cast<std::size_t>(r)].right <= shownBands[static_cast<std::size_t>(r)].left) continue;
            if (first < 0) first = r;
            last = r;
          }
          ASSERT_GE(first, 0) << "the popup opened without a band";
          const double from = MomentAt(first, shownBands[static_cast<std::size_t>(first)].left, rs);
          const double to = MomentAt(last, shownBands[static_cast<std::size_t>(last)].right, rs);
          EXPECT_TRUE(StagesHold(stagesBefore, kStageCode, from, to, rs))
              << "the bands showed " << from << " s to " << to << " s of the recording";
        }
        ASSERT_NO_FATAL_FAILURE(RowsShowTheTables("after the release"));
      }
      CloseRecordingWithCtrlHeld();
      Stop();
    }
  }
}

// A request from another program that comes while the button holds a drag, or a press that may
// become one, is refused with its cause, and no box takes the release: the recording and its
// results stay, the drag's release sets the stretch its bands show, and the press's release
// makes the epoch under it current.
TEST_F(DragHeld, ARequestWhileTheButtonIsHeldIsRefusedAndTheReleaseActsOnWhatItWasDrawnOver) {
  constexpr std::uint32_t kStage = 32814;
  constexpr int kStageCode = 5;
  const RangeCase& range = kRangeCases[2];
  ASSERT_NO_FATAL_FAILURE(OpenWithRange(range));
  ASSERT_NO_FATAL_FAILURE(UseLayout(kHeldLayouts[1]));
  const int rs = range.startSeconds;
  const int page = kHeldLayouts[1].page;
  ASSERT_NO_FATAL_FAILURE(ShowPage(page));
  ASSERT_TRUE(Frame().IsListeningForRemoteRequests());
  const std::string recording = Doc().RecordInfo.path;
  const draw::Rect rect = Row(2).GetPageRect(nullptr);
  const auto xAt = [&](double part) { return rect.left + static_cast<int>(part * (rect.right - rect.left)); };
  const auto request = [&](const char* when) {
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    const std::uint64_t contents = ui::DocumentContentsGeneration();
    const std::int64_t answer = remotereq::Send(Night());
    EXPECT_EQ(answer, kRemoteAnswerRefusedDragHeld) << when;
    EXPECT_TRUE(IsRemoteRefusal(answer)) << when << ": the sender may send it again";
    EXPECT_NE(res::LoadString(RemoteAnswerTextId(answer)).find("dragging"), std::string::npos)
        << when << ": the sender is not told why";
    EXPECT_EQ(testhooks::ShownMessageBoxes().size(), boxes) << when << ": a box came up under the held button";
    EXPECT_EQ(ui::DocumentContentsGeneration(), contents) << when << ": the recording was let go of";
    EXPECT_EQ(Doc().RecordInfo.path, recording);
    EXPECT_EQ(Doc().CurrentPage, page) << when;
  };

  // A drag from row 2 into row 3. Its popup, opened by the release, takes the mouse as it shows
  // (the platform tells every window so): the drag stays, its bands with it, for the command.
  int popups = 0;
  bool heldUnderPopup = false;
  std::array<draw::Rect, kRawSelectionRows> shownBands{};
  testhooks::WatchPopupMenus([&] {
    ++popups;
    for (int r = 0; r < kRawSelectionRows; ++r) Row(r).SendMessage(ui::WM_CANCELMODE);
    heldUnderPopup = RangeDragHeld();
    shownBands = RawSelection.band;
  });
  const ui::Point anchor{xAt(0.35), BandMiddle(2, kAirflow)};
  const ui::Point release = HoldDrag(anchor, {xAt(0.65), BandMiddle(3, kAirflow + 1)});
  ASSERT_NO_FATAL_FAILURE(request("while a drag is held"));
  const std::vector<std::uint8_t> stagesBefore = TableOf(Table::Stage);
  testhooks::AnswerPopupMenu(kStage);
  testhooks::ReleaseMouse(Row(2), release);
  ASSERT_EQ(popups, 1) << "the release opened no popup";
  EXPECT_TRUE(heldUnderPopup) << "the drag ended as its popup showed";
  EXPECT_FALSE(shownBands[2].IsEmpty() || shownBands[3].IsEmpty()) << "the bands went as the popup showed";
  EXPECT_TRUE(StagesHold(stagesBefore, kStageCode, MomentAt(2, shownBands[2].left, rs),
                         MomentAt(3, shownBands[3].right, rs), rs));
  ASSERT_NO_FATAL_FAILURE(RowsShowTheTables("after the drag"));

  // A press that has not moved: its release is a click.
  const ui::Point press{xAt(0.75), BandMiddle(3, kAirflow)};
  testhooks::PressMouse(Row(3), press);
  ASSERT_NO_FATAL_FAILURE(request("while a press is held"));
  testhooks::ReleaseMouse(Row(3), press);
  EXPECT_EQ(popups, 1) << "a click opened the popup";
  const int perPage = PageSeconds / kEpoch;
  EXPECT_EQ(Doc().CurrentEpoch, (page + 1) * perPage + 7) << "the click made the epoch under it current";
  CloseRecordingWithCtrlHeld();
}

// What takes the release of a press or drag held on the page: a window that a key opens over
// it and the user closes with Escape, or a menu opened by the keyboard and closed with Escape.
enum class Taker { OpenDialog, SaveQuestion, FileMenu };
struct TakerCase {
  const char* what;
  Taker taker;
};
const TakerCase kTakers[] = {
    {"Ctrl+O with nothing unsaved: the Open dialog", Taker::OpenDialog},
    {"Ctrl+O with unsaved scoring: the save question", Taker::SaveQuestion},
    {"Alt+F: the File menu", Taker::FileMenu},
};

// A press or drag whose release a modal window or a menu took ends as that window or menu opens,
// as the right button's cancel ends it: the toolkit says the button is up, no band is left and
// nothing holds the page. Right after, with no mouse event, a request from another program is
// carried out as with no press (the unsaved scoring offered for saving first); a move with no
// button held draws no band, and a click picks its epoch and opens no menu.
TEST_F(DragHeld, APressWhoseReleaseAModalWindowOrAMenuTookEndsAsTheyOpen) {
  const RangeCase& range = kRangeCases[2];
  const HeldLayout& layout = kHeldLayouts[1];
  for (const TakerCase& t : kTakers) {
    for (bool drag : {false, true}) {
      SCOPED_TRACE(testing::Message() << t.what << (drag ? ", a drag held" : ", a press held"));
      ASSERT_NO_FATAL_FAILURE(OpenWithRange(range));
      ASSERT_NO_FATAL_FAILURE(UseLayout(layout));
      const int page = layout.page;
      const int perPage = PageSeconds / kEpoch;
      const draw::Rect rect = Row(2).GetPageRect(nullptr);
      const auto xAt = [&](double part) { return rect.left + static_cast<int>(part * (rect.right - rect.left)); };
      const ui::Point anchor{xAt(0.35), BandMiddle(2, kAirflow)};
      const ui::Point end{xAt(0.65), BandMiddle(3, kAirflow + 1)};
      int popups = 0;
      testhooks::WatchPopupMenus([&] { ++popups; });

      // Holds the button on the page, and lets it go over what the key opens.
      const auto holdAndLoseTheRelease = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NO_FATAL_FAILURE(ShowPage(page));
        if (t.taker == Taker::SaveQuestion && ResultModifiedState != 2) {
          testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 1);
          ASSERT_NO_FATAL_FAILURE(ShowPage(page));
          ASSERT_EQ(ResultModifiedState, 2) << "the keypad scored";
        }
        if (t.taker == Taker::OpenDialog) {
          ASSERT_NE(ResultModifiedState, 2) << "nothing is unsaved";
        }
        ui::Point at;
        ASSERT_NO_FATAL_FAILURE(HoldPress(drag, anchor, end, &at));
        ASSERT_TRUE(RangeDragHeld());
        int stateWhenShown = -1;
        if (t.taker == Taker::FileMenu) {
          ASSERT_TRUE(testhooks::SendKeyToTopLevel(testhooks::NativeWindowId(Frame()), 'F', false, false, true));
          ASSERT_TRUE(testhooks::ShownPopupMenu().has_value()) << "Alt+F opened no menu";
          stateWhenShown = RawSelection.pressState;
          testhooks::ReleaseMouse(Row(2), at);
          EXPECT_EQ(RawSelection.pressState, 0);
          ASSERT_TRUE(testhooks::ChooseInShownPopupMenu(-1));
          testhooks::ProcessMessages();
          ASSERT_FALSE(testhooks::ShownPopupMenu().has_value()) << "Escape left the menu open";
        } else {
          if (t.taker == Taker::OpenDialog) testhooks::ShowToolkitFileDialogs(true);
          if (t.taker == Taker::SaveQuestion) testhooks::ShowMessageBoxes(true);
          bool closed = false;
          testhooks::SetRepeatingTask(5, [&] {
            const std::uint64_t modal = testhooks::ActiveModalNativeId();
            if (modal == 0 || closed) return;
            if (stateWhenShown < 0) {
              stateWhenShown = RawSelection.pressState;
              testhooks::ReleaseMouse(Row(2), at);
              return;
            }
            closed = testhooks::SendKeyToTopLevel(modal, ui::VK_ESCAPE);
          });
          testhooks::SendToolkitKey(Frame(), 'O', true);
          testhooks::SetRepeatingTask(0, {});
          testhooks::ShowToolkitFileDialogs(false);
          testhooks::ShowMessageBoxes(false);
          ASSERT_TRUE(closed) << "no window came up, or Escape did not close it";
        }
        EXPECT_EQ(stateWhenShown, 0) << "the press outlived the window or menu that took its release";
        EXPECT_EQ(ui::Window::HeldMouseButtons(), 0u) << "the toolkit holds the button";
        EXPECT_EQ(Doc().CurrentPage, page) << "Escape changed the page";
      };

      // The button is up: nothing holds the page, no band is left, and a move draws none.
      ASSERT_NO_FATAL_FAILURE(holdAndLoseTheRelease("then a move and a click"));
      EXPECT_FALSE(RangeDragHeld());
      EXPECT_EQ(RawSelection.pressState, 0);
      for (const draw::Rect& band : RawSelection.band) EXPECT_EQ(band, draw::Rect{}) << "a band was left";
      ASSERT_NO_FATAL_FAILURE(RowsShowTheTables("as the button was let go"));
      testhooks::MoveMouse(Row(2), {xAt(0.8), BandMiddle(2, kAirflow)}, false);
      testhooks::MoveMouse(Row(2), Row(2).ScreenToClient(Row(3).ClientToScreen({xAt(0.5), BandMiddle(3, kAirflow)})),
                           false);
      EXPECT_EQ(RawSelection.pressState, 0);
      for (const draw::Rect& band : RawSelection.band) EXPECT_EQ(band, draw::Rect{}) << "a band follows the pointer";
      ASSERT_NO_FATAL_FAILURE(RowsShowTheTables("after a move with no button held"));
      // A click picks the epoch under it and opens no menu.
      const std::vector<std::uint8_t> stagesBefore = TableOf(Table::Stage);
      testhooks::LeftClick(Row(3), {xAt(0.75), BandMiddle(3, kAirflow)});
      EXPECT_EQ(popups, 0) << "the click opened the drag's menu";
      EXPECT_EQ(Doc().CurrentEpoch, (page + 1) * perPage + 7) << "the click made the epoch under it current";
      EXPECT_EQ(TableOf(Table::Stage), stagesBefore);
      // The next drag acts as any drag.
      ASSERT_NO_FATAL_FAILURE(ShowPage(page));
      testhooks::AnswerPopupMenu(0);
      const ui::Point release = HoldDrag(anchor, end);
      testhooks::ReleaseMouse(Row(2), release);
      EXPECT_EQ(popups, 1) << "the next drag opened no menu";

      // Lost once more, and at once a request: carried out, past the save question.
      ASSERT_NO_FATAL_FAILURE(holdAndLoseTheRelease("then a request"));
      EXPECT_FALSE(RangeDragHeld());
      const std::size_t boxes = testhooks::ShownMessageBoxes().size();
      if (t.taker == Taker::SaveQuestion) testhooks::AnswerMessageBox(ui::IDNO);
      const std::int64_t answer = remotereq::Send(Night());
      EXPECT_EQ(answer, kRemoteAnswerDone) << "answered " << answer;
      // (The screening's end is told in a box of its own.)
      const auto& shown = testhooks::ShownMessageBoxes();
      const bool asked = std::any_of(shown.begin() + static_cast<std::ptrdiff_t>(boxes), shown.end(),
                                     [](const testhooks::ShownBox& b) { return b.text.find("Save changes") == 0; });
      EXPECT_EQ(asked, t.taker == Taker::SaveQuestion) << "the save question was asked, or not, as with no press";
      CloseRecordingWithCtrlHeld();
      Stop();
    }
  }
}

// What ends a press or drag whose release the page never got, with no box or menu shown: the
// window system took it (a desktop switch, another program's window, the window manager), and
// now says the left button is up while the toolkit still counts it held.
enum class Ender { ExposedAgain, MoveWithTheButtonUp, NewPress, RightRelease };
const std::pair<const char*, Ender> kEnders[] = {
    {"the program's window shown again", Ender::ExposedAgain},
    {"a move with the button up", Ender::MoveWithTheButtonUp},
    {"a new left press", Ender::NewPress},
    {"a right click", Ender::RightRelease},
};

// The window system's account of the buttons for a test: held as the toolkit counts them, or up.
class WindowSystemButtons {
 public:
  WindowSystemButtons() {
    ui::Window::SetHeldButtonsSource([this]() -> std::optional<std::uint32_t> {
      ++asks;
      if (up) return 0u;
      return std::nullopt;
    });
  }
  ~WindowSystemButtons() { ui::Window::SetHeldButtonsSource({}); }
  bool up = false;
  int asks = 0;
};

// Each ends it as the right button's cancel does: no band, nothing set, nothing holds the page,
// and a request from another program is carried out; the rows show what a fresh drawing shows.
// A new press is anchored anew, and its drag acts on its own band; after each, the next drag
// acts as any drag. Painting the drag asks the window system nothing.
TEST_F(DragHeld, APressWhoseReleaseWentElsewhereEndsAtTheFirstSignOfIt) {
  constexpr std::uint32_t kStage = 32814;
  constexpr int kStageCode = 5;
  const RangeCase& range = kRangeCases[2];
  const HeldLayout& layout = kHeldLayouts[1];
  ASSERT_NO_FATAL_FAILURE(OpenWithRange(range));
  ASSERT_NO_FATAL_FAILURE(UseLayout(layout));
  const int rs = range.startSeconds;
  const int page = layout.page;
  const draw::Rect rect = Row(2).GetPageRect(nullptr);
  const auto xAt = [&](double part) { return rect.left + static_cast<int>(part * (rect.right - rect.left)); };
  const ui::Point anchor{xAt(0.35), BandMiddle(2, kAirflow)};
  const ui::Point end{xAt(0.65), BandMiddle(3, kAirflow + 1)};
  int popups = 0;
  std::array<draw::Rect, kRawSelectionRows> shownBands{};
  const auto watchPopups = [&] {
    testhooks::WatchPopupMenus([&] {
      ++popups;
      shownBands = RawSelection.band;
    });
  };
  watchPopups();
  WindowSystemButtons buttons;
  // The drag from `from` to `to` (row 2's coordinates) let go there: its popup acts on the
  // stretch its bands showed.
  const auto dragActsOnItsBand = [&](ui::Point from, ui::Point to, const char* when) {
    SCOPED_TRACE(when);
    const std::vector<std::uint8_t> stagesBefore = TableOf(Table::Stage);
    const int popupsBefore = popups;
    testhooks::AnswerPopupMenu(kStage);
    testhooks::MoveMouse(Row(2), {from.x + 20, from.y + 15}, true);
    testhooks::MoveMouse(Row(2), to, true);
    testhooks::ReleaseMouse(Row(2), to);
    ASSERT_EQ(popups, popupsBefore + 1) << "the drag opened no popup";
    EXPECT_EQ(shownBands[2].left, std::min(from.x, rect.right)) << "the band does not start where the press went down";
    EXPECT_TRUE(StagesHold(stagesBefore, kStageCode, MomentAt(2, shownBands[2].left, rs),
                           MomentAt(3, shownBands[3].right, rs), rs));
  };

  for (const auto& [what, ender] : kEnders) {
    for (bool drag : {false, true}) {
      SCOPED_TRACE(testing::Message() << what << (drag ? ", a drag held" : ", a press held"));
      ASSERT_NO_FATAL_FAILURE(ShowPage(page));
      buttons.up = false;
      buttons.asks = 0;
      ui::Point at;
      ASSERT_NO_FATAL_FAILURE(HoldPress(drag, anchor, end, &at));
      testhooks::ProcessMessages();
      EXPECT_EQ(buttons.asks, 0) << "the press or the drag, and its painting, asked the window system";
      ASSERT_TRUE(RangeDragHeld());
      // The button goes up where the program never hears of it.
      buttons.up = true;
      buttons.asks = 0;
      const std::vector<std::uint8_t> stagesBefore = TableOf(Table::Stage);
      const int popupsBefore = popups;
      const ui::Point newAnchor{xAt(0.45), BandMiddle(2, kAirflow)};
      switch (ender) {
        case Ender::ExposedAgain: testhooks::ExposeAgain(Frame()); break;
        case Ender::MoveWithTheButtonUp: testhooks::MoveMouse(Row(2), {xAt(0.8), BandMiddle(2, kAirflow)}, false); break;
        case Ender::NewPress: testhooks::PressMouse(Row(2), newAnchor); break;
        case Ender::RightRelease:
          // Where the pointer stands (no move first), as the window system hands the page a
          // right click: its flags say the left button is up. Over a press the display menu
          // shows, as with no press; a drag ends by the right button's cancel, with no menu.
          if (!drag) testhooks::AnswerPopupMenu(0);
          for (const std::uint32_t message : {ui::WM_RBUTTONDOWN, ui::WM_RBUTTONUP})
            Row(2).SendMessage(message, message == ui::WM_RBUTTONDOWN ? ui::MK_RBUTTON : 0,
                               static_cast<std::intptr_t>(ui::MakeLong(static_cast<std::uint16_t>(at.x),
                                                                       static_cast<std::uint16_t>(at.y))));
          break;
      }
      if (ender == Ender::NewPress) {
        // Anchored anew: a drag from here acts on its own band.
        EXPECT_EQ(RawSelection.pressState, 1);
        EXPECT_EQ(RawSelection.anchor.x, newAnchor.x);
        buttons.up = false;
        ASSERT_NO_FATAL_FAILURE(dragActsOnItsBand(newAnchor, Row(2).ScreenToClient(Row(3).ClientToScreen(end)),
                                                  "the new press dragged"));
        ASSERT_NO_FATAL_FAILURE(RowsShowTheTables("after the new drag"));
        // A click of a new press over a lost one picks the epoch under it.
        ASSERT_NO_FATAL_FAILURE(ShowPage(page));
        at = HoldDrag(anchor, end);
        buttons.up = true;
        testhooks::LeftClick(Row(3), {xAt(0.75), BandMiddle(3, kAirflow)});
        EXPECT_EQ(Doc().CurrentEpoch, (page + 1) * PageSeconds / kEpoch + 7) << "the click made the epoch under it current";
        EXPECT_EQ(popups, popupsBefore + 1) << "the click opened the drag's menu";
        continue;
      }
      EXPECT_EQ(RawSelection.pressState, 0);
      EXPECT_FALSE(RangeDragHeld());
      for (const draw::Rect& band : RawSelection.band) EXPECT_EQ(band, draw::Rect{}) << "a band was left";
      EXPECT_EQ(TableOf(Table::Stage), stagesBefore) << "the end set stages";
      EXPECT_EQ(popups, popupsBefore + (ender == Ender::RightRelease && !drag ? 1 : 0)) << "a menu opened, or none";
      ASSERT_NO_FATAL_FAILURE(RowsShowTheTables("after it ended"));
      if (ender == Ender::ExposedAgain) {
        EXPECT_EQ(buttons.asks, 1) << "the window shown again asked the window system once";
      }
      // The next drag acts as any drag.
      buttons.up = false;
      testhooks::PressMouse(Row(2), anchor);
      ASSERT_NO_FATAL_FAILURE(dragActsOnItsBand(anchor, Row(2).ScreenToClient(Row(3).ClientToScreen(end)), "the next drag"));
      if (ender != Ender::ExposedAgain) continue;
      // Lost once more and the window shown again: with no mouse event since, a request is
      // carried out as with no press (the scoring offered for saving first).
      ASSERT_NO_FATAL_FAILURE(ShowPage(page));
      HoldDrag(anchor, end);
      buttons.up = true;
      testhooks::ExposeAgain(Frame());
      EXPECT_FALSE(RangeDragHeld());
      if (ResultModifiedState == 2) testhooks::AnswerMessageBox(ui::IDNO);
      EXPECT_EQ(remotereq::Send(Night()), kRemoteAnswerDone);
      CloseRecordingWithCtrlHeld();
      Stop();
      ASSERT_NO_FATAL_FAILURE(OpenWithRange(range));
      ASSERT_NO_FATAL_FAILURE(UseLayout(layout));
      watchPopups();
    }
  }
}

// What takes the release of a slider's drag in a window of its own: a box (Ctrl+O in the main
// window asks for File > Open, which a window holding what the user typed refuses in a box; the
// button is let go over it, Escape closes it), or the window system (the button let go on
// another desktop, the window shown again).
enum class SliderTaker { Box, WindowSystem };
const std::pair<const char*, SliderTaker> kSliderTakers[] = {
    {"a box took the release", SliderTaker::Box},
    {"the window system took the release", SliderTaker::WindowSystem},
};

// The thumb of the slider `id` of `host`, at the slider's left end, pressed and dragged half way
// along with the button held, as the window system delivers it. Where the pointer stands.
ui::Point HoldSliderDragged(ui::Window& host, int id) {
  const std::optional<ui::Rect> slider = testhooks::ScrollControlIntoView(host, id);
  EXPECT_TRUE(slider.has_value()) << "the slider does not show";
  if (!slider) return {};
  const ui::Point press = host.ScreenToClient({slider->left + 5, (slider->top + slider->bottom) / 2});
  testhooks::PressMouse(host, press);
  const ui::Point at{press.x + slider->Width() / 2, press.y};
  testhooks::MoveMouse(host, at, true);
  return at;
}

// The held button's release goes where `taker` says; the button is up afterwards. A box is
// opened by `openBox` (by default Ctrl+O in the main window, which asks for File > Open: a
// window holding what the user typed refuses it in a box, else the file dialog shows);
// `taken` runs as the release is taken (the box shown, the window shown again).
void LoseTheRelease(SliderTaker taker, ui::Window& host, ui::Point at, WindowSystemButtons& buttons, ui::Frame& frame,
                    const std::function<void()>& openBox = {}, const std::function<void()>& taken = {}) {
  if (taker == SliderTaker::WindowSystem) {
    buttons.up = true;
    testhooks::ExposeAgain(host);
    if (taken) taken();
    return;
  }
  testhooks::ShowToolkitFileDialogs(true);
  testhooks::ShowMessageBoxes(true);
  bool released = false;
  bool closed = false;
  // A host that is itself modal (a dialog) is not the box: the release waits for the box.
  const std::uint64_t hostModal = testhooks::ActiveModalNativeId();
  testhooks::SetRepeatingTask(5, [&] {
    const std::uint64_t modal = testhooks::ActiveModalNativeId();
    if (modal == 0 || modal == hostModal || closed) return;
    if (!released) {
      released = true;
      if (taken) taken();
      testhooks::ReleaseMouse(host, at);
      return;
    }
    closed = testhooks::SendKeyToTopLevel(modal, ui::VK_ESCAPE);
  });
  if (openBox) openBox();
  else testhooks::SendToolkitKey(frame, 'O', true);
  testhooks::SetRepeatingTask(0, {});
  testhooks::ShowToolkitFileDialogs(false);
  testhooks::ShowMessageBoxes(false);
  EXPECT_TRUE(closed) << "no box came up, or Escape did not close it";
  testhooks::ProcessMessages();
}

// The frame bar's slider dragged, and its release taken by a box that a key opened: the thumb
// and the time shown go back to the current epoch, and the page stays where it was.
TEST_F(DragHeld, TheSlidersThumbWhoseReleaseABoxTookGoesBackToTheCurrentEpoch) {
  ASSERT_NO_FATAL_FAILURE(OpenWithRange(kRangeCases[0]));
  ASSERT_NO_FATAL_FAILURE(UseLayout(kHeldLayouts[0]));
  ASSERT_NO_FATAL_FAILURE(ShowPage(0));
  LyrFrameBar& bar = *Frame().EpochBar;
  const int page = Doc().CurrentPage;
  const int epoch = Doc().CurrentEpoch;
  const int thumb = bar.Item(LyrFrameBar::kSlider).GetPos();
  const std::string time = bar.GetDlgItemText(LyrFrameBar::kTimeLabel);
  // The thumb stands at the left end for the first epoch.
  const ui::Point at = HoldSliderDragged(bar, LyrFrameBar::kSlider);
  ASSERT_NE(bar.Item(LyrFrameBar::kSlider).GetPos(), thumb) << "the thumb did not follow the pointer";
  ASSERT_NE(bar.GetDlgItemText(LyrFrameBar::kTimeLabel), time) << "the time did not follow the thumb";
  WindowSystemButtons buttons;
  ASSERT_NO_FATAL_FAILURE(LoseTheRelease(SliderTaker::Box, bar, at, buttons, Frame()));
  EXPECT_EQ(Doc().CurrentPage, page) << "the lost release moved the page";
  EXPECT_EQ(Doc().CurrentEpoch, epoch);
  EXPECT_EQ(bar.Item(LyrFrameBar::kSlider).GetPos(), thumb) << "the thumb stayed where it was dragged";
  EXPECT_EQ(bar.GetDlgItemText(LyrFrameBar::kTimeLabel), time) << "the time shown is the dragged one";
  // A move with no button held moves nothing.
  testhooks::MoveMouse(bar, {at.x - 20, at.y}, false);
  EXPECT_EQ(bar.Item(LyrFrameBar::kSlider).GetPos(), thumb);
  EXPECT_EQ(Doc().CurrentPage, page);
}


// A time-point panel's slider whose drag is cancelled takes back what it drove: a value typed
// that lies between two of the slider's steps, the thumb dragged away from it, the release lost.
// The thumb, the fields and the value are those from before the press, and OK stores that value:
// the Analysis range window's start (seconds: 22:00:01 is 1 s, whose thumb position gives 0 s
// back) and the human report's Time window (epochs: epoch 1 of 120, whose thumb gives epoch 0).
TEST_F(DragHeld, ATimePanelsSliderWhoseReleaseWentElsewhereGivesBackTheValueTyped) {
  enum class Window { AnalysisRange, ReportTime };
  for (const auto& [taker, how] : kSliderTakers) {
    for (const Window window : {Window::AnalysisRange, Window::ReportTime}) {
      SCOPED_TRACE(testing::Message() << (window == Window::AnalysisRange ? "Analysis range" : "the report's Time")
                                      << ", " << taker);
      ASSERT_NO_FATAL_FAILURE(OpenWithRange(kRangeCases[0]));
      WindowSystemButtons buttons;
      ui::Dialog* dialog = nullptr;
      LyrTimePointPanel* panel = nullptr;
      LyrDlgReport* report = nullptr;
      if (window == Window::AnalysisRange) {
        ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE));
        testhooks::ProcessMessages();
        LyrDlgAnalysisRange* range = Frame().AnalysisRangeDlg;
        ASSERT_NE(range, nullptr);
        dialog = range;
        panel = range->StartPanel();
        ASSERT_TRUE(testhooks::TypeIntoTimeField(*panel, IDC_TP_TIME, "22:00:01", true));
        ASSERT_EQ(range->StartPanel()->GetSeconds(), 1);
      } else {
        LyrWorkspaceFrame* workspace = Frame().WorkspaceView()->Frame();
        ASSERT_TRUE(ui::ExecuteCommand(*workspace, kCmdHumanReport));
        report = workspace->ReportDlg();
        ASSERT_NE(report, nullptr);
        ASSERT_TRUE(report->ClickButton(LyrDlgReport::kBedIn));
        dialog = report->TimeDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->ShowWindow(ui::SW_SHOW);
        testhooks::ProcessMessages();
        panel = report->TimePanel();
        panel->SetDlgItemText(IDC_TP_EPOCH, "");
        ASSERT_TRUE(testhooks::TypeIntoControl(*panel, IDC_TP_EPOCH, "1"));
        ASSERT_EQ(report->TimePanel()->GetEpoch(), 1);
      }
      const auto value = [&]() -> std::int64_t {
        if (window == Window::AnalysisRange) return static_cast<LyrDlgTimePointCompact*>(panel)->GetSeconds();
        return static_cast<LyrDlgTimePoint*>(panel)->GetEpoch();
      };
      const int thumb = panel->Item(IDC_TP_SLIDER).GetPos();
      const std::string time = paneltime::TimeText(*panel);
      const std::string epochText = panel->GetDlgItemText(IDC_TP_EPOCH);

      const ui::Point at = HoldSliderDragged(*panel, IDC_TP_SLIDER);
      ASSERT_NE(panel->Item(IDC_TP_SLIDER).GetPos(), thumb) << "the thumb did not follow the pointer";
      ASSERT_NE(value(), 1) << "the value did not follow the thumb";
      ASSERT_NE(paneltime::TimeText(*panel), time) << "the time did not follow the thumb";
      ASSERT_NO_FATAL_FAILURE(LoseTheRelease(how, *panel, at, buttons, Frame()));

      EXPECT_EQ(panel->Item(IDC_TP_SLIDER).GetPos(), thumb) << "the thumb stayed where it was dragged";
      EXPECT_EQ(value(), 1) << "the value is the dragged one";
      EXPECT_EQ(paneltime::TimeText(*panel), time) << "the time shown is the dragged one";
      EXPECT_EQ(panel->GetDlgItemText(IDC_TP_EPOCH), epochText) << "the epoch shown is the dragged one";
      // A move with no button held moves nothing.
      testhooks::MoveMouse(*panel, {at.x - 20, at.y}, false);
      EXPECT_EQ(value(), 1);

      if (window == Window::AnalysisRange) {
        if (ResultModifiedState == 2 || Doc().ScreeningMarker != -1) testhooks::AnswerMessageBox(ui::IDOK);
        ASSERT_TRUE(testhooks::ClickControlWithMouse(*dialog, ui::IDOK));
        testhooks::ProcessMessages();
        ASSERT_EQ(Frame().AnalysisRangeDlg, nullptr) << testing::PrintToString(BoxTexts());
        EXPECT_EQ(Doc().ChInfo[0].startOffset, 1 * kNightRate) << "OK stored another start";
      } else {
        BedInEpoch = 0;
        ASSERT_TRUE(testhooks::ClickControlWithMouse(*dialog, ui::IDOK));
        testhooks::ProcessMessages();
        ASSERT_EQ(report->TimeDialog(), nullptr) << testing::PrintToString(BoxTexts());
        EXPECT_EQ(BedInEpoch, 1) << "OK stored another epoch";
        ASSERT_TRUE(report->ClickButton(ui::IDCANCEL));
        testhooks::ProcessMessages();
      }
      CloseRecordingWithCtrlHeld();
      Stop();
    }
  }
}

// Screen Item's stage position slider whose drag is cancelled puts the stage position back at
// once: the page shows the stage name where it stood before the press, before OK (which stores
// that position too). (A page of one row: its height leaves the stage name room to move.)
TEST_F(DragHeld, TheStagePositionSliderWhoseReleaseWentElsewherePutsThePageBack) {
  ASSERT_NO_FATAL_FAILURE(OpenWithRange(kRangeCases[0]));
  const int page = kHeldLayouts[0].page;
  // A stage on the page shown, its name at the top of the page.
  ASSERT_NO_FATAL_FAILURE(ShowPage(page));
  testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
  ASSERT_NO_FATAL_FAILURE(ShowPage(page));
  ASSERT_NE(Doc().EpochTables.GetStage(0, page * PageSeconds / kEpoch, 0), 0) << "the keypad scored nothing";
  // (A setting of the whole program: put back whatever the test ends with.)
  struct KeptStagePosition {
    std::int16_t value = StagePosition;
    ~KeptStagePosition() { StagePosition = value; }
  } kept;
  StagePosition = -50;
  Frame().RefreshAllViews(-1);
  const draw::Image before = testhooks::ShownImage(Row(2));
  ASSERT_FALSE(before.IsNull());
  // The pixels the page shows now that differ from what it showed before the press.
  const auto changed = [&] {
    const draw::Image shown = testhooks::ShownImage(Row(2));
    if (shown.GetSize() != before.GetSize()) return -1;
    int differ = 0;
    for (int y = 0; y < shown.Height(); ++y)
      for (int x = 0; x < shown.Width(); ++x) differ += shown.GetPixel(x, y) != before.GetPixel(x, y) ? 1 : 0;
    return differ;
  };
  WindowSystemButtons buttons;
  bool ran = false;
  testhooks::ScriptDialog(IDD_SCREEN_ITEM, [&](ui::Dialog& d) {
    ran = true;
    d.ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
    const ui::Point at = HoldSliderDragged(d, LyrRawDlgScreenItem::kStageSlider);
    ASSERT_NE(StagePosition, -50) << "the stage position did not follow the thumb";
    ASSERT_GT(changed(), 0) << "the page did not follow the thumb";
    ASSERT_NO_FATAL_FAILURE(LoseTheRelease(SliderTaker::WindowSystem, d, at, buttons, Frame()));
    EXPECT_EQ(d.Item(LyrRawDlgScreenItem::kStageSlider).GetPos(), 0) << "the thumb stayed where it was dragged";
    EXPECT_EQ(StagePosition, -50) << "the stage position is the dragged one";
    EXPECT_EQ(changed(), 0) << "the page shows the stage name where the drag left it";
    EXPECT_TRUE(testhooks::ClickControlWithMouse(d, ui::IDOK));
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_SCREEN_ITEM));
  EXPECT_TRUE(ran);
  EXPECT_EQ(StagePosition, -50) << "OK stored another stage position";
}

// A press on a slider's groove or on a scroll bar's arrow acts again while the button holds it
// (the toolkit's timers run out: testhooks::RunOutControlTimers stands for the time held). A
// click there moves one step and arms nothing more; a press held steps on as its timers run out;
// once its release is taken (a box, the window system) what the control shows and drives stays
// as it was then, the steps made included, and nothing is armed to move it after.
class HeldRepeat : public DragHeld {
 protected:
  using Shown = std::function<std::string()>;
  // `at` in `host`'s client coordinates; the timers of control `id` of `host` (0: all of it).
  void ClickStepsOnce(ui::Window& host, int id, ui::Point at, const Shown& shown) {
    SCOPED_TRACE("a click");
    const std::string before = shown();
    testhooks::PressMouse(host, at);
    testhooks::ReleaseMouse(host, at);
    const std::string once = shown();
    EXPECT_NE(once, before) << "the click did not step";
    EXPECT_EQ(testhooks::RunOutControlTimers(host, id), 0) << "the click left a repeat armed";
    EXPECT_EQ(shown(), once) << "the click stepped again";
  }
  // Returns what shows when the release was taken.
  std::string HeldUntilTaken(SliderTaker taker, ui::Window& host, int id, ui::Point at, const Shown& shown,
                             WindowSystemButtons& buttons, const std::function<void()>& openBox = {}) {
    const std::string before = shown();
    testhooks::PressMouse(host, at);
    const std::string pressed = shown();
    EXPECT_NE(pressed, before) << "the press did not step";
    EXPECT_GE(testhooks::RunOutControlTimers(host, id), 1) << "the press held arms no repeat";
    EXPECT_NE(shown(), pressed) << "the press held did not step again";
    std::string taken;
    LoseTheRelease(taker, host, at, buttons, Frame(), openBox, [&] { taken = shown(); });
    EXPECT_EQ(shown(), taken) << "it moved on after the release was taken";
    EXPECT_EQ(testhooks::RunOutControlTimers(host, id), 0) << "a repeat is still armed";
    EXPECT_EQ(shown(), taken) << "it moved on after the release was taken";
    // A move with no button held moves nothing.
    testhooks::MoveMouse(host, {at.x + 20, at.y}, false);
    EXPECT_EQ(shown(), taken);
    return taken;
  }
  // The point of a slider at `part` of its width, in `host`'s client coordinates.
  static ui::Point SliderAt(ui::Window& host, int id, double part) {
    const std::optional<ui::Rect> slider = testhooks::ScrollControlIntoView(host, id);
    EXPECT_TRUE(slider.has_value()) << "the slider does not show";
    if (!slider) return {};
    return host.ScreenToClient(
        {slider->left + static_cast<int>(part * slider->Width()), (slider->top + slider->bottom) / 2});
  }
};

// The Analysis range window's start panel: its groove pressed right of the thumb. The field
// and OK keep the value reached when the release was taken.
TEST_F(HeldRepeat, ATimePanelsGrooveStopsWhenItsReleaseIsTaken) {
  for (const auto& [what, taker] : kSliderTakers) {
    SCOPED_TRACE(what);
    ASSERT_NO_FATAL_FAILURE(OpenWithRange(kRangeCases[0]));
    WindowSystemButtons buttons;
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE));
    testhooks::ProcessMessages();
    LyrDlgAnalysisRange* range = Frame().AnalysisRangeDlg;
    ASSERT_NE(range, nullptr);
    LyrDlgTimePointCompact& panel = *range->StartPanel();
    const auto shown = [&panel] {
      return paneltime::TimeText(panel) + ", " + std::to_string(panel.GetSeconds()) + " s, thumb " +
             std::to_string(panel.Item(IDC_TP_SLIDER).GetPos());
    };
    ClickStepsOnce(panel, IDC_TP_SLIDER, SliderAt(panel, IDC_TP_SLIDER, 0.75), shown);
    const std::string taken =
        HeldUntilTaken(taker, panel, IDC_TP_SLIDER, SliderAt(panel, IDC_TP_SLIDER, 0.75), shown, buttons);
    const std::int32_t seconds = panel.GetSeconds();
    if (ResultModifiedState == 2 || Doc().ScreeningMarker != -1) testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(testhooks::ClickControlWithMouse(*range, ui::IDOK));
    testhooks::ProcessMessages();
    ASSERT_EQ(Frame().AnalysisRangeDlg, nullptr) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(Doc().ChInfo[0].startOffset, seconds * kNightRate) << "OK stored another start than " << taken;
    CloseRecordingWithCtrlHeld();
    Stop();
  }
}

// Screen Item's stage position groove pressed right of the thumb; the box is the refusal of a
// request from another program (the window is modal). The stage position and OK keep the value
// reached when the release was taken.
TEST_F(HeldRepeat, ScreenItemsGrooveStopsWhenItsReleaseIsTaken) {
  ASSERT_NO_FATAL_FAILURE(OpenWithRange(kRangeCases[0]));
  struct KeptStagePosition {
    std::int16_t value = StagePosition;
    ~KeptStagePosition() { StagePosition = value; }
  } kept;
  for (const auto& [what, taker] : kSliderTakers) {
    SCOPED_TRACE(what);
    StagePosition = -50;
    WindowSystemButtons buttons;
    std::int16_t atTaking = 0;
    bool ran = false;
    testhooks::ScriptDialog(IDD_SCREEN_ITEM, [&](ui::Dialog& d) {
      ran = true;
      d.ShowWindow(ui::SW_SHOW);
      testhooks::ProcessMessages();
      const int id = LyrRawDlgScreenItem::kStageSlider;
      const auto shown = [&d, id] {
        return "stage position " + std::to_string(StagePosition) + ", thumb " + std::to_string(d.Item(id).GetPos());
      };
      ClickStepsOnce(d, id, SliderAt(d, id, 0.9), shown);
      HeldUntilTaken(taker, d, id, SliderAt(d, id, 0.9), shown, buttons, [] {
        EXPECT_EQ(remotereq::Send(Night()), kRemoteAnswerRefusedWindowModal);
      });
      atTaking = StagePosition;
      EXPECT_TRUE(testhooks::ClickControlWithMouse(d, ui::IDOK));
    });
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_SCREEN_ITEM));
    EXPECT_TRUE(ran);
    EXPECT_EQ(StagePosition, atTaking) << "OK stored another stage position";
  }
}

// The views the frame bar's groove and the hypnogram's scroll bar arrow move: the page, and the
// epochs the hypnogram shows, stay where they were when the release was taken.
TEST_F(HeldRepeat, TheFrameBarsGrooveAndTheHypnogramsArrowStopWhenTheirReleaseIsTaken) {
  ASSERT_NO_FATAL_FAILURE(OpenWithRange(kRangeCases[0]));
  LyrFrameBar& bar = *Frame().EpochBar;
  bar.SliderPauseMs = 0;
  LyrTrendDummyView& trend = *Frame().TrendView();
  // One hypnogram line of 20 minutes: a third of the night shows, and the bar scrolls.
  trend.Frame()->ApplyDisplaySetting(1, 20, 4);
  testhooks::ProcessMessages();
  LyrTrendScrollBar& scroll = trend.StageArea.ScrollBar;
  for (const auto& [what, taker] : kSliderTakers) {
    SCOPED_TRACE(what);
    WindowSystemButtons buttons;
    {
      SCOPED_TRACE("the frame bar");
      ASSERT_NO_FATAL_FAILURE(ShowPage(0));
      const auto shown = [&] {
        return "epoch " + std::to_string(Doc().CurrentEpoch) + ", page " + std::to_string(Doc().CurrentPage) +
               ", thumb " + std::to_string(bar.Item(LyrFrameBar::kSlider).GetPos()) + ", " +
               bar.GetDlgItemText(LyrFrameBar::kTimeLabel);
      };
      const ui::Point at = SliderAt(bar, LyrFrameBar::kSlider, 0.8);
      ClickStepsOnce(bar, LyrFrameBar::kSlider, at, shown);
      HeldUntilTaken(taker, bar, LyrFrameBar::kSlider, at, shown, buttons);
    }
    {
      SCOPED_TRACE("the hypnogram's scroll bar");
      buttons.up = false;
      for (int i = 0; i < 5; ++i) scroll.Scroll(ui::SB_PAGELEFT);  // back to the night's start
      const auto shown = [&] {
        ui::ScrollInfo now;
        now.fMask = ui::SIF_POS;
        scroll.GetScrollInfo(now);
        return "position " + std::to_string(now.nPos) + ", first epoch shown " +
               std::to_string(trend.StageArea.GetEpochAt(0)) + ", graphs from " + std::to_string(trend.TrendArea.GetEpoch(0));
      };
      const ui::Point at = testhooks::ScrollBarPartPoint(scroll, testhooks::ScrollBarPart::RightArrow);
      ASSERT_GE(at.x, 0) << "the bar has no right arrow";
      ClickStepsOnce(scroll, 0, at, shown);
      HeldUntilTaken(taker, scroll, 0, at, shown, buttons);
    }
    {
      // Its thumb dragged on, which moves nothing until it is let go: taken back, as a
      // slider's thumb is.
      SCOPED_TRACE("the hypnogram's thumb");
      buttons.up = false;
      const auto thumb = [&] {
        ui::ScrollInfo now;
        now.fMask = ui::SIF_POS | ui::SIF_TRACKPOS;
        scroll.GetScrollInfo(now);
        return "position " + std::to_string(now.nPos) + ", thumb at " + std::to_string(now.nTrackPos) +
               ", first epoch shown " + std::to_string(trend.StageArea.GetEpochAt(0));
      };
      const std::string before = thumb();
      const ui::Point at = testhooks::ScrollBarPartPoint(scroll, testhooks::ScrollBarPart::Thumb);
      testhooks::PressMouse(scroll, at);
      testhooks::MoveMouse(scroll, {at.x + 60, at.y}, true);
      ASSERT_NE(thumb(), before) << "the thumb did not follow the pointer";
      LoseTheRelease(taker, scroll, {at.x + 60, at.y}, buttons, Frame());
      EXPECT_EQ(thumb(), before) << "the thumb's drag was not taken back";
    }
  }
}

}  // namespace
