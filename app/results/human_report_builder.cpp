// The human report builder: its sink, the time markers and their check, the epoch counts the
// sections share, and the sections that describe the recording (header, information and
// analysis parameters).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <exception>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/text_sink.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/human_report_format.h"
#include "app/results/human_report_strings.h"
#include "app/results/lyr_dlg_report.h"
#include "platform/res/resource_store.h"
#include "platform/system/locale.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"

// Four epoch markers shared by every section: bed-in, sleep onset, last sleep epoch and bed-out,
// as epoch indices from the recording start. SetDefaultTimes places them, CheckTimes checks their
// order, and the counts below use them as inclusive loop bounds.
std::int32_t BedInEpoch = 0;
std::int32_t SleepOnsetEpoch = 0;
std::int32_t LastSleepPageEpoch = 0;
std::int32_t BedOutEpoch = 0;

// OutputHeader reads the printed time through this pointer, so another clock can be put in place
// of the system's local time.
sys::LocalTime (*LyrDlgReport::Now)() = &sys::GetLocalTime;

namespace {

// Codes that are no sleep: not scored, Wake, MT and the three free stages.
bool IsSleepCode(int code) { return code != 0 && code != 1 && code != 7 && (code < 8 || code > 10); }

}  // namespace

namespace report {

// Formats into a 1024-byte stack buffer first. vsnprintf returns the full length it needed, so a
// longer text is formatted a second time into a string of n + 1 characters (room for the
// terminator) and then cut back to n. A negative return gives an empty string.
std::string Format(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  // The argument list is started again because the first vsnprintf used it up.
  va_start(args, format);
  std::vsnprintf(out.data(), out.size(), format, args);
  va_end(args);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Hours wrap at 24, so 90061 s (25 h 1 min 1 s) prints as 01:01:01. A negative value prints as
// 00:00:00.
std::string ClockText(long long seconds) {
  if (seconds < 0) seconds = 0;
  return Format("%02lld:%02lld:%02lld", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
}

// Under code page 932 the year comes first with zero-padded month and day. Otherwise the order is
// month, day, year, with month and day unpadded.
std::string ShortDate(const sys::LocalTime& t) {
  // The short date as each language's date pickers show it.
  if (sys::AnsiCodePage() == sys::CodePage::Cp932) return Format("%04d/%02d/%02d", t.year, t.month, t.day);
  return Format("%d/%d/%04d", t.month, t.day, t.year);
}

// Modes 0..3 give low-pass, high-pass, band-pass or band-stop text, and only the band modes print
// the second cut-off. Any other mode returns `off` as passed.
std::string FilterText(int mode, double cut1, double cut2, const char* off) {
  switch (mode) {
    case 0: return Format("LPF:%.2f", cut1);
    case 1: return Format("HPF:%.2f", cut1);
    case 2: return Format("BPF:%.2f-%.2f", cut1, cut2);
    case 3: return Format("BSF:%.2f-%.2f", cut1, cut2);
    default: return off;
  }
}

// A narrow window around 50 Hz for a stored double. The caller labels anything outside it as 60
// Hz.
bool IsFiftyHz(double hz) { return hz > 49.9998 && hz < 50.0001; }

}  // namespace report

// ---- Stage codes and counts -------------------------------------------------------------------

int LyrDlgReport::StageType() const { return m_pDoc != nullptr ? m_pDoc->Params.stageType.stageType : 0; }

// Reads the stage of the document's current stage type and folds codes of 20 and above onto 0..19,
// so 22 reads as 2. Without a document the stage is 0.
int LyrDlgReport::Stage(std::int32_t epoch) const {
  if (m_pDoc == nullptr) return 0;
  const int code = m_pDoc->EpochTables.GetStage(StageType(), epoch, 0);
  return code >= 20 ? code - 20 : code;
}

// The epoch count for the current epoch length, never negative. It is 0 without a document or when
// EpochSeconds is not positive.
std::int32_t LyrDlgReport::Epochs() const {
  return m_pDoc != nullptr && EpochSeconds > 0 ? std::max<std::int32_t>(m_pDoc->GetDivNum(EpochSeconds), 0) : 0;
}

// A negative epoch is clamped to 0 before the unsigned cast.
std::string LyrDlgReport::EpochTime(std::int32_t epoch) const {
  std::string text;
  if (m_pDoc != nullptr) m_pDoc->GetEpochTimeString(static_cast<unsigned>(std::max(epoch, 0)), text);
  return text;
}

char LyrDlgReport::Delimiter() const { return OutputDelimiterIsTab == 1 ? '\t' : ','; }

// Counts the epochs from sleep onset to the last sleep epoch inclusive whose folded code is none
// of 0, 1 or 8..10.
std::int32_t LyrDlgReport::CountTST() const {
  std::int32_t n = 0;
  for (std::int32_t e = SleepOnsetEpoch; e <= LastSleepPageEpoch; ++e) {
    const int c = Stage(e);
    if (c != 0 && c != 1 && (c < 8 || c > 10)) ++n;
  }
  return n;
}

// Compares raw codes, so both `code` and `code + 20` match. An empty range (first > last) counts
// 0.
std::int32_t LyrDlgReport::CountStage(int stageType, int code, std::int32_t first, std::int32_t last) const {
  if (m_pDoc == nullptr) return 0;
  std::int32_t n = 0;
  for (std::int32_t e = first; e <= last; ++e) {
    const int c = m_pDoc->EpochTables.GetStage(stageType, e, 0);
    if (c == code || c == code + 20) ++n;
  }
  return n;
}

// Bed-in is epoch 0. Sleep onset is the first run of sleep-coded epochs lasting at least 300 s;
// with 30-s epochs the run must reach 10. A run of 4 at epochs 5..8 is skipped and the search goes
// on after it. When no run qualifies, onset stays 0.
void LyrDlgReport::SetDefaultTimes() {
  const std::int32_t n = Epochs();
  const std::int32_t last = std::max(n - 1, 0);
  BedInEpoch = 0;
  SleepOnsetEpoch = 0;
  // With epochs longer than 300 s the run length is 0, so the first sleep epoch is taken.
  const std::int32_t run = EpochSeconds > 0 ? 300 / EpochSeconds : 0;
  for (std::int32_t e = 0; e < n; ++e) {
    if (!IsSleepCode(Stage(e))) continue;
    std::int32_t end = e;
    while (end < n && IsSleepCode(Stage(end))) ++end;
    if (end - e >= run) {
      SleepOnsetEpoch = e;
      break;
    }
    e = end;  // the run is too short; the next candidate starts after it
  }
  // The last sleep-coded epoch, searched from the end. It stays at the last epoch when none is
  // found.
  LastSleepPageEpoch = last;
  for (std::int32_t e = last; e >= 0 && e < n; --e)
    if (IsSleepCode(Stage(e))) {
      LastSleepPageEpoch = e;
      break;
    }
  BedOutEpoch = last;
  // Bed-out is the last epoch that is scored and not 8..10, so a trailing Wake or MT epoch still
  // counts as in bed.
  for (std::int32_t e = last; e >= 0 && e < n; --e) {
    const int c = Stage(e);
    if (c != 0 && (c < 8 || c > 10)) {
      BedOutEpoch = e;
      break;
    }
  }
  // The dialog's time fields are refreshed only while its window exists.
  if (IsWindow()) ShowTimes();
}

// Requires bed-in ≤ onset < last sleep ≤ bed-out and bed-in < bed-out. Every epoch from bed-in to
// bed-out must also be scored (non-zero). The first failure beeps, shows its message and returns
// 0.
int LyrDlgReport::CheckTimes() {
  if (!(BedInEpoch <= SleepOnsetEpoch && LastSleepPageEpoch <= BedOutEpoch && BedInEpoch < BedOutEpoch &&
        SleepOnsetEpoch < LastSleepPageEpoch)) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    ui::MessageBox(report::Format(res::LoadString(kIdsContradictionIn).c_str(), res::LoadString(kIdsTime).c_str()),
                   ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 0;
  }
  for (std::int32_t e = BedInEpoch; e <= BedOutEpoch; ++e) {
    if (Stage(e) == 0) {
      ui::MessageBeep(ui::MB_ICONEXCLAMATION);
      ui::MessageBoxId(kIdsAllEpochsMustBeSpecified, ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return 0;
    }
  }
  return 1;
}

// ---- Sink -------------------------------------------------------------------------------------

int LyrDlgReport::OutputString(const std::string& text) {
  // In clipboard mode text only accumulates; OutputReport hands it to the clipboard at the end.
  if (toClipboard_) {
    clipText_ += text;
    return 1;
  }
  // writeFailed_ stays set for the rest of the report, so OutputReport aborts the file instead of
  // committing it.
  if (!file_.Write(text)) {
    writeFailed_ = true;
    return 0;
  }
  return 1;
}

int LyrDlgReport::OutputCR() { return OutputString("\n"); }

void LyrDlgReport::Line(const std::string& text) {
  OutputString(text);
  OutputCR();
}

// An exception inside a section shows the section's name and returns 0. That 0 stops the remaining
// sections.
int LyrDlgReport::Guarded(const char* name, int (LyrDlgReport::*section)()) {
  try {
    return (this->*section)();
  } catch (const std::exception&) {
    ui::MessageBox(name);
    return 0;
  }
}

int LyrDlgReport::OutputReport() {
  if (m_pDoc == nullptr || !DataMayLeave(kHeldAll, this)) return 0;
  ui::WaitCursor wait;
  toClipboard_ = OutputToClipboard != 0;
  writeFailed_ = false;
  clipText_.clear();
  // A file that could not be written is told with its path and the system's reason.
  auto tellNotWritten = [this](const std::string& reason) {
    ui::MessageBeep(ui::MB_ICONEXCLAMATION);
    std::string text = res::LoadString(kIdsReportNotWritten);
    if (!toClipboard_) text += "\n" + m_OutputPath + (reason.empty() ? std::string() : "\n" + reason);
    ui::MessageBox(text, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 0;
  };
  // When the open is refused, the report returns 0 without a message. Other open failures are
  // shown with the path and the system's reason.
  if (!toClipboard_ && !file_.Open(m_OutputPath))
    return file_.Refused() ? 0 : tellNotWritten(file_.LastError().Reason());
  // The trend values and the TIB, TST and SPT counts are taken once here, before any section reads
  // them.
  values_ = LyrTrendGraphValues(m_pDoc, 0);
  m_TIB = CountTIB();
  m_TST = CountTST();
  m_SPT = CountSPT();

  struct Step {
    int section;
    const char* name;
    int (LyrDlgReport::*run)();
  };
  static constexpr Step kSteps[] = {
      {kInformation, "LyrDlgReport::OutputDataInfomation", &LyrDlgReport::OutputDataInfomation},
      {kAnalysis, "LyrDlgReport::OutputAnalysisParameters", &LyrDlgReport::OutputAnalysisParameters},
      {kStages, "LyrDlgReport::OutputSleepStageData", &LyrDlgReport::OutputSleepStageData},
      {kRespiration, "LyrDlgReport::OutputRespiration", &LyrDlgReport::OutputRespiration},
      {kHeartRate, "LyrDlgReport::OutputHeartRate", &LyrDlgReport::OutputHeartRate},
      {kOximetry, "LyrDlgReport::OutputOXIMETRY", &LyrDlgReport::OutputOXIMETRY},
      {kPosition, "LyrDlgReport::OutputBodyPosition", &LyrDlgReport::OutputBodyPosition},
      {kArousal, "LyrDlgReport::OutputEEGArousal", &LyrDlgReport::OutputEEGArousal},
      {kCpap, "LyrDlgReport::OutputCPAP", &LyrDlgReport::OutputCPAP},
      {kOthers, "LyrDlgReport::OutputOthers", &LyrDlgReport::OutputOthers},
  };
  // The header is always written. Each later section runs only when it is both offered and enabled
  // in the settings, and the first section returning 0 ends the loop.
  int result = Guarded("LyrDlgReport::OutputHedder", &LyrDlgReport::OutputHedder);
  for (const Step& step : kSteps) {
    if (result == 0) break;
    const auto i = static_cast<std::size_t>(step.section);
    if (m_Offered[i] != 0 && HumanReportSettings.words[i] != 0) result = Guarded(step.name, step.run);
  }

  // A report cut short by a failed section or write is not put in place of an earlier file.
  bool complete = result != 0 && !writeFailed_;
  // Clipboard text is handed over only when complete and is cleared either way. A file is
  // committed only when complete and otherwise aborted.
  if (toClipboard_) {
    if (complete) complete = DataToClipboard(clipText_, kHeldAll, this);
    clipText_.clear();
  } else if (complete) {
    complete = file_.Commit();
  } else {
    file_.Abort();
  }
  // The system's reason is added only for a file whose last operation failed. A failed section
  // alone gives the bare message.
  if (!complete)
    return tellNotWritten(!toClipboard_ && file_.LastError().Failed() ? file_.LastError().Reason() : std::string());
  ui::MessageBeep(ui::MB_ICONINFORMATION);
  ui::MessageBoxId(kIdsTextOutputComplete, ui::MB_OK | ui::MB_ICONINFORMATION);
  return 1;
}

// ---- Sections describing the recording --------------------------------------------------------

int LyrDlgReport::OutputHedder() {
  const char d = Delimiter();
  const sys::LocalTime now = Now();
  Line(res::LoadString(kIdsReportPrintedDay) + d + report::ShortDate(now) + "  " +
       report::Format("%02d:%02d:%02d", now.hour, now.minute, now.second));
  OutputCR();
  return 1;
}

int LyrDlgReport::OutputDataInfomation() {
  const char d = Delimiter();
  Line(res::LoadString(kIdsReportInformation));
  // The document's header goes straight to the clipboard text or the file, not through
  // OutputString.
  if (toClipboard_)
    m_pDoc->OutputTextHeader(clipText_, nullptr);
  else
    m_pDoc->OutputTextHeader(file_, nullptr);
  OutputCR();
  Line(res::LoadString(kIdsReportRecordTimes));
  const std::int32_t n = Epochs();
  Line(std::string("Start time") + d + EpochTime(0));
  // The end time is that of epoch n, one past the last epoch, so the duration is n × EpochSeconds.
  // For example, 960 epochs of 30 s give 28800 s, shown as 08:00:00 and 480 Min.
  Line(std::string("End time") + d + EpochTime(n));
  const long long seconds = static_cast<long long>(n) * EpochSeconds;
  Line(report::Format("%s%c%s%c%s%c%ld", "Duration time", d, report::ClockText(seconds).c_str(), d, "Min.", d,
                      static_cast<long>(seconds / 60)));
  OutputCR();
  Line(res::LoadString(kIdsReportChannels));
  // The channel count is clamped to 0..32 before ChInfo is indexed.
  const int channels = std::clamp<int>(m_pDoc->RecordInfo.channelCount, 0, 32);
  for (int c = 0; c < channels; ++c) Line(DelimitedField(m_pDoc->ChInfo[static_cast<std::size_t>(c)].name, d));
  OutputCR();
  return 1;
}

int LyrDlgReport::OutputAnalysisParameters() {
  const char d = Delimiter();
  Line(res::LoadString(kIdsReportAnalysisParameters));
  Line(report::Format("%s%c%ld", "Epoch time(sec.)", d, static_cast<long>(EpochSeconds)));
  OutputCR();
  Line(res::LoadString(kIdsReportDataProcessing));
  Line(std::string("Channels") + d + "Base offset" + d + "Smoothing" + d + "Filter");
  const int channels = std::clamp<int>(m_pDoc->RecordInfo.channelCount, 0, 32);
  for (int c = 0; c < channels; ++c) {
    const LyrChInfo& ch = m_pDoc->ChInfo[static_cast<std::size_t>(c)];
    // A smoothing count of 1 or less is shown as OFF.
    const std::string smoothing =
        ch.smoothingCount > 1 ? report::Format("ON:%ld", static_cast<long>(ch.smoothingCount)) : "OFF";
    const std::string notch =
        ch.notch == 0 ? "OFF" : report::IsFiftyHz(ch.lineFrequencyHz) ? "Notch:50Hz" : "Notch:60Hz";
    Line(DelimitedField(ch.name, d) + d + (ch.baseLine != 0 ? "ON" : "OFF") + d + smoothing + d +
         report::FilterText(ch.filterMode, ch.cut1Hz, ch.cut2Hz, "OFF") + d + notch);
  }
  OutputCR();
  return 1;
}
