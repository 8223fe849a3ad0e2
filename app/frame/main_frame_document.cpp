// The main frame as the document sees it: the steps of opening and closing a recording that
// reach the frame's windows and bars.
#include "app/document/document_frame.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/frame/parameter_bar.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/trend/trend_dummy_view.h"
#include "platform/ui/app.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/document.h"

DocumentFrame* DocumentFrame::Current() {
  ui::App* app = ui::App::Current();
  return app != nullptr ? dynamic_cast<DocumentFrame*>(app->GetMainWnd()) : nullptr;
}

CMainFrame* CQLM2_AnalyzerDoc::MainFrame() {
  ui::App* app = ui::App::Current();
  return app != nullptr ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

bool CMainFrame::RecordingCloseForbidden() const { return ForbidsClosingRecording(); }

bool CMainFrame::TellRunKeepsRecording() {
  if (RefuseEndingDuringScreening()) return true;
  // The windows that keep the recording come into view, named in the word.
  if (!ForbidsClosingRecording()) return false;
  ShowWindowsHoldingRecording();
  return true;
}
bool CMainFrame::LetGoOfResults(bool replaced) {
  // With no recording open the recording named by the results is opened first, by the roads of
  // any recording.
  if (DocumentLoaded == 0) return true;
  if (ScreeningRunning != 0 || ForbidsClosingRecording()) {
    TellRunKeepsRecording();
    return false;
  }
  if (!ui::EndWindowsOfContents()) return false;
  // A window that was bound to the results acts no more (a road that skipped the ending).
  if (replaced)
    if (CQLM2_AnalyzerDoc* doc = GetDocument()) doc->ContentsReplaced();
  return true;
}

bool CMainFrame::SaveResultsBeforeClose() { return SaveResultFile() != 0; }
void CMainFrame::KeepEditedVideoRanges() { SaveEditedVideoRanges(); }
void CMainFrame::LetGoOfVideo() { ReleaseVideoBeforeClose(); }

void CMainFrame::StopRunsOnRecording() {
  if (ScreeningRunning == 0 && ScreeningIndex == -1) return;
  ScreeningRunning = 0;
  KillTimer(kTimerScreeningStep);
  ScreeningIndex = -1;
  if (ScreeningDlg != nullptr) ScreeningDlg->EndRun();
  FollowScreeningState();
}
void CMainFrame::WriteBackRawFileCalibration() { RebuildRawFileCalibration(); }
void CMainFrame::KeepAndClearResults() { CheckSaveAndClearResult(); }
void CMainFrame::ClearWorkspaceForClose() { ClearWorkspaceLists(); }
void CMainFrame::ForgetRecordingChoices() { ForgetPreviousRecording(); }
void CMainFrame::ClearFrameWorkingText() { ClearWorkingText(); }
void CMainFrame::ClearParameterBarValues() { ClearParameterBar(); }

void CMainFrame::ShowNoRecording() {
  // The bars and the workspace show what they show at start-up.
  if (auto* bar = dynamic_cast<ui::DialogBar*>(ParameterBar))
    for (int slot = 0; slot < kParameterBarSlots; ++slot) bar->Item(kParameterBarCombo[slot]).ResetContent();
  if (EpochBar != nullptr) EpochBar->ShowNoRecording();
  ShowFirstWorkspacePane();
  if (LyrTrendDummyView* trend = TrendView()) trend->ResetCursorEpoch(2);
  // Panes drawn while the recording was still being let go are drawn again without it.
  RedrawWindow();
  RedrawTrendViews(1);
  RedrawWorkspaceViews();
}

void CMainFrame::ActivateRawView() {
  if (RawView() != nullptr) SetActiveView(RawView());
}

void CMainFrame::LayoutRawRows() {
  if (RawView() != nullptr) RawView()->LayoutRawFrames();
}

void CMainFrame::FillWorkspaceForOpenRecording() { FillWorkspaceForRecording(); }

void CMainFrame::FillBarsForRecording() {
  ReloadParameterCombos();
  UpdateFrameBarTime();
  if (EpochBar != nullptr) {
    EpochBar->FillGainCombo();
    EpochBar->FillPageCombo();
    EpochBar->FillShowTypeCombo();
  }
}

void CMainFrame::RefreshWindowsForOpenRecording() { RefreshWindowsAfterOpen(); }
void CMainFrame::OpenVideoOfRecording(const std::string& recordingPath) { OpenRecordingVideo(recordingPath); }
void CMainFrame::RedrawAllViews(std::int16_t row) { RefreshAllViews(row); }
