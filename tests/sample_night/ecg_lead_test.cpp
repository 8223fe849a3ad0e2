// Heart beats of short generated nights screened by the program as a user runs it: the ECG
// drawn through a causal (IIR) band filter, and a lead whose small complexes point down under
// mains hum. The beats listed lie on the recorded R peaks and the heart rate is the true one.
#include "sample_night/sample_night_fixture.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/document/sleep_dstrb_tables.h"
#include "app/frame/window_command_states.h"
#include "app/raw/lyr_raw_dlg_data_processing.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"

namespace {

constexpr int kEcgChannel = 5;
// The night of the high-pass test: three hours, over which a filter's ringing taken for beats
// would add them by the dozen.
constexpr double kHighPassNightHours = 3.0;
constexpr std::uint32_t kHighPassNightSeed = 23;
// The page's "Peak detect level" edit of the ECG.
constexpr int kEcgLevelEdit = 1329;

class EcgLead : public SampleNightTest {
 protected:
  // Writes a night with a wandering baseline and mains hum, its true beats into `truth` and the
  // sample's settings, starts the program and opens the night.
  void OpenWanderingHummingNight(const std::string& path, double hours, std::uint32_t seed,
                                 std::vector<double>& truth) {
    samples::Options o;
    o.kind = samples::Kind::Human;
    o.hours = hours;
    o.seed = seed;
    o.baselineWander = o.mainsHum = true;
    OpenNight(path, o, truth);
  }
  // Writes the night of the options, its true beats into `truth` and the sample's settings,
  // starts the program and opens the night.
  void OpenNight(const std::string& path, const samples::Options& o, std::vector<double>& truth) {
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, path, &error)) << error;
    std::ifstream beats(samples::CompanionPath(path, ".beats"));
    for (double b = 0.0; beats >> b;) truth.push_back(b);
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    ASSERT_NE(app_->OpenDocumentFile(path, false), nullptr);
  }

  // Sleep > Data Processing...: the IIR family, the ECG row, Select filter with `radio` and the
  // cut-offs as the user types them (an empty Cut 2 is left alone); Apply shows `shown` in the row.
  void ChooseIirEcgFilter(int radio, const char* cut1, const char* cut2, const std::string& shown) {
    testhooks::ScriptDialog(IDD_DATA_PROCESSING, [=](ui::Dialog& dialog) {
      using D = LyrRawDlgDataProcessing;
      auto& d = dynamic_cast<D&>(dialog);
      d.ClickButton(D::kIirRadio);
      ui::Control list = d.Item(D::kChannelList);
      for (int r = 0; r < list.GetCount(); ++r) list.SetSelected(r, r == kEcgChannel);
      d.ShowSelectedRow();
      if (d.IsDlgButtonChecked(D::kProcessingCheck) == 0) d.ClickButton(D::kProcessingCheck);
      d.ClickButton(D::kFilterRadio);
      if (d.IsDlgButtonChecked(D::kSelectFilterCheck) == 0) d.ClickButton(D::kSelectFilterCheck);
      d.ClickButton(radio);
      d.SetDlgItemText(D::kCut1Edit, cut1);
      if (*cut2 != 0) d.SetDlgItemText(D::kCut2Edit, cut2);
      d.ClickButton(D::kApplyButton);
      EXPECT_EQ(list.GetItemText(kEcgChannel, 4), shown);
      d.ClickButton(ui::IDOK);
    });
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_DATA_PROCESSING));
  }

  // Sleep > Screening..., the condition's row, the Sleep disturbance button, page (2): the ECG's
  // "Peak detect level" typed as the user types it and taken by OK; then Stage/Parameter screens
  // the night.
  void ScreenWithEcgLevel(const char* level) {
    Frame().OnScreening();
    LyrDlgScreening* screening = Frame().ScreeningDlg;
    ASSERT_NE(screening, nullptr);
    // The condition's row chosen in the list, then its sleep-disturbance settings.
    screening->Item(IDC_SCR_LIST).SetCurSel(0);
    ASSERT_TRUE(screening->ClickButton(IDC_SCR_SLEEP_DISTURBANCE));
    LyrRawDlgSleepDisturbanceParent* setup = Frame().SleepDisturbanceParentDlg;
    ASSERT_NE(setup, nullptr);
    setup->m_MovePage.SetDlgItemText(kEcgLevelEdit, level);
    // A changed level makes the screened results void: the user agrees.
    testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(setup->ClickButton(ui::IDOK));
    ASSERT_EQ(Frame().SleepDisturbanceParentDlg, nullptr) << "the setup window took the level";
    ASSERT_TRUE(screening->ClickButton(IDC_SCR_STAGE_PARAMETER));
    while (Frame().IsTimerArmed(kTimerScreeningStep)) Frame().OnTimer(kTimerScreeningStep);
    testhooks::ProcessMessages();
  }
};

TEST_F(EcgLead, BeatsLieOnTheRecordedPeaksWhateverFilterOrDirection) {
  const struct {
    const char* name;
    bool downwardSmallHum;
    bool iirBand;
  } cases[] = {
      {"upright, IIR band 0.5-40 Hz", false, true},
      {"downward 0.33 mV with hum, as recorded, R level 0.28 mV", true, false},
      {"downward 0.33 mV with hum, IIR band 0.5-40 Hz, R level 0.28 mV", true, true},
  };
  const std::string folder = sys::TempFolder() + "/ecg_lead_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/night.fyd";
    samples::Options o;
    o.kind = samples::Kind::Human;
    o.hours = 1.0 / 3.0;
    o.seed = 6;
    o.invertedQrs = o.mainsHum = c.downwardSmallHum;
    if (c.downwardSmallHum) o.qrsScale = 0.3;
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, path, &error)) << error;
    std::vector<double> truth;
    std::ifstream beats(samples::CompanionPath(path, ".beats"));
    for (double b = 0.0; beats >> b;) truth.push_back(b);

    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    ASSERT_NE(app_->OpenDocumentFile(path, false), nullptr);
    if (c.iirBand) {
      LyrChInfo& ch = Doc().ChInfo[kEcgChannel];
      ch.filterKind = 1;
      ch.filterMode = 2;
      ch.cut1Hz = 0.5;
      ch.cut2Hz = 40.0;
    }
    // Complexes of 0.33 mV need a level below them, as the lab sets it for such a lead.
    if (c.downwardSmallHum) Doc().Params.sleepDstrb.ecgPeakLevel = 0.28;
    Screen();
    const EcgRcgnzTable& found = Doc().RecognitionTables.ECGRcgnz();
    const double rate = Doc().ChInfo[kEcgChannel].rate;
    const double end = Doc().RecordSeconds;
    std::erase_if(truth, [&](double b) { return b > end - 0.05; });
    ASSERT_GT(truth.size(), 1000u);
    ASSERT_GT(found.count, 1);
    std::size_t j = 0, hit = 0;
    std::vector<double> errors;
    for (double b : truth) {
      while (j < static_cast<std::size_t>(found.count) && found.positions[j] / rate < b - 0.02) ++j;
      if (j < static_cast<std::size_t>(found.count) && std::fabs(found.positions[j] / rate - b) <= 0.02) {
        errors.push_back(std::fabs(found.positions[j] / rate - b));
        ++hit;
        ++j;
      }
    }
    EXPECT_GE(hit, static_cast<std::size_t>(0.95 * truth.size())) << hit << " of " << truth.size();
    EXPECT_GE(static_cast<double>(hit), 0.95 * found.count) << "found " << found.count;
    ASSERT_FALSE(errors.empty());
    std::nth_element(errors.begin(), errors.begin() + static_cast<std::ptrdiff_t>(errors.size() / 2), errors.end());
    EXPECT_LE(errors[errors.size() / 2], 1.5 / rate) << "median error";
    const double trueRate = 60.0 * (truth.size() - 1) / (truth.back() - truth.front());
    const double foundRate =
        60.0 * (found.count - 1) * rate / (found.positions[std::size_t(found.count - 1)] - found.positions[0]);
    EXPECT_NEAR(foundRate, trueRate, 1.0);
    const std::vector<std::uint8_t>& doubts = Doc().RecognitionTables.ECGDoubtful();
    EXPECT_EQ(std::count(doubts.begin(), doubts.end(), 1), 0);
    ScreeningRunning = 0;
    Stop();
    samples::RemoveSampleRecording(path);
    std::filesystem::remove(ResumeFile::Path());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// A night with a wandering baseline and mains hum whose ECG the user puts through the IIR band
// filter in Data Processing before screening: the beats are those of the recording, not of
// the filter's delay, phase or start at each page.
TEST_F(EcgLead, BeatsOfAWanderingHummingLeadBehindTheIirBandFilterChosenInDataProcessing) {
  const std::string folder = sys::TempFolder() + "/ecg_iir_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/night.fyd";
  // Three hours, over which beats made or moved by a filter's delay, phase or start at each
  // page would gather by the hundred.
  std::vector<double> truth;
  OpenWanderingHummingNight(path, 3.0, 11, truth);
  if (HasFatalFailure()) return;
  // The ECG row through the band filter 0.5 to 40 Hz as the user types it.
  ChooseIirEcgFilter(LyrRawDlgDataProcessing::kBandPassRadio, "0.5", "40", "BPF:0.50-40.00");
  if (HasFatalFailure()) return;
  const LyrChInfo& ecg = Doc().ChInfo[kEcgChannel];
  ASSERT_EQ(ecg.filterKind, 1);
  ASSERT_EQ(ecg.filterMode, 2);

  Screen();
  const EcgRcgnzTable& found = Doc().RecognitionTables.ECGRcgnz();
  const double rate = ecg.rate;
  std::erase_if(truth, [&](double b) { return b > Doc().RecordSeconds - 0.05; });
  ASSERT_GT(truth.size(), 3000u);
  ASSERT_GT(found.count, 1);
  std::size_t j = 0, hit = 0;
  for (double b : truth) {
    while (j < static_cast<std::size_t>(found.count) && found.positions[j] / rate < b - 0.02) ++j;
    if (j < static_cast<std::size_t>(found.count) && std::fabs(found.positions[j] / rate - b) <= 0.02) {
      ++hit;
      ++j;
    }
  }
  EXPECT_GE(static_cast<double>(hit), 0.98 * found.count) << "precision: " << hit << " of " << found.count;
  EXPECT_GE(static_cast<double>(hit), 0.97 * static_cast<double>(truth.size()))
      << "within 20 ms: " << hit << " of " << truth.size();
  const double trueRate = 60.0 * static_cast<double>(truth.size() - 1) / (truth.back() - truth.front());
  const double foundRate =
      60.0 * (found.count - 1) * rate / (found.positions[std::size_t(found.count - 1)] - found.positions[0]);
  EXPECT_NEAR(foundRate, trueRate, 0.5);
  ScreeningRunning = 0;
  Stop();
  samples::RemoveSampleRecording(path);
  std::filesystem::remove(ResumeFile::Path());
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// Step by step as a user would: a night with a wandering baseline and mains hum, the ECG row
// put through the IIR high-pass filter at 1 Hz in Data Processing, then screened. The filter's
// ringing between the beats, which the heart rate feeds when it is near the cut-off, must
// neither make beats nor hide them: the beats are those of the recording, and an epoch whose
// beats cannot be told is called doubtful rather than given a wrong heart rate.
TEST_F(EcgLead, BeatsOfAWanderingHummingLeadBehindTheIirHighPassAtOneHertzChosenInDataProcessing) {
  const std::string folder = sys::TempFolder() + "/ecg_iir_high_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/night.fyd";
  std::vector<double> truth;
  OpenWanderingHummingNight(path, kHighPassNightHours, kHighPassNightSeed, truth);
  if (HasFatalFailure()) return;
  // IIR Filter, the ECG row, Select filter HighPathFilter, Cut 1 = 1.0.
  ChooseIirEcgFilter(LyrRawDlgDataProcessing::kHighPassRadio, "1.0", "", "HPF:1.00");
  if (HasFatalFailure()) return;
  const LyrChInfo& ecg = Doc().ChInfo[kEcgChannel];
  ASSERT_EQ(ecg.filterKind, 1);
  ASSERT_EQ(ecg.filterMode, 1);
  ASSERT_DOUBLE_EQ(ecg.cut1Hz, 1.0);

  Screen();
  const EcgRcgnzTable& found = Doc().RecognitionTables.ECGRcgnz();
  const double rate = ecg.rate;
  const double end = Doc().RecordSeconds;
  std::erase_if(truth, [&](double b) { return b > end - 0.05; });
  ASSERT_GT(found.count, 1);
  const std::vector<std::uint8_t>& doubts = Doc().RecognitionTables.ECGDoubtful();
  // The beats of the epochs given as sure, each in the epoch its time falls in.
  auto sure = [&](double t) {
    const auto e = static_cast<std::size_t>(t / EpochSeconds);
    return !(e < doubts.size() && doubts[e] != 0);
  };
  std::vector<double> trueSure, foundSure;
  std::copy_if(truth.begin(), truth.end(), std::back_inserter(trueSure), sure);
  for (std::int32_t i = 0; i < found.count; ++i)
    if (sure(found.positions[std::size_t(i)] / rate)) foundSure.push_back(found.positions[std::size_t(i)] / rate);
  const std::size_t epochs = static_cast<std::size_t>(end / EpochSeconds);
  const auto doubted = static_cast<std::size_t>(std::count(doubts.begin(), doubts.begin() + std::min(epochs, doubts.size()), 1));
  // Doubting is for the epochs that cannot be told, not a way out for the night.
  EXPECT_LE(doubted, epochs / 20) << "doubtful epochs";
  ASSERT_GT(trueSure.size(), 1000u);
  std::size_t j = 0, hit = 0;
  for (double b : trueSure) {
    while (j < foundSure.size() && foundSure[j] < b - 0.02) ++j;
    if (j < foundSure.size() && std::fabs(foundSure[j] - b) <= 0.02) {
      ++hit;
      ++j;
    }
  }
  // A clean lead under a filter that keeps its complexes: the beats of the recording, nearly
  // to the last (what a lab needs of a whole night is 98 % precise, 97 % within 20 ms and the
  // heart rate within 0.5 a minute; three hours hold a third of a night's errors).
  EXPECT_GE(static_cast<double>(hit), 0.995 * static_cast<double>(foundSure.size()))
      << "precision: " << hit << " of " << foundSure.size();
  EXPECT_GE(static_cast<double>(hit), 0.99 * static_cast<double>(trueSure.size()))
      << "within 20 ms: " << hit << " of " << trueSure.size();
  const double sureMinutes = static_cast<double>(epochs - doubted) * EpochSeconds / 60.0;
  EXPECT_NEAR(static_cast<double>(foundSure.size()) / sureMinutes, static_cast<double>(trueSure.size()) / sureMinutes,
              0.25)
      << "heart rate of the epochs given as sure";
  ScreeningRunning = 0;
  Stop();
  samples::RemoveSampleRecording(path);
  std::filesystem::remove(ResumeFile::Path());
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// A night with frequent ectopic beats (early, wide, taller complexes pointing either way, a
// pause after each, heights varying from beat to beat) screened as the user runs it: the ECG's
// peak detect level set to 0.5 on the sleep-disturbance page, the ECG as the file opens and
// behind the IIR high-pass at 5 Hz chosen in Data Processing. Every beat, the wide ones too,
// is found where it lies, and the heart rate is the true one; an epoch that holds a missed
// or made-up beat is called doubtful.
TEST_F(EcgLead, EctopicBeatsAreFoundAsOpenedAndBehindTheHighPassAtFiveHertz) {
  const std::string folder = sys::TempFolder() + "/ecg_ectopic_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  for (const bool highPass : {false, true}) {
    SCOPED_TRACE(highPass ? "IIR high-pass 5 Hz" : "as opened");
    const std::string path = folder + "/night.fyd";
    samples::Options o;
    o.kind = samples::Kind::Human;
    o.hours = 1.0;
    o.seed = 41;
    o.ectopicPercent = 12.0;
    o.mainsHum = true;
    std::vector<double> truth;
    OpenNight(path, o, truth);
    if (HasFatalFailure()) return;
    if (highPass) {
      ChooseIirEcgFilter(LyrRawDlgDataProcessing::kHighPassRadio, "5", "", "HPF:5.00");
      if (HasFatalFailure()) return;
      ASSERT_EQ(Doc().ChInfo[kEcgChannel].filterMode, 1);
    }
    ScreenWithEcgLevel("0.5");
    if (HasFatalFailure()) return;
    ASSERT_DOUBLE_EQ(Doc().Params.sleepDstrb.ecgPeakLevel, 0.5);

    const EcgRcgnzTable& list = Doc().RecognitionTables.ECGRcgnz();
    const double rate = Doc().ChInfo[kEcgChannel].rate;
    const double end = Doc().RecordSeconds;
    std::erase_if(truth, [&](double b) { return b > end - 0.05; });
    ASSERT_GT(truth.size(), 3000u);
    std::vector<double> found;
    for (std::int32_t i = 0; i < list.count; ++i) found.push_back(list.positions[std::size_t(i)] / rate);
    const std::vector<std::uint8_t>& doubts = Doc().RecognitionTables.ECGDoubtful();
    auto doubted = [&](double t) {
      const auto e = static_cast<std::size_t>(t / EpochSeconds);
      return e < doubts.size() && doubts[e] != 0;
    };
    // Each true and each found beat matched once within 20 ms; what is left over is missed or
    // made up, and must lie in an epoch called doubtful.
    std::vector<bool> used(found.size(), false);
    std::size_t j = 0, hit = 0;
    int undoubted = 0;
    for (double b : truth) {
      while (j < found.size() && found[j] < b - 0.02) ++j;
      if (j < found.size() && std::fabs(found[j] - b) <= 0.02) {
        used[j++] = true;
        ++hit;
      } else if (!doubted(b)) {
        ++undoubted;
        ADD_FAILURE() << "missed in an epoch not doubted: " << b << " s";
      }
    }
    for (std::size_t k = 0; k < found.size(); ++k)
      if (!used[k] && !doubted(found[k])) {
        ++undoubted;
        ADD_FAILURE() << "made up in an epoch not doubted: " << found[k] << " s";
      }
    EXPECT_EQ(undoubted, 0);
    EXPECT_GE(static_cast<double>(hit), 0.98 * static_cast<double>(truth.size())) << hit << " of " << truth.size();
    EXPECT_GE(static_cast<double>(hit), 0.98 * static_cast<double>(found.size())) << "found " << found.size();
    const double trueRate = 60.0 * static_cast<double>(truth.size() - 1) / (truth.back() - truth.front());
    ASSERT_GT(found.size(), 1u);
    const double foundRate = 60.0 * static_cast<double>(found.size() - 1) / (found.back() - found.front());
    EXPECT_NEAR(foundRate, trueRate, 0.5);
    const auto epochs = static_cast<std::size_t>(end / EpochSeconds);
    EXPECT_LE(static_cast<std::size_t>(std::count(doubts.begin(), doubts.begin() + std::min(epochs, doubts.size()), 1)),
              epochs / 20)
        << "doubtful epochs";
    ScreeningRunning = 0;
    Stop();
    samples::RemoveSampleRecording(path);
    std::filesystem::remove(ResumeFile::Path());
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
