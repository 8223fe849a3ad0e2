// Windows that are not opened from a menu of their own, reached the way the user reaches them,
// in both languages: the multi-screening Logic (from the Multi-screening window), the Other
// settings' Mark and FFT pages, the animal report's objects, the FFT channel choice, the Mark
// pane of the workspace; and the main window made 800 x 700. Every text shows whole and every
// control lies inside its window; the windows of their own lie wholly on the screen.
#include <gtest/gtest.h>

#include <functional>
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
#include "app/raw/wave_recognition.h"
#include "app/settings/lyr_raw_dlg_wfr_result.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_titles.h"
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
  // A window of its own: wholly on the screen, and its texts whole.
  void ExpectOnScreen(ui::Window& w, const std::string& where) {
    const ui::Rect r = w.GetWindowRect();
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= screen_.width && r.bottom <= screen_.height)
        << where << " at " << Show(r) << " on a " << screen_.width << "x" << screen_.height << " screen";
    ExpectWhole(w, where);
  }
};

TEST_P(NamedWindowFit, DialogsOpenedFromOtherWindowsShowTheirTextsWhole) {
  ASSERT_TRUE(OpenMaximisedNight());
  CMainFrame& frame = Frame();

  // The multi-screening Logic, from its button in the Multi-screening window.
  ASSERT_TRUE(ui::ExecuteCommand(frame, 33166));
  LyrDlgMultiScreening* batch = frame.MultiScreeningDlg;
  ASSERT_NE(batch, nullptr);
  testhooks::ProcessMessages();
  ExpectOnScreen(*batch, "Multi-screening");
  EXPECT_TRUE(testhooks::ClickControl(*batch, IDC_MS_LOGIC));
  LyrDlgScreeningLogic* logic = batch->LogicDlg();
  ASSERT_NE(logic, nullptr);
  testhooks::ProcessMessages();
  ExpectOnScreen(*logic, "multi-screening logic");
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
    ExpectOnScreen(report, "animal report");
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

// The floating windows carry their pane's name as the docked menu bars read it, the
// recognised-wave window a name of its own, and a short message a box as wide as its title
// (the program's name) needs: each in the user's language, whole in its title bar.
TEST_P(NamedWindowFit, FloatsTheRecognisedWaveWindowAndAShortMessageShowTheirNamesWhole) {
  const bool japanese = std::get<0>(GetParam());
  ASSERT_TRUE(OpenMaximisedNight());
  CMainFrame& frame = Frame();
  struct Expected {
    const char* workspace;
    const char* trend;
    const char* mark;
    const char* wave;
  };
  const Expected names = japanese ? Expected{"解析 / ビデオ", "ヒプノグラム / トレンドグラフ", "マーク", "認識された波形"}
                                  : Expected{"Analysis / Video", "Hypnogram / Trend graph", "Mark", "Recognized Waveform"};
  const auto expectNamed = [](ui::Window& w, const std::string& name) {
    EXPECT_EQ(w.GetWindowText(), name);
    ASSERT_FALSE(testhooks::ShownWindows().empty());
    const testhooks::ShownWindow& shown = testhooks::ShownWindows().back();
    EXPECT_EQ(shown.title, name);
    EXPECT_GE(shown.rect.Width(), ui::TitleBarWidth(name)) << name << " is cut in its title bar";
  };

  LyrWorkspaceFrame* workspace = frame.WorkspaceView()->Frame();
  LyrTrendFrame* trend = frame.TrendView()->Frame();
  ASSERT_TRUE(ui::ExecuteCommand(*workspace, 32773));
  expectNamed(*workspace, names.workspace);
  workspace->OnDockRequest();
  ASSERT_TRUE(ui::ExecuteCommand(*trend, kCmdTrendFloat));
  expectNamed(*trend, names.trend);
  trend->OnDockRequest();
  workspace->FloatMarkWindow();
  expectNamed(*frame.WorkspaceTabs.MarkPane->MarkFrame(), names.mark);
  workspace->DockMarkWindow();
  testhooks::ProcessMessages();

  RecognizedWaveRecord wave;
  wave.type = 1;
  wave.durationMs = 800.0f;
  ASSERT_TRUE(ShowWFRResultForWave(&Doc(), 2, &wave, 0, draw::Rect{300, 300, 340, 320}));
  ASSERT_NE(WFRResultDlg(2), nullptr);
  expectNamed(*WFRResultDlg(2), names.wave);
  CloseWFRResultDlg(2);
  testhooks::ProcessMessages();

  // "Screening complete." ("判定が完了しました。"), drawn as the user sees it.
  testhooks::RenderNextMessageBoxToPng(folder_->Path() + "/box.png");
  ui::MessageBoxId(2386);
  ASSERT_FALSE(testhooks::ShownMessageBoxes().empty());
  const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().back();
  EXPECT_EQ(box.caption, ui::MessageBoxCaption());
  EXPECT_TRUE(box.textFits);
  EXPECT_TRUE(box.titleFits);
  EXPECT_GE(box.frame.Width(), ui::TitleBarWidth(box.caption)) << "the box cuts \"" << box.caption << "\"";
  EXPECT_LE(box.frame.Width(), 1366);
}

// Every floating window opens in one place each time it floats: first over the pane that holds
// it, then where it floated last (moved there by the user), whatever lay there before.
TEST_P(NamedWindowFit, FloatsOpenWhereTheyFloatedLastElseOverTheirPane) {
  ASSERT_TRUE(OpenMaximisedNight());
  CMainFrame& frame = Frame();
  LyrWorkspaceFrame* workspace = frame.WorkspaceView()->Frame();
  LyrTrendFrame* trend = frame.TrendView()->Frame();
  LyrWorkspaceMarkFrame* mark = frame.WorkspaceTabs.MarkPane->MarkFrame();
  // The mark pane shows its tab, as when the user clicks its Float button.
  LyrWorkspaceAreaTabCtrl& tabs = frame.WorkspaceTabs;
  for (int id = 0; id < LyrWorkspaceAreaTabCtrl::kPaneCount; ++id) {
    if (tabs.PaneWindow(id) != tabs.MarkPane.get()) continue;
    tabs.SelectPane(id);
    tabs.ShowSelectedPane(id);
  }
  testhooks::ProcessMessages();
  struct Float {
    const char* name;
    ui::DockFrame* frame;
    std::function<void()> floatIt, dockIt;
  };
  const Float floats[] = {
      {"workspace", workspace, [&] { ui::ExecuteCommand(*workspace, 32773); }, [&] { workspace->OnDockRequest(); }},
      {"trend window", trend, [&] { ui::ExecuteCommand(*trend, kCmdTrendFloat); }, [&] { trend->OnDockRequest(); }},
      {"mark window", mark, [&] { workspace->FloatMarkWindow(); }, [&] { workspace->DockMarkWindow(); }},
  };
  for (const Float& f : floats) {
    SCOPED_TRACE(f.name);
    ui::Window* host = f.frame->Host();
    ASSERT_NE(host, nullptr);
    const ui::Point hostCorner = host->ClientToScreen(ui::Point{0, 0});
    const ui::Rect hostClient = host->GetClientRect();
    f.floatIt();
    testhooks::ProcessMessages();
    ASSERT_FALSE(f.frame->IsDocked());
    const ui::Rect first = f.frame->GetWindowRect();
    // Over its pane: its frame's corner where the pane's lay, as large as the pane.
    const ui::Rect outer = testhooks::ShownWindows().back().rect;
    EXPECT_EQ(outer.left, hostCorner.x) << Show(outer);
    EXPECT_EQ(outer.top, hostCorner.y) << Show(outer);
    EXPECT_EQ(outer.Width(), hostClient.Width()) << Show(outer);
    f.dockIt();
    testhooks::ProcessMessages();
    ASSERT_TRUE(f.frame->IsDocked());
    for (int again = 0; again < 2; ++again) {
      f.floatIt();
      testhooks::ProcessMessages();
      EXPECT_EQ(f.frame->GetWindowRect(), first) << "floated again: " << Show(f.frame->GetWindowRect()) << ", first "
                                                 << Show(first);
      f.dockIt();
      testhooks::ProcessMessages();
    }
    // Moved by the user, it comes back there.
    f.floatIt();
    const ui::Rect moved{first.left + 40, first.top + 30, first.right + 40 - 100, first.bottom + 30 - 100};
    f.frame->MoveWindow(moved);
    testhooks::ProcessMessages();
    const ui::Rect placed = f.frame->GetWindowRect();
    f.dockIt();
    testhooks::ProcessMessages();
    f.floatIt();
    testhooks::ProcessMessages();
    EXPECT_EQ(f.frame->GetWindowRect(), placed) << Show(f.frame->GetWindowRect()) << ", moved to " << Show(placed);
    f.dockIt();
    testhooks::ProcessMessages();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, NamedWindowFit,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Screen{1366, 768})),
                         ScreenTestName);

}  // namespace
