/*
 * Runs two channel-list dialogs, one for gain and one for colour. Both write the selected rows'
 * values straight into the document's channel records and redraw the views. On open, each copies
 * that one field of every channel into backup_; Cancel writes the copy back. If the copy fails
 * (for example through the LyrRawDlgFailNextBackup hook), there is nothing to restore and the
 * edits stay. Because FillList rebuilds the rows, which clears the selection, the selection is put
 * back afterwards.
 */
#include "app/raw/lyr_raw_dlg_gain_colour.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/document/dialog_fields.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "platform/res/resource_store.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

// Setting this makes the next backup in either dialog throw bad_alloc; the flag clears itself
// after one use.
bool LyrRawDlgFailNextBackup = false;

namespace {
constexpr std::uint32_t kStrGainRange = 2307;
constexpr std::uint32_t kStrColGain = 9753;
constexpr std::uint32_t kStrColColor = 9754;

std::string Format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// Throws bad_alloc once when the test hook asks for it.
void CheckBackupHook() {
  if (LyrRawDlgFailNextBackup) {
    LyrRawDlgFailNextBackup = false;
    throw std::bad_alloc();
  }
}

// The three columns: 20 %, 40 % and 40 % of the list's width less a scroll bar.
void RedrawRawRows(bool frameBar) {
  // Without a main frame nothing is redrawn. Gain changes pass true, so the frame bar's combos are
  // refreshed too; colour changes pass false.
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  if (frame == nullptr) return;
  frame->RefreshAllViews(-1);
  if (frameBar) frame->RefreshBarCombos(true, false, false);
}

std::vector<int> Selected(const ui::Control& list) { return list.GetSelectedIndexes(); }

void Reselect(ui::Control list, const std::vector<int>& rows) {
  // Needed after FillList, which deletes every row and with it the selection.
  for (const int r : rows) list.SetSelected(r, true);
}
}  // namespace

// ---- Gain ------------------------------------------------------------------------------------

LyrRawDlgGainCh::LyrRawDlgGainCh(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : LyrRawChannelDialog(kTemplateId, doc, parent) {}

int LyrRawDlgGainCh::ChannelCount() const {
  if (doc_ == nullptr) return 0;
  // Bounded by both the record's count and the number of channel records, so indexing ChInfo stays
  // in range; a negative count gives 0.
  return std::clamp(doc_->RecordInfo.channelCount, 0, static_cast<int>(doc_->ChInfo.size()));
}

void LyrRawDlgGainCh::FillList() {
  ui::Control list = Item(kList);
  list.DeleteAllItems();
  for (int i = 0; i < ChannelCount(); ++i) {
    char no[16];
    // A one-based number, right-aligned in three places: index 0 shows as "  1".
    std::snprintf(no, sizeof no, "%3d", i + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, doc_->ChInfo[static_cast<std::size_t>(i)].name);
    list.SetItemText(row, 2, Format("x%.2f", doc_->ChInfo[static_cast<std::size_t>(i)].gain));
  }
}

bool LyrRawDlgGainCh::OnInitDialog() {
  ui::Control list = Item(kList);
  SetUpChannelList(list, 20, 40, kStrColGain, 40);
  FillList();
  int first = -1;
  // Rows of the marked channels start selected, and the edit shows the first one's gain to five
  // decimals. A click later shows only two decimals, so 1.23456 becomes 1.23, and Apply then
  // stores 1.23.
  for (const int i : MarkedChannels(ChannelCount())) {
    list.SetSelected(i, true);
    if (first < 0) first = i;
  }
  if (first >= 0) SetDlgItemText(kGainEdit, Format("%.5f", doc_->ChInfo[static_cast<std::size_t>(first)].gain));
  // Taken after the list is filled and before any handler is mapped, so Cancel returns to the
  // values seen at open.
  EvacuateDocument(1);
  MapNotify(kList, ui::NM_CLICK, [this] { OnListClick(); });
  MapCommand(kApply, [this] { Apply(); });
  return true;
}

void LyrRawDlgGainCh::OnListClick() {
  const std::vector<int> rows = Selected(Item(kList));
  if (rows.empty() || rows.front() >= ChannelCount()) return;
  SetDlgItemText(kGainEdit, Format("%.2f", doc_->ChInfo[static_cast<std::size_t>(rows.front())].gain));
}

bool LyrRawDlgGainCh::Apply() {
  // Without a row chosen there is nothing to take (the field stays empty until a row is chosen).
  if (Selected(Item(kList)).empty()) return true;
  double gain = 0;
  // The negated range test also refuses NaN.
  if (!ui::ParseNumber(GetDlgItemText(kGainEdit), &gain) || !(gain >= kMinGain && gain <= kMaxGain)) {
    std::string refusal = RefuseTypedNumber(GetDlgItemText(kGainEdit), limits::kGainTyped,
                                            DeclaredFieldLabel(*this, kGainEdit), false);
    // RefuseTypedNumber gives an empty string when it has no specific message; the general range
    // text is shown then.
    if (refusal.empty()) refusal = res::LoadString(kStrGainRange);
    ui::MessageBox(refusal, ui::MB_ICONEXCLAMATION);
    Item(kGainEdit).SetFocus();
    return false;
  }
  ui::Control list = Item(kList);
  const std::vector<int> rows = Selected(list);
  for (const int r : rows)
    if (r >= 0 && r < ChannelCount()) doc_->ChInfo[static_cast<std::size_t>(r)].gain = gain;
  FillList();
  Reselect(list, rows);
  RedrawRawRows(true);
  return true;
}

void LyrRawDlgGainCh::OnOK() {
  // A refused gain keeps the dialog open with what was typed; without a row there is nothing to take.
  if (!Selected(Item(kList)).empty() && !Apply()) return;
  EndDialog(ui::IDOK);
}

void LyrRawDlgGainCh::OnCancel() {
  // The restored gains are not redrawn here, unlike colour's Cancel.
  EvacuateDocument(0);
  EndDialog(ui::IDCANCEL);
}

// Mode 1 copies the gains and mode 0 restores them; any other mode does nothing.
void LyrRawDlgGainCh::EvacuateDocument(int mode) {
  if (doc_ == nullptr) return;
  if (mode == 1) {
    // Cleared first, so a failed copy leaves no backup and a later restore does nothing.
    backup_.reset();
    try {
      CheckBackupHook();
      auto copy = std::make_unique<std::vector<double>>();
      copy->reserve(doc_->ChInfo.size());
      for (const LyrChInfo& ch : doc_->ChInfo) copy->push_back(ch.gain);
      backup_ = std::move(copy);
    } catch (const std::bad_alloc&) {
      ui::MessageBox("LyrRawDlgGainCh::EvacuateDocument");
    }
    return;
  }
  // Restores only as many channels as both the backup and the current records hold.
  if (mode == 0 && backup_)
    for (std::size_t i = 0; i < backup_->size() && i < doc_->ChInfo.size(); ++i) doc_->ChInfo[i].gain = (*backup_)[i];
}

// ---- Colour ----------------------------------------------------------------------------------

LyrRawDlgColorCh::LyrRawDlgColorCh(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : LyrRawChannelDialog(kTemplateId, doc, parent) {}

int LyrRawDlgColorCh::ChannelCount() const {
  if (doc_ == nullptr) return 0;
  return std::clamp(doc_->RecordInfo.channelCount, 0, static_cast<int>(doc_->ChInfo.size()));
}

void LyrRawDlgColorCh::FillList() {
  ui::Control list = Item(kList);
  list.DeleteAllItems();
  for (int i = 0; i < ChannelCount(); ++i) {
    const LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(i)];
    char no[16];
    std::snprintf(no, sizeof no, "%3d", i + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, ch.name);
    // The colour value as a decimal number, with a swatch drawn in the same cell.
    list.SetItemText(row, 2, std::to_string(static_cast<unsigned long>(ch.colour)));
    list.SetItemSwatch(row, 2, true, ch.colour);
  }
}

bool LyrRawDlgColorCh::OnInitDialog() {
  ui::Control list = Item(kList);
  SetUpChannelList(list, 20, 40, kStrColColor, 40);
  FillList();
  for (const int i : MarkedChannels(ChannelCount())) list.SetSelected(i, true);
  EvacuateDocument(1);
  MapCommand(kSetColor, [this] { ChooseColour(); });
  // A double-click on the list does the same as the Set colour button.
  MapNotify(kList, ui::NM_DBLCLK, [this] { ChooseColour(); });
  return true;
}

void LyrRawDlgColorCh::ChooseColour() {
  std::uint32_t colour = 0;
  // The chooser opens with 0, not a channel's colour; if it is cancelled, nothing changes.
  if (ui::ChooseColor(this, colour) != ui::IDOK) return;
  ui::Control list = Item(kList);
  const std::vector<int> rows = Selected(list);
  for (const int r : rows)
    if (r >= 0 && r < ChannelCount()) doc_->ChInfo[static_cast<std::size_t>(r)].colour = colour;
  FillList();
  Reselect(list, rows);
  RedrawRawRows(false);
}

void LyrRawDlgColorCh::OnCancel() {
  EvacuateDocument(0);
  // Unlike gain's Cancel, this redraws the pages with the restored colours.
  RedrawRawRows(false);
  EndDialog(ui::IDCANCEL);
}

// Same protocol as the gain backup: 1 copies, 0 restores, and restoring is limited to the shorter
// of the two sizes.
void LyrRawDlgColorCh::EvacuateDocument(int mode) {
  if (doc_ == nullptr) return;
  if (mode == 1) {
    backup_.reset();
    try {
      CheckBackupHook();
      auto copy = std::make_unique<std::vector<std::uint32_t>>();
      copy->reserve(doc_->ChInfo.size());
      for (const LyrChInfo& ch : doc_->ChInfo) copy->push_back(ch.colour);
      backup_ = std::move(copy);
    } catch (const std::bad_alloc&) {
      ui::MessageBox("LyrRawDlgColorCh::EvacuateDocument");
    }
    return;
  }
  if (mode == 0 && backup_)
    for (std::size_t i = 0; i < backup_->size() && i < doc_->ChInfo.size(); ++i)
      doc_->ChInfo[i].colour = (*backup_)[i];
}
