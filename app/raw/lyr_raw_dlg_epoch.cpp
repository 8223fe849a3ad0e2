/*
 * Runs the two time-base dialogs. The Epoch dialog maps each radio to an epoch length and fills
 * the page list with the choices PageChoicesForEpoch offers for that length. A row whose length is
 * -1 opens the Free page dialog at once, and its result becomes the chosen page. Free page turns
 * typed hours into seconds through FreePageSeconds, limited by the document's record length.
 * Epoch's OK refuses while no page is chosen, and asks before an epoch change would replace
 * existing results.
 */
#include "app/raw/lyr_raw_dlg_epoch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/stored_settings/program_settings.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

// Parallel tables: entry i of kEpochRadios is the radio for the length at entry i of
// kEpochLengths.
constexpr std::int32_t kEpochLengths[] = {4, 5, 8, 10, 12, 15, 20, 30, 60};
constexpr int kEpochRadios[] = {1028, 1032, 1063, 1038, 1066, 1071, 1042, 1046, 1050};
constexpr std::uint32_t kStrPageNotSelected = 2037;
constexpr std::uint32_t kStrResultsWillBeCleared = 2348;
// One day in seconds (24 × 3600), the longest page allowed.
constexpr std::int32_t kLongestPage = 86400;

}  // namespace

// ---- Free page -----------------------------------------------------------------

LyrRawDlgFreePage::LyrRawDlgFreePage(CQLM2_AnalyzerDoc* doc, std::int32_t epochSeconds, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), doc_(doc), epochSeconds_(epochSeconds) {}

bool LyrRawDlgFreePage::OnInitDialog() {
  // The page length in force, in hours, as the length OK takes untouched (half an hour at least).
  const double hours = std::clamp(PageSeconds / 3600.0, 0.5, 24.0);
  char text[32];
  // Rounded to thousandths, and %.6g drops trailing zeros, so 7200 s shows as "2" and 1800 s as
  // "0.5".
  std::snprintf(text, sizeof text, "%.6g", std::round(hours * 1000.0) / 1000.0);
  SetDlgItemText(kHoursEdit, text);
  return true;
}

std::int32_t LyrRawDlgFreePage::FreePageSeconds(double hours, std::int32_t recordSeconds, std::int32_t epochSeconds) {
  // Written as a negated comparison so that a NaN is refused as well as values under 0.5.
  if (!(hours >= 0.5)) return -1;
  // The factor lifts a product that floating point leaves just under a whole second before trunc
  // cuts it. Example: 1.5 h gives 5400.0054, which truncates to 5400.
  double raw = std::trunc(hours * 3600.0 * 1.000001);
  if (raw > kLongestPage) raw = kLongestPage;
  auto seconds = static_cast<std::int32_t>(raw);
  // Worked example: 1.5 h with a 3000 s recording and 30 s epochs gives 5400, then 3000, then 30 ×
  // 100 = 3000. With no document the record length is 0, so the result is 0.
  if (seconds > recordSeconds) seconds = recordSeconds;
  if (seconds > kLongestPage) seconds = kLongestPage;
  // A length of zero or less leaves the seconds uncut. Otherwise they are rounded down to whole
  // epochs: 2799 s with 20 s epochs gives 2780.
  if (epochSeconds > 0) seconds = epochSeconds * (seconds / epochSeconds);
  return seconds;
}

void LyrRawDlgFreePage::OnOK() {
  const std::string text = GetDlgItemText(kHoursEdit);
  double hours = 0;
  // Text that does not parse leaves the dialog open without a message.
  if (!ui::ParseNumber(text, &hours)) return;
  const std::int32_t seconds = FreePageSeconds(hours, doc_ != nullptr ? doc_->RecordSeconds : 0, epochSeconds_);
  if (seconds < 0) return;  // below half an hour the dialog stays open
  PageSecondsResult = seconds;
  EndDialog(ui::IDOK);
}

// ---- Epoch ------------------------------------------------------------------------

LyrRawDlgEpoch::LyrRawDlgEpoch(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent), doc_(doc) {}

int LyrRawDlgEpoch::RadioOfEpoch(std::int32_t seconds) {
  for (std::size_t i = 0; i < std::size(kEpochLengths); ++i)
    if (kEpochLengths[i] == seconds) return kEpochRadios[i];
  // A length not in the table gives 0, so the loop in OnInitDialog checks no radio.
  return 0;
}

bool LyrRawDlgEpoch::OnInitDialog() {
  for (std::size_t i = 0; i < std::size(kEpochLengths); ++i) {
    const std::int32_t seconds = kEpochLengths[i];
    MapCommand(static_cast<std::uint32_t>(kEpochRadios[i]), [this, seconds] { ChooseEpoch(seconds); });
  }
  MapNotify(kPageList, ui::LBN_SELCHANGE, [this] { OnPageSelected(); });
  // The choices start from the lengths in force and change only in these members until the caller
  // reads them.
  ChosenEpoch = EpochSeconds;
  ChosenPage = PageSeconds;
  for (int radio : kEpochRadios) CheckDlgButton(radio, radio == RadioOfEpoch(EpochSeconds) ? 1 : 0);
  FillPageList();
  return true;
}

void LyrRawDlgEpoch::FillPageList() {
  ui::Control list = Item(kPageList);
  list.ResetContent();
  int selected = -1;
  const std::vector<PageChoice> rows = PageChoicesForEpoch(ChosenEpoch);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    list.AddString(rows[i].label);
    // The previous page stays selected only if the new epoch's list offers the same length. The
    // free row (-1) is never preselected.
    if (rows[i].seconds == ChosenPage && ChosenPage != -1) selected = static_cast<int>(i);
  }
  list.SetCurSel(selected);
}

void LyrRawDlgEpoch::ChooseEpoch(std::int32_t seconds) {
  ChosenEpoch = seconds;
  FillPageList();
  // If the old page length is not offered for the new epoch, the page choice is dropped, so OK
  // will refuse until one is picked.
  if (Item(kPageList).GetCurSel() < 0) ChosenPage = -1;
}

void LyrRawDlgEpoch::OnPageSelected() {
  const int sel = Item(kPageList).GetCurSel();
  const std::vector<PageChoice> rows = PageChoicesForEpoch(ChosenEpoch);
  ChosenPage = (sel >= 0 && sel < static_cast<int>(rows.size())) ? rows[static_cast<std::size_t>(sel)].seconds : -1;
  if (ChosenPage != -1) return;
  // The free length is asked at once; it is cut to the chosen epoch length.
  LyrRawDlgFreePage free(doc_, ChosenEpoch, this);
  // If the free dialog is cancelled, ChosenPage stays -1, and OK then refuses.
  if (free.DoModal() == ui::IDOK) ChosenPage = free.PageSecondsResult;
}

void LyrRawDlgEpoch::OnOK() {
  if (ChosenPage == -1) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBoxId(kStrPageNotSelected);
    return;
  }
  // Results count as present when a screening marker is set or marks exist.
  const bool resultsExist = doc_ != nullptr && (doc_->ScreeningMarker != -1 || doc_->Marks.MarksPresent() == 1);
  // Only a change of epoch length asks; changing the page alone never does.
  if (ChosenEpoch != EpochSeconds && resultsExist) {
    ui::MessageBeep(ui::MB_ICONQUESTION);
    if (ui::MessageBoxId(kStrResultsWillBeCleared, ui::MB_OKCANCEL) != ui::IDOK) return;
  }
  EndDialog(ui::IDOK);
}
