/*
 * Lets the user pick which channels the raw window draws and keeps the named channel sets in the
 * shared ShowTypeSets store along with the current index ShowTypeIndex. OnInitDialog first clamps
 * the set count and index, then selects list rows from each channel's show flag. Choosing, saving
 * or deleting a set changes the stored sets at once and raises SetsChanged, while OK copies the
 * list selection into the current set and into the document's show flags. LyrRawDlgTitle and
 * LyrRawDlgRemove are the modal helpers that OnSave and OnDelete open, and FirstCharacters trims
 * UTF-8 text by characters.
 */
#include "app/raw/lyr_raw_dlg_show_ch.h"

#include <algorithm>
#include <cstdio>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/system/code_page.h"
#include "platform/system/locale.h"
#include "platform/ui/messages.h"

namespace {
constexpr int kChannels = 32;

// The stored count is kept within 1..kMaxShowTypes, so set 0 always exists and the name and flag
// arrays are never indexed past their size.
int SetCount() { return std::clamp<int>(ShowTypeSets.count, 1, kMaxShowTypes); }
}  // namespace

// A character's length is its lead byte plus any following 10xxxxxx continuation bytes. For "aéb"
// with n = 2, 'a' gives i = 1 and the two bytes of 'é' give i = 3, so the result is "aé". If n is
// zero or less, the result is empty.
std::string FirstCharacters(const std::string& text, int n) {
  std::size_t i = 0;
  for (int k = 0; k < n && i < text.size(); ++k) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return text.substr(0, i);
}

LyrRawDlgShowCh::LyrRawDlgShowCh(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : LyrRawChannelDialog(kTemplateId, doc, parent) {
  // The handlers are mapped here, before the dialog opens, so that they apply to every
  // notification from its controls.
  MapNotify(kSetList, ui::LBN_SELCHANGE, [this] { OnSetChosen(); });
  MapCommand(kAllChannels, [this] { OnAllChannels(); });
  MapCommand(kSave, [this] { OnSave(); });
  MapCommand(kDelete, [this] { OnDelete(); });
}

int LyrRawDlgShowCh::ChannelCount() const {
  // A missing document gives no rows, and the count never exceeds the 32 slots in ChInfo and in
  // each set's flags.
  return doc_ != nullptr ? std::clamp<int>(doc_->RecordInfo.channelCount, 0, kChannels) : 0;
}

bool LyrRawDlgShowCh::OnInitDialog() {
  // The count and index are repaired before FillSetList or a handler reads them, so a damaged
  // settings file cannot index outside the sets.
  ShowTypeSets.count = static_cast<std::int16_t>(SetCount());
  if (ShowTypeIndex < 0 || ShowTypeIndex >= ShowTypeSets.count) ShowTypeIndex = 0;
  ui::Control list = Item(kList);
  SetUpChannelList(list, 20, 80);
  for (int c = 0; c < ChannelCount(); ++c) {
    const LyrChInfo& ch = doc_->ChInfo[static_cast<std::size_t>(c)];
    char no[16];
    std::snprintf(no, sizeof no, "%3d", c + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, ch.name);
    // The rows start from the document's current show flags, not from the flags of the current
    // set.
    if (ch.show != 0) list.SetSelected(row, true);
  }
  FillSetList();
  return true;
}

void LyrRawDlgShowCh::FillSetList() {
  ui::Control sets = Item(kSetList);
  sets.ResetContent();
  for (int s = 0; s < SetCount(); ++s) sets.AddString(ShowTypeSets.names[static_cast<std::size_t>(s)]);
  sets.SetCurSel(ShowTypeIndex);
  // Save needs a free slot and Delete needs at least one set besides set 0.
  EnableItem(kSave, SetCount() < kMaxShowTypes);
  EnableItem(kDelete, SetCount() > 1);
}

void LyrRawDlgShowCh::SelectRowsOfSet(int set) {
  ui::Control list = Item(kList);
  const auto& flags = ShowTypeSets.flags[static_cast<std::size_t>(set)];
  for (int c = 0; c < ChannelCount(); ++c) list.SetSelected(c, flags[static_cast<std::size_t>(c)] != 0);
}

void LyrRawDlgShowCh::StoreSelection(int set) {
  auto& flags = ShowTypeSets.flags[static_cast<std::size_t>(set)];
  const std::vector<int> rows = Item(kList).GetSelectedIndexes();
  // An empty selection would show nothing, so it is stored as "all channels".
  if (rows.empty()) {
    flags.fill(1);
    return;
  }
  flags.fill(0);
  for (const int row : rows)
    if (row >= 0 && row < kChannels) flags[static_cast<std::size_t>(row)] = 1;
}

void LyrRawDlgShowCh::OnSetChosen() {
  const int set = Item(kSetList).GetCurSel();
  if (set < 0 || set >= SetCount()) return;
  const auto& flags = ShowTypeSets.flags[static_cast<std::size_t>(set)];
  for (int c = 0; c < ChannelCount(); ++c)
    doc_->ChInfo[static_cast<std::size_t>(c)].show = flags[static_cast<std::size_t>(c)];
  SelectRowsOfSet(set);
  ShowTypeIndex = static_cast<std::int16_t>(set);
  SetsChanged = true;
}

void LyrRawDlgShowCh::OnAllChannels() {
  ui::Control list = Item(kList);
  for (int row = 0; row < list.GetCount(); ++row) list.SetSelected(row, true);
}

void LyrRawDlgShowCh::OnSave() {
  if (SetCount() >= kMaxShowTypes) return;
  LyrRawDlgTitle title(this);
  if (title.DoModal() != ui::IDOK) return;
  // The new set goes into the first unused slot (index = old count) and becomes the current set,
  // holding the current selection.
  const int set = SetCount();
  ShowTypeSets.names[static_cast<std::size_t>(set)] = title.Title;
  ShowTypeSets.count = static_cast<std::int16_t>(set + 1);
  ShowTypeIndex = static_cast<std::int16_t>(set);
  StoreSelection(set);
  SetsChanged = true;
  FillSetList();
}

void LyrRawDlgShowCh::OnDelete() {
  if (SetCount() <= 1) return;
  LyrRawDlgRemove remove(this);
  if (remove.DoModal() != ui::IDOK) return;
  // Row 0 of the Remove list is set 1, so set 0 can never be deleted. A Chosen of -1 gives set 0,
  // which the next check rejects.
  const int set = remove.Chosen + 1;
  const int count = SetCount();
  if (set < 1 || set >= count) return;
  // Later sets shift down one slot. For example, with a count of 4, deleting set 1 moves sets 2
  // and 3 to 1 and 2, and a current index of 3 becomes 2.
  for (int s = set; s + 1 < count; ++s) {
    ShowTypeSets.names[static_cast<std::size_t>(s)] = ShowTypeSets.names[static_cast<std::size_t>(s + 1)];
    ShowTypeSets.flags[static_cast<std::size_t>(s)] = ShowTypeSets.flags[static_cast<std::size_t>(s + 1)];
  }
  ShowTypeSets.names[static_cast<std::size_t>(count - 1)].clear();
  // The freed last slot is reset to an empty name with every channel shown.
  ShowTypeSets.flags[static_cast<std::size_t>(count - 1)].fill(1);
  ShowTypeSets.count = static_cast<std::int16_t>(count - 1);
  // The current set stays the same set: it moves down with the others.
  if (ShowTypeIndex == set) ShowTypeIndex = 0;
  else if (ShowTypeIndex > set) --ShowTypeIndex;
  SetsChanged = true;
  FillSetList();
}

void LyrRawDlgShowCh::OnOK() {
  // Clamping keeps the index in range even when the stored index was never repaired, as it is in
  // OnInitDialog.
  const int set = std::clamp<int>(ShowTypeIndex, 0, SetCount() - 1);
  StoreSelection(set);
  const auto& flags = ShowTypeSets.flags[static_cast<std::size_t>(set)];
  for (int c = 0; c < ChannelCount(); ++c)
    doc_->ChInfo[static_cast<std::size_t>(c)].show = flags[static_cast<std::size_t>(c)];
  EndDialog(ui::IDOK);
}

LyrRawDlgTitle::LyrRawDlgTitle(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {}

bool LyrRawDlgTitle::OnInitDialog() {
  // The edit limits the field to kMaxTyped, the same character count that OnOK then keeps.
  Item(kTitleEdit).SetLimitText(kMaxTyped);
  return true;
}

void LyrRawDlgTitle::OnOK() {
  // The name keeps the first whole characters that its field holds in the run's code page (a
  // Japanese character takes two of its bytes), as the set list shows it from now on.
  Title = sys::HeldText(FirstCharacters(GetDlgItemText(kTitleEdit), kMaxTyped), kMaxStored, sys::AnsiCodePage());
  EndDialog(ui::IDOK);
}

LyrRawDlgRemove::LyrRawDlgRemove(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {}

bool LyrRawDlgRemove::OnInitDialog() {
  ui::Control list = Item(kSetList);
  list.ResetContent();
  // Only sets 1 and above are listed; set 0 is left out, matching the offset OnDelete applies to
  // Chosen.
  for (int s = 1; s < SetCount(); ++s) list.AddString(ShowTypeSets.names[static_cast<std::size_t>(s)]);
  // The first row is preselected, so OK returns -1 only when no deletable set exists.
  if (list.GetCount() > 0) list.SetCurSel(0);
  return true;
}

void LyrRawDlgRemove::OnOK() {
  Chosen = Item(kSetList).GetCurSel();
  EndDialog(ui::IDOK);
}
