// The Wave detect dialog driven by control id, and the search of a recording file.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/frame/lyr_dlg_wave_detect.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "fileaccess/fixture.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/messages.h"

namespace {

// Fixture for the dialog tests: a three-channel document plus the global detection parameters and
// seizure marks that the dialog reads and writes. The globals are set here and cleared in
// TearDown, so no test sees another test's values.
class WaveDetectDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset before each test and again in TearDown, so hook state such as the message boxes
    // counted later belongs to this test alone.
    testhooks::Reset();
    // English resources, so the combo texts ("None") and the message box wording checked below are
    // the English ones.
    res::SetLanguage(res::Language::English);
    doc.RecordInfo.channelCount = 3;
    doc.RecordInfo.sourceKind = 3;
    // Three channels named EEG1 to EEG3 give the channel combo four entries: "None" and then one
    // per channel.
    for (int c = 0; c < 3; ++c) doc.ChInfo[c].name = "EEG" + std::to_string(c + 1);
    WaveDetectParam = {};
    // Channel 5 does not exist in a three-channel recording, so the dialog has to fall back to
    // entry 0, "None".
    WaveDetectParam.channel = 5;  // beyond this recording
    WaveDetectParam.peakLevel = 20.0;
    WaveDetectParam.frqMinHz = 4.0;
    WaveDetectParam.halfWaveCount = 4;
    // 100 marks with two set, so the tests can tell whether a preview cleared them and whether
    // Cancel put them back.
    SeizureMarks.assign(100, 0);
    SeizureMarks[10] = SeizureMarks[11] = 1;
  }
  void TearDown() override {
    // The parameters and marks are process-wide, so they are cleared here rather than left for
    // later tests.
    WaveDetectParam = {};
    SeizureMarks.clear();
    testhooks::Reset();
  }
  // Sets the selection and then sends the selection-change command itself, because the dialog's
  // handler for that command is what writes the chosen channel into WaveDetectParam.
  void SelectChannel(LyrDlgWaveDetect& dlg, int entry) {
    dlg.Item(LyrDlgWaveDetect::kChannel).SetCurSel(entry);
    dlg.SendMessage(ui::WM_COMMAND, ui::MakeLong(LyrDlgWaveDetect::kChannel, ui::CBN_SELCHANGE), 0);
  }
  CQLM2_AnalyzerDoc doc;
};

// Entry n of the combo stands for channel index n - 1. For example, entry 2 ("  2:EEG2") stores
// channel 1.
TEST_F(WaveDetectDialog, ControlsFollowTheChannelAndCancelRestoresTheOpeningState) {
  const WaveDetectParamRecord opening = WaveDetectParam;
  const std::vector<std::uint8_t> marks = SeizureMarks;
  LyrDlgWaveDetect dlg(&doc);
  ASSERT_TRUE(dlg.CreateModeless());
  ui::Control combo = dlg.Item(LyrDlgWaveDetect::kChannel);
  ASSERT_EQ(combo.GetCount(), 4);
  EXPECT_EQ(combo.GetString(0), "None");
  EXPECT_EQ(combo.GetString(2), "  2:EEG2");
  // SetUp stored channel 5, which this recording lacks, so the dialog opens on "None".
  EXPECT_EQ(combo.GetCurSel(), 0) << "a channel beyond the recording becomes none";
  // With no channel chosen, the peak level box is greyed but Preview stays enabled.
  EXPECT_FALSE(dlg.Item(LyrDlgWaveDetect::kPeakLevel).IsEnabled());
  EXPECT_TRUE(dlg.Item(LyrDlgWaveDetect::kPreview).IsEnabled());

  SelectChannel(dlg, 2);
  EXPECT_EQ(WaveDetectParam.channel, 1);
  EXPECT_TRUE(dlg.Item(LyrDlgWaveDetect::kPeakLevel).IsEnabled());
  // The stored 20.0 is shown with three decimals once a channel enables the box.
  EXPECT_EQ(dlg.GetDlgItemText(LyrDlgWaveDetect::kPeakLevel), "20.000");
  EXPECT_EQ(dlg.GetDlgItemText(LyrDlgWaveDetect::kHalfWaves), "4");

  // The first preview accepts "30" and stores it. The second refuses the text with a single
  // message box, so peakLevel stays at 30.0 rather than becoming 0.
  for (const char* level : {"30", "not a number"}) {  // two previews
    dlg.SetDlgItemText(LyrDlgWaveDetect::kPeakLevel, level);
    ASSERT_TRUE(dlg.ClickButton(LyrDlgWaveDetect::kPreview));
  }
  EXPECT_EQ(WaveDetectParam.peakLevel, 30.0) << "text that is not a number is refused, not read as 0";
  std::vector<std::string> boxes;
  for (const auto& b : testhooks::ShownMessageBoxes()) boxes.push_back(b.text);
  ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
  EXPECT_NE(testhooks::ShownMessageBoxes()[0].text.find("is not a number"), std::string::npos);
  // Both previews ran with a channel chosen, and the marks set at 10 and 11 in SetUp are gone.
  EXPECT_EQ(SeizureMarks, std::vector<std::uint8_t>(100, 0)) << "each preview starts from cleared marks";

  // Cancel must undo everything the previews changed, restoring both globals to the copies taken
  // at the start of the test.
  ASSERT_TRUE(dlg.ClickButton(ui::IDCANCEL));
  EXPECT_EQ(dlg.EndCode(), ui::IDCANCEL);
  EXPECT_EQ(WaveDetectParam, opening);
  EXPECT_EQ(SeizureMarks, marks);
}

TEST_F(WaveDetectDialog, OkWithoutAChannelClosesWithoutSearching) {
  const std::vector<std::uint8_t> marks = SeizureMarks;
  LyrDlgWaveDetect dlg(&doc);
  ASSERT_TRUE(dlg.CreateModeless());
  int closed = 0;
  // The callback records the end code the dialog closes with. It stays 0 if the dialog never
  // reports closing.
  dlg.SetCloseCallback([&closed](int code) { closed = code; });
  // With "None" chosen, Preview searches nothing, so the marks set in SetUp stay exactly as they
  // were.
  ASSERT_TRUE(dlg.ClickButton(LyrDlgWaveDetect::kPreview));
  EXPECT_EQ(SeizureMarks, marks);
  ASSERT_TRUE(dlg.ClickButton(ui::IDOK));
  EXPECT_EQ(closed, ui::IDOK);
  EXPECT_EQ(SeizureMarks, marks);
}

}  // namespace

namespace {

// The 5 Hz channel of the search tests in an own raw data file: 20 s at 100 Hz behind a
// start offset of 50 samples, stored as signed words of 100 / 32,768 units (full scale 100).
TEST(WaveDetectDocument, OwnRawFileIsSearchedInRecordingTime) {
  // Sample i is recording time t = i - 50, so the first 50 samples fall before time zero. The
  // signal is 0 for t < 1000 (the first 10 s at 100 Hz). From t = 1000 to 1999 (10 s to 20 s) it
  // is a 5 Hz sine of amplitude 50.
  fixture::TempDir dir;
  fixture::RawSpec spec = fixture::TwoChannelSpec();
  spec.g1.channels = 1;
  spec.g1.dataCount = 2050;
  spec.g1.samplingHz = 100.0;
  spec.channels.resize(1);
  spec.frames.clear();
  for (int i = 0; i < 2050; ++i) {
    const int t = i - 50;
    const double v = t >= 1000 ? 50.0 * std::sin(2 * 3.14159265358979323846 * 5.0 * (t - 1000) / 100.0) : 0.0;
    // For example, amplitude 50 gives 50 × 32768 / 100 = 16384 counts. The value goes through
    // int16 to uint16, so a negative sample keeps its two's-complement bit pattern in the stored
    // word.
    spec.frames.push_back(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32768.0 / 100.0))));
  }
  const std::string path = dir.Path("five.fyd");
  ASSERT_TRUE(fixture::WriteRaw(path, spec));

  CQLM2_AnalyzerDoc doc;
  doc.RecordInfo.path = path;
  doc.RecordInfo.channelCount = 1;
  doc.RecordInfo.sourceKind = 0;
  doc.ChInfo[0].rate = 100;
  doc.ChInfo[0].startOffset = 50;
  doc.ChInfo[0].dataCount = 2050;
  doc.ChInfo[0].calibration.fullScale = 100.0;
  doc.RecordSeconds = 20;
  // Page 1 of 10-s pages covers 10 s to 20 s, the whole sine, so the page preview should mark the
  // same span as the whole-recording search.
  doc.CurrentPage = 1;
  // This test has no fixture, so the global epoch and page lengths are saved here and restored by
  // hand at the end.
  const std::int32_t epoch = EpochSeconds, page = PageSeconds;
  EpochSeconds = 4;
  PageSeconds = 10;
  WaveDetectParam = {};
  WaveDetectParam.channel = 0;
  WaveDetectParam.frqMinHz = 4.0;
  // The 4 to 6 Hz band and the 50 to 150 amplitude range both take in the 5 Hz sine of amplitude
  // 50.
  WaveDetectParam.frqMaxHz = 6.0;
  WaveDetectParam.ampMin = 50.0;
  WaveDetectParam.ampMax = 150.0;
  WaveDetectParam.peakLevel = 20.0;
  WaveDetectParam.halfWaveCount = 4;
  // 200 marks over the 20 s recording is 10 per second, so index 100 is 10 s into recording time,
  // where the sine begins. The expected span ends at index 197.
  std::vector<std::uint8_t> expected(200, 0);
  for (int j = 100; j < 198; ++j) expected[j] = 1;
  for (bool whole : {true, false}) {
    // The marks are cleared before each search, so the second search cannot pass on the first
    // one's result.
    SeizureMarks.assign(200, 0);
    FindSeizureInDocument(doc, whole, false);
    EXPECT_EQ(SeizureMarks, expected) << (whole ? "whole recording" : "preview of page 1");
  }
  EpochSeconds = epoch;
  PageSeconds = page;
  WaveDetectParam = {};
  SeizureMarks.clear();
}

}  // namespace
