/*
 * Provides the page-layout dialog, which picks rows per page and the page length in seconds, and a
 * base class shared by channel-list dialogs. The page dialog fills the row list from kRowModes and
 * the page list from the choices for the current epoch length. It tracks the picked length in
 * ChosenPage as the selection changes, and on OK writes the rows into the document and the length
 * into the global PageSeconds. Picking the free entry opens a nested dialog for a typed length.
 * The channel base sets up multi-select list columns by percentage shares and reports which
 * channels carry a change mark.
 */
#include "app/raw/lyr_raw_display_dialogs.h"

#include <algorithm>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/navigation_state.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/shared_dialog_strings.h"
#include "app/raw/lyr_raw_dlg_epoch.h"
#include "app/raw/raw_display_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {
constexpr std::uint32_t kStrPageNotSelected = 2037;
// These are the only rows-per-page values offered; list index 0, 1 and 2 map to 1, 3 and 5 rows.
constexpr int kRowModes[3] = {1, 3, 5};
}  // namespace

LyrRawDlgPage::LyrRawDlgPage(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), doc_(doc) {}

bool LyrRawDlgPage::OnInitDialog() {
  ui::Control rows = Item(kRowList);
  rows.ResetContent();
  for (const int r : kRowModes) rows.AddString(std::to_string(r));
  // Without a document the list starts at 5 rows, and any PageRows other than 1 or 3 also selects
  // the last entry.
  const int mode = doc_ != nullptr ? doc_->PageRows : 5;
  rows.SetCurSel(mode == 1 ? 0 : mode == 3 ? 1 : 2);

  ui::Control pages = Item(kPageList);
  pages.ResetContent();
  // An entry with seconds -1 stands for the free length and is shown with the free-length string
  // instead of its label. The entry whose seconds equal PageSeconds starts selected; when none
  // matches, the list has no selection.
  const std::vector<PageChoice> choices = PageChoicesForEpoch(EpochSeconds);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    pages.AddString(choices[i].seconds == -1 ? res::LoadString(IDS_RDD_FREE) : choices[i].label);
    if (choices[i].seconds == PageSeconds) pages.SetCurSel(static_cast<int>(i));
  }
  // An epoch length without a table still offers a free length.
  if (choices.empty()) pages.AddString(res::LoadString(IDS_RDD_FREE));
  // ChosenPage starts as the current length, so OK without touching the list keeps it, and the
  // change test in OnOK sees no new length.
  ChosenPage = PageSeconds;
  MapNotify(kPageList, ui::LBN_SELCHANGE, [this] { OnPageSelected(); });
  return true;
}

void LyrRawDlgPage::OnPageSelected() {
  // The choices are rebuilt the same way as in OnInitDialog, so list index sel lines up with
  // choices[sel].
  const std::vector<PageChoice> choices = PageChoicesForEpoch(EpochSeconds);
  const int sel = Item(kPageList).GetCurSel();
  // A listed length is taken as is. No selection (-1), the extra free entry added when choices is
  // empty (index 0 of an empty table), and an entry with seconds -1 all fall through to the
  // free-length dialog.
  if (sel >= 0 && sel < static_cast<int>(choices.size()) && choices[static_cast<std::size_t>(sel)].seconds != -1) {
    ChosenPage = choices[static_cast<std::size_t>(sel)].seconds;
    return;
  }
  // "Free", or an epoch length without a table: a free length, or none.
  ChosenPage = -1;
  LyrRawDlgFreePage free(doc_, EpochSeconds, this);
  if (free.DoModal() == ui::IDOK) ChosenPage = free.PageSecondsResult;
}

void LyrRawDlgPage::OnOK() {
  // -1 means no length was chosen, and the dialog stays open after the warning.
  if (ChosenPage == -1) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrPageNotSelected);
    return;
  }
  bool changed = false;
  const int sel = Item(kRowList).GetCurSel();
  // Rows are written only for a valid selection, and only when they differ from the document's
  // value.
  if (doc_ != nullptr && sel >= 0 && sel < 3 && doc_->PageRows != kRowModes[sel]) {
    doc_->PageRows = static_cast<decltype(doc_->PageRows)>(kRowModes[sel]);
    changed = true;
  }
  if (PageSeconds != ChosenPage) {
    PageSeconds = ChosenPage;
    changed = true;
  }
  // The dialog returns IDOK only when the rows or the page length actually changed; an OK that
  // changed nothing ends as IDCANCEL.
  EndDialog(changed ? ui::IDOK : ui::IDCANCEL);
}

LyrRawChannelDialog::LyrRawChannelDialog(int templateId, CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(templateId, parent), doc_(doc) {}

// Column widths are percentages of the client width less a scroll bar, floored at 60 pixels; for
// example, a 317-pixel list with noShare 20 gets (317 - 17) * 20 / 100 = 60 pixels for the number
// column. The third column is added only when valueTitle is non-zero.
void LyrRawChannelDialog::SetUpChannelList(ui::Control list, int noShare, int chShare, std::uint32_t valueTitle,
                                           int valueShare) {
  // Width of a vertical scroll bar, kept free so that a long list does not need a horizontal one.
  constexpr int kScrollBarWidth = 17;
  list.SetFullRowSelect(true);
  list.SetMultiSelect(true);
  // Columns are inserted once, so a later call on the same list only reapplies the selection
  // styles.
  if (list.GetColumnCount() > 0) return;
  const int width = std::max(list.GetClientRect().Width() - kScrollBarWidth, 60);
  list.InsertColumn(0, res::LoadString(IDS_SD_COL_NO), width * noShare / 100);
  list.InsertColumn(1, res::LoadString(IDS_SD_COL_CH), width * chShare / 100);
  if (valueTitle != 0) list.InsertColumn(2, res::LoadString(valueTitle), width * valueShare / 100);
}

// Returns the indexes of channels whose ChangeMarks entry is non-zero, looking at no more than
// count entries and never past the end of ChangeMarks.
std::vector<int> LyrRawChannelDialog::MarkedChannels(int count) const {
  std::vector<int> marked;
  for (int c = 0; c < count && c < static_cast<int>(ChangeMarks.size()); ++c)
    if (ChangeMarks[static_cast<std::size_t>(c)] != 0) marked.push_back(c);
  return marked;
}
