/*
 * Recognises waves on one row of raw pages and keeps them in a table with a fixed capacity.
 * RecognizeRow sizes that table through GetWFRAnaAlloc, then hands each channel's page to
 * WaveFormRecognitionTransaction, which sends every wave type set on that channel to its
 * recogniser, and finally counts eye movements. For a band type, RecognizeBandWave splits the page
 * into epochs and can band-pass each one first. It then finds alternating extrema, with a
 * hysteresis of the band's peak level. Each extremum goes to CheckBandWaveRun, which counts the
 * half-waves that pass and, when a run ends, frames, records and adds up the wave. The recogniser
 * state (extrema_, work_, halfWaves_, table_, reported_) lives in the instance and is reused from
 * epoch to epoch.
 */
#include "app/raw/wave_recognition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

#include "app/document/epoch_parameter.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "common/dsp/fyn_filter_fir.h"
#include "platform/draw/dc.h"

namespace {

// Stands in as the frequency variance of a wave with fewer than two half-wave intervals.
constexpr float kLargestFloat = std::numeric_limits<float>::max();

// Names of the wave types in the driver's failure texts.
const char* const kTypeNames[] = {"",      "Delta", "Theta",     "Alpha", "Spindle", "Band1",
                                  "Band2", "Band3", "K-COMPLEX", "EOGR",  "EOGL"};

// The band record and the epoch record's band slot of a band type (1..7).
int BandIndexOfType(int type) {
  // Types outside 1..7 give -1; RecognizeBandWave returns on a negative slot, and ChannelOfType
  // calls this only for types in range.
  switch (type) {
    case kWaveTypeDelta: return WaveFormRecognitionParam::kDelta;
    case kWaveTypeTheta: return WaveFormRecognitionParam::kTheta;
    case kWaveTypeAlpha: return WaveFormRecognitionParam::kAlpha;
    case kWaveTypeSpindle: return WaveFormRecognitionParam::kSpindle;
    case kWaveTypeBand1: return WaveFormRecognitionParam::kBand1;
    case kWaveTypeBand2: return WaveFormRecognitionParam::kBand2;
    case kWaveTypeBand3: return WaveFormRecognitionParam::kBand3;
    default: return -1;
  }
}

// Gives -1 for any type it does not map, so such a type never matches a real (non-negative)
// channel.
int ChannelOfType(const WaveFormRecognitionParam& p, int type) {
  if (type >= kWaveTypeDelta && type <= kWaveTypeBand3) return p.bands[std::size_t(BandIndexOfType(type))].channel;
  if (type == kWaveTypeKComplex) return p.kComplex.channel;
  if (type == kWaveTypeEogRight) return p.eogRight.channel;
  if (type == kWaveTypeEogLeft) return p.eogLeft.channel;
  return -1;
}

}  // namespace

// ---- Recognised-wave table ------------------------------------------------------------------

void RecognizedWaveTable::Reset(std::size_t capacity) {
  // Keeps the storage and only sets the new limit; with capacity 0, Add refuses every record.
  records_.clear();
  capacity_ = capacity;
}

void RecognizedWaveTable::Free() {
  // Swapping with an empty vector gives the memory back, which clear would not.
  std::vector<RecognizedWaveRecord>().swap(records_);
  capacity_ = 0;
}

bool RecognizedWaveTable::Add(const RecognizedWaveRecord& record) {
  // The capacity check comes first; the allocation policy may throw bad_alloc, which is handled
  // like a failed push_back and returns false.
  if (records_.size() >= capacity_) return false;
  try {
    tablemem::CheckAllocationPolicy();
    records_.push_back(record);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::vector<RecognizedWaveRecord> RecognizedWaveTable::At(draw::Point p) const {
  std::vector<RecognizedWaveRecord> out;
  // Hit test with inclusive edges over every record whose frame holds the point; records of type 0
  // never match.
  for (const auto& r : records_)
    if (r.type != 0 && p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom) out.push_back(r);
  return out;
}

// ---- Context ------------------------------------------------------------------------------

bool WaveRecognitionReadsChannel(const WaveFormRecognitionParam& param, int channel) {
  // A negative channel is unassigned; every wave type is checked first, then the EMG channel.
  if (channel < 0) return false;
  for (int type = kWaveTypeDelta; type <= kWaveTypeCount; ++type)
    if (ChannelOfType(param, type) == channel) return true;
  return param.emgChannel == channel;
}

namespace {
// While this is null, RecordedPosition only computes and never reports.
void (*g_positionFault)(const std::string& what) = nullptr;
}

void SetRecordedPositionFaultHandler(void (*handler)(const std::string& what)) { g_positionFault = handler; }

long long WaveChannelPage::RecordedPosition(long long pageStartSecond, long long index) const {
  const auto size = static_cast<long long>(samples.size());
  // Reports a page drawn with a delay, or an index outside -size..size; negative indices down to
  // -size are accepted silently.
  if ((delay != 0 || index < -size || index > size) && g_positionFault != nullptr) {
    // A recogniser that reports what a display filter drew, or a position that is not of its
    // page: told to whoever watches for it (the test programs stop the test that ran it).
    g_positionFault("index " + std::to_string(index) + " of a page of " + std::to_string(size) + " samples drawn " +
                    std::to_string(delay) + " samples late");
  }
  // For example, a page start of 60 s at rate 100 and index 250 with no delay gives sample 6250; a
  // delay moves the result that many samples earlier.
  return pageStartSecond * rate + index - delay;
}

EyeScreenGeometry ScreenEyeGeometry() {
  EyeScreenGeometry g;
  const draw::ScreenMetrics m = draw::GetScreenMetrics();
  g.screenWidthPx = m.widthPx;
  // Falls back to 360 mm when the setting is not positive; 1920 px over 36 cm gives about 53.3 px
  // per cm.
  g.screenWidthMm = ScreenWidthMm > 0 ? ScreenWidthMm : 360.0;
  g.pixelsPerCmX = m.widthPx / (g.screenWidthMm / 10.0);
  return g;
}

WaveRecognitionContext ContextFromProgramSettings() {
  // A snapshot of the globals at call time; the per-row fields (page start, channels, records) are
  // left for the caller.
  WaveRecognitionContext ctx;
  ctx.epochSeconds = EpochSeconds;
  ctx.pageSeconds = PageSeconds;
  ctx.screening = ScreeningRunning == 1;
  ctx.drawWhileScreening = DrawWhileScreening != 0;
  ctx.printTarget = PrintTarget;
  ctx.printInColor = PrintInColor != 0;
  ctx.eyeGeometry = ScreenEyeGeometry();
  return ctx;
}

int WaveRecognitionContext::EpochsPerPage() const {
  if (epochSeconds <= 0) return 0;
  // A 300 s page of 30 s epochs gives 10; a zero epoch length gives 0 instead of dividing.
  return static_cast<std::int16_t>(pageSeconds / epochSeconds);
}

int WaveRecognitionContext::FirstEpoch() const {
  // Integer division truncates toward zero, so a row before page 0 gets a negative first epoch,
  // e.g. -60 s over 30 s epochs gives -2.
  return epochSeconds > 0 ? static_cast<int>(pageStartSecond / epochSeconds) : 0;
}

LyrEpochRec* WaveRecognitionContext::FrameRecord(int e) const {
  if (e < 0 || static_cast<std::size_t>(e) >= frameRecords.size()) return nullptr;
  return &frameRecords[std::size_t(e)];
}

LyrEpochRec* WaveRecognitionContext::DocumentRecord(int e) const {
  // Document records are written only while screening; otherwise this returns null and callers
  // skip them.
  if (!screening || document == nullptr) return nullptr;
  return document->Record(FirstEpoch() + e);
}

bool BandPassEpoch(double lowHz, double highHz, int rate, std::span<const float> in, std::span<float> out,
                   std::size_t before) {
  constexpr int kTaps = 20;
  constexpr long kHalf = kTaps / 2;
  FynFilterFIR fir(2, lowHz, highHz, 22.0, kTaps, rate, 256);
  // The filter is designed before the input is checked, so a failed design returns false even for
  // empty input.
  if (fir.CalcFIRFilterDesign() != 1) return false;
  float design[kTaps];
  fir.GetDesignData(design);
  // Empty input, or no samples after the leading context, leaves out untouched and counts as
  // success.
  if (in.empty() || before >= in.size()) return true;
  const std::size_t n = std::min(in.size() - before, out.size());
  // Output i is taken at its centre, input before + i: sum over k of h[|k - 10|] in[before + i + 10 - k],
  // with the nearest end sample where that falls outside the input.
  const auto last = static_cast<long>(in.size()) - 1;
  for (std::size_t i = 0; i < n; ++i) {
    const long centre = static_cast<long>(before + i) + kHalf;
    float y = 0;
    // The direct path is taken only when all 20 taps fall inside the input; near either end the
    // indices are clamped, e.g. before 0 and i 0 give centre 10, which reaches index -9.
    if (centre - (kTaps - 1) >= 0 && centre <= last) {
      const float* w = in.data() + centre;
      for (long k = 0; k < kTaps; ++k) y += design[std::abs(k - kHalf)] * w[-k];
    } else {
      for (long k = 0; k < kTaps; ++k) y += design[std::abs(k - kHalf)] * in[std::size_t(std::clamp(centre - k, 0L, last))];
    }
    out[i] = y;
  }
  return true;
}

// The area between the segment and the line r, split at the point where it crosses r: each side is
// a triangle of base dt·|d|/(|d0|+|d1|) and height |d|. With y0 2, y1 -2, r 0 and dt 10, each
// triangle is 5, giving 10.
double ChordArea(int i0, double y0, int i1, double y1, double msPerSample, double r) {
  const double dt = (i1 - i0) * msPerSample;
  const double d0 = y0 - r, d1 = y1 - r;
  const double sum = std::fabs(d0) + std::fabs(d1);
  if (sum == 0.0) return 0.0;
  return 0.5 * (std::fabs(d1 * dt) / sum * std::fabs(d1)) + 0.5 * (std::fabs(d0 * dt) / sum * std::fabs(d0));
}

// ---- The view's recognition ------------------------------------------------------------------

RawPageRecognition::RawPageRecognition() = default;
RawPageRecognition::~RawPageRecognition() = default;

void RawPageRecognition::Report(const std::string& text) {
  // Only the first text is passed on until reported_ is cleared; with no report_ set, the text is
  // dropped but still counts as reported.
  if (reported_) return;
  reported_ = true;
  if (report_) report_(text);
}

void RawPageRecognition::DrawTick(const WaveRecognitionContext& ctx, draw::ColorRef colour, int x, int y) {
  // Peak ticks are drawn on screen only, never when printing.
  if (!ctx.OnScreen() || !ctx.DrawAllowed()) return;
  const draw::Pen old = ctx.dc->SelectPen(draw::Pen{draw::PS_SOLID, 1, colour});
  ctx.dc->MoveTo(x, y - 5);
  ctx.dc->LineTo(x, y + 5);
  ctx.dc->SelectPen(old);
}

void RawPageRecognition::DrawFrame(const WaveRecognitionContext& ctx, draw::ColorRef colour, const draw::Rect& r) {
  if (!ctx.DrawAllowed()) return;
  // A monochrome print draws in colour 0, and the print offset moves x only.
  if (!ctx.OnScreen() && !ctx.printInColor) colour = 0;
  const int dx = ctx.OnScreen() ? 0 : ctx.printOffsetX;
  const draw::Pen old = ctx.dc->SelectPen(draw::Pen{draw::PS_SOLID, 1, colour});
  const draw::Point pts[5] = {{r.left + dx, r.top},
                              {r.right + dx, r.top},
                              {r.right + dx, r.bottom},
                              {r.left + dx, r.bottom},
                              {r.left + dx, r.top}};
  ctx.dc->Polyline(pts, 5);
  ctx.dc->SelectPen(old);
}

int RawPageRecognition::GetWFRAnaAlloc(const WaveRecognitionContext& ctx) {
  if (!ctx.screening) reported_ = false;  // once per page; while screening once per run
  int pairs = 0;
  if (ctx.param)
    for (int type = kWaveTypeDelta; type <= kWaveTypeCount; ++type) {
      const int ch = ChannelOfType(*ctx.param, type);
      if (ch >= 0 && ch < ctx.channelCount) ++pairs;
    }
  // pairs counts the wave types whose channel is on the recording; a 30 s page with 3 of them
  // gives 30·4·15 = 1800 records.
  const long long capacity = (static_cast<long long>(ctx.pageSeconds) * (1 + pairs)) * 15;
  // With no page length the table takes nothing; RecognizeRow ignores the result, so recognition
  // still runs and each Add fails into a report.
  if (capacity < 1) {
    table_.Reset(0);
    return 0;
  }
  table_.Reset(static_cast<std::size_t>(capacity));
  return 1;
}

void RawPageRecognition::WaveFormRecognitionTransaction(const WaveRecognitionContext& ctx, int channel,
                                                        const WaveChannelPage& page) {
  if (!ctx.param) return;
  const WaveFormRecognitionParam& p = *ctx.param;
  auto drawColour = [&](draw::ColorRef c) -> draw::ColorRef {
    return (ctx.OnScreen() || ctx.printInColor) ? c : 0;
  };
  // Several types may share a channel; each is recognised in turn.
  for (int type = kWaveTypeDelta; type <= kWaveTypeCount; ++type) {
    if (ChannelOfType(p, type) != channel) continue;
    try {
      tablemem::CheckAllocationPolicy();
      if (type <= kWaveTypeBand3) {
        const BandWaveRecord& band = p.bands[std::size_t(BandIndexOfType(type))];
        RecognizeBandWave(ctx, type, channel, page, band, drawColour(band.colour));
      } else if (type == kWaveTypeKComplex) {
        RecognizeKComplex(ctx, channel, page, p.kComplex, drawColour(p.kComplex.colour));
      } else {
        RecognizeEyeMovement(ctx, type, channel, page, type == kWaveTypeEogRight ? p.eogRight : p.eogLeft);
      }
    } catch (const std::bad_alloc&) {
      // The failing type is named through kTypeNames and the loop goes on with the next type.
      Report(std::string("LyrRawAreaView::WaveFormRecognitionTransaction:") + kTypeNames[type]);
    } catch (const std::length_error&) {
      Report(std::string("LyrRawAreaView::WaveFormRecognitionTransaction:") + kTypeNames[type]);
    }
  }
  // The EMG level is worked out only for the current page's row.
  if (p.emgChannel == channel && ctx.currentPageRow) CalcEMGEpochLevel(ctx, channel, page);
}

void RawPageRecognition::RecognizeRow(const WaveRecognitionContext& ctx, std::span<const WaveChannelPage> channels) {
  // The table is reset first, so it holds only this row's waves.
  GetWFRAnaAlloc(ctx);
  for (std::size_t ch = 0; ch < channels.size(); ++ch)
    WaveFormRecognitionTransaction(ctx, static_cast<int>(ch), channels[ch]);
  CountEyeMovements(ctx);
}

// ---- Band detector -------------------------------------------------------------------------

struct RawPageRecognition::BandRun {
  int type = 0;
  const WaveChannelPage* page = nullptr;
  const BandWaveRecord* band = nullptr;
  draw::ColorRef colour = 0;
  bool enabled = false;
  const float* x = nullptr;  // the epoch's samples as searched (filtered or not)
  int epochOffset = 0;       // first sample of the epoch in the page buffer
  int count = 0;             // extrema of the epoch
  int c = 0;                 // extrema of the current run
  // Accumulated over the epoch and copied into the epoch records at its end.
  BandWaveEpochStats stats{};
};

void RawPageRecognition::RecognizeBandWave(const WaveRecognitionContext& ctx, int type, int channel,
                                           const WaveChannelPage& page, const BandWaveRecord& band,
                                           draw::ColorRef colour) {
  (void)channel;
  const int n = ctx.EpochsPerPage();
  const long long S = static_cast<long long>(page.rate) * ctx.epochSeconds;
  // Room for 100 extrema per second of epoch; the search stops at that many.
  const int cap = ctx.epochSeconds * 100;
  const int slot = BandIndexOfType(type);
  if (n <= 0 || S <= 0 || cap <= 0 || slot < 0) return;
  // Reassigned once per call; each epoch's run.count starts at 0, so it overwrites the previous
  // epoch's extrema.
  extrema_.assign(std::size_t(cap), WaveExtremum{});
  // Delta is always searched on the drawn samples; the other bands are filtered only at precision
  // 0.
  const bool filtered = ctx.param->precision == 0 && type != kWaveTypeDelta;
  if (filtered) work_.resize(std::size_t(S));
  const double P = band.peakDetectLevel;
  const bool ticks = band.showPeak && page.enabled && page.map;
  const int firstEpoch = ctx.FirstEpoch();

  for (int e = 0; e < n; ++e) {
    if (firstEpoch + e >= ctx.recordingEpochs) break;
    // Stops at the end of the recording or where the page lacks a full epoch; at 100 Hz with 30 s
    // epochs (S 3000), 8999 samples give 2 epochs.
    if (static_cast<long long>(e + 1) * S > static_cast<long long>(page.samples.size())) break;
    BandRun run;
    run.type = type;
    run.page = &page;
    run.band = &band;
    run.colour = colour;
    run.enabled = page.enabled;
    run.epochOffset = static_cast<int>(e * S);
    run.x = page.samples.data() + run.epochOffset;
    // Half-wave counting starts again with every epoch.
    halfWaves_ = 0;
    if (filtered) {
      // The filter reaches 10 samples to either side: the page's samples around the epoch go in.
      const std::size_t before = std::min<std::size_t>(10, std::size_t(run.epochOffset));
      // The first epoch gets no samples before it, and the last none after; inner epochs get 10 on
      // each side.
      const std::size_t after =
          std::min<std::size_t>(10, page.samples.size() - std::size_t(run.epochOffset) - std::size_t(S));
      if (!BandPassEpoch(band.frequencyMinHz, band.frequencyMaxHz, page.rate,
                         std::span<const float>(run.x - before, before + std::size_t(S) + after), work_, before))
        throw std::bad_alloc();
      run.x = work_.data();
    }
    const float* x = run.x;
    const long long base = std::min<long long>(150, S);
    double m = 0;
    for (long long i = 0; i < base; ++i) m += x[i];
    m /= static_cast<double>(base);
    // U and L sit P/2 above and below the mean of the first 150 samples; the first sample outside
    // them decides whether a maximum or a minimum is tracked first. If none leaves the band, the
    // epoch has no extrema and its stats stay zero.
    const double U = m + P / 2, L = m - P / 2;
    long long i = 0;
    bool trackMax = false;
    for (; i < S; ++i) {
      if (x[i] > U) { trackMax = true; break; }
      if (x[i] < L) { trackMax = false; break; }
    }
    if (i < S) {
      double runMax = std::numeric_limits<double>::lowest(), runMin = std::numeric_limits<double>::max();
      long long maxIdx = i, minIdx = i;
      auto take = [&](long long idx, double value) {
        // Indices are stored relative to the page buffer; the screen point is set only when the
        // map returns 0, otherwise it stays default.
        WaveExtremum& ex = extrema_[std::size_t(run.count)];
        ex = WaveExtremum{};
        ex.index = static_cast<std::int32_t>(run.epochOffset + idx);
        ex.value = static_cast<float>(value);
        draw::Point pt;
        if (page.map && page.map(ex.index, &pt) == 0) {
          ex.x = pt.x;
          ex.y = pt.y;
          if (ticks) DrawTick(ctx, colour, pt.x, pt.y);
        }
        ++run.count;
        ++run.c;
        // Every extremum is checked as soon as it is taken, extending or ending the current run.
        CheckBandWaveRun(ctx, run, 0);
      };
      // Hysteresis: a maximum is taken once the signal falls P below it. With P 20, a rise to 50
      // at index 12 and a fall to 30 takes 12, and minimum tracking starts at the falling sample.
      for (; i < S && run.count < cap; ++i) {
        const double v = x[i];
        if (trackMax) {
          if (v > runMax) {
            runMax = v;
            maxIdx = i;
          } else if (v <= runMax - P) {
            take(maxIdx, runMax);
            trackMax = false;
            runMin = v;
            minIdx = i;
          }
        } else {
          if (v < runMin) {
            runMin = v;
            minIdx = i;
          } else if (v >= runMin + P) {
            take(minIdx, runMin);
            trackMax = true;
            runMax = v;
            maxIdx = i;
          }
        }
      }
      // The epoch's last run is closed at its end.
      if (run.count >= 1) CheckBandWaveRun(ctx, run, 1);
    }
    // Stats are stored only for the current row and only for epochs reached; epochs past a break
    // keep their earlier values.
    if (ctx.currentPageRow) {
      if (LyrEpochRec* r = ctx.FrameRecord(e)) r->wave[slot] = run.stats;
      if (LyrEpochRec* r = ctx.DocumentRecord(e)) r->wave[slot] = run.stats;
    }
  }
}

void RawPageRecognition::CheckBandWaveRun(const WaveRecognitionContext& ctx, BandRun& run, int final) {
  const BandWaveRecord& band = *run.band;
  // Zero, negative or NaN band limits recognise nothing.
  if (!(band.frequencyMinHz > 0) || !(band.frequencyMaxHz > 0)) return;
  // The periods in ms: for 8–12 Hz, Tmin is 83.3 and Tmax 125; d spans E-2 to E0, one full wave.
  const double Tmin = 1000.0 / band.frequencyMaxHz, Tmax = 1000.0 / band.frequencyMinHz;
  const double rate = run.page->rate;
  const double ms = 1000.0 / rate;
  const WaveExtremum* ex = extrema_.data();
  const int last = run.count - 1;  // E0

  if (!final) {
    if (run.c < 3) return;
    // The first check of a run comes at its third extremum, which also clears the count.
    if (run.c == 3) halfWaves_ = 0;
    const WaveExtremum& e0 = ex[last];
    const WaveExtremum& e1 = ex[last - 1];
    const WaveExtremum& e2 = ex[last - 2];
    const double d = (e0.index - e2.index) * ms;
    bool pass;
    if (run.type == kWaveTypeDelta) {
      const int a = std::abs(e1.index - e2.index), b = std::abs(e0.index - e1.index);
      // Lopsided when one half-wave is three times the other or more, e.g. 10 and 30 samples.
      const bool lopsided = std::max(a, b) >= 3 * std::min(a, b);
      pass = Tmin <= d && d <= Tmax && !lopsided;
    } else if (run.type == kWaveTypeAlpha) {
      // Alpha also accepts periods of half Tmax up to Tmax plus half Tmin: for 8–12 Hz, 62.5 to
      // 166.7 ms.
      pass = (Tmin <= d && d <= Tmax) || (Tmax * 0.5 <= d && d <= Tmax + Tmin * 0.5);
    } else {
      pass = Tmin <= d && d <= Tmax;
    }
    if (pass) {
      // The mean of the two swings around the middle extremum.
      const double A = (std::fabs(double(e0.value) - e1.value) + std::fabs(double(e2.value) - e1.value)) * 0.5;
      pass = band.amplitudeMin <= A && A <= band.amplitudeMax;
    }
    if (pass && run.type == kWaveTypeDelta) {
      // Each half-wave must enclose more area about its mid line than a fifth of its chord.
      auto halfPasses = [&](const WaveExtremum& a, const WaveExtremum& b) {
        const double r = (double(a.value) + b.value) / 2;
        const double chord = ChordArea(a.index, a.value, b.index, b.value, ms, r);
        double sum = 0;
        // Sums sample steps from a to b-1 over the searched samples (filtered or not), indexed
        // from the epoch's start.
        for (int k = a.index; k <= b.index - 2; ++k) {
          const int j = k - run.epochOffset;
          sum += ChordArea(k, run.x[j], k + 1, run.x[j + 1], ms, r);
        }
        return sum > 0.2 * chord;
      };
      pass = halfPasses(e2, e1) && halfPasses(e1, e0);
    }
    // A passing half-wave extends the run; a failing one falls through and ends it.
    if (pass) {
      ++halfWaves_;
      return;
    }
  } else if (run.c <= 1) {
    return;
  }

  // End of the run: the extrema before E0 make a wave when enough half-waves passed.
  const int j = run.c - 1;
  // Widened: a count read from an old block may be any 32-bit value, INT_MIN included.
  if (j >= 1 && static_cast<std::int64_t>(halfWaves_) >= static_cast<std::int64_t>(band.halfWaveCount) - 1) {
    // The j = c-1 extrema before E0; the last extremum of the run is always left out.
    const WaveExtremum* w = ex + (last - j);  // E-j .. E-1
    const WaveExtremum& first = w[0];
    const WaveExtremum& end = w[j - 1];
    bool keep = true;
    if (band.emgCancel) {
      const std::span<const float> s = run.page->samples;
      double sum = 0;
      int prevDir = 0;  // 0 before the first step
      // Over the drawn samples, the size of each step that turns direction (the first step too) is
      // added up; a wave whose sum exceeds its length times the cancel level is dropped.
      for (int k = first.index; k < end.index && k + 1 < static_cast<int>(s.size()); ++k) {
        const double step = double(s[std::size_t(k) + 1]) - s[std::size_t(k)];
        const int dir = step >= 0 ? 1 : -1;
        if (dir != prevDir) sum += std::fabs(step);
        prevDir = dir;
      }
      keep = !(sum > (end.index - first.index) * band.emgCancelLevel);
    }
    if (keep) {
      draw::Rect frame{first.x, first.y, end.x, first.y};
      for (int k = 0; k < j; ++k) {
        frame.top = std::min(frame.top, w[k].y);
        frame.bottom = std::max(frame.bottom, w[k].y);
      }
      if (frame.left > frame.right) std::swap(frame.left, frame.right);
      if (band.show && run.enabled && run.page->map) DrawFrame(ctx, run.colour, frame);

      RecognizedWaveRecord rec;
      rec.type = static_cast<std::int16_t>(run.type);
      rec.left = frame.left;
      rec.top = frame.top;
      rec.right = frame.right;
      rec.bottom = frame.bottom;
      rec.halfWaves = halfWaves_;
      // The start in recorded samples: the page's start plus the index, less the page's delay.
      rec.startSample = static_cast<std::int32_t>(run.page->RecordedPosition(ctx.pageStartSecond, first.index));
      rec.durationMs = static_cast<float>((end.index - first.index) * ms);
      double amp = 0;
      for (int k = 0; k < j; ++k) amp += std::fabs(double(w[k].value));
      rec.meanAmplitude = static_cast<float>(amp / j);
      std::vector<double> freq;
      freq.reserve(std::size_t(j));
      // One frequency per interval between extrema: 5 samples at 100 Hz is 0.05 s, a half-wave of
      // 10 Hz.
      for (int k = 0; k + 1 < j; ++k) freq.push_back(1.0 / (2.0 * ((w[k + 1].index - w[k].index) / rate)));
      double mean = 0;
      for (double f : freq) mean += f;
      if (!freq.empty()) mean /= static_cast<double>(freq.size());
      rec.meanFrequencyHz = static_cast<float>(mean);
      // The variance divides by the number of intervals less one, so fewer than two intervals give
      // the largest float.
      if (j - 2 < 1) {
        rec.frequencyVariance = kLargestFloat;
      } else {
        double var = 0;
        for (double f : freq) var += (f - mean) * (f - mean);
        rec.frequencyVariance = static_cast<float>(var / (j - 2));
      }
      // The epoch statistics are the scoring's input and do not depend on the table.
      run.stats.count = static_cast<std::int16_t>(run.stats.count + 1);
      run.stats.durationMs += rec.durationMs;
      run.stats.meanAmplitude = rec.meanAmplitude;
      run.stats.meanFrequencyHz = rec.meanFrequencyHz;
      run.stats.frequencyDeviationHz = rec.frequencyVariance;
      // A full table or failed allocation is reported, but the wave still counts in the stats.
      if (!table_.Add(rec)) Report("Alloc ERR");
    }
  }
  // After any run end the next extremum starts a new run; the extremum that ended this one is not
  // part of it.
  halfWaves_ = 0;
  run.c = 0;
}
