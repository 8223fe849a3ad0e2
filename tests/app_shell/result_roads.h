#pragma once
// The roads a user takes to change the analysed range and its results: a result file opened by
// the standard tool bar's button, the Analysis range window's start typed and OK, a screening of
// the range carried to its end, and a Multi-screening of the open recording from a scheduled start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/frame/window_command_states.h"
#include "app/results/lyr_dlg_result_file.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_multi_screening_range.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/messages.h"

namespace resultroads {

inline std::vector<std::string> ShownBoxTexts() {
  std::vector<std::string> texts;
  for (const auto& box : testhooks::ShownMessageBoxes()) texts.push_back(box.text);
  return texts;
}

// The result file `path` opened with the standard tool bar's button, its file dialog answered.
inline void OpenResultByToolBar(CMainFrame& frame, const std::string& path) {
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  auto* bar = dynamic_cast<ui::ToolBar*>(frame.StandardBar);
  ASSERT_NE(bar, nullptr);
  bar->OnUpdateCmdUI(&frame);
  ASSERT_TRUE(bar->PressButton(ID_RESULT_FILE_OPEN));
  testhooks::ProcessMessages();
  ASSERT_EQ(frame.ResultFilePath, path) << testing::PrintToString(ShownBoxTexts());
}

// File > Result Analysis File Save... to `path`, from epoch `first` to the last one proposed.
inline void SaveByMenu(CMainFrame& frame, const std::string& path, int first = 0) {
  testhooks::ChooseCommonDialogAnswers([&frame, path, first](const ui::CommonDialogStart&) {
    auto* panel = dynamic_cast<LyrResultRangePanel*>(frame.GetChild(IDD_RESULT_FILE_RANGE));
    EXPECT_NE(panel, nullptr);
    if (panel != nullptr && first != 0) panel->StartPanel()->SetEpoch(first);
    ui::CommonDialogAnswer answer;
    answer.result = ui::IDOK;
    answer.paths = {path};
    return answer;
  });
  ASSERT_TRUE(ui::ExecuteCommand(frame, ID_RESULT_FILE_SAVE));
  testhooks::ProcessMessages();
  const std::vector<std::string> boxes = ShownBoxTexts();
  testhooks::Reset();
  ASSERT_EQ(frame.ResultFilePath, path) << testing::PrintToString(boxes);
}

// The Analysis range window opened by its command, its start typed in seconds from the
// recording's start, OK.
inline void SetAnalysisRangeStart(CMainFrame& frame, int seconds) {
  ASSERT_TRUE(ui::ExecuteCommand(frame, ID_ANALYSIS_RANGE));
  LyrDlgAnalysisRange* range = frame.AnalysisRangeDlg;
  ASSERT_NE(range, nullptr);
  range->StartPanel()->SetSeconds(seconds);
  ASSERT_TRUE(range->ClickButton(ui::IDOK));
  testhooks::ProcessMessages();
  ASSERT_EQ(frame.AnalysisRangeDlg, nullptr);
}

// Sleep > Screening..., the stages and parameters screened, the run carried to its end.
inline void Screen(CMainFrame& frame) {
  frame.OnScreening();
  LyrDlgScreening* dlg = frame.ScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(dlg->ClickButton(IDC_SCR_STAGE_PARAMETER));
  for (int ticks = 0; frame.IsTimerArmed(kTimerScreeningStep) && ticks < 100000; ++ticks)
    ASSERT_TRUE(testhooks::FireTimer(frame, kTimerScreeningStep));
  testhooks::ProcessMessages();
  if (frame.ScreeningDlg != nullptr) frame.CloseScreeningSettingDlgs();
  testhooks::ProcessMessages();
  ASSERT_EQ(ScreeningRunning, 0);
}

// Sleep > "Multi-screening..." over the open recording; "Set time": "Scheduled time" hh:mm:00
// (on 12 April 2024, a date the run does not use), OK; "Start Screening". The texts of the
// messages the run showed.
inline std::vector<std::string> MultiScreenFrom(CMainFrame& frame, int hour, int minute) {
  EXPECT_TRUE(ui::ExecuteCommand(frame, ID_MULTI_SCREENING));
  LyrDlgMultiScreening* dlg = frame.MultiScreeningDlg;
  EXPECT_NE(dlg, nullptr);
  if (dlg == nullptr) return {};
  testhooks::ScriptDialog(IDD_MS_RANGE, [hour, minute](ui::Dialog& d) {
    EXPECT_TRUE(d.ClickButton(IDC_MSR_START_SCHEDULED));
    ui::DateTime t;
    t.year = 2024;
    t.month = 4;
    t.day = 12;
    t.hour = hour;
    t.minute = minute;
    d.Item(IDC_MSR_START_TIME).SetDateTime(t);
    d.ClickButton(ui::IDOK);
  });
  EXPECT_TRUE(dlg->ClickButton(IDC_MS_SET_TIME));
  testhooks::Reset();
  EXPECT_TRUE(dlg->ClickButton(ui::IDOK));  // "Start Screening"
  testhooks::ProcessMessages();
  return ShownBoxTexts();
}

}  // namespace resultroads
