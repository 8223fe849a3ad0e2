/*
 * Checks values against StoredLimit ranges, and words the refusals when a value falls outside
 * them. Holds is the one test behind HoldsText, the dialog field checks bound by LimitField and
 * the pane and split ratio rules. Refusal messages take a string-table text and fill its places
 * with a cleaned-up field label and the range, formatted by Number. Write faults go to whatever
 * handler or follow-up was installed through the two file-wide function pointers.
 */
#include "app/document/stored_limits.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/res/resource_store.h"
#include "platform/ui/dialog.h"

namespace {

constexpr std::uint32_t kIdsOutOfRange = 63570;
constexpr std::uint32_t kIdsOutOfRangeWhole = 63571;
constexpr std::uint32_t kIdsOutOfRangeAbove = 63572;

// Whole limits print rounded with no decimals, and magnitudes of 1e15 or more use %g. Anything
// else gets six decimals with trailing zeros and then a bare point stripped: 0.05 gives
// "0.050000", then "0.05"; 100000 gives "100000.", then "100000". A value below 0.0000005 prints
// as "0".
std::string Number(double v, bool whole) {
  char buf[64];
  if (whole) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  if (std::fabs(v) >= 1e15) {
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
  // Plain digits ("0.00001", not "1e-05").
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}


// The limits that limits::All hands to table walks; a limit defined in the header takes part only
// when it is listed here.
constexpr std::array kAll{
    limits::kFiniteFloat,      limits::kFiniteDouble,        limits::kFrequencyHz,        limits::kEpochSeconds,
    limits::kPageSeconds,      limits::kWaitingSeconds,      limits::kScreenMm, limits::kScreenMmTyped,
    limits::kShowEpochMode,    limits::kStagePositionOffset, limits::kScreenItemHeight,
    limits::kFontSize,         limits::kFontAngle,           limits::kFontWeight,
    limits::kPaneRatio,        limits::kHypnogramLines,      limits::kTrendGraphs,
    limits::kTrendMinutes, limits::kHypnogramHours, limits::kOutputLines,     limits::kTrendCategory,       limits::kEpisodeSeconds, limits::kEpisodeSecondsTyped, limits::kEpisodeAllowance,
    limits::kReportRemCycleMinutes, limits::kReportWakeSeconds, limits::kReportSpO2Level,
    limits::kAveraging,        limits::kBandCount,           limits::kDividedCount,
    limits::kHalfWaveCount,    limits::kLfHfSeconds,         limits::kLfHfPointsIndex,
    limits::kPositionsInUse,   limits::kLmLeastCount,        limits::kArousalThreshold,
    limits::kMarkInvalidSeconds, limits::kLastStageMode,     limits::kChannel, limits::kAnimalChannels,
    limits::kLearningShare,    limits::kLearningCount, limits::kSubjectAge, limits::kSubjectHeight, limits::kSubjectWeight,
    limits::kGainTyped, limits::kScaleTyped, limits::kSignalLevel, limits::kDetectLevel, limits::kPositiveLevel, limits::kFrequencyTyped, limits::kBandHz,
    limits::kDurationMs, limits::kDurationSeconds, limits::kPercent, limits::kAngleDegrees, limits::kLogicBound,
    limits::kLogicConditions, limits::kArtifactLevel, limits::kCalibrationValue, limits::kSensitivity,
    limits::kTimeDivision, limits::kEpochNumber, limits::kFreePageHours, limits::kVideoMilliseconds,
    limits::kVideoQuality, limits::kDisplayHours, limits::kElapsedDays, limits::kDurationMinutes,
    limits::kDurationHours, limits::kScaleBound, limits::kSpectrumMax, limits::kSpectrumMaxTyped, limits::kSpinCount, limits::kWholeHeld,
};

}  // namespace

// Each "(&" closed by ')' three characters later is cut as a four-character mark, searching again
// from the start. The loop stops at the first "(&" that is not closed that way. A lone '&' is then
// dropped, "&&" keeps one '&' and line breaks become spaces. Example: "Rate(&R):" becomes "Rate:",
// then "Rate".
std::string RefusalFieldName(std::string label) {
  // A Japanese label names its accelerator after the text: "(&R)".
  for (std::size_t at = label.find("(&"); at != std::string::npos && at + 3 < label.size() && label[at + 3] == ')';
       at = label.find("(&"))
    label.erase(at, 4);
  std::string name;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&') {
      if (i + 1 < label.size() && label[i + 1] == '&') name += label[++i];
      continue;
    }
    name += label[i] == '\n' ? ' ' : label[i];
  }
  while (!name.empty() && (name.back() == ':' || name.back() == ' ')) name.pop_back();
  return name;
}

// Each value fills the first "%s" still in the text. Values beyond the places are dropped, and
// places beyond the values stay as "%s".
std::string FillTextPlaces(std::string text, std::initializer_list<std::string> values) {
  for (const std::string& v : values) {
    const auto at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, v);
  }
  return text;
}

bool StoredLimit::Holds(double value) const {
  // NaN and the infinities fail here, before the low-end test, which with lowOpen needs value >
  // low. Example: kScreenMmTyped refuses exactly 1 but takes 1.5; kEpochSeconds (4 .. 60, whole)
  // refuses 30.5.
  if (!std::isfinite(value) || value > high) return false;
  if (lowOpen ? !(value > low) : value < low) return false;
  return !whole || value == std::trunc(value);
}

bool StoredLimit::HoldsText(const std::string& text, double* value) const {
  // An empty field stands for 0 in the dialogs that check with this (rows not in use); a field
  // bound with LimitField refuses it.
  double v = 0;
  // Text that is empty or only spaces and tabs counts as a number whose value is 0, so it passes
  // exactly when 0 is within the limit.
  const bool number = text.find_first_not_of(" \t") == std::string::npos || ui::ParseNumber(text, &v);
  if (value != nullptr) *value = number ? v : 0.0;
  return number && Holds(v);
}

std::span<const StoredLimit> limits::All() { return kAll; }

namespace {
bool HiddenPaneRatio(double r) {
  // Hidden means [0, 0.01) or (0.99, 1]. A ratio of exactly 0.01 is neither hidden nor a legal
  // split.
  return (r >= 0.0 && r < limits::kPaneHiddenBelow) || (r > 1.0 - limits::kPaneHiddenBelow && r <= 1.0);
}
double ToSplitLimit(double r) {
  // Written as !(r >= low) so that NaN also falls to the low end.
  if (!(r >= limits::kPaneRatio.low)) return limits::kPaneRatio.low;
  if (r > limits::kPaneRatio.high) return limits::kPaneRatio.high;
  return r;
}
}  // namespace

// With 0.003 the window is hidden, so it holds; 0.02 is neither hidden nor within 0.05 .. 0.95, so
// it is refused.
bool PaneRatioHolds(double ratio) { return HiddenPaneRatio(ratio) || limits::kPaneRatio.Holds(ratio); }

bool SplitRatioHolds(double ratio) { return ratio == 0.0 || ratio == 1.0 || limits::kPaneRatio.Holds(ratio); }

// 0.995 is kept as a hidden window, while 0.02 or 0.01 becomes 0.05 and 0.97 becomes 0.95.
double LimitPaneRatio(double ratio) { return HiddenPaneRatio(ratio) ? ratio : ToSplitLimit(ratio); }

// Only exactly 0 or 1 stands for a part not shown; 0.001 is raised to 0.05.
double LimitSplitRatio(double ratio) { return ratio == 0.0 || ratio == 1.0 ? ratio : ToSplitLimit(ratio); }

std::string LimitRangeText(const StoredLimit& limit) {
  return Number(limit.low, limit.whole) + " - " + Number(limit.high, limit.whole);
}

std::string OutOfRangeMessage(const std::string& fieldLabel, const StoredLimit& limit) {
  // An open low end chooses its text before wholeness does. Each text gets three places in this
  // order: field name, low, high.
  const std::uint32_t id = limit.lowOpen ? kIdsOutOfRangeAbove : limit.whole ? kIdsOutOfRangeWhole : kIdsOutOfRange;
  return FillTextPlaces(res::LoadString(id),
                        {RefusalFieldName(fieldLabel), Number(limit.low, limit.whole), Number(limit.high, limit.whole)});
}

void LimitField(ui::Dialog& dialog, int id, const StoredLimit& limit, std::string label) {
  if (label.empty()) label = dialog.LabelOf(id);
  // The label is captured by value at binding time. The check returns an empty string to accept
  // and the message to refuse, and unlike HoldsText it makes no exception for blank text.
  dialog.SetFieldCheck(id, [limit, label](const std::string& text) {
    double v = 0;
    return ui::ParseNumber(text, &v) && limit.Holds(v) ? std::string() : OutOfRangeMessage(label, limit);
  });
}

double LimitedFieldValue(const ui::Dialog& dialog, int id) {
  double v = 0;
  // Falls back to 0 when the dialog cannot read the field as a number.
  return dialog.GetDlgItemNumber(id, &v) ? v : 0.0;
}

namespace {
void (*g_writeFaultHandler)(const std::string&, const std::string&) = nullptr;
void (*g_writeFaultFollowUp)(const std::string&, const std::string&) = nullptr;
}

void SetWriteFaultHandler(void (*handler)(const std::string& file, const std::string& what)) {
  g_writeFaultHandler = handler;
}

void SetWriteFaultFollowUp(void (*followUp)(const std::string& file, const std::string& what)) {
  g_writeFaultFollowUp = followUp;
}

// An installed handler replaces the default entirely, so the follow-up runs only when no handler
// is set.
void ReportWriteFault(const std::string& file, const std::string& what) {
  if (g_writeFaultHandler != nullptr) {
    g_writeFaultHandler(file, what);
    return;
  }
  std::cerr << "A value the reader refuses was about to be written to " << file << ": " << what << "\n";
  if (g_writeFaultFollowUp != nullptr) g_writeFaultFollowUp(file, what);
}
