// Times printed and listed under an analysis range that does not start at the recording's first
// sample: each names the moment of its data. A generated night of one hour from 22:00:00 (its
// beats and spindles in truth files beside it, its two events "Lights off" at the first sample
// and "Lights on" at the last) is analysed from its start, from 15 s and 60 s in (the Analysis
// range window's start and OK) and from a result file saved from epoch 10 (opened with the
// tool bar's button), and screened. Then, through the program's own windows:
//  - Trend > Text Output > ECG-RR: every beat listed at a time where a true beat lies, its
//    "sec." the time from the start of the epochs asked for;
//  - a right click on recognised waves of a page: the list names each wave's own moment, and a
//    spindle's lies within a true spindle;
//  - Search > Event: the events of the analysed range with their epochs and moments, a click on
//    each going to its epoch; those outside the range are not offered;
//  - the animal report's Set dose time: every event at its moment, and each taken as a dose
//    lands on its epoch, or on none outside the range;
//  - the epoch tool bar's strip: a tick where each event of the range lies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/resume_file.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/navigation_state.h"
#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/results/lyr_dlg_animal_report.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_wfr_result.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_text_dialogs.h"
#include "app/trend/trend_dummy_view.h"
#include "app/widgets/lyr_dlg_small.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/control_bar.h"
#include "sample_recording.h"
#include "sample_settings.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/app_shell/result_roads.h"
#include "tests/support/panel_time.h"

namespace {

constexpr int kRate = 128;           // samples a second of every channel, and of the events
constexpr double kNightSeconds = 3600;
constexpr int kEpoch = 30;
constexpr int kRawFromEpoch = 10;    // the result file is saved from this epoch on
constexpr int kEventPane = 10;       // the workspace's Search > Event pane
constexpr std::uint32_t kCmdAnimalReport = 33163;
constexpr int kEpochStripId = 1507;

struct TruthEvent {
  double onset = 0, duration = 0;
  std::string type;
};

// Seconds after 22:00:00 on the night's day of a clock label "dd/mm/yyyy  HH:MM:SS[.mmm]"; NaN
// for anything else.
double ClockSeconds(const std::string& label) {
  int d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0, ms = 0;
  const int n = std::sscanf(label.c_str(), "%d/%d/%d %d:%d:%d.%d", &d, &mo, &y, &h, &mi, &s, &ms);
  if (n < 6 || mo != 4 || y != 2024) return std::nan("");
  return (d - 12) * 86400.0 + (h - 22) * 3600.0 + mi * 60.0 + s + (n == 7 ? ms / 1000.0 : 0.0);
}

// The moment `seconds` after the night's start as the clock labels write it.
std::string Label(double seconds) {
  const long long ms = std::llround(std::floor(seconds * 1000.0 + 1e-6));
  const long long t = 22 * 3600 + ms / 1000;
  char text[64];
  std::snprintf(text, sizeof text, "%02lld/04/2024  %02lld:%02lld:%02lld.%03lld", 12 + t / 86400, t / 3600 % 24,
                t / 60 % 60, t % 60, ms % 1000);
  return text;
}

using paneltime::TimeText;

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, by);) out.push_back(part);
  return out;
}

class RangeTimes : public AppTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(sys::TempFolder() + "/range_times_" + std::to_string(::getpid()));
    std::filesystem::create_directories(*folder_);
    samples::Options o;
    o.hours = kNightSeconds / 3600;
    o.rateHz = kRate;
    o.seed = 5;
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, Night(), &error)) << error;
    std::ifstream beats(samples::CompanionPath(Night(), ".beats"));
    truthBeats_ = new std::vector<double>;
    for (double b; beats >> b;) truthBeats_->push_back(b);
    std::ifstream events(samples::CompanionPath(Night(), ".events"));
    truthSpindles_ = new std::vector<TruthEvent>;
    for (std::string line; std::getline(events, line);) {
      const std::vector<std::string> f = Split(line, '\t');
      if (f.size() >= 3 && f[2] == "spindle") truthSpindles_->push_back({std::stod(f[0]), std::stod(f[1]), f[2]});
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(*folder_, ec);
    delete folder_;
    delete truthBeats_;
    delete truthSpindles_;
  }
  static std::string Night() { return *folder_ + "/night.fyd"; }
  static std::string Results() { return *folder_ + "/night_from_epoch_10.raf"; }

  void TearDown() override {
    if (app_) CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }

  // The program started with the night's settings beside it, the night open in 30-s epochs on
  // pages of `pageSeconds`.
  void StartOnNight(int pageSeconds) {
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInPages(Night(), kEpoch, pageSeconds));
    ClockTimeDisplay = 1;
    OutputMaxLines = 0;
    OutputToClipboard = 1;
    OutputDelimiterIsTab = 0;
  }

  // Sleep > Screening..., the stages and parameters screened, the run carried to its end.
  void Screen() { resultroads::Screen(Frame()); }

  // The result file opened with the standard tool bar's button.
  void OpenResultsByToolBar() { resultroads::OpenResultByToolBar(Frame(), Results()); }

  // Seconds of the recording before the analysed range, as the case set it, and the range's end
  // after the analysed length the program holds.
  double RangeStart() const { return start_; }
  double AnalysedEnd() { return start_ + Doc().RecordSeconds; }

  // ---- The outputs and lists ----

  // Trend > Text Output > ECG-RR over epochs [first, last] to the clipboard: the lines of beats.
  std::vector<std::vector<std::string>> EcgRrRows(int first, int last) {
    testhooks::Reset();
    testhooks::ScriptDialog(LyrDlgEcgRrTextOutput::kTemplateId, [this, first, last](ui::Dialog& d) {
      auto& dlg = dynamic_cast<LyrDlgEcgRrTextOutput&>(d);
      dlg.StartPanel()->SetEpoch(first);
      dlg.EndPanel()->SetEpoch(last);
      // The panels show each epoch's start at its moment.
      panelTimes_ = {TimeText(*dlg.StartPanel()), TimeText(*dlg.EndPanel())};
      d.CheckRadioButton(LyrDlgTextOutputRange::kFile, LyrDlgTextOutputRange::kClipboard, LyrDlgTextOutputRange::kClipboard);
      d.ClickButton(LyrDlgTextOutputRange::kClipboard);
      d.ClickButton(ui::IDOK);
    });
    EXPECT_TRUE(ui::ExecuteCommand(*Frame().TrendView()->Frame(), kCmdEcgRrOutput));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Text output is complete."});
    std::vector<std::vector<std::string>> rows;
    bool heading = false;
    for (const std::string& line : Split(ui::GetClipboardText(), '\n')) {
      if (line.rfind("No.,Time,sec.,msec.", 0) == 0) {
        heading = true;
        continue;
      }
      if (heading && !line.empty()) rows.push_back(Split(line, ','));
    }
    return rows;
  }

  void CheckEcgRr() {
    const int first = 2, last = 5;
    const double from = RangeStart() + first * kEpoch, to = RangeStart() + (last + 1) * kEpoch;
    const std::vector<std::vector<std::string>> rows = EcgRrRows(first, last);
    EXPECT_EQ(panelTimes_, (std::array<std::string, 2>{Label(from).substr(12, 8), Label(to - kEpoch).substr(12, 8)}))
        << "the range panels' times";
    std::size_t truth = 0;
    for (double b : *truthBeats_) truth += b >= from && b < to ? 1 : 0;
    ASSERT_GE(rows.size(), truth * 9 / 10) << "the beats of the epochs asked for";
    std::size_t onTrueBeats = 0;
    std::vector<std::string> wrong;  // rows whose time and "sec." disagree, or outside the epochs
    for (const auto& r : rows) {
      ASSERT_EQ(r.size(), 4u) << testing::PrintToString(r);
      const double t = ClockSeconds(r[1]);
      ASSERT_FALSE(std::isnan(t)) << r[1];
      if (std::abs(t - from - std::stod(r[2])) > 0.0015 || t < from || t >= to) wrong.push_back(r[1] + " at " + r[2] + " s");
      double nearest = 1e9;
      for (double b : *truthBeats_) nearest = std::min(nearest, std::abs(b - t));
      onTrueBeats += nearest <= 0.04 ? 1 : 0;
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << rows.size() << " beats not at their time from "
                               << Label(from) << ", the first: " << (wrong.empty() ? std::string() : wrong.front());
    EXPECT_GE(onTrueBeats, rows.size() * 9 / 10) << "beats listed where a true beat lies, of " << rows.size();
  }

  // Right clicks on the recognised spindles of pages from the analysed epoch `fromEpoch` on,
  // until `wanted` lists of spindles were seen: each list's time against the moment of the wave
  // it lists, and a spindle's against the true spindles.
  void CheckWaveList(int fromEpoch, int wanted) {
    const int perPage = PageSeconds / kEpoch;
    LyrRawAreaView& view = *Frame().RawView()->Row(2)->AreaView();
    ASSERT_GE(Doc().Params.waveForm.bands[WaveFormRecognitionParam::kSpindle].channel, 0);
    int spindles = 0, inTruth = 0;
    for (int page = fromEpoch / perPage; spindles < wanted && (page + 1) * perPage <= Doc().GetDivNum(kEpoch); ++page) {
      Frame().SetPageByEpoch(page, page * perPage);
      testhooks::RenderWindow(view);
      ASSERT_NE(view.RecognizedWaves(), nullptr);
      const std::vector<RecognizedWaveRecord> waves(view.RecognizedWaves()->Records().begin(),
                                                    view.RecognizedWaves()->Records().end());
      for (std::size_t i = 0; i < waves.size(); ++i) {
        const RecognizedWaveRecord& w = waves[i];
        if (w.type != kWaveTypeSpindle || spindles >= wanted) continue;
        // A point of its frame that no wave listed before it covers (the list is of the first
        // wave whose frame holds the point).
        const ui::Rect client = view.GetClientRect();
        std::optional<ui::Point> at;
        for (int y = std::max(w.top, client.top); y <= std::min(w.bottom, client.bottom - 1) && !at; ++y)
          for (int x = std::max(w.left, client.left); x <= std::min(w.right, client.right - 1) && !at; ++x) {
            bool covered = false;
            for (std::size_t j = 0; j < i && !covered; ++j)
              covered = waves[j].type != 0 && x >= waves[j].left && x <= waves[j].right && y >= waves[j].top &&
                        y <= waves[j].bottom;
            if (!covered) at = ui::Point{x, y};
          }
        if (!at) continue;
        CloseWFRResultDlg(2);
        testhooks::RightClick(view, *at);
        LyrRawDlgWFRResult* list = WFRResultDlg(2);
        ASSERT_NE(list, nullptr) << "a right click on the wave's frame opens its list";
        ASSERT_GE(list->Item(LyrRawDlgWFRResult::kList).GetCount(), 2);
        const std::string label = list->Item(LyrRawDlgWFRResult::kList).GetItemText(1, 0);
        const double t = ClockSeconds(label);
        EXPECT_EQ(WFRResultIndex(2), static_cast<int>(i)) << "the list of the wave clicked";
        const double moment = RangeStart() + static_cast<double>(w.startSample) / kRate;
        EXPECT_NEAR(t, moment, 0.0015) << label << ": the wave starts " << moment << " s into the night";
        CloseWFRResultDlg(2);
        bool inside = false;
        for (const TruthEvent& s : *truthSpindles_) inside = inside || (t >= s.onset - 0.3 && t <= s.onset + s.duration);
        inTruth += inside ? 1 : 0;
        ++spindles;
      }
    }
    ASSERT_EQ(spindles, wanted) << "spindles recognised on the pages";
    EXPECT_GE(inTruth, spindles * 3 / 4) << "spindles listed within a true spindle";
  }

  // The night's two events: "Lights off" at its first sample, "Lights on" at its last.
  struct FileEvent {
    std::string name;
    double at;
  };
  static const std::vector<FileEvent>& Events() {
    static const std::vector<FileEvent> events{{"Lights off", 0.0}, {"Lights on", (kNightSeconds * kRate - 1) / kRate}};
    return events;
  }
  bool Analysed(double t) { return t >= RangeStart() && t < AnalysedEnd(); }

  void CheckEventList() {
    LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
    ASSERT_NE(ws, nullptr);
    Frame().WorkspaceTabs.SelectPane(kEventPane);
    Frame().WorkspaceTabs.ShowSelectedPane(kEventPane);
    testhooks::ProcessMessages();
    LyrWorkspaceSearchEventView& pane = *Frame().WorkspaceTabs.SearchStrip->EventPane;
    ui::Control list = pane.List();
    std::vector<std::vector<std::string>> expected;
    for (std::size_t i = 0; i < Events().size(); ++i) {
      const FileEvent& e = Events()[i];
      if (!Analysed(e.at)) continue;
      char no[8];
      std::snprintf(no, sizeof no, "%3d", static_cast<int>(i + 1));
      expected.push_back({no, std::to_string(static_cast<int>((e.at - RangeStart()) / kEpoch)), Label(e.at), e.name});
    }
    std::vector<std::vector<std::string>> shown;
    for (int r = 0; r < list.GetCount(); ++r)
      shown.push_back({list.GetItemText(r, 0), list.GetItemText(r, 1), list.GetItemText(r, 2), list.GetItemText(r, 3)});
    EXPECT_EQ(shown, expected);
    for (int r = 0; r < list.GetCount(); ++r) {
      Frame().JumpToEpoch(3, 0);
      ASSERT_TRUE(testhooks::ClickListRow(pane, LyrWorkspaceListPane::kListId, r));
      EXPECT_EQ(Doc().CurrentEpoch, std::stoi(list.GetItemText(r, 1))) << "a click on " << list.GetItemText(r, 3);
    }
  }

  // The animal report's "Set dose time" for dose 1: its event list, and each event taken.
  void CheckDoseList() {
    LyrWorkspaceFrame& ws = *Frame().WorkspaceView()->Frame();
    std::vector<std::string> listed;
    for (std::size_t pick = 0; pick < Events().size(); ++pick) {
      std::int32_t epoch = -2;
      std::string text;
      testhooks::ScriptDialog(IDD_ANIMAL_REPORT, [&](ui::Dialog& d) {
        auto& report = dynamic_cast<LyrDlgAnimalReport&>(d);
        LyrDlgReportObjectPage& page = report.ObjectPage();
        if (page.Checked(kObjDoseLatency) == 0) {
          ASSERT_TRUE(testhooks::ClickControl(page, LyrDlgReportObjectPage::kDoseLatency));
        }
        testhooks::ScriptDialog(IDD_SET_DOSE_TIME, [&](ui::Dialog& s) {
          ui::Control events = s.Item(IDC_DOSE_EVENTS);
          listed.clear();
          for (int r = 0; r < events.GetCount(); ++r) listed.push_back(events.GetItemText(r, 0) + " " + events.GetItemText(r, 1));
          if (s.IsDlgButtonChecked(IDC_DOSE_USE) == 0) {
            ASSERT_TRUE(testhooks::ClickControl(s, IDC_DOSE_USE));
          }
          ASSERT_TRUE(testhooks::ClickControl(s, IDC_DOSE_EVENT));
          s.ShowWindow(ui::SW_SHOW);
          ui::PumpPendingMessages();
          ASSERT_TRUE(testhooks::ClickListRow(s, IDC_DOSE_EVENTS, static_cast<int>(pick)));
          ASSERT_TRUE(testhooks::ClickControl(s, ui::IDOK));
        });
        ASSERT_TRUE(testhooks::ClickControl(page, LyrDlgReportObjectPage::kDose1));
        epoch = page.m_DoseEpoch[0];
        text = page.GetDlgItemText(LyrDlgReportObjectPage::kDoseText1);
        testhooks::ClickControl(d, ui::IDCANCEL);
      });
      ASSERT_TRUE(ui::ExecuteCommand(ws, kCmdAnimalReport));
      const FileEvent& e = Events()[pick];
      std::vector<std::string> expected;
      for (const FileEvent& f : Events()) expected.push_back(Label(f.at) + " " + f.name);
      EXPECT_EQ(listed, expected) << "every event at its moment";
      // A dose is taken in whole seconds of the recording.
      const double whole = std::floor(e.at);
      if (whole >= RangeStart() && whole - RangeStart() < Doc().RecordSeconds) {
        EXPECT_EQ(epoch, static_cast<int>((whole - RangeStart()) / kEpoch)) << e.name;
        EXPECT_EQ(text, Label(whole).substr(0, 20)) << e.name;
      } else {
        EXPECT_EQ(epoch, -1) << e.name << " lies outside the analysed range";
        EXPECT_EQ(text, "None") << e.name;
      }
    }
  }

  // The columns of the epoch tool bar's strip that show an event tick (the event colour down to
  // the strip's bottom, under the current epoch's block).
  std::vector<int> StripTicks() {
    LyrFrameBar* bar = Frame().EpochBar;
    EXPECT_NE(bar, nullptr);
    if (bar == nullptr) return {};
    bar->UpdateTimeTexts(Doc().CurrentEpoch);
    const draw::Image image = testhooks::RenderWindow(*bar);
    const ui::Rect strip = bar->Item(kEpochStripId).GetRectInOwner();
    std::vector<int> ticks;
    for (int x = strip.left; x < strip.right; ++x)
      if (image.GetPixel(x, strip.bottom - 1) == DisplayColors[3]) ticks.push_back(x - strip.left);
    return ticks;
  }

  void CheckStripTicks() {
    const int width = Frame().EpochBar->Item(kEpochStripId).GetRectInOwner().Width();
    const double span = Doc().RecordSeconds;
    std::vector<int> expected;
    for (const FileEvent& e : Events()) {
      const int x = static_cast<int>(width * std::floor((e.at - RangeStart()) * kRate) / (span * kRate));
      if (e.at >= RangeStart() && x < width) expected.push_back(x);
    }
    EXPECT_EQ(StripTicks(), expected);
  }

  static std::string* folder_;
  static std::vector<double>* truthBeats_;
  static std::vector<TruthEvent>* truthSpindles_;
  double start_ = 0;
  std::array<std::string, 2> panelTimes_;
};

std::string* RangeTimes::folder_ = nullptr;
std::vector<double>* RangeTimes::truthBeats_ = nullptr;
std::vector<TruthEvent>* RangeTimes::truthSpindles_ = nullptr;

TEST_F(RangeTimes, EveryTimePrintedOrListedNamesTheMomentOfItsData) {
  // The results from epoch 10 on, of the night screened whole, written by the result file writer
  // that a save runs.
  ASSERT_NO_FATAL_FAILURE(StartOnNight(kEpoch));
  ASSERT_NO_FATAL_FAILURE(Screen());
  ASSERT_EQ(Frame().WriteResultAnalysisFile(Night(), Results(), kRawFromEpoch, Doc().GetDivNum(kEpoch) - 1,
                                            Doc().ResultMemos),
            1);
  CloseRecordingWithCtrlHeld();
  Stop();

  const struct {
    const char* name;
    int rangeStart;    // through the Analysis range window; -1: the result file
    int pageSeconds;
  } cases[] = {
      {"the whole night", 0, 30},
      {"from 15 s in", 15, 30},
      {"from 60 s in, two epochs a page", 60, 60},
      {"a result file saved from epoch 10", -1, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testhooks::Reset();
    ASSERT_NO_FATAL_FAILURE(StartOnNight(c.pageSeconds));
    if (c.rangeStart >= 0) {
      if (c.rangeStart > 0) {
        ASSERT_NO_FATAL_FAILURE(resultroads::SetAnalysisRangeStart(Frame(), c.rangeStart));
      }
      start_ = c.rangeStart;
      ASSERT_NO_FATAL_FAILURE(Screen());
      // The event list as the program fills it (at an opening, a result file, a range's OK).
      Frame().WorkspaceTabs.SearchStrip->EventPane->UpdateEventList();
    } else {
      ASSERT_NO_FATAL_FAILURE(OpenResultsByToolBar());
      start_ = kRawFromEpoch * kEpoch;
    }
    ASSERT_EQ(Doc().ChInfo[0].startOffset, start_ * kRate) << "the range starts where set";
    ClockTimeDisplay = 1;

    ASSERT_NO_FATAL_FAILURE(CheckEcgRr());
    ASSERT_NO_FATAL_FAILURE(CheckWaveList(0, 4));
    ASSERT_NO_FATAL_FAILURE(CheckEventList());
    ASSERT_NO_FATAL_FAILURE(CheckDoseList());
    ASSERT_NO_FATAL_FAILURE(CheckStripTicks());
    CloseRecordingWithCtrlHeld();
    Stop();
  }
}

}  // namespace
