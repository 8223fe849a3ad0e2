// The animal preset and the animal sample's own settings stage generated animal days in
// agreement with their true hypnograms (W 1, REM 2, non-REM 3), reached as the user reaches
// them: Tool > Display animal setting only before a recording is open (or the sample's
// settings file), then the recording, then Sleep > Screening... > Stage/Parameter. Both layouts
// the sample maker writes: one animal of EEG1, EEG2, EMG, and two animals of EEG, EMG and
// locomotion each, of which the first animal is staged.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/stored_settings/frame_globals.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "app/document/resume_file.h"
#include "app/document/settings_startup.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app_shell/app_fixture.h"
#include "platform/system/file_system.h"
#include "platform/ui/command.h"
#include "sample_recording.h"
#include "sample_settings.h"

namespace {

constexpr std::uint32_t kCmdAnimalSettingOnly = 33165;
constexpr std::uint32_t kCmdScreening = 32985;
constexpr std::uint32_t kCmdLogic = 32808;

// A generated day of `hours` of the light half at the maker's 256 Hz, written once for the test
// program, with the first animal's true hypnogram.
struct AnimalDay {
  std::string folder;
  std::string path;
  std::vector<int> stages;

  AnimalDay(int animals, std::uint32_t seed, double hours) {
    folder = sys::TempFolder() + "/animal_day_" + std::to_string(::getpid()) + "_" + std::to_string(animals);
    std::filesystem::create_directories(folder);
    path = folder + "/day.fyd";
    samples::Options o;
    o.kind = samples::Kind::Animal;
    o.hours = hours;
    o.seed = seed;
    o.animals = animals;
    std::string error;
    if (!samples::WriteSampleRecording(o, path, &error)) ADD_FAILURE() << error;
    std::ifstream in(samples::CompanionPath(path, animals > 0 ? "_01.stages" : ".stages"));
    for (int s = 0; in >> s;) stages.push_back(s);
  }
  ~AnimalDay() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Seeds no other test uses; three hours (1,080 epochs of 10 s) for one animal, two hours
  // (720 epochs) for two, so that every stage has bouts.
  static const AnimalDay& Of(int animals) {
    if (animals > 0) {
      static AnimalDay two(2, 43, 2.0);
      return two;
    }
    static AnimalDay one(0, 41, 3.0);
    return one;
  }
  // Three animals side by side, for a day opened after a recording of another layout.
  static const AnimalDay& OfThree() {
    static AnimalDay three(3, 47, 2.0);
    return three;
  }
};

struct DayCase {
  const char* name;
  int animals;           // 0: the one-animal montage
  bool sampleSettings;   // the sample's settings file instead of the Tool command
  const char* eegName;   // the channels the Logic window names
  const char* emgName;
};

class AnimalDayFixture : public AppTest {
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
  // The first animal's stages after the screening against its true hypnogram: at least 85 %
  // of the epochs agree, and each stage is found on at least 70 % of its epochs.
  void ExpectFirstAnimalAgrees(const std::vector<int>& truth) {
    const int epochs = std::min<int>(Doc().EpochTables.EpochCount(), static_cast<int>(truth.size()));
    ASSERT_EQ(epochs, static_cast<int>(truth.size()));
    int agree = 0;
    std::array<int, 4> found{}, present{};
    for (int e = 0; e < epochs; ++e) {
      int s = Doc().EpochTables.GetStage(3, e, 0);
      if (s >= 20) s -= 20;
      const int t = truth[static_cast<std::size_t>(e)];
      if (t < 1 || t > 3) continue;
      ++present[static_cast<std::size_t>(t)];
      if (s == t) {
        ++agree;
        ++found[static_cast<std::size_t>(t)];
      }
    }
    EXPECT_GE(100.0 * agree / epochs, 85.0) << agree << " of " << epochs << " epochs on their true stage";
    const char* names[] = {"", "W", "REM", "NREM"};
    for (std::size_t t = 1; t <= 3; ++t) {
      ASSERT_GT(present[t], 0) << names[t] << " is in the day";
      EXPECT_GE(100.0 * found[t] / present[t], 70.0) << names[t] << ": " << found[t] << " found of " << present[t];
    }
  }
  // Sleep > Logic...: the channel cells of the wake (EMG) and non-REM (EEG) conditions.
  std::array<std::string, 2> LogicChannels() {
    if (!ui::ExecuteCommand(Frame(), kCmdLogic) || Frame().LogicDlg == nullptr) return {};
    ui::Control list = Frame().LogicDlg->Item(IDC_LOGIC_LIST);
    std::array<std::string, 2> texts = {list.GetItemText(1, 5), list.GetItemText(0, 5)};
    Frame().CloseLogicDlg(0);
    testhooks::ProcessMessages();
    return texts;
  }
};

class AnimalDayTest : public AnimalDayFixture, public testing::WithParamInterface<DayCase> {};

TEST_P(AnimalDayTest, FirstAnimalIsStagedByItsOwnEegAndEmg) {
  const DayCase& c = GetParam();
  const AnimalDay& day = AnimalDay::Of(c.animals);
  if (c.sampleSettings) {
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Animal, ResumeFile::Path(), &error, c.animals)) << error;
    ASSERT_TRUE(Start());
  } else {
    ASSERT_TRUE(Start());
    testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdAnimalSettingOnly));
    ASSERT_EQ(AnimalOnlyMode, 1);
  }
  ASSERT_NE(app_->OpenDocumentFile(day.path, false), nullptr);
  EXPECT_EQ(EpochSeconds, 10);
  const AnalysisParamBlocks& p = Doc().Params;
  EXPECT_EQ(p.stageType.stageType, 3);
  EXPECT_TRUE(InRange(p.fftBand));
  EXPECT_TRUE(InRange(p.logic));
  const std::array<std::string, 2> named = LogicChannels();
  EXPECT_NE(named[0].find(c.eegName), std::string::npos) << "EEG of the logic: " << named[0];
  EXPECT_NE(named[1].find(c.emgName), std::string::npos) << "EMG of the logic: " << named[1];

  ScreenFromTheMenu();
  ExpectFirstAnimalAgrees(day.stages);
}

INSTANTIATE_TEST_SUITE_P(Layouts, AnimalDayTest,
                         testing::Values(DayCase{"OneAnimalPreset", 0, false, "EEG1", "EMG"},
                                         DayCase{"OneAnimalSampleSettings", 0, true, "EEG1", "EMG"},
                                         DayCase{"TwoAnimalsPreset", 2, false, "EEG01", "EMG01"},
                                         DayCase{"TwoAnimalsSampleSettings", 2, true, "EEG01", "EMG01"}),
                         [](const testing::TestParamInfo<DayCase>& info) { return std::string(info.param.name); });

// The preset's channels by name: the first EEG and the first EMG of any montage, and on opening
// a recording a preset logic on channels of another kind is pointed at the recording's own
// (the spectrum's channel switch and the recognition's EMG follow); logic of the user's is left.
TEST(AnimalPresetChannels, FoundByNameAndFittedOnOpening) {
  const std::vector<std::string> one = {"EEG1", "EEG2", "EMG"};
  const std::vector<std::string> grouped = {"EEG01", "EMG01", "Loc01", "EEG02", "EMG02", "Loc02"};
  const std::vector<std::string> unnamed = {"CH1", "CH2", "CH3", "CH4"};
  const std::vector<std::string> human = {"C3-A2", "C4-A1", "EOG-L", "EOG-R", "Chin EMG"};
  // The EMG of the first EEG's animal, wherever it lies.
  const std::vector<std::string> rats = {"Rat1 EEG", "Rat2 EEG", "Rat2 EMG", "Rat1-EMG"};
  struct Case {
    const std::vector<std::string>* names;
    std::uint16_t eeg, emg;
  } cases[] = {{&one, 0, 2}, {&grouped, 0, 1}, {&unnamed, 0, 2}, {&human, 0, 4}, {&rats, 0, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE((*k.names)[0]);
    const AnimalPresetChannels found = FindAnimalPresetChannels(*k.names);
    EXPECT_EQ(found.eeg, k.eeg);
    EXPECT_EQ(found.emg, k.emg);
  }

  AnalysisParamBlocks blocks;
  SetDefaultAllBlocks(&blocks, 4);
  ApplyAnimalSetting(blocks);  // no recording: EEG 0, EMG 2
  blocks.waveForm.emgChannel = 2;
  AnimalPresetChannels used;
  EXPECT_FALSE(FitAnimalPresetToChannels(blocks, one, &used)) << "the one-animal montage fits as it is";
  EXPECT_EQ(used.emg, 2);
  ASSERT_TRUE(FitAnimalPresetToChannels(blocks, grouped, &used));
  EXPECT_EQ(used.eeg, 0);
  EXPECT_EQ(used.emg, 1);
  const auto& set = blocks.logic.sets[3];
  EXPECT_EQ(set[0].term1.channel, 1) << "wake: a high EMG01";
  EXPECT_EQ(set[2].term1.channel, 1) << "REM: a low EMG01";
  EXPECT_EQ(set[1].term1.channel, 0) << "non-REM: the EEG01's delta";
  EXPECT_EQ(blocks.waveForm.emgChannel, 1);
  EXPECT_FALSE(FitAnimalPresetToChannels(blocks, unnamed)) << "names that say nothing change nothing";
  // A night's chin EMG is channel 4; on a three-animal day channel 4 is the second animal's
  // EMG, and the day's own first animal's EMG is taken.
  ASSERT_TRUE(FitAnimalPresetToChannels(blocks, human, &used));
  EXPECT_EQ(used.emg, 4);
  const std::vector<std::string> three = {"EEG01", "EMG01", "Loc01", "EEG02", "EMG02", "Loc02", "EEG03", "EMG03"};
  ASSERT_TRUE(FitAnimalPresetToChannels(blocks, three, &used));
  EXPECT_EQ(used.eeg, 0);
  EXPECT_EQ(used.emg, 1);

  // A set the user changed (another threshold) is not the preset's: left as it is.
  blocks.logic.sets[3][0].term1.lower = 90000.0f;
  EXPECT_FALSE(FitAnimalPresetToChannels(blocks, one));
  EXPECT_EQ(blocks.logic.sets[3][0].term1.channel, 1);
}

// The command is grey while a recording is open and its text says why; closed, it reads as
// the menu does.
TEST_F(AnimalDayFixture, GreyCommandSaysWhy) {
  ASSERT_TRUE(Start());
  const ui::CmdUI closed = ui::QueryCommandState(Frame(), kCmdAnimalSettingOnly);
  EXPECT_TRUE(closed.IsEnabled());
  EXPECT_EQ(closed.Text(), "Display ani&mal setting only");
  ASSERT_NE(app_->OpenDocumentFile(AnimalDay::Of(0).path, false), nullptr);
  const ui::CmdUI open = ui::QueryCommandState(Frame(), kCmdAnimalSettingOnly);
  EXPECT_FALSE(open.IsEnabled());
  EXPECT_EQ(open.Text(), "Display ani&mal setting only (close the recording to change it)");
}

// The preset's channels come from the recording being opened, not from the one before: a
// human night (whose chin EMG is channel 5) and then a three-animal day, where channel 5 is the
// second animal's EMG. The day is staged by the first animal's EEG01 and EMG01, also after a
// restart on the settings file the first run left.
TEST_F(AnimalDayFixture, PresetFollowsEachOpenedRecording) {
  const std::string night = AnimalDay::OfThree().folder + "/night.fyd";
  {
    samples::Options o;
    o.kind = samples::Kind::Human;
    o.hours = 0.5;
    o.rateHz = 64;
    o.seed = 53;
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, night, &error)) << error;
  }
  const AnimalDay& day = AnimalDay::OfThree();
  ASSERT_TRUE(Start());
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kCmdAnimalSettingOnly));
  // Screened results are not kept when the next recording replaces them.
  const auto open = [&](const std::string& path) {
    if (ResultModifiedState == 2) testhooks::AnswerMessageBox(ui::IDNO);
    return app_->OpenDocumentFile(path, false) != nullptr;
  };
  const auto openNight = [&] {
    ASSERT_TRUE(open(night)) << testing::PrintToString(BoxTexts());
    const std::array<std::string, 2> onNight = LogicChannels();
    EXPECT_NE(onNight[1].find("5:Chin EMG"), std::string::npos) << "EMG on the night: " << onNight[1];
  };
  openNight();

  for (const char* run : {"after the night", "after a restart"}) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(open(day.path));
    const std::array<std::string, 2> named = LogicChannels();
    EXPECT_NE(named[0].find("1:EEG01"), std::string::npos) << "EEG of the logic: " << named[0];
    EXPECT_NE(named[1].find("2:EMG01"), std::string::npos) << "EMG of the logic: " << named[1];
    ScreenFromTheMenu();
    ExpectFirstAnimalAgrees(day.stages);
    Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
    // The settings file the next start reads holds the night's channels.
    openNight();
    ASSERT_EQ(Frame().WriteResumeFile(), 1);
    ResultModifiedState = 0;
    Stop();
    ASSERT_TRUE(Start());
  }
  std::error_code ec;
  std::filesystem::remove(night, ec);
}

}  // namespace
