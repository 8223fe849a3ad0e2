// The one conversion between the recording's clock and the analysed range's clock.
#include "app/document/analysis_clock.h"

#include <algorithm>
#include <chrono>

#include "app/document/qlm2_analyzer_doc.h"

namespace analysisclock {

// Takes the first channel whose rate is above zero and divides its range start (in samples) by
// that rate, e.g. startOffset 15000 at 500 a second gives 30 s; channels with no rate are passed
// over.
std::int64_t RangeStartSeconds(std::span<const LyrChInfo> channels) {
  for (const LyrChInfo& ch : channels)
    if (ch.rate > 0) return ch.startOffset / ch.rate;
  return 0;
}

std::int64_t RangeStartSeconds(const CQLM2_AnalyzerDoc& doc) {
  // The recording's channels (the first record when it names none).
  const int count = std::clamp(doc.RecordInfo.channelCount, 1, static_cast<int>(doc.ChInfo.size()));
  // The count is held between 1 and the records there are, so a channel count of 0 still reads the
  // first record.
  return RangeStartSeconds(std::span<const LyrChInfo>(doc.ChInfo.data(), static_cast<std::size_t>(count)));
}

// E.g. a range starting at 30 s and 250 points a second: recording position 10000 becomes 10000 -
// 7500 = 2500.
std::int64_t ToAnalysed(const CQLM2_AnalyzerDoc& doc, std::int64_t recordingPosition, std::int64_t perSecond) {
  return recordingPosition - RangeStartSeconds(doc) * perSecond;
}

std::int64_t ToRecording(const CQLM2_AnalyzerDoc& doc, std::int64_t analysedPosition, std::int64_t perSecond) {
  return analysedPosition + RangeStartSeconds(doc) * perSecond;
}

double ToAnalysedSeconds(const CQLM2_AnalyzerDoc& doc, double recordingSeconds) {
  return recordingSeconds - static_cast<double>(RangeStartSeconds(doc));
}

double ToRecordingSeconds(const CQLM2_AnalyzerDoc& doc, double analysedSeconds) {
  return analysedSeconds + static_cast<double>(RangeStartSeconds(doc));
}

// Days since 1970-01-01 from the calendar, times 86400, plus the time of day.
std::int64_t SecondsOf(const Moment& m) {
  using namespace std::chrono;
  const year_month_day ymd{year{m.year}, month{static_cast<unsigned>(m.month)}, day{static_cast<unsigned>(m.day)}};
  return static_cast<std::int64_t>(sys_days{ymd}.time_since_epoch().count()) * 86400 + m.hour * 3600LL +
         m.minute * 60LL + m.second;
}

Moment MomentAt(std::int64_t seconds) {
  using namespace std::chrono;
  // Rounds the day down for negative seconds: -1 gives day -1 and rest 86399, that is 23:59:59 on
  // the day before 1970-01-01.
  const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const std::int64_t rest = seconds - days * 86400;
  const year_month_day d{sys_days{std::chrono::days{days}}};
  return {static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
          static_cast<int>(static_cast<unsigned>(d.day())), static_cast<int>(rest / 3600),
          static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

Moment MomentOf(const LyrRecordInfo& r, std::int64_t recordingSeconds) {
  const Moment start{r.startDateTime[0], r.startDateTime[1], r.startDateTime[2],
                     r.startDateTime[3], r.startDateTime[4], r.startDateTime[5]};
  return MomentAt(SecondsOf(start) + recordingSeconds);
}

std::optional<Moment> EpochMoment(const CQLM2_AnalyzerDoc& doc, std::int64_t epoch, std::int64_t epochSeconds) {
  if (doc.RecordInfo.startTimeValid == 0) return std::nullopt;
  // The epoch's start in analysed seconds moves to the recording's clock at one point a second,
  // e.g. epoch 3 of 30 s with a 60 s range start gives 150 s.
  return MomentOf(doc.RecordInfo, ToRecording(doc, epochSeconds * epoch, 1));
}

}  // namespace analysisclock
