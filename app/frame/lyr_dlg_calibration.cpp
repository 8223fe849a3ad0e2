/*
 * Edits each channel's two-point calibration and sensitivity directly in the document's channel
 * records. On opening, all 32 records are copied into saved_; a list shows every channel, and the
 * selected row's values go into the fields, with the texts kept in shown_. Apply writes the edited
 * fields into every selected row and then checks all channels for a contradiction; the Apply
 * button refills the list after a successful write. OK applies, may ask before replacing results,
 * and marks the calibration as changed only when it differs from the copy. Cancel, or declining
 * that question, writes the copy back.
 */
#include "app/frame/lyr_dlg_calibration.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/document/dialog_fields.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/frame/calibration_math.h"
#include "app/stored_settings/frame_globals.h"
#include "app/widgets/shared_dialog_strings.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace {

// Formats one number with a printf format into a 64-byte buffer; longer output is cut.
std::string Fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

// The value fields.
constexpr int kValueFields[] = {IDC_CAL_UPPER_VOLTS, IDC_CAL_UPPER_VALUE, IDC_CAL_LOWER_VOLTS, IDC_CAL_LOWER_VALUE,
                                IDC_CAL_SENSITIVITY};

}  // namespace

LyrDlgCalibration::LyrDlgCalibration(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_CALIBRATION, parent), m_pDoc(doc) {
  // A click and a selection change both refresh the fields and the On/Off buttons.
  MapNotify(IDC_CAL_LIST, ui::NM_CLICK, [this] { ShowSelection(); });
  MapNotify(IDC_CAL_LIST, ui::LVN_ITEMCHANGED, [this] { ShowSelection(); });
  MapCommand(IDC_CAL_ON, [this] { EnableLimits(true); });
  MapCommand(IDC_CAL_OFF, [this] { EnableLimits(false); });
  MapCommand(IDC_CAL_APPLY, [this] {
    // The list is refilled only on success; after a contradiction the records keep the values just
    // written, while the list still shows the old texts.
    if (Apply()) FillList();
  });
  // A field is empty (the value kept) or a number within its limit; anything else is refused at
  // OK and Apply by the label beside the field. An actual measurement lies within the full scale
  // of every selected channel (beyond it no sample can stand for it).
  for (const int id : kValueFields)
    SetFieldCheck(id, [this, id](const std::string& text) {
      StoredLimit limit = id == IDC_CAL_SENSITIVITY ? limits::kSensitivity : limits::kCalibrationValue;
      if ((id == IDC_CAL_UPPER_VOLTS || id == IDC_CAL_LOWER_VOLTS) && m_pDoc != nullptr)
        for (int row : Item(IDC_CAL_LIST).GetSelectedIndexes()) {
          if (row < 0 || row >= ChannelCount()) continue;
          const double full = m_pDoc->ChInfo[static_cast<std::size_t>(row)].calibration.fullScale;
          // The narrowest full scale among the selected rows wins: for rows at 10 and then 5, the
          // limit becomes ±10 and then ±5; in the order 5 then 10 it stays ±5.
          if (full > 0 && full < limit.high) limit = StoredLimit{"actual measurement", -full, full};
        }
      return RefuseTypedNumber(text, limit, DeclaredFieldLabel(*this, id), true);
    });
  // Runs the same field checks before the Apply command as before OK.
  CheckFieldsBefore(IDC_CAL_APPLY);
}

int LyrDlgCalibration::ChannelCount() const {
  // Capped at 32 to match the 32-entry saved_ array; a missing document gives 0 rows.
  return m_pDoc ? std::clamp<int>(m_pDoc->RecordInfo.channelCount, 0, 32) : 0;
}

bool LyrDlgCalibration::OnInitDialog() {
  if (m_pDoc) {
    // All 32 records are copied, not only the recorded channels; Restore writes all 32 back.
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      saved_[i] = {m_pDoc->ChInfo[i].calibration, m_pDoc->ChInfo[i].unitsPerCm};
    }
  }
  ui::Control list = Item(IDC_CAL_LIST);
  list.SetFullRowSelect(true);
  list.SetMultiSelect(true);
  const std::uint32_t titles[] = {IDS_SD_COL_NO,       IDS_SD_COL_CH,        IDS_SD_COL_SWITCH,
                                  IDS_SD_COL_UPPER_AD, IDS_SD_COL_UPPER_CAL, IDS_SD_COL_LOWER_AD,
                                  IDS_SD_COL_LOWER_CAL, IDS_SD_COL_UNIT,     IDS_SD_COL_SENSITIVITY};
  const int widths[] = {30, 70, 50, 75, 75, 75, 75, 45, 75};
  // Nine columns, with the title and width for each column taken from the same index.
  for (int c = 0; c < 9; ++c) list.InsertColumn(c, res::LoadString(titles[c]), widths[c]);
  FillList();
  // The first row is selected, so the fields show a channel as soon as the dialog opens.
  if (list.GetCount() > 0) list.SetSelected(0, true);
  ShowSelection();
  return true;
}

void LyrDlgCalibration::FillList() {
  ui::Control list = Item(IDC_CAL_LIST);
  // The selection is saved by row index and put back after the rebuild; indexes past the new row
  // count are dropped.
  const std::vector<int> keep = list.GetSelectedIndexes();
  list.DeleteAllItems();
  const bool unsignedSamples = m_pDoc && m_pDoc->UnsignedSamples != 0;
  for (int i = 0; i < ChannelCount(); ++i) {
    const LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(i)];
    const ChCalibrationEntry& c = ch.calibration;
    char no[16];
    std::snprintf(no, sizeof no, "%3d", i + 1);
    const int row = list.InsertItem(-1, no);
    list.SetItemText(row, 1, ch.name);
    list.SetItemText(row, 2, res::LoadString(c.calibrated == 1 ? IDS_SD_ON : IDS_SD_OFF));
    // The list shows volts to five decimals and values to four; the fields show three, so a typed
    // field rarely matches the list exactly.
    list.SetItemText(row, 3, Fmt("%.5f", CalibrationSampleToVolts(c.topSample, c.fullScale, unsignedSamples)));
    list.SetItemText(row, 4, Fmt("%.4f", c.topValue));
    list.SetItemText(row, 5, Fmt("%.5f", CalibrationSampleToVolts(c.bottomSample, c.fullScale, unsignedSamples)));
    list.SetItemText(row, 6, Fmt("%.4f", c.bottomValue));
    list.SetItemText(row, 7, ch.unit);
    list.SetItemText(row, 8, Fmt("%.3f", ch.unitsPerCm));
  }
  for (int r : keep) {
    if (r < list.GetCount()) list.SetSelected(r, true);
  }
}

void LyrDlgCalibration::EnableLimits(bool on) {
  for (int id : {IDC_CAL_UPPER_VOLTS, IDC_CAL_UPPER_VALUE, IDC_CAL_LOWER_VOLTS, IDC_CAL_LOWER_VALUE}) EnableItem(id, on);
}

void LyrDlgCalibration::ShowSelection() {
  const std::vector<int> rows = Item(IDC_CAL_LIST).GetSelectedIndexes();
  // With nothing selected, the fields and the buttons keep whatever they showed before.
  if (rows.empty() || !m_pDoc) return;
  const LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(rows.front())];
  const ChCalibrationEntry& c = ch.calibration;
  // The first selected row decides the On/Off button and whether the limit fields are enabled.
  const bool on = c.calibrated == 1;
  CheckRadioButton(IDC_CAL_ON, IDC_CAL_OFF, on ? IDC_CAL_ON : IDC_CAL_OFF);
  EnableLimits(on);
  // shown_ is cleared first, so with several rows the empty fields match shown_ and count as
  // unedited in Apply.
  shown_ = {};
  if (rows.size() > 1) {
    for (int id : {IDC_CAL_UPPER_VOLTS, IDC_CAL_UPPER_VALUE, IDC_CAL_LOWER_VOLTS, IDC_CAL_LOWER_VALUE, IDC_CAL_SENSITIVITY}) {
      SetDlgItemText(id, "");
    }
    return;
  }
  const bool unsignedSamples = m_pDoc->UnsignedSamples != 0;
  shown_ = {Fmt("%.3f", CalibrationSampleToVolts(c.topSample, c.fullScale, unsignedSamples)), Fmt("%.3f", c.topValue),
            Fmt("%.3f", CalibrationSampleToVolts(c.bottomSample, c.fullScale, unsignedSamples)),
            Fmt("%.3f", c.bottomValue), Fmt("%.3f", ch.unitsPerCm)};
  SetDlgItemText(IDC_CAL_UPPER_VOLTS, shown_.upperVolts);
  SetDlgItemText(IDC_CAL_UPPER_VALUE, shown_.upperValue);
  SetDlgItemText(IDC_CAL_LOWER_VOLTS, shown_.lowerVolts);
  SetDlgItemText(IDC_CAL_LOWER_VALUE, shown_.lowerValue);
  SetDlgItemText(IDC_CAL_SENSITIVITY, shown_.sensitivity);
}

bool LyrDlgCalibration::Apply() {
  if (!m_pDoc) return false;
  const bool on = IsDlgButtonChecked(IDC_CAL_ON) == 1;
  // A field still holding the text shown for the row is left as it was: the shown numbers are
  // rounded, and taking them back would move the points of a calibration nobody edited.
  auto edited = [](std::string typed, const std::string& shown) { return typed == shown ? std::string() : typed; };
  const CalibrationFieldTexts fields{edited(GetDlgItemText(IDC_CAL_UPPER_VOLTS), shown_.upperVolts),
                                     edited(GetDlgItemText(IDC_CAL_UPPER_VALUE), shown_.upperValue),
                                     edited(GetDlgItemText(IDC_CAL_LOWER_VOLTS), shown_.lowerVolts),
                                     edited(GetDlgItemText(IDC_CAL_LOWER_VALUE), shown_.lowerValue),
                                     edited(GetDlgItemText(IDC_CAL_SENSITIVITY), shown_.sensitivity)};
  // The same field texts go to every selected row; rows outside the channel count are skipped.
  for (int row : Item(IDC_CAL_LIST).GetSelectedIndexes()) {
    if (row < 0 || row >= ChannelCount()) continue;
    ApplyCalibrationFields(m_pDoc->ChInfo[static_cast<std::size_t>(row)], on, fields, m_pDoc->UnsignedSamples != 0);
  }
  // Checks every channel, not only the selected ones; a negative result means there is no
  // contradiction, and otherwise it is the index of the channel named in the message.
  const int bad = FindCalibrationContradiction(m_pDoc->ChInfo.data(), ChannelCount());
  if (bad < 0) return true;
  char text[256];
  std::snprintf(text, sizeof text, res::LoadString(IDS_SD_CONTRADICTION).c_str(),
                m_pDoc->ChInfo[static_cast<std::size_t>(bad)].name.c_str());
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return false;
}

void LyrDlgCalibration::Restore() {
  if (!m_pDoc) return;
  // Puts back the calibration and sensitivity of all 32 records, undoing any Apply done since
  // opening.
  for (std::size_t i = 0; i < saved_.size(); ++i) {
    m_pDoc->ChInfo[i].calibration = saved_[i].calibration;
    m_pDoc->ChInfo[i].unitsPerCm = saved_[i].sensitivity;
  }
}

// Compares each of the recorded channels field by field against the copy; the first difference
// answers true.
bool LyrDlgCalibration::ChangedSinceOpening() const {
  for (int i = 0; i < ChannelCount(); ++i) {
    const auto idx = static_cast<std::size_t>(i);
    const ChCalibrationEntry& now = m_pDoc->ChInfo[idx].calibration;
    const ChCalibrationEntry& was = saved_[idx].calibration;
    if (now.calibrated != was.calibrated || now.topSample != was.topSample || now.bottomSample != was.bottomSample ||
        now.topValue != was.topValue || now.bottomValue != was.bottomValue || now.fullScale != was.fullScale ||
        m_pDoc->ChInfo[idx].unitsPerCm != saved_[idx].sensitivity)
      return true;
  }
  return false;
}

void LyrDlgCalibration::OnOK() {
  // A contradiction keeps the dialog open with the records as written.
  if (!Apply()) return;
  // The frame makes the event tables anew after OK: asked after a screening, and over results not
  // yet saved (scored, marked or set by hand, or opened results edited).
  if ((m_pDoc->ScreeningMarker != -1 || ResultModifiedState == 2) &&
      ui::MessageBox(res::LoadString(IDS_SD_CONDITION_CHANGED), ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) {
    // Declining restores the records, so a cancelled OK leaves the calibration as it was at
    // opening.
    Restore();
    EndDialog(ui::IDCANCEL);
    return;
  }
  // Only a calibration that differs from the one found at opening is offered for writing back.
  if (ChangedSinceOpening()) m_pDoc->CalibrationChanged = 1;
  EndDialog(ui::IDOK);
}

void LyrDlgCalibration::OnCancel() {
  // Cancel also undoes writes already made by Apply.
  Restore();
  EndDialog(ui::IDCANCEL);
}
