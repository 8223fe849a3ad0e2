// Windows that are not opened from a menu of their own, reached the way the user reaches them,
// in both languages: the multi-screening Logic (from the Multi-screening window), the Other
// settings' Mark and FFT pages, the animal report's objects, the FFT channel choice, the Mark
// pane of the workspace; and the main window made 800 x 700. Every text shows whole and every
// control lies inside its window.
#include <gtest/gtest.h>

#include <string>

#include "app/results/lyr_dlg_animal_report.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_screening_logic.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_dlg_fft.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/frame/lyr_frame_bar.h"
#include "app_shell/app_fixture.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "tests/screen_fit/screen_size.h"

namespace {

class NamedWindowFit : public ScreenTest {
 protected:
  static void ExpectWhole(ui::Window& w, const std::string& where) {
    for (const auto& p : testhooks::FindUnfittedControls(w))
      ADD_FAILURE() << where << ", control " << p.controlId << " \"" << p.text << "\": " << p.problem;
  }
};

TEST_P(NamedWindowFit, DialogsOpenedFromOtherWindowsShowTheirTextsWhole) {
  ASSERT_TRUE(OpenMaximisedNight());
  CMainFrame& frame = Frame();

  // The multi-screening Logic, from its button in the Multi-screening window.
  ASSERT_TRUE(ui::ExecuteCommand(frame, 33166));
  LyrDlgMultiScreening* batch = frame.MultiScreeningDlg;
  ASSERT_NE(batch, nullptr);
  EXPECT_TRUE(testhooks::ClickControl(*batch, IDC_MS_LOGIC));
  LyrDlgScreeningLogic* logic = batch->LogicDlg();
  ASSERT_NE(logic, nullptr);
  testhooks::ProcessMessages();
  ExpectWhole(*logic, "multi-screening logic");
  logic->ClickButton(ui::IDCANCEL);
  testhooks::ProcessMessages();
  batch->ClickButton(ui::IDCANCEL);
  testhooks::ProcessMessages();

  // The Other settings on their Mark page, then their FFT page, as the user goes.
  {
    LyrRawDlgOther other(&frame);
    other.m_pDoc = &Doc();
    ASSERT_TRUE(other.CreateModeless(&frame));
    other.Item(IDC_OTHER_TAB).SetCurSel(1);
    ui::NotifyHeader h{IDC_OTHER_TAB, ui::TCN_SELCHANGE};
    other.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
    testhooks::ProcessMessages();
    ASSERT_EQ(other.ShownPage(), 1);
    ExpectWhole(other.m_MarkTrigger, "Other settings, Mark page");
    other.Item(IDC_OTHER_TAB).SetCurSel(2);
    ui::NotifyHeader fft{IDC_OTHER_TAB, ui::TCN_SELCHANGE};
    other.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&fft));
    testhooks::ProcessMessages();
    ASSERT_EQ(other.ShownPage(), 2);
    ExpectWhole(other.m_Fft, "Other settings, FFT page");
    other.DestroyWindow();
  }
  // The animal report's objects page.
  {
    LyrDlgAnimalReport report(&frame);
    report.m_pDoc = &Doc();
    ASSERT_TRUE(report.CreateModeless(&frame));
    testhooks::ProcessMessages();
    ExpectWhole(report, "animal report");
    report.DestroyWindow();
  }
  // The FFT channel choice with the night's channels.
  {
    LyrWorkspaceDlgFFTSelectCh choice(&Doc(), 1, &frame);
    ASSERT_TRUE(choice.CreateModeless(&frame));
    testhooks::ProcessMessages();
    ExpectWhole(choice, "FFT Select Channels");
    choice.DestroyWindow();
  }
  testhooks::ProcessMessages();
}

TEST_P(NamedWindowFit, MarkPaneAndAnEightHundredBySevenHundredMainWindowKeepTheirControlsInside) {
  ASSERT_TRUE(OpenMaximisedNight());
  CMainFrame& frame = Frame();
  LyrWorkspaceAreaTabCtrl& tabs = frame.WorkspaceTabs;
  for (int id = 0; id < LyrWorkspaceAreaTabCtrl::kPaneCount; ++id) {
    if (tabs.PaneWindow(id) != tabs.MarkPane.get()) continue;
    tabs.SelectPane(id);
    tabs.ShowSelectedPane(id);
  }
  testhooks::ProcessMessages();
  LyrWorkspaceMarkView* marks = frame.WorkspaceView()->MarkView();
  ASSERT_NE(marks, nullptr);
  ASSERT_TRUE(marks->IsWindowVisible());
  ExpectWhole(*marks, "Mark pane");

  frame.ShowWindow(ui::SW_RESTORE);
  frame.MoveWindow(ui::Rect{0, 0, 800, 700});
  testhooks::ProcessMessages();
  const ui::Rect window = frame.GetWindowRect();
  const ui::Rect client{0, 0, window.Width(), window.Height()};
  for (ui::ControlBar* bar : {frame.StandardBar, static_cast<ui::ControlBar*>(frame.EpochBar), frame.ParameterBar}) {
    ASSERT_NE(bar, nullptr);
    if (!bar->IsWindowVisible()) continue;
    const ui::Rect r = testhooks::RectInWindow(*bar, frame);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
        << bar->GetWindowText() << " at " << Show(r) << " in an 800x700 window";
    ExpectWhole(*bar, "800x700 " + bar->GetWindowText());
  }
  ExpectWhole(*marks, "800x700 Mark pane");
}

INSTANTIATE_TEST_SUITE_P(Screens, NamedWindowFit,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Screen{1366, 768})),
                         ScreenTestName);

}  // namespace
