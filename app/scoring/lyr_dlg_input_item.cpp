/*
 * Edits the experiment and subject data of a record. OnInitDialog copies each field of the record
 * into its edit and shows the epoch time read-only. OnOK writes the texts back cut to 19
 * characters, and the age, height and weight back as limited numbers.
 */
#include "app/scoring/lyr_dlg_input_item.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "app/document/stored_limits.h"
#include "app/scoring/lyr_dlg_rk_rules.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {

constexpr std::size_t kItemChars = 19;

std::string Format(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The first 19 characters (whole UTF-8 characters, not bytes).
std::string Cut(const std::string& text) {
  // Counts UTF-8 lead bytes and skips continuation bytes (10xxxxxx). The text is cut just before
  // the first byte of the 20th character, so a multi-byte character is never split; 25 ASCII
  // letters give the first 19.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars++ == kItemChars) return text.substr(0, i);
  }
  return text;
}

}  // namespace

LyrDlgInputItem::LyrDlgInputItem(ui::Window* parent) : ui::Dialog(kTemplateId, parent) {}

bool LyrDlgInputItem::OnInitDialog() {
  SetDlgItemText(IDC_DAY, record.Day);
  SetDlgItemText(IDC_NO, record.No);
  SetDlgItemText(IDC_SERVICE, record.Service);
  SetDlgItemText(IDC_ENGINEER, record.Engineer);
  SetDlgItemText(IDC_DOCTOR, record.Doctor);
  SetDlgItemText(IDC_EPOCH_TIME, std::to_string(record.EpochTime));
  Item(IDC_EPOCH_TIME).SetReadOnly(true);
  SetDlgItemText(IDC_NAME, record.Name);
  SetDlgItemText(IDC_ID, record.ID);
  SetDlgItemText(IDC_AGE, std::to_string(record.Age));
  SetDlgItemText(IDC_SEX, record.Sex);
  SetDlgItemText(IDC_HEIGHT, Format("%.1f", record.Height));
  SetDlgItemText(IDC_WEIGHT, Format("%.1f", record.Weight));
  return true;
}

void LyrDlgInputItem::OnOK() {
  // The platform's check has held the numbers to their limits.
  const double values[3] = {LimitedFieldValue(*this, IDC_AGE), LimitedFieldValue(*this, IDC_HEIGHT),
                            LimitedFieldValue(*this, IDC_WEIGHT)};
  record.Day = Cut(GetDlgItemText(IDC_DAY));
  record.No = Cut(GetDlgItemText(IDC_NO));
  record.Service = Cut(GetDlgItemText(IDC_SERVICE));
  record.Engineer = Cut(GetDlgItemText(IDC_ENGINEER));
  record.Doctor = Cut(GetDlgItemText(IDC_DOCTOR));
  record.Name = Cut(GetDlgItemText(IDC_NAME));
  record.ID = Cut(GetDlgItemText(IDC_ID));
  record.Sex = Cut(GetDlgItemText(IDC_SEX));
  // The cast truncates toward zero, so an age of 3.9 becomes 3; the epoch time is never written
  // back.
  record.Age = static_cast<std::int32_t>(values[0]);
  record.Height = values[1];
  record.Weight = values[2];
  EndDialog(ui::IDOK);
}
