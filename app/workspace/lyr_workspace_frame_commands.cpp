// The workspace menu's commands whose dialogs and outputs belong to the spectrum, stage-graph,
// vigilance-state and mark panes and to the reports: the frame's part of each (which pane
// comes forward, when the settings are written, what follows an OK) and their enable rules.
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/results/lyr_dlg_animal_report.h"
#include "app/results/lyr_dlg_report.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "app/workspace/lyr_workspace_dlg_vsp.h"
#include "app/workspace/lyr_workspace_stage_graph_view.h"
#include "app/workspace/lyr_workspace_vsp_view.h"
#include "app/workspace/workspace_command_ids.h"
#include "app/workspace/workspace_placeholder_panes.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_end.h"

using namespace workspace_commands;

namespace {
// Ids handled here besides those from workspace_commands; each gets an enable rule and a handler
// in MapAnalysisCommands.
constexpr std::uint32_t kCmdFftChannelsEpoch = 32828;
constexpr std::uint32_t kCmdFftChannelsPage = 32824;
constexpr std::uint32_t kCmdFftParameter = 32826;
constexpr std::uint32_t kCmdFftScale = 32825;
constexpr std::uint32_t kCmdStageGraphSetup = 32956;
constexpr std::uint32_t kCmdStageGraphPrint = 33066;
constexpr std::uint32_t kCmdVspSetup = 32849;

CMainFrame* Main() { return CQLM2_AnalyzerDoc::MainFrame(); }

// Enabled only while a document is loaded, no screening run is active (ScreeningRunning other than
// 1) and no multi-screening dialog is open; a missing main frame does not block it.
bool UsualEnable() {
  const CMainFrame* frame = Main();
  return DocumentLoaded != 0 && ScreeningRunning != 1 && (frame == nullptr || frame->MultiScreeningDlg == nullptr);
}

// Several handlers call this both before a dialog and again after its OK, so the resume file holds
// the settings the dialog starts from and the ones it leaves. Nothing is written without a main
// frame.
void WriteSettings() {
  if (CMainFrame* frame = Main()) frame->WriteResumeFile();
}

// True when at least one page-spectrum channel slot holds 0 or more; negative entries count as
// unused, and an empty list gives false.
bool AnyPageFftChannel(const CQLM2_AnalyzerDoc& doc) {
  for (std::int32_t c : doc.Params.fftPageChannels.channels)
    if (c >= 0) return true;
  return false;
}
}  // namespace

void LyrWorkspaceFrame::BringPane(int id) {
  // Without a tab strip nothing happens, and PaneOf, StageGraphPane and VSPPane then also return
  // null.
  if (tabs_ == nullptr) return;
  tabs_->SelectPane(id);
  tabs_->ShowSelectedPane(id);
}

LyrWorkspaceEmptyPane* LyrWorkspaceFrame::PaneOf(int id) const {
  // Null when there is no tab strip or when the window with that id is not a
  // LyrWorkspaceEmptyPane.
  return tabs_ != nullptr ? dynamic_cast<LyrWorkspaceEmptyPane*>(tabs_->PaneWindow(id)) : nullptr;
}

int LyrWorkspaceFrame::RunPaneDialog(int pane, std::uint32_t command) {
  LyrWorkspaceEmptyPane* p = PaneOf(pane);
  // A missing pane counts as Cancel, so callers that act only on IDOK skip their follow-up work.
  return p != nullptr ? p->RunDialog(command) : ui::IDCANCEL;
}

void LyrWorkspaceFrame::AfterSpectrumSettings() {
  // The page data is rebuilt first so that the page spectra and the epoch pane (id 3) repaint from
  // the new settings; the settings are written last.
  if (m_pDoc != nullptr) m_pDoc->SetPageData();
  if (CMainFrame* frame = Main()) frame->RedrawPageFFTViews();
  if (LyrWorkspaceEmptyPane* epoch = PaneOf(3)) {
    epoch->Invalidate();
    epoch->UpdateWindow();
  }
  WriteSettings();
}

int LyrWorkspaceFrame::OnStageGraphSetup() {
  // The pane comes forward and the settings are written even when the dialog is then cancelled.
  // The result is 1 only after OK on an existing stage-graph pane, which then produces its text
  // output with argument 2 and repaints at once.
  BringPane(6);
  WriteSettings();
  LyrWorkspaceStageGraphView* graph = StageGraphPane();
  if (graph == nullptr || graph->RunSetupDialog() != ui::IDOK) return 0;
  graph->OutputText(2);
  graph->Invalidate();
  graph->UpdateWindow();
  WriteSettings();
  return 1;
}

LyrWorkspaceStageGraphView* LyrWorkspaceFrame::StageGraphPane() const {
  // Pane 6 as a stage-graph view; null when it is missing or of another type.
  return tabs_ != nullptr ? dynamic_cast<LyrWorkspaceStageGraphView*>(tabs_->PaneWindow(6)) : nullptr;
}

LyrWorkspaceVSPView* LyrWorkspaceFrame::VSPPane() const {
  // Pane 5 as a vigilance-state view; null when it is missing or of another type.
  return tabs_ != nullptr ? dynamic_cast<LyrWorkspaceVSPView*>(tabs_->PaneWindow(5)) : nullptr;
}

int LyrWorkspaceFrame::StageGraphRows() const {
  // Zero stands both for an empty table and for a missing pane; the text and print commands use it
  // to run the set-up first.
  const LyrWorkspaceStageGraphView* graph = StageGraphPane();
  return graph != nullptr ? graph->TableRows() : 0;
}

int LyrWorkspaceFrame::EpisodeRows() const {
  const LyrWorkspaceVSPView* vsp = VSPPane();
  return vsp != nullptr ? vsp->EpisodeRows() : 0;
}

void LyrWorkspaceFrame::MapAnalysisCommands() {
  // Every command in this list shares UsualEnable; the mark and report commands get their own
  // rules further down.
  for (std::uint32_t id : {kCmdFftChannelsEpoch, kCmdFftChannelsPage, kCmdFftParameter, kCmdFftScale, kCmdAverageFft,
                           kCmdContinuousFft, kCmdStageGraphSetup, kCmdStageGraphText, kCmdStageGraphPrint,
                           kCmdVspSetup, kCmdVspText, kCmdAnimalReport})
    MapUpdate(id, [](ui::CmdUI& c) { c.Enable(UsualEnable()); });

  MapCommand(kCmdFftChannelsEpoch, [this] {
    // After OK the epoch spectra are recomputed before pane 3 repaints, and only then is the pane
    // brought forward and the settings written again.
    WriteSettings();
    if (RunPaneDialog(3, kCmdFftChannelsEpoch) != ui::IDOK) return;
    if (m_pDoc != nullptr) m_pDoc->CalcEpochFFTData();
    if (LyrWorkspaceEmptyPane* epoch = PaneOf(3)) {
      epoch->Invalidate();
      epoch->UpdateWindow();
    }
    BringPane(3);
    WriteSettings();
  });
  MapCommand(kCmdFftChannelsPage, [this] {
    // The channel state before and after OK decides the redraw. If channels are used both times,
    // only the page spectra redraw. Otherwise DividedFftMode follows the new state and
    // RedrawRawFrames(-1) runs; e.g. none before and some now gives DividedFftMode 1. Here the
    // settings are written only after OK.
    const bool before = m_pDoc != nullptr && AnyPageFftChannel(*m_pDoc);
    if (RunPaneDialog(3, kCmdFftChannelsPage) != ui::IDOK || m_pDoc == nullptr) return;
    WriteSettings();
    m_pDoc->SetPageData();
    const bool now = AnyPageFftChannel(*m_pDoc);
    CMainFrame* frame = Main();
    if (before && now) {
      DividedFftMode = 1;
      if (frame != nullptr) frame->RedrawPageFFTViews();
    } else {
      // The page-spectrum panes come or go with the rows.
      DividedFftMode = now ? 1 : 0;
      if (frame != nullptr) frame->RedrawRawFrames(-1);
    }
  });
  MapCommand(kCmdFftParameter, [this] {
    WriteSettings();
    // The parameter and scale dialogs share the follow-up in AfterSpectrumSettings, which runs
    // only after OK.
    if (RunPaneDialog(3, kCmdFftParameter) == ui::IDOK) AfterSpectrumSettings();
  });
  MapCommand(kCmdFftScale, [this] {
    WriteSettings();
    if (RunPaneDialog(3, kCmdFftScale) == ui::IDOK) AfterSpectrumSettings();
  });
  MapCommand(kCmdAverageFft, [this] {
    WriteSettings();
    // The result is ignored, so nothing follows here on either OK or Cancel; the same holds for
    // the continuous spectrum.
    RunPaneDialog(3, kCmdAverageFft);
  });
  MapCommand(kCmdContinuousFft, [this] {
    WriteSettings();
    RunPaneDialog(3, kCmdContinuousFft);
  });

  MapCommand(kCmdStageGraphSetup, [this] { OnStageGraphSetup(); });
  MapCommand(kCmdStageGraphText, [this] {
    WriteSettings();
    // With an empty table the set-up runs first and a cancel ends the command. The second check
    // stops an OK that still left no rows, so the text dialog opens only on a filled table.
    if (StageGraphRows() == 0 && OnStageGraphSetup() == 0) return;
    if (StageGraphRows() == 0) return;
    if (LyrWorkspaceStageGraphView* graph = StageGraphPane()) graph->RunTextDialog();
    WriteSettings();
  });
  MapCommand(kCmdStageGraphPrint, [this] {
    // With an empty table, printing follows only after the set-up's OK, even if it left no rows;
    // otherwise pane 6 is brought forward and printed directly.
    if (StageGraphRows() == 0) {
      if (OnStageGraphSetup() == 1)
        if (LyrWorkspaceStageGraphView* graph = StageGraphPane()) graph->Print();
      return;
    }
    BringPane(6);
    if (LyrWorkspaceStageGraphView* graph = StageGraphPane()) graph->Print();
  });

  MapCommand(kCmdVspSetup, [this] { OnVSPSetup(); });
  MapCommand(kCmdVspText, [this] {
    WriteSettings();
    // An empty episode table first runs the set-up; the text dialog opens only if rows exist
    // afterwards, whatever the set-up returned.
    if (EpisodeRows() == 0) OnVSPSetup();
    if (EpisodeRows() > 0) RunVSPTextDialog(VSPPane(), this);
  });

  // Marks: a recording with marks, no screening and neither screening window open.
  auto markEnable = [this](bool needsTable) {
    // Each call makes a separate handler; needsTable adds the rule that the flag table is
    // non-empty, which the list and sum-up need but the type change does not.
    return [this, needsTable](ui::CmdUI& c) {
      const CMainFrame* frame = Main();
      const CQLM2_AnalyzerDoc* doc = m_pDoc;
      const bool marks = doc != nullptr && doc->Marks.MarksPresent() != 0;
      const bool table = doc != nullptr && doc->Marks.FlagLength() > 0;
      // Unlike UsualEnable, this also blocks while the single screening dialog is open.
      const bool windows = frame == nullptr || (frame->ScreeningDlg == nullptr && frame->MultiScreeningDlg == nullptr);
      c.Enable(DocumentLoaded != 0 && marks && ScreeningRunning != 1 && windows && (!needsTable || table));
    };
  };
  MapUpdate(kCmdMarkType, markEnable(false));
  MapUpdate(kCmdMarkList, markEnable(true));
  MapUpdate(kCmdMarkSumUp, markEnable(true));
  MapCommand(kCmdMarkType, [this] { OpenMarkTypeDlg(); });
  MapCommand(kCmdMarkList, [this] {
    // Modal, so the dialog has ended before the handler returns; unlike sum-up, no settings are
    // written after it.
    LyrWorkspaceDlgMarkList dlg(m_pDoc, this);
    dlg.DoModal();
  });
  MapCommand(kCmdMarkSumUp, [this] {
    LyrWorkspaceDlgMarkSumUp dlg(m_pDoc, this);
    dlg.DoModal();
    WriteSettings();
  });

  MapUpdate(kCmdHumanReport, [](ui::CmdUI& c) {
    const CMainFrame* frame = Main();
    // On top of the usual rule, the item stays disabled while the main frame reports a report
    // dialog open.
    c.Enable(UsualEnable() && (frame == nullptr || !frame->IsReportDlgOpen()));
  });
  MapCommand(kCmdHumanReport, [this] { OnReport(); });
  MapCommand(kCmdAnimalReport, [this] {
    LyrDlgAnimalReport dlg(this);
    // The document is set on the field after construction and before DoModal.
    dlg.m_pDoc = m_pDoc;
    dlg.DoModal();
    WriteSettings();
  });
}

void LyrWorkspaceFrame::OnReport() {
  // A request while a report dialog is held does nothing, so at most one exists. The frame takes
  // ownership only after CreateModeless succeeds; on failure a message box shows and the dialog is
  // freed when dlg leaves scope.
  if (report_ != nullptr) return;
  auto dlg = std::make_unique<LyrDlgReport>(m_pDoc);
  // It keeps the recording (see CMainFrame::DialogsHoldRecording).
  dlg->KeepContents();
  if (!dlg->CreateModeless(nullptr)) {
    ui::MessageBox("LyrWorkspaceFrame::OnReport");
    return;
  }
  report_ = std::move(dlg);
}

void LyrWorkspaceFrame::CloseReportDlg() {
  // Releasing first makes ReportDlg() return null at once, and a second call then does nothing.
  // The window is hidden if it still exists, then handed to ui::EndWindow.
  if (report_ == nullptr) return;
  // The pointer goes at once; the window goes after the handler that asked for it has returned.
  LyrDlgReport* dlg = report_.release();
  if (dlg->IsWindow()) dlg->ShowWindow(ui::SW_HIDE);
  ui::EndWindow(dlg);
}

void LyrWorkspaceFrame::OnVSPSetup() {
  // The dialog gets the pane pointer as VSPPane returns it, null when pane 5 is missing.
  BringPane(5);
  WriteSettings();
  RunVSPSetupDialog(VSPPane(), this);
}
