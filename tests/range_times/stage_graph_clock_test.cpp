// The workspace's stage graph under an analysis range that does not start at the recording's
// first sample. Generated nights of one hour with their truth files (one from 22:00:00 on 12
// April, one from 23:30:00 on 30 April, so that its range after midnight lies in May) are
// analysed from their start, from 15 s, 60 s and 10 min in (the Analysis range window), from
// 00:10:00 after midnight, and from a result file saved from epoch 10 (the tool bar's button),
// and the graph is set up by its Setup dialog with the recording's time on its X axis:
//  - the axis's tick labels, as the pane draws them on the screen and on the printed page, name
//    the moment each tick stands at, beside a table whose rows name the divisions' moments; with
//    clock time off both count from the analysed start;
//  - the utility window (Tool > Result File Compare...) draws the same axis for a file of the
//    range's results;
//  - the table beside the graph holds the numbers of the stages in force after a hand-scored
//    epoch, a result file opened, the results emptied by a new range and a new screening, and
//    a click on a row goes to its division.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document/resume_file.h"
#include "app/frame/window_command_states.h"
#include "app/results/hypnogram_printing.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/results/lyr_utility_stage_views.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/workspace/lyr_workspace_dlg_stage_graph.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_stage_graph_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/workspace/workspace_settings.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/system/file_system.h"
#include "platform/ui/command.h"
#include "platform/ui/common_dialogs.h"
#include "sample_recording.h"
#include "sample_settings.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/app_shell/result_roads.h"

// (Named: the folder's files are compiled as one.)
namespace stagegraphclock {

constexpr int kRate = 128;
constexpr int kEpoch = 30;
constexpr int kDivisionMinutes = 10;
constexpr int kEpochsPerDivision = kDivisionMinutes * 60 / kEpoch;
constexpr int kRawFromEpoch = 10;  // the result file is saved from this epoch on
constexpr std::uint32_t kCmdStageGraphSetup = 32956;
constexpr draw::ColorRef kWhite = 0xFFFFFF;

// Seconds from 1 January 1970 of a date and time (the calendar's own count).
long long CivilSeconds(int y, int mo, int d, int h, int mi, int s) {
  using namespace std::chrono;
  const sys_days day{year{y} / month{static_cast<unsigned>(mo)} / static_cast<unsigned>(d)};
  return static_cast<long long>(day.time_since_epoch().count()) * 86400 + h * 3600LL + mi * 60LL + s;
}

// The date and time of such a count.
struct Civil {
  int year, month, day, hour, minute, second;
};
Civil CivilOf(long long t) {
  using namespace std::chrono;
  const long long days = t / 86400;
  const year_month_day ymd{sys_days{std::chrono::days{days}}};
  const long long rest = t - days * 86400;
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(rest / 3600),
          static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

// A clock label of the table ("dd/mm/yyyy HH:MM:SS").
std::string ClockLabel(long long t) {
  const Civil c = CivilOf(t);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month, c.year, c.hour, c.minute, c.second);
  return text;
}

// An elapsed label of the table ("dd.HH:MM:SS", day 01 at the analysed start).
std::string ElapsedLabel(long long s) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld.%02lld:%02lld:%02lld", s / 86400 + 1, s % 86400 / 3600, s / 60 % 60, s % 60);
  return text;
}

std::string Two(long long v) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", v);
  return text;
}

// A tick of the X axis: seconds from the plot's left edge and its three labels.
struct Tick {
  long long at = 0;
  std::string day, hour, minute;
};

long long TickInterval(long long span) { return span < 3600 ? 600 : span < 43200 ? 3600 : 21600; }

// Ticks where the clock passes a whole interval, from the moment m0 at the left edge.
std::vector<Tick> ClockTicks(long long m0, long long span) {
  const long long step = TickInterval(span);
  std::vector<Tick> ticks;
  for (long long t = (m0 + step - 1) / step * step; t < m0 + span; t += step) {
    const Civil c = CivilOf(t);
    ticks.push_back({t - m0, std::to_string(c.day), Two(c.hour), Two(c.minute)});
  }
  return ticks;
}

// Ticks of time counted from the analysed start, from e0 seconds at the left edge.
std::vector<Tick> ElapsedTicks(long long e0, long long span) {
  const long long step = TickInterval(span);
  std::vector<Tick> ticks;
  for (long long t = (e0 + step - 1) / step * step; t < e0 + span; t += step)
    ticks.push_back({t - e0, std::to_string(t / 86400 + 1), Two(t / 3600), Two(t % 3600 / 60)});
  return ticks;
}

std::string Describe(const std::vector<Tick>& ticks) {
  std::string text;
  for (const Tick& t : ticks) text += " [+" + std::to_string(t.at) + " s: " + t.day + " " + t.hour + ":" + t.minute + "]";
  return text;
}

// The label rows under the plot as the view draws them (on the screen, or on a printed page),
// against the expected ticks' labels drawn alike in the same font: each label at its tick's x,
// x = left + at x plot width / span, one text height a row.
void ExpectAxis(LyrWorkspaceStageGraphView& view, long long span, const std::vector<Tick>& ticks, bool print,
                const std::string& what) {
  SCOPED_TRACE(what + (print ? " (printed)" : " (screen)"));
  const int w = 1100, h = print ? 900 : 380;
  const ui::Rect whole = draw::RectFromSize(0, 0, w, h);
  draw::Image shown(w, h, 32);
  {
    draw::Dc dc(shown);
    dc.FillSolidRect(whole, kWhite);
    if (print)
      view.DrawPage(dc, whole, true);
    else
      view.DrawGraph(dc, whole);
  }
  draw::Image expected(w, h, 32);
  draw::Dc dc(expected);
  dc.FillSolidRect(whole, kWhite);
  if (print) dc.SelectFont(PrintFont());
  const ui::Size text = dc.GetTextExtent("8888");
  const ui::Rect area = print ? view.PrintRect : whole;
  ui::Rect g = view.GetGraphRect(area, text, span);
  if (print && view.UtilityMode == 0) g.right = area.right;  // the page has no table beside the graph
  const int width = g.right - g.left + 1;
  const int rows = span < 3600 ? 3 : 2;
  const int row0 = g.bottom + 10;
  dc.SetBkMode(draw::TRANSPARENT);
  dc.SetTextColor(0);
  for (const Tick& t : ticks) {
    const int x = g.left + static_cast<int>(t.at * width / span);
    dc.TextOut(x, row0, t.day);
    dc.TextOut(x, row0 + text.cy, t.hour);
    if (rows == 3) dc.TextOut(x, row0 + 2 * text.cy, t.minute);
  }
  // The rows right of the vertical scale's labels.
  int differing = 0;
  for (int y = row0; y < std::min(h, row0 + rows * text.cy); ++y)
    for (int x = g.left - 1; x < w; ++x) differing += shown.GetPixel(x, y) != expected.GetPixel(x, y) ? 1 : 0;
  if (differing != 0) {
    const std::string png = sys::TempFolder() + "/stage_graph_axis_" + std::to_string(::getpid()) + ".png";
    shown.SavePng(png);
    ADD_FAILURE() << differing << " pixels of the axis's labels differ from the ticks" << Describe(ticks)
                  << " (plot " << g.left << ".." << g.right << ", span " << span << " s); drawn: " << png;
  }
}

struct Night {
  const char* file;
  int month, day, hour, minute;
  long long Start() const { return CivilSeconds(2024, month, day, hour, minute, 0); }
};
constexpr Night kEvening{"evening.fyd", 4, 12, 22, 0};
constexpr Night kMonthEnd{"month_end.fyd", 4, 30, 23, 30};

class StageGraphClock : public AppTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(sys::TempFolder() + "/stage_graph_clock_" + std::to_string(::getpid()));
    std::filesystem::create_directories(*folder_);
    for (const Night& n : {kEvening, kMonthEnd}) {
      samples::Options o;
      o.hours = 1;
      o.rateHz = kRate;
      o.seed = 7;
      o.startMonth = n.month;
      o.startDay = n.day;
      o.startHour = n.hour;
      o.startMinute = n.minute;
      std::string error;
      ASSERT_TRUE(samples::WriteSampleRecording(o, PathOf(n), &error)) << error;
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(*folder_, ec);
    delete folder_;
  }
  static std::string PathOf(const Night& n) { return *folder_ + "/" + n.file; }
  static std::string Results() { return *folder_ + "/evening_from_epoch_10.raf"; }

  void TearDown() override {
    ClockTimeDisplay = 1;
    if (app_) CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }

  void StartOn(const Night& n) {
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInPages(PathOf(n), kEpoch, kEpoch));
    ClockTimeDisplay = 1;
  }
  void Finish() {
    CloseRecordingWithCtrlHeld();
    Stop();
  }

  // The evening's results from epoch 10 on, of the night screened whole, written by the result
  // file writer that a save runs (once).
  void MakeResultFile() {
    if (std::filesystem::exists(Results())) return;
    ASSERT_NO_FATAL_FAILURE(StartOn(kEvening));
    ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
    ASSERT_EQ(Frame().WriteResultAnalysisFile(PathOf(kEvening), Results(), kRawFromEpoch,
                                              Doc().GetDivNum(kEpoch) - 1, Doc().ResultMemos),
              1);
    Finish();
  }

  LyrWorkspaceStageGraphView& Graph() { return *Frame().WorkspaceTabs.StageGraphPane; }

  // Analysis > Stage Graph > Setup...: every stage, divisions of 10 min, percent, bars, the
  // recording's time on the X axis, from epoch `first` to the last one.
  void SetUpGraph(int first) {
    const std::size_t boxesBefore = testhooks::ShownMessageBoxes().size();
    testhooks::ScriptDialog(LyrWorkspaceDlgStageGraph::kTemplateId, [first](ui::Dialog& d) {
      auto& dlg = dynamic_cast<LyrWorkspaceDlgStageGraph&>(d);
      ui::Control stages = d.Item(LyrWorkspaceDlgStageGraph::kStages);
      for (int r = 0; r < stages.GetCount(); ++r) stages.SetSelected(r, true);
      d.SetDlgItemText(LyrWorkspaceDlgStageGraph::kDivision, std::to_string(kDivisionMinutes));
      d.CheckRadioButton(LyrWorkspaceDlgStageGraph::kPercent, LyrWorkspaceDlgStageGraph::kTime,
                         LyrWorkspaceDlgStageGraph::kPercent);
      d.CheckRadioButton(LyrWorkspaceDlgStageGraph::kLine, LyrWorkspaceDlgStageGraph::kBand,
                         LyrWorkspaceDlgStageGraph::kBar);
      d.CheckRadioButton(LyrWorkspaceDlgStageGraph::kOrigin, LyrWorkspaceDlgStageGraph::kSetting,
                         LyrWorkspaceDlgStageGraph::kSetting);
      dlg.StartPanel()->SetEpoch(first);
      ASSERT_TRUE(testhooks::ClickControl(d, ui::IDOK));
    });
    ASSERT_TRUE(ui::ExecuteCommand(*Frame().WorkspaceView()->Frame(), kCmdStageGraphSetup));
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxesBefore) << testing::PrintToString(BoxTexts());
    ASSERT_EQ(StageGraphXAxisMode, 1);
  }

  // The table's rows as the pane lists them, cell after cell.
  std::vector<std::string> TableCells() {
    ui::Control list = Graph().List();
    std::vector<std::string> cells;
    for (int r = 0; r < list.GetCount(); ++r)
      for (int c = 0; c < list.GetColumnCount(); ++c) cells.push_back(list.GetItemText(r, c));
    return cells;
  }

  // The table the stages in force give, from the document's epochs: per full division of the
  // graph's epochs, its first epoch's moment (the range starting `rangeStart` s into `night`)
  // and the percentage of each stage of the human set.
  std::vector<std::string> ExpectedCells(const Night& night, long long rangeStart) {
    EXPECT_EQ(Doc().Params.stageType.stageType, 0);
    const int last = std::min(Graph().LastEpoch, Doc().EpochTables.EpochCount() - 1);
    std::vector<std::string> cells;
    for (int first = Graph().FirstEpoch; first + kEpochsPerDivision - 1 <= last; first += kEpochsPerDivision) {
      cells.push_back(ClockLabel(night.Start() + rangeStart + static_cast<long long>(first) * kEpoch));
      for (int code = 1; code <= 7; ++code) {
        int n = 0;
        for (int e = first; e < first + kEpochsPerDivision; ++e) {
          int s = Doc().EpochTables.GetStage(0, e, 0);
          if (s > 20) s -= 20;
          n += s == code ? 1 : 0;
        }
        char cell[16];
        std::snprintf(cell, sizeof cell, "%.1f", n * 100.0 / kEpochsPerDivision);
        cells.push_back(cell);
      }
    }
    return cells;
  }

  static std::string* folder_;
};

std::string* StageGraphClock::folder_ = nullptr;

TEST_F(StageGraphClock, AxisTicksNameTheMomentsTheyStandAtBesideTheTable) {
  ASSERT_NO_FATAL_FAILURE(MakeResultFile());
  const struct {
    const char* name;
    Night night;
    int rangeStart;  // through the Analysis range window; -1: the result file from epoch 10
    int first;       // the graph's first epoch
  } cases[] = {
      {"the whole night, the graph from epoch 20", kEvening, 0, 20},
      {"from 15 s in", kEvening, 15, 0},
      {"from 60 s in", kEvening, 60, 0},
      {"from 10 min in", kEvening, 600, 0},
      {"a result file saved from epoch 10", kEvening, -1, 0},
      {"from 00:10:00 on 1 May after a night from 30 April 23:30", kMonthEnd, 2400, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testhooks::Reset();
    ASSERT_NO_FATAL_FAILURE(StartOn(c.night));
    long long rangeStart = c.rangeStart;
    if (c.rangeStart >= 0) {
      if (c.rangeStart > 0) {
        ASSERT_NO_FATAL_FAILURE(resultroads::SetAnalysisRangeStart(Frame(), c.rangeStart));
      }
      ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
    } else {
      ASSERT_NO_FATAL_FAILURE(resultroads::OpenResultByToolBar(Frame(), Results()));
      rangeStart = kRawFromEpoch * kEpoch;
    }
    ASSERT_EQ(Doc().ChInfo[0].startOffset, rangeStart * kRate);
    ASSERT_NO_FATAL_FAILURE(SetUpGraph(c.first));

    // The table names each division's moment; the axis's ticks name theirs.
    const long long m0 = c.night.Start() + rangeStart + static_cast<long long>(c.first) * kEpoch;
    const std::vector<std::string> cells = TableCells();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), ClockLabel(m0)) << "the table's first row: the plot's left edge";
    EXPECT_EQ(cells, ExpectedCells(c.night, rangeStart));
    const long long span = static_cast<long long>(Graph().List().GetCount()) * kDivisionMinutes * 60;
    ExpectAxis(Graph(), span, ClockTicks(m0, span), false, "clock time");
    ExpectAxis(Graph(), span, ClockTicks(m0, span), true, "clock time");

    // Clock time off (as the Display option's OK leaves it): both count from the analysed start.
    ClockTimeDisplay = 0;
    Frame().RedrawWorkspaceViews();
    const long long e0 = static_cast<long long>(c.first) * kEpoch;
    ASSERT_FALSE(TableCells().empty());
    EXPECT_EQ(TableCells().front(), ElapsedLabel(e0));
    ExpectAxis(Graph(), span, ElapsedTicks(e0, span), false, "elapsed time");
    ClockTimeDisplay = 1;

    // The utility window's stage graph of the range's results (the result file itself, or the
    // range's results saved from its first epoch): its ticks from the file's own start.
    std::string file = Results();
    long long fileStart = c.night.Start() + rangeStart;
    if (c.rangeStart >= 0) {
      file = *folder_ + "/range_" + std::to_string(c.rangeStart) + ".raf";
      ASSERT_EQ(Frame().WriteResultAnalysisFile(PathOf(c.night), file, 0, Doc().GetDivNum(kEpoch) - 1, Doc().ResultMemos), 1);
    }
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_RESULT_FILE_COMPARE));
    LyrUtilityHypnogramFrame* utility = Frame().ResultCompareFrame;
    ASSERT_NE(utility, nullptr);
    testhooks::AnswerFileDialog(ui::IDOK, {file});
    ASSERT_TRUE(ui::ExecuteCommand(*utility, ID_UTILITY_FILE_OPEN));
    LyrWorkspaceStageGraphView* u = utility->GraphView()->Graph(0);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->FirstEpoch, 0);
    const long long uspan = static_cast<long long>(u->Count().Divisions()) * kDivisionMinutes * 60;
    ASSERT_GT(uspan, 0);
    ExpectAxis(*u, uspan, ClockTicks(fileStart, uspan), false, "utility window, clock time");
    ClockTimeDisplay = 0;
    ExpectAxis(*u, uspan, ElapsedTicks(0, uspan), false, "utility window, elapsed time");
    ClockTimeDisplay = 1;
    ASSERT_TRUE(ui::ExecuteCommand(*utility, ID_UTILITY_EXIT));
    testhooks::ProcessMessages();
    Finish();
  }
}

TEST_F(StageGraphClock, TheTableHoldsTheStagesInForceAfterEachChange) {
  ASSERT_NO_FATAL_FAILURE(MakeResultFile());
  testhooks::Reset();
  ASSERT_NO_FATAL_FAILURE(StartOn(kEvening));
  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  ASSERT_NO_FATAL_FAILURE(SetUpGraph(0));
  EXPECT_EQ(TableCells(), ExpectedCells(kEvening, 0)) << "set up";

  // An epoch scored by the keypad: Wake, or REM where it was Wake already.
  const int epoch = 3;
  Frame().JumpToEpoch(epoch, 0);
  const bool wake = Doc().EpochTables.GetStage(0, epoch, 0) % 20 == 1;
  testhooks::SendToolkitKey(Frame(), wake ? ui::VK_NUMPAD0 + 5 : ui::VK_NUMPAD0);
  ASSERT_EQ(Doc().EpochTables.GetStage(0, epoch, 0), wake ? 2 : 1);
  EXPECT_EQ(TableCells(), ExpectedCells(kEvening, 0)) << "after the keypad";

  // The result file opened by the tool bar, the hand scoring given up.
  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_NO_FATAL_FAILURE(resultroads::OpenResultByToolBar(Frame(), Results()));
  EXPECT_EQ(TableCells(), ExpectedCells(kEvening, kRawFromEpoch * kEpoch)) << "after the result file";
  // A click on a row goes to its division (the pane brought forward again by its tab).
  ASSERT_GE(Graph().List().GetCount(), 3);
  Frame().WorkspaceTabs.SelectPane(6);
  Frame().WorkspaceTabs.ShowSelectedPane(6);
  testhooks::ProcessMessages();
  ASSERT_TRUE(testhooks::ClickListRow(Graph(), LyrWorkspaceListPane::kListId, 2));
  EXPECT_EQ(Doc().CurrentEpoch, Graph().FirstEpoch + 2 * kEpochsPerDivision);

  // A new range: its question empties the results; then a new screening.
  testhooks::Reset();
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_NO_FATAL_FAILURE(resultroads::SetAnalysisRangeStart(Frame(), 60));
  EXPECT_EQ(TableCells(), ExpectedCells(kEvening, 60)) << "after the range's OK";
  ASSERT_NO_FATAL_FAILURE(resultroads::Screen(Frame()));
  EXPECT_EQ(TableCells(), ExpectedCells(kEvening, 60)) << "after the screening";
  Finish();
}

}  // namespace stagegraphclock
