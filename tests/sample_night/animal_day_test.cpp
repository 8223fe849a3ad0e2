// The animal preset and the animal sample's own settings stage a generated animal day in
// agreement with its true hypnogram (W 1, REM 2, non-REM 3), reached as the user reaches them:
// Tool > Display animal setting only before a recording is open, then the recording, then
// Sleep > Screening... > Stage/Parameter.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame/frame_globals.h"
#include "app/frame/navigation_state.h"
#include "app/frame/program_settings.h"
#include "app/frame/resume_file.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app_shell/app_fixture.h"
#include "platform/system/file_system.h"
#include "platform/ui/command.h"
#include "sample_recording.h"
#include "sample_settings.h"

namespace {

constexpr std::uint32_t kCmdAnimalSettingOnly = 33165;
constexpr std::uint32_t kCmdScreening = 32985;

// Three hours of the day's light half, at the maker's 256 Hz: wake, non-REM and REM bouts
// (1,080 epochs of 10 s), written once for the test program.
struct AnimalDay {
  std::string folder;
  std::string path;
  std::vector<int> stages;

  AnimalDay() {
    folder = sys::TempFolder() + "/animal_day_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    path = folder + "/day.fyd";
    samples::Options o;
    o.kind = samples::Kind::Animal;
    o.hours = 3.0;
    o.seed = 5;
    std::string error;
    if (!samples::WriteSampleRecording(o, path, &error)) ADD_FAILURE() << error;
    std::ifstream in(samples::CompanionPath(path, ".stages"));
    for (int s = 0; in >> s;) stages.push_back(s);
  }
  ~AnimalDay() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  static const AnimalDay& Shared() {
    static AnimalDay day;
    return day;
  }
};

class AnimalDayTest : public AppTest {
 protected:
  void TearDown() override {
    if (app_ && Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
    AnimalOnlyMode = 0;
    AppTest::TearDown();
  }
  // Sleep > Screening... > Stage/Parameter, run to its end.
  void ScreenFromTheMenu() {
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdScreening));
    ASSERT_NE(Frame().ScreeningDlg, nullptr);
    ASSERT_TRUE(Frame().ScreeningDlg->ClickButton(IDC_SCR_STAGE_PARAMETER));
    while (Frame().IsTimerArmed(kTimerScreeningStep)) ASSERT_TRUE(testhooks::FireTimer(Frame(), kTimerScreeningStep));
    testhooks::ProcessMessages();
  }
  // Epochs whose stage is the true one, in percent; every true stage must be found somewhere.
  double Agreement() {
    const std::vector<int>& truth = AnimalDay::Shared().stages;
    const int epochs = std::min<int>(Doc().EpochTables.EpochCount(), static_cast<int>(truth.size()));
    EXPECT_EQ(epochs, 1080) << "3 h of 10-s epochs";
    int agree = 0;
    int found[4] = {};
    int present[4] = {};
    for (int e = 0; e < epochs; ++e) {
      int s = Doc().EpochTables.GetStage(3, e, 0);
      if (s >= 20) s -= 20;
      const int t = truth[static_cast<std::size_t>(e)];
      if (t >= 1 && t <= 3) ++present[t];
      if (s == t) {
        ++agree;
        ++found[t];
      }
    }
    for (int t = 1; t <= 3; ++t) {
      if (present[t] > 0) {
        EXPECT_GT(found[t] * 2, present[t]) << "stage " << t << ": " << found[t] << " of " << present[t];
      }
    }
    return epochs > 0 ? 100.0 * agree / epochs : 0.0;
  }
};

TEST_F(AnimalDayTest, PresetFromTheToolMenuStagesTheDay) {
  ASSERT_TRUE(Start());
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdAnimalSettingOnly));
  ASSERT_EQ(AnimalOnlyMode, 1);
  ASSERT_NE(app_->OpenDocumentFile(AnimalDay::Shared().path, false), nullptr);
  EXPECT_EQ(EpochSeconds, 10);
  const AnalysisParamBlocks& p = Doc().Params;
  EXPECT_EQ(p.stageType.stageType, 3);
  EXPECT_EQ(p.fftBand.channelSwitch[0], 1) << "the spectrum of the first EEG";
  EXPECT_TRUE(InRange(p.fftBand));
  EXPECT_TRUE(InRange(p.logic));
  ScreenFromTheMenu();
  EXPECT_GE(Agreement(), 85.0);
}

TEST_F(AnimalDayTest, SampleSettingsStageTheDay) {
  std::string error;
  ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Animal, ResumeFile::Path(), &error)) << error;
  ASSERT_TRUE(Start());
  ASSERT_NE(app_->OpenDocumentFile(AnimalDay::Shared().path, false), nullptr);
  ScreenFromTheMenu();
  EXPECT_GE(Agreement(), 85.0);
}

}  // namespace
