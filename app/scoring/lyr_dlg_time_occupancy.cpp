/*
 * Edits the target share of each stage and the light phase. OnInitDialog fills up to eight rows
 * from Stages and TargetOccupancy and remembers each used row's stage code in rowCodes_. The
 * kill-focus handlers keep the rest and dark fields at 100 minus what is entered. OnOK writes the
 * edits back into TargetOccupancy, LightPhaseStart and LightPhaseShare. ReadOccupancies depends on
 * rowCodes_, so it only gives rows after OnInitDialog has run.
 */
#include "app/scoring/lyr_dlg_time_occupancy.h"
#include "app/document/typed_numbers.h"

#include <cstdio>
#include <cstdlib>

#include "app/document/program_services.h"
#include "platform/res/resource_store.h"
#include "platform/system/program_folder.h"
#include "platform/ui/message_box.h"

namespace {

constexpr std::uint32_t kIdsInputOverZero = 62424;
constexpr std::uint32_t kIdsSumTo100 = 62428;
constexpr std::uint32_t kIdsLightDark100 = 62429;
// One row per TargetOccupancy slot, so at most eight stages can be edited.
constexpr int kRows = 8;

// Gives the three-decimal text used in every share field, for example 31.25 becomes "31.250".
std::string Format3(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

}  // namespace

// Codes 2 to 6 map to slots 0 to 4 and codes 8 to 10 map to slots 5 to 7, so code 9 gives slot 6;
// code 7 and every other code get -1.
int MsOccupancySlot(int code) {
  switch (code) {
    case 2: case 3: case 4: case 5: case 6: return code - 2;
    case 8: case 9: case 10: return code - 3;
    default: return -1;
  }
}

// Each share edit refreshes the rest field when it loses focus. A negative entry leaves the rest
// field as it was and shows no message.
LyrDlgTimeOccupancy::LyrDlgTimeOccupancy(ui::Window* parent) : ui::Dialog(IDD_MS_TIME_OCCUPANCY, parent) {
  for (int r = 0; r < kRows; ++r)
    MapNotify(MsOccupancyEdit(r), ui::EN_KILLFOCUS, [this] {
      // Reading stores each row's value into TargetOccupancy, so the members change before OK is
      // pressed.
      const double sum = ReadOccupancies(false);
      if (sum >= 0) SetDlgItemText(IDC_MSTO_REST, Format3(100.0 - sum));
    });
  MapNotify(IDC_MSTO_LIGHT, ui::EN_KILLFOCUS, [this] { ShowDark(); });
}

bool LyrDlgTimeOccupancy::OnInitDialog() {
  rowCodes_.clear();
  double sum = 0;
  // Rows follow the order of Stages. Code 1 only names the rest row, codes without a slot are
  // skipped, and stages past the eighth row are dropped.
  for (const auto& [code, name] : Stages) {
    if (code == 1) {
      SetDlgItemText(IDC_MSTO_REST_NAME, name);
      continue;
    }
    const int slot = MsOccupancySlot(code);
    if (slot < 0 || static_cast<int>(rowCodes_.size()) >= kRows) continue;
    const int r = static_cast<int>(rowCodes_.size());
    rowCodes_.push_back(code);
    const float v = TargetOccupancy[static_cast<std::size_t>(slot)];
    SetDlgItemText(IDC_MSTO_NAME0 + 2 * r, name);
    SetDlgItemText(MsOccupancyEdit(r), Format3(v));
    sum += v;
  }
  // Rows left without a stage are disabled so they cannot be typed into.
  for (int r = static_cast<int>(rowCodes_.size()); r < kRows; ++r) {
    EnableItem(IDC_MSTO_NAME0 + 2 * r, false);
    EnableItem(MsOccupancyEdit(r), false);
  }
  SetDlgItemText(IDC_MSTO_REST, Format3(100.0 - sum));
  // Only the hour, minute and second are read back in OnOK; the date fields just make the
  // control's value complete.
  ui::DateTime t;
  t.year = 2008;
  t.month = 10;
  t.day = 29;
  t.hour = LightPhaseStart[4];
  t.minute = LightPhaseStart[5];
  t.second = LightPhaseStart[6];
  Item(IDC_MSTO_LIGHT_START).SetDateTime(t);
  SetDlgItemText(IDC_MSTO_LIGHT, Format3(LightPhaseShare));
  SetDlgItemText(IDC_MSTO_DARK, Format3(100.0 - LightPhaseShare));
  const bool english = UserInterfaceIsEnglish();
  hint_.SubclassDlgItem(IDC_MSTO_HINT, *this);
  hint_.SetLink(sys::ProgramFolder() + (english ? "/hint/QX_Hint_TimeOcy_en.pdf" : "/hint/QX_Hint_TimeOcy_jp.pdf"), true);
  return true;
}

double LyrDlgTimeOccupancy::ReadOccupancies(bool showMessage) {
  double sum = 0;
  for (std::size_t r = 0; r < rowCodes_.size(); ++r) {
    const int id = MsOccupancyEdit(static_cast<int>(r));
    const double v = NumberOf(GetDlgItemText(id));
    if (v < 0) {
      if (showMessage) {
        ui::MessageBox(res::LoadString(kIdsInputOverZero), ui::MB_OK | ui::MB_ICONEXCLAMATION);
        Item(id).SetFocus();
        Item(id).SetSel(0, -1);
      }
      return -1;
    }
    // rowCodes_ only holds codes whose slot is not negative, so this index is always within the
    // array.
    TargetOccupancy[static_cast<std::size_t>(MsOccupancySlot(rowCodes_[r]))] = static_cast<float>(v);
    sum += v;
  }
  return sum;
}

void LyrDlgTimeOccupancy::ShowDark() {
  const double light = NumberOf(GetDlgItemText(IDC_MSTO_LIGHT));
  SetDlgItemText(IDC_MSTO_DARK, Format3(100.0 - light));
}

void LyrDlgTimeOccupancy::OnOK() {
  // The light start time is stored before any check, so it is kept even when a later message keeps
  // the dialog open.
  const ui::DateTime t = Item(IDC_MSTO_LIGHT_START).GetDateTime();
  LightPhaseStart[4] = static_cast<std::uint16_t>(t.hour);
  LightPhaseStart[5] = static_cast<std::uint16_t>(t.minute);
  LightPhaseStart[6] = static_cast<std::uint16_t>(t.second);
  const double sum = ReadOccupancies(true);
  if (sum < 0) return;
  // Sums are of "%.3f" texts: a hair above 100 from rounding still counts as 100.
  if (sum > 100.0 + 1e-9) {
    ui::MessageBox(res::LoadString(kIdsSumTo100), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    if (!rowCodes_.empty()) {
      Item(MsOccupancyEdit(0)).SetFocus();
      Item(MsOccupancyEdit(0)).SetSel(0, -1);
    }
    return;
  }
  const double light = NumberOf(GetDlgItemText(IDC_MSTO_LIGHT));
  // The light share must lie within 0 to 100; for example 68 shows a dark share of 32.000.
  if (light < 0 || light > 100) {
    ui::MessageBox(res::LoadString(kIdsLightDark100), ui::MB_OK | ui::MB_ICONEXCLAMATION);
    Item(IDC_MSTO_LIGHT).SetFocus();
    Item(IDC_MSTO_LIGHT).SetSel(0, -1);
    return;
  }
  LightPhaseShare = static_cast<float>(light);
  EndDialog(ui::IDOK);
}
