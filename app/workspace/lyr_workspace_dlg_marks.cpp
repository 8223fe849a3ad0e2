/*
 * Implements the two mark text outputs and the mark-type window of the workspace. The output base
 * builds two epoch time panels and a multi-select list of the mark types whose trigger detection
 * is on. "Output" then checks the destination, asks before replacing a file, runs the subclass's
 * CheckValues, opens a WorkspaceTextOut and passes the epoch range and the chosen type indexes to
 * the subclass's Write. The sum-up subclass adds a time division that is checked against the
 * recording's minutes. The mark-type window edits the document's types directly and keeps a copy
 * from opening for Cancel. After each apply it rebuilds the mark runs and refreshes the frame and
 * the mark pane; the workspace frame holds at most one such window.
 */
#include "app/workspace/lyr_workspace_dlg_marks.h"

#include "app/document/dialog_fields.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/mark_runs.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/workspace/workspace_settings.h"
#include "app/workspace/workspace_stage_strings.h"
#include "app/workspace/workspace_text_out.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/system/code_page.h"
#include "platform/system/file_system.h"
#include "platform/system/locale.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_end.h"

namespace {
// Follows main frame, then workspace view, then mark view; a null at any step yields null, and
// callers fall back to the document's own flags.
LyrWorkspaceMarkView* MarkPaneView() {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  LyrWorkspaceDummyView* ws = frame != nullptr ? frame->WorkspaceView() : nullptr;
  return ws != nullptr ? ws->MarkView() : nullptr;
}

// Fills the resource string's placeholder with value; the buffer holds the format, the value and
// 16 bytes more, and snprintf cuts off anything longer.
std::string Formatted(std::uint32_t id, const std::string& value) {
  const std::string format = res::LoadString(id);
  std::vector<char> text(format.size() + value.size() + 16);
  std::snprintf(text.data(), text.size(), format.c_str(), value.c_str());
  return text.data();
}
}  // namespace

// ---- The two outputs ----

LyrWorkspaceDlgMarkOutput::LyrWorkspaceDlgMarkOutput(int templateId, CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(templateId, parent), m_pDoc(doc) {
  // The destination and delimiter radios write the shared settings at once, so the choice holds
  // even if no output follows; the path button is live only for file output.
  MapCommand(kFile, [this] {
    OutputToClipboard = 0;
    EnableItem(kPath, true);
  });
  MapCommand(kClipboard, [this] {
    OutputToClipboard = 1;
    EnableItem(kPath, false);
  });
  MapCommand(kComma, [] { OutputDelimiterIsTab = 0; });
  MapCommand(kTab, [] { OutputDelimiterIsTab = 1; });
  MapCommand(kPath, [this] { OnPath(); });
  MapCommand(kOutput, [this] { OnOutput(); });
}

// The time panels are child windows created in OnInitDialog; any still alive are destroyed here
// before the unique_ptrs delete them.
LyrWorkspaceDlgMarkOutput::~LyrWorkspaceDlgMarkOutput() {
  for (auto* p : {start_.get(), end_.get()})
    if (p != nullptr && p->IsWindow()) p->DestroyWindow();
}

bool LyrWorkspaceDlgMarkOutput::OnInitDialog() {
  // whole counts only complete epochs, e.g. 3605 s at 30 s gives 120, so the end panel starts at
  // 119; both counts are 0 without a document or with a non-positive epoch length.
  const int epochs = m_pDoc != nullptr && EpochSeconds > 0 ? m_pDoc->GetDivNum(EpochSeconds) : 0;
  const int whole = m_pDoc != nullptr && EpochSeconds > 0 ? m_pDoc->RecordSeconds / EpochSeconds : 0;
  start_ = std::make_unique<LyrDlgTimePoint>(this);
  end_ = std::make_unique<LyrDlgTimePoint>(this);
  for (auto [panel, frame] : {std::pair{start_.get(), kStartFrame}, std::pair{end_.get(), kEndFrame}}) {
    panel->m_pDoc = m_pDoc;
    panel->CreatePanel(this, frame);
    panel->SetTimeMode(static_cast<std::int16_t>(ClockTimeDisplay));
    // With no epochs the range collapses to 0..0 instead of 0..-1.
    panel->SetRange(0, std::max(epochs - 1, 0));
  }
  start_->SetCaption(res::LoadString(IDS_SD_START_CAPTION));
  end_->SetCaption(res::LoadString(IDS_SD_END_CAPTION));
  start_->SetEpoch(0);
  end_->SetEpoch(std::max(whole - 1, 0));
  const bool clipboard = OutputToClipboard == 1;
  CheckRadioButton(kFile, kClipboard, clipboard ? kClipboard : kFile);
  EnableItem(kPath, !clipboard);
  CheckRadioButton(kComma, kTab, OutputDelimiterIsTab == 1 ? kTab : kComma);

  ui::Control list = Item(kTypeList);
  list.SetFullRowSelect(true);
  list.SetMultiSelect(true);
  list.InsertColumn(0, res::LoadString(IDS_MK_TYPE), 160);
  const LyrWorkspaceMarkView* pane = MarkPaneView();
  if (m_pDoc != nullptr) {
    int row = 0;
    // Rows are numbered 1, 2, ... over the detected types only, so the row index is not the type
    // index; OnOutput walks the types in the same order to map back.
    for (int t = 0; t < kMarkTypeCount; ++t) {
      const MarkTypeParam::Item& item = m_pDoc->Params.markType.items[static_cast<std::size_t>(t)];
      if (item.triggerDetect != 1) continue;
      ++row;
      const int r = list.InsertItem(-1, std::to_string(row) + ": " + item.name);
      // Preselection follows the mark pane's shown flags when the pane exists, otherwise each
      // type's own show flag.
      const bool listed = pane != nullptr ? pane->ShownFlags[static_cast<std::size_t>(t)] == 1 : item.show == 1;
      list.SetSelected(r, listed);
    }
  }
  // A path from an earlier opening is not kept; each opening starts with no path and no replace
  // confirmation.
  m_ReplaceConfirmed = 0;
  m_Path.clear();
  SetDlgItemText(kPathText, m_Path);
  return true;
}

// The save dialog has already asked about overwriting, so a chosen file that exists counts as
// confirmed; cancelling keeps the previous path.
void LyrWorkspaceDlgMarkOutput::OnPath() {
  ui::FileDialog dlg(false, "txt", {}, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     res::LoadString(IDS_SD_TEXT_FILE_FILTER), this);
  dlg.SetTitle(res::LoadString(IDS_SD_TEXT_FILE_TITLE));
  if (!LastFolderPath.empty()) dlg.SetInitialFolder(LastFolderPath);
  if (dlg.DoModal() != ui::IDOK || dlg.GetPathName().empty()) return;
  m_Path = dlg.GetPathName();
  m_ReplaceConfirmed = sys::FileExists(m_Path) ? 1 : 0;
  SetDlgItemText(kPathText, m_Path);
}

void LyrWorkspaceDlgMarkOutput::OnOutput() {
  // Order matters: a missing path shows a message and opens the file dialog, and the user must
  // press Output again; an unconfirmed existing file is asked about with Cancel as default; only
  // then are the values checked and the destination opened.
  const bool toFile = OutputToClipboard != 1;
  if (toFile && m_Path.empty()) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(IDS_WS_FILE_NOT_SELECTED, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    OnPath();
    return;
  }
  if (toFile && sys::FileExists(m_Path) && m_ReplaceConfirmed == 0) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    if (ui::MessageBox(Formatted(IDS_MK_REPLACE, m_Path), ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION | ui::MB_DEFBUTTON2) !=
        ui::IDOK)
      return;
  }
  // The values are checked before the file is touched.
  if (!CheckValues()) return;
  WorkspaceTextOut out;
  // Open takes 0 for a file and 1 for the clipboard; a refused open returns silently, any other
  // failure is reported.
  if (m_pDoc == nullptr || !out.Open(toFile ? 0 : 1, m_Path)) {
    if (out.Refused()) return;
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(IDS_WS_SAVE_FAILED, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return;
  }
  int first = start_ ? start_->GetEpoch() : 0;
  int last = end_ ? end_->GetEpoch() : 0;
  // A reversed range is swapped, so start 50 and end 10 output epochs 10 to 50.
  if (first > last) std::swap(first, last);
  std::vector<int> types;
  const ui::Control list = Item(kTypeList);
  // row advances only for detected types, matching the insertion order: with types 0 and 3
  // detected, row 0 maps to type 0 and row 1 to type 3.
  int row = 0;
  for (int t = 0; t < kMarkTypeCount; ++t) {
    if (m_pDoc->Params.markType.items[static_cast<std::size_t>(t)].triggerDetect != 1) continue;
    if (list.IsSelected(row++)) types.push_back(t);
  }
  bool ok = Write(out, first, last, types);
  // A failure in Finish turns a successful Write into a failure message.
  if (!out.Finish()) ok = false;
  if (ok) {
    ui::MessageBeep(ui::MB_ICONINFORMATION);
    ui::MessageBoxId(IDS_WS_OUTPUT_DONE, ui::MB_OK | ui::MB_ICONINFORMATION);
  } else {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(IDS_WS_SAVE_FAILED, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
}

bool LyrWorkspaceDlgMarkList::Write(WorkspaceTextOut& out, int startEpoch, int endEpoch,
                                    const std::vector<int>& types) {
  return WriteMarkList(*m_pDoc, out, startEpoch, endEpoch, types);
}

int LyrWorkspaceDlgMarkSumUp::RecordMinutes() const {
  // Rounds up to whole minutes: 61 s gives 2, 0 s or a negative value gives 0.
  const int seconds = m_pDoc != nullptr ? std::max(m_pDoc->RecordSeconds, 0) : 0;
  return (seconds + 59) / 60;
}

bool LyrWorkspaceDlgMarkSumUp::OnInitDialog() {
  // The base builds the panels and the list first; this adds the division field and its label.
  LyrWorkspaceDlgMarkOutput::OnInitDialog();
  const int minutes = RecordMinutes();
  char label[128];
  // Past 10080 minutes the label's upper end shows the IDS_MK_WEEK text in place of the number.
  const std::string most = minutes > 10080 ? res::LoadString(IDS_MK_WEEK) : std::to_string(minutes);
  std::snprintf(label, sizeof label, res::LoadString(IDS_MK_RANGE_LABEL).c_str(), "1", most.c_str());
  SetDlgItemText(kRangeLabel, label);
  // The stored division is shown capped at the recording's minutes, e.g. 60 stored with a
  // 45-minute recording shows 45.
  SetDlgItemText(kDivision, std::to_string(std::min<long long>(MarkSumUpTimeDivision, minutes)));
  // The division is refused by the range the label shows (the recording's minutes), not by every
  // division a setting could hold, and before the file is touched.
  const StoredLimit divisions{"mark sum-up division", 1, static_cast<double>(std::max(minutes, 1)), true};
  SetFieldCheck(kDivision, [divisions, label = FieldLabelOf(kDivision)](const std::string& text) {
    return RefuseTypedNumber(text, divisions, label, false);
  });
  return true;
}

bool LyrWorkspaceDlgMarkSumUp::CheckValues() {
  // The sign is dropped, so "-15" is read as 15; the accepted range is 1 to RecordMinutes, so a
  // recording of 0 minutes refuses every value.
  const long long value = std::llabs(WholeNumberOf(GetDlgItemText(kDivision)));
  if (value < 1 || value > RecordMinutes()) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(Formatted(IDS_WS_CONTRADICTION, res::LoadString(IDS_MK_TIME_DIVISION)),
                   ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return false;
  }
  division_ = static_cast<int>(value);
  // The accepted division is kept for Write and also stored as the shared setting for the next
  // opening.
  MarkSumUpTimeDivision = static_cast<std::uint32_t>(value);
  return true;
}

bool LyrWorkspaceDlgMarkSumUp::Write(WorkspaceTextOut& out, int startEpoch, int endEpoch,
                                     const std::vector<int>& types) {
  return WriteMarkSumUp(*m_pDoc, out, startEpoch, endEpoch, division_, types);
}

// ---- Mark types ----

LyrWorkspaceDlgMarkType::LyrWorkspaceDlgMarkType(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), m_pDoc(doc) {
  // Each type's colour button is mapped to its own index; Preview applies the fields without
  // closing.
  for (int t = 0; t < kMarkTypeCount; ++t) MapCommand(kColor + t, [this, t] { OnColor(t); });
  MapCommand(kPreview, [this] { ApplyMarkTypes(); });
}

bool LyrWorkspaceDlgMarkType::OnInitDialog() {
  if (m_pDoc == nullptr) return true;
  // Taken before any edit, since OnColor and Preview change the document at once and Cancel
  // restores from this copy.
  kept_ = m_pDoc->Params.markType.items;
  char text[128];
  for (int t = 0; t < kMarkTypeCount; ++t) {
    const MarkTypeParam::Item& item = m_pDoc->Params.markType.items[static_cast<std::size_t>(t)];
    const bool on = item.triggerDetect == 1;
    const bool channel = item.triggerChannel != -1;
    // Types with detection off show empty, disabled name, level and invalid-time fields; only
    // their show box keeps its state.
    SetDlgItemText(kName + t, on ? std::string(item.name) : std::string());
    EnableItem(kName + t, on);
    CheckDlgButton(kShow + t, item.show == 1 ? 1 : 0);
    EnableItem(kShow + t, on);
    EnableItem(kColor + t, on);
    // Only channel indexes 0..31 are labelled "n:name" (1-based); -1 and any other value show the
    // "none" text.
    if (channel && item.triggerChannel >= 0 && item.triggerChannel < 32) {
      std::snprintf(text, sizeof text, "%3d:%s", item.triggerChannel + 1,
                    m_pDoc->ChInfo[static_cast<std::size_t>(item.triggerChannel)].name.c_str());
      SetDlgItemText(kChannel + t, text);
    } else {
      SetDlgItemText(kChannel + t, res::LoadString(IDS_WS_CHANNEL_NONE));
    }
    // The channel field is display only and always disabled.
    EnableItem(kChannel + t, false);
    SetDlgItemText(kDirection + t, res::LoadString(item.direction == 0 ? IDS_WS_UP_DOWN : IDS_WS_DOWN_UP));
    EnableItem(kDirection + t, on);
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(item.triggerLevel));
    SetDlgItemText(kLevel + t, on ? std::string(text) : std::string());
    EnableItem(kLevel + t, on);
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(item.invalidTimeS));
    SetDlgItemText(kInvalid + t, on ? std::string(text) : std::string());
    // The invalid time is editable only for a detected type that has a trigger channel.
    EnableItem(kInvalid + t, on && channel);
    // The swatch reads the colour from the document on each paint, so OnColor only needs to
    // invalidate.
    Item(kSwatch + t).SetOverlayPainter([this, t](draw::Dc& dc, const ui::Rect& client) {
      if (m_pDoc != nullptr)
        dc.FillSolidRect(client, m_pDoc->Params.markType.items[static_cast<std::size_t>(t)].colour);
    });
  }
  return true;
}

void LyrWorkspaceDlgMarkType::OnColor(int type) {
  if (m_pDoc == nullptr) return;
  std::uint32_t colour = m_pDoc->Params.markType.items[static_cast<std::size_t>(type)].colour;
  if (ui::ChooseColor(this, colour) != ui::IDOK) return;
  // The colour goes into the document at once, not at OK; Cancel puts it back through kept_.
  m_pDoc->Params.markType.items[static_cast<std::size_t>(type)].colour = colour;
  for (int t = 0; t < kMarkTypeCount; ++t) Item(kSwatch + t).Invalidate();
}

void LyrWorkspaceDlgMarkType::AfterChange() {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  LyrWorkspaceMarkView* pane = MarkPaneView();
  // Runs are rebuilt before the frames redraw so the redraw shows the new runs; without a mark
  // pane the work ends after the redraw.
  if (m_pDoc != nullptr) BuildMarkRuns(m_pDoc->Marks, m_pDoc->Params.markType);
  if (frame != nullptr) frame->RedrawRawFrames(-1);
  if (pane == nullptr) return;
  pane->UpdateMarkTypeFlags();
  pane->FillMarkTypeList();
  pane->Follow();
}

int LyrWorkspaceDlgMarkType::ApplyMarkTypes() {
  if (m_pDoc == nullptr) return 0;
  for (int t = 0; t < kMarkTypeCount; ++t) {
    MarkTypeParam::Item& item = m_pDoc->Params.markType.items[static_cast<std::size_t>(t)];
    if (item.triggerDetect != 1) continue;
    // (The platform has refused a name its 29 bytes cannot keep whole.)
    item.name = sys::HeldText(GetDlgItemText(kName + t), 29, sys::AnsiCodePage());
    item.show = IsDlgButtonChecked(kShow + t) != 0 ? 1 : 0;
    if (item.triggerChannel == -1) continue;
    const std::string typed = GetDlgItemText(kInvalid + t);
    char what[64];
    std::snprintf(what, sizeof what, res::LoadString(IDS_WS_MARK_INVALID_TIME).c_str(), t + 1);
    // A field of only spaces or tabs counts as empty and gets the "not specified" text; a negative
    // number such as -1 gets the "plus value" text.
    const bool empty = typed.find_first_not_of(" \t") == std::string::npos;
    const double value = empty ? 0.0 : NumberOf(typed);
    if (empty || value < 0.0) {
      ui::MessageBox(res::LoadString(IDS_WS_MARK_AUTO) + Formatted(empty ? IDS_WS_NOT_SPECIFIED : IDS_WS_PLUS_VALUE, what),
                     ui::MB_OK | ui::MB_ICONEXCLAMATION);
      Item(kInvalid + t).SetFocus();
      // Returns before AfterChange: earlier types already hold their new fields, and this field
      // keeps the focus.
      return 0;
    }
    item.invalidTimeS = static_cast<float>(value);
  }
  AfterChange();
  return 1;
}

void LyrWorkspaceDlgMarkType::OnOK() {
  if (ApplyMarkTypes() == 0) return;
  // Only state 1 is moved to 2; other states are left as they are.
  if (ResultModifiedState == 1) ResultModifiedState = 2;
  EndDialog(ui::IDOK);
}

void LyrWorkspaceDlgMarkType::OnCancel() {
  // AfterChange runs even on Cancel because Preview and colour changes may already have reached
  // the marks.
  if (m_pDoc != nullptr) m_pDoc->Params.markType.items = kept_;
  AfterChange();
  EndDialog(ui::IDCANCEL);
}

// ---- The workspace frame's part ----

void LyrWorkspaceFrame::OpenMarkTypeDlg() {
  // One mark type window: the open one comes forward, keeping what it holds for its OK or
  // Cancel.
  if (markTypeDlg_ != nullptr) {
    if (markTypeDlg_->IsWindow()) markTypeDlg_->BringToFront();
    return;
  }
  markTypeDlg_ = std::make_unique<LyrWorkspaceDlgMarkType>(m_pDoc, this);
  // When the window closes, the frame drops it through CloseMarkTypeDlg.
  markTypeDlg_->SetCloseCallback([this](int) { CloseMarkTypeDlg(); });
  // On a failed create the pointer is cleared so the next call tries again.
  if (!markTypeDlg_->CreateModeless(this)) {
    markTypeDlg_.reset();
    return;
  }
  // Over the middle of the main window, wherever the workspace window stands.
  if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) frame->CentreOnFrame(*markTypeDlg_);
}

void LyrWorkspaceFrame::CloseMarkTypeDlg() {
  // Destroyed after the message that ended it has been handled.
  LyrWorkspaceDlgMarkType* dlg = markTypeDlg_.release();
  if (dlg == nullptr) return;
  ui::EndWindow(dlg);
}
