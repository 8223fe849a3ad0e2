/*
 * Two modal dialogs for the VSP pane. The setup dialog picks an epoch span, a text-output time
 * division, the trimming mode and artifact separation, then runs the pane's Apply on OK. The text
 * dialog chooses transition or count-per-duration text, names the output file after that choice
 * and writes it through the pane's OutputText. Both read and write shared stored settings
 * (TextOutputTimeDivision, VigilanceTrimmingMode, VigilanceTextKind), so a choice carries over to
 * the next opening. The two Run functions build a dialog on the stack for a pane and return when
 * it closes.
 */
#include "app/workspace/lyr_workspace_dlg_vsp.h"

#include "app/document/dialog_fields.h"

#include <algorithm>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/workspace/lyr_workspace_vsp_view.h"
#include "app/workspace/workspace_settings.h"
#include "app/workspace/workspace_stage_strings.h"
#include "app/workspace/workspace_text_out.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"

LyrWorkspaceDlgVSPFind::LyrWorkspaceDlgVSPFind(CQLM2_AnalyzerDoc* doc, LyrWorkspaceVSPView* pane, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), m_pDoc(doc), m_pPane(pane) {}

// Destroys the three time-point panel windows before the unique_ptrs free them; the null checks
// cover a dialog that closed before OnInitDialog created the panels.
LyrWorkspaceDlgVSPFind::~LyrWorkspaceDlgVSPFind() {
  for (auto* p : {division_.get(), start_.get(), end_.get()})
    if (p != nullptr && p->IsWindow()) p->DestroyWindow();
}

bool LyrWorkspaceDlgVSPFind::OnInitDialog() {
  // With no document or a zero epoch length both counts are 0, and the ranges below fall back to
  // their minimum. Example: RecordSeconds 95 and EpochSeconds 30 give whole = 3, so the end panel
  // starts at epoch 2.
  const int epochs = m_pDoc != nullptr && EpochSeconds > 0 ? m_pDoc->GetDivNum(EpochSeconds) : 0;
  const int whole = m_pDoc != nullptr && EpochSeconds > 0 ? m_pDoc->RecordSeconds / EpochSeconds : 0;
  division_ = std::make_unique<LyrDlgTimePoint>(this);
  start_ = std::make_unique<LyrDlgTimePoint>(this);
  end_ = std::make_unique<LyrDlgTimePoint>(this);
  for (auto [panel, frame] : {std::pair{division_.get(), kDivisionFrame}, std::pair{start_.get(), kStartFrame},
                              std::pair{end_.get(), kEndFrame}}) {
    // Each panel needs the document before CreatePanel builds it in its frame.
    panel->m_pDoc = m_pDoc;
    panel->CreatePanel(this, frame);
    panel->SetTimeMode(static_cast<std::int16_t>(ClockTimeDisplay));
  }
  division_->SetCaption(res::LoadString(IDS_VSP_DIVISION));
  start_->SetCaption(res::LoadString(IDS_SD_START_CAPTION));
  end_->SetCaption(res::LoadString(IDS_SD_END_CAPTION));
  // Epochs are zero-based; the max keeps the range at 0..0 when there are no epochs.
  start_->SetRange(0, std::max(epochs - 1, 0));
  end_->SetRange(0, std::max(epochs - 1, 0));
  start_->SetEpoch(0);
  end_->SetEpoch(std::max(whole - 1, 0));
  // The division is counted from 1. Example: stored division 10, whole 3, epochs 4 gives min(10,
  // 3) = 3, clamped into 1..4, so 3; with whole 0 the min is 0 and the clamp raises it to 1.
  division_->SetRange(1, std::max(epochs, 1));
  division_->SetEpoch(std::clamp(std::min<int>(TextOutputTimeDivision, whole), 1, std::max(epochs, 1)));
  // Only mode 1 selects Auto, any other stored value selects Manual; the artifact box always opens
  // unchecked.
  CheckRadioButton(kManual, kAuto, VigilanceTrimmingMode == 1 ? kAuto : kManual);
  CheckDlgButton(kArtifact, 0);
  return true;
}

void LyrWorkspaceDlgVSPFind::OnOK() {
  ui::WaitCursor wait;
  TextOutputTimeDivision = division_ ? division_->GetEpoch() : TextOutputTimeDivision;
  int first = start_ ? start_->GetEpoch() : 0;
  int last = end_ ? end_->GetEpoch() : 0;
  // A span entered backwards is applied in ascending order.
  if (first > last) std::swap(first, last);
  // The mode and the pane's artifact flag are set first, so they are in place when Apply runs.
  VigilanceTrimmingMode = IsDlgButtonChecked(kAuto) != 0 ? 1 : 0;
  if (m_pPane != nullptr) {
    m_pPane->ArtifactSeparate = IsDlgButtonChecked(kArtifact) != 0 ? 1 : 0;
    ApplyResult = m_pPane->Apply(first, last, 0, nullptr);
  }
  // The dialog closes with IDOK even when there is no pane and nothing was applied.
  EndDialog(ui::IDOK);
}

void LyrWorkspaceDlgVSPFind::OnCancel() {
  // Only a division the field takes is kept: a text that is no number is not stored at Cancel.
  if (division_ && RefuseDeclaredField(*division_, IDC_TP_EPOCH).empty())
    TextOutputTimeDivision = division_->GetEpoch();
  EndDialog(ui::IDCANCEL);
}

LyrWorkspaceDlgTextOutVSP::LyrWorkspaceDlgTextOutVSP(CQLM2_AnalyzerDoc* doc, LyrWorkspaceVSPView* pane,
                                                     ui::Window* parent)
    : LyrWorkspaceTextOutDlg(kTemplateId, doc, pane != nullptr ? &pane->FileName : nullptr, parent), m_pPane(pane) {
  // The radio buttons write the shared kind at the click, not at OK, so the choice is kept even if
  // the dialog is cancelled.
  MapCommand(kTransition, [] { VigilanceTextKind = 0; });
  MapCommand(kCountPerDuration, [] { VigilanceTextKind = 1; });
}

bool LyrWorkspaceDlgTextOutVSP::OnInitDialog() {
  CheckRadioButton(kTransition, kCountPerDuration, VigilanceTextKind == 1 ? kCountPerDuration : kTransition);
  // The suffix follows the kind at opening; the radio commands only change the kind, not the file
  // name.
  if (m_pPane != nullptr && m_pDoc != nullptr)
    m_pPane->FileName = WorkspaceOutputPath(*m_pDoc, VigilanceTextKind == 1 ? "_VSct" : "_VStrn");
  // The base runs after FileName is set, because the constructor handed it a pointer to the pane's
  // FileName.
  return LyrWorkspaceTextOutDlg::OnInitDialog();
}

int LyrWorkspaceDlgTextOutVSP::Write() {
  if (m_pPane == nullptr) return 0;
  const std::string path = m_pPane->FileName;
  // Kind and clipboard flags are reduced to 0 or 1, and the range is the pane's current
  // RangeStart..RangeEnd.
  return m_pPane->OutputText(VigilanceTextKind == 1 ? 1 : 0, OutputToClipboard == 1 ? 1 : 0, path,
                            m_pPane->RangeStart, m_pPane->RangeEnd, 0);
}

std::uint32_t LyrWorkspaceDlgTextOutVSP::FailureText() const { return IDS_VSP_TEXT_FAILED; }

// A null pane opens no dialog.
void RunVSPSetupDialog(LyrWorkspaceVSPView* pane, ui::Window* parent) {
  if (pane == nullptr) return;
  LyrWorkspaceDlgVSPFind dlg(pane->Doc(), pane, parent);
  dlg.DoModal();
}

void RunVSPTextDialog(LyrWorkspaceVSPView* pane, ui::Window* parent) {
  if (pane == nullptr) return;
  LyrWorkspaceDlgTextOutVSP dlg(pane->Doc(), pane, parent);
  dlg.DoModal();
}
