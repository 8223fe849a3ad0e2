#pragma once
// Two clocks run over an open recording. The recording's clock counts from the file's first
// sample: the file, the film, the range pick and a drag's range ends are on it. The analysed
// clock counts from the start of the analysis range: epochs, the stage, event, mark and seizure
// tables and the page's epoch numbers are on it. Every channel holds the range's start in its
// own samples (LyrChInfo::startOffset, a whole number of seconds). These routines are the only
// place where a position or a time moves from one clock to the other: a table is indexed, and a
// time printed, only on its own clock.
#include <cstdint>
#include <span>

class CQLM2_AnalyzerDoc;
class LyrChInfo;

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

}  // namespace analysisclock
