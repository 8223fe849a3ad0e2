// The frame's display-setting commands: each writes the settings file, runs its
// dialog on the active document and brings the windows up to date afterwards.
#include <exception>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/result_change.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/lyr_dlg_display_option.h"
#include "app/raw/lyr_raw_display_dialogs.h"
#include "app/raw/lyr_raw_dlg_gain_colour.h"
#include "app/raw/lyr_raw_dlg_operate_wave.h"
#include "app/raw/lyr_raw_dlg_scale_ch.h"
#include "app/raw/lyr_raw_dlg_show_ch.h"
#include "app/raw/lyr_raw_dlg_stage.h"
#include "app/raw/lyr_raw_dlg_type_ch.h"
#include "app/raw/raw_dummy_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/ui/command.h"
#include "platform/ui/message_box.h"

namespace {
// These ids are the menu commands bound in MapDisplayDialogCommands; 32777 through 32782 form one
// span whose enabling is set by a single MapUpdateRange call there, so a channel command whose id
// falls outside that span gets no enable rule from it.
constexpr std::uint32_t kCmdPageTime = 32775;
constexpr std::uint32_t kCmdChannelDisplayInformation = 32777;
constexpr std::uint32_t kCmdShowChannel = 32778;
constexpr std::uint32_t kCmdGain = 32779;
constexpr std::uint32_t kCmdScale = 32780;
constexpr std::uint32_t kCmdColor = 32781;
constexpr std::uint32_t kCmdType = 32782;
constexpr std::uint32_t kCmdDisplayOption = 32790;
constexpr std::uint32_t kCmdStageType = 32805;

// Runs a per-channel dialog with fresh change marks; a failure inside it is shown
// under the handler's name and counts as Cancel.
template <class Dlg>
int RunChannelDialog(CMainFrame& frame, CQLM2_AnalyzerDoc* doc, const char* handler) {
  try {
    Dlg dlg(doc, &frame);
    // One zero mark per channel, so 8 channels give 8 zeros; a negative channel count is clamped
    // to an empty list, and so is a missing document.
    dlg.ChangeMarks.assign(doc != nullptr ? static_cast<std::size_t>(std::max(doc->RecordInfo.channelCount, 0)) : 0u, 0);
    // The dialog's own result is returned, so only OK lets the callers write the settings file
    // again.
    return dlg.DoModal();
  } catch (const std::exception&) {
    ui::MessageBox(handler);
    return ui::IDCANCEL;
  }
}
}  // namespace

// Each flag refills one combo of the epoch bar, and nothing is done while the bar does not exist.
void CMainFrame::RefreshBarCombos(bool gain, bool page, bool showType) {
  if (EpochBar == nullptr) return;
  if (gain) EpochBar->FillGainCombo();
  if (page) EpochBar->FillPageCombo();
  if (showType) EpochBar->FillShowTypeCombo();
}

void CMainFrame::OnPageTime() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  WriteResumeFile();
  // The position is kept in seconds from before the dialog, which may change the epoch and page
  // lengths. With 30 s epochs at epoch 10, t is 300; if 20 s epochs and 60 s pages are then
  // chosen, the epoch becomes 15 and the page 20*15/60 = 5.
  const std::int64_t t = static_cast<std::int64_t>(EpochSeconds) * (doc != nullptr ? doc->CurrentEpoch : 0);
  for (;;) {
    LyrRawDlgPage dlg(doc, this);
    // Cancel leaves at once, skipping the layout, the redraw and the second write.
    if (dlg.DoModal() != ui::IDOK) return;
    if (doc == nullptr) break;
    doc->CurrentEpoch = EpochSeconds > 0 ? static_cast<std::int32_t>(t / EpochSeconds) : 0;
    doc->CurrentPage = PageSeconds > 0 ? EpochSeconds * doc->CurrentEpoch / PageSeconds : 0;
    // A nonzero result from SetPageData opens the dialog again for another choice.
    if (doc->SetPageData() == 0) break;
  }
  if (LyrRawDummyView* raw = RawView()) raw->LayoutRawFrames();
  RefreshAllViews(-1);
  UpdateFrameBarTime();
  RefreshBarCombos(false, true, false);
  WriteResumeFile();
}

void CMainFrame::OnChannelDisplayInformation() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  WriteResumeFile();
  LyrRawDlgOperateWave dlg(doc, this);
  if (dlg.DoModal() == ui::IDOK) {
    // The page and show-type combos and the settings file follow only an OK.
    RefreshBarCombos(false, true, true);
    WriteResumeFile();
  }
  // The views are redrawn and the gain combo refilled whatever the dialog returned.
  RefreshAllViews(-1);
  RefreshBarCombos(true, false, false);
}

void CMainFrame::OnRawChShow() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  WriteResumeFile();
  LyrRawDlgShowCh dlg(doc, this);
  if (dlg.DoModal() != ui::IDOK) {
    // A set chosen, saved or deleted before Cancel stays in force: show it.
    if (dlg.SetsChanged) {
      RefreshAllViews(-1);
      RefreshBarCombos(false, false, true);
    }
    return;
  }
  RefreshAllViews(-1);
  RefreshBarCombos(false, false, true);
  WriteResumeFile();
}

void CMainFrame::OnRawChGain() {
  WriteResumeFile();
  // After OK only the settings file is written here; Cancel or a failure inside the dialog redraws
  // the views and refills the gain combo.
  if (RunChannelDialog<LyrRawDlgGainCh>(*this, GetDocument(), "CMainFrame::OnRawChGain") == ui::IDOK) {
    WriteResumeFile();
    return;
  }
  RefreshAllViews(-1);
  RefreshBarCombos(true, false, false);
}

void CMainFrame::OnRawChScale() {
  WriteResumeFile();
  if (RunChannelDialog<LyrRawDlgScaleCh>(*this, GetDocument(), "CMainFrame::OnRawChScale") == ui::IDOK)
    WriteResumeFile();
  // The views are redrawn after OK, Cancel or a failure alike.
  RefreshAllViews(-1);
}

void CMainFrame::OnRawChType() {
  WriteResumeFile();
  // Cancel or a failure leaves the views as they are and the settings file unwritten.
  if (RunChannelDialog<LyrRawDlgTypeCh>(*this, GetDocument(), "CMainFrame::OnRawChType") != ui::IDOK) return;
  RefreshAllViews(-1);
  WriteResumeFile();
}

void CMainFrame::OnRawChColor() {
  WriteResumeFile();
  if (RunChannelDialog<LyrRawDlgColorCh>(*this, GetDocument(), "CMainFrame::OnRawChColor") != ui::IDOK) return;
  RefreshAllViews(-1);
  WriteResumeFile();
}

void CMainFrame::OnDisplayOption() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  WriteResumeFile();
  LyrDlgDisplayOption dlg(doc, this);
  if (dlg.DoModal() != ui::IDOK) return;
  // The raw rows are laid out again before the redraw, so that the views are drawn with the
  // options now in force.
  if (LyrRawDummyView* raw = RawView()) raw->LayoutRawFrames();
  RefreshAllViews(-1);
  UpdateFrameBarTime();
  RedrawTrendViews(1);
  RedrawWorkspaceViews();
  // The subject's name may be hidden or shown now, and the lists' times follow the clock.
  resultchange::Raise(resultchange::kClock);
  WriteResumeFile();
}

void CMainFrame::OnStageType() {
  CQLM2_AnalyzerDoc* doc = GetDocument();
  WriteResumeFile();
  LyrRawDlgStage dlg(doc, this);
  if (dlg.DoModal() != ui::IDOK) return;
  // The stage type is sanitized before the stage-name change is raised and the views are redrawn,
  // so all of them read the same type.
  if (doc != nullptr) doc->Params.stageType.Sanitize();
  resultchange::Raise(resultchange::kStageNames);
  RefreshAllViews(-1);
  // The bar's stage boxes name the stages by the type now in force.
  UpdateFrameBarTime();
  RedrawTrendViews(1);
  RedrawWorkspaceViews();
  WriteResumeFile();
}

// Binds each command id to its handler and sets the enable rules for the channel commands and the
// stage type.
void CMainFrame::MapDisplayDialogCommands() {
  MapCommand(kCmdPageTime, [this] { OnPageTime(); });
  MapCommand(kCmdChannelDisplayInformation, [this] { OnChannelDisplayInformation(); });
  MapCommand(kCmdShowChannel, [this] { OnRawChShow(); });
  MapCommand(kCmdGain, [this] { OnRawChGain(); });
  MapCommand(kCmdScale, [this] { OnRawChScale(); });
  MapCommand(kCmdType, [this] { OnRawChType(); });
  MapCommand(kCmdColor, [this] { OnRawChColor(); });
  MapCommand(kCmdDisplayOption, [this] { OnDisplayOption(); });
  MapCommand(kCmdStageType, [this] { OnStageType(); });
  // The channel commands need a recording and no screening run.
  MapUpdateRange(kCmdChannelDisplayInformation, kCmdType,
                 [](ui::CmdUI& ui) { ui.Enable(ScreeningRunning != 1 && DocumentLoaded != 0); });
  // The stage type is enabled only while no screening runs, neither screening dialog is open and
  // the workspace view, if any, has no pending flag.
  MapUpdate(kCmdStageType, [this](ui::CmdUI& ui) {
    const LyrWorkspaceDummyView* ws = WorkspaceView();
    ui.Enable(!(ScreeningRunning != 0 || ScreeningDlg != nullptr || (ws != nullptr && ws->PendingFlag != 0) ||
                MultiScreeningDlg != nullptr));
  });
}
