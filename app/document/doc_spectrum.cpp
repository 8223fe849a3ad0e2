// Spectra of the page window: the current epoch's spectrum per selected channel and
// the divided-page spectra of up to three channels for every held page slot.
#include <algorithm>
#include <vector>

#include "app/document/epoch_spectrum_reader.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/program_settings.h"
#include "common/dsp/fyn_fft.h"
#include "platform/ui/app.h"

namespace {

// Averaging count and FFT size that a spectrum may be computed with: whatever a file held, the
// work area stays within the largest the settings offer (100 x 32,768 points).
bool SpectrumSizeUsable(int averaging, int points) {
  // Both bounds are inclusive. Outside them, callers leave epoch spectra at their defaults and
  // divided spectra empty.
  return averaging >= 1 && averaging <= 100 && points >= 4 && points <= 32768;
}

// Clamped to 0..32 like the record reads, so per-channel arrays are indexed within range.
int ChannelCount(const CQLM2_AnalyzerDoc& doc) { return std::clamp(doc.RecordInfo.channelCount, 0, 32); }

// Samples one channel takes in a page slot: rate × page seconds plus one. E.g. 200 Hz and 30 s
// give 6001.
std::size_t SpanOf(const LyrChInfo& ch) {
  return static_cast<std::size_t>(std::max(ch.rate, 0)) * static_cast<std::size_t>(std::max(PageSeconds, 0)) + 1;
}

// Channels lie back to back in a slot, so channel c starts after the spans of channels 0..c-1.
// Null when the slot is empty or too short for the whole channel.
const float* ChannelData(const CQLM2_AnalyzerDoc& doc, int kind, int channel) {
  const std::vector<float>& slot = doc.RecordInfo.pageBuffers[kind];
  if (slot.empty()) return nullptr;
  std::size_t offset = 0;
  for (int c = 0; c < channel; ++c) offset += SpanOf(doc.ChInfo[c]);
  if (offset + SpanOf(doc.ChInfo[channel]) > slot.size()) return nullptr;
  return slot.data() + offset;
}

// With dividedPerEpoch set, a page has one division per epoch (e.g. a 30 s page with 10 s epochs
// gives 3). Otherwise the configured count is used.
int DivisionCount(const FFTPageParam& p) {
  if (p.dividedPerEpoch != 0) return EpochSeconds > 0 ? PageSeconds / EpochSeconds : 0;
  return p.dividedCount;
}

// Whole pages, plus one for a remainder of at least one epoch, and never fewer than 1. E.g. with
// 30 s pages and 10 s epochs, 95 s gives 3 and 105 s gives 4.
int PageCount(const CQLM2_AnalyzerDoc& doc) {
  if (PageSeconds <= 0) return 1;
  int q = doc.RecordSeconds / PageSeconds;
  if (doc.RecordSeconds % PageSeconds >= EpochSeconds) ++q;
  return q < 1 ? 1 : q;
}

// Averages A spectra of N points taken one after the other from samples into out (N/2 + 1
// values the caller zeroed).
void AverageSpectra(const float* samples, float* out, unsigned short A, int N, short window, short unit, double fs) {
  // out is only added to, never cleared here, so the caller's zeroing is what makes the average
  // correct.
  if (samples == nullptr || out == nullptr || A == 0) return;
  // The transform of the last settings is kept: its tables and window are made once, and a
  // transform does not depend on the ones before it.
  struct Kept {
    int n = 0;
    short window = 0;
    short unit = 0;
    double fs = 0.0;
    bool ready = false;
    FynFft fft;
  };
  // thread_local, so each thread keeps its own transform and work area.
  thread_local Kept kept;
  if (!kept.ready || kept.n != N || kept.window != window || kept.unit != unit || kept.fs != fs) {
    // Cleared before rebuilding, so a failed CreateWorkArea leaves the cache unusable and the next
    // call tries again.
    kept.ready = false;
    kept.fft = FynFft(N, window, unit, fs);
    if (kept.fft.CreateWorkArea() != 0) return;  // no transform of that size: the spectrum stays 0
    kept.n = N;
    kept.window = window;
    kept.unit = unit;
    kept.fs = fs;
    kept.ready = true;
  }
  FynFft& fft = kept.fft;
  const int bins = N / 2 + 1;
  // Per-bin scratch buffer, reused across calls on the same thread.
  thread_local std::vector<float> one;
  one.resize(static_cast<std::size_t>(bins));
  for (int a = 0; a < A; ++a) {
    // Block a starts at a × N, so samples must hold A × N values.
    fft.SetRData(samples + static_cast<std::size_t>(a) * N);
    fft.CalcFft();
    fft.GetResultData(one.data());
    for (int i = 0; i < bins; ++i) out[i] += one[i];
  }
  for (int i = 0; i < bins; ++i) out[i] /= A;
}

// The spectrum of epoch e of a page (0 = the page's first) on channel c, from the channel's
// samples of that page: N/2 + 1 values, zero where the page holds no samples.
void EpochSpectrumOf(const CQLM2_AnalyzerDoc& doc, const float* data, int c, int e, std::vector<float>& work,
                     EpochSpectrum& s) {
  const FFTPageParam& p = doc.Params.fftPage;
  const int A = p.epochAveraging;
  const int N = static_cast<int>(p.epochFftPoints);
  // The bin count and zeroed values are set even when data is null, so callers always get a
  // spectrum of the expected size.
  s.binCount = N / 2 + 1;
  s.values.assign(static_cast<std::size_t>(s.binCount), 0.0f);
  if (data == nullptr) return;
  const LyrChInfo& ch = doc.ChInfo[c];
  work.assign(static_cast<std::size_t>(A) * N, 0.0f);
  // E.g. 200 Hz with 10 s epochs gives 2000 samples per epoch.
  const std::size_t epochLen = static_cast<std::size_t>(std::max(ch.rate, 0)) * static_cast<std::size_t>(std::max(EpochSeconds, 0));
  const std::size_t first = static_cast<std::size_t>(e) * epochLen;
  // The copy is bounded by the epoch length, the work area and what is left of the span. E.g. a
  // 2000-sample epoch into a 4096 area copies 2000 and zero-pads the rest.
  const std::size_t take = std::min({epochLen, work.size(), SpanOf(ch) - std::min(first, SpanOf(ch))});
  std::copy(data + first, data + first + take, work.begin());
  AverageSpectra(work.data(), s.values.data(), static_cast<unsigned short>(A), N, static_cast<short>(p.windowType),
                 static_cast<short>(p.unit), ch.rate);
}

}  // namespace

// Always returns 1, even when AverageSpectra returned early and left out as it was.
int CQLM2_AnalyzerDoc::CalcFFTData(const float* samples, float* out, unsigned short A, int N, short window, short unit,
                                   double fs) {
  ui::WaitCursor wait;
  AverageSpectra(samples, out, A, N, window, unit, fs);
  return 1;
}

// Reads the current page from slot 2. Returns 0 only when the current epoch is past the last;
// otherwise it returns 1, with default spectra for unselected channels and for unusable sizes.
int CQLM2_AnalyzerDoc::CalcEpochFFTData() {
  // The counter rises even on calls that return 0.
  ++PageReads.epochSpectra;
  if (CurrentEpoch >= GetDivNum(EpochSeconds)) return 0;
  const FFTPageParam& p = Params.fftPage;
  const int perPage = EpochSeconds > 0 ? PageSeconds / EpochSeconds : 0;
  // Position of the current epoch within its page, e.g. 3 epochs per page and epoch 7 give 1.
  const int e = perPage > 0 ? CurrentEpoch % perPage : 0;
  const int channels = ChannelCount(*this);
  // Reset first, so channels that are skipped end up with empty spectra.
  EpochSpectra.channels.assign(static_cast<std::size_t>(channels), EpochSpectrum{});
  if (!SpectrumSizeUsable(p.epochAveraging, static_cast<int>(p.epochFftPoints))) return 1;
  ui::WaitCursor wait;
  std::vector<float> work;
  for (int c = 0; c < channels; ++c) {
    if (Params.fftPageSelection.flags[c] == 0) continue;
    EpochSpectrumOf(*this, ChannelData(*this, 2, c), c, e, work, EpochSpectra.channels[c]);
  }
  return 1;
}

// ---- Epoch spectra of a range ----------------------------------------------------------------

EpochSpectrumReader::EpochSpectrumReader(CQLM2_AnalyzerDoc& doc) : doc_(doc) {}

// Works on any epoch by loading that epoch's page into the reader's own buffer. Returns false,
// with out left default, for bad arguments or unusable sizes; a failed page read also returns
// false, with out holding a zero spectrum.
bool EpochSpectrumReader::Read(int epoch, int channel, EpochSpectrum& out) {
  out = EpochSpectrum{};
  const FFTPageParam& p = doc_.Params.fftPage;
  const int perPage = EpochSeconds > 0 ? PageSeconds / EpochSeconds : 0;
  if (perPage <= 0 || epoch < 0 || epoch >= doc_.GetDivNum(EpochSeconds) || channel < 0 ||
      channel >= ChannelCount(doc_) || !SpectrumSizeUsable(p.epochAveraging, static_cast<int>(p.epochFftPoints)))
    return false;
  const int page = epoch / perPage;
  // Raw data is reread only when the page changes, so reading epochs in order costs one page read
  // per page.
  if (page != page_) {
    page_ = page;
    const std::size_t n = doc_.GetPageBufferSize(static_cast<unsigned>(std::max(PageSeconds, 0)));
    buffer_.assign(n, 0.0f);
    read_ = n > 0 && doc_.SetPageRawData(page, static_cast<unsigned>(PageSeconds), 2, buffer_.data()) != 0;
    // After a failed read the buffer is zeroed, so no partly read data reaches the spectrum.
    if (!read_) std::fill(buffer_.begin(), buffer_.end(), 0.0f);
  }
  std::size_t offset = 0;
  for (int c = 0; c < channel; ++c) offset += SpanOf(doc_.ChInfo[c]);
  // Same back-to-back layout as ChannelData. A channel that does not fit gives a null pointer and
  // a zero spectrum.
  const float* data = offset + SpanOf(doc_.ChInfo[channel]) <= buffer_.size() ? buffer_.data() + offset : nullptr;
  EpochSpectrumOf(doc_, data, channel, epoch % perPage, work_, out);
  return read_;
}

// Each chosen channel gets D × (N/2 + 1) floats, one A-averaged spectrum per division of the page.
// Returns 0 for a bad kind or when a chosen channel has no data in the slot.
int CQLM2_AnalyzerDoc::calcDiviedPageFFTData(unsigned kind) {
  if (kind >= static_cast<unsigned>(LyrRecordInfo::kPageBufferCount)) return 0;
  ui::WaitCursor wait;
  auto& arrays = DividedSpectra.slots[kind];
  // Swapping with a temporary releases the memory, not just the contents.
  for (auto& values : arrays) std::vector<float>().swap(values);
  const auto& chosen = Params.fftPageChannels.channels;
  const int channels = ChannelCount(*this);
  // A position whose channel lies outside 0..channels-1 is unused and its array stays empty.
  auto isSet = [&](int i) { return chosen[i] >= 0 && chosen[i] < channels; };
  if (!isSet(0) && !isSet(1) && !isSet(2)) return 1;
  const FFTPageParam& p = Params.fftPage;
  const int D = DivisionCount(p);
  const int A = p.dividedAveraging;
  const int N = static_cast<int>(p.dividedFftPoints);
  const int bins = N / 2 + 1;
  if (D <= 0 || !SpectrumSizeUsable(A, N)) return 1;
  for (int i = 0; i < 3; ++i)
    if (isSet(i)) arrays[i].assign(static_cast<std::size_t>(D) * bins, 0.0f);
  std::vector<float> work(static_cast<std::size_t>(A) * N);
  // Slot k holds page CurrentPage + k − 2, so slot 2 is the current page and slot 0 is two pages
  // back.
  const long long page = static_cast<long long>(CurrentPage) + kind - 2;
  for (int i = 0; i < 3; ++i) {
    if (!isSet(i)) continue;
    const int c = chosen[i];
    const float* data = ChannelData(*this, static_cast<int>(kind), c);
    // Returning here keeps the arrays already computed; the remaining ones stay zero.
    if (data == nullptr) return 0;
    const LyrChInfo& ch = ChInfo[c];
    const long long span = static_cast<long long>(SpanOf(ch));
    const long long perEpoch = static_cast<long long>(ch.rate) * EpochSeconds;
    // The channel's data count rounded down to whole epochs.
    const long long rounded = perEpoch > 0 ? static_cast<long long>(ch.dataCount) / perEpoch * perEpoch : 0;
    const long long length = span / D;
    for (int j = 0; j < D; ++j) {
      // Division j starts at j × span / D. E.g. span 6001 and D = 3 give starts 0, 2000 and 4000,
      // each 2000 long.
      const long long first = j * span / D;
      // Absolute start of the division (page start, plus the channel's start offset, plus the
      // offset in the page). Divisions at or past the last whole epoch stay zero.
      if (page * ch.rate * PageSeconds + ch.startOffset + first >= rounded) continue;
      std::fill(work.begin(), work.end(), 0.0f);
      // A division shorter than A × N is zero-padded; a longer one is cut to the work area.
      const long long take = std::min<long long>(length, static_cast<long long>(work.size()));
      std::copy(data + first, data + first + take, work.begin());
      CalcFFTData(work.data(), arrays[i].data() + static_cast<std::size_t>(j) * bins, static_cast<unsigned short>(A), N,
                  static_cast<short>(p.windowType), static_cast<short>(p.unit), ch.rate);
    }
  }
  return 1;
}

// After a page step, slot spectra move one slot along with the pages, and only the slot that
// enters at the edge is recomputed.
int CQLM2_AnalyzerDoc::MovePageDiviedPageFFTData(int forward) {
  ++PageReads.edgeSpectrumMoves;
  int lo = 0, hi = 4;
  // One row uses slot 2 only, three rows use slots 1..3, and any other layout uses all of 0..4.
  if (PageRows == 1) lo = hi = 2;
  else if (PageRows == 3) lo = 1, hi = 3;
  auto& slots = DividedSpectra.slots;
  const int pages = PageCount(*this);
  // Each slot takes its neighbour's spectra; the entering slot is computed from its page.
  auto takeOver = [&](int kind, int from) {
    const long long page = static_cast<long long>(CurrentPage) + kind - 2;
    // A slot whose page falls before the first or after the last page is emptied instead of taking
    // its neighbour's spectra.
    if (page < 0 || page > pages - 1) {
      for (auto& values : slots[kind]) std::vector<float>().swap(values);
    } else {
      slots[kind].swap(slots[from]);
    }
  };
  // With a single row nothing moves, and slot 2 is simply recomputed.
  int edge = 2;
  if (lo != hi) {
    if (forward != 0) {
      for (int k = lo; k < hi; ++k) takeOver(k, k + 1);
      edge = hi;
    } else {
      for (int k = hi; k > lo; --k) takeOver(k, k - 1);
      edge = lo;
    }
  }
  // No page in the edge slot's buffer means empty spectra for that slot.
  if (RecordInfo.pageBuffers[edge].empty()) {
    for (auto& values : slots[edge]) std::vector<float>().swap(values);
  } else {
    calcDiviedPageFFTData(static_cast<unsigned>(edge));
  }
  return 1;
}
