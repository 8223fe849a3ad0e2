// Counts, indexes and printable times of the recording's epochs, pages and samples.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/document/analysis_clock.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stage_names.h"
#include "app/stored_settings/program_settings.h"
#include "platform/res/resource_store.h"

namespace {

// "dd.HH:MM:SS" of an elapsed second count: the day counts from 01 and wraps after 30 days,
// as a date in a 30-day month would.
std::string ElapsedLabel(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long day = (seconds / 86400) % 30 + 1;
  const long long rest = seconds % 86400;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld.%02lld:%02lld:%02lld", day, rest / 3600, rest / 60 % 60, rest % 60);
  return text;
}

long long FloorDiv(long long a, long long b) {
  const long long q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A moment as a label: date in the user's short form, a gap of `gap` blanks, then "HH:MM:SS".
std::string ClockLabel(const analysisclock::Moment& m, int gap) {
  char text[64];
  if (res::CurrentLanguage() == res::Language::Japanese)
    std::snprintf(text, sizeof text, "%04d/%02d/%02d%*s%02d:%02d:%02d", m.year, m.month, m.day, gap, "", m.hour,
                  m.minute, m.second);
  else
    std::snprintf(text, sizeof text, "%02d/%02d/%04d%*s%02d:%02d:%02d", m.day, m.month, m.year, gap, "", m.hour,
                  m.minute, m.second);
  return text;
}

}  // namespace

int CQLM2_AnalyzerDoc::GetPageNum(int span, int threshold) const {
  if (span == 0) return 1;
  int q = RecordSeconds / span;
  if (RecordSeconds % span >= threshold) ++q;
  return q < 1 ? 1 : q;
}

int CQLM2_AnalyzerDoc::GetPageOfEpoch(int epoch) const {
  return PageSeconds != 0 ? (EpochSeconds * epoch) / PageSeconds : 0;
}

std::int16_t CQLM2_AnalyzerDoc::GetEpochInPage() const {
  const int perPage = EpochSeconds != 0 ? PageSeconds / EpochSeconds : 0;
  return static_cast<std::int16_t>(CurrentEpoch - perPage * CurrentPage);
}

int CQLM2_AnalyzerDoc::GetEnableChNum() const {
  int n = 0;
  for (int c = 0; c < RecordInfo.channelCount && c < static_cast<int>(ChInfo.size()); ++c)
    if (ChInfo[c].show != 0) ++n;
  return n;
}

float* CQLM2_AnalyzerDoc::GetChDataPtr(short kind, unsigned channel, float* slot) const {
  if (kind < 0 || kind > 4 || slot == nullptr) return nullptr;
  std::size_t offset = 0;
  for (unsigned c = 0; c < channel && c < static_cast<unsigned>(RecordInfo.channelCount) && c < ChInfo.size(); ++c)
    offset += static_cast<std::size_t>(ChInfo[c].rate) * static_cast<std::size_t>(PageSeconds) + 1;
  return slot + offset;
}

void CQLM2_AnalyzerDoc::GetEpochTimeString(unsigned epoch, std::string& out) {
  out.clear();
  const long long elapsed = static_cast<long long>(EpochSeconds) * epoch;
  const std::optional<analysisclock::Moment> moment =
      ClockTimeDisplay != 0 ? analysisclock::EpochMoment(*this, epoch, EpochSeconds) : std::nullopt;
  out = moment ? ClockLabel(*moment, 1) : ElapsedLabel(elapsed);
}

void CQLM2_AnalyzerDoc::GetSampleTimeString(int sampleIndex, unsigned channel, std::string& out) {
  out.clear();
  if (channel >= ChInfo.size() || ChInfo[channel].rate <= 0) return;
  const long long rate = ChInfo[channel].rate;
  // The sample is on the recording's clock; the label counts from the analysed start (its
  // milliseconds are those of the sample's own time, the range starting on a whole second).
  const long long seconds = FloorDiv(analysisclock::ToAnalysed(*this, sampleIndex, rate), rate);
  const double x = static_cast<double>(sampleIndex) / static_cast<double>(rate);
  const long ms = static_cast<long>((x - std::trunc(x)) * 1000.00001);
  out = MomentLabel(seconds * 1000 + ms, ClockTimeDisplay != 0, 2, ' ');
}

int CQLM2_AnalyzerDoc::StartMilliseconds() const {
  if (RecordInfo.startTimeValid == 0) return 0;
  return std::min<int>(RecordInfo.startDateTime[6], 999);
}

void CQLM2_AnalyzerDoc::GetMSecTimeString(int mode, std::int64_t ms, std::string* out) const {
  if (out == nullptr) return;
  *out = MomentLabel(ms, mode != 0, 2, '.');
}

std::string CQLM2_AnalyzerDoc::MomentLabel(std::int64_t ms, bool clock, int gap, char daySeparator) const {
  char fraction[16];
  if (clock && RecordInfo.startTimeValid != 0) {
    // The clock time of a recording that starts part-way into a second; a moment before the
    // analysed start is named as well as one after it.
    ms += StartMilliseconds();
    const long long seconds = FloorDiv(ms, 1000);
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms - seconds * 1000));
    return ClockLabel(analysisclock::MomentOf(RecordInfo, analysisclock::ToRecording(*this, seconds, 1)), gap) +
           fraction;
  }
  // Elapsed from the analysed start; a moment before it is the span before it, after a minus.
  const char* sign = ms < 0 ? "-" : "";
  if (ms < 0) ms = -ms;
  std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms % 1000));
  std::string label = ElapsedLabel(ms / 1000);
  label[2] = daySeparator;
  return sign + label + fraction;
}

void CQLM2_AnalyzerDoc::GetStageName(signed char code, std::string& out) const {
  out.clear();
  if (code == 0) {
    out = res::LoadString(2064);
    return;
  }
  if (code == -1) {
    out = res::LoadString(2263);
    return;
  }
  out = ::GetStageName(Params.stageType, static_cast<unsigned char>(code));
}
