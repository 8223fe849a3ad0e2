#pragma once
// Binds the page recognition to the open document and the main frame: the contexts of
// one raw row (row index 0..4 = pages -2..+2 around the current page, 2 the current
// page). The caller adds what belongs to the drawing: the device context, the print
// offset, the arousal page mode and the arousal recogniser.
#include <functional>
#include <vector>

#include "app/raw/page_sleep_dstrb_values.h"
#include "app/raw/wave_recognition.h"

class CQLM2_AnalyzerDoc;
class CMainFrame;

constexpr int kCurrentPageRow = 2;

// The wave-form recognition of a row. frame may be null (no per-epoch page array).
WaveRecognitionContext WaveRecognitionContextForRow(CQLM2_AnalyzerDoc& doc, CMainFrame* frame, int row);
// The sleep-disturbance values of a row.
SleepDstrbPageContext SleepDstrbContextForRow(CQLM2_AnalyzerDoc& doc, int row);
// Makes the page of `channel` in a row time-true for the recognisers: a channel drawn through
// a causal display filter gets its samples filtered without delay or phase (read into
// `store`, which must outlive the page) and a point map that finds each sample where the
// drawn wave shows it. When those samples cannot be read the page keeps no samples, so that
// nothing is found on it rather than something at the wrong time. A channel that no
// recogniser reads keeps its drawn samples with their delay.
// It also gives a channel drawn through a display filter or smoothing its reader of the
// recorded samples (WaveChannelPage::readRecorded).
void BindRecordedTiming(CQLM2_AnalyzerDoc& doc, int row, int channel, WaveChannelPage& page,
                        std::vector<float>& store);
// The same for the page numbered `pageNumber`.
void BindRecordedTimingOfPage(CQLM2_AnalyzerDoc& doc, int pageNumber, int channel, WaveChannelPage& page,
                              std::vector<float>& store);
// Judges the document's R peaks (beats listed before, such as those a result file gave) by the
// rules a screening judges the beats it lists by, from them and the ECG lead read page after page
// as a screening reads it at the present epoch and page length, over the pages up to the last
// screened epoch: the table of doubtful epochs, its causes and the times with no beat found are
// made anew from them (all clear without beats).
void JudgeListedBeats(CQLM2_AnalyzerDoc& doc);
// The reader of a page's recorded samples of the channel, before its display filter and
// smoothing; empty when the page read leaves the channel as recorded.
std::function<bool(std::vector<float>& out)> RecordedPageReader(CQLM2_AnalyzerDoc& doc, int channel, int page);
// The setup window's Preview: the representative values of one channel over the pages
// around the current one, read from the recording. Returns the pages recomputed.
int CalcPreviewRepresentValuesOfChannel(CQLM2_AnalyzerDoc& doc, int channel);
