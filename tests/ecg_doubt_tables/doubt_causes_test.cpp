// Why the R peaks of an epoch were doubted belongs to the table of doubtful epochs that the run
// filled: a table made again at the same size takes the storage of the one before (the release
// build's allocator gives it back, and so does the sanitizer's with its quarantine off, as this
// test program runs), and the Human report still counts the epochs where no beat was found only
// as the present table and the run that filled it name them. Two ECGs of the same length (EDF,
// opened through the DSI plug-in) whose stretches with no beat lie in other epochs: the first
// screened whole, the second screened over its first part only, then the Sleep disturbance
// window's OK, which makes the table again and puts the run's findings back.
#include <edflib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/document/import_plugin.h"
#include "app/frame/navigation_state.h"
#include "app/results/lyr_dlg_report.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/stored_settings/program_settings.h"
#include "app_shell/app_fixture.h"
#include "platform/system/file_system.h"
#include "platform/ui/command.h"
#include "support/heart_rate_report.h"
#include "tools/real_ecg/real_ecg_lead.h"

namespace {

constexpr int kRate = 250;
constexpr int kEpochSeconds = 5;
constexpr int kPageSeconds = 20;
constexpr int kEpochs = 1800;    // two and a half hours: a table of a size little else takes
constexpr double kBeat = 0.8;    // s, 75 a minute
constexpr std::uint32_t kCmdSleepDisturbance = 32801;

// A heart at 75 a minute (P, QRS of 1.2 mV, T; 0.01 mV of noise) that shows no beat from 1 to 4 s
// into each of the epochs `silent`: the R-R interval across is four or five usual ones, within the
// epoch.
std::vector<double> LeadSilentIn(const std::vector<int>& silent) {
  std::vector<double> beats;
  for (double t = 0.5; t < kEpochs * kEpochSeconds - 0.5; t += kBeat) {
    const int epoch = static_cast<int>(t / kEpochSeconds);
    const double into = t - epoch * kEpochSeconds;
    if (std::find(silent.begin(), silent.end(), epoch) != silent.end() && into > 1.0 && into < 4.0) continue;
    beats.push_back(t);
  }
  std::vector<double> mv(static_cast<std::size_t>(kEpochs * kEpochSeconds * kRate), 0.0);
  std::mt19937 random(116);
  std::normal_distribution<double> unit(0.0, 1.0);
  const auto wave = [](double d, double centre, double width, double height) {
    const double x = (d - centre) / width;
    return height * std::exp(-x * x);
  };
  for (std::size_t i = 0; i < mv.size(); ++i) {
    const double s = static_cast<double>(i) / kRate;
    double v = 0.01 * unit(random);
    for (auto b = std::lower_bound(beats.begin(), beats.end(), s - 0.6); b != beats.end() && *b < s + 0.3; ++b) {
      const double d = s - *b;
      v += wave(d, -0.16, 0.025, 0.12) + wave(d, -0.03, 0.008, -0.1) + wave(d, 0.0, 0.015, 1.2) +
           wave(d, 0.03, 0.008, -0.25) + wave(d, 0.3, 0.05, 0.3);
    }
    mv[i] = v;
  }
  return mv;
}

class DoubtCauses : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    savedEpoch_ = EpochSeconds;
    savedPage_ = PageSeconds;
  }
  void TearDown() override {
    if (app_ && Frame().SleepDisturbanceParentDlg != nullptr) Frame().CloseSleepDisturbanceParentDlg(2);
    AppTest::TearDown();
    EpochSeconds = savedEpoch_;
    PageSeconds = savedPage_;
  }

  // Writes the ECG silent in `silent` and opens it, its only channel the ECG the run lists.
  void OpenLead(const std::string& name, const std::vector<int>& silent) {
    const std::string path = folder_->Path() + "/" + name + ".edf";
    ASSERT_TRUE(realecg::WriteEdf(path, LeadSilentIn(silent), kRate, 1.0, "")) << path;
    ASSERT_TRUE(OpenInPages(path, kEpochSeconds, kPageSeconds));
    ASSERT_EQ(Doc().RecordSeconds / kEpochSeconds, kEpochs);
    SleepDstrbParam& p = Doc().Params.sleepDstrb;
    p.ecgChannel = 0;
    p.ecgPeakLevel = 0.5;
    p.ecgAmplitudeMax = -1.0;
    p.rWaveInvalidMs = 400.0;
    Doc().ScreeningConditions[0].sleepDisturbance = p;
  }

  // A screening run of the Screening window over the whole night, or over its first `pages`
  // pages, stopped there with the progress window's Stop.
  void Screen(int pages = -1) {
    Frame().ConfirmLastStage = 0;
    Frame().OnScreening();
    LyrDlgScreening* dlg = Frame().ScreeningDlg;
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->ClickButton(IDC_SCR_STAGE_PARAMETER));
    int ticks = 0;
    while (Frame().IsTimerArmed(kTimerScreeningStep) && (pages < 0 || ticks + 1 < pages)) {
      ASSERT_TRUE(testhooks::FireTimer(Frame(), kTimerScreeningStep));
      ++ticks;
    }
    if (ScreeningRunning != 0) {
      ASSERT_NE(dlg->Progress(), nullptr);
      ASSERT_TRUE(testhooks::ClickControl(*dlg->Progress(), IDC_SCR_STOP));
    }
    testhooks::ProcessMessages();
    ASSERT_EQ(ScreeningRunning, 0);
    ASSERT_EQ(Doc().LastScreenedEpoch + 1, pages < 0 ? kEpochs : pages * kPageSeconds / kEpochSeconds);
    Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
  }

  // The Human report's count of doubtful epochs where no beat was found for a while, over the
  // whole night in bed (0 when it says none).
  int NoBeatEpochsOfTheReport() {
    bool written = false;
    std::string said;
    for (const std::string& line : reportlines::HeartRateReport(Doc(), folder_->Path(), kEpochs, &written))
      said += line + "\n";
    EXPECT_TRUE(written);
    const std::string head = "In ";
    const auto at = said.find(" of the doubtful epochs no beat was found");
    if (at == std::string::npos) return 0;
    const auto from = said.rfind(head, at);
    EXPECT_NE(from, std::string::npos) << said;
    return std::atoi(said.substr(from + head.size(), at - from - head.size()).c_str());
  }

  // The epochs the present table calls doubtful, of those given.
  int Doubted(const std::vector<int>& epochs) {
    const std::vector<std::uint8_t>& doubts = Doc().RecognitionTables.ECGDoubtful();
    int n = 0;
    for (int e : epochs) n += static_cast<std::size_t>(e) < doubts.size() && doubts[std::size_t(e)] != 0 ? 1 : 0;
    return n;
  }

  int savedEpoch_ = 0;
  int savedPage_ = 0;
};

TEST_F(DoubtCauses, TheReportCountsOnlyWhatThePresentTableAndItsRunName) {
  if (!sys::CopyFile(std::string(QLM_PROGRAM_BIN_DIR) + "/RXQD_IMP_DSI.so", GetDsiPluginPath(), false))
    FAIL() << "no plug-in";
  ASSERT_TRUE(Start());
  PluginPath = GetDsiPluginPath();

  // The first night, silent late in the night, screened whole: its three epochs are named.
  const std::vector<int> late = {1200, 1500, 1700};
  OpenLead("first", late);
  Screen();
  ASSERT_EQ(Doubted(late), 3);
  EXPECT_EQ(NoBeatEpochsOfTheReport(), 3);
  const std::uint8_t* firstTable = Doc().RecognitionTables.ECGDoubtful().data();

  // Another night of as many epochs, silent early, screened over its first 160 epochs only: its
  // table takes the first one's storage, and the report names its own three epochs, none of
  // the first night's (its run did not reach them, and its table does not doubt them).
  const std::vector<int> early = {5, 60, 100};
  testhooks::Reset();
  testhooks::AnswerMessageBox(ui::IDNO);  // the first night's results are not saved
  OpenLead("second", early);
  Screen(40);
  ASSERT_EQ(Doc().RecognitionTables.ECGDoubtful().data(), firstTable)
      << "the second night's table did not take the first one's storage (the allocator of this build keeps freed "
         "memory aside: run the test with the sanitizer's quarantine off), so the test shows nothing";
  ASSERT_EQ(Doubted(early), 3);
  EXPECT_EQ(Doubted(late), 0);
  EXPECT_EQ(NoBeatEpochsOfTheReport(), 3) << "the report counts epochs of another run";

  // The Sleep disturbance window's OK after a change makes the table again (at the same storage)
  // and puts the run's findings back: their causes come back with them.
  testhooks::Reset();
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdSleepDisturbance));
  LyrRawDlgSleepDisturbanceParent* dlg = Frame().SleepDisturbanceParentDlg;
  ASSERT_NE(dlg, nullptr);
  dlg->m_RespPage.SetDlgItemText(1299, "30");
  ASSERT_TRUE(dlg->ClickButton(ui::IDOK));
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().SleepDisturbanceParentDlg, nullptr) << testing::PrintToString(BoxTexts());
  ASSERT_EQ(Doc().RecognitionTables.ECGDoubtful().data(), firstTable)
      << "the table made again did not take its storage back, so the test shows nothing";
  EXPECT_EQ(Doubted(early), 3);
  EXPECT_EQ(NoBeatEpochsOfTheReport(), 3);
  CloseRecordingWithCtrlHeld();
}

}  // namespace
