// Per-epoch values of the current page: spectra, amplitude statistics, mark triggers.
#include "app/raw/page_epoch_values.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <vector>

#include "app/document/epoch_values.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stored_limits.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "common/dsp/fyn_fft.h"
#include "platform/ui/message_box.h"

namespace {

// The largest finite float, used as the starting minimum and the negated starting maximum, so that
// the first sample replaces both.
constexpr float kFloatMax = 3.4028234663852886e38f;
constexpr const char* kFftOperation = "LyrRawAreaView::TrendFFTTransaction";

// Failure reports: outside a batch every call may report once; inside a batch only the
// first failure of the batch is told, not one box per channel per page.
bool reportedInBatch = false;

// The reported flag belongs to one PageEpochValues object. The batch flag is shared by all of them
// and is cleared by PageEpochValuesForRow outside screening or by ResetPageEpochValuesReports.
void Report(const PageEpochValues& p, const char* operation) {
  if (p.reported) return;
  p.reported = true;
  if (p.screening) {
    if (reportedInBatch) return;
    reportedInBatch = true;
  }
  if (p.report) p.report(operation);
}

int ChannelCount(const CQLM2_AnalyzerDoc& doc) {
  // Clamping to the ChInfo size keeps every channel index used below inside ChInfo, even when the
  // record claims more channels.
  return std::clamp(doc.RecordInfo.channelCount, 0, static_cast<int>(doc.ChInfo.size()));
}

// Samples of one epoch of a channel: m = rate x epoch seconds.
std::int64_t EpochSamples(const PageEpochValues& p, int channel) {
  const int rate = p.doc->ChInfo[static_cast<std::size_t>(channel)].rate;
  // Example: a rate of 200 and 30-second epochs give m = 6000. A zero or negative rate or epoch
  // length gives 0, which every caller treats as "skip".
  return rate > 0 && p.epochSeconds > 0 ? static_cast<std::int64_t>(rate) * p.epochSeconds : 0;
}

// Epochs of the page that lie inside the recording (k from 0).
int EpochsInRecording(const PageEpochValues& p) {
  // Example: a 3600-second recording with 30-second epochs has 120 epochs. A page starting at
  // epoch 118 with 4 epochs per page has left = 2, so only 2 epochs are computed.
  const std::int64_t left = p.EpochCount() - p.FirstEpoch();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, p.EpochsPerPage()));
}

// Epoch k's samples, or an empty span when the page buffer does not hold all of them.
std::span<const float> EpochOf(std::span<const float> samples, std::int64_t m, int k) {
  const std::int64_t from = static_cast<std::int64_t>(k) * m;
  // An epoch that runs past the buffer yields an empty span. Callers stop at the first one,
  // because later epochs lie further on.
  if (m <= 0 || from + m > static_cast<std::int64_t>(samples.size())) return {};
  return samples.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(m));
}

bool ValidChannel(const PageEpochValues& p, int channel) {
  return p.doc != nullptr && channel >= 0 && channel < ChannelCount(*p.doc);
}

// Area of |x| between two neighbours dt apart, split at the zero crossing when the sign changes.
double TrapezoidArea(double a, double b, double dt) {
  const double aa = std::fabs(a);
  const double ab = std::fabs(b);
  // Example for same signs: a = 1, b = 3 and dt = 2 give (1 + 3) * 2 / 2 = 4.
  if ((a >= 0 && b >= 0) || (a <= 0 && b <= 0)) return (aa + ab) * dt / 2.0;
  const double sum = aa + ab;
  if (sum == 0.0) return 0.0;
  // With opposite signs the segment is split into two triangles at the zero crossing. Example: a =
  // 2, b = -2 and dt = 1 give crossing widths of 0.5 each, so 0.5 + 0.5 = 1.
  return aa * (aa * dt / sum) / 2.0 + ab * (ab * dt / sum) / 2.0;
}

}  // namespace

// Integer division: a 120-second page with 30-second epochs holds 4 epochs, and any remainder is
// dropped.
int PageEpochValues::EpochsPerPage() const { return epochSeconds > 0 ? pageSeconds / epochSeconds : 0; }

std::int64_t PageEpochValues::FirstEpoch() const {
  if (doc == nullptr || epochSeconds <= 0) return 0;
  // A rowIndex of 2 gives the current page, and each row further away moves one page. Example:
  // CurrentPage 10, rowIndex 3, 120-second pages and 30-second epochs give 11 * 120 / 30 = 44.
  const std::int64_t rowPage = static_cast<std::int64_t>(doc->CurrentPage) + rowIndex - 2;
  return rowPage * pageSeconds / epochSeconds;
}

std::int64_t PageEpochValues::EpochCount() const {
  // Truncating division: a partial epoch at the recording's end is not counted.
  return doc != nullptr && epochSeconds > 0 ? doc->RecordSeconds / epochSeconds : 0;
}

std::span<const float> PageEpochValues::ChannelSamples(int channel) const {
  if (!ValidChannel(*this, channel)) return {};
  std::size_t offset = 0;
  // Each channel's block in the page buffer is rate * pageSeconds + 1 floats, and a channel's
  // offset is the sum of the blocks before it. Example: rates 200 and 100 with a 120-second page
  // put channel 1 at 24001.
  const auto span = [this](int c) {
    return static_cast<std::size_t>(std::max(doc->ChInfo[static_cast<std::size_t>(c)].rate, 0)) *
               static_cast<std::size_t>(std::max(pageSeconds, 0)) +
           1;
  };
  for (int c = 0; c < channel; ++c) offset += span(c);
  if (offset >= page.size()) return {};
  // The last block is cut at the buffer's end rather than rejected.
  return page.subspan(offset, std::min(span(channel), page.size() - offset));
}

PageEpochValues PageEpochValuesForRow(CQLM2_AnalyzerDoc& doc, CMainFrame* frame, int row) {
  PageEpochValues p;
  p.doc = &doc;
  p.rowIndex = row;
  // Rows outside the page buffers leave page empty, so every ChannelSamples call on this object
  // returns an empty span.
  if (row >= 0 && row < LyrRecordInfo::kPageBufferCount) p.page = doc.RecordInfo.pageBuffers[static_cast<std::size_t>(row)];
  p.screening = ScreeningRunning == 1;
  p.epochSeconds = EpochSeconds;
  p.pageSeconds = PageSeconds;
  if (frame != nullptr) {
    // Taking the smaller size lets the same epoch index k address both arrays.
    p.recordCount = std::min(frame->EpochBandValues.size(), frame->EpochChannelStats.size());
    p.bandRecords = frame->EpochBandValues.data();
    p.statRecords = frame->EpochChannelStats.data();
  }
  p.report = [](const std::string& operation) { ui::MessageBox(operation); };
  // Outside a screening batch, the batch flag is cleared so that the next failure can be shown.
  if (!p.screening) reportedInBatch = false;
  return p;
}

int TrendFFTTransaction(PageEpochValues& p, int channel) {
  // Skipped channels return 1. Only an allocation or work-area failure returns 0, and
  // CalcPageEpochValues folds that into its result.
  if (!ValidChannel(p, channel) || !p.MiddleRow()) return 1;
  const FFTBandParam& fft = p.doc->Params.fftBand;
  if (fft.channelSwitch[static_cast<std::size_t>(channel)] == 0) return 1;
  const int chCount = ChannelCount(*p.doc);
  // The slot from GetSelectedChIndex, computed over the 32 channel switches, is the column written
  // in the band tables.
  const int slot = GetSelectedChIndex(channel, std::span<const std::uint16_t>(fft.channelSwitch.data(), 32), chCount);
  if (slot < 0) return 1;
  const int rate = p.doc->ChInfo[static_cast<std::size_t>(channel)].rate;
  const std::int64_t m = EpochSamples(p, channel);
  const int points = static_cast<int>(fft.fftPoints);
  const int segments = fft.averagingCount;
  // At most 6 bands are used. Value rows 0 to 5 of a record hold band sums and rows 6 to 11 hold
  // band percentages.
  const int bandCount = std::clamp<int>(fft.bandCount, 0, 6);
  if (m <= 0 || points <= 0 || segments <= 0) return 1;
  const std::span<const float> samples = p.ChannelSamples(channel);
  const int epochs = EpochsInRecording(p);
  // A real transform of n points yields n/2 + 1 bins. Example: 512 points give 257 bins.
  const std::size_t bins = static_cast<std::size_t>(points) / 2 + 1;
  // Example: 4 segments of 512 points take the first 2048 samples of an epoch. A shorter epoch is
  // zero-padded through the fill before each copy.
  const std::size_t segmentFloats = static_cast<std::size_t>(segments) * static_cast<std::size_t>(points);
  std::vector<float> accumulator;
  std::vector<float> result;
  std::vector<float> buffer;
  try {
    accumulator.resize(bins);
    result.resize(bins);
    buffer.resize(segmentFloats);
  } catch (const std::bad_alloc&) {
    Report(p, kFftOperation);
    return 0;
  }
  // One transform object serves every epoch of the call: same points, window and rate.
  FynFft transform(points, fft.windowType, fft.unit, static_cast<double>(rate));
  // The work area is only created when there is at least one epoch to transform.
  if (epochs > 0 && transform.CreateWorkArea() != 0) {
    Report(p, kFftOperation);
    return 0;
  }
  LyrEpochParameter& tables = p.doc->EpochTables;
  // Band tables are written only while screening, and only for a slot below the table's band
  // channel count, taken as at least 1.
  const bool toTables = p.screening && tables.HasBandEntries() && slot < std::max(tables.BandChCount(), 1);
  for (int k = 0; k < epochs; ++k) {
    const std::span<const float> epoch = EpochOf(samples, m, k);
    if (epoch.empty()) break;
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    std::copy_n(epoch.begin(), std::min<std::size_t>(segmentFloats, epoch.size()), buffer.begin());
    std::fill(accumulator.begin(), accumulator.end(), 0.0f);
    for (int s = 0; s < segments; ++s) {
      transform.SetRData(buffer.data() + static_cast<std::size_t>(s) * static_cast<std::size_t>(points));
      transform.CalcFft();
      transform.GetResultData(result.data());
      for (std::size_t i = 0; i < bins; ++i) accumulator[i] += result[i];
    }
    // The accumulated spectra are divided by the segment count, giving the mean spectrum of the
    // segments.
    for (float& v : accumulator) v /= static_cast<float>(segments);

    const std::int64_t e = p.FirstEpoch() + k;
    float* record[12] = {};
    if (p.bandRecords != nullptr && static_cast<std::size_t>(k) < p.recordCount) {
      for (int b = 0; b < 12; ++b) record[b] = &p.bandRecords[k].value[b][channel];
    }
    float* table[12] = {};
    if (toTables) {
      for (int b = 0; b < 12; ++b) {
        float* values = tables.BandValues(static_cast<int>(e), b);
        table[b] = values != nullptr ? values + slot : nullptr;
      }
    }
    // All 12 cells are zeroed first, so bands beyond bandCount and percentages that are skipped
    // below are left at 0.
    for (int b = 0; b < 12; ++b) {
      if (record[b] != nullptr) *record[b] = 0.0f;
      if (table[b] != nullptr) *table[b] = 0.0f;
    }
    float bandSum[6] = {};
    float total = 0.0f;
    for (std::size_t i = 0; i < bins; ++i) {
      // Bin frequency is i * rate / points. Example: rate 200 and 512 points put bin 10 at about
      // 3.9 Hz. Bands are half-open, so a bin exactly at toHz belongs to the next band.
      const double f = static_cast<double>(i) * rate / points;
      for (int b = 0; b < bandCount; ++b) {
        const FrequencyBand& band = fft.bands[static_cast<std::size_t>(b)];
        if (band.fromHz <= f && f < band.toHz) bandSum[b] += accumulator[i];
      }
      if (fft.contentRange == 1 && fft.optionalFromHz <= f && f < fft.optionalToHz) total += accumulator[i];
    }
    // A band reaching above the channel's Nyquist frequency has no whole spectrum to sum: its
    // values stay 0 (the screening names such bands when it ends).
    for (int b = 0; b < bandCount; ++b)
      if (BandAboveNyquist(fft.bands[static_cast<std::size_t>(b)].toHz, rate)) bandSum[b] = 0.0f;
    // Without the optional range, the total is the sum of the bands after any above-Nyquist band
    // has been zeroed.
    if (fft.contentRange != 1) {
      total = 0.0f;
      for (int b = 0; b < bandCount; ++b) total += bandSum[b];
    }
    for (int b = 0; b < bandCount; ++b) {
      if (record[b] != nullptr) *record[b] = bandSum[b];
      if (table[b] != nullptr) *table[b] = bandSum[b];
      // Example: a band sum of 25 over a total of 200 gives 12.5 percent. A near-zero total leaves
      // every percentage at 0 rather than dividing.
      if (std::fabs(total) > 0.000001f && !BandAboveNyquist(fft.bands[static_cast<std::size_t>(b)].toHz, rate)) {
        const float percent = bandSum[b] * 100.0f / total;
        if (record[6 + b] != nullptr) *record[6 + b] = percent;
        if (table[6 + b] != nullptr) *table[6 + b] = percent;
      }
    }
  }
  return 1;
}

void CalcEpochAmplitudeValues(PageEpochValues& p, int channel) {
  if (!ValidChannel(p, channel) || !p.MiddleRow()) return;
  const std::int64_t m = EpochSamples(p, channel);
  if (m <= 0) return;
  const int rate = p.doc->ChInfo[static_cast<std::size_t>(channel)].rate;
  // dt is in milliseconds, so the integral is in value times milliseconds. Example: a rate of 200
  // gives dt = 5.
  const double dt = 1000.0 / rate;
  const auto& modeEntry = p.doc->Params.chDispMode.entries[static_cast<std::size_t>(channel)];
  const std::uint16_t crossMode = static_cast<std::uint16_t>(modeEntry.mode);
  // The threshold level is kept as the raw bits of the value field and is reinterpreted as a
  // float.
  const float level = std::bit_cast<float>(modeEntry.value);
  const std::span<const float> samples = p.ChannelSamples(channel);
  LyrEpochParameter& tables = p.doc->EpochTables;
  // Tables are filled only while screening, and only for channels below the table's channel count.
  const bool toTables = p.screening && channel < tables.ChCount();
  const int epochs = EpochsInRecording(p);
  for (int k = 0; k < epochs; ++k) {
    const std::span<const float> x = EpochOf(samples, m, k);
    if (x.empty()) break;
    float minimum = kFloatMax;
    float maximum = -kFloatMax;
    float peak = 0.0f;
    double sum = 0.0;
    double absSum = 0.0;
    double area = 0.0;
    std::int64_t crossings = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const float v = x[i];
      minimum = std::min(minimum, v);
      maximum = std::max(maximum, v);
      peak = std::max(peak, std::fabs(v));
      sum += v;
      absSum += std::fabs(v);
      if (i == 0) continue;
      const float a = x[i - 1];
      area += TrapezoidArea(a, v, dt);
      // Mode 0 counts falls and mode 1 counts rises strictly through the level. A neighbour equal
      // to the level breaks a crossing, and any other mode counts nothing.
      if ((crossMode == 0 && a > level && v < level) || (crossMode == 1 && a < level && v > level)) ++crossings;
    }
    const double n = static_cast<double>(x.size());
    const double absMean = absSum / n;
    double cv = 0.0;
    if (absMean != 0.0) {
      double squares = 0.0;
      for (float v : x) squares += (std::fabs(v) - absMean) * (std::fabs(v) - absMean);
      // The cv is the population standard deviation of |x| about its mean, as a percentage of that
      // mean. Example: |x| values 1 and 3 give a mean of 2, a deviation of 1 and a cv of 50.
      cv = std::sqrt(squares / n) * 100.0 / absMean;
    }
    const float mean = static_cast<float>(sum / n);
    // The count is capped at 32767 so that it fits the int16 record field.
    const std::int16_t cross = static_cast<std::int16_t>(std::min<std::int64_t>(crossings, 32767));
    if (p.statRecords != nullptr && static_cast<std::size_t>(k) < p.recordCount) {
      EpochChannelStatsRecord& r = p.statRecords[k];
      r.minimum[channel] = minimum;
      r.maximum[channel] = maximum;
      r.mean[channel] = mean;
      r.absMaximum[channel] = peak;
      r.integral[channel] = static_cast<float>(area);
      r.crossCount[channel] = cross;
      r.cvPercent[channel] = static_cast<float>(cv);
    }
    if (toTables) {
      const int e = static_cast<int>(p.FirstEpoch() + k);
      const float values[kChValueKinds] = {minimum, maximum, mean, peak, static_cast<float>(area), 0.0f,
                                           static_cast<float>(cv)};
      // The crossing kind is skipped here because its integer count goes to the separate
      // ChCrossCount row below.
      for (int kind = 0; kind < kChValueKinds; ++kind) {
        if (kind == kChCrossCount) continue;
        if (float* row = tables.ChValues(e, kind)) row[channel] = values[kind];
      }
      if (std::uint16_t* counts = tables.ChCrossCount(e)) counts[channel] = static_cast<std::uint16_t>(cross);
    }
  }
}

// Tracks, per mark type, a run of samples on the triggered side of the level. Entering the side
// stores the start at slot count and opens the run. Leaving it stores the end, advances the count
// and flags the range. Example, upward with level 50: samples 40, 60, 70 and 30 open the run at
// the 60 sample and close it at the 30 sample.
void CheckMarkTriggerSample(MarkTable& marks, int type, bool upward, float level, float sample, float t) {
  if (marks.Start(type) == nullptr || marks.End(type) == nullptr) return;
  const int count = marks.Count(type);
  // A full table sets both overflow flags on every later sample and records nothing more,
  // including the close of an open run.
  if (count >= marks.Capacity()) {
    marks.SetOverflow(type, 1);
    marks.SetOverflowAll(1);
    return;
  }
  // A sample exactly at the level counts as inside in both directions.
  const bool inside = upward ? sample >= level : sample <= level;
  if (inside) {
    if (marks.RunOpen(type) == 0) {
      marks.Start(type)[count] = t;
      marks.SetRunOpen(type, 1);
    }
  } else if (marks.RunOpen(type) != 0) {
    marks.End(type)[count] = t;
    marks.SetRunOpen(type, 0);
    marks.SetCount(type, count + 1);
    // The 0.1-s flags show the run on the page's mark strip like a mark set by hand.
    marks.MarkEventRange(type, marks.Start(type)[count], t);
  }
}

void SearchMarkTriggers(PageEpochValues& p, int channel) {
  // Mark triggers are searched only during screening.
  if (!ValidChannel(p, channel) || !p.MiddleRow() || !p.screening) return;
  const MarkTypeParam& param = p.doc->Params.markType;
  bool triggered[kMarkTypeCount] = {};
  bool any = false;
  for (int t = 0; t < kMarkTypeCount; ++t) {
    const auto& item = param.items[static_cast<std::size_t>(t)];
    // Only types with trigger detection on and this channel as their trigger channel take part.
    triggered[t] = item.triggerDetect != 0 && item.triggerChannel == channel;
    any = any || triggered[t];
  }
  MarkTable& marks = p.doc->Marks;
  const std::int64_t m = EpochSamples(p, channel);
  if (!any || m <= 0 || marks.Capacity() <= 0) return;
  const int rate = p.doc->ChInfo[static_cast<std::size_t>(channel)].rate;
  const std::span<const float> samples = p.ChannelSamples(channel);
  const int epochs = EpochsInRecording(p);
  for (int k = 0; k < epochs; ++k) {
    const std::span<const float> x = EpochOf(samples, m, k);
    if (x.empty()) break;
    const double epochStart = static_cast<double>(p.FirstEpoch() + k) * p.epochSeconds;
    for (std::size_t j = 0; j < x.size(); ++j) {
      // Time is in seconds from the recording's start. Example: epoch 44 of 30 seconds at rate
      // 200, sample j = 100, gives 1320 + 0.5 = 1320.5.
      const float t = static_cast<float>(static_cast<double>(j) / rate + epochStart);
      for (int type = 0; type < kMarkTypeCount; ++type) {
        if (!triggered[type]) continue;
        const auto& item = param.items[static_cast<std::size_t>(type)];
        CheckMarkTriggerSample(marks, type, item.direction != 0, item.triggerLevel, x[j], t);
      }
    }
  }
}

// Returns 1 as soon as any sample of epoch k on any enabled channel exceeds that channel's scale
// value in magnitude. Epochs outside the page or past the recording's end return 0.
int IsEpochOverThreshold(const PageEpochValues& p, int k) {
  if (p.doc == nullptr || !p.MiddleRow() || k < 0 || k >= p.EpochsPerPage()) return 0;
  if (p.FirstEpoch() + k >= p.EpochCount()) return 0;
  const int count = ChannelCount(*p.doc);
  for (int c = 0; c < count; ++c) {
    const auto& entry = p.doc->Params.chDispScale.entries[static_cast<std::size_t>(c)];
    // A zero word marks a channel whose check is off.
    if (static_cast<std::uint16_t>(entry.word) == 0) continue;
    const std::span<const float> x = EpochOf(p.ChannelSamples(c), EpochSamples(p, c), k);
    for (float v : x) {
      if (std::fabs(v) > entry.value) return 1;
    }
  }
  return 0;
}

int CalcChannelEpochValues(PageEpochValues& p, int channel) {
  // Only the FFT decides the result. Amplitude values are computed for the channel whether or not
  // the FFT failed.
  const int ok = TrendFFTTransaction(p, channel);
  CalcEpochAmplitudeValues(p, channel);
  if (p.screening) SearchMarkTriggers(p, channel);
  return ok;
}

int CalcPageEpochValues(PageEpochValues& p) {
  if (p.doc == nullptr) return 1;
  int ok = 1;
  const int count = ChannelCount(*p.doc);
  // The AND makes one failing channel turn the result to 0, while every channel is still computed.
  for (int c = 0; c < count; ++c) ok &= CalcChannelEpochValues(p, c);
  return ok;
}

// A default-constructed std::function is empty, and calling it while empty throws
// std::bad_function_call.
std::function<void(CQLM2_AnalyzerDoc&, PageEpochValues&)> PageAutoStagingTransaction;

// Clearing the flag lets the next batch report its first failure.
void ResetPageEpochValuesReports() { reportedInBatch = false; }
