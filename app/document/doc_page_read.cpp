// Page window of the document: reading the pages around the current one from the
// recording's source, the processing chain of every channel, and moving the window
// by one page without reading again what it already holds.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/document/channel_read_ahead.h"
#include "app/document/import_plugin.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/reader_calibration.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "common/dsp/fyn_filter_fir.h"
#include "common/dsp/fyn_filter_iir.h"
#include "common/dsp/fyn_smoothing.h"
#include "common/fileaccess/fyn_file_access_ana.h"
#include "common/fileaccess/fyn_file_access_raw.h"
#include "platform/res/resource_store.h"
#include "platform/system/key_state.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"

namespace {

constexpr std::uint32_t kNoMemoryText = 2425;
constexpr std::uint32_t kUnfilteredText = 61700;
constexpr std::uint32_t kReadFailedText = 61701;

constexpr int kOwnRaw = 0;
constexpr int kAnalysisFile = 1;
constexpr int kPlugin = 3;

// The IIR notch of a channel: none when notch is off or the band filter already stops the
// line band.
std::optional<FynFilterIIR> NotchIir(int notch, double lineHz, unsigned short mode, double cut1, double cut2,
                                     double rate) {
  if (notch == 0) return std::nullopt;
  const bool fifty = lineHz > 49.9998 && lineHz < 50.0001;
  const double low = fifty ? 45.0 : 55.0;
  const double high = fifty ? 55.0 : 65.0;
  if (mode == 3 && cut1 * 1.001 <= low && cut2 * 1.001 >= high) return std::nullopt;
  return FynFilterIIR(1, 3, rate, 20.0, 30.0, 3.0, 27.0, low, high);
}

// The IIR band filter of a channel (mode 4, no filter, is the caller's).
FynFilterIIR BandIir(unsigned short mode, double cut1, double cut2, double rate) {
  const short prototype = mode == 3 ? 1 : 0;
  const short process = mode > 4 ? 0 : static_cast<short>(mode);
  return FynFilterIIR(prototype, process, rate, 20.0, 30.0, 3.0, 27.0, cut1, cut2);
}

bool SameIirSetting(const LyrChInfo& a, const LyrChInfo& b) {
  return a.filterKind != 0 && b.filterKind != 0 && a.filterMode == b.filterMode && a.filterMode != 4 &&
         a.cut1Hz == b.cut1Hz && a.cut2Hz == b.cut2Hz && a.rate == b.rate && a.notch == b.notch &&
         a.lineFrequencyHz == b.lineFrequencyHz;
}

// Notch and band filter of two channels of one IIR setting, the two blocks side by side:
// the same samples as filtering each alone. false, changing nothing, when a filter cannot
// be made (the channels then go one by one).
bool FilterIirPair(const LyrChInfo& ch, float* a, float* b, unsigned long count) {
  std::optional<FynFilterIIR> notchA = NotchIir(ch.notch, ch.lineFrequencyHz, ch.filterMode, ch.cut1Hz, ch.cut2Hz,
                                                ch.rate);
  std::optional<FynFilterIIR> notchB = notchA;
  FynFilterIIR bandA = BandIir(ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate);
  FynFilterIIR bandB = bandA;
  if (notchA && (notchA->CalcIIRFilterDesign() == 0 || notchB->CalcIIRFilterDesign() == 0)) return false;
  if (bandA.CalcIIRFilterDesign() == 0 || bandB.CalcIIRFilterDesign() == 0) return false;
  if (notchA && !FynFilterIIR::CalcFilterPair(*notchA, a, *notchB, b, count)) return false;
  return FynFilterIIR::CalcFilterPair(bandA, a, bandB, b, count);
}

int ChannelCount(const CQLM2_AnalyzerDoc& doc) { return std::clamp(doc.RecordInfo.channelCount, 0, 32); }

// Floats of one channel in a slot of the current page length.
std::size_t SpanOf(const LyrChInfo& ch, long long seconds) {
  return static_cast<std::size_t>(std::max(ch.rate, 0)) * static_cast<std::size_t>(std::max(seconds, 0LL)) + 1;
}

std::size_t ChannelOffset(const CQLM2_AnalyzerDoc& doc, int channel) {
  std::size_t offset = 0;
  for (int c = 0; c < channel && c < ChannelCount(doc); ++c) offset += SpanOf(doc.ChInfo[c], PageSeconds);
  return offset;
}

// Pages of the recording: whole pages plus a last one holding at least an epoch.
int PageCount(const CQLM2_AnalyzerDoc& doc) { return doc.GetPageNum(PageSeconds, EpochSeconds); }

// Slot kinds held for the page rows shown.
void KeptKinds(std::uint16_t rows, int* lo, int* hi) {
  if (rows == 1) {
    *lo = *hi = 2;
  } else if (rows == 3) {
    *lo = 1;
    *hi = 3;
  } else {
    *lo = 0;
    *hi = 4;
  }
}

// Shift held while a page is read moves every channel of it alike: the key is asked once,
// by the outermost read (each asking is a round trip to the display).
thread_local int g_shiftOfRead = -1;  // -1: no read under way

class ShiftOfRead {
 public:
  ShiftOfRead() : outer_(g_shiftOfRead < 0) {
    if (outer_) g_shiftOfRead = sys::IsKeyDown(sys::VirtualKey::Shift) ? 1 : 0;
  }
  ~ShiftOfRead() {
    if (outer_) g_shiftOfRead = -1;
  }
  ShiftOfRead(const ShiftOfRead&) = delete;
  ShiftOfRead& operator=(const ShiftOfRead&) = delete;

 private:
  bool outer_;
};

bool ShiftHeld() { return g_shiftOfRead >= 0 ? g_shiftOfRead == 1 : sys::IsKeyDown(sys::VirtualKey::Shift); }

// Read position of a page for one channel: Shift held moves it by half a page against
// the scroll direction.
long long ReadPosition(const LyrChInfo& ch, long long page, int seconds) {
  long long pos = static_cast<long long>(ch.rate) * page * seconds + ch.startOffset;
  if (ShiftHeld()) {
    const long long half = static_cast<long long>(ch.rate) * (seconds / 2);
    if (ScrollDirection < 0) pos += half;
    else if (ScrollDirection > 0) pos -= half;
  }
  return pos < 0 ? 0 : pos;
}

std::string JoinedLine(const char* method, std::uint32_t textId) {
  return std::string(method) + "\n" + res::LoadString(textId);
}

// Taps of the library's linear-phase FIR design the channels are filtered with.
constexpr int kFirTaps = 20;
// Samples read on each side of a span that goes through the FIR filters: the notch and the
// band filter each reach kFirTaps / 2 samples to either side.
constexpr int kFirContext = kFirTaps;

// The library's 20-tap linear-phase design of the given type, applied to m samples in
// place. The block convolution lays tap k out as h[|k - 10|], so its output lags the input by
// 10 samples; here output n is taken at its centre, input n, so that a filtered wave keeps its
// time. Samples beyond the ends of the array are taken as the nearest end sample. The
// response is short, so direct convolution costs a fraction of the block convolution.
int RunFir(short type, double low, double high, double rate, float* data, unsigned long m) {
  FynFilterFIR fir(type, low, high, 22.0, kFirTaps, rate, 256);
  if (fir.CalcFIRFilterDesign() != 1) return 0;
  float design[kFirTaps];
  if (fir.GetDesignData(design) != 1) return 0;
  if (m == 0) return 1;
  constexpr long kHalf = kFirTaps / 2;
  // The input with kHalf end samples repeated before it and kHalf after it.
  std::vector<float> x(m + 2 * kHalf);
  std::fill(x.begin(), x.begin() + kHalf, data[0]);
  std::copy(data, data + m, x.begin() + kHalf);
  std::fill(x.begin() + kHalf + static_cast<long>(m), x.end(), data[m - 1]);
  std::vector<float> out(m, 0.0f);
  // out[n] = sum over k of h[|k - 10|] x[n + 10 - k], x[n + 10 - k] being x[n + 2 kHalf - k] here.
  for (long k = 0; k < kFirTaps; ++k) {
    const float t = design[std::abs(k - kHalf)];
    const float* in = x.data() + 2 * kHalf - k;
    for (unsigned long i = 0; i < m; ++i) out[i] += t * in[i];
  }
  std::copy(out.begin(), out.end(), data);
  return 1;
}

}  // namespace

// Gives the raw reader the calibration of every channel record.
bool SetReaderCalibration(FynFileAccessRaw& file, const CQLM2_AnalyzerDoc& doc) {
  std::vector<_FynRawCALEntry> entries(32);
  for (int c = 0; c < 32; ++c) {
    const ChCalibrationEntry& cal = doc.ChInfo[c].calibration;
    entries[c].fullScale = cal.fullScale;
    entries[c].calFlag = cal.calibrated;
    entries[c].calTopSample = cal.topSample;
    entries[c].calBottomSample = cal.bottomSample;
    entries[c].calTopPhysical = cal.topValue;
    entries[c].calBottomPhysical = cal.bottomValue;
  }
  return file.SetCalInfo(_FynRawCALParam{doc.CalibrationNumber, entries.data()}) == 0;
}

std::size_t CQLM2_AnalyzerDoc::GetPageBufferSize(unsigned seconds) const {
  const int channels = ChannelCount(*this);
  if (channels == 0) return 0;
  if (RecordInfo.sourceKind == kOwnRaw) return static_cast<std::size_t>(channels) * SpanOf(ChInfo[0], seconds);
  if (RecordInfo.sourceKind == kAnalysisFile || RecordInfo.sourceKind == kPlugin) {
    std::size_t n = 0;
    for (int c = 0; c < channels; ++c) n += SpanOf(ChInfo[c], seconds);
    return n;
  }
  return 0;
}

int CQLM2_AnalyzerDoc::CopyBlock(void* destination, const void* source, std::size_t bytes) {
  if (destination == nullptr || source == nullptr) return 0;
  std::memmove(destination, source, bytes);
  return 1;
}

int CQLM2_AnalyzerDoc::SetPageData() {
  // The user waits from before the read asks which keys are held.
  ui::WaitCursor wait;
  ShiftOfRead shift;
  ++PageReads.fullReloads;
  ++PageBuffersRead;
  int failed = 0;
  bool readFailed = false;
  for (short kind = 0; kind < LyrRecordInfo::kPageBufferCount; ++kind) {
    const int r = PageSlotRead ? PageSlotRead(kind) : SetPageRawData(kind);
    if (r == kPageSlotNoMemory) return 1;
    if (r == kPageSlotRead) {
      if (calcDiviedPageFFTData(static_cast<unsigned>(kind)) == 0) return 1;
    } else {
      // A slot not kept or not read has no spectra either.
      for (auto& values : DividedSpectra.slots[kind]) std::vector<float>().swap(values);
      if (r == kPageSlotReadFailed) {
        readFailed = true;
        failed = 1;
      }
    }
  }
  if (readFailed) ui::MessageBox(JoinedLine("CQLM2_AnalyzerDoc::SetPageData", kReadFailedText));
  if (CalcEpochFFTData() == 0) failed = 1;
  return failed;
}

int CQLM2_AnalyzerDoc::SetPageRawData(short kind) {
  if (kind < 0 || kind >= LyrRecordInfo::kPageBufferCount) return kPageSlotNotKept;
  std::vector<float>& slot = RecordInfo.pageBuffers[kind];
  const int pages = PageCount(*this);
  int lo = 0, hi = 0;
  KeptKinds(PageRows, &lo, &hi);
  const long long page = static_cast<long long>(CurrentPage) + kind - 2;
  if (kind < lo || kind > hi || page < 0 || page > pages - 1) {
    std::vector<float>().swap(slot);
    return kPageSlotNotKept;
  }
  const std::size_t n = GetPageBufferSize(static_cast<unsigned>(std::max(PageSeconds, 0)));
  if (n == 0) {  // no recording to read from
    std::vector<float>().swap(slot);
    return kPageSlotNotKept;
  }
  try {
    if (slot.size() != n) {
      std::vector<float>().swap(slot);
      slot.assign(n, 0.0f);
    } else if (RecordInfo.sourceKind != kOwnRaw || MixedSampling != 0) {
      // The own raw reader writes every value of a page of one rate (zero where there are no
      // samples); the other sources write only what they read.
      std::fill(slot.begin(), slot.end(), 0.0f);
    }
  } catch (const std::bad_alloc&) {
    std::vector<float>().swap(slot);
    ui::MessageBox("SetPageRawData");
    ui::MessageBox(res::LoadString(kNoMemoryText));
    return kPageSlotNoMemory;
  }
  if (SetPageRawData(static_cast<int>(page), static_cast<unsigned>(std::max(PageSeconds, 0)), kind,
                     slot.data()) == 0) {
    std::fill(slot.begin(), slot.end(), 0.0f);
    return kPageSlotReadFailed;
  }
  return kPageSlotRead;
}

int CQLM2_AnalyzerDoc::SetPageRawData(int page, unsigned seconds, short kind, float* buffer) {
  ShiftOfRead shift;
  (void)kind;
  if (buffer == nullptr) return 0;
  try {
    if (GetRawData(page, static_cast<int>(seconds), buffer) == 0) return 0;
    std::uint32_t unfiltered = 0;
    const int channels = ChannelCount(*this);
    // Neighbouring IIR channels of one setting are filtered two at a time.
    std::vector<char> filtered(static_cast<std::size_t>(channels), 0);
    if (PageSeconds < 3600) {
      for (int c = 0; c + 1 < channels; ++c) {
        const unsigned long count = ChannelPageSpan(c, page, seconds);
        if (count == 0 || count != ChannelPageSpan(c + 1, page, seconds) || !SameIirSetting(ChInfo[c], ChInfo[c + 1]))
          continue;
        if (FilterIirPair(ChInfo[c], buffer + ChannelOffset(*this, c), buffer + ChannelOffset(*this, c + 1), count)) {
          filtered[static_cast<std::size_t>(c)] = filtered[static_cast<std::size_t>(c) + 1] = 1;
          ++c;
        }
      }
    }
    for (int c = 0; c < channels; ++c) {
      const unsigned long count = ChannelPageSpan(c, page, seconds);
      if (count == 0) continue;
      if (ProcessChannelPage(c, page, seconds, buffer + ChannelOffset(*this, c), count,
                             filtered[static_cast<std::size_t>(c)] != 0) == 0)
        unfiltered |= 1u << c;
    }
    UnfilteredChannels = unfiltered;
    if (unfilteredShownPath_ != RecordInfo.path) {
      unfilteredShownPath_ = RecordInfo.path;
      unfilteredShown_ = 0;
    }
    if (unfiltered != 0 && (unfiltered & ~unfilteredShown_) != 0) {
      std::string names;
      for (int c = 0; c < channels; ++c)
        if ((unfiltered & (1u << c)) != 0) names += (names.empty() ? "" : ", ") + ChInfo[c].name;
      ui::MessageBox(res::LoadString(kUnfilteredText) + "\n" + names);
    }
    unfilteredShown_ |= unfiltered;
    return 1;
  } catch (const std::exception&) {
    ui::MessageBox("CQLM2_AnalyzerDoc::SetPageRawData");
    return 0;
  }
}

unsigned long CQLM2_AnalyzerDoc::ChannelPageSpan(int channel, int page, unsigned seconds) const {
  const LyrChInfo& ch = ChInfo[channel];
  const long long start = static_cast<long long>(page) * seconds * ch.rate + ch.startOffset;
  long long m = static_cast<long long>(SpanOf(ch, PageSeconds));
  m = std::min(m, static_cast<long long>(ch.dataCount) - start);
  m = std::min(m, static_cast<long long>(ch.dataCount));
  return m > 0 ? static_cast<unsigned long>(m) : 0;
}

int CQLM2_AnalyzerDoc::ProcessChannelPage(int c, int page, unsigned seconds, float* p, unsigned long count,
                                          bool filteredAlready) {
  const LyrChInfo& ch = ChInfo[c];
  int ok = 1;
  if (PageSeconds < 3600) {
    if (ch.filterMode != 4 && !filteredAlready) {
      std::vector<float> keep(p, p + count);
      if (ch.filterKind == 0) {
        // The FIR filters reach past the span's ends: they run over the span with the
        // recorded samples around it, so that its first and last samples are filtered
        // as those inside are.
        const LyrChInfo& at = RecordInfo.sourceKind == kOwnRaw ? ChInfo[0] : ch;
        const long long pos = ReadPosition(at, page, static_cast<int>(seconds));
        unsigned long before = 0, after = 0;
        std::vector<float> wide(static_cast<std::size_t>(count) + 2 * kFirContext, 0.0f);
        if (RecordInfo.sourceKind != kAnalysisFile) {
          before = static_cast<unsigned long>(std::min<long long>(pos, kFirContext));
          after = static_cast<unsigned long>(std::clamp<long long>(
              static_cast<long long>(ch.dataCount) - (pos + static_cast<long long>(count)), 0, kFirContext));
          if (before > 0 &&
              ReadChannelSpan(c, static_cast<std::uint32_t>(pos - before), before, wide.data() + kFirContext - before) == 0)
            before = 0;
          if (after > 0 &&
              ReadChannelSpan(c, static_cast<std::uint32_t>(pos + count), after, wide.data() + kFirContext + count) == 0)
            after = 0;
        }
        float* w = wide.data() + kFirContext - before;
        std::copy(p, p + count, wide.data() + kFirContext);
        const unsigned long n = before + count + after;
        ok = CalcNotchFilter(w, n, ch.filterKind, ch.notch, ch.lineFrequencyHz, ch.filterMode, ch.cut1Hz, ch.cut2Hz,
                             ch.rate) != 0 &&
             CalcFilter(w, n, ch.filterKind, ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate) != 0;
        if (ok) std::copy(w + before, w + before + count, p);
      } else {
        ok = CalcNotchFilter(p, count, ch.filterKind, ch.notch, ch.lineFrequencyHz, ch.filterMode, ch.cut1Hz,
                             ch.cut2Hz, ch.rate) != 0 &&
             CalcFilter(p, count, ch.filterKind, ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate) != 0;
      }
      // A filter that cannot be made at this rate leaves the channel as recorded.
      if (!ok) std::copy(keep.begin(), keep.end(), p);
    }
    if (ch.smoothingCount > 1) {
      std::vector<float> smoothed(count, 0.0f);
      if (CalcSmoothing(p, smoothed.data(), count, ch.smoothingCount) != 0)
        CopyBlock(p, smoothed.data(), count * sizeof(float));
    }
  }
  if (ch.baseLine != 0) {
    double sum = 0.0;
    for (unsigned long i = 0; i < count; ++i) sum += p[i];
    const auto mean = static_cast<float>(sum / static_cast<double>(count));
    for (unsigned long i = 0; i < count; ++i) p[i] -= mean;
  }
  return ok;
}

bool CQLM2_AnalyzerDoc::ReadProcessedChannelPage(int channel, int page, unsigned seconds, std::vector<float>& out,
                                                 bool* unfiltered) {
  ShiftOfRead shift;
  if (unfiltered != nullptr) *unfiltered = false;
  if (channel < 0 || channel >= ChannelCount(*this) || page < 0) return false;
  const LyrChInfo& ch = ChInfo[channel];
  try {
    out.assign(SpanOf(ch, seconds), 0.0f);
    // The channel's row of the page as the page read takes it from its source.
    switch (RecordInfo.sourceKind) {
      case kOwnRaw: {
        // The file's shape, from the stretch read ahead when one is held.
        ChannelReadAhead* ahead = ChannelReadAhead::For(*this, channel);
        int fileChannels = 0;
        long long fileCount = 0;
        std::optional<FynFileAccessRaw> file;
        if (ahead != nullptr) {
          if (!ahead->Shape(fileChannels, fileCount)) return false;
        } else {
          file.emplace(RecordInfo.path.c_str());
          if (file->InitParams() != 0 || !SetReaderCalibration(*file, *this)) return false;
        }
        // Several rates, or a page past the end: the page read leaves the row zero.
        if (MixedSampling != 0) break;
        const LyrChInfo& ch0 = ChInfo[0];
        const long long m = static_cast<long long>(SpanOf(ch0, static_cast<int>(seconds)));
        const long long pos = ReadPosition(ch0, page, static_cast<int>(seconds));
        const long long dataCount = ch0.dataCount;
        if (pos >= dataCount) break;
        if (file) {
          _FynRawG1Param shape;
          if (file->GetGroup1ParamRaw(&shape) != 0) return false;
          fileChannels = static_cast<std::int16_t>(shape.channels);
          fileCount = shape.dataCount;
        }
        const bool whole = pos + m <= dataCount && fileChannels > 0 && fileChannels <= ChannelCount(*this);
        // A channel the file lacks is zero when the page is read in one pass.
        if (whole && channel >= fileChannels) break;
        const long long want = whole ? m : std::min(m, dataCount - pos);
        const long long frames = std::clamp(std::min(want, fileCount - pos), 0LL, want);
        if (out.size() < static_cast<std::size_t>(m)) return false;
        if (frames <= 0) break;
        if (ahead != nullptr &&
            ahead->Read(static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(frames), out.data()))
          break;
        if (!file) {
          file.emplace(RecordInfo.path.c_str());
          if (file->InitParams() != 0 || !SetReaderCalibration(*file, *this)) return false;
        }
        if (file->GetRawDataFloat(static_cast<std::int16_t>(channel), static_cast<std::uint32_t>(pos),
                                  static_cast<std::uint32_t>(pos + frames - 1), out.data(),
                                  static_cast<std::int16_t>(ch.invert)) != 0)
          return false;
        break;
      }
      case kAnalysisFile: {
        FynFileAccessAna file(RecordInfo.path.c_str());
        if (file.InitParams() != 0) return false;
        const long long dataCount = ch.dataCount;
        const long long m = std::min(static_cast<long long>(out.size()), dataCount);
        if (m > 0) {
          long long pos = ReadPosition(ch, page, static_cast<int>(seconds));
          if (pos + m > dataCount) pos = dataCount - m;
          if (file.GetAnaDataY(static_cast<std::int16_t>(channel), static_cast<std::uint32_t>(pos),
                               static_cast<std::uint32_t>(pos + m - 1), out.data(),
                               static_cast<std::int16_t>(ch.invert)) != 0)
            return false;
        }
        break;
      }
      case kPlugin: {
        if (!PluginModule.IsLoaded() || PluginModule.Function<ImpGetRawData>("GetRawData") == nullptr) return false;
        const long long pos = ReadPosition(ch, page, static_cast<int>(seconds));
        const long long m = std::min(static_cast<long long>(out.size()), static_cast<long long>(ch.dataCount) - pos);
        if (m > 0 &&
            ReadPluginChannel(channel, static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(m), out.data()) == 0)
          return false;
        break;
      }
      default: return false;
    }
    // Processed as the page read processes it; a channel of an IIR pair alone gives the same
    // samples as filtered beside its neighbour.
    const unsigned long count = ChannelPageSpan(channel, page, seconds);
    if (count > 0 && ProcessChannelPage(channel, page, seconds, out.data(), count, false) == 0 && unfiltered != nullptr)
      *unfiltered = true;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CQLM2_AnalyzerDoc::ReadRecordedPage(int channel, int page, std::vector<float>& out) {
  ShiftOfRead shift;
  if (channel < 0 || channel >= ChannelCount(*this) || page < 0 || PageSeconds <= 0) return false;
  const LyrChInfo& ch = ChInfo[channel];
  if (ch.rate <= 0) return false;
  // The page read takes the own raw file's channels from the first channel's position.
  const LyrChInfo& at = RecordInfo.sourceKind == kOwnRaw ? ChInfo[0] : ch;
  const long long pos = ReadPosition(at, page, PageSeconds);
  out.assign(SpanOf(ch, PageSeconds), 0.0f);
  const long long m = std::min<long long>(static_cast<long long>(out.size()), static_cast<long long>(ch.dataCount) - pos);
  if (m <= 0) return true;
  return ReadChannelSpan(channel, static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(m), out.data()) != 0;
}

bool CQLM2_AnalyzerDoc::HasCausalFilter(const LyrChInfo& ch) {
  // Pages of an hour or more are drawn as recorded.
  return PageSeconds < 3600 && ch.rate > 0 && ch.filterKind != 0 && (ch.filterMode != 4 || ch.notch != 0);
}

int CQLM2_AnalyzerDoc::CausalFilterLag(const LyrChInfo& ch) {
  if (!HasCausalFilter(ch)) return 0;
  // The response of one design does not change: it is worked out once.
  using Key = std::tuple<int, double, double, int, int, double>;
  static std::map<Key, int> known;
  const Key key{ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate, ch.notch, ch.lineFrequencyHz};
  if (const auto it = known.find(key); it != known.end()) return it->second;
  // Twenty seconds hold the peak of the slowest filter the settings allow.
  std::vector<float> h(static_cast<std::size_t>(ch.rate) * 20, 0.0f);
  h[0] = 1.0f;
  int lag = 0;
  if (CalcNotchFilter(h.data(), h.size(), ch.filterKind, ch.notch, ch.lineFrequencyHz, ch.filterMode, ch.cut1Hz,
                      ch.cut2Hz, ch.rate) != 0 &&
      CalcFilter(h.data(), h.size(), ch.filterKind, ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate) != 0) {
    const auto peak = std::max_element(h.begin(), h.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    lag = static_cast<int>(peak - h.begin());
  }
  known.emplace(key, lag);
  return lag;
}

int CQLM2_AnalyzerDoc::CausalFilterSettling(const LyrChInfo& ch) {
  if (!HasCausalFilter(ch)) return 0;
  using Key = std::tuple<int, double, double, int, int, double>;
  static std::map<Key, int> known;
  const Key key{ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate, ch.notch, ch.lineFrequencyHz};
  if (const auto it = known.find(key); it != known.end()) return it->second;
  // Twenty seconds hold the response of the slowest filter the settings allow; the stretch
  // ends where what is left of the response is a thousandth of the whole.
  const std::size_t n = static_cast<std::size_t>(ch.rate) * 20;
  std::vector<float> h(n, 0.0f);
  h[0] = 1.0f;
  int settling = static_cast<int>(n);
  if (CalcNotchFilter(h.data(), h.size(), ch.filterKind, ch.notch, ch.lineFrequencyHz, ch.filterMode, ch.cut1Hz,
                      ch.cut2Hz, ch.rate) != 0 &&
      CalcFilter(h.data(), h.size(), ch.filterKind, ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate) != 0) {
    double total = 0.0;
    for (float v : h) total += std::fabs(v);
    double tail = 0.0;
    std::size_t k = n;
    while (k > 0 && tail + std::fabs(h[k - 1]) <= 1e-3 * total) tail += std::fabs(h[--k]);
    settling = static_cast<int>(std::max<std::size_t>(k, 1));
  }
  known.emplace(key, settling);
  return settling;
}

int CQLM2_AnalyzerDoc::CalcZeroPhaseFilter(const LyrChInfo& ch, float* data, unsigned long m) {
  if (data == nullptr || m == 0) return 1;
  std::vector<float> keep(data, data + m);
  const auto pass = [&] {
    return CalcNotchFilter(data, m, ch.filterKind, ch.notch, ch.lineFrequencyHz, ch.filterMode, ch.cut1Hz,
                           ch.cut2Hz, ch.rate) != 0 &&
           CalcFilter(data, m, ch.filterKind, ch.filterMode, ch.cut1Hz, ch.cut2Hz, ch.rate) != 0;
  };
  bool ok = pass();
  std::reverse(data, data + m);
  ok = ok && pass();
  std::reverse(data, data + m);
  if (!ok) std::copy(keep.begin(), keep.end(), data);
  return ok ? 1 : 0;
}

bool CQLM2_AnalyzerDoc::ReadTimeTruePage(int channel, int page, std::vector<float>& out) {
  ShiftOfRead shift;
  if (channel < 0 || channel >= ChannelCount(*this) || page < 0 || PageSeconds <= 0) return false;
  const LyrChInfo& ch = ChInfo[channel];
  if (!HasCausalFilter(ch)) return false;
  // The page read takes the own raw file's channels from the first channel's position.
  const LyrChInfo& at = RecordInfo.sourceKind == kOwnRaw ? ChInfo[0] : ch;
  const long long pos = ReadPosition(at, page, PageSeconds);
  out.assign(SpanOf(ch, PageSeconds), 0.0f);
  // The samples the channel has on the page; the rest of the span stays zero, as in the page read.
  const long long count =
      std::clamp<long long>(static_cast<long long>(ch.dataCount) - pos, 0, static_cast<long long>(out.size()));
  if (count == 0) return true;
  // The recorded samples with the filter's settling stretch on each side, read at once: what
  // the recording holds there, and beyond its ends the wave turned over about its end sample,
  // which goes on as the wave went and so starts no transient of its own.
  const long long reach = CausalFilterSettling(ch);
  std::vector<float> wide(static_cast<std::size_t>(count + 2 * reach), 0.0f);
  long long before = std::min<long long>(pos, reach);
  long long after = std::clamp<long long>(static_cast<long long>(ch.dataCount) - (pos + count), 0, reach);
  if (ReadChannelSpan(channel, static_cast<std::uint32_t>(pos - before),
                      static_cast<std::uint32_t>(before + count + after), wide.data() + reach - before) == 0) {
    // A source read page by page only (an analysis file): the page as the page read takes it.
    before = after = 0;
    std::vector<float> all(GetPageBufferSize(static_cast<unsigned>(PageSeconds)), 0.0f);
    const std::size_t offset = ChannelOffset(*this, channel);
    if (all.empty() || GetRawData(page, PageSeconds, all.data()) == 0 ||
        offset + static_cast<std::size_t>(count) > all.size())
      return false;
    std::copy(all.begin() + static_cast<std::ptrdiff_t>(offset),
              all.begin() + static_cast<std::ptrdiff_t>(offset) + count, wide.begin() + reach);
  }
  const long long first = reach - before, last = reach + count + after - 1;  // what was read
  const long long held = last - first + 1;
  for (long long k = 1; k <= first; ++k)
    wide[std::size_t(first - k)] = 2.0f * wide[std::size_t(first)] - wide[std::size_t(first + std::min(k, held - 1))];
  for (long long k = 1; last + k < static_cast<long long>(wide.size()); ++k)
    wide[std::size_t(last + k)] = 2.0f * wide[std::size_t(last)] - wide[std::size_t(last - std::min(k, held - 1))];
  // A filter that cannot be made leaves the channel as recorded, as the page read does.
  CalcZeroPhaseFilter(ch, wide.data(), static_cast<unsigned long>(wide.size()));
  std::copy(wide.begin() + reach, wide.begin() + reach + count, out.begin());
  if (ch.smoothingCount > 1) {
    std::vector<float> smoothed(static_cast<std::size_t>(count), 0.0f);
    if (CalcSmoothing(out.data(), smoothed.data(), static_cast<unsigned long>(count), ch.smoothingCount) != 0)
      std::copy(smoothed.begin(), smoothed.end(), out.begin());
  }
  if (ch.baseLine != 0) {
    double sum = 0.0;
    for (long long i = 0; i < count; ++i) sum += out[std::size_t(i)];
    const auto mean = static_cast<float>(sum / static_cast<double>(count));
    for (long long i = 0; i < count; ++i) out[std::size_t(i)] -= mean;
  }
  return true;
}

int CQLM2_AnalyzerDoc::CalcNotchFilter(float* data, unsigned long m, int filterKind, int notch, double lineHz,
                                       unsigned short mode, double cut1, double cut2, double rate) {
  if (notch == 0 || data == nullptr || m == 0) return 1;
  const bool fifty = lineHz > 49.9998 && lineHz < 50.0001;
  const double low = fifty ? 45.0 : 55.0;
  const double high = fifty ? 55.0 : 65.0;
  if (mode == 3 && cut1 * 1.001 <= low && cut2 * 1.001 >= high) return 1;
  if (filterKind != 0) {
    std::optional<FynFilterIIR> iir = NotchIir(notch, lineHz, mode, cut1, cut2, rate);
    if (iir->CalcIIRFilterDesign() == 0) return 0;
    return iir->CalcFilter(m, data);
  }
  return RunFir(3, low, high, rate, data, m);
}

int CQLM2_AnalyzerDoc::CalcFilter(float* data, unsigned long m, int filterKind, unsigned short mode, double cut1,
                                  double cut2, double rate) {
  if (mode == 4 || data == nullptr || m == 0) return 1;
  if (filterKind != 0) {
    FynFilterIIR iir = BandIir(mode, cut1, cut2, rate);
    if (iir.CalcIIRFilterDesign() == 0) return 0;
    return iir.CalcFilter(m, data);
  }
  return RunFir(static_cast<short>(mode), cut1, cut2, rate, data, m);
}

int CQLM2_AnalyzerDoc::CalcSmoothing(const float* source, float* destination, unsigned long m, int count) {
  if (source == nullptr || destination == nullptr || m == 0) return 0;
  std::copy(source, source + m, destination);
  // However the count was set, the window stays within the longest one the settings allow.
  count = std::min<int>(count, kMaxSmoothingPoints);
  FynSmoothing smoothing(1, count, m);
  smoothing.SetOrgData(source);
  smoothing.SetDtPoint(m);
  if (smoothing.CalcSmoothing() != 0) return 0;
  return smoothing.GetRData(destination) == 0 ? 1 : 0;
}

int CQLM2_AnalyzerDoc::GetRawData(int page, int seconds, float* buffer) {
  ShiftOfRead shift;
  if (page < 0 || seconds < 0) return 0;
  switch (RecordInfo.sourceKind) {
    case kOwnRaw: return getFYDData(static_cast<unsigned>(page), seconds, buffer);
    case kAnalysisFile: return getFYAData(static_cast<unsigned>(page), seconds, buffer);
    case kPlugin: return getPluginData(static_cast<unsigned>(page), seconds, buffer);
    default: return 0;
  }
}

int CQLM2_AnalyzerDoc::getFYDData(unsigned page, int seconds, float* buffer) {
  try {
    FynFileAccessRaw file(RecordInfo.path.c_str());
    if (file.InitParams() != 0) return 0;
    const int channels = ChannelCount(*this);
    if (channels == 0) return 0;
    std::vector<std::int16_t> invert(static_cast<std::size_t>(channels), 0);
    for (int c = 0; c < channels; ++c) invert[c] = static_cast<std::int16_t>(ChInfo[c].invert);
    if (!SetReaderCalibration(file, *this)) return 0;
    if (MixedSampling != 0) return 1;
    // One rate: the page is channels x m floats, all of which are written below.
    const LyrChInfo& ch0 = ChInfo[0];
    const long long m = static_cast<long long>(SpanOf(ch0, seconds));
    const auto whole = static_cast<std::size_t>(m) * static_cast<std::size_t>(channels);
    const long long pos = ReadPosition(ch0, page, seconds);
    const long long dataCount = ch0.dataCount;
    if (pos >= dataCount) {  // past the end: the page is zero
      std::fill(buffer, buffer + whole, 0.0f);
      return 1;
    }
    _FynRawG1Param shape;
    if (file.GetGroup1ParamRaw(&shape) != 0) return 0;
    const auto fileChannels = static_cast<std::int16_t>(shape.channels);
    const std::uint32_t fileCount = shape.dataCount;
    // Frames of a row the reader writes when asked for `want` from pos: none past the file's end.
    const auto written = [&](long long want) {
      return std::clamp(std::min(want, static_cast<long long>(fileCount) - pos), 0LL, want);
    };
    int rowsRead = 0;
    long long framesRead = 0;
    if (pos + m <= dataCount && fileChannels > 0 && fileChannels <= channels) {
      // All channels of the file in one pass.
      if (file.GetRawDataFloatAll(static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(pos + m - 1), buffer,
                                  invert.data()) != 0)
        return 0;
      rowsRead = fileChannels;
      framesRead = written(m);
    } else {
      // Channel by channel up to the last sample.
      const long long have = std::min(m, dataCount - pos);
      for (int c = 0; c < channels; ++c) {
        if (file.GetRawDataFloat(static_cast<std::int16_t>(c), static_cast<std::uint32_t>(pos),
                                 static_cast<std::uint32_t>(pos + have - 1), buffer + static_cast<std::size_t>(m) * c,
                                 invert[c]) != 0)
          return 0;
      }
      rowsRead = channels;
      framesRead = written(have);
    }
    // Zero where nothing was read.
    for (int c = 0; c < channels; ++c) {
      float* row = buffer + static_cast<std::size_t>(m) * c;
      std::fill(row + (c < rowsRead ? framesRead : 0), row + m, 0.0f);
    }
    return 1;
  } catch (const std::exception&) {
    ui::MessageBox("CQLM2_AnalyzerDoc::getFYDData");
    return 0;
  }
}

int CQLM2_AnalyzerDoc::getFYAData(unsigned page, int seconds, float* buffer) {
  FynFileAccessAna file(RecordInfo.path.c_str());
  if (file.InitParams() != 0) return 0;
  const int channels = ChannelCount(*this);
  std::size_t place = 0;
  for (int c = 0; c < channels; ++c) {
    const LyrChInfo& ch = ChInfo[c];
    const std::size_t span = SpanOf(ch, seconds);
    const long long dataCount = ch.dataCount;
    const long long m = std::min(static_cast<long long>(span), dataCount);
    if (m > 0) {
      long long pos = ReadPosition(ch, page, seconds);
      if (pos + m > dataCount) pos = dataCount - m;  // the last page ends at the last sample
      if (file.GetAnaDataY(static_cast<std::int16_t>(c), static_cast<std::uint32_t>(pos),
                           static_cast<std::uint32_t>(pos + m - 1), buffer + place,
                           static_cast<std::int16_t>(ch.invert)) != 0)
        return 0;
    }
    place += span;
  }
  return 1;
}

int CQLM2_AnalyzerDoc::ReadPluginChannel(int channel, std::uint32_t first, std::uint32_t count, float* out) {
  if (channel < 0 || channel >= ChannelCount(*this) || out == nullptr) return 0;
  if (!PluginModule.IsLoaded()) return 0;
  auto getRaw = PluginModule.Function<ImpGetRawData>("GetRawData");
  if (getRaw == nullptr) return 0;
  if (count == 0) return 1;
  const LyrChInfo& ch = ChInfo[channel];
  ImpReadRequest request{};
  request.first = first;
  request.count = count;
  request.calMode = static_cast<std::uint16_t>(CalibrationNumber);
  request.calFlag = ch.calibration.calibrated;
  request.topSample = ch.calibration.topSample;
  request.bottomSample = ch.calibration.bottomSample;
  request.topValue = ch.calibration.topValue;
  request.bottomValue = ch.calibration.bottomValue;
  request.fullScale = ch.calibration.fullScale;
  if (getRaw(RecordInfo.path.c_str(), 0, MontageNumber, PluginChannel(channel), request, out) == 0) return 0;
  // The plug-in gives the recorded polarity; the channel's invert switch applies to it as it
  // does to the other sources.
  if (ch.invert != 0)
    for (std::uint32_t i = 0; i < count; ++i) out[i] = -out[i];
  return 1;
}

int CQLM2_AnalyzerDoc::ReadChannelSpan(int channel, std::uint32_t first, std::uint32_t count, float* out) {
  if (channel < 0 || channel >= ChannelCount(*this) || out == nullptr) return 0;
  if (count == 0) return 1;
  const LyrChInfo& ch = ChInfo[channel];
  if (static_cast<unsigned long long>(first) + count > ch.dataCount) return 0;
  if (RecordInfo.sourceKind == kPlugin) return ReadPluginChannel(channel, first, count, out);
  if (RecordInfo.sourceKind != kOwnRaw) return 0;
  if (ChannelReadAhead* ahead = ChannelReadAhead::For(*this, channel); ahead != nullptr && ahead->Read(first, count, out))
    return 1;
  FynFileAccessRaw file(RecordInfo.path.c_str());
  if (file.InitParams() != 0) return 0;
  if (!SetReaderCalibration(file, *this)) return 0;
  return file.GetRawDataFloat(static_cast<std::int16_t>(channel), first, first + count - 1, out,
                              static_cast<std::int16_t>(ch.invert)) == 0
             ? 1
             : 0;
}

int CQLM2_AnalyzerDoc::getPluginData(unsigned page, int seconds, float* buffer) {
  if (!PluginModule.IsLoaded() || PluginModule.Function<ImpGetRawData>("GetRawData") == nullptr) return 0;
  const int channels = ChannelCount(*this);
  std::size_t place = 0;
  for (int c = 0; c < channels; ++c) {
    const LyrChInfo& ch = ChInfo[c];
    const std::size_t span = SpanOf(ch, seconds);
    const long long dataCount = ch.dataCount;
    const long long pos = ReadPosition(ch, page, seconds);
    // The span, shortened where the channel's data end; the rest stays zero.
    const long long m = std::min(static_cast<long long>(span), dataCount - pos);
    if (m > 0 && ReadPluginChannel(c, static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(m),
                                   buffer + place) == 0)
      return 0;
    place += span;
  }
  return 1;
}

int CQLM2_AnalyzerDoc::MovePageRawData(int forward) {
  ui::WaitCursor wait;
  ShiftOfRead shift;
  ++PageReads.edgePageReads;
  ++PageBuffersRead;
  int lo = 0, hi = 0;
  KeptKinds(PageRows, &lo, &hi);
  auto& slots = RecordInfo.pageBuffers;
  const int pages = PageCount(*this);
  const std::size_t n = GetPageBufferSize(static_cast<unsigned>(std::max(PageSeconds, 0)));
  auto pageOf = [this](int kind) { return static_cast<long long>(CurrentPage) + kind - 2; };
  // Each slot takes over its neighbour's page (a swap: the neighbour is overwritten or
  // read next); a slot whose neighbour is not there is read, one outside the recording freed.
  auto takeOver = [&](int kind, int from) {
    const long long page = pageOf(kind);
    if (page < 0 || page > pages - 1) {
      std::vector<float>().swap(slots[kind]);
    } else if (slots[from].size() == n && n != 0) {
      slots[kind].swap(slots[from]);
    } else {
      SetPageRawData(static_cast<short>(kind));
    }
  };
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
  if (SetPageRawData(static_cast<short>(edge)) == kPageSlotReadFailed)
    ui::MessageBox(JoinedLine("CQLM2_AnalyzerDoc::MovePageRawData", kReadFailedText));
  return 1;
}

// ---- Reading one channel ahead -------------------------------------------------------------

namespace {

// The read held now (the innermost), or null.
ChannelReadAhead* g_readAhead = nullptr;
// A stretch reaches this far before the sample a read asked for (the samples a filter reaches
// back to, a time-true page's settling) and this far after it.
constexpr long long kBehindSeconds = 30;
constexpr long long kAheadSeconds = 600;

}  // namespace

ChannelReadAhead::ChannelReadAhead(CQLM2_AnalyzerDoc& doc, int channel)
    : doc_(doc), channel_(channel), outer_(g_readAhead) {
  g_readAhead = this;
}

ChannelReadAhead::~ChannelReadAhead() { g_readAhead = outer_; }

ChannelReadAhead* ChannelReadAhead::For(const CQLM2_AnalyzerDoc& doc, int channel) {
  ChannelReadAhead* held = g_readAhead;
  if (held == nullptr || &held->doc_ != &doc || held->channel_ != channel || doc.RecordInfo.sourceKind != kOwnRaw)
    return nullptr;
  return held;
}

bool ChannelReadAhead::Shape(int& channels, long long& samples) {
  if (shapeRead_ == 0) {
    shapeRead_ = -1;
    FynFileAccessRaw file(doc_.RecordInfo.path.c_str());
    _FynRawG1Param shape;
    if (file.InitParams() == 0 && SetReaderCalibration(file, doc_) && file.GetGroup1ParamRaw(&shape) == 0) {
      fileChannels_ = static_cast<std::int16_t>(shape.channels);
      fileSamples_ = shape.dataCount;
      shapeRead_ = 1;
    }
  }
  channels = fileChannels_;
  samples = fileSamples_;
  return shapeRead_ == 1;
}

bool ChannelReadAhead::Read(std::uint32_t first, std::uint32_t count, float* out) {
  if (channel_ < 0 || channel_ >= ChannelCount(doc_)) return false;
  const LyrChInfo& ch = doc_.ChInfo[channel_];
  const auto end = static_cast<unsigned long long>(first) + count;
  if (count == 0) return true;
  if (end > ch.dataCount) return false;
  if (first < first_ || end > first_ + held_.size()) {
    // The stretch around the read, as far as the channel goes; what the file lacks stays zero,
    // as a read of the file leaves it.
    const long long rate = std::max(ch.rate, 1);
    const long long from = std::max(0LL, static_cast<long long>(first) - kBehindSeconds * rate);
    const long long to =
        std::min(static_cast<long long>(ch.dataCount), std::max(static_cast<long long>(end), first + kAheadSeconds * rate));
    held_.clear();
    first_ = 0;
    std::vector<float> stretch(static_cast<std::size_t>(to - from), 0.0f);
    FynFileAccessRaw file(doc_.RecordInfo.path.c_str());
    if (file.InitParams() != 0 || !SetReaderCalibration(file, doc_) ||
        file.GetRawDataFloat(static_cast<std::int16_t>(channel_), static_cast<std::uint32_t>(from),
                             static_cast<std::uint32_t>(to - 1), stretch.data(), static_cast<std::int16_t>(ch.invert)) != 0)
      return false;
    held_ = std::move(stretch);
    first_ = static_cast<std::uint32_t>(from);
  }
  std::copy_n(held_.begin() + (first - first_), count, out);
  return true;
}
