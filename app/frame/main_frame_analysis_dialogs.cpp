// The analysis settings windows that stay open beside the wave display (wave-form
// recognition and sleep-disturbance recognition), the "Other" settings, and what the frame
// does when they close.
#include <exception>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/settings/lyr_raw_dlg_wave_form_recognition.h"
#include "app/settings/lyr_raw_dlg_wfr_result.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_end.h"

namespace {

constexpr std::uint32_t kIdWaveFormRecognition = 32800;
constexpr std::uint32_t kIdModifySleepDisturbance = 32801;
// A window that closes with this code is reopened at once rather than finished (see
// CloseWaveFormRecognitionDlg).
constexpr int kRestartCode = 1000;

}  // namespace

void CMainFrame::MapAnalysisDialogCommands() {
  // A right click on a recognised wave of the page opens its list.
  InstallWaveListHook();
  MapCommand(kIdWaveFormRecognition, [this] { OnRawWaveFormRecognition(); });
  // While the recognition window exists, its command is checked and greyed, so the menu or bar
  // cannot ask for a second one.
  MapUpdate(kIdWaveFormRecognition, [this](ui::CmdUI& cmd) {
    const bool open = WaveFormRecognitionDlg != nullptr;
    cmd.Enable(!open);
    cmd.SetCheck(open ? 1 : 0);
  });
  MapCommand(kIdModifySleepDisturbance, [this] { OpenDlgDisturbFormRecognition(0); });
  // One setup window at a time: the Screening window opens its own.
  MapUpdate(kIdModifySleepDisturbance, [this](ui::CmdUI& cmd) {
    UpdateSetupWindowCommand(cmd, ScreeningDlg != nullptr || SleepDisturbanceParentDlg != nullptr);
  });
}

void CMainFrame::OnRawWaveFormRecognition() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  // The preview kind is reset before the early return, so even raising an already open window
  // clears it.
  PreviewKind = 0;
  // An open window is only brought forward. With no document, nothing is created.
  if (BringOpenDialogToFront(WaveFormRecognitionDlg) || doc == nullptr) return;
  try {
    auto* dlg = new LyrRawDlgWaveFormRecognition(doc);
    // OK is turned into 1. Every other close code passes through unchanged, including
    // kRestartCode.
    dlg->SetCloseCallback([this](int code) { CloseWaveFormRecognitionDlg(code == ui::IDOK ? 1 : code); });
    // The pointer is set before creation, so the update handler and close path can see it. If
    // CreateModeless fails, the pointer is cleared and the object deleted, so nothing keeps
    // pointing at it.
    WaveFormRecognitionDlg = dlg;
    dlg->KeepContents();
    if (!dlg->CreateModeless(this)) {
      WaveFormRecognitionDlg = nullptr;
      delete dlg;
    }
  } catch (const std::exception&) {
    ui::MessageBox("CMainFrame::OnRawWaveFormRecognition");
  }
}

void CMainFrame::CloseWaveFormRecognitionDlg(int code) {
  // The pointer is cleared before any reopen, so OnRawWaveFormRecognition creates a new window
  // instead of raising the closed one.
  ui::EndWindow(WaveFormRecognitionDlg);
  WaveFormRecognitionDlg = nullptr;
  if (code == kRestartCode) {
    // A restart: the Screening window and the recognition window open anew.
    if (ScreeningDlg != nullptr) {
      // The Screening settings windows close and Screening reopens before the recognition window
      // does.
      CloseScreeningSettingDlgs();
      OnScreening();
    }
    OnRawWaveFormRecognition();
    return;
  }
  PreviewKind = 0;
  RawPreviewMode = 0;
  // Preview modes are reset and capture released before every view is redrawn with the settings as
  // left.
  ui::Window::ReleaseCapture();
  RefreshAllViews(-1);
  // The free-band names may have changed: the parameter lists and values follow.
  ReloadParameterCombos();
  UpdateParameterBar();
  // The Screening window learns the close code last, after the views and parameter bar are up to
  // date.
  if (ScreeningDlg != nullptr) ScreeningDlg->EndWaveformRecognition(code);
}

void CMainFrame::OpenDlgDisturbFormRecognition(int caller) {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  PreviewKind = 0;
  if (BringOpenDialogToFront(SleepDisturbanceParentDlg) || doc == nullptr) return;
  try {
    // The caller value is handed to the window unchanged; the menu command passes 0.
    auto* dlg = new LyrRawDlgSleepDisturbanceParent(doc, caller);
    dlg->SetCloseCallback([this](int code) { CloseSleepDisturbanceParentDlg(code == ui::IDOK ? 1 : code); });
    SleepDisturbanceParentDlg = dlg;
    dlg->KeepContents();
    if (!dlg->CreateModeless(this)) {
      SleepDisturbanceParentDlg = nullptr;
      delete dlg;
    }
  } catch (const std::exception&) {
    ui::MessageBox("CMainFrame::OpenDlgDisturbFormRecognition");
  }
}

void CMainFrame::CloseSleepDisturbanceParentDlg(int code) {
  ui::EndWindow(SleepDisturbanceParentDlg);
  SleepDisturbanceParentDlg = nullptr;
  PreviewKind = 0;
  RawPreviewMode = 0;
  ui::Window::ReleaseCapture();
  RefreshAllViews(-1);
  RedrawWorkspaceViews();
  // The Screening window learns the close code after the views and workspace are redrawn.
  if (ScreeningDlg != nullptr) ScreeningDlg->EndSleepDisturbance(code);
}

int CMainFrame::RunOtherSettings(LyrRawDlgOther& dlg) {
  dlg.m_pDoc = GetDocument();
  // With no document the dialog is never shown and the result is IDCANCEL.
  if (dlg.m_pDoc == nullptr) return ui::IDCANCEL;
  const int result = dlg.DoModal();
  // The analysis settings are adjusted only when the dialog ends with OK.
  if (result == ui::IDOK) AdjustAnalysisSettings();
  return result;
}

void CMainFrame::OnOtherSettings() {
  if (GetDocument() == nullptr) return;
  LyrRawDlgOther dlg(this);
  // The resume file is written only after an OK.
  if (RunOtherSettings(dlg) == ui::IDOK) WriteResumeFile();
}

void CMainFrame::EnableTrendAndWorkspace(bool enable) {
  if (LyrTrendDummyView* trend = TrendView()) trend->EnableWindow(enable);
  if (LyrWorkspaceDummyView* ws = WorkspaceView()) ws->EnableWindow(enable);
}
