/*
 * Edits the document's REM and rule options in Params.logicOption. OnInitDialog shows the REM EMG
 * level with two decimals, four rule check boxes and the unit of the EMG channel. OnOK parses the
 * level through ParseNumberText and ParseRemEmgLevel before anything is written, so a refused
 * level leaves the block untouched. Without a document, the dialog shows nothing and OK stores
 * nothing, but OK still closes the dialog once the level reads.
 */
#include "app/scoring/lyr_dlg_rk_rules.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/document/dialog_fields.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"

namespace {

constexpr std::uint32_t kStrNoEmgUnit = 20803;

// Two decimals, so 0.5 shows as "0.50" and 12.345 as "12.35".
std::string FormatLevel(float level) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(level));
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Empty or all-blank text gives nothing without asking the parser; any other text is read by
// ui::ParseNumber with its leading blanks still in place.
std::optional<double> ParseNumberText(std::string_view text) {
  std::string s(text);
  std::size_t first = 0;
  while (first < s.size() && IsBlank(s[first])) ++first;
  if (first == s.size()) return std::nullopt;
  double v = 0;
  if (!ui::ParseNumber(s, &v)) return std::nullopt;
  return v;
}

std::optional<float> ParseRemEmgLevel(std::string_view text) {
  const std::optional<double> v = ParseNumberText(text);
  // NaN, infinities, zero, negatives and anything below the smallest normal float or above FLT_MAX
  // are refused, so the cast to float cannot turn the value into zero or infinity. Example: 1e-40
  // is positive but refused.
  if (!v || !std::isfinite(*v) || *v < FLT_MIN || *v > FLT_MAX) return std::nullopt;
  return static_cast<float>(*v);
}

// doc may be null; every method checks m_pDoc before reading or writing it.
LyrDlgRkRules::LyrDlgRkRules(CQLM2_AnalyzerDoc* doc, ui::Window* parent)
    : ui::Dialog(IDD_RK_RULES, parent), m_pDoc(doc) {}

bool LyrDlgRkRules::OnInitDialog() {
  if (m_pDoc == nullptr) return true;
  const LogicOptionParam& o = m_pDoc->Params.logicOption;
  SetDlgItemText(IDC_RK_EMG_LEVEL, FormatLevel(o.remEmgLevel));
  CheckDlgButton(IDC_RK_REM_SPINDLE, o.remSpindleRule != 0 ? 1 : 0);
  CheckDlgButton(IDC_RK_CEASE_WITH_REM, o.ceaseWithRemRule != 0 ? 1 : 0);
  CheckDlgButton(IDC_RK_THREE_MINUTE, o.threeMinuteRule != 0 ? 1 : 0);
  CheckDlgButton(IDC_RK_WAKE_NEIGHBOUR, o.wakeNeighbourRule != 0 ? 1 : 0);
  const int emg = m_pDoc->Params.waveForm.emgChannel;
  // The unit is shown only when the EMG index lies inside both the record's channel count and
  // ChInfo; any other index, such as -1, shows the stored no-EMG text.
  const bool hasEmg = emg >= 0 && emg < m_pDoc->RecordInfo.channelCount && emg < static_cast<int>(m_pDoc->ChInfo.size());
  SetDlgItemText(IDC_RK_EMG_UNIT,
                 hasEmg ? m_pDoc->ChInfo[static_cast<std::size_t>(emg)].unit : res::LoadString(kStrNoEmgUnit));
  return true;
}

void LyrDlgRkRules::OnOK() {
  // The level is checked before anything is written: a refused level leaves the block as it
  // was, and the dialog open with the field to correct.
  // The platform's check has held the level to its limit (above 0); one too small for a float
  // is refused with the same range.
  const std::optional<float> level = ParseRemEmgLevel(GetDlgItemText(IDC_RK_EMG_LEVEL));
  if (!level) {
    ui::MessageBox(OutOfRangeMessage(DeclaredFieldLabel(*this, IDC_RK_EMG_LEVEL), limits::kPositiveLevel),
                   ui::MB_OK | ui::MB_ICONEXCLAMATION);
    Item(IDC_RK_EMG_LEVEL).SetFocus();
    return;
  }
  if (m_pDoc != nullptr) {
    LogicOptionParam& o = m_pDoc->Params.logicOption;
    // Each check box is stored as 0 or 1, whatever nonzero state the button reports.
    o.remSpindleRule = static_cast<std::uint16_t>(IsDlgButtonChecked(IDC_RK_REM_SPINDLE) != 0);
    o.ceaseWithRemRule = static_cast<std::uint16_t>(IsDlgButtonChecked(IDC_RK_CEASE_WITH_REM) != 0);
    o.threeMinuteRule = static_cast<std::uint16_t>(IsDlgButtonChecked(IDC_RK_THREE_MINUTE) != 0);
    o.wakeNeighbourRule = static_cast<std::uint16_t>(IsDlgButtonChecked(IDC_RK_WAKE_NEIGHBOUR) != 0);
    o.remEmgLevel = *level;
  }
  EndDialog(ui::IDOK);
}
