// Scored nights saved with the result-file save command, closed with File > Close and opened
// again with the standard tool bar's button (which opens the recording named inside first), as a
// user does. The respiratory, limb-movement, snore and arousal events come back as the user kept
// them (found by the screening, cleared, changed or added by hand), none over a stretch the
// results hold none for; the Human report and the trend text of the breaths read as before the
// save; and a save right after the open writes the same event tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/resume_file.h"
#include "app/document/sleep_dstrb_tables.h"
#include "app/frame/navigation_state.h"
#include "app/frame/window_command_states.h"
#include "app/raw/lyr_raw_dlg_data_processing.h"
#include "app/raw/raw_events_marks.h"
#include "app/results/lyr_dlg_report.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_text_dialogs.h"
#include "app/trend/trend_settings.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app_shell/app_fixture.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/command.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/dialog.h"
#include "sample_recording.h"
#include "sample_settings.h"
#include "support/suite_night.h"

namespace {

using namespace rawevents;

constexpr std::uint32_t kFileClose = 57600;
constexpr std::uint32_t kResultSave = 33010;
constexpr std::uint32_t kHumanReport = 33044;  // the workspace's "Human report..."
// Channels of the sample night's montage that the night's settings leave free: snore is taken
// from the chin EMG and arousals from C3-A2.
constexpr int kChinEmg = 4;
constexpr int kC3A2 = 0;

// One event of the night's truth file.
struct TrueEvent {
  double onset = 0.0;
  double duration = 0.0;
  std::string type;
  std::string detail;
  double End() const { return onset + duration; }
};

std::vector<TrueEvent> ReadTruth(const std::string& night) {
  std::vector<TrueEvent> events;
  std::ifstream in(samples::CompanionPath(night, ".events"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream cells(line);
    TrueEvent e;
    std::string onset, duration;
    if (!std::getline(cells, onset, '\t') || !std::getline(cells, duration, '\t') || !std::getline(cells, e.type, '\t'))
      continue;
    std::getline(cells, e.detail, '\t');
    e.onset = std::stod(onset);
    e.duration = std::stod(duration);
    events.push_back(e);
  }
  return events;
}

// A run of equal codes of a table, points [first, end).
struct PointRun {
  std::size_t first = 0;
  std::size_t end = 0;
};

std::vector<PointRun> RunsOf(const std::vector<std::uint8_t>& table, std::uint8_t code) {
  std::vector<PointRun> runs;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] != code || (i > 0 && table[i - 1] == code)) continue;
    std::size_t j = i;
    while (j < table.size() && table[j] == code) ++j;
    runs.push_back({i, j});
  }
  return runs;
}

// The event tables a result file holds, with their points per second.
struct TableKind {
  const char* name;
  std::vector<std::uint8_t>& (SleepDstrbTables::*table)();
  int perSecond;
};
const TableKind kTables[] = {
    {"respiratory events", &SleepDstrbTables::RespRcgnz, 4},   {"air-flow flatness", &SleepDstrbTables::AirFlow, 4},
    {"chest flatness", &SleepDstrbTables::RespC, 4},          {"abdomen flatness", &SleepDstrbTables::RespA, 4},
    {"LM codes", &SleepDstrbTables::LMRcgnz, 10},             {"LM left", &SleepDstrbTables::LMLeft, 10},
    {"LM right", &SleepDstrbTables::LMRight, 10},             {"LM both", &SleepDstrbTables::LMBoth, 10},
    {"snore", &SleepDstrbTables::Snore, 10},                  {"arousal peaks", &SleepDstrbTables::ArousalPeakNum, 10},
    {"arousal", &SleepDstrbTables::ArousalRecognize, 10},
};

// Sections 8 (recognition tables), 10 (arousal) and 11 (snore) of a result file, found by the
// sizes of the sections before them as the file's layout gives them; empty texts and a note when
// the sizes do not add up to the file's length.
struct EventSections {
  std::string recognition, arousal, snore;
  std::string fault;
};

EventSections EventSectionsOf(const std::string& file) {
  EventSections out;
  constexpr std::size_t kInfo = 256;
  const auto u32 = [&file](std::size_t at) {
    std::uint32_t v = 0;
    if (at + 4 <= file.size()) std::memcpy(&v, file.data() + at, 4);
    return v;
  };
  const auto u16 = [&file](std::size_t at) {
    std::uint16_t v = 0;
    if (at + 2 <= file.size()) std::memcpy(&v, file.data() + at, 2);
    return v;
  };
  const auto set = [&](std::size_t infoOffset) { return static_cast<std::int32_t>(u32(kInfo + infoOffset)) >= 0; };
  if (file.size() < kInfo + 9216 + 192 + 4) {
    out.fault = "too short";
    return out;
  }
  const std::uint64_t n = u32(kInfo + 1232), e = u32(kInfo + 1236);
  const std::uint64_t epochs = u32(kInfo + 9216 + 192);
  std::uint64_t fft = 0;
  for (std::uint64_t c = 0; c < n && c < 32; ++c) fft += u16(kInfo + 2368 + 2 * c) != 0 ? 1 : 0;
  const std::uint64_t r = 4 * e, l = 10 * e, s = 2 * e, p = 2 * e, sn = 10 * e, a = 10 * e;
  const bool airFlow = set(2696), chest = set(2760), abdomen = set(2824), spo2 = set(2888), cpap = set(2904),
             snore = set(2912), legLeft = set(2944), legRight = set(2976), ecg = set(3032), position = set(3112),
             arousal = set(3312);
  std::uint64_t at = kInfo + 9216 + 192 + 4 + 188 * epochs + 48 * fft * epochs;
  std::uint64_t perEpoch = 26 * n;
  for (const auto& [present, values] : {std::pair{airFlow, r}, {chest, r}, {abdomen, r}, {legLeft, l}, {legRight, l},
                                        {ecg, r}, {spo2, s}, {cpap, r}, {position, p}, {snore, sn}})
    perEpoch += present ? 4 * values : 0;
  at += perEpoch * epochs;
  std::uint64_t recognition = 0;
  recognition += airFlow ? 2 * r * epochs : 0;
  recognition += (chest ? r * epochs : 0) + (abdomen ? r * epochs : 0);
  recognition += legLeft ? 2 * l * epochs : 0;
  recognition += legRight ? l * epochs : 0;
  recognition += legLeft || legRight ? l * epochs : 0;
  const std::uint64_t eight = at;
  at += recognition;
  if (ecg) at += 4 + 4 * static_cast<std::uint64_t>(u32(at)) + 8 * epochs;
  const std::uint64_t ten = at;
  at += arousal ? 2 * a * epochs : 0;
  const std::uint64_t eleven = at;
  at += snore ? sn * epochs : 0;
  const std::uint64_t end11 = at;
  at += 524;
  const std::uint64_t k = u32(at);
  at += 4 + (k != 0 ? 10 * k : 0);
  const std::uint64_t t = u32(at);
  at += 4 + (t != 0 ? 10 * (4 + 8 * t) : 0);
  if (at != file.size()) {
    out.fault = "the sections end at " + std::to_string(at) + " of " + std::to_string(file.size()) + " bytes";
    return out;
  }
  out.recognition = file.substr(eight, recognition);
  out.arousal = file.substr(ten, eleven - ten);
  out.snore = file.substr(eleven, end11 - eleven);
  return out;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the user sees of the results: the event tables over the analysed epochs, the Human
// report's lines after its header and the trend text of the breath items.
struct SeenResults {
  std::vector<std::vector<std::uint8_t>> tables;  // in the order of kTables
  std::vector<std::string> report;
  std::string breaths;
};

// The points where two tables differ, as runs in seconds from the analysed range's start.
std::string TableDifferences(const char* name, const std::vector<std::uint8_t>& before,
                             const std::vector<std::uint8_t>& after, int perSecond) {
  if (before == after) return {};
  std::string out = std::string("\n  ") + name + ":";
  if (before.size() != after.size())
    return out + " " + std::to_string(before.size()) + " points before the save, " + std::to_string(after.size()) +
           " after the open";
  int shown = 0;
  for (std::size_t i = 0; i < before.size() && shown < 4; ++i) {
    if (before[i] == after[i]) continue;
    std::size_t j = i;
    while (j < before.size() && before[j] == before[i] && after[j] == after[i]) ++j;
    char line[160];
    std::snprintf(line, sizeof line, " %.1f-%.1f s: %d before the save, %d after the open;",
                  static_cast<double>(i) / perSecond, static_cast<double>(j) / perSecond, before[i], after[i]);
    out += line;
    ++shown;
    i = j - 1;
  }
  return out;
}

// The lines of the first text that differ from the second's, with their numbers.
std::string LineDifferences(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::string out;
  int shown = 0;
  for (std::size_t i = 0; i < std::max(before.size(), after.size()) && shown < 12; ++i) {
    const std::string a = i < before.size() ? before[i] : "(none)";
    const std::string b = i < after.size() ? after[i] : "(none)";
    if (a == b) continue;
    out += "\n  line " + std::to_string(i + 1) + ": \"" + a + "\" before the save, \"" + b + "\" after the open";
    ++shown;
  }
  return out;
}

// A night without two beats is saved with no ECG channel named (the file then holds no beat
// list), so that its opened results offer no heart-rate section: the section that said so
// before the save ("No R peaks found.") is taken out of the report made before the save.
std::vector<std::string> WithoutHeartRateOfNoBeat(std::vector<std::string> before, const std::vector<std::string>& after) {
  for (std::size_t i = 0; i + 2 < before.size(); ++i) {
    if (before[i].rfind("Heart rate", 0) != 0 || before[i + 1] != "No R peaks found.") continue;
    if (std::find(after.begin(), after.end(), before[i]) == after.end())
      before.erase(before.begin() + static_cast<std::ptrdiff_t>(i), before.begin() + static_cast<std::ptrdiff_t>(i + 3));
    break;
  }
  return before;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

class ReopenedResults : public AppTest {
 protected:
  static void SetUpTestSuite() {
    night_ = new std::string(SuiteNightPath("qlm_reopened_results"));
    ASSERT_TRUE(WriteHumanNight(*night_, 1.0, 64, 3));
    truth_ = new std::vector<TrueEvent>(ReadTruth(*night_));
  }
  static void TearDownTestSuite() {
    samples::RemoveSampleRecording(*night_);
    delete night_;
    delete truth_;
  }
  void SetUp() override {
    AppTest::SetUp();
    savedItems_ = TrendItem;
    savedWords_ = {TrendSettingWord2, OutputToClipboard, OutputDelimiterIsTab};
  }
  void TearDown() override {
    if (app_ && Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
    TrendItem = savedItems_;
    TrendSettingWord2 = savedWords_[0];
    OutputToClipboard = savedWords_[1];
    OutputDelimiterIsTab = savedWords_[2];
    EpochSeconds = 30;
    PageSeconds = 30;
  }

  // The program started in the language with the sample's settings, the night open in 30-s
  // epochs, snore and arousals taken from channels of their own.
  void StartOnNight(bool japanese) {
    setenv("LANG", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);
    sys::FollowEnvironmentLocale();
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInThirtySecondPages(*night_));
    CQLM2_AnalyzerDoc& doc = Doc();
    doc.Params.sleepDstrb.snore.channel = kChinEmg;
    doc.Params.sleepDstrb.arousal.channel = kC3A2;
    ASSERT_EQ(doc.Init4ChangeEpochTime(doc.GetDivNum(EpochSeconds), EpochSeconds, doc.RecordInfo.channelCount, 1), 1);
    doc.ScreeningConditions[0].sleepDisturbance = doc.Params.sleepDstrb;
    Frame().ConfirmLastStage = 0;
    testhooks::Reset();
  }

  // Stage/Parameter of the Screening window; stopped with the progress window's Stop after
  // `steps` steps when steps is not negative.
  void Screen(int steps = -1) {
    Frame().OnScreening();
    LyrDlgScreening* dlg = Frame().ScreeningDlg;
    ASSERT_NE(dlg, nullptr);
    dlg->Item(IDC_SCR_LIST).SetCurSel(0);
    ASSERT_TRUE(dlg->ClickButton(IDC_SCR_STAGE_PARAMETER));
    for (int ticks = 0; Frame().IsTimerArmed(kTimerScreeningStep) && (steps < 0 || ticks < steps); ++ticks)
      ASSERT_TRUE(testhooks::FireTimer(Frame(), kTimerScreeningStep));
    if (steps >= 0) {
      ASSERT_NE(dlg->Progress(), nullptr);
      ASSERT_TRUE(testhooks::ClickControl(*dlg->Progress(), IDC_SCR_STOP));
    }
    testhooks::ProcessMessages();
    ASSERT_EQ(ScreeningRunning, 0);
    Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
    ASSERT_GE(Doc().LastScreenedEpoch, 0);
  }

  // Every epoch scored by the keypad with the night's true stage.
  void ScoreByHand() {
    std::ifstream in(samples::CompanionPath(*night_, ".stages"));
    std::vector<int> stages;
    for (int s = 0; in >> s;) stages.push_back(s);
    ASSERT_EQ(static_cast<int>(stages.size()), Doc().GetDivNum(EpochSeconds));
    static constexpr int kKeyOfStage[] = {0, 0, 5, 1, 2, 3, 4};  // W, REM, S1..S4 on the keypad
    Frame().JumpToEpoch(0, 1);
    for (int s : stages) testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + kKeyOfStage[std::clamp(s, 0, 6)]);
    for (int e = 0; e < static_cast<int>(stages.size()); ++e)
      ASSERT_EQ(Doc().EpochTables.GetStage(0, e, 0), stages[static_cast<std::size_t>(e)]) << "epoch " << e;
  }

  // A stretch of the page (seconds of the analysed range) given one command of the page's range
  // popup, as the popup does after a drag over it.
  void Edit(std::uint32_t command, double from, double to) {
    std::uint32_t rate = 0;
    std::int16_t fastest = -1;
    ASSERT_NE(Frame().GetMaxChannelRate(&rate, &fastest), 0);
    Frame().EditRange = {2, static_cast<std::int32_t>(from * rate), 2, static_cast<std::int32_t>(to * rate)};
    LyrRawFrame* row = Frame().RawView()->Row(2);
    ASSERT_NE(row, nullptr);
    ResultModifiedState = std::max<int>(ResultModifiedState, 1);
    ASSERT_TRUE(ui::ExecuteCommand(*row->AreaView(), command));
    EXPECT_EQ(ResultModifiedState, 2);
  }

  // Seconds of the analysed range over which the table's run of `code` lies that overlaps the
  // first true event of the type and class (detail) given; at least `minSeconds` long, from
  // `notBefore` on.
  std::pair<double, double> FoundEvent(std::vector<std::uint8_t>& (SleepDstrbTables::*table)(), int perSecond,
                                       std::uint8_t code, const char* type, const char* detail, double minSeconds,
                                       double rangeStart = 0.0, double notBefore = 0.0) {
    const std::vector<std::uint8_t>& t = (Doc().RecognitionTables.*table)();
    for (const PointRun& run : RunsOf(t, code)) {
      const double a = static_cast<double>(run.first) / perSecond, b = static_cast<double>(run.end) / perSecond;
      if (b - a < minSeconds || a < notBefore) continue;
      for (const TrueEvent& e : *truth_)
        if (e.type == type && (*detail == 0 || e.detail == detail) && e.onset - rangeStart < b &&
            e.End() - rangeStart > a)
          return {a, b};
    }
    ADD_FAILURE() << "the screening found no " << type << " " << detail << " of code " << int(code);
    return {0.0, 0.0};
  }

  // A stretch of `seconds` at least `clear` seconds away from every true event of the types given
  // and where the table holds nothing.
  std::pair<double, double> QuietStretch(std::vector<std::uint8_t>& (SleepDstrbTables::*table)(), int perSecond,
                                         std::initializer_list<const char*> types, double seconds, double clear) {
    const std::vector<std::uint8_t>& t = (Doc().RecognitionTables.*table)();
    const double night = static_cast<double>(Doc().GetDivNum(EpochSeconds)) * EpochSeconds;
    for (double a = 600.0; a + seconds + clear < night; a += 5.0) {
      const double b = a + seconds;
      bool quiet = std::none_of(truth_->begin(), truth_->end(), [&](const TrueEvent& e) {
        return std::find_if(types.begin(), types.end(), [&](const char* ty) { return e.type == ty; }) != types.end() &&
               e.onset < b + clear && e.End() > a - clear;
      });
      for (auto p = static_cast<std::size_t>((a - clear) * perSecond); quiet && p < static_cast<std::size_t>((b + clear) * perSecond); ++p)
        quiet = p >= t.size() || t[p] == 0;
      if (quiet) return {a, b};
    }
    ADD_FAILURE() << "no quiet stretch";
    return {0.0, 0.0};
  }

  // Sleep > Data Processing..., OK, and the question that the results will be made anew: OK.
  void EmptyByDataProcessing() {
    testhooks::Reset();
    testhooks::ScriptDialog(IDD_DATA_PROCESSING, [](ui::Dialog& d) { d.ClickButton(ui::IDOK); });
    testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_DATA_PROCESSING));
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{
                              "The screening condition was changed. The analysis result will be initialized. Continue?"});
    testhooks::Reset();
  }

  // File > Save Result Analysis File..., the whole range, under `path`.
  void SaveByCommand(const std::string& path) {
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultSave));
    ASSERT_TRUE(std::filesystem::exists(path)) << testing::PrintToString(BoxTexts());
    ASSERT_EQ(ResultModifiedState, 1);
  }

  // File > Close, then the standard tool bar's result-file button. Results saved whole close
  // without a question; after a save of part of them the question is answered No.
  void CloseAndOpenByToolBar(const std::string& path, bool savedWhole = true) {
    testhooks::Reset();
    if (!savedWhole) testhooks::AnswerMessageBox(ui::IDNO);
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kFileClose));
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), savedWhole ? 0u : 1u) << testing::PrintToString(BoxTexts());
    ASSERT_EQ(DocumentLoaded, 0);
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    ASSERT_NE(Frame().StandardBar, nullptr);
    ASSERT_TRUE(testhooks::ClickToolBarButton(*Frame().StandardBar, ID_RESULT_FILE_OPEN));
    testhooks::ProcessMessages();
    ASSERT_EQ(DocumentLoaded, 1);
    ASSERT_EQ(Doc().ResultPath, path) << testing::PrintToString(BoxTexts());
    ASSERT_TRUE(testhooks::ShownMessageBoxes().empty()) << testing::PrintToString(BoxTexts());
  }

  // The Human report of every section, written to a file through the workspace's command.
  std::vector<std::string> Report() {
    LyrWorkspaceFrame* ws = Frame().WorkspaceView()->Frame();
    EXPECT_TRUE(ui::ExecuteCommand(*ws, kHumanReport));
    LyrDlgReport* report = ws->ReportDlg();
    if (report == nullptr) return {"(no report window)"};
    for (int i = 0; i < 10; ++i) report->CheckDlgButton(LyrDlgReport::kFirstSection + i, 1);
    report->ClickButton(LyrDlgReport::kFile);
    const std::string path = folder_->Path() + "/report.txt";
    std::filesystem::remove(path);
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    EXPECT_TRUE(report->ClickButton(LyrDlgReport::kPath));
    testhooks::AnswerMessageBox(ui::IDOK);
    EXPECT_TRUE(report->ClickButton(ui::IDOK));
    testhooks::ProcessMessages();
    if (ws->ReportDlg() != nullptr) ws->CloseReportDlg();
    // The header names the result file, which only the opened results have.
    std::string header;
    Doc().OutputTextHeader(header, nullptr);
    std::vector<std::string> lines = Lines(FileBytes(path));
    const std::size_t headerLines = Lines(header).size();
    EXPECT_GT(lines.size(), headerLines + 20) << "a report was written";
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(headerLines, lines.size())));
    return lines;
  }

  // The trend window's text output to the clipboard of every breath item of air flow, chest and
  // abdomen (the amplitude, interval and rate lists and columns) over every epoch.
  std::string Breaths() {
    const TrendItemTable items = TrendItem;
    const std::uint16_t graphs = TrendSettingWord2;
    int g = 0;
    for (int category : {14, 15, 16})
      for (int sub = 0; sub < 6; ++sub, ++g) {
        TrendItem.category[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(category);
        TrendItem.subItem[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(sub);
        TrendItem.third[static_cast<std::size_t>(g)] = 0;
      }
    TrendSettingWord2 = static_cast<std::uint16_t>(g);
    const int last = Doc().GetDivNum(EpochSeconds) - 1;
    testhooks::ScriptDialog(LyrDlgTrendTextOutput::kTemplateId, [last](ui::Dialog& base) {
      auto& d = dynamic_cast<LyrDlgTextOutputRange&>(base);
      d.StartPanel()->SetEpoch(0);
      d.EndPanel()->SetEpoch(last);
      d.CheckRadioButton(LyrDlgTextOutputRange::kFile, LyrDlgTextOutputRange::kClipboard, LyrDlgTextOutputRange::kClipboard);
      d.ClickButton(LyrDlgTextOutputRange::kClipboard);
      d.CheckDlgButton(LyrDlgTextOutputRange::kMaxLineCheck, 0);
      d.ClickButton(ui::IDOK);
    });
    testhooks::AnswerMessageBox(ui::IDOK);
    EXPECT_TRUE(ui::ExecuteCommand(*Frame().TrendView()->Frame(), kCmdTrendTextOutput));
    TrendItem = items;
    TrendSettingWord2 = graphs;
    return ui::GetClipboardText();
  }

  SeenResults Seen(bool outputs) {
    SeenResults seen;
    const std::size_t seconds = static_cast<std::size_t>(Doc().GetDivNum(EpochSeconds)) * EpochSeconds;
    for (const TableKind& k : kTables) {
      std::vector<std::uint8_t> t = (Doc().RecognitionTables.*k.table)();
      t.resize(std::min(t.size(), seconds * static_cast<std::size_t>(k.perSecond)));
      seen.tables.push_back(std::move(t));
    }
    if (outputs) {
      seen.report = Report();
      seen.breaths = Breaths();
    }
    return seen;
  }

  static std::string* night_;
  static std::vector<TrueEvent>* truth_;
  TrendItemTable savedItems_;
  std::array<std::uint16_t, 3> savedWords_{};
};

std::string* ReopenedResults::night_ = nullptr;
std::vector<TrueEvent>* ReopenedResults::truth_ = nullptr;

enum class History {
  kScreened,
  kCentralCleared,
  kObstructiveMadeHypopnea,
  kObstructiveAdded,
  kLegs,
  kSnoreAndArousal,
  kHandOnly,
  kEmptiedByDataProcessing,
  kScreeningStopped,
  kRangeStart,
  kPartSaved,
};

TEST_F(ReopenedResults, EventsComeBackAsSavedAndASaveAfterTheOpenWritesTheSameTables) {
  const struct {
    const char* name;
    History history;
    bool japanese;
  } cases[] = {
      {"screened", History::kScreened, false},
      {"a found central apnea cleared by hand", History::kCentralCleared, false},
      {"a found central apnea cleared by hand, in Japanese", History::kCentralCleared, true},
      {"a found obstructive apnea turned into a hypopnea", History::kObstructiveMadeHypopnea, false},
      {"an obstructive apnea added on plain breathing", History::kObstructiveAdded, false},
      {"a found leg movement cleared and one added", History::kLegs, false},
      {"snores and arousals set by hand, one of each cleared", History::kSnoreAndArousal, false},
      {"scored by hand only, never screened", History::kHandOnly, false},
      {"screened, then the tables emptied by Data Processing", History::kEmptiedByDataProcessing, false},
      {"a screening stopped half-way", History::kScreeningStopped, false},
      {"a range starting 60 s in, a found apnea cleared there", History::kRangeStart, false},
      {"epochs 20 to 99 saved, a found apnea cleared first", History::kPartSaved, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartOnNight(c.japanese));
    const std::string dir = folder_->Path() + "/case";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string first = dir + "/night.RAF", second = dir + "/again.RAF";
    int partFirst = -1, partLast = -1;
    double rangeStart = 0.0;

    if (c.history == History::kHandOnly) {
      ASSERT_NO_FATAL_FAILURE(ScoreByHand());
    } else {
      ASSERT_NO_FATAL_FAILURE(Screen(c.history == History::kScreeningStopped ? Doc().GetDivNum(EpochSeconds) / 2 : -1));
    }
    switch (c.history) {
      case History::kCentralCleared:
      case History::kPartSaved: {
        if (c.history == History::kPartSaved) partFirst = 20, partLast = 99;
        const double notBefore = partFirst < 0 ? 0.0 : partFirst * EpochSeconds;
        const auto [a, b] =
            FoundEvent(&SleepDstrbTables::RespRcgnz, 4, kRespCentral, "apnea", "central", 10.0, 0.0, notBefore);
        ASSERT_NO_FATAL_FAILURE(Edit(kCmdRespClear, a, b));
        EXPECT_EQ(Doc().RecognitionTables.RespRcgnz()[static_cast<std::size_t>((a + b) * 2)], 0);
        break;
      }
      case History::kObstructiveMadeHypopnea: {
        const auto [a, b] = FoundEvent(&SleepDstrbTables::RespRcgnz, 4, kRespObstructive, "apnea", "obstructive", 10.0);
        ASSERT_NO_FATAL_FAILURE(Edit(kCmdHypopnea, a, b));
        EXPECT_EQ(Doc().RecognitionTables.RespRcgnz()[static_cast<std::size_t>((a + b) * 2)], kRespHypopnea);
        break;
      }
      case History::kObstructiveAdded: {
        const auto [a, b] = QuietStretch(&SleepDstrbTables::RespRcgnz, 4, {"apnea", "hypopnea", "desaturation"}, 20.0, 60.0);
        ASSERT_NO_FATAL_FAILURE(Edit(kCmdOsas, a, b));
        EXPECT_EQ(Doc().RecognitionTables.RespRcgnz()[static_cast<std::size_t>((a + b) * 2)], kRespObstructive);
        break;
      }
      case History::kLegs: {
        const auto [a, b] = FoundEvent(&SleepDstrbTables::LMLeft, 10, 1, "leg_movement", "", 0.5);
        ASSERT_NO_FATAL_FAILURE(Edit(kCmdLmLeftClear, a, b));
        const auto [c0, c1] = QuietStretch(&SleepDstrbTables::LMLeft, 10, {"leg_movement"}, 2.0, 20.0);
        ASSERT_NO_FATAL_FAILURE(Edit(kCmdLmLeft, c0, c1));
        EXPECT_EQ(Doc().RecognitionTables.LMLeft()[static_cast<std::size_t>((a + b) * 5)], 0);
        EXPECT_EQ(Doc().RecognitionTables.LMLeft()[static_cast<std::size_t>((c0 + c1) * 5)], 1);
        break;
      }
      case History::kSnoreAndArousal: {
        // Two of each set by hand, the second cleared again (a clear takes the run it touches).
        SleepDstrbTables& t = Doc().RecognitionTables;
        const struct {
          std::uint32_t set, clear;
          std::vector<std::uint8_t>& (SleepDstrbTables::*table)();
        } kinds[] = {{kCmdSnore, kCmdSnoreClear, &SleepDstrbTables::Snore},
                     {kCmdArousal, kCmdArousalClear, &SleepDstrbTables::ArousalRecognize}};
        for (const auto& k : kinds) {
          const auto [a, b] = QuietStretch(k.table, 10, {}, 8.0, 10.0);
          ASSERT_NO_FATAL_FAILURE(Edit(k.set, a, a + 3.0));
          ASSERT_NO_FATAL_FAILURE(Edit(k.set, a + 5.0, b));
          ASSERT_NO_FATAL_FAILURE(Edit(k.clear, a + 5.0, b));
          const std::vector<std::uint8_t>& table = (t.*k.table)();
          const std::vector<std::uint8_t> stretch(table.begin() + static_cast<std::ptrdiff_t>(a * 10),
                                                  table.begin() + static_cast<std::ptrdiff_t>(b * 10));
          ASSERT_EQ(RunsOf(stretch, 1).size(), 1u);
          EXPECT_EQ(RunsOf(stretch, 1)[0].end, 30u);
        }
        break;
      }
      case History::kEmptiedByDataProcessing:
        ASSERT_NO_FATAL_FAILURE(EmptyByDataProcessing());
        break;
      case History::kRangeStart: {
        // The screened night saved from epoch 2 on and opened: its range starts 60 s in.
        const std::string from2 = dir + "/from2.RAF";
        ASSERT_EQ(Frame().WriteResultAnalysisFile(Doc().RecordInfo.path, from2, 2, Doc().GetDivNum(EpochSeconds) - 1,
                                                  Doc().ResultMemos),
                  1);
        ASSERT_NO_FATAL_FAILURE(CloseAndOpenByToolBar(from2, false));
        ASSERT_EQ(Doc().ChInfo[0].startOffset, 60 * static_cast<std::int32_t>(Doc().ChInfo[0].rate));
        rangeStart = 60.0;
        const auto [a, b] =
            FoundEvent(&SleepDstrbTables::RespRcgnz, 4, kRespCentral, "apnea", "central", 10.0, rangeStart);
        // The stretch covers the apnea whether the page's range counts from the recording's
        // start or from the range's: what comes back is what was left, wherever it lies.
        ASSERT_NO_FATAL_FAILURE(Edit(kCmdRespClear, a - 1.0, b + rangeStart + 1.0));
        break;
      }
      default:
        break;
    }
    if (HasFatalFailure()) return;

    const bool whole = partFirst < 0;
    const SeenResults before = Seen(whole);
    if (whole) {
      ASSERT_NO_FATAL_FAILURE(SaveByCommand(first));
    } else {
      ASSERT_EQ(Frame().WriteResultAnalysisFile(Doc().RecordInfo.path, first, partFirst, partLast, Doc().ResultMemos), 1);
    }
    ASSERT_NO_FATAL_FAILURE(CloseAndOpenByToolBar(first, whole));
    const SeenResults after = Seen(whole);

    std::string differences;
    for (std::size_t k = 0; k < std::size(kTables); ++k) {
      std::vector<std::uint8_t> expected = before.tables[k];
      if (!whole) {
        const std::size_t perEpoch = static_cast<std::size_t>(kTables[k].perSecond) * EpochSeconds;
        expected.assign(expected.begin() + static_cast<std::ptrdiff_t>(std::min(expected.size(), perEpoch * partFirst)),
                        expected.begin() + static_cast<std::ptrdiff_t>(std::min(expected.size(), perEpoch * (partLast + 1))));
      }
      differences += TableDifferences(kTables[k].name, expected, after.tables[k], kTables[k].perSecond);
    }
    EXPECT_EQ(differences, "") << "the event tables";
    if (whole) {
      EXPECT_EQ(LineDifferences(WithoutHeartRateOfNoBeat(before.report, after.report), after.report), "")
          << "the Human report";
      EXPECT_EQ(LineDifferences(Lines(before.breaths), Lines(after.breaths)), "") << "the breaths' trend text";
    }
    if (c.history == History::kHandOnly || c.history == History::kEmptiedByDataProcessing) {
      EXPECT_TRUE(RunsOf(after.tables[0], 0).size() == 1 && RunsOf(after.tables[0], 0)[0].end == after.tables[0].size())
          << "no respiratory event where nothing was measured";
    }

    // A save right after the open writes the same event tables.
    ASSERT_NO_FATAL_FAILURE(SaveByCommand(second));
    const EventSections once = EventSectionsOf(FileBytes(first)), twice = EventSectionsOf(FileBytes(second));
    ASSERT_EQ(once.fault, "");
    ASSERT_EQ(twice.fault, "");
    EXPECT_FALSE(once.recognition.empty() || once.arousal.empty() || once.snore.empty());
    EXPECT_TRUE(once.recognition == twice.recognition) << "section 8, the recognition tables";
    EXPECT_TRUE(once.arousal == twice.arousal) << "section 10, the arousal tables";
    EXPECT_TRUE(once.snore == twice.snore) << "section 11, the snore table";
    CloseRecordingWithCtrlHeld();
    Stop();
    testhooks::Reset();
  }
}

}  // namespace
