/*
 * Edits where multi-screening starts and ends in each recording. The caller sets the public
 * StartMode, StartTime, EndMode, EndDays and EndHours; OnInitDialog shows them, and OnOK writes
 * them back only when every enabled field reads as a whole number in range. The two radio pairs
 * switch the time picker and the days and hours fields on or off through EnableControls. Days,
 * hours and their spin stay in step, and each change redraws the total through ShowTotal, which
 * applies the same ReadDays and ReadHours checks as OK.
 */
#include "app/scoring/lyr_dlg_multi_screening_range.h"

#include <cstdio>
#include <optional>
#include <string>

#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace {
constexpr std::uint32_t kIdsAllHours = 62423;
constexpr std::uint32_t kIdsDaysRange = 62432;
constexpr std::uint32_t kIdsHoursRange = 62433;
constexpr int kMostDays = 10;
constexpr int kMostHours = 65535;  // the stored field is 16 bits

// A typed whole number from 0 to `most` (blanks around it allowed); nothing for any other text,
// so that what the dialog shows and what it stores never differ.
std::optional<int> WholeNumber(const std::string& text, int most) {
  // Only spaces and tabs are trimmed, so a sign, a decimal point or any other character gives
  // nothing. Example: " 12 " with most 72 gives 12, while "073" reads as 73 and is refused.
  std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos) return std::nullopt;
  const std::size_t to = text.find_last_not_of(" \t") + 1;
  long long value = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Checked after every digit, so value is at most `most` before the next multiply and a long
    // run of digits cannot overflow.
    if (value > most) return std::nullopt;
  }
  return static_cast<int>(value);
}
}  // namespace

// Any of the four radios re-runs EnableControls, so the clicked mode's fields switch on or off at
// once.
LyrDlgMultiScreeningRange::LyrDlgMultiScreeningRange(ui::Window* parent) : ui::Dialog(IDD_MS_RANGE, parent) {
  for (int id : {IDC_MSR_START_RECORDING, IDC_MSR_START_SCHEDULED, IDC_MSR_END_RECORDING, IDC_MSR_END_ELAPSED})
    MapCommand(id, [this] { EnableControls(); });
  // Moving the spin writes its position into the days field and redraws the total.
  MapNotify(IDC_MSR_DAYS_SPIN, ui::UDN_DELTAPOS, [this] {
    SetDlgItemInt(IDC_MSR_DAYS, Item(IDC_MSR_DAYS_SPIN).GetPos());
    ShowTotal();
  });
  MapNotify(IDC_MSR_DAYS, ui::EN_CHANGE, [this] {
    // A days text that does not read leaves the spin where it was; ShowTotal then clears the
    // total.
    if (const std::optional<int> d = ReadDays()) Item(IDC_MSR_DAYS_SPIN).SetPos(*d);
    ShowTotal();
  });
  // Picking an item and typing in the hours combo both redraw the total.
  MapNotify(IDC_MSR_HOURS, ui::CBN_SELCHANGE, [this] { ShowTotal(); });
  MapNotify(IDC_MSR_HOURS, ui::CBN_EDITCHANGE, [this] { ShowTotal(); });
}

bool LyrDlgMultiScreeningRange::OnInitDialog() {
  ui::DateTime t;
  t.year = 2008;
  t.month = 10;
  t.day = 16;
  // Only the hour, minute and second of StartTime are shown and later stored; the date set above
  // only fills the picker.
  t.hour = StartTime[4];
  t.minute = StartTime[5];
  t.second = StartTime[6];
  Item(IDC_MSR_START_TIME).SetDateTime(t);
  // The spin's range equals kMostDays, so the arrows cannot reach a days count that OK refuses.
  Item(IDC_MSR_DAYS_SPIN).SetRange(0, 10);
  ui::Control hours = Item(IDC_MSR_HOURS);
  hours.ResetContent();
  // These are offered choices only; the combo's edit still takes any whole number up to
  // kMostHours.
  for (const char* h : {"0", "6", "12", "24", "48", "72"}) hours.AddString(h);
  // StartMode 1 selects the clock-time start; any other value shows the recording's own start.
  CheckRadioButton(IDC_MSR_START_RECORDING, IDC_MSR_START_SCHEDULED,
                   StartMode == 1 ? IDC_MSR_START_SCHEDULED : IDC_MSR_START_RECORDING);
  Item(IDC_MSR_DAYS_SPIN).SetPos(EndDays);
  SetDlgItemInt(IDC_MSR_DAYS, EndDays);
  hours.SetText(std::to_string(EndHours));
  // EndMode 2 selects days and hours after the start; any other value shows the recording's own
  // end.
  CheckRadioButton(IDC_MSR_END_RECORDING, IDC_MSR_END_ELAPSED, EndMode == 2 ? IDC_MSR_END_ELAPSED : IDC_MSR_END_RECORDING);
  ShowTotal();
  EnableControls();
  return true;
}

std::optional<int> LyrDlgMultiScreeningRange::ReadDays() const {
  return WholeNumber(GetDlgItemText(IDC_MSR_DAYS), kMostDays);
}

std::optional<int> LyrDlgMultiScreeningRange::ReadHours() const {
  return WholeNumber(GetDlgItemText(IDC_MSR_HOURS), kMostHours);
}

// The total of what OK would store; no total while either field holds what OK refuses.
void LyrDlgMultiScreeningRange::ShowTotal() {
  const std::optional<int> days = ReadDays();
  const std::optional<int> hours = ReadHours();
  if (!days || !hours) {
    SetDlgItemText(IDC_MSR_TOTAL, "");
    return;
  }
  const std::string format = res::LoadString(kIdsAllHours);
  char buf[96];
  // Example: 2 days and 6 hours give 54. The largest total is 10 * 24 + 65535 = 65775, which fits
  // an int.
  std::snprintf(buf, sizeof buf, format.c_str(), *hours + *days * 24);
  SetDlgItemText(IDC_MSR_TOTAL, buf);
}

bool LyrDlgMultiScreeningRange::Refuse(int id, const std::string& message) {
  // Always returns false. It leaves the offending field focused with its whole text selected,
  // ready to retype.
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(message, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  Item(id).SetFocus();
  Item(id).SetSel(0, -1);
  return false;
}

void LyrDlgMultiScreeningRange::EnableControls() {
  EnableItem(IDC_MSR_START_TIME, IsDlgButtonChecked(IDC_MSR_START_SCHEDULED) != 0);
  const bool elapsed = IsDlgButtonChecked(IDC_MSR_END_ELAPSED) != 0;
  for (int id : {IDC_MSR_DAYS, IDC_MSR_DAYS_SPIN, IDC_MSR_HOURS, IDC_MSR_TOTAL}) EnableItem(id, elapsed);
}

void LyrDlgMultiScreeningRange::OnOK() {
  // The start fields are stored before the end fields are checked, so a later refusal keeps them;
  // the next OK writes them again.
  if (IsDlgButtonChecked(IDC_MSR_START_SCHEDULED) != 0) {
    StartMode = 1;
    const ui::DateTime t = Item(IDC_MSR_START_TIME).GetDateTime();
    StartTime[4] = static_cast<std::uint16_t>(t.hour);
    StartTime[5] = static_cast<std::uint16_t>(t.minute);
    StartTime[6] = static_cast<std::uint16_t>(t.second);
  } else {
    StartMode = 0;
  }
  if (IsDlgButtonChecked(IDC_MSR_END_ELAPSED) != 0) {
    // A value the fields cannot hold is refused, not stored as something else.
    const std::optional<int> days = ReadDays();
    // Days are checked before hours, so the user sees only one refusal at a time.
    if (!days) {
      Refuse(IDC_MSR_DAYS, res::LoadString(kIdsDaysRange));
      return;
    }
    const std::optional<int> hours = ReadHours();
    if (!hours) {
      char buf[160];
      // The hours message receives kMostHours through its format, so its text follows the stored
      // limit.
      std::snprintf(buf, sizeof buf, res::LoadString(kIdsHoursRange).c_str(), kMostHours);
      Refuse(IDC_MSR_HOURS, buf);
      return;
    }
    EndMode = 2;
    EndDays = static_cast<std::uint16_t>(*days);
    EndHours = static_cast<std::uint16_t>(*hours);
  } else {
    // Leaving the elapsed mode keeps EndDays and EndHours as they were for the next time it is
    // chosen.
    EndMode = 0;
  }
  EndDialog(ui::IDOK);
}
