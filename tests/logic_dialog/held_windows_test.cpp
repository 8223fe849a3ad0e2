// Windows that hold the user's edits (the Logic window, the sleep-disturbance setup, the
// Analysis Range window, the mark type window) beside the commands that would change what they
// hold, all driven through the frame's command routing: while such a window is open, no other
// command changes what its Cancel puts back or its OK writes, and a second window of a kind is
// never opened over the first.
#include <map>
#include <span>
#include <vector>

#include "app/document/resume_file.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/raw/lyr_raw_dlg_stage.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "screening/screening_fixture.h"
#include "tests/support/marks_of_two_types.h"

namespace {

constexpr std::uint32_t kCmdStageType = 32805;
constexpr std::uint32_t kCmdModifyLogic = 32808;
constexpr std::uint32_t kCmdModifySleepDisturbance = 32801;
constexpr std::uint32_t kCmdScreening = 32985;
constexpr std::uint32_t kCmdAnalysisRange = 32848;
constexpr std::uint32_t kCmdOther = 33011;
constexpr std::uint32_t kCmdMarkType = 33152;

// The blocks a holding window keeps, as the settings file stores them (offset, size).
struct BlockPlace {
  const char* name;
  std::size_t offset;
  std::size_t size;
};
constexpr BlockPlace kHeldBlocks[] = {
    {"stage type", 11056, 608},  {"FFT bands", 12176, 288},       {"sleep disturbance", 12464, 696},
    {"wave form", 13160, 784},   {"condition sets", 13944, 3520}, {"option block", 17464, 24},
    {"mark types", 25784, 524},
};

using HeldSnapshot = std::map<std::string, std::vector<std::uint8_t>>;

}  // namespace

class HeldWindows : public ScreeningTest {
 protected:
  void SetUp() override {
    ScreeningTest::SetUp();
    AnimalOnlyMode = 0;
    // The default sets test the EMG integral, which needs the recognition's EMG channel.
    for (int c = 0; c < Doc().RecordInfo.channelCount; ++c)
      if (Doc().ChInfo[static_cast<std::size_t>(c)].name.find("EMG") != std::string::npos)
        Doc().Params.waveForm.emgChannel = c;
  }
  void TearDown() override {
    if (Frame().LogicDlg != nullptr) Frame().CloseLogicDlg(2);
    if (Frame().SleepDisturbanceParentDlg != nullptr) Frame().SleepDisturbanceParentDlg->ClickButton(ui::IDCANCEL);
    if (Frame().AnalysisRangeDlg != nullptr) Frame().AnalysisRangeDlg->ClickButton(ui::IDCANCEL);
    if (LyrWorkspaceDlgMarkType* marks = Workspace().MarkTypeDlg()) marks->ClickButton(ui::IDCANCEL);
    testhooks::ProcessMessages();
    ScreeningTest::TearDown();
  }

  LyrWorkspaceFrame& Workspace() { return *Frame().WorkspaceView()->Frame(); }

  HeldSnapshot Snapshot() {
    const std::vector<std::uint8_t> image = ResumeFile::BuildImage(Doc().Params, Doc().ChInfo);
    HeldSnapshot s;
    for (const BlockPlace& b : kHeldBlocks)
      s[b.name] = std::vector<std::uint8_t>(image.begin() + static_cast<std::ptrdiff_t>(b.offset),
                                            image.begin() + static_cast<std::ptrdiff_t>(b.offset + b.size));
    std::vector<std::uint8_t> range;
    const auto put = [&range](std::int64_t v) {
      for (int i = 0; i < 8; ++i) range.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (const LyrChInfo& ch : Doc().ChInfo) put(static_cast<std::int64_t>(ch.startOffset));
    put(Doc().RecordSeconds);
    s["range"] = range;
    return s;
  }
  // The names of the blocks that differ.
  static std::vector<std::string> Changed(const HeldSnapshot& before, const HeldSnapshot& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : before)
      if (after.at(name) != bytes) names.push_back(name);
    return names;
  }

  LyrRawDlgDiscussin& OpenLogicFromMenu() {
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), kCmdModifyLogic));
    EXPECT_NE(Frame().LogicDlg, nullptr);
    return *Frame().LogicDlg;
  }
  void Select(LyrRawDlgDiscussin& dlg, int row) {
    dlg.Item(IDC_LOGIC_LIST).SetCurSel(row);
    ui::NotifyHeader h{IDC_LOGIC_LIST, ui::NM_CLICK};
    dlg.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
  }
  // Stage type chosen through the frame; the Stage dialog, should it open, takes `type`.
  void AskStageType(int type) {
    testhooks::ScriptDialog(LyrRawDlgStage::kTemplateId, [type](ui::Dialog& d) {
      d.CheckRadioButton(LyrRawDlgStage::kRegular[0], LyrRawDlgStage::kRegular[3], LyrRawDlgStage::kRegular[type]);
      d.ClickButton(ui::IDOK);
    });
    ui::ExecuteCommand(Frame(), kCmdStageType);
    testhooks::ProcessMessages();
  }
  // Sleep > Screening... and, should the window open, its run (Stage/Parameter) to the end.
  void AskScreeningRun() {
    ui::ExecuteCommand(Frame(), kCmdScreening);
    testhooks::ProcessMessages();
    if (LyrDlgScreening* screening = Frame().ScreeningDlg) {
      screening->ClickButton(IDC_SCR_STAGE_PARAMETER);
      RunTimer();
    }
  }
  bool ToldAbout(const ui::Window& holder) {
    const std::string title = holder.GetWindowText();
    for (const std::string& text : BoxTexts())
      if (text.find("\"" + title + "\"") != std::string::npos) return true;
    return false;
  }
  // A holding window opened by `open`, then Sleep > Screening... and its run: nothing runs, the
  // word names the window, and its Cancel leaves every block as before.
  void ExpectNoRunBeside(const std::function<ui::Dialog*()>& open) {
    const HeldSnapshot before = Snapshot();
    ui::Dialog* holder = open();
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(ui::QueryCommandState(Frame(), kCmdScreening).IsEnabled());
    AskScreeningRun();
    EXPECT_EQ(Doc().LastScreenedEpoch, -1) << "a run went under the open window";
    EXPECT_TRUE(ToldAbout(*holder)) << testing::PrintToString(BoxTexts());
    if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
    ASSERT_TRUE(holder->ClickButton(ui::IDCANCEL));
    testhooks::ProcessMessages();
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{});
    EXPECT_TRUE(ui::QueryCommandState(Frame(), kCmdScreening).IsEnabled()) << "back once the window is gone";
  }
  // Every epoch's stage code (its family of 20 and above folded) among the codes of `type`.
  std::vector<int> StagesOutsideType(int type) {
    static const std::vector<int> kCodes[4] = {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 7}, {1, 2, 3, 5, 7}, {1, 2, 3, 7}};
    std::vector<int> outside;
    for (int e = 0; e < kEpochs; ++e) {
      int code = Doc().EpochTables.GetStage(0, e, 0);
      if (code >= 20) code -= 20;
      if (code != 0 && std::find(kCodes[type].begin(), kCodes[type].end(), code) == kCodes[type].end())
        outside.push_back(e);
    }
    return outside;
  }
};

// Modify Logic on stage type 0, a condition moved, Stage type asked for, Cancel: every set, the
// option block and the FFT bands are as they were when the window opened.
TEST_F(HeldWindows, LogicCancelPutsBackWhatItOpenedOnWhateverStageTypeWasAsked) {
  Doc().Params.stageType.stageType = 0;
  const HeldSnapshot before = Snapshot();
  LyrRawDlgDiscussin& dlg = OpenLogicFromMenu();
  ASSERT_GE(dlg.UsedCount(), 4);
  Select(dlg, 1);
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_DOWN));
  ASSERT_TRUE(dlg.ClickButton(IDC_LOGIC_DOWN));
  ASSERT_NE(Snapshot()["condition sets"], before.at("condition sets")) << "the move went into the document";

  EXPECT_FALSE(ui::QueryCommandState(Frame(), kCmdStageType).IsEnabled()) << "Stage type greyed beside the window";
  AskStageType(3);
  EXPECT_EQ(Doc().Params.stageType.stageType, 0) << "the stage type picks the set the window edits";
  EXPECT_TRUE(ToldAbout(dlg)) << testing::PrintToString(BoxTexts());

  ASSERT_TRUE(dlg.ClickButton(ui::IDCANCEL));
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().LogicDlg, nullptr);
  EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{});
  EXPECT_TRUE(ui::QueryCommandState(Frame(), kCmdStageType).IsEnabled()) << "back once the window is gone";
}

// Modify Logic on stage type 1 (six conditions), type 0 asked for, OK untouched: every set as
// before, and the re-scoring gives no epoch a stage type 1 lacks.
TEST_F(HeldWindows, LogicOkScoresWithTheSetOfTheStageTypeItOpenedOn) {
  Doc().Params.stageType.stageType = 1;
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33012));
  RunTimer();
  ASSERT_EQ(Doc().LastScreenedEpoch, kEpochs - 1);
  const HeldSnapshot before = Snapshot();

  LyrRawDlgDiscussin& dlg = OpenLogicFromMenu();
  AskStageType(0);
  ASSERT_TRUE(dlg.ClickButton(ui::IDOK));
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().LogicDlg, nullptr);
  // (The opening gives an unset recognition wave the channel its condition tests, which OK
  // keeps.)
  std::vector<std::string> changed = Changed(before, Snapshot());
  std::erase(changed, "wave form");
  EXPECT_EQ(changed, std::vector<std::string>{});
  const int type = Doc().Params.stageType.stageType;
  EXPECT_EQ(StagesOutsideType(type), std::vector<int>{}) << "stage type " << type;
}

// The Screening window beside the Logic window opened by Modify Logic: neither its Logic...
// (a second Logic window over the first), nor its run (scoring with edits not confirmed), nor
// its Other... (FFT bands the first window's Cancel would take back), nor the Other command.
TEST_F(HeldWindows, TheScreeningWindowsButtonsLeaveTheMenusLogicWindowAlone) {
  enum Road { kLogicButton, kRun, kOtherButton, kOtherCommand };
  for (const Road road : {kLogicButton, kRun, kOtherButton, kOtherCommand}) {
    SCOPED_TRACE(road);
    testhooks::Reset();
    const HeldSnapshot before = Snapshot();
    LyrRawDlgDiscussin* first = &OpenLogicFromMenu();
    Select(*first, 1);
    ASSERT_TRUE(first->ClickButton(IDC_LOGIC_DOWN));
    bool otherShown = false;
    testhooks::ScriptDialog(IDD_OTHER_SETTINGS, [&otherShown](ui::Dialog& d) {
      otherShown = true;
      d.ClickButton(ui::IDOK);
    });

    if (road == kOtherCommand) {
      ui::ExecuteCommand(Frame(), kCmdOther);
    } else if (road == kRun) {
      AskScreeningRun();
    } else {
      ui::ExecuteCommand(Frame(), kCmdScreening);
      if (LyrDlgScreening* screening = Frame().ScreeningDlg)
        screening->ClickButton(road == kLogicButton ? IDC_SCR_LOGIC : IDC_SCR_OTHER);
    }
    testhooks::ProcessMessages();
    EXPECT_EQ(Frame().LogicDlg, first) << "the first Logic window is the frame's until its OK or Cancel";
    EXPECT_FALSE(otherShown) << "the Other settings ran under the Logic window";
    EXPECT_EQ(Doc().LastScreenedEpoch, -1) << "a run scored with the Logic window's edits";
    EXPECT_TRUE(ToldAbout(*first)) << testing::PrintToString(BoxTexts());

    if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
    if (Frame().LogicDlg != nullptr && Frame().LogicDlg != first) Frame().LogicDlg->ClickButton(ui::IDCANCEL);
    testhooks::ProcessMessages();
    if (Frame().LogicDlg == first) {
      ASSERT_TRUE(first->ClickButton(ui::IDCANCEL));
    }
    testhooks::ProcessMessages();
    EXPECT_EQ(Frame().LogicDlg, nullptr);
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{});
  }
}

// The Screening window's run beside the sleep-disturbance setup opened from the menu, the
// Analysis Range window and the mark type window: the run would write the block, the range and
// the mark types each window puts back at its Cancel, and score with what was never confirmed.
TEST_F(HeldWindows, NoScreeningRunsBesideTheSleepDisturbanceSetup) {
  ExpectNoRunBeside([this]() -> ui::Dialog* {
    ui::ExecuteCommand(Frame(), kCmdModifySleepDisturbance);
    if (Frame().SleepDisturbanceParentDlg != nullptr) Doc().Params.sleepDstrb.airFlow.channel = 5;
    return Frame().SleepDisturbanceParentDlg;
  });
}

TEST_F(HeldWindows, NoScreeningRunsBesideTheAnalysisRangeWindow) {
  ExpectNoRunBeside([this]() -> ui::Dialog* {
    ui::ExecuteCommand(Frame(), kCmdAnalysisRange);
    return Frame().AnalysisRangeDlg;
  });
}

TEST_F(HeldWindows, NoScreeningRunsBesideTheMarkTypeWindow) {
  MarksOfTwoTypes(Doc());
  ExpectNoRunBeside([this]() -> ui::Dialog* {
    ui::ExecuteCommand(Workspace(), kCmdMarkType);
    LyrWorkspaceDlgMarkType* dlg = Workspace().MarkTypeDlg();
    if (dlg != nullptr) {
      dlg->SetDlgItemText(LyrWorkspaceDlgMarkType::kName, "Edited");
      dlg->ClickButton(LyrWorkspaceDlgMarkType::kPreview);
    }
    return dlg;
  });
}

// The mark type command again over its open window brings that window forward: it keeps what
// the user typed and previewed, and its Cancel puts the mark types back.
TEST_F(HeldWindows, TheMarkTypeCommandAgainBringsTheOpenWindowForward) {
  MarksOfTwoTypes(Doc());
  const HeldSnapshot before = Snapshot();
  ASSERT_TRUE(ui::ExecuteCommand(Workspace(), kCmdMarkType));
  LyrWorkspaceDlgMarkType* first = Workspace().MarkTypeDlg();
  ASSERT_NE(first, nullptr);
  first->SetDlgItemText(LyrWorkspaceDlgMarkType::kName, "Edited");
  ASSERT_TRUE(first->ClickButton(LyrWorkspaceDlgMarkType::kPreview));
  ASSERT_EQ(Doc().Params.markType.items[0].name, "Edited");

  ASSERT_TRUE(ui::ExecuteCommand(Workspace(), kCmdMarkType));
  testhooks::ProcessMessages();
  ASSERT_EQ(Workspace().MarkTypeDlg(), first) << "a second window ended the first without its Cancel";
  EXPECT_EQ(first->GetDlgItemText(LyrWorkspaceDlgMarkType::kName), "Edited");
  ASSERT_TRUE(Workspace().MarkTypeDlg()->ClickButton(ui::IDCANCEL));
  testhooks::ProcessMessages();
  EXPECT_EQ(Workspace().MarkTypeDlg(), nullptr);
  EXPECT_EQ(Changed(before, Snapshot()), std::vector<std::string>{});
}
