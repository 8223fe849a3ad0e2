// Recordings opened through the window keep their samples in time and their files as they
// were: a filter named in an EDF header shifts no wave, a rate that is not a whole number is
// refused by name, a start part-way into a second reaches the time labels, and the Calibration
// dialog shows the points as stored and changes nothing when nothing is edited.
#include <edflib.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "app/frame/lyr_dlg_calibration.h"
#include "app/frame/main_frame.h"
#include "app/frame/window_command_states.h"
#include "app/raw/lyr_raw_dlg_data_processing.h"
#include "app/raw/lyr_raw_dlg_text_output.h"
#include "open_save_fixture.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"

namespace {

constexpr std::uint32_t kFileCloseCommand = 57600;

// An EDF+ file of `channels` signals in records of `recordSeconds` holding `perRecord` samples
// each, starting 05.11.2023 04:05:56 plus `subsecond` (units of 100 ns). Sample i of channel c
// is value(c, i) in uV over a range of +-3000 uV.
struct TimedEdf {
  int channels = 2;
  int recordTenMicroseconds = 100000;  // 1 s
  int perRecord = 200;
  std::vector<int> perRecordOf;  // per channel, where channels differ
  int records = 130;
  std::vector<std::pair<long long, std::string>> annotations;  // onset in units of 100 us
  int subsecond = 0;
  std::vector<std::string> prefilters;
  std::function<double(int, long long)> value = [](int, long long) { return 0.0; };
};

bool WriteTimedEdf(const std::string& path, const TimedEdf& spec) {
  const int handle = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, spec.channels);
  if (handle < 0) return false;
  bool ok = edf_set_datarecord_duration(handle, spec.recordTenMicroseconds) == 0 &&
            edf_set_startdatetime(handle, 2023, 11, 5, 4, 5, 56) == 0 &&
            edf_set_subsecond_starttime(handle, spec.subsecond) == 0;
  auto perRecord = [&spec](int c) {
    return static_cast<std::size_t>(c) < spec.perRecordOf.size() ? spec.perRecordOf[static_cast<std::size_t>(c)]
                                                                  : spec.perRecord;
  };
  for (int c = 0; c < spec.channels; ++c) {
    ok = ok && edf_set_samplefrequency(handle, c, perRecord(c)) == 0 &&
         edf_set_physical_maximum(handle, c, 3000.0) == 0 && edf_set_physical_minimum(handle, c, -3000.0) == 0 &&
         edf_set_digital_maximum(handle, c, 32767) == 0 && edf_set_digital_minimum(handle, c, -32768) == 0 &&
         edf_set_physical_dimension(handle, c, "uV") == 0 &&
         edf_set_label(handle, c, ("EEG " + std::to_string(c + 1)).c_str()) == 0;
    if (static_cast<std::size_t>(c) < spec.prefilters.size())
      ok = ok && edf_set_prefilter(handle, c, spec.prefilters[static_cast<std::size_t>(c)].c_str()) == 0;
  }
  for (int r = 0; r < spec.records && ok; ++r) {
    for (int c = 0; c < spec.channels && ok; ++c) {
      std::vector<double> buf(static_cast<std::size_t>(perRecord(c)));
      for (int k = 0; k < perRecord(c); ++k)
        buf[static_cast<std::size_t>(k)] = spec.value(c, static_cast<long long>(r) * perRecord(c) + k);
      ok = edfwrite_physical_samples(handle, buf.data()) == 0;
    }
  }
  for (const auto& [onset, text] : spec.annotations)
    ok = ok && edfwrite_annotation_utf8(handle, onset, -1, text.c_str()) == 0;
  return edfclose_file(handle) == 0 && ok;
}

class RecordingTiming : public OpenSaveTest {
 protected:
  void SetUp() override {
    OpenSaveTest::SetUp();
    InstallDsiPlugin(folder_->Path());
    ASSERT_TRUE(Start());
    testhooks::Reset();
  }
  void TearDown() override {
    OpenSaveTest::TearDown();
    PluginPath.clear();
  }
  // Channel c of the current page as the page buffer holds it.
  const float* PageChannel(int c) {
    const auto& slot = Doc().RecordInfo.pageBuffers[2];
    std::size_t offset = 0;
    for (int k = 0; k < c; ++k) offset += static_cast<std::size_t>(Doc().ChInfo[k].rate) * PageSeconds + 1;
    return slot.data() + offset;
  }
  void CloseThroughTheMenu() { ASSERT_TRUE(ui::ExecuteCommand(Frame(), kFileCloseCommand)); }
};

// An impulse every 0.73 s; a header filter "HP:0.5Hz LP:40Hz" on the first channel only.
TEST_F(RecordingTiming, HeaderFilterIsShownOnAndShiftsNoPulse) {
  constexpr int kRate = 200;
  auto pulse = [](long long i) { return i % 146 == 7; };
  TimedEdf spec;
  spec.prefilters = {"HP:0.5Hz LP:40Hz", ""};
  spec.value = [&](int, long long i) { return pulse(i) ? 2000.0 : 0.0; };
  const std::string path = folder_->Path() + "/pulses.edf";
  ASSERT_TRUE(WriteTimedEdf(path, spec));
  ASSERT_NE(app_->OpenDocumentFile(path), nullptr) << testing::PrintToString(BoxTexts());
  const LyrChInfo& filtered = Doc().ChInfo[0];
  ASSERT_EQ(filtered.filterMode, 2);
  ASSERT_EQ(filtered.filterKind, 0);
  EXPECT_EQ(Doc().ChInfo[1].filterMode, 4);
  // The page's label and the Data processing list say that the filter is on.
  EXPECT_EQ(ChannelFilterText(filtered), "BPF:0.50-40.00");
  EXPECT_EQ(ChannelFilterText(Doc().ChInfo[1]), "");

  const int span = kRate * PageSeconds;
  auto expectPulsesInPlace = [&](const char* when) {
    const float* f = PageChannel(0);
    const float* raw = PageChannel(1);
    int pulses = 0;
    for (int i = 0; i <= span; ++i) {
      if (!pulse(static_cast<long long>(Doc().CurrentPage) * span + i)) continue;
      ++pulses;
      ASSERT_NEAR(raw[i], 2000.0f, 0.1f) << when;
      for (int j = std::max(0, i - 10); j <= std::min(span, i + 10); ++j) {
        if (j == i) continue;
        ASSERT_LT(std::fabs(f[j]), std::fabs(f[i])) << when << ": pulse at " << i << ", larger at " << j;
      }
    }
    EXPECT_GT(pulses, 10) << when;
  };
  expectPulsesInPlace("first page");
  Frame().StepNextPage();
  ASSERT_EQ(Doc().CurrentPage, 1);
  expectPulsesInPlace("second page");

  // Turned off in Data processing like any other filter: the page then holds the recording.
  testhooks::ScriptDialog(IDD_DATA_PROCESSING, [](ui::Dialog& dialog) {
    using D = LyrRawDlgDataProcessing;
    auto& d = dynamic_cast<D&>(dialog);
    EXPECT_EQ(d.Item(D::kChannelList).GetItemText(0, 4), "BPF:0.50-40.00");
    d.Item(D::kChannelList).SetSelected(1, false);
    d.Item(D::kChannelList).SetSelected(0, true);
    d.ShowSelectedRow();
    EXPECT_EQ(d.IsDlgButtonChecked(D::kProcessingCheck), 1);
    EXPECT_EQ(d.IsDlgButtonChecked(D::kSelectFilterCheck), 1);
    d.ClickButton(D::kProcessingCheck);
    d.ClickButton(D::kApplyButton);
    EXPECT_EQ(d.Item(D::kChannelList).GetItemText(0, 4), "OFF");
    d.ClickButton(ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_DATA_PROCESSING));
  EXPECT_EQ(Doc().ChInfo[0].filterMode, 4);
  EXPECT_EQ(ChannelFilterText(Doc().ChInfo[0]), "");
  const float* f = PageChannel(0);
  const float* raw = PageChannel(1);
  for (int i = 0; i <= span; ++i) ASSERT_EQ(f[i], raw[i]) << i;
}

// 2-s records of 975 samples: 487.5 Hz, which no whole rate places right (cut to 487 Hz, the
// sample of 8 h would be drawn 8 x 3600 x 0.5 / 487 = 29.6 s early).
TEST_F(RecordingTiming, RateThatIsNotWholeIsRefusedByChannelAndRate) {
  const std::string night = WriteNight("night.fyd");
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  TimedEdf spec;
  spec.recordTenMicroseconds = 200000;
  spec.perRecord = 975;
  spec.records = 65;
  const std::string path = folder_->Path() + "/odd_rate.edf";
  ASSERT_TRUE(WriteTimedEdf(path, spec));
  const std::string before = Bytes(path);
  testhooks::Reset();
  EXPECT_EQ(app_->OpenDocumentFile(path), nullptr);
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  const std::string text = testhooks::ShownMessageBoxes()[0].text;
  EXPECT_NE(text.find(path), std::string::npos) << text;
  EXPECT_NE(text.find("EEG 1"), std::string::npos) << text;
  EXPECT_NE(text.find("487.5 Hz"), std::string::npos) << text;
  // The recording in use stays open; the refused file is untouched.
  EXPECT_EQ(DocumentLoaded, 1);
  EXPECT_EQ(Doc().RecordInfo.path, night);
  EXPECT_EQ(Bytes(path), before);

  // A whole rate in long records opens (2-s records of 1000 samples: 500 Hz).
  spec.perRecord = 1000;
  ASSERT_TRUE(WriteTimedEdf(path, spec));
  testhooks::Reset();
  ASSERT_NE(app_->OpenDocumentFile(path), nullptr) << testing::PrintToString(BoxTexts());
  EXPECT_EQ(Doc().ChInfo[0].rate, 500);
}

// One channel of 487.5 Hz (975 samples in 2-s records) among 200-Hz channels: it is left out
// by name and rate, and the rest opens with its own names, samples and events (whose places
// the plug-in gives in the first channel's samples, here the one left out).
TEST_F(RecordingTiming, ChannelWhoseRateIsNotWholeIsLeftOutAndTheRestOpens) {
  TimedEdf spec;
  spec.channels = 3;
  spec.recordTenMicroseconds = 200000;
  spec.perRecordOf = {975, 400, 400};
  spec.records = 65;
  spec.value = [](int c, long long i) { return static_cast<double>((i * (c + 3)) % 2000 - 1000); };
  spec.annotations = {{600000, "Arousal"}};  // 60 s
  const std::string path = folder_->Path() + "/one_odd_channel.edf";
  ASSERT_TRUE(WriteTimedEdf(path, spec));
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_FILE_OPEN));
  ASSERT_EQ(DocumentLoaded, 1) << testing::PrintToString(BoxTexts());
  EXPECT_EQ(Doc().RecordInfo.path, path);
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
  EXPECT_EQ(texts[0].rfind(path + "\n", 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find("Channel 1 (EEG 1): 487.5 Hz"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[0].find("EEG 2"), std::string::npos) << texts[0];

  ASSERT_EQ(Doc().RecordInfo.channelCount, 2);
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Doc().ChInfo[c].name, "EEG " + std::to_string(c + 2));
    EXPECT_EQ(Doc().ChInfo[c].rate, 200);
    EXPECT_EQ(Doc().ChInfo[c].dataCount, 200u * 130);
    std::vector<float> samples(200 * 130);
    ASSERT_EQ(Doc().ReadChannelSpan(c, 0, static_cast<std::uint32_t>(samples.size()), samples.data()), 1);
    for (std::size_t i : {std::size_t{0}, std::size_t{399}, std::size_t{12345}, samples.size() - 1})
      EXPECT_NEAR(samples[i], spec.value(c + 1, static_cast<long long>(i)), 0.1) << i;
  }
  ASSERT_EQ(Doc().Events.size(), 1u);
  EXPECT_EQ(Doc().EventRate, 200);
  EXPECT_EQ(Doc().Events[0].position, 12000) << "60 s at 200 Hz";
}

// A recording that starts at 04:05:56.3945: the first row of the raw text output is at
// .394 (the plug-in gives whole milliseconds) and sample 61 of 100 Hz at 57.004.
TEST_F(RecordingTiming, RawTextOutputRowsCarryTheSubSecondStart) {
  TimedEdf spec;
  spec.channels = 1;
  spec.perRecord = 100;
  spec.subsecond = 3945000;
  spec.value = [](int, long long i) { return static_cast<double>(i % 100); };
  const std::string path = folder_->Path() + "/late_start.edf";
  ASSERT_TRUE(WriteTimedEdf(path, spec));
  ASSERT_NE(app_->OpenDocumentFile(path), nullptr) << testing::PrintToString(BoxTexts());
  const std::uint16_t savedClock = ClockTimeDisplay;
  const std::uint16_t savedTab = OutputDelimiterIsTab;
  ClockTimeDisplay = 1;
  OutputDelimiterIsTab = 1;
  const std::string out = folder_->Path() + "/late_start.txt";
  testhooks::AnswerFileDialog(ui::IDOK, {out});
  testhooks::ScriptDialog(LyrRawDlgTextOutput::kTemplateId, [](ui::Dialog& d) {
    d.SetDlgItemText(LyrRawDlgTextOutput::kStartFrame, "1");
    d.SetDlgItemText(LyrRawDlgTextOutput::kEndFrame, "1");
    testhooks::ClickControl(d, LyrRawDlgTextOutput::kPath);
    testhooks::ClickControl(d, ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_RAW_TEXT_OUTPUT));
  ClockTimeDisplay = savedClock;
  OutputDelimiterIsTab = savedTab;
  const std::string text = Bytes(out);
  const std::size_t header = text.find("Time\tuV\t\r\n");
  ASSERT_NE(header, std::string::npos) << text.substr(0, 400);
  const std::size_t first = header + std::string("Time\tuV\t\r\n").size();
  const std::string row = text.substr(first, text.find("\r\n", first) - first);
  EXPECT_NE(row.find("04:05:56.394\t0.0"), std::string::npos) << row;
  EXPECT_NE(text.find("04:05:57.004\t6"), std::string::npos);  // 61 uV within a digital step
  EXPECT_EQ(text.find("04:05:56.000"), std::string::npos);
}

// The Calibration dialog as opened from the menu: the list's points, then OK with nothing
// edited. Returns the texts of rows 0 of the UpperA/D and LowerA/D columns.
std::pair<std::string, std::string> OkCalibrationUnedited(CMainFrame& frame) {
  std::pair<std::string, std::string> shown;
  testhooks::ScriptDialog(IDD_CALIBRATION, [&](ui::Dialog& d) {
    shown = {d.Item(IDC_CAL_LIST).GetItemText(0, 3), d.Item(IDC_CAL_LIST).GetItemText(0, 5)};
    testhooks::ClickControl(d, ui::IDOK);
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_TRUE(ui::ExecuteCommand(frame, ID_CALIBRATION));
  return shown;
}

std::string Volts(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5f", v);
  return text;
}

TEST_F(RecordingTiming, CalibrationOkWithNoEditLeavesTheSampleNightAndTheEdfAsTheyWere) {
  // The sample night: two's complement samples (data type 0), top 0x7FFF, bottom 0x8000.
  const std::string night = WriteNight("night.fyd");
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  const std::string nightBytes = Bytes(night);
  const double fullScale = Doc().ChInfo[0].calibration.fullScale;
  ASSERT_GT(fullScale, 0.0);
  testhooks::Reset();
  // (0x7FFF with its top bit inverted is 65535: (65535 - 32768) x F / 32768; 0x8000 gives -F.)
  EXPECT_EQ(OkCalibrationUnedited(Frame()),
            std::make_pair(Volts(fullScale * 32767.0 / 32768.0), Volts(-fullScale)));
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << testing::PrintToString(BoxTexts());
  EXPECT_EQ(Doc().CalibrationChanged, 0u);
  CloseThroughTheMenu();
  EXPECT_EQ(DocumentLoaded, 0);
  EXPECT_EQ(Bytes(night), nightBytes);

  // An EDF through the import plug-in: digital -32768..32767 over +-3000 uV.
  TimedEdf spec;
  spec.value = [](int c, long long i) { return 100.0 * std::sin(0.01 * i * (c + 1)); };
  const std::string edf = folder_->Path() + "/night.edf";
  ASSERT_TRUE(WriteTimedEdf(edf, spec));
  const std::string edfBytes = Bytes(edf);
  ASSERT_NE(app_->OpenDocumentFile(edf), nullptr);
  testhooks::Reset();
  EXPECT_EQ(OkCalibrationUnedited(Frame()), std::make_pair(Volts(3000.0 * 32767.0 / 32768.0), Volts(-3000.0)));
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << testing::PrintToString(BoxTexts());
  EXPECT_EQ(Doc().CalibrationChanged, 0u);
  CloseThroughTheMenu();
  EXPECT_EQ(Bytes(edf), edfBytes);
}

TEST_F(RecordingTiming, EditedCalibrationIsWrittenBackAndReadsBackTheSame) {
  const std::string night = WriteNight("night.fyd");
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  testhooks::ScriptDialog(IDD_CALIBRATION, [](ui::Dialog& d) {
    d.SetDlgItemText(IDC_CAL_UPPER_VALUE, "450");
    d.SetDlgItemText(IDC_CAL_LOWER_VOLTS, "-250");
    testhooks::ClickControl(d, ui::IDOK);
  });
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_CALIBRATION));
  EXPECT_EQ(Doc().CalibrationChanged, 1u);
  const int channels = Doc().RecordInfo.channelCount;
  std::vector<ChCalibrationEntry> edited;
  std::vector<double> sensitivity;
  for (int c = 0; c < channels; ++c) {
    edited.push_back(Doc().ChInfo[c].calibration);
    sensitivity.push_back(Doc().ChInfo[c].unitsPerCm);
  }
  EXPECT_EQ(edited[0].topValue, 450.0);
  // -250 with the full scale F: 32768 - trunc(250 / (F / 32768)), top bit inverted.
  const double f = edited[0].fullScale;
  EXPECT_EQ(edited[0].bottomSample,
            static_cast<std::uint16_t>((32768 - static_cast<int>(250.0 / (f / 32768.0))) ^ 0x8000));
  testhooks::AnswerMessageBox(ui::IDYES);  // "The calibration has changed. Save the change?"
  CloseThroughTheMenu();
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  for (int c = 0; c < channels; ++c) {
    const ChCalibrationEntry& now = Doc().ChInfo[c].calibration;
    EXPECT_EQ(now.calibrated, edited[static_cast<std::size_t>(c)].calibrated) << c;
    EXPECT_EQ(now.topSample, edited[static_cast<std::size_t>(c)].topSample) << c;
    EXPECT_EQ(now.bottomSample, edited[static_cast<std::size_t>(c)].bottomSample) << c;
    EXPECT_EQ(now.topValue, edited[static_cast<std::size_t>(c)].topValue) << c;
    EXPECT_EQ(now.bottomValue, edited[static_cast<std::size_t>(c)].bottomValue) << c;
    EXPECT_EQ(now.fullScale, edited[static_cast<std::size_t>(c)].fullScale) << c;
    EXPECT_NEAR(Doc().ChInfo[c].unitsPerCm, sensitivity[static_cast<std::size_t>(c)], 1e-9) << c;
  }
}

}  // namespace
