// The one conversion between the recording's clock and the analysed range's clock.
#include "app/document/analysis_clock.h"

#include <algorithm>

#include "app/document/qlm2_analyzer_doc.h"

namespace analysisclock {

std::int64_t RangeStartSeconds(std::span<const LyrChInfo> channels) {
  for (const LyrChInfo& ch : channels)
    if (ch.rate > 0) return ch.startOffset / ch.rate;
  return 0;
}

std::int64_t RangeStartSeconds(const CQLM2_AnalyzerDoc& doc) {
  // The recording's channels (the first record when it names none).
  const int count = std::clamp(doc.RecordInfo.channelCount, 1, static_cast<int>(doc.ChInfo.size()));
  return RangeStartSeconds(std::span<const LyrChInfo>(doc.ChInfo.data(), static_cast<std::size_t>(count)));
}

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

}  // namespace analysisclock
