#pragma once
// Two clocks run over an open recording. The recording's clock counts from the file's first
// sample: the file, the film, the range pick and a drag's range ends are on it. The analysed
// clock counts from the start of the analysis range: epochs, the stage, event, mark and seizure
// tables and the page's epoch numbers are on it. Every channel holds the range's start in its
// own samples (LyrChInfo::startOffset, a whole number of seconds). These routines are the only
// place where a position or a time moves from one clock to the other: a table is indexed, and a
// time printed, only on its own clock.
#include <cstdint>
#include <optional>
#include <span>

class CQLM2_AnalyzerDoc;
class LyrChInfo;
class LyrRecordInfo;

namespace analysisclock {

// Whole seconds of the recording before the analysed range; 0 without a channel that has a rate.
std::int64_t RangeStartSeconds(const CQLM2_AnalyzerDoc& doc);
// The same, read from the recording's channel records alone (where a document's tables are
// handed over without the document).
std::int64_t RangeStartSeconds(std::span<const LyrChInfo> channels);

// A position counted in units of `perSecond` a second (samples of a channel, points of a
// table), from one clock to the other.
std::int64_t ToAnalysed(const CQLM2_AnalyzerDoc& doc, std::int64_t recordingPosition, std::int64_t perSecond);
std::int64_t ToRecording(const CQLM2_AnalyzerDoc& doc, std::int64_t analysedPosition, std::int64_t perSecond);

// Seconds, from one clock to the other.
double ToAnalysedSeconds(const CQLM2_AnalyzerDoc& doc, double recordingSeconds);
double ToRecordingSeconds(const CQLM2_AnalyzerDoc& doc, double analysedSeconds);

// A moment on the calendar: the date and the time of day.
struct Moment {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// Seconds from 1 January 1970 00:00:00 to a moment, and back (the calendar's own count, no
// time zone).
std::int64_t SecondsOf(const Moment& m);
Moment MomentAt(std::int64_t seconds);
// The recording's start date and time plus seconds on the recording's clock (negative too),
// carried through days, months and years.
Moment MomentOf(const LyrRecordInfo& record, std::int64_t recordingSeconds);
// The moment an epoch of `epochSeconds` (counted on the analysed clock) starts at, as the
// clock-time labels name it; none when the recording has no start time.
std::optional<Moment> EpochMoment(const CQLM2_AnalyzerDoc& doc, std::int64_t epoch, std::int64_t epochSeconds);

}  // namespace analysisclock
