// What a dialog or a template accepts, the settings file keeps: every stored limit at its ends
// and just past them, through the settings file, the dialogs that edit the values (driven by
// their controls through the frame) and the templates that carry them.
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/document/stored_limits.h"
#include "app/document/resume_file.h"
#include "app/results/lyr_dlg_report.h"
#include "app/settings/logic_template_file.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "app/settings/lyr_raw_dlg_other_artifact_cross.h"
#include "app/settings/sdr_template_file.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "wave_form_setup/wfr_fixture.h"

namespace {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

bool Contains(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// The values to try of a limit: both ends, then just past each (for an open low end, the
// least value above it and the end itself).
struct Probe {
  double value;
  bool holds;
};
std::vector<Probe> ProbesOf(const StoredLimit& l) {
  const double step = l.whole ? 1.0 : std::max(1e-3, std::fabs(l.high) * 1e-6);
  if (l.lowOpen) return {{l.low + step, true}, {l.high, true}, {l.low, false}, {l.high + step, false}};
  return {{l.low, true}, {l.high, true}, {l.low - step, false}, {l.high + step, false}};
}

// A whole probe value as the field's type holds it (a value past an unsigned field's low end
// wraps to a large one, past the limit as well).
template <class T>
T Cast(double v) {
  return static_cast<T>(static_cast<std::int64_t>(v));
}

// One stored field: its limit and how to set and read it in the program's settings.
struct Field {
  const char* name;
  StoredLimit limit;
  std::function<void(AnalysisParamBlocks&, double)> set;
  std::function<double(const AnalysisParamBlocks&)> get;
};

std::vector<Field> Fields() {
  using B = AnalysisParamBlocks;
  return {
      {"epoch seconds", limits::kEpochSeconds, [](B&, double v) { EpochSeconds = Cast<std::int32_t>(v); PageSeconds = 120; },
       [](const B&) { return double(EpochSeconds); }},
      {"waiting time", limits::kWaitingSeconds, [](B&, double v) { WaitingTime = Cast<std::int32_t>(v); },
       [](const B&) { return double(WaitingTime); }},
      {"stage position offset", limits::kStagePositionOffset,
       [](B&, double v) { StagePositionOffset = Cast<std::int16_t>(v); },
       [](const B&) { return double(StagePositionOffset); }},
      {"hypnogram lines", limits::kHypnogramLines, [](B&, double v) { HypnogramSettingWord = Cast<std::uint16_t>(v); },
       [](const B&) { return double(HypnogramSettingWord); }},
      {"trend graphs", limits::kTrendGraphs, [](B&, double v) { TrendSettingWord2 = Cast<std::uint16_t>(v); },
       [](const B&) { return double(TrendSettingWord2); }},
      {"trend minutes", limits::kTrendMinutes, [](B&, double v) { TrendTimeMinutes = Cast<std::int32_t>(v); },
       [](const B&) { return double(TrendTimeMinutes); }},
      {"episode length", limits::kEpisodeSeconds, [](B&, double v) { StageEpisodeRules[0].first = Cast<std::int32_t>(v); },
       [](const B&) { return double(StageEpisodeRules[0].first); }},
      {"REM cycle", limits::kReportRemCycleMinutes, [](B&, double v) { HumanReportSettings.first = Cast<std::int32_t>(v); },
       [](const B&) { return double(HumanReportSettings.first); }},
      {"wake duration", limits::kReportWakeSeconds, [](B&, double v) { HumanReportSettings.second = Cast<std::int32_t>(v); },
       [](const B&) { return double(HumanReportSettings.second); }},
      {"SpO2 level", limits::kReportSpO2Level, [](B&, double v) { HumanReportSettings.value = v; },
       [](const B&) { return HumanReportSettings.value; }},
      {"FFT averaging", limits::kAveraging, [](B& b, double v) { b.fftBand.averagingCount = Cast<std::uint16_t>(v); },
       [](const B& b) { return double(b.fftBand.averagingCount); }},
      {"divided count", limits::kDividedCount, [](B& b, double v) { b.fftPage.dividedCount = Cast<std::uint16_t>(v); },
       [](const B& b) { return double(b.fftPage.dividedCount); }},
      {"half-wave count", limits::kHalfWaveCount, [](B& b, double v) { b.waveForm.bands[0].halfWaveCount = Cast<std::int32_t>(v); },
       [](const B& b) { return double(b.waveForm.bands[0].halfWaveCount); }},
      {"LM least count", limits::kLmLeastCount, [](B& b, double v) { b.sleepDstrb.lmLeastCount = Cast<std::int32_t>(v); },
       [](const B& b) { return double(b.sleepDstrb.lmLeastCount); }},
      {"LF/HF time", limits::kLfHfSeconds, [](B& b, double v) { b.sleepDstrb.lfhfTimeS = Cast<std::uint16_t>(v); },
       [](const B& b) { return double(b.sleepDstrb.lfhfTimeS); }},
      {"arousal threshold", limits::kArousalThreshold,
       [](B& b, double v) { b.sleepDstrb.arousalThreshold = Cast<std::uint16_t>(v); },
       [](const B& b) { return double(b.sleepDstrb.arousalThreshold); }},
      {"positions in use", limits::kPositionsInUse, [](B& b, double v) { b.sleepDstrb.positionsInUse = Cast<std::int32_t>(v); },
       [](const B& b) { return double(b.sleepDstrb.positionsInUse); }},
      {"mark invalid time", limits::kMarkInvalidSeconds, [](B& b, double v) { b.markType.items[0].invalidTimeS = static_cast<float>(v); },
       [](const B& b) { return double(b.markType.items[0].invalidTimeS); }},
      {"last stage mode", limits::kLastStageMode, [](B& b, double v) { b.logicOption.lastStageMode = Cast<std::uint16_t>(v); },
       [](const B& b) { return double(b.logicOption.lastStageMode); }},
  };
}

class StoredLimits : public WaveFormSetupTest {
 protected:
  void TearDown() override {
    ResumeFile::ForgetDamage();
    WaveFormSetupTest::TearDown();
  }
  // Writes the settings file as the program does at exit, starts the program again and
  // returns the messages of that start.
  std::vector<std::string> RestartAfterWrite() {
    EXPECT_EQ(Frame().WriteResumeFile(), 1);
    ResumeFile::ForgetDamage();
    Stop();
    testhooks::Reset();
    EXPECT_TRUE(Start());
    return BoxTexts();
  }
};

// Every field: at its limits the settings file takes it back unchanged and whole; just past
// them the reader calls the file damaged. (The writer is fed the value directly: what the
// dialogs and templates must refuse is what fails here.)
TEST(StoredLimitsFile, EveryFieldAtAndPastItsLimits) {
  res::SetLanguage(res::Language::English);
  AnalysisParamBlocks defaults;
  SetDefaultAllBlocks(&defaults, 1);
  std::array<LyrChInfo, 32> channels;
  for (auto& ch : channels) ch.SetDefault();
  const std::vector<std::uint8_t> original = ResumeFile::BuildImage(defaults, channels);
  for (const Field& f : Fields()) {
    for (const Probe& p : ProbesOf(f.limit)) {
      SCOPED_TRACE(std::string(f.name) + " = " + std::to_string(p.value));
      ASSERT_TRUE(ResumeFile::ReadGlobalFrom(original));
      AnalysisParamBlocks blocks = defaults;
      f.set(blocks, p.value);
      const std::vector<std::uint8_t> image = ResumeFile::BuildImage(blocks, channels);
      AnalysisParamBlocks read = defaults;
      std::array<LyrChInfo, 32> readChannels = channels;
      bool globalDamaged = true, documentDamaged = true;
      ASSERT_EQ(ResumeFile::ReadGlobalFrom(image, &globalDamaged), 1);
      ASSERT_EQ(ResumeFile::ReadDocumentFrom(image, read, readChannels, &documentDamaged), 1);
      EXPECT_EQ(globalDamaged || documentDamaged, !p.holds);
      if (p.holds) {
        EXPECT_EQ(f.get(read), p.value);
      }
    }
  }
  ResumeFile::ReadGlobalFrom(original);
}

// A split that leaves a pane no width (the trend window's columns at 7.7e-05) is damaged on
// reading; a ratio measured from the panes is stored within the limit, so the program never
// writes one. The main window's ratios keep the values that stand for a hidden docked window.
TEST(StoredLimitsFile, PaneRatiosLeaveEveryPaneAWidth) {
  AnalysisParamBlocks blocks;
  SetDefaultAllBlocks(&blocks, 1);
  std::array<LyrChInfo, 32> channels;
  for (auto& ch : channels) ch.SetDefault();
  const double savedColumn = PaneColumnRatio, savedSplit = TrendSplitRatio1;
  std::vector<std::uint8_t> image = ResumeFile::BuildImage(blocks, channels);
  const double tiny = 7.7e-05;
  std::memcpy(image.data() + 1320, &tiny, sizeof tiny);
  bool damaged = false;
  ResumeFile::ReadGlobalFrom(image, &damaged);
  EXPECT_TRUE(damaged);
  EXPECT_EQ(TrendSplitRatio1, 0.4) << "the pane group takes its defaults";

  const struct {
    double measured, column, split;  // as stored for the column ratio and the trend split
  } cases[] = {{0.0, 0.0, 0.0}, {7.7e-05, 7.7e-05, 0.05}, {0.02, 0.05, 0.05}, {0.5, 0.5, 0.5},
               {0.97, 0.95, 0.95}, {0.995, 0.995, 0.95}, {1.0, 1.0, 1.0}};
  for (const auto& c : cases) {
    PaneColumnRatio = c.measured;
    TrendSplitRatio1 = c.measured;
    const std::vector<std::uint8_t> written = ResumeFile::BuildImage(blocks, channels);
    ResumeFile::ReadGlobalFrom(written, &damaged);
    EXPECT_FALSE(damaged) << c.measured;
    EXPECT_EQ(PaneColumnRatio, c.column) << c.measured;
    EXPECT_EQ(TrendSplitRatio1, c.split) << c.measured;
  }
  PaneColumnRatio = savedColumn;
  TrendSplitRatio1 = savedSplit;
}

// Each damaged file is kept under a name of its own: none replaces an earlier copy.
TEST(StoredLimitsFile, DamagedCopiesAreNumbered) {
  testhooks::TempProgramFolder folder;
  const std::string path = folder.Path() + "/QLM2_Analyzer.RSM";
  AnalysisParamBlocks blocks;
  SetDefaultAllBlocks(&blocks, 1);
  std::array<LyrChInfo, 32> channels;
  for (auto& ch : channels) ch.SetDefault();
  const std::string names[] = {path + ".damaged", path + ".damaged.1", path + ".damaged.2"};
  for (int i = 0; i < 3; ++i) {
    const std::string junk = "damaged file " + std::to_string(i);
    WriteFileBytes(path, junk);
    EXPECT_EQ(ResumeFile::ReadGlobal(path), 0);
    EXPECT_EQ(ResumeFile::TakeDamagedNotice(), path);
    EXPECT_EQ(ResumeFile::DamagedCopyPath(path), names[i]);
    ASSERT_EQ(ResumeFile::Write(path, blocks, channels), 1);
    for (int k = 0; k <= i; ++k) EXPECT_EQ(ReadFileBytes(names[k]), "damaged file " + std::to_string(k)) << names[k];
  }
  ResumeFile::ForgetDamage();
}

// Templates: a value past its limit is refused with the cause; one at the limit is taken.
TEST(StoredLimitsTemplates, WtfSdrAndLtfRefuseWhatTheSettingsFileWouldNot) {
  res::SetLanguage(res::Language::English);
  for (const std::int32_t count : {0, 1000, -1, 1001, 2000000000, INT_MIN}) {
    WaveFormRecognitionParam block;
    SetDefaultWaveFormRecognitionParam(0, &block, 0);
    WaveFormRecognitionParam file = block;
    file.bands[WaveFormRecognitionParam::kDelta].halfWaveCount = count;
    const std::string bytes = WaveFormTemplateBytes(file);
    std::string cause;
    const WaveTemplateRead read = ParseWaveFormTemplate(
        {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &block, &cause);
    if (limits::kHalfWaveCount.Holds(count)) {
      EXPECT_EQ(read, WaveTemplateRead::kRead) << count;
      EXPECT_EQ(block.bands[0].halfWaveCount, count);
    } else {
      EXPECT_EQ(read, WaveTemplateRead::kValueOutOfRange) << count;
      EXPECT_NE(cause.find("Delta Half wave (Count) " + std::to_string(count) + " (0 - 1000)"), std::string::npos) << cause;
      EXPECT_EQ(block.bands[0].halfWaveCount, 2) << "the block is unchanged";
    }
  }
  for (const std::int32_t least : {1000, 1001}) {
    SleepDstrbParam block;
    SetDefaultSleepDstrbParam(0, &block, 0);
    SleepDstrbParam file = block;
    file.lmLeastCount = least;
    std::array<std::uint8_t, SleepDstrbParam::kSize> image{};
    file.Store(image);
    std::string cause;
    const SdrFileStatus status = ReadSdrTemplateImage(image, &block, &cause);
    EXPECT_EQ(status, least <= 1000 ? SdrFileStatus::kOk : SdrFileStatus::kValueOutOfRange) << least;
    if (least > 1000) {
      EXPECT_NE(cause.find("1001 (0 - 1000)"), std::string::npos) << cause;
    }
  }
  LogicConditionSet set{};
  set[0].stage = 1;
  set[0].term1.valueCode = 1;
  set[0].term1.upper = std::nanf("");
  LogicTemplate t;
  EXPECT_EQ(ParseLogicTemplate(BuildLogicTemplate(0, set, 1, LogicOptionParam{}), 0, 4, t), LogicTemplateStatus::notFinite);
}

// Waveform recognition: Delta on a channel, a half-wave count typed past its limit is refused
// at OK naming the field and its range, the window stays with the user's other values; at the
// limit it is taken, and the next start reads the settings file whole.
TEST_F(StoredLimits, WaveFormHalfWaveCountThroughTheDialog) {
  const LyrRawDlgWaveFormRecognition::RowIds& delta = *LyrRawDlgWaveFormRecognition::Row(1);
  for (const char* typed : {"-1", "1001", "5000", "1e999"}) {
    SCOPED_TRACE(typed);
    testhooks::Reset();
    LyrRawDlgWaveFormRecognition& dlg = Open();
    Select(dlg, delta.channel, 1);
    dlg.SetDlgItemText(delta.values[0], "80.000");
    dlg.SetDlgItemText(delta.values[5], typed);
    EXPECT_TRUE(dlg.ClickButton(ui::IDOK));
    testhooks::ProcessMessages();
    ASSERT_EQ(Frame().WaveFormRecognitionDlg, &dlg) << "the window stays open";
    EXPECT_TRUE(Contains(BoxTexts(), "Delta: Half wave (Count): ")) << testing::PrintToString(BoxTexts());
    EXPECT_TRUE(Contains(BoxTexts(), "from 0 to 1000"));
    EXPECT_EQ(dlg.GetDlgItemText(delta.values[0]), "80.000");
    EXPECT_EQ(dlg.Item(delta.channel).GetCurSel(), 1);
    Close(dlg, ui::IDCANCEL);
  }
  // An amplitude beyond what a number holds is refused the same way.
  testhooks::Reset();
  LyrRawDlgWaveFormRecognition& dlg = Open();
  Select(dlg, delta.channel, 1);
  dlg.SetDlgItemText(delta.values[0], "1e999");
  EXPECT_TRUE(dlg.ClickButton(ui::IDOK));
  EXPECT_TRUE(Contains(BoxTexts(), "Delta: Amp.min. (x volt): \"1e999\" is not a number.")) << testing::PrintToString(BoxTexts());
  dlg.SetDlgItemText(delta.values[0], "75.000");
  dlg.SetDlgItemText(delta.values[5], "1000");
  Close(dlg, ui::IDOK);
  ASSERT_EQ(Frame().WaveFormRecognitionDlg, nullptr);
  EXPECT_EQ(Block().bands[WaveFormRecognitionParam::kDelta].halfWaveCount, 1000);
  const std::int32_t channel = Block().bands[WaveFormRecognitionParam::kDelta].channel;
  EXPECT_EQ(channel, 0);

  const std::vector<std::string> texts = RestartAfterWrite();
  EXPECT_FALSE(Contains(texts, "damaged")) << testing::PrintToString(texts);
  ASSERT_NE(ui::App::Current()->OpenDocumentFile(*night_, false), nullptr);
  EXPECT_EQ(Doc().Params.waveForm.bands[WaveFormRecognitionParam::kDelta].halfWaveCount, 1000);
  EXPECT_EQ(Doc().Params.waveForm.bands[WaveFormRecognitionParam::kDelta].channel, channel);
}

// A .wtf holding a half-wave count the settings file would not keep is refused by the dialog's
// Load with the file and the cause named; the block stays as it was.
TEST_F(StoredLimits, WaveFormTemplateLoadRefusesACountPastItsLimit) {
  for (const std::int32_t count : {2000000000, INT_MIN}) {
    WaveFormRecognitionParam file = Block();
    file.bands[WaveFormRecognitionParam::kDelta].halfWaveCount = count;
    // A file from elsewhere: the program's own writer keeps such a count out.
    const std::string path = OutPath("count.wtf");
    WriteFileBytes(path, WaveFormTemplateBytes(file));
    testhooks::Reset();
    LyrRawDlgWaveFormRecognition& dlg = Open();
    const std::string before = Bytes();
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    EXPECT_TRUE(dlg.ClickButton(1275));
    EXPECT_TRUE(Contains(BoxTexts(), "out of range (Delta Half wave (Count) " + std::to_string(count))) << testing::PrintToString(BoxTexts());
    EXPECT_TRUE(Contains(BoxTexts(), path));
    EXPECT_EQ(Bytes(), before);
    Close(dlg, ui::IDCANCEL);
  }
}

// Screening > Other > Artifact: a level beyond what the stored number holds is refused at
// Apply; the list never shows "inf", and the next start reads the settings whole.
TEST_F(StoredLimits, ArtifactLevelThroughTheOtherDialog) {
  testhooks::ScriptDialog(IDD_OTHER_SETTINGS, [](ui::Dialog& d) {
    LyrRawDlgOtherArtifactCross& p = dynamic_cast<LyrRawDlgOther&>(d).m_ArtifactCross;
    ui::Control list = p.Item(IDC_OAC_CHANNEL_LIST);
    for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, r == 0);
    p.CheckDlgButton(IDC_OAC_ARTIFACT_CHECK, 1);
    for (const char* typed : {"1e999", "1e39"}) {
      p.SetDlgItemText(IDC_OAC_ARTIFACT_LEVEL, typed);
      EXPECT_TRUE(p.ClickButton(IDC_OAC_APPLY_ARTIFACT));
      EXPECT_EQ(list.GetItemText(0, 2).find("inf"), std::string::npos) << typed;
    }
    p.SetDlgItemText(IDC_OAC_ARTIFACT_LEVEL, "1000000");
    EXPECT_TRUE(p.ClickButton(IDC_OAC_APPLY_ARTIFACT));
    EXPECT_TRUE(d.ClickButton(ui::IDOK));
  });
  EXPECT_TRUE(ui::ExecuteCommand(Frame(), 33011));
  const std::vector<std::string> shown = BoxTexts();
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const std::string& t) { return t.find("Check: ") == 0; }),
            2)
      << testing::PrintToString(shown);
  EXPECT_EQ(Doc().Params.chDispScale.entries[0].value, 1000000.0f);

  const std::vector<std::string> texts = RestartAfterWrite();
  EXPECT_FALSE(Contains(texts, "damaged")) << testing::PrintToString(texts);
}

// Analysis > Report > Human report (the workspace's command): values past the stored limits
// are refused at Output naming the field and its range, the window stays with the other values;
// the limits themselves are written out and kept across a start.
TEST_F(StoredLimits, HumanReportOptionsAtAndPastTheirLimits) {
  const struct {
    int id;
    const char* typed;
    const char* refusal;  // nullptr: taken
  } cases[] = {
      {LyrDlgReport::kRemCycle, "100000", "REM cycle duration time: the value is out of range."},
      {LyrDlgReport::kWakeDuration, "86401", "Wake duration decision: the value is out of range."},
      {LyrDlgReport::kSpO2Level, "100.5", "SpO2 criteria level: the value is out of range."},
      {LyrDlgReport::kSpO2Level, "1e999", "SpO2 criteria level: \"1e999\" is not a number."},
      {LyrDlgReport::kRemCycle, "86400", nullptr},
  };
  // A scored night and its four time markers: the report's own checks pass.
  for (int e = 0; e < kEpochs; ++e) ASSERT_EQ(Doc().EpochTables.SetStage(e, 1 + e % 5), 1);
  BedInEpoch = 0;
  SleepOnsetEpoch = 1;
  LastSleepPageEpoch = kEpochs - 2;
  BedOutEpoch = kEpochs - 1;
  LyrWorkspaceFrame* ws = Frame().WorkspaceView()->Frame();
  ASSERT_NE(ws, nullptr);
  ASSERT_TRUE(ui::ExecuteCommand(*ws, 33044));
  LyrDlgReport* report = ws->ReportDlg();
  ASSERT_NE(report, nullptr);
  ASSERT_TRUE(report->ClickButton(LyrDlgReport::kClipboard));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    testhooks::Reset();
    report->SetDlgItemText(LyrDlgReport::kRemCycle, "90");
    report->SetDlgItemText(LyrDlgReport::kWakeDuration, "86400");
    report->SetDlgItemText(LyrDlgReport::kSpO2Level, "100");
    report->SetDlgItemText(c.id, c.typed);
    EXPECT_TRUE(report->ClickButton(ui::IDOK));
    ASSERT_EQ(ws->ReportDlg(), report) << "the window stays";
    if (c.refusal != nullptr) {
      EXPECT_TRUE(Contains(BoxTexts(), c.refusal)) << testing::PrintToString(BoxTexts());
      const bool wake = c.id == LyrDlgReport::kWakeDuration;
      EXPECT_EQ(report->GetDlgItemText(wake ? LyrDlgReport::kSpO2Level : LyrDlgReport::kWakeDuration),
                wake ? "100" : "86400")
          << "the other values stay";
    } else {
      EXPECT_FALSE(Contains(BoxTexts(), "out of range")) << testing::PrintToString(BoxTexts());
    }
  }
  EXPECT_EQ(HumanReportSettings.first, 86400);
  const std::vector<std::string> texts = RestartAfterWrite();
  EXPECT_FALSE(Contains(texts, "damaged")) << testing::PrintToString(texts);
  EXPECT_EQ(HumanReportSettings.first, 86400);
  EXPECT_EQ(HumanReportSettings.second, 86400);
  EXPECT_EQ(HumanReportSettings.value, 100.0);
}

// A band reaching above the Nyquist frequency (32 Hz at 64 Hz sampling) is taken as the band
// dialog allows it; the screening keeps its values at 0 and names it when it ends.
TEST_F(StoredLimits, FftBandAboveNyquistIsNamedAndZero) {
  FFTBandParam& fft = Doc().Params.fftBand;
  fft.channelSwitch.fill(0);
  fft.channelSwitch[0] = 1;
  fft.bandCount = 3;
  fft.bands[2].name = "Beta";
  fft.bands[2].fromHz = 20.0;
  fft.bands[2].toHz = 40.0;
  fft.contentRange = 0;
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33012));
  RunTimer();
  ASSERT_EQ(ScreeningRunning, 0);
  const std::vector<std::string> texts = BoxTexts();
  EXPECT_TRUE(Contains(texts, "reach above the Nyquist frequency")) << testing::PrintToString(texts);
  EXPECT_TRUE(Contains(texts, ": Beta (20 - 40 Hz), Nyquist frequency 32 Hz")) << testing::PrintToString(texts);
  EXPECT_FALSE(Contains(texts, "Theta (2 - 8 Hz)")) << "a band below the Nyquist frequency is not named";
  const LyrEpochParameter& tables = Doc().EpochTables;
  ASSERT_TRUE(tables.HasBandEntries());
  double inside = 0.0;
  for (int e = 0; e < kEpochs; ++e) {
    const float* above = tables.BandValues(e, 2);
    const float* below = tables.BandValues(e, 1);
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(above[0], 0.0f) << "epoch " << e;
    EXPECT_EQ(tables.BandValues(e, 8)[0], 0.0f) << "its share, epoch " << e;
    inside += below[0];
  }
  EXPECT_GT(inside, 0.0) << "the bands below keep their values";
}

}  // namespace
