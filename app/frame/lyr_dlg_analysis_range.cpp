/*
 * Implements two dialogs. "Analysis Range" has two compact time panels for the start and the end
 * of the range. A cursor button hides the dialog and sets RawPreviewMode to 3 while the user picks
 * a time on the raw page; the frame then calls SetPickedSeconds or EndPick to show it again. OK
 * checks the minimum length, may rebuild the document's epochs, then writes per-channel sample
 * offsets and a length cut to whole epochs. Cancel writes back the offsets and length saved by the
 * frame. "Wait Time" maps a radio choice, plus a free value, onto WaitingTime.
 */
#include "app/frame/lyr_dlg_analysis_range.h"

#include <algorithm>
#include <cstdio>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_rules.h"
#include "app/widgets/shared_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

LyrDlgAnalysisRange::LyrDlgAnalysisRange(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_ANALYSIS_RANGE, parent), m_pDoc(doc) {
  // The numbers passed here become m_Picking: 0 picks the start and 1 picks the end.
  MapCommand(IDC_AR_START_CURSOR, [this] { OnCursor(0); });
  MapCommand(IDC_AR_END_CURSOR, [this] { OnCursor(1); });
  MapCommand(IDC_AR_RESET, [this] { OnReset(); });
}

LyrDlgAnalysisRange::~LyrDlgAnalysisRange() = default;

bool LyrDlgAnalysisRange::OnInitDialog() {
  start_ = std::make_unique<LyrDlgTimePointCompact>(this);
  end_ = std::make_unique<LyrDlgTimePointCompact>(this);
  start_->CreatePanel(this, IDC_AR_START_FRAME);
  end_->CreatePanel(this, IDC_AR_END_FRAME);
  // Rate of channel 0, or 0 when there is no document or the rate is not positive; a zero rate
  // makes the start below fall back to 0.
  const ChannelRate first{m_pDoc && m_pDoc->ChInfo[0].rate > 0 ? static_cast<std::uint32_t>(m_pDoc->ChInfo[0].rate) : 0u, 0};
  for (LyrDlgTimePointCompact* p : {start_.get(), end_.get()}) {
    p->m_pDoc = m_pDoc;
    p->SetTimeMode(static_cast<std::int16_t>(ClockTimeDisplay));
  }
  start_->SetCaption(res::LoadString(IDS_SD_START_CAPTION));
  end_->SetCaption(res::LoadString(IDS_SD_END_CAPTION));
  // The panels open on the range in force, kept in the saved values: the frame shows the whole
  // recording meanwhile, so the channels' own start offsets are 0 here. Without a saved length
  // (nothing analysed yet) the end is the recording's end.
  const std::int32_t start = first.rate > 0 ? m_SavedStart[0] / static_cast<std::int32_t>(first.rate) : 0;
  const std::int32_t recordEnd = m_pDoc ? m_pDoc->GetRecordSec() : 0;
  start_->SetSeconds(start);
  end_->SetSeconds(m_SavedLength > 0 ? std::min(start + m_SavedLength, recordEnd) : recordEnd);
  // -1 means no pick is under way.
  m_Picking = -1;
  m_Shown = 1;
  return true;
}

void LyrDlgAnalysisRange::OnCursor(std::int16_t which) {
  // RawPreviewMode stays 3 until EndPick puts it back to 0.
  RawPreviewMode = 3;
  m_Picking = which;
  ShowWindow(ui::SW_HIDE);
  m_Shown = 0;
}

void LyrDlgAnalysisRange::SetPickedSeconds(std::int32_t seconds) {
  // With no pick under way (-1), neither panel changes, but EndPick still shows the dialog.
  if (m_Picking == 0 && start_) start_->SetSeconds(seconds);
  if (m_Picking == 1 && end_) end_->SetSeconds(seconds);
  EndPick();
}

void LyrDlgAnalysisRange::EndPick() {
  RawPreviewMode = 0;
  m_Picking = -1;
  ShowWindow(ui::SW_SHOW);
  m_Shown = 1;
}

void LyrDlgAnalysisRange::OnReset() {
  if (!m_pDoc) return;
  // Reset zeroes the document's offsets at once; only Cancel brings back the saved offsets.
  for (LyrChInfo& ch : m_pDoc->ChInfo) ch.startOffset = 0;
  start_->SetSeconds(0);
  end_->SetSeconds(m_pDoc->GetRecordSec());
}

void LyrDlgAnalysisRange::OnOK() {
  if (!m_pDoc || !start_ || !end_) return;
  std::int32_t a = start_->GetSeconds();
  std::int32_t b = end_->GetSeconds();
  // The two times may be given in either order.
  if (a > b) std::swap(a, b);
  const std::int32_t length = b - a;
  // For example, 100 s to 190 s gives 90, which is under 120, so the user is told and the dialog
  // stays open.
  if (length < kMinAnalysisSeconds) {
    char text[160];
    std::snprintf(text, sizeof text, res::LoadString(IDS_SD_DATA_TOO_SHORT).c_str(), kMinAnalysisSeconds);
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  // Declining the question, or a failed epoch rebuild or mark allocation, cancels the whole
  // dialog, which restores the saved values.
  if (ResultModifiedState == 2 || m_pDoc->ScreeningMarker != -1) {
    ui::MessageBeep(ui::MB_ICONQUESTION);
    if (ui::MessageBox(res::LoadString(IDS_SD_CONDITION_CHANGED), ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) {
      OnCancel();
      return;
    }
    const int epochs = m_pDoc->GetDivNum(EpochSeconds);
    if (m_pDoc->Init4ChangeEpochTime(epochs, EpochSeconds, m_pDoc->RecordInfo.channelCount, 1) == 0 ||
        m_pDoc->AllocateMark() == 0) {
      OnCancel();
      return;
    }
  }
  m_pDoc->ScreeningMarker = -1;
  ResultModifiedState = 0;
  // Offsets are in samples: at rate 256, a start of 100 s gives 25600.
  for (LyrChInfo& ch : m_pDoc->ChInfo) ch.startOffset = ch.rate * a;
  const std::int32_t e = std::max<std::int32_t>(EpochSeconds, 1);
  // The length is cut down to whole epochs, and the epoch length is at least 1 to avoid dividing
  // by zero; for example, 700 s with 30 s epochs gives 690.
  m_pDoc->RecordSeconds = length / e * e;
  EndDialog(1);
}

void LyrDlgAnalysisRange::OnCancel() {
  if (m_pDoc) {
    // Writes back the offsets the frame saved before opening, including any that Reset zeroed.
    for (std::size_t i = 0; i < m_pDoc->ChInfo.size(); ++i) m_pDoc->ChInfo[i].startOffset = m_SavedStart[i];
    m_pDoc->RecordSeconds = m_SavedLength;
  }
  // 2 is the Cancel result; OnOK ends with 1.
  EndDialog(2);
}

// ---- Wait time ------------------------------------------------------------------------------

LyrDlgWaitTime::LyrDlgWaitTime(ui::Window* parent) : ui::Dialog(IDD_WAIT_TIME, parent) {
  for (int id : {IDC_WAIT_NONSTOP, IDC_WAIT_1SEC, IDC_WAIT_2SEC, IDC_WAIT_5SEC, IDC_WAIT_FREE}) {
    // Each choice toggles the edit field: it is editable only under Free and read-only under every
    // other choice.
    MapCommand(static_cast<std::uint32_t>(id), [this, id] { Item(IDC_WAIT_EDIT).SetReadOnly(id != IDC_WAIT_FREE); });
  }
}

bool LyrDlgWaitTime::OnInitDialog() {
  const int radio = WaitTimeRadioOf(WaitingTime);
  CheckRadioButton(IDC_WAIT_5SEC, IDC_WAIT_FREE, radio);
  SetDlgItemInt(IDC_WAIT_EDIT, WaitingTime);
  // The free time is checked (by its declaration) only while Free is chosen: the edit is
  // read-only otherwise.
  Item(IDC_WAIT_EDIT).SetReadOnly(radio != IDC_WAIT_FREE);
  return true;
}

void LyrDlgWaitTime::OnOK() {
  const int radio = GetCheckedRadioButton(IDC_WAIT_5SEC, IDC_WAIT_FREE);
  // The edit field is read only under Free; every other choice passes 0 and leaves the value to
  // WaitTimeOf.
  WaitingTime = WaitTimeOf(radio, radio == IDC_WAIT_FREE ? GetDlgItemInt(IDC_WAIT_EDIT) : 0);
  EndDialog(ui::IDOK);
}
