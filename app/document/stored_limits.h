#pragma once
// Limits of the values the program stores (settings file, templates, result files): one limit
// per field, used alike by the readers that check a file, by the dialogs that take a typed
// value and by the loaders of templates, so that whatever a dialog or a template accepts the
// next reading of the settings file accepts too.
//
// A limit is a closed range [low, high] (the low end open when `lowOpen`), whether the value
// must be whole, and always a finite number. Fields without a range of their own are held to
// the finite numbers their stored type can carry (kFiniteFloat, kFiniteDouble).
#include <cstdint>
#include <limits>
#include <span>
#include <initializer_list>
#include <string>

struct StoredLimit {
  const char* field;  // the field's name in tests and logs (the dialog names it by its label)
  double low;
  double high;
  bool whole = false;
  bool lowOpen = false;

  bool Holds(double value) const;
  // Whether the text is wholly one number (ui::ParseNumber: no trailing letters, no NaN or
  // infinity) within the limit, an empty text standing for 0; the value read is returned in
  // `value` either way (0 for text that is no number).
  bool HoldsText(const std::string& text, double* value) const;
};

namespace limits {

inline constexpr double kFloatMax = std::numeric_limits<float>::max();
inline constexpr double kDoubleMax = std::numeric_limits<double>::max();

inline constexpr StoredLimit kFiniteFloat{"finite float", -kFloatMax, kFloatMax};
inline constexpr StoredLimit kFiniteDouble{"finite double", -kDoubleMax, kDoubleMax};

// A frequency typed for a band, a cut-off or a range (Hz): not negative, finite as a float.
inline constexpr StoredLimit kFrequencyHz{"frequency", 0, kFloatMax};

// Program-wide settings record.
inline constexpr StoredLimit kEpochSeconds{"epoch seconds", 4, 60, true};
inline constexpr StoredLimit kPageSeconds{"page seconds", 1, 86400, true};
inline constexpr StoredLimit kWaitingSeconds{"waiting time", 0, 3600, true};
inline constexpr StoredLimit kScreenMm{"screen size mm", 0, 100000};
// What the Display option dialog takes for the screen's size: a size of at least a millimetre.
inline constexpr StoredLimit kScreenMmTyped{"screen size mm", 1, 100000, false, true};
inline constexpr StoredLimit kShowEpochMode{"epoch show mode", 0, 2, true};
inline constexpr StoredLimit kStagePositionOffset{"stage position offset", -50, 50, true};
inline constexpr StoredLimit kScreenItemHeight{"screen item height", 0, 1000, true};
inline constexpr StoredLimit kFontSize{"font height or width", -1000, 1000, true};
inline constexpr StoredLimit kFontAngle{"font escapement or orientation", -3600, 3600, true};
inline constexpr StoredLimit kFontWeight{"font weight", 0, 1000, true};
// A split between panes shown side by side leaves each at least this share of the window.
// The main window's row and column ratios also stand for a docked window that is hidden: below
// kPaneHiddenBelow (or above 1 - it) the window is hidden, whatever the value.
inline constexpr StoredLimit kPaneRatio{"pane ratio", 0.05, 0.95};
inline constexpr double kPaneHiddenBelow = 0.01;
inline constexpr StoredLimit kHypnogramLines{"hypnogram lines", 1, 12, true};
inline constexpr StoredLimit kTrendGraphs{"trend graphs", 1, 20, true};
inline constexpr StoredLimit kTrendMinutes{"trend time minutes", 1, 100000, true};
// The hypnogram's free span, typed in hours a line.
inline constexpr StoredLimit kHypnogramHours{"hypnogram hours a line", 1, 24, true};
// The line limit of a text output, typed as a count (stored signed: negative while off).
inline constexpr StoredLimit kOutputLines{"output lines", 1, 2147483647, true};
inline constexpr StoredLimit kTrendCategory{"trend category", 0, 24, true};
inline constexpr StoredLimit kEpisodeSeconds{"episode length", 0, 86400, true};
// What "Set episode length" takes: lengths of at least a second, up to 65,535 short interruptions.
inline constexpr StoredLimit kEpisodeSecondsTyped{"episode length", 1, 86400, true};
inline constexpr StoredLimit kEpisodeAllowance{"short interruptions", 0, 65535, true};
// Human report: REM cycle duration (minutes) and wake duration (seconds) from 1, the SpO2
// criteria level above 0 %.
inline constexpr StoredLimit kReportRemCycleMinutes{"REM cycle duration", 1, 86400, true};
inline constexpr StoredLimit kReportWakeSeconds{"wake duration", 1, 86400, true};
inline constexpr StoredLimit kReportSpO2Level{"SpO2 criteria level", 0, 100, false, true};

// Analysis parameter blocks.
inline constexpr StoredLimit kAveraging{"averaging count", 1, 100, true};
inline constexpr StoredLimit kBandCount{"band count", 1, 6, true};
inline constexpr StoredLimit kDividedCount{"divided count", 0, 21600, true};
inline constexpr StoredLimit kHalfWaveCount{"half-wave count", 0, 1000, true};
inline constexpr StoredLimit kLfHfSeconds{"LF/HF time", 0, 3600, true};
inline constexpr StoredLimit kLfHfPointsIndex{"LF/HF points", 0, 6, true};
inline constexpr StoredLimit kPositionsInUse{"positions in use", 1, 6, true};
inline constexpr StoredLimit kLmLeastCount{"LM least count", 0, 1000, true};
inline constexpr StoredLimit kArousalThreshold{"arousal threshold", 0, 255, true};
inline constexpr StoredLimit kMarkInvalidSeconds{"mark invalid time", 0, 86400};
inline constexpr StoredLimit kLastStageMode{"last stage mode", 0, 2, true};
inline constexpr StoredLimit kChannel{"channel", -1, 31, true};
// Channels of each animal in a multi-screening setting.
inline constexpr StoredLimit kAnimalChannels{"channels per animal", 1, 32, true};

// Learning settings file (ML.ini): thresholds and levels above 0 up to 1; counts 1 .. 100.
inline constexpr StoredLimit kLearningShare{"learning threshold or level", 0, 1, false, true};
inline constexpr StoredLimit kLearningCount{"learning count", 1, 100, true};

// Typed into the dialogs (see dialog_fields.h, which names the limit of every edit field).
// The subject of a learning record: age in whole years, height and weight.
inline constexpr StoredLimit kSubjectAge{"age", 0, 1000, true};
inline constexpr StoredLimit kSubjectHeight{"height", 0, 1000};
inline constexpr StoredLimit kSubjectWeight{"weight", 0, 10000};
inline constexpr StoredLimit kGainTyped{"gain", 0.00001, 100000};
inline constexpr StoredLimit kScaleTyped{"scale value", 0.00001, 100000};
// A level of the signal in its own unit (ranges of the character display, calibration, marks).
inline constexpr StoredLimit kSignalLevel{"signal level", -1000000, 1000000};
// A detection level or an amplitude (x volt): not negative.
inline constexpr StoredLimit kDetectLevel{"detection level", 0, 1000000};
inline constexpr StoredLimit kPositiveLevel{"level above 0", 0, 1000000, false, true};
inline constexpr StoredLimit kFrequencyTyped{"frequency", 0, 100000};
// A band of the per-epoch FFT: above 0 Hz, up to 10 kHz.
inline constexpr StoredLimit kBandHz{"band frequency", 0, 10000, false, true};
inline constexpr StoredLimit kDurationMs{"duration msec", 0, 3600000};
inline constexpr StoredLimit kDurationSeconds{"duration sec", 0, 86400};
inline constexpr StoredLimit kPercent{"percent", 0, 100};
inline constexpr StoredLimit kAngleDegrees{"angle", -360, 360};
inline constexpr StoredLimit kLogicBound{"logic bound", -1000000000, 1000000000};
inline constexpr StoredLimit kLogicConditions{"conditions in use", 1, 20, true};
inline constexpr StoredLimit kArtifactLevel{"artifact or cross level", 0, 1000000, false, true};
inline constexpr StoredLimit kCalibrationValue{"calibration value", -1000000, 1000000};
// Units a centimetre of the display; below 0.01 the trace would not fit any page.
inline constexpr StoredLimit kSensitivity{"sensitivity", 0.01, 1000000};
inline constexpr StoredLimit kTimeDivision{"time division", 1, 86400, true};
inline constexpr StoredLimit kEpochNumber{"epoch number", 0, 2147483647, true};
inline constexpr StoredLimit kFreePageHours{"free page hours", 0.5, 24};
inline constexpr StoredLimit kVideoMilliseconds{"video milliseconds", 0, 999, true};
inline constexpr StoredLimit kVideoQuality{"video quality", 1, 100, true};
inline constexpr StoredLimit kDisplayHours{"display hours", 1, 240, true};
inline constexpr StoredLimit kElapsedDays{"elapsed days", 0, 10, true};
// The hours after the days of a multi-screening range's end (a 16-bit field).
inline constexpr StoredLimit kAnalysisRangeHours{"range hours", 0, 65535, true};
inline constexpr StoredLimit kDurationMinutes{"duration min", 0, 5000, true};
inline constexpr StoredLimit kDurationHours{"duration hours", 0, 64, true};
inline constexpr StoredLimit kScaleBound{"scale bound", -1000000000, 1000000000};
inline constexpr StoredLimit kSpectrumMax{"spectrum maximum", 0, 1000000000, false, true};
// A spectrum or content maximum as typed: not negative (a maximum below 0.001 is raised to it).
inline constexpr StoredLimit kSpectrumMaxTyped{"spectrum maximum typed", 0, 1000000000};
// A whole number whose dialog holds it to its own span (a display time falls back to a day, a
// longer one is held to its longest).
inline constexpr StoredLimit kWholeHeld{"whole number held by its dialog", -1000000000, 1000000000, true};
inline constexpr StoredLimit kSpinCount{"averaging or divided count", 0, 100, true};

// A limit held to a high end known only while a dialog is open (the epochs of a recording),
// never wider than the limit itself.
constexpr StoredLimit UpTo(const StoredLimit& limit, double high) {
  StoredLimit held = limit;
  if (high < held.high) held.high = high;
  return held;
}

// Every limit above, for the tests that walk the whole table.
std::span<const StoredLimit> All();

}  // namespace limits

// Whether a band of the per-epoch FFT reaches above the Nyquist frequency of a channel sampled
// at `rateHz` (half the rate): its spectrum is not all there, so the band's values are 0 and the
// screening names it.
inline bool BandAboveNyquist(double bandToHz, double rateHz) { return bandToHz > rateHz / 2.0; }

// Whether a row or column ratio of the main window can be laid out: a hidden window's ratio
// (0 .. kPaneHiddenBelow, or 1 - kPaneHiddenBelow .. 1), or a split within limits::kPaneRatio.
bool PaneRatioHolds(double ratio);
// Whether a split inside a window (trend, raw page) can be laid out: 0 or 1 (a part not shown),
// or within limits::kPaneRatio.
bool SplitRatioHolds(double ratio);
// A ratio measured from the panes brought within the rules above as it is stored: a shown
// split too narrow for its pane takes the nearest limit.
double LimitPaneRatio(double ratio);
double LimitSplitRatio(double ratio);

// The message that refuses a typed value: the field (the dialog's label, its trailing colon and
// accelerator marks dropped) and its range, from the string table of the current language.
std::string OutOfRangeMessage(const std::string& fieldLabel, const StoredLimit& limit);
// A label as a refusal names the field: no accelerator marks ("&R", a Japanese label's "(&R)"),
// lines joined, no trailing colon or blanks.
std::string RefusalFieldName(std::string label);
// A string-table text with its "%s" places filled in order.
std::string FillTextPlaces(std::string text, std::initializer_list<std::string> values);
// The range as a template refusal names it: "0 - 1000" (whole) or "0.05 - 0.95".
std::string LimitRangeText(const StoredLimit& limit);

namespace ui {
class Dialog;
}
// Binds a typed field of a dialog to a limit: OK, and the dialog's other buttons that store
// (ui::Dialog::CheckFieldsBefore), refuse an empty field, text that is not wholly a number and
// a value outside the limit, with OutOfRangeMessage naming `label` (by default the label before
// the field in the dialog). The dialog stays open with the user's other values.
void LimitField(ui::Dialog& dialog, int id, const StoredLimit& limit, std::string label = {});
// The value of a field that LimitField has passed (0 when it reads as none).
double LimitedFieldValue(const ui::Dialog& dialog, int id);

// Writers of stored files (settings, templates, result files) check what they write against the
// same limits as their readers. A value the reader would refuse is a fault of the program: it is
// reported here, naming the file and the value, before the writer keeps it out of the file.
// By default the report goes to the error output and then to the follow-up, when one is
// installed (the test programs install one that stops the run, so that the test that wrote the
// value fails); a test of the writer itself takes the reports with SetWriteFaultHandler (an
// empty handler restores the default). The program users run installs no follow-up: it only
// reports.
void ReportWriteFault(const std::string& file, const std::string& what);
void SetWriteFaultHandler(void (*handler)(const std::string& file, const std::string& what));
void SetWriteFaultFollowUp(void (*followUp)(const std::string& file, const std::string& what));
