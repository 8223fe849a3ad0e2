/*
 * Lists the seizure marks found between two time panels, with a "*****" row each time a division
 * of TimeDivisionMinutes is crossed, as produced by ScanDetectedWaves. Find fills the list, and a
 * click on a row sends the epoch number in its second column to m_JumpToEpoch. Output writes the
 * same scan as a text file through DetectListText. Find and Output both read and clamp the
 * division field first, so they always use the same value.
 */
#include "app/frame/lyr_dlg_detect_list.h"
#include "app/document/typed_numbers.h"

#include <cstdio>
#include <cstdlib>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/seizure_finding.h"
#include "app/frame/detect_list_scan.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/ui/common_dialogs.h"

// Global, so the division typed in the field is kept between openings of the dialog.
std::int32_t TimeDivisionMinutes = 60;

LyrDlgDetectList::LyrDlgDetectList(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_DETECT_LIST, parent), m_pDoc(doc) {
  MapCommand(IDC_DL_FIND, [this] { OnFind(); });
  MapCommand(IDC_DL_OUTPUT, [this] { OnOutput(); });
  MapNotify(IDC_DL_LIST, ui::NM_CLICK, [this] { OnListClick(); });
}

LyrDlgDetectList::~LyrDlgDetectList() = default;

bool LyrDlgDetectList::OnInitDialog() {
  ui::Control list = Item(IDC_DL_LIST);
  list.SetFullRowSelect(true);
  list.InsertColumn(0, res::LoadString(IDS_SD_COL_TIME), 100);
  list.InsertColumn(1, res::LoadString(IDS_SD_COL_EPOCH), 40);
  list.InsertColumn(2, res::LoadString(IDS_SD_COL_LATENCY), 40);
  list.InsertColumn(3, res::LoadString(IDS_SD_COL_DURATION), 40);
  start_ = std::make_unique<LyrDlgTimePointCompact>(this);
  end_ = std::make_unique<LyrDlgTimePointCompact>(this);
  // The two panels lie in their frames in the window, not in windows of their own.
  start_->CreatePanel(this, IDC_DL_START_FRAME);
  end_->CreatePanel(this, IDC_DL_END_FRAME);
  for (LyrDlgTimePointCompact* p : {start_.get(), end_.get()}) {
    p->m_pDoc = m_pDoc;
    p->SetTimeMode(static_cast<std::int16_t>(ClockTimeDisplay));
  }
  start_->SetCaption(res::LoadString(IDS_SD_START_CAPTION));
  end_->SetCaption(res::LoadString(IDS_SD_END_CAPTION));
  start_->SetSeconds(0);
  // The range opens on the whole recording: from 0 to the recording's length in seconds.
  end_->SetSeconds(m_pDoc ? m_pDoc->GetRecordSec() : 0);
  SetDlgItemInt(IDC_DL_DIVISION, TimeDivisionMinutes);
  return true;
}

void LyrDlgDetectList::ReadDivision() {
  // The value is kept within 1..1000000 and written back so the field shows it; for example, 0
  // becomes 1.
  long long v = GetDlgItemInt(IDC_DL_DIVISION);
  if (v < 1) v = 1;
  if (v > 1000000) v = 1000000;
  TimeDivisionMinutes = static_cast<std::int32_t>(v);
  SetDlgItemInt(IDC_DL_DIVISION, TimeDivisionMinutes);
}

namespace {

std::vector<DetectScanEntry> Scan(const CQLM2_AnalyzerDoc* doc, std::int32_t a, std::int32_t b) {
  if (!doc) return {};
  DetectScanInput in{SeizureMarks.data(), static_cast<std::int64_t>(SeizureMarks.size()), a, b,
                     TimeDivisionMinutes};
  return ScanDetectedWaves(in);
}

// The label keeps the document pointer, so it can be used only while that document lives; here
// each one is used within the call that makes it.
std::function<std::string(std::int64_t)> TimeLabel(const CQLM2_AnalyzerDoc* doc) {
  return [doc](std::int64_t ms) {
    std::string s;
    doc->GetMSecTimeString(ClockTimeDisplay, ms, &s);
    return s;
  };
}

}  // namespace

void LyrDlgDetectList::OnFind() {
  ReadDivision();
  ui::Control list = Item(IDC_DL_LIST);
  // The list is cleared before the document check, so without a document it stays empty.
  list.DeleteAllItems();
  if (!m_pDoc) return;
  for (const DetectScanEntry& e : Scan(m_pDoc, start_->GetSeconds(), end_->GetSeconds())) {
    if (e.divisionMark) {
      // Division rows fill only the first column, which OnListClick relies on to skip them.
      list.InsertItem(-1, "*****");
      continue;
    }
    const DetectRowTexts r = DetectRowOf(e, EpochSeconds, TimeLabel(m_pDoc));
    const int row = list.InsertItem(-1, r.time);
    list.SetItemText(row, 1, r.epoch);
    list.SetItemText(row, 2, r.latency);
    list.SetItemText(row, 3, r.duration);
  }
}

void LyrDlgDetectList::ClearRows() {
  if (IsWindow()) Item(IDC_DL_LIST).DeleteAllItems();
}

void LyrDlgDetectList::OnListClick() {
  ui::Control list = Item(IDC_DL_LIST);
  for (int row : list.GetSelectedIndexes()) {
    const std::string text = list.GetItemText(row, 1);
    // A division row has no epoch: nothing to jump to.
    if (text.empty() || !m_JumpToEpoch) continue;
    // Every selected row with an epoch triggers its own jump, in the order of the selection.
    m_JumpToEpoch(static_cast<std::int32_t>(WholeNumberOf(text)));
  }
}

bool LyrDlgDetectList::WriteList(const std::string& path) {
  // Reads the division field first, so the file uses the same clamped value the field shows.
  ReadDivision();
  if (!m_pDoc) return false;
  const std::string text = DetectListText(Scan(m_pDoc, start_->GetSeconds(), end_->GetSeconds()), TimeDivisionMinutes,
                                          EpochSeconds, TimeLabel(m_pDoc));
  // Written beside and renamed into place, as every save: only onto a plain file or a new one.
  return sys::WriteFileAtomic(path, text);
}

void LyrDlgDetectList::OnOutput() {
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     res::LoadString(IDS_SD_TEXT_FILE_FILTER), this);
  dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
  // The save dialog opens in LastFolderPath.
  dlg.SetInitialFolder(LastFolderPath);
  if (dlg.DoModal() != ui::IDOK) return;
  WriteList(dlg.GetPathName());
}
