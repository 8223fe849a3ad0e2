// The Logic window in the started program on a generated night: opened by Modify Logic (32808)
// and by the Screening window, its FFT settings, the last-stage rule dialogs, template loads
// and saves through the file dialogs, the animal-only question with the reopening, and the
// re-scoring after OK.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/document/mode_ini.h"
#include "app/settings/logic_template_file.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "screening/screening_fixture.h"

// Fixture on the started program with a screened document. It opens the Logic window through the
// frame as a user would, and closes any window a test leaves open.
class LogicFrame : public ScreeningTest {
 protected:
  void SetUp() override {
    ScreeningTest::SetUp();
    AnimalOnlyMode = 0;
    // The default sets test the EMG integral, which needs the recognition's EMG channel.
    Doc().Params.waveForm.emgChannel = EmgChannel();
  }
  // Returns the first channel whose name contains EMG, or channel 0 when none does.
  int EmgChannel() {
    for (int c = 0; c < Doc().RecordInfo.channelCount; ++c)
      if (Doc().ChInfo[static_cast<std::size_t>(c)].name.find("EMG") != std::string::npos) return c;
    return 0;
  }
  void TearDown() override {
    // A Logic window left open by a test is closed, and queued messages run so it is gone before
    // the base teardown.
    if (Frame().LogicDlg != nullptr) Frame().CloseLogicDlg(2);
    testhooks::ProcessMessages();
    AnimalOnlyMode = 0;
    ScreeningTest::TearDown();
  }

  // Runs frame command 32808. The window must then be held in Frame().LogicDlg, and the records of
  // its opening are cleared.
  LyrRawDlgDiscussin& OpenFromMenu() {
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), 32808));
    EXPECT_NE(Frame().LogicDlg, nullptr);
    testhooks::Reset();
    return *Frame().LogicDlg;
  }
  std::array<LogicCondition, 20>& Set() {
    return Doc().Params.logic.sets[static_cast<std::size_t>(Doc().Params.stageType.stageType)];
  }
  void Select(LyrRawDlgDiscussin& dlg, int row) {
    dlg.Item(IDC_LOGIC_LIST).SetCurSel(row);
    ui::NotifyHeader h{IDC_LOGIC_LIST, ui::NM_CLICK};
    dlg.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
  }
  // Writes the bytes unchanged in binary mode under the test's output path and returns that path.
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = OutPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Builds template bytes from a copy of the current set, with the first lower bound and
  // lastStageMode replaced; the document is left untouched. The result is both the expected Save
  // output and the content of the files loaded below.
  std::string TemplateOfCurrentSet(float firstLower, std::uint16_t mode) {
    LogicConditionSet set;
    std::copy(Set().begin(), Set().end(), set.begin());
    set[0].term1.lower = firstLower;
    LogicOptionParam option = Doc().Params.logicOption;
    option.lastStageMode = mode;
    return BuildLogicTemplate(Doc().Params.stageType.stageType, set, CountUsedConditions(set), option);
  }
};

TEST_F(LogicFrame, ModifyLogicShowsTheFftSettingsReadOnly) {
  LyrRawDlgDiscussin& dlg = OpenFromMenu();
  // From the menu the window opens with m_CheckOnly 1, and the FFT button reads Check FFT.
  EXPECT_EQ(dlg.m_CheckOnly, 1);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_LOGIC_FFT), "Check FFT...(&F)");
  ASSERT_EQ(Set()[0].term1.valueCode, 13) << "the default set tests the EMG integral first";
  Select(dlg, 0);
  EXPECT_TRUE(dlg.Item(IDC_LOGIC_LOWER1).IsEnabled());
  EXPECT_FALSE(dlg.Item(IDC_LOGIC_CHANNEL1).IsEnabled()) << "no EMG channel from here";

  bool okEnabled = true;
  bool pageEnabled = true;
  // Runs when the FFT dialog opens: it records whether OK and the FFT points field are enabled,
  // then closes with Cancel.
  testhooks::ScriptDialog(IDD_LOGIC_SETTING_FFT, [&](ui::Dialog& d) {
    auto& host = dynamic_cast<LyrRawDlgSettingFFT&>(d);
    okEnabled = host.Item(ui::IDOK).IsEnabled();
    pageEnabled = host.m_Fft.Item(IDC_OFFT_POINTS).IsEnabled();
    host.ClickButton(ui::IDCANCEL);
  });
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_FFT));
  EXPECT_EQ(testhooks::ShownDialogs(), std::vector<int>{IDD_LOGIC_SETTING_FFT});
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(pageEnabled);
}

TEST_F(LogicFrame, FromTheScreeningWindowTheFftSettingsCanBeChanged) {
  // An FFT channel is flagged before the Screening window opens, so FFT parameters are offered and
  // ParamCodeToComboIndex(14) finds an entry.
  Doc().Params.fftBand.channelSwitch[0] = 1;
  LyrDlgScreening& screening = OpenScreening();
  ASSERT_TRUE(screening.ClickButton(IDC_SCR_LOGIC));
  ASSERT_NE(Frame().LogicDlg, nullptr);
  LyrRawDlgDiscussin& dlg = *Frame().LogicDlg;
  EXPECT_EQ(dlg.m_CheckOnly, 0);
  EXPECT_EQ(dlg.GetDlgItemText(IDC_LOGIC_FFT), "Setting FFT...(&F)");
  const int index = dlg.ParamCodeToComboIndex(14);
  ASSERT_GE(index, 0);
  EXPECT_EQ(dlg.Item(IDC_LOGIC_PARAM1).GetString(index), "FFT-DeltaPower");

  testhooks::ScriptDialog(IDD_LOGIC_SETTING_FFT, [](ui::Dialog& d) {
    auto& host = dynamic_cast<LyrRawDlgSettingFFT&>(d);
    EXPECT_TRUE(host.Item(ui::IDOK).IsEnabled());
    // Renaming band 0 and confirming with OK writes the new name to the document. The Logic window
    // then refills its parameter lists, so the same entry reads FFT-SlowPower, while row 0 stays
    // selected.
    host.m_Fft.SetDlgItemText(kOfftBandEdits[0][0], "Slow");
    host.ClickButton(ui::IDOK);
  });
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_FFT));
  EXPECT_EQ(Doc().Params.fftBand.bands[0].name, "Slow");
  EXPECT_EQ(dlg.Item(IDC_LOGIC_PARAM1).GetString(index), "FFT-SlowPower") << "the parameter lists were refilled";
  EXPECT_EQ(dlg.Item(IDC_LOGIC_LIST).GetCurSel(), 0);

  // "Parameter..." opens the rules of the chosen mode.
  testhooks::Reset();
  // Parameter opens one dialog per mode: RK shows its dialog, then stage change shows its own.
  // With no mode chosen Parameter is disabled, so the click returns false and nothing opens.
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_MODE_RK));
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_PARAMETER));
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_MODE_STAGE_CHANGE));
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_PARAMETER));
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_MODE_NO));
  EXPECT_FALSE(dlg.ClickButton(IDC_LOGIC_PARAMETER));
  EXPECT_EQ(testhooks::ShownDialogs(), (std::vector<int>{208, 476}));
}

TEST_F(LogicFrame, EightSecondEpochsDisableTheRechtschaffenKalesRules) {
  // EpochSeconds 8 disables the RK radio but leaves it visible, unlike animal-only mode, which
  // hides it.
  EpochSeconds = 8;
  LyrRawDlgDiscussin& dlg = OpenFromMenu();
  EXPECT_FALSE(dlg.Item(IDC_LOGIC_MODE_RK).IsEnabled());
  EXPECT_TRUE(dlg.Item(IDC_LOGIC_MODE_RK).IsVisible());
}

TEST_F(LogicFrame, TemplatesAreSavedAndLoadedThroughTheFileDialogs) {
  LyrRawDlgDiscussin& dlg = OpenFromMenu();
  const std::string saved = OutPath("night.ltf");
  // The file dialog answers OK with the given path. Save must write exactly the bytes
  // BuildLogicTemplate builds for the unchanged set and option.
  testhooks::AnswerFileDialog(ui::IDOK, {saved});
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_SAVE));
  EXPECT_EQ(ReadFile(saved), TemplateOfCurrentSet(Set()[0].term1.lower, Doc().Params.logicOption.lastStageMode));

  const auto before = Set();
  struct Case {
    const char* what;
    std::string path;
    std::string box;
  };
  std::string otherType = TemplateOfCurrentSet(1.0f, 0);
  // The first byte holds the stage type. (type + 1) % 4 stays within 0 to 3 and always differs
  // from the current type.
  otherType[0] = static_cast<char>((Doc().Params.stageType.stageType + 1) % 4);
  // A file cut to 400 bytes of a 906-byte template is refused with both sizes and the path. A path
  // where no file exists is refused with the path alone.
  const Case cases[] = {
      {"other stage type", WriteFile("other.ltf", otherType), "Invalid stage type."},
      {"cut short", WriteFile("short.ltf", TemplateOfCurrentSet(1.0f, 0).substr(0, 400)),
       "The template file is cut short: it holds 400 of 906 bytes.\n" + OutPath("short.ltf")},
      {"missing", OutPath("missing.ltf"), "The logic template file could not be opened:\n" + OutPath("missing.ltf")},
  };
  for (const Case& c : cases) {
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {c.path});
    ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_LOAD));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box}) << c.what;
    // Each refusal shows one box with one beep and leaves the set as it was.
    EXPECT_EQ(testhooks::Beeps().size(), 1u) << c.what;
    EXPECT_EQ(Set()[0].term1.lower, before[0].term1.lower) << c.what;
  }
}

// After a load, Cancel keeps the loaded conditions but puts back the option and FFT blocks
// of the opening.
TEST_F(LogicFrame, CancelAfterALoadKeepsTheLoadedConditions) {
  LyrRawDlgDiscussin& dlg = OpenFromMenu();
  // Band count at opening, compared after Cancel.
  const std::uint16_t bands = Doc().Params.fftBand.bandCount;
  const std::string path = WriteFile("loaded.ltf", TemplateOfCurrentSet(42.0f, 2));
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_LOAD));
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(Set()[0].term1.lower, 42.0f);
  EXPECT_EQ(Doc().Params.logicOption.lastStageMode, 2);
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_LOGIC_MODE_STAGE_CHANGE), 1);
  EXPECT_EQ(dlg.Item(IDC_LOGIC_LIST).GetItemText(0, 2), "42.000");
  // Changed after the load, so Cancel is seen to restore the FFT block of the opening, not the
  // state after the load.
  Doc().Params.fftBand.bandCount = 6;

  ASSERT_TRUE(dlg.ClickButton(ui::IDCANCEL));
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().LogicDlg, nullptr);
  EXPECT_EQ(Set()[0].term1.lower, 42.0f);
  // The loaded conditions stay after Cancel, while lastStageMode returns to 0 from the template's
  // 2.
  EXPECT_EQ(Doc().Params.logicOption.lastStageMode, 0);
  EXPECT_EQ(Doc().Params.fftBand.bandCount, bands);
}

// In animal-only mode a template testing the human wave forms asks first; OK switches the
// mode off, stores it and opens the window again with the loaded logic.
TEST_F(LogicFrame, AnimalOnlyModeAsksBeforeLoadingHumanLogic) {
  AnimalOnlyMode = 1;
  // The mode file is written with animal-only on, so reading it afterwards shows whether OK stored
  // the change.
  ASSERT_TRUE(WriteModeIni(ModeSwitches{1, 0}));
  LyrRawDlgDiscussin* first = &OpenFromMenu();
  const auto before = Set();
  const LogicOptionParam option = Doc().Params.logicOption;
  const std::string path = WriteFile("human.ltf", TemplateOfCurrentSet(77.0f, 0));
  const std::string question =
      "The parameters without EMG and Free band are used.\n[Display animal only setting]menu is off automatically.";

  testhooks::AnswerFileDialog(ui::IDOK, {path});
  // Cancel to the question stops the load, leaving the set, the option, the mode and the window as
  // they were.
  testhooks::AnswerMessageBox(ui::IDCANCEL);
  ASSERT_TRUE(first->ClickButton(IDC_LOGIC_LOAD));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{question});
  EXPECT_EQ(AnimalOnlyMode, 1);
  EXPECT_EQ(Set()[0].term1.lower, before[0].term1.lower);
  EXPECT_EQ(Doc().Params.logicOption.lastStageMode, option.lastStageMode);
  EXPECT_EQ(Frame().LogicDlg, first);

  testhooks::Reset();
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  // OK to the question turns the mode off and stores it. After the queued messages run, a new
  // Logic window shows the loaded set with the RK radio visible again.
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_TRUE(first->ClickButton(IDC_LOGIC_LOAD));
  testhooks::ProcessMessages();
  EXPECT_EQ(AnimalOnlyMode, 0);
  EXPECT_EQ(ReadModeIni().animalOnly, 0);
  ASSERT_NE(Frame().LogicDlg, nullptr);
  EXPECT_EQ(Frame().LogicDlg->m_CheckOnly, 1) << "reopened with the same flag";
  EXPECT_EQ(Set()[0].term1.lower, 77.0f);
  EXPECT_EQ(Frame().LogicDlg->Item(IDC_LOGIC_LIST).GetItemText(0, 2), "77.000");
  EXPECT_TRUE(Frame().LogicDlg->Item(IDC_LOGIC_MODE_RK).IsVisible());
}

// OK from Modify Logic on the screened night: every epoch gets the stage and candidates of a
// fresh evaluation of the edited set, its earlier stage moves into the history.
TEST_F(LogicFrame, OkRescoresTheScreenedNightWithTheEditedCondition) {
  // Command 33012 and the timer screen the whole night before the Logic window opens.
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33012));
  RunTimer();
  ASSERT_EQ(Doc().LastScreenedEpoch, kEpochs - 1);
  std::vector<std::uint8_t> old(kEpochs);
  // Records each epoch's stage from history slot 0 before the edit. ResultModifiedState is reset
  // so the value seen after OK comes from the re-scoring.
  for (int e = 0; e < kEpochs; ++e) old[static_cast<std::size_t>(e)] = Doc().EpochTables.GetStage(0, e, 0);
  ResultModifiedState = 0;

  LyrRawDlgDiscussin& dlg = OpenFromMenu();
  // The wake condition of the default set becomes: the mean of channel 1 between -20 and 20.
  int wakeRow = -1;
  // Finds the last row testing value code 3; the loop keeps the last match.
  for (int i = 0; i < 20; ++i)
    if (Set()[static_cast<std::size_t>(i)].term1.valueCode == 3) wakeRow = i;
  ASSERT_GE(wakeRow, 0);
  Select(dlg, wakeRow);
  ui::Control param = dlg.Item(IDC_LOGIC_PARAM1);
  // The parameter is changed as a user would: select the entry, then send CBN_SELCHANGE so the
  // dialog refills the channel list before channel 0 is picked.
  param.SetCurSel(dlg.ParamCodeToComboIndex(28));
  dlg.SendMessage(ui::WM_COMMAND, ui::MakeLong(IDC_LOGIC_PARAM1, ui::CBN_SELCHANGE), 0);
  dlg.Item(IDC_LOGIC_CHANNEL1).SetCurSel(0);
  dlg.SetDlgItemText(IDC_LOGIC_LOWER1, "-20");
  dlg.SetDlgItemText(IDC_LOGIC_UPPER1, "20");
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_APPLY));
  ASSERT_EQ(Set()[static_cast<std::size_t>(wakeRow)].term1.valueCode, 28);
  ASSERT_EQ(Set()[static_cast<std::size_t>(wakeRow)].term1.lower, -20.0f);
  ASSERT_TRUE(dlg.ClickButton(ui::IDOK));
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().LogicDlg, nullptr);
  EXPECT_EQ(ResultModifiedState, 2);

  int changed = 0;
  for (int e = 0; e < kEpochs; ++e) {
    std::uint8_t fresh[kCandidateCount] = {};
    // Each epoch's expected stage comes from evaluating the edited set directly on that epoch.
    std::uint8_t expected = Doc().EvaluateLogic(Set().data(), e, fresh);
    const std::uint8_t before = old[static_cast<std::size_t>(e)];
    // An old stage of 20 or more keeps that offset, so a fresh stage 3 is then expected as 23.
    if (before >= 20 && expected < 20) expected = static_cast<std::uint8_t>(expected + 20);
    EXPECT_EQ(Doc().EpochTables.GetStage(0, e, 0), expected) << e;
    // The old stage moves to history slot 1.
    EXPECT_EQ(Doc().EpochTables.GetStage(0, e, 1), before) << e;
    // Candidates are compared only where the old stage was below 20.
    if (before < 20) {
      std::uint8_t stored[kCandidateCount] = {};
      Doc().EpochTables.GetCandidates(0, e, stored);
      EXPECT_TRUE(std::equal(std::begin(fresh), std::end(fresh), std::begin(stored))) << e;
    }
    if (expected != before) ++changed;
  }
  EXPECT_GT(changed, 0) << "the lower wake bound must change some epochs";
}

// The same reopening from the Screening window: both windows open anew, the Logic window
// again with the FFT settings editable, and OK still hands the logic to the Screening window.
TEST_F(LogicFrame, ReopeningFromTheScreeningWindowKeepsItsCaller) {
  // Animal-only mode is on and the Logic window is opened from Screening. The load below answers
  // OK to the question, so the window is reopened.
  AnimalOnlyMode = 1;
  LyrDlgScreening& screening = OpenScreening();
  ASSERT_TRUE(screening.ClickButton(IDC_SCR_LOGIC));
  ASSERT_NE(Frame().LogicDlg, nullptr);
  const std::string path = WriteFile("human.ltf", TemplateOfCurrentSet(66.0f, 0));
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  testhooks::AnswerMessageBox(ui::IDOK);
  ASSERT_TRUE(Frame().LogicDlg->ClickButton(IDC_LOGIC_LOAD));
  testhooks::ProcessMessages();
  EXPECT_EQ(AnimalOnlyMode, 0);
  ASSERT_NE(Frame().LogicDlg, nullptr);
  ASSERT_NE(Frame().ScreeningDlg, nullptr);
  // The reopened window keeps the Screening caller: m_CheckOnly is 0 and the FFT button shows its
  // editable label.
  EXPECT_EQ(Frame().LogicDlg->m_CheckOnly, 0);
  EXPECT_EQ(Frame().LogicDlg->GetDlgItemText(IDC_LOGIC_FFT), "Setting FFT...(&F)");

  // OK hands the set of the current stage type to the first Screening condition, whose first lower
  // bound then reads 66.
  ASSERT_TRUE(Frame().LogicDlg->ClickButton(ui::IDOK));
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().LogicDlg, nullptr);
  EXPECT_EQ(Doc().ScreeningConditions[0].logic.sets[static_cast<std::size_t>(Doc().Params.stageType.stageType)][0]
                .term1.lower,
            66.0f);
}
