/*
 * Edits program-wide display switches in a modal dialog. OnInitDialog copies the global settings
 * into check boxes, radio buttons and millimetre edits, and OnOK writes the controls back to the
 * same globals before closing. The nine 32-bit switches go through one table, so loading and
 * storing walk the same id and flag pairs in the same order. The size edits and epoch radios are
 * enabled only while their owning check box is on, and this is re-evaluated on each click of that
 * box.
 */
#include "app/raw/lyr_dlg_display_option.h"

#include <cstdio>
#include <string>

#include "app/document/stored_limits.h"
#include "app/stored_settings/program_settings.h"

namespace {

// Pairs a check-box id with the global switch it shows; a null flag marks the end of the table.
struct FlagControl {
  int id;
  std::uint32_t* flag;
};

// The 32-bit switches with one check box each.
FlagControl Flags32(int i) {
  static const FlagControl table[] = {
      {LyrDlgDisplayOption::kDrawActualSize, &DrawActualSize},
      {LyrDlgDisplayOption::kShowEvent, &ShowEvent},
      {LyrDlgDisplayOption::kShowStageHistory, &ShowStageHistory},
      {LyrDlgDisplayOption::kShowStageName, &ShowStageName},
      {LyrDlgDisplayOption::kShowMarkName, &ShowMarkName},
      {LyrDlgDisplayOption::kShowLogicLine, &ShowLogicLine},
      {LyrDlgDisplayOption::kShowChannelName, &ShowChannelName},
      {LyrDlgDisplayOption::kHideSubjectName, &HideSubjectName},
      {LyrDlgDisplayOption::kLineUpWithTrend, &LineUpWithTrend},
  };
  // An index past the table yields {0, nullptr}, and that is how the loops in OnInitDialog and
  // OnOK stop; for example, i == 9 ends them.
  return i < static_cast<int>(std::size(table)) ? table[i] : FlagControl{0, nullptr};
}

std::string Millimetres(double v) {
  char buf[64];
  // One decimal place, so 254.36 shows as "254.4".
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

LyrDlgDisplayOption::LyrDlgDisplayOption(CQLM2_AnalyzerDoc* /*doc*/, ui::Window* parent)
    : ui::Dialog(kTemplateId, parent) {}

bool LyrDlgDisplayOption::OnInitDialog() {
  // Any non-zero ClockTimeDisplay selects real time and only 0 selects total time; OnOK writes
  // back only 0 or 1.
  TimeChoice = ClockTimeDisplay == 0 ? kTimeTotal : kTimeReal;
  CheckRadioButton(kTimeTotal, kTimeReal, TimeChoice);
  for (int i = 0; Flags32(i).flag != nullptr; ++i) CheckDlgButton(Flags32(i).id, *Flags32(i).flag != 0 ? 1 : 0);
  CheckDlgButton(kShowScreeningRaw, DrawWhileScreening != 0 ? 1 : 0);
  SetDlgItemText(kScreenHeight, Millimetres(ScreenHeightMm));
  SetDlgItemText(kScreenWidth, Millimetres(ScreenWidthMm));
  CheckDlgButton(kShowEpoch, ShowEpochMode != 0 ? 1 : 0);
  // ShowEpochMode 1 selects the number radio and 2 the time radio; any other non-zero value checks
  // the box but gives EpochChoice -1, which matches no radio.
  EpochChoice = ShowEpochMode == 1 ? kEpochNumber : ShowEpochMode == 2 ? kEpochTime : -1;
  CheckRadioButton(kEpochNumber, kEpochTime, EpochChoice);
  // Enabling is set from the freshly loaded check states before any click arrives.
  EnableSizeEdits();
  EnableEpochRadios();
  // The sizes are checked while "Draw actual size" is on (the edits are disabled otherwise).
  LimitField(*this, kScreenHeight, limits::kScreenMmTyped);
  LimitField(*this, kScreenWidth, limits::kScreenMmTyped);
  // Each click of the owning check box re-runs the enabling for its dependent fields.
  MapCommand(kDrawActualSize, [this] { EnableSizeEdits(); });
  MapCommand(kShowEpoch, [this] { EnableEpochRadios(); });
  return true;
}

void LyrDlgDisplayOption::EnableSizeEdits() {
  const bool on = IsDlgButtonChecked(kDrawActualSize) != 0;
  EnableItem(kScreenHeight, on);
  EnableItem(kScreenWidth, on);
}

void LyrDlgDisplayOption::EnableEpochRadios() {
  const bool on = IsDlgButtonChecked(kShowEpoch) != 0;
  EnableItem(kEpochNumber, on);
  EnableItem(kEpochTime, on);
}

void LyrDlgDisplayOption::OnOK() {
  ClockTimeDisplay = IsDlgButtonChecked(kTimeReal) != 0 ? 1 : 0;
  for (int i = 0; Flags32(i).flag != nullptr; ++i) *Flags32(i).flag = IsDlgButtonChecked(Flags32(i).id) != 0 ? 1u : 0u;
  DrawWhileScreening = IsDlgButtonChecked(kShowScreeningRaw) != 0 ? 1 : 0;
  // With Show epoch off the mode is 0 whatever radio is set; with it on, Time gives 2 and anything
  // else, including no radio, gives 1.
  if (IsDlgButtonChecked(kShowEpoch) == 0)
    ShowEpochMode = 0;
  else
    ShowEpochMode = IsDlgButtonChecked(kEpochTime) != 0 ? 2 : 1;
  // DrawActualSize was just stored from its check box in the loop above, so the sizes are read
  // only while the box is on, the same state in which the edits are enabled and range-checked;
  // otherwise the stored millimetres stay as they were.
  if (DrawActualSize != 0) {
    ScreenHeightMm = LimitedFieldValue(*this, kScreenHeight);
    ScreenWidthMm = LimitedFieldValue(*this, kScreenWidth);
  }
  EndDialog(ui::IDOK);
}
