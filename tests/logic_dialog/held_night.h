#pragma once
// An hour's generated night opened with its own settings, its respiration, leg, snore and
// arousal roles set, and the steps that drive the windows that hold data beside it: the
// sleep-disturbance setup (with its Preview), the Logic window with a condition moved, a drag on
// the page answered from its menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/document/resume_file.h"
#include "app/frame/navigation_state.h"
#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/raw/raw_events_marks.h"
#include "app/raw/raw_mouse.h"
#include "app/settings/lyr_raw_dlg_discussin.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/settings/lyr_raw_dlg_wave_form_recognition.h"
#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/system/file_io.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "sample_settings.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/app_shell/result_roads.h"
#include "tests/support/suite_night.h"

namespace heldnight {

constexpr std::uint32_t kCmdModifySleepDisturbance = 32801;
constexpr std::uint32_t kCmdModifyLogic = 32808;
constexpr std::uint32_t kCmdWaveFormRecognition = 32800;
// Channels of the generated night's montage.
constexpr int kC4A1 = 1, kEogL = 2, kChinEmg = 4, kAirflow = 6;
// The condition sets and the option block as the settings file holds them (offset, size).
constexpr std::size_t kConditionSetsAt = 13944, kConditionSetsSize = 3520 + 24;

inline std::string* night = nullptr;

// The ids of the drag menu's sleep-disturbance items.
inline const std::vector<std::uint32_t> kEventCommands = {
    rawevents::kCmdOsas,         rawevents::kCmdMsas,      rawevents::kCmdCsas,        rawevents::kCmdHypopnea,
    rawevents::kCmdRespClear,    rawevents::kCmdLmLeft,    rawevents::kCmdLmLeftClear, rawevents::kCmdLmRight,
    rawevents::kCmdLmRightClear, rawevents::kCmdLmBoth,    rawevents::kCmdLmBothClear, rawevents::kCmdSnore,
    rawevents::kCmdSnoreClear,   rawevents::kCmdArousal,   rawevents::kCmdArousalClear,
};


class HeldNight : public AppTest {
 protected:
  static void SetUpTestSuite() {
    night = new std::string(SuiteNightPath("qlm_held_roads"));
    ASSERT_TRUE(WriteHumanNight(*night, 1.0, 64, 7));
  }
  static void TearDownTestSuite() {
    samples::RemoveSampleRecording(*night);
    delete night;
  }

  void SetUp() override {
    AppTest::SetUp();
    std::string error;
    ASSERT_TRUE(samples::WriteSampleSettings(samples::Kind::Human, ResumeFile::Path(), &error)) << error;
    ASSERT_TRUE(Start());
    SleepDstrbParam& roles = Doc().Params.sleepDstrb;
    roles.legRight.channel = kEogL;
    roles.snore.channel = kChinEmg;
    roles.arousal.channel = kC4A1;
    ASSERT_TRUE(OpenInThirtySecondPages(*night));
    ASSERT_GE(Doc().Params.sleepDstrb.airFlow.channel, 0) << "the night's settings name its airflow";
    for (int c = 0; c < Doc().RecordInfo.channelCount; ++c)
      if (Doc().ChInfo[static_cast<std::size_t>(c)].name.find("EMG") != std::string::npos)
        Doc().Params.waveForm.emgChannel = c;
    // As after a screening (Modify Logic waits for a screened page).
    Doc().LastScreenedEpoch = 0;
    testhooks::Reset();
  }
  void TearDown() override {
    if (Frame().LogicDlg != nullptr) Frame().CloseLogicDlg(2);
    if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
    if (Frame().SleepDisturbanceParentDlg != nullptr) Frame().SleepDisturbanceParentDlg->ClickButton(ui::IDCANCEL);
    if (Frame().WaveFormRecognitionDlg != nullptr) Frame().WaveFormRecognitionDlg->ClickButton(ui::IDCANCEL);
    if (Frame().AnalysisRangeDlg != nullptr) Frame().AnalysisRangeDlg->ClickButton(ui::IDCANCEL);
    if (LyrWorkspaceDummyView* ws = Frame().WorkspaceView())
      if (ws->Frame() != nullptr && ws->Frame()->MarkTypeDlg() != nullptr) ws->Frame()->MarkTypeDlg()->ClickButton(ui::IDCANCEL);
    testhooks::ProcessMessages();
    RawSelection = RawSelectionState{};
    CloseRecordingWithCtrlHeld();
    AppTest::TearDown();
  }

  LyrRawAreaView& Page() { return *Frame().RawView()->Row(2)->AreaView(); }

  // The tables the setup puts back at its Cancel, and the stages.
  struct Tables {
    std::vector<std::uint8_t> resp, lmRight, snore, arousal;
    bool operator==(const Tables&) const = default;
  };
  Tables Read() {
    SleepDstrbTables& t = Doc().RecognitionTables;
    return {t.RespRcgnz(), t.LMRight(), t.Snore(), t.ArousalRecognize()};
  }

  // A drag over the middle half of the first page, from `channel`'s band into the next's, its
  // menu answered with `command`.
  void DragOnPage(int channel, std::uint32_t command) {
    Frame().SetPageByEpoch(0, 0);
    Frame().RefreshAllViews(-1);
    testhooks::RenderWindow(Page());
    const draw::Rect r = Page().GetPageRect(nullptr);
    const int x1 = r.left + (r.right - r.left) / 4, x2 = r.left + 3 * (r.right - r.left) / 4;
    int top = 0, bottom = 0, nextTop = 0, nextBottom = 0;
    ASSERT_TRUE(Page().GetChannelBand(channel, &top, &bottom));
    ASSERT_TRUE(Page().GetChannelBand(channel + 1, &nextTop, &nextBottom));
    const auto at = [](int x, int y) {
      return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                        static_cast<std::uint32_t>(x & 0xFFFF));
    };
    testhooks::AnswerPopupMenu(command);
    Page().SendMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, at(x1, (top + bottom) / 2));
    Page().SendMessage(ui::WM_MOUSEMOVE, ui::MK_LBUTTON, at(x2, (nextTop + nextBottom) / 2));
    Page().SendMessage(ui::WM_LBUTTONUP, 0, at(x2, (nextTop + nextBottom) / 2));
    testhooks::ProcessMessages();
  }

  // The night screened for its stages and sleep disturbances (its beats among them), with a hand
  // OSAS, a hand arousal and a stage keyed after it.
  void ScreenTheNight() {
    SleepDstrbParam& s = Doc().Params.sleepDstrb;
    for (int c = 0; c < Doc().RecordInfo.channelCount; ++c)
      if (Doc().ChInfo[static_cast<std::size_t>(c)].name.find("ECG") != std::string::npos) s.ecgChannel = c;
    ASSERT_GE(s.ecgChannel, 0) << "the night has an ECG";
    Doc().ScreeningConditions[0].sleepDisturbance = s;
    ASSERT_EQ(Frame().StartScreening(0), 1);
    Frame().SetTimer(kTimerScreeningStep, 0);
    for (int ticks = 0; Frame().IsTimerArmed(kTimerScreeningStep) && ticks < 10000; ++ticks)
      if (!testhooks::FireTimer(Frame(), kTimerScreeningStep)) break;
    testhooks::ProcessMessages();
    ASSERT_EQ(Doc().LastScreenedEpoch, Doc().EpochTables.EpochCount() - 1);
    ASSERT_GT(Doc().RecognitionTables.ECGRcgnz().count, 0) << "the screening found beats";
    testhooks::Reset();
    const Tables screened = Read();
    ASSERT_NO_FATAL_FAILURE(DragOnPage(kAirflow, rawevents::kCmdOsas));
    ASSERT_NO_FATAL_FAILURE(DragOnPage(kC4A1, rawevents::kCmdArousal));
    ASSERT_NE(Read().resp, screened.resp) << "no hand OSAS";
    ASSERT_NE(Read().arousal, screened.arousal) << "no hand arousal";
    testhooks::PressKey(Page(), ui::VK_NUMPAD0 + 2);
    ASSERT_EQ(ResultModifiedState, 2);
    testhooks::Reset();
  }

  LyrRawDlgSleepDisturbanceParent& OpenSetup() {
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), kCmdModifySleepDisturbance));
    EXPECT_NE(Frame().SleepDisturbanceParentDlg, nullptr);
    return *Frame().SleepDisturbanceParentDlg;
  }
  // The setup with the airflow's apnea level changed (95 %), previewed when asked.
  LyrRawDlgSleepDisturbanceParent& OpenSetupWithALevelChanged(bool preview) {
    LyrRawDlgSleepDisturbanceParent& setup = OpenSetup();
    setup.m_RespPage.SetDlgItemText(1297, "95");
    if (preview) Preview(setup);
    return setup;
  }
  // The wave-form recognition window with the delta peak level changed (5), previewed and shown
  // again; null when it did not open.
  LyrRawDlgWaveFormRecognition* OpenWaveFormPreviewedWithALevelChanged() {
    ui::ExecuteCommand(Frame(), kCmdWaveFormRecognition);
    LyrRawDlgWaveFormRecognition* dlg = Frame().WaveFormRecognitionDlg;
    if (dlg == nullptr) return nullptr;
    dlg->SetDlgItemText(1030, "5");
    EXPECT_TRUE(dlg->ClickButton(1174));
    testhooks::FireTimer(*dlg, 8108);
    testhooks::ProcessMessages();
    return dlg;
  }
  // The setup's Preview, and its window back after it.
  void Preview(LyrRawDlgSleepDisturbanceParent& setup) {
    ASSERT_TRUE(setup.ClickButton(IDC_SD_PREVIEW));
    testhooks::FireTimer(setup, kSdPreviewTimer);
    testhooks::ProcessMessages();
    ASSERT_EQ(setup.m_Previewed, 1);
  }
  // The Logic window from Sleep > Modify Logic..., or from the Screening window's Logic... button.
  LyrRawDlgDiscussin& OpenLogicWithAConditionMoved(bool fromScreening = false) {
    if (fromScreening) {
      Frame().OnScreening();
      EXPECT_NE(Frame().ScreeningDlg, nullptr);
      if (Frame().ScreeningDlg != nullptr) {
        // The first condition, its results given up as the window asks.
        Frame().ScreeningDlg->Item(IDC_SCR_LIST).SetCurSel(0);
        testhooks::AnswerMessageBox(ui::IDOK);
        EXPECT_TRUE(Frame().ScreeningDlg->ClickButton(IDC_SCR_LOGIC));
      }
    } else {
      EXPECT_TRUE(ui::ExecuteCommand(Frame(), kCmdModifyLogic));
    }
    LyrRawDlgDiscussin* dlg = Frame().LogicDlg;
    EXPECT_NE(dlg, nullptr);
    EXPECT_GE(dlg->UsedCount(), 3);
    const std::vector<std::uint8_t> before = ConditionSets(Doc().Params);
    dlg->Item(IDC_LOGIC_LIST).SetCurSel(1);
    ui::NotifyHeader h{IDC_LOGIC_LIST, ui::NM_CLICK};
    dlg->SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
    EXPECT_TRUE(dlg->ClickButton(IDC_LOGIC_DOWN));
    EXPECT_NE(ConditionSets(Doc().Params), before) << "the move went into the document";
    return *dlg;
  }
  std::vector<std::uint8_t> ConditionSets(const AnalysisParamBlocks& params) {
    const std::vector<std::uint8_t> image = ResumeFile::BuildImage(params, Doc().ChInfo);
    return {image.begin() + kConditionSetsAt, image.begin() + kConditionSetsAt + kConditionSetsSize};
  }
  bool ToldAbout(const ui::Window& holder) {
    for (const std::string& text : BoxTexts())
      if (text.find("\"" + holder.GetWindowText() + "\"") != std::string::npos) return true;
    return false;
  }
  static bool Offers(std::uint32_t id) {
    const std::vector<std::uint32_t>& offered = testhooks::LastPopupMenuCommands();
    return std::find(offered.begin(), offered.end(), id) != offered.end();
  }
};

}  // namespace heldnight
