#include "app/raw/page_sleep_dstrb_values.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <optional>

#include "app/document/epoch_parameter.h"
#include "app/document/sleep_dstrb_tables.h"
#include "app/raw/ecg_beat_doubts.h"
#include "app/raw/ecg_beat_shape.h"
#include "app/raw/ecg_rhythm.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"

namespace {

constexpr std::uint32_t kIdsDoubtfulRPeaksOnPage = 61702;

// A representative kind: its table slot and whether a point is a mean (else the sum of
// the deviations from the epoch mean).
struct RprsntRole {
  int slot;
  bool mean;
};

// The representative roles a channel plays (several when one channel serves several).
std::vector<RprsntRole> RolesOf(const SleepDstrbParam& p, int ch) {
  std::vector<RprsntRole> roles;
  if (ch < 0) return roles;
  if (p.airFlow.channel == ch) roles.push_back({kRprsntAirFlow, true});
  if (p.chest.channel == ch) roles.push_back({kRprsntRespC, true});
  if (p.abdomen.channel == ch) roles.push_back({kRprsntRespA, true});
  if (p.legLeft.channel == ch) roles.push_back({kRprsntLMLeft, false});
  if (p.legRight.channel == ch) roles.push_back({kRprsntLMRight, false});
  if (p.spo2Channel == ch) roles.push_back({kRprsntSpO2, true});
  if (p.cpapChannel == ch) roles.push_back({kRprsntCPAP, true});
  if (p.positionChannel == ch) roles.push_back({kRprsntPosition, true});
  if (p.snore.channel == ch) roles.push_back({kRprsntSnore, false});
  return roles;
}

// The R-peak finder's state after the last sample a run listed, kept with the list it belongs
// to: the list's tables, which making of the list it is and its count. A list made anew,
// cleared or filled from elsewhere no longer matches, and the finder starts afresh.
struct ListedCarry {
  const SleepDstrbTables* tables = nullptr;
  std::uint64_t made = 0;
  std::int32_t count = -1;
  PeakFinderState state;
};
ListedCarry& Carry() {
  static ListedCarry carry;
  return carry;
}

PeakFinderState CarryOf(const SleepDstrbTables& tables, const EcgRcgnzTable& list) {
  const ListedCarry& c = Carry();
  if (c.tables == &tables && c.made == list.made && c.count == list.count) return c.state;
  return PeakFinderState{};
}

void KeepCarry(const SleepDstrbTables& tables, const EcgRcgnzTable& list, const PeakFinderState& state) {
  Carry() = ListedCarry{&tables, list.made, list.count, state};
}

// The R-peak finder's state at the first sample of a page. A run that lists the peaks page
// after page goes on from where the page before left off; otherwise (a page drawn on its own,
// or one after a gap) the finder starts afresh but its spacing rule still sees the last listed
// peak before the page, so that neither the end of a beat before the edge nor its T wave counts
// as a beat of its own. A carried state of the other polarity does not go on either.
PeakFinderState StartOfPage(const PeakFinderState& carry, const EcgRcgnzTable& list, long long pageStart,
                            bool listing, int polarity) {
  if (listing && carry.next == pageStart && carry.polarity == polarity) return carry;
  PeakFinderState s;
  s.polarity = polarity;
  const auto end = ListedEnd(list);
  const auto after = std::lower_bound(list.positions.begin(), end, pageStart);
  if (after != list.positions.begin()) s.lastPeak = *(after - 1);
  return s;
}

constexpr std::uint32_t kIdsNoteEpoch = 61703;
// One for each EcgDoubt bit, from the lowest; the last (kEcgDoubtNoBeat) with the time, where the
// note knows it, and without.
constexpr std::uint32_t kIdsNoteCauses[] = {61704, 61705, 61706, 61707, 61708, 61709, 61710, 61711};
constexpr std::uint32_t kIdsNoteNoBeatFor = 61712;

}  // namespace

std::vector<std::uint8_t> EcgDoubtCausesOf(SleepDstrbTables& tables) {
  const std::vector<EcgEpochDoubt>& kept = tables.ECGDoubtCauses();
  std::vector<std::uint8_t> causes(kept.size(), 0);
  for (std::size_t e = 0; e < kept.size(); ++e) causes[e] = kept[e].causes;
  return causes;
}

std::vector<double> EcgNoBeatSecondsOf(SleepDstrbTables& tables) {
  const std::vector<EcgEpochDoubt>& kept = tables.ECGDoubtCauses();
  std::vector<double> seconds(kept.size(), 0.0);
  for (std::size_t e = 0; e < kept.size(); ++e) seconds[e] = kept[e].noBeatSeconds;
  return seconds;
}

std::string EcgDoubtNoteText(const EcgDoubtNote& note) {
  // Each cause once, after the epochs doubted for it, so that the note stays as short as the
  // causes are few however the page's epochs combine them.
  std::string text = res::LoadString(kIdsDoubtfulRPeaksOnPage);
  bool anyCause = false;
  for (std::size_t b = 0; b < std::size(kIdsNoteCauses); ++b) {
    const unsigned bit = 1u << b;
    std::string epochs;
    // The longest time with no beat found of the cause's epochs (0: not known).
    double noBeat = 0.0;
    for (const auto& [epoch, causes] : note.epochs) {
      if ((causes & bit) == 0) continue;
      if (!epochs.empty()) epochs += ", ";
      epochs += std::to_string(epoch);
      for (const auto& [at, seconds] : note.noBeatSeconds)
        if (at == epoch) noBeat = std::max(noBeat, seconds);
    }
    if (epochs.empty()) continue;
    text += anyCause ? ". " : " - ";
    anyCause = true;
    text += res::LoadString(kIdsNoteEpoch) + " " + epochs + ": ";
    if (bit == kEcgDoubtNoBeat && noBeat > 0.0) {
      std::string cause = res::LoadString(kIdsNoteNoBeatFor);
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%.1f", noBeat);
      if (const auto at = cause.find("%1"); at != std::string::npos) cause.replace(at, 2, seconds);
      text += cause;
    } else {
      text += res::LoadString(kIdsNoteCauses[b]);
    }
  }
  return text;
}

namespace {

// A place for a box of w x h within the room, row by row in the order of `tops` and then in the
// order of `lefts`: the first whose box grown by a pixel meets none of the boxes, else the first
// that meets the fewest (covered: how many it meets; none when no place fits the room).
struct NotePlace {
  draw::Rect box;
  int covered = 0;
};
std::optional<NotePlace> LeastCoveringPlace(const std::vector<draw::Rect>& boxes, const std::vector<int>& tops,
                                            const std::vector<int>& lefts, int w, int h, const draw::Rect& room) {
  if (room.right <= room.left) return std::nullopt;
  const int width = room.right - room.left;
  std::optional<NotePlace> best;
  std::vector<int> meets(static_cast<std::size_t>(width) + 1);
  for (const int y : tops) {
    if (y < room.top || y + h > room.bottom) continue;
    // How many boxes a box of the row at each left meets: a box rules out the lefts from its
    // left less w to its right.
    std::fill(meets.begin(), meets.end(), 0);
    for (const draw::Rect& b : boxes) {
      if (!(y - 1 < b.bottom && b.top < y + h + 1)) continue;
      const int from = std::clamp(b.left - w - room.left, 0, width), to = std::clamp(b.right - room.left + 1, 0, width);
      if (from >= to) continue;
      ++meets[std::size_t(from)];
      --meets[std::size_t(to)];
    }
    for (int i = 1; i <= width; ++i) meets[std::size_t(i)] += meets[std::size_t(i - 1)];
    for (const int x : lefts) {
      const int covered = meets[std::size_t(std::clamp(x - room.left, 0, width))];
      if (!best || covered < best->covered) best = NotePlace{draw::Rect{x, y, x + w, y + h}, covered};
      if (covered == 0) return best;
    }
  }
  return best;
}

}  // namespace

void DrawEcgDoubtNote(const SleepDstrbPageContext& ctx, const EcgDoubtNote& note) {
  if (!ctx.dc || !note.due) return;
  draw::Dc& dc = *ctx.dc;
  const std::string text = EcgDoubtNoteText(note);
  // Never in the ticks' colour, and legible on its ground: a colour too close to the ground's
  // brightness gives way to black or white.
  const auto brightness = [](draw::ColorRef c) {
    return 0.299 * draw::GetRValue(c) + 0.587 * draw::GetGValue(c) + 0.114 * draw::GetBValue(c);
  };
  draw::ColorRef colour = ctx.noteColour;
  if (colour == ctx.ecgTickColour || std::fabs(brightness(colour) - brightness(ctx.noteBackground)) < 96.0)
    colour = brightness(ctx.noteBackground) >= 128.0 ? draw::Rgb(0, 0, 0) : draw::Rgb(255, 255, 255);
  if (colour == ctx.ecgTickColour) colour = draw::Rgb(0x80, 0x80, 0x80);
  const draw::ColorRef oldColour = dc.SetTextColor(colour);
  const int oldMode = dc.SetBkMode(draw::OPAQUE);
  const draw::ColorRef oldBack = dc.SetBkColor(ctx.noteBackground);
  const draw::Point pt = note.lead;
  int left = std::max(pt.x + 2, ctx.noteLeft);
  if (ctx.notePage.IsEmpty()) {
    const draw::Size size = dc.GetTextExtent(text);
    dc.FillSolidRect(draw::Rect{left, pt.y - 18, left + size.cx, pt.y - 18 + size.cy}, ctx.noteBackground);
    dc.TextOut(left, pt.y - 18, text);
  } else {
    // Wrapped into lines of two fifths of the page (the whole room on a narrow one).
    const draw::Rect& room = ctx.notePage;
    const int right = room.right - 2;
    const int preferred = std::max(1, std::min(right - room.left, std::max(240, room.Width() * 2 / 5)));
    // Kept clear of every tick and of the boxes to keep clear by a pixel: first just above the
    // lead, then just below it, then anywhere on the page from its top, each from the lead's
    // start to the right and then from the page's left; clear of the boxes it would rather not
    // cover too where the page leaves room. Lines as wide as the room right of the channel names,
    // then as the page, fewer and so lower, go where the narrower ones find no place; a page with
    // no such place anywhere gets the note where it covers the fewest.
    std::vector<draw::Rect> clear = note.ticks;
    clear.insert(clear.end(), ctx.noteKeepClear.begin(), ctx.noteKeepClear.end());
    std::vector<draw::Rect> ratherClear = clear;
    ratherClear.insert(ratherClear.end(), ctx.noteRatherClear.begin(), ctx.noteRatherClear.end());
    const int widths[] = {preferred, std::max(1, right - std::clamp(ctx.noteLeft, room.left, right - 1)),
                          std::max(1, right - room.left)};
    // The note's size in lines of each width, measured once for both sets of boxes.
    draw::Size sizes[std::size(widths)];
    for (std::size_t k = 0; k < std::size(widths); ++k) {
      draw::Rect measure{0, 0, widths[k], 0};
      dc.DrawText(text, &measure, draw::DT_CALCRECT | draw::DT_WORDBREAK | draw::DT_NOPREFIX);
      sizes[k] = draw::Size{std::min(widths[k], measure.Width()), measure.Height()};
    }
    std::optional<draw::Rect> box;
    std::optional<NotePlace> fewest;
    draw::Rect first{};
    for (const std::vector<draw::Rect>* boxes : {&ratherClear, &clear}) {
      for (const draw::Size& size : sizes) {
        const int w = size.cx, h = size.cy;
        const int start = std::clamp(left, room.left, std::max(room.left, right - w));
        if (first.IsEmpty()) {
          first = draw::Rect{start, std::max(room.top, std::min(pt.y - 18, room.bottom - h)), start + w, 0};
          first.bottom = first.top + h;
        }
        std::vector<int> tops = {pt.y - 18, pt.y + 8, pt.y - 18 - h};
        for (int y = room.top; y + h <= room.bottom; y += 4) tops.push_back(y);
        std::vector<int> lefts;
        for (int x = start; x + w <= right; x += 4) lefts.push_back(x);
        for (int x = room.left; x < start; x += 4) lefts.push_back(x);
        if (lefts.empty()) lefts.push_back(start);
        const std::optional<NotePlace> place = LeastCoveringPlace(*boxes, tops, lefts, w, h, room);
        if (place && place->covered == 0) {
          box = place->box;
          break;
        }
        if (place && boxes == &clear && (!fewest || place->covered < fewest->covered)) fewest = place;
      }
      if (box) break;
    }
    // A note taller than the page stands by the lead, as it would stand there.
    const draw::Rect at = box ? *box : fewest ? fewest->box : first;
    dc.FillSolidRect(at, ctx.noteBackground);
    draw::Rect drawn = at;
    dc.DrawText(text, &drawn, draw::DT_WORDBREAK | draw::DT_NOPREFIX);
  }
  dc.SetBkColor(oldBack);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
}

namespace {

// The mean interval in ms between the listed R peaks of the recording's samples [from, to):
// (last - first) / (peaks - 1); 0 with fewer than two peaks.
double ListedMeanInterval(const EcgRcgnzTable& list, long long from, long long to, int rate) {
  const auto end = ListedEnd(list);
  const auto first = std::lower_bound(list.positions.begin(), end, from);
  const auto last = std::lower_bound(first, end, to);
  const auto n = last - first;
  if (n < 2 || rate <= 0) return 0.0;
  return static_cast<double>(*(last - 1) - *first) * 1000.0 / rate / static_cast<double>(n - 1);
}

// Whether the run doubted the beats of any of the `count` epochs from `first`.
bool AnyEpochDoubted(const std::vector<std::uint8_t>& doubts, int first, int count) {
  for (int e = std::max(0, first); e < first + count && static_cast<std::size_t>(e) < doubts.size(); ++e)
    if (doubts[std::size_t(e)] != 0) return true;
  return false;
}

void DrawTick(draw::Dc& dc, draw::Point pt, draw::ColorRef colour) {
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, colour});
  dc.MoveTo(pt.x, pt.y - 5);
  dc.LineTo(pt.x, pt.y + 5);
  dc.SelectPen(old);
}

// The pixels a tick at the point covers.
draw::Rect TickBox(draw::Point pt) { return draw::Rect{pt.x, pt.y - 5, pt.x + 1, pt.y + 6}; }

// Ticks at the listed R peaks of the page's samples [from, to) (page indexes).
void TickListedPeaks(const EcgRcgnzTable& list, long long pageStart, long long from, long long to,
                     const WaveChannelPage& page, draw::Dc& dc, draw::ColorRef colour, std::vector<draw::Rect>& ticks) {
  const auto end = ListedEnd(list);
  for (auto it = std::lower_bound(list.positions.begin(), end, pageStart + from); it != end && *it < pageStart + to;
       ++it) {
    draw::Point pt;
    if (page.map && page.map(static_cast<int>(*it - pageStart), &pt) == 0) {
      DrawTick(dc, pt, colour);
      ticks.push_back(TickBox(pt));
    }
  }
}

// A complex that rises and falls half as far again as a peak before it within the spacing is
// the one that peak lies beside.
constexpr double kBesideComplex = 1.5;

// Whether the peak at page index `top`, whose fall by the level P came `fallSamples` after it,
// can be a heart's beat; `size` receives how far it rises and falls. A QRS complex, however
// wide, rises to its top by the level within the span of the widest complex and falls from it
// by the level within that span; a slower lobe (a T wave, a high-pass filter's ringing near the
// heart rate, a step of the baseline) is no beat. And two complexes no closer than the spacing
// allows are no two beats: a peak that a larger complex follows within the spacing is a lobe
// beside it (a filter's ringing before a complex), not the beat the spacing would then keep
// that complex from. A peak that lay on the page before (`top` below 0, at `topValue`, having
// risen by `carriedRise` there) is judged by its fall on this page: the page before ended
// before the peak had fallen, so it could not judge it. `beside` receives the page index of the
// complex a peak was found to lie beside (-1 when it was not).
bool BeatAt(const BeatShape& shape, std::span<const float> x, long long top, long long fallSamples, double P,
            long long spacing, double topValue, double carriedRise, double* size, long long* beside) {
  const long long n = static_cast<long long>(shape.rise.size());
  if (beside != nullptr) *beside = -1;
  if (top >= n) return true;
  double rise = 0.0, fall = 0.0;
  bool rose = false, fell = false;
  if (top < 0) {
    double low = topValue;
    for (long long j = 0; j <= top + shape.side && j < n; ++j) low = std::min<double>(low, x[std::size_t(j)]);
    rise = carriedRise;
    fall = topValue - low;
    rose = rise >= P || fall >= 2.0 * P;
    fell = fall >= P;
  } else {
    // A small R wave before a deep S wave may rise by less than the level within the span and
    // still be the complex's top; its fall tells then.
    const std::size_t t = std::size_t(top);
    rise = shape.rise[t];
    fall = shape.fall[t];
    rose = top < shape.side || rise >= P || fall >= 2.0 * P;
    // It falls by the level within the span, and by most of how far it falls at all: a lobe
    // wider than any complex (a T wave, a high-pass filter's ringing) is still falling there.
    // A wide ectopic complex falls on into its deep, wide trough after the span; but within the
    // span it has fallen nearly as far as the page's typical beat swings and by much of its whole fall,
    // which no lobe beside a beat does.
    constexpr double kMostOfTheFall = 0.85;
    constexpr double kMuchOfTheFall = 0.6;
    constexpr double kAsFarAsABeat = 0.75;
    const auto fellWithin = [&] {
      const double twice = shape.fallTwice[t];
      if (fall < P) return false;
      return fall >= kMostOfTheFall * twice || (fall >= kAsFarAsABeat * shape.typical && fall >= kMuchOfTheFall * twice);
    };
    fell = top + 2 * shape.side < n ? fellWithin()
           : top + shape.side < n   ? fall >= P
                                    : fallSamples <= shape.side;
  }
  const double own = rise + fall;
  if (size != nullptr) *size = own;
  if (!rose || !fell) return false;
  for (long long j = std::max<long long>(top + 1, 1); j <= top + spacing && j + 1 < n; ++j) {
    const std::size_t u = std::size_t(j);
    if (x[u] < x[u - 1] || x[u] <= x[u + 1]) continue;
    if (shape.rise[u] >= P && shape.fall[u] >= P && shape.rise[u] + shape.fall[u] >= kBesideComplex * own) {
      if (beside != nullptr) *beside = j;
      return false;
    }
  }
  return true;
}

bool IsPreviewSlot(int slot) {
  return slot == kRprsntAirFlow || slot == kRprsntRespC || slot == kRprsntRespA || slot == kRprsntLMLeft ||
         slot == kRprsntLMRight || slot == kRprsntSnore;
}

}  // namespace

double CalcEpochMean(std::span<const float> samples, int rate, int epochSeconds) {
  const long long n = std::min<long long>(static_cast<long long>(rate) * epochSeconds,
                                          static_cast<long long>(samples.size()));
  if (n <= 0) return 0.0;
  double sum = 0;
  for (long long i = 0; i < n; ++i) sum += samples[std::size_t(i)];
  return sum / static_cast<double>(n);
}

double CalcRprsntMean(std::span<const float> samples, long long& cursor, long long block) {
  const long long end = std::min<long long>(cursor + block, static_cast<long long>(samples.size()));
  double sum = 0;
  long long n = 0;
  for (long long i = cursor; i < end; ++i, ++n) sum += samples[std::size_t(i)];
  cursor += block;
  return n > 0 ? sum / static_cast<double>(n) : 0.0;
}

double CalcRprsntDeviation(double base, std::span<const float> samples, long long& cursor, long long block) {
  const long long end = std::min<long long>(cursor + block, static_cast<long long>(samples.size()));
  double sum = 0;
  for (long long i = cursor; i < end; ++i) sum += std::fabs(samples[std::size_t(i)] - base);
  cursor += block;
  return sum;
}

int FillRepresentativeTable(LyrEpochParameter& tables, int slot, int epoch, std::span<const float> epochSamples,
                            int rate, int epochSeconds) {
  float* out = tables.Rprsnt(slot, epoch);
  if (!out) return 0;
  const int count = tables.RprsntCount(slot);
  std::fill(out, out + count, 0.0f);
  const int N = std::min(LyrEpochParameter::RprsntNum(slot, epochSeconds), count);
  if (N <= 0 || rate <= 0) return 1;
  const long long S = std::min<long long>(static_cast<long long>(rate) * epochSeconds,
                                          static_cast<long long>(epochSamples.size()));
  const bool mean = !(slot == kRprsntLMLeft || slot == kRprsntLMRight || slot == kRprsntSnore);
  const double base = mean ? 0.0 : CalcEpochMean(epochSamples, rate, epochSeconds);
  // Point k takes the samples from k x S / N up to (k + 1) x S / N, so that the points cover
  // the whole epoch and each lies at its own time also when S is not a multiple of N (0.1-s
  // points at 256 Hz take 25 or 26 samples).
  for (int k = 0; k < N; ++k) {
    long long cursor = S * k / N;
    const long long block = S * (k + 1) / N - cursor;
    out[k] = static_cast<float>(mean ? CalcRprsntMean(epochSamples.first(std::size_t(S)), cursor, block)
                                     : CalcRprsntDeviation(base, epochSamples.first(std::size_t(S)), cursor, block));
  }
  return 1;
}

long long RecordedBeatTop(std::span<const float> recorded, long long top, long long reach) {
  const long long n = static_cast<long long>(recorded.size());
  if (top < 0 || top >= n) return -1;
  const long long from = std::max<long long>(0, top - reach), to = std::min<long long>(n - 1, top + reach);
  long long best = top;
  for (long long j = from; j <= to; ++j)
    if (recorded[std::size_t(j)] > recorded[std::size_t(best)]) best = j;
  // Highest at an edge of the reach, the recorded wave still rises beyond it: its top is the
  // crest it climbs to there, within the span of the widest complex from the processed top.
  const long long side = reach * 5 / 2;
  const auto climb = [&](long long at, long long step, long long limit) {
    while (at != limit && recorded[std::size_t(at + step)] > recorded[std::size_t(at)]) at += step;
    return at;
  };
  if (best == from && from > 0) {
    best = climb(best, -1, std::max<long long>(0, top - side));
    if (best == top - side) return -1;
  } else if (best == to && to < n - 1) {
    best = climb(best, 1, std::min<long long>(n - 1, top + side));
    if (best == top + side) return -1;
  }
  return best;
}

namespace {

// Whether the recorded wave holds a complex at the processed top `at` apart from the one at
// `other` and not much smaller than it: its recorded top lies further from the other's than the
// widest complex is wide (`side` samples either side of its top; closer, the two tops may be one
// notched complex, or a spike beside it, and the processed wave tells which is the beat); it
// rises to that top and falls back from it by the level P within `side` on either side; and the
// other complex does not rise and fall there `beside` times as far as it does (a P wave or a
// lobe before a larger complex stays beside it).
bool ComplexOfItsOwn(std::span<const float> recorded, long long at, long long other, long long reach,
                     long long side, double P, double beside) {
  const long long top = RecordedBeatTop(recorded, at, reach);
  if (top < 0) return false;
  const long long otherTop = RecordedBeatTop(recorded, other, reach);
  if (otherTop < 0 || otherTop - top <= 2 * side) return false;
  const RecordedSwing own = RecordedSwingAt(recorded, top, side), others = RecordedSwingAt(recorded, otherTop, side);
  return own.rise >= P && own.fall >= P && others.rise + others.fall < beside * (own.rise + own.fall);
}

}  // namespace

int FindEpochPeaks(const SleepDstrbPageContext& ctx, int epochOffset, const WaveChannelPage& page,
                   std::vector<WaveExtremum>& peaks, double peakLevel, double minSpacingMs, double upperLimit,
                   bool ticks, int perTenth, draw::ColorRef tickColour, PeakFinderState* state,
                   const BeatShape* shape, std::span<const float> recorded) {
  peaks.clear();
  const long long S = static_cast<long long>(page.rate) * ctx.epochSeconds;
  if (S <= 0 || epochOffset < 0 || epochOffset + S > static_cast<long long>(page.samples.size())) return 0;
  const std::size_t maxCount = std::size_t(ctx.epochSeconds * 10) * std::size_t(std::max(perTenth, 0));
  peaks.reserve(std::min<std::size_t>(maxCount, 4096));
  const long long spacing = static_cast<long long>(minSpacingMs / (1000.0 / page.rate));
  const float* x = page.samples.data() + epochOffset;
  // Recording position of the page's first sample: the state counts the recording's samples.
  const long long base = ctx.pageStartSecond * page.rate;
  const double P = peakLevel;
  // A display filter moves no beat: one decided on the processed wave lies on the recorded top.
  const bool placeOnRecorded = !recorded.empty() && recorded.size() >= page.samples.size();
  const long long reach = std::max<long long>(1, std::llround(page.rate * kRecordedTopReachSeconds));

  long long i = 0;
  bool trackMax = false;
  double runMax = std::numeric_limits<double>::lowest(), runMin = std::numeric_limits<double>::max();
  long long maxIdx = 0;  // page-buffer index of the running maximum (before the page when negative)
  double maxRise = 0.0;   // how far the running maximum rose, on its page
  double lastSize = 0.0;  // the last taken peak's rise and fall
  double lastHeight = std::numeric_limits<double>::quiet_NaN();  // its recorded top's height
  long long lastPeak = -1;
  if (state != nullptr) {
    lastSize = state->lastSize;
    lastHeight = state->lastHeight;
  }
  if (state != nullptr && state->lastPeak >= 0 && state->lastPeak < base + epochOffset) lastPeak = state->lastPeak;
  if (state != nullptr && state->direction != 0 && state->next == base + epochOffset) {
    // The samples before the edge were scanned: go on where they left off.
    trackMax = state->direction > 0;
    runMax = state->runMax;
    runMin = state->runMin;
    maxIdx = state->maxAt - base;
    maxRise = state->maxRise;
  } else {
    const long long head = std::min<long long>(150, S);
    double m0 = 0;
    for (long long k = 0; k < head; ++k) m0 += x[k];
    m0 /= static_cast<double>(head);
    for (; i < S; ++i) {
      if (x[i] > m0 + P / 2) { trackMax = true; break; }
      if (x[i] < m0 - P / 2) { trackMax = false; break; }
    }
    maxIdx = epochOffset + i;
  }
  const bool started = i < S;
  long long lastTakenIdx = -1;  // page index at which the finder took the last peak of this epoch
  long long peakBefore = -1;    // the peak taken before that one (recording position; -1 none)
  double lastRise = std::numeric_limits<double>::quiet_NaN();  // the last taken beat's recorded rise
  for (; i < S && peaks.size() < maxCount; ++i) {
    const double v = x[i];
    if (trackMax) {
      if (v > runMax) {
        runMax = v;
        maxIdx = epochOffset + i;
        if (shape != nullptr && maxIdx < static_cast<long long>(shape->rise.size()))
          maxRise = shape->rise[std::size_t(maxIdx)];
      } else if (v <= runMax - P) {
        const long long idx = maxIdx;
        double size = 0.0;
        long long beside = -1;
        bool beatLike = shape == nullptr || BeatAt(*shape, page.samples, idx, epochOffset + i - idx, P, spacing,
                                                   runMax, maxRise, &size, &beside);
        // A peak the filter made small beside a larger complex is still a beat of its own when
        // the recorded wave shows it as a complex apart from that one: a narrow R wave that a
        // low-pass lowers more than a wide artefact after it. A filter's lobe before a complex
        // is no complex on the recorded wave, or its top there is that complex's top.
        const bool ownComplex = !beatLike && beside >= 0 && placeOnRecorded && idx >= 0 &&
                                ComplexOfItsOwn(recorded, idx, beside, reach, shape->side, P, kBesideComplex);
        if (ownComplex) beatLike = true;
        const bool spaced = lastPeak < 0 || base + idx - lastPeak > spacing;
        // A complex nearly as large as the beat before it, within the spacing of it: an early
        // beat the spacing rules out, which the list then lacks (a T wave or a filter's lobe
        // after a beat is smaller).
        constexpr double kAsLarge = 0.9;
        // Where the beat lies on the recorded wave and how high it stands there (-1 and NaN
        // when the page has no recorded samples or the recorded top lies out of reach).
        long long top = -1;
        double height = std::numeric_limits<double>::quiet_NaN(), rise = height, fall = height;
        if (beatLike && placeOnRecorded && idx >= 0) {
          top = RecordedBeatTop(recorded, idx, reach);
          if (top >= 0) {
            height = recorded[std::size_t(top)];
            // How far it rises to its top and falls back on the recorded wave within the span
            // of the widest complex.
            const RecordedSwing swing = RecordedSwingAt(recorded, top, 5 * reach / 2);
            rise = swing.rise;
            fall = swing.fall;
          }
        }
        // The beat taken last on this epoch stands lower on the recorded wave than this complex
        // within its spacing, and rises less to its top, by the peak level: the filter made a
        // lobe or a bump before the complex look like its beat. The complex takes its place (a
        // step of the baseline between them raises the later one but not its rise).
        // It falls back from its top by the peak level within that span too: a jump of the
        // baseline just after the beat rises higher and more, but stays up.
        const bool replaces = beatLike && !spaced && !peaks.empty() && lastTakenIdx >= 0 && height >= lastHeight + P &&
                              rise >= lastRise + P && (peakBefore < 0 || base + idx - peakBefore > spacing) &&
                              fall >= P;
        if (beatLike && !spaced && state != nullptr && shape != nullptr) {
          // A complex that stands higher on the recorded wave than the beat taken before it
          // within its spacing leaves the beat in doubt too, unless it takes the place of a peak
          // that does not rise by the level on the recorded wave (a filter's lobe or a bump: the
          // list then holds the complex alone, rightly; a peak that rises so may be a beat the
          // complex displaced).
          const bool lobeReplaced = replaces && lastRise < P;
          if (!lobeReplaced && ((lastSize > 0.0 && size >= kAsLarge * lastSize) || height > lastHeight))
            ++state->closeComplexes;
          state->passedAt = base + idx;
          state->passedSize = size;
        }
        // The larger complex a beat was taken beside is passed over for the spacing; a peak within
        // twice the span of the widest complex after it is its own lobe (a wide ectopic complex
        // swings back from its deep trough there), not a beat.
        const bool lobeOfPassed = beatLike && spaced && state != nullptr && shape != nullptr && state->passedAt >= 0 &&
                                  state->besideAt >= 0 && std::llabs(state->passedAt - state->besideAt) <= reach &&
                                  base + idx - state->passedAt <= 2 * shape->side && state->passedSize >= size;
        if (lobeOfPassed) ++state->closeComplexes;
        if (beatLike && !lobeOfPassed && (spaced || replaces)) {
          if (spaced && state != nullptr && shape != nullptr && state->passedAt >= 0 &&
              base + idx - state->passedAt <= spacing && state->passedSize >= size)
            ++state->closeComplexes;
          if (placeOnRecorded && idx >= 0 && top < 0 && state != nullptr) ++state->unplacedBeats;
          if (state != nullptr) state->besideAt = ownComplex ? base + beside : -1;
          lastSize = size;
          lastHeight = height;
          lastRise = rise;
          WaveExtremum p;
          p.index = static_cast<std::int32_t>(top >= 0 ? top : idx);
          p.value = static_cast<float>(runMax);
          if (replaces) peaks.back() = p;
          else peaks.push_back(p);
          if (!replaces) peakBefore = lastPeak;
          lastPeak = base + idx;
          lastTakenIdx = idx;
        }
        trackMax = false;
        runMin = v;
      }
    } else {
      if (v < runMin) {
        runMin = v;
      } else if (v >= runMin + P && (upperLimit < 0 || v < upperLimit)) {
        trackMax = true;
        runMax = v;
        maxIdx = epochOffset + i;
      }
    }
  }
  // Each peak's point on the page, with its tick; a peak of the page before this one has no place
  // on this page.
  for (WaveExtremum& p : peaks) {
    draw::Point pt;
    if (p.index < 0 || !page.map || page.map(p.index, &pt) != 0) continue;
    p.x = pt.x;
    p.y = pt.y;
    if (ticks && ctx.dc) DrawTick(*ctx.dc, pt, tickColour);
  }
  if (state != nullptr) {
    state->next = base + epochOffset + i;
    state->direction = started ? (trackMax ? 1 : -1) : 0;
    state->runMax = runMax;
    state->runMin = runMin;
    state->maxAt = base + maxIdx;
    state->maxRise = maxRise;
    state->lastPeak = lastPeak;
    state->lastSize = lastSize;
    state->lastHeight = lastHeight;
  }
  return static_cast<int>(peaks.size());
}

bool SleepDstrbReadsChannel(const SleepDstrbParam& param, int channel) {
  return channel >= 0 && (!RolesOf(param, channel).empty() || param.ecgChannel == channel ||
                          param.arousal.channel == channel);
}

bool WaveFormRespirationTransaction(const SleepDstrbPageContext& ctx, int channel, const WaveChannelPage& page) {
  if (!ctx.param || channel < 0) return true;
  const SleepDstrbParam& p = *ctx.param;
  const std::vector<RprsntRole> roles = RolesOf(p, channel);
  const bool ecg = p.ecgChannel == channel;
  const bool arousal = p.arousal.channel == channel;
  if (roles.empty() && !ecg && !arousal) return true;
  const int n = ctx.EpochsPerPage();
  const long long S = static_cast<long long>(page.rate) * ctx.epochSeconds;
  if (n <= 0 || S <= 0) return true;
  const int firstEpoch = ctx.FirstEpoch();
  const long long pageStartSample = ctx.pageStartSecond * page.rate;
  std::vector<WaveExtremum> peaks;
  PeakFinderState ecgState, carry;
  // The ECG's polarity on this page (0 when the page cannot tell and nothing before it told),
  // and the page's samples turned over when its complexes point down.
  int polarity = 0;
  bool doubtful = false;
  std::vector<float> flipped;
  WaveChannelPage flippedPage;
  // The page's ECG as recorded, turned over with the page (empty when it is drawn as recorded).
  std::vector<float> recorded;
  BeatShape shape;
  // The QRS energy of the recorded lead over the page, in blocks of `energyBlock` samples: the
  // lead's own rhythm, apart from the beats the finder takes.
  std::vector<double> energy;
  long long energyBlock = 1;
  // The page's note of doubt, written after its epochs (over the drawn waves when the page
  // drawing takes it), clear of the ticks.
  EcgDoubtNote note;
  const bool noting = ecg && ctx.dc != nullptr && page.map && page.map(0, &note.lead) == 0;

  try {
    for (int e = 0; e < n; ++e) {
      const int epoch = firstEpoch + e;
      if (epoch >= ctx.recordingEpochs) break;
      if (static_cast<long long>(e + 1) * S > static_cast<long long>(page.samples.size())) break;
      const int offset = static_cast<int>(e * S);
      const std::span<const float> epochSamples = page.samples.subspan(std::size_t(offset), std::size_t(S));

      // 1. Representative values: the current page only; all but SpO2 only while screening.
      if (ctx.currentPageRow && ctx.epochTables)
        for (const RprsntRole& role : roles)
          if (ctx.screening || role.slot == kRprsntSpO2)
            FillRepresentativeTable(*ctx.epochTables, role.slot, epoch, epochSamples, page.rate, ctx.epochSeconds);

      // 2. ECG R peaks and the epoch's mean R-R interval. The finder goes on over the epoch
      // edges of the page and, while screening lists the peaks page after page, over the page
      // edges: a beat is found once whichever side of an edge it lies.
      if (ecg && ctx.tables && (ctx.screening || ctx.tables->ECGRcgnz().Exists())) {
        EcgRcgnzTable& list = ctx.tables->ECGRcgnz();
        const bool listing = ctx.currentPageRow && ctx.screening;
        if (e == 0) carry = CarryOf(*ctx.tables, list);
        if (!listing && list.count > 0) {
          // A page drawn after a run shows the beats the run found, which saw the samples on
          // both sides of the page's edges, and whether the run doubted them and why.
          const std::vector<EcgEpochDoubt>& kept = ctx.tables->ECGDoubtCauses();
          const std::vector<std::uint8_t>& doubts = ctx.tables->ECGDoubtful();
          if (noting && AnyEpochDoubted(doubts, epoch, 1)) {
            const EcgEpochDoubt& why = kept[std::size_t(epoch)];
            note.due = true;
            note.epochs.emplace_back(epoch, why.causes);
            if (why.noBeatSeconds > 0.0) note.noBeatSeconds.emplace_back(epoch, why.noBeatSeconds);
          }
          if (p.ecgShowPeak != 0 && ctx.dc)
            TickListedPeaks(list, pageStartSample, offset, offset + S, page, *ctx.dc, ctx.ecgTickColour, note.ticks);
        } else {
          if (e == 0) {
            // The complexes' direction from the page; a page that cannot tell keeps the
            // direction the pages before it told while a run lists them one after the other.
            polarity = EcgPolarity(page.samples, page.rate);
            if (polarity == 0) polarity = PolarityByShape(page.samples, page.rate);
            if (polarity == 0 && listing && carry.next == pageStartSample) polarity = carry.polarity;
            doubtful = polarity == 0;
            ecgState = StartOfPage(carry, list, pageStartSample, listing, polarity);
            if (polarity < 0) {
              flipped.resize(page.samples.size());
              std::transform(page.samples.begin(), page.samples.end(), flipped.begin(), [](float v) { return -v; });
              flippedPage = page;
              flippedPage.samples = flipped;
            }
            shape = EcgBeatShape(polarity < 0 ? flippedPage.samples : page.samples, page.rate);
            recorded.clear();
            if (page.readRecorded && page.readRecorded(recorded) && recorded.size() >= page.samples.size()) {
              recorded.resize(page.samples.size());
              if (polarity < 0) std::transform(recorded.begin(), recorded.end(), recorded.begin(), [](float v) { return -v; });
            } else {
              recorded.clear();
            }
            energy = QrsEnergy(recorded.empty() ? page.samples : std::span<const float>(recorded), page.rate, energyBlock);
          }
          const int closeBefore = ecgState.closeComplexes;
          const int unplacedBefore = ecgState.unplacedBeats;
          FindEpochPeaks(ctx, offset, polarity < 0 ? flippedPage : page, peaks, p.ecgPeakLevel, p.rWaveInvalidMs,
                         p.ecgAmplitudeMax, p.ecgShowPeak != 0, 20, ctx.ecgTickColour, &ecgState, &shape, recorded);
          if (polarity < 0)
            for (WaveExtremum& pk : peaks) pk.value = -pk.value;
          if (noting && p.ecgShowPeak != 0)
            for (const WaveExtremum& pk : peaks)
              if (pk.index >= 0) note.ticks.push_back(TickBox(draw::Point{pk.x, pk.y}));
          bool noted = false;
          // An epoch listed before (the page drawn again while the run is on it) is not listed twice.
          const long long epochEnd = pageStartSample + offset + S;
          if (listing && epochEnd > carry.next) {
            const long long capacity = static_cast<long long>(list.positions.size());
            const long long epochStart = pageStartSample + offset;
            // Only the peaks the list can hold are listed. A beat whose top lay before the
            // edge and whose fall came after it belongs to the epoch before, whose interval is
            // then taken again.
            bool late = false;
            for (const WaveExtremum& pk : peaks) {
              if (list.count < 0 || list.count >= capacity) break;
              const long long pos = std::max(0LL, page.RecordedPosition(ctx.pageStartSecond, pk.index));
              if (list.count > 0 && pos <= list.positions[std::size_t(list.count - 1)]) continue;
              list.positions[std::size_t(list.count)] = static_cast<std::int32_t>(pos);
              ++list.count;
              late = late || pos < epochStart;
            }
            // The beats the rules judge: those listed, or the ones given in their place as far
            // as the listing has come (every one before the epoch, and up to the last listed).
            EcgRcgnzTable* judgedList = &list;
            if (ctx.judged != nullptr) {
              JudgedBeats& given = *ctx.judged;
              judgedList = &given.list;
              const auto begin = given.list.positions.begin();
              const auto all = begin + std::clamp<std::int32_t>(given.total, 0, static_cast<std::int32_t>(given.list.positions.size()));
              auto upTo = std::lower_bound(begin, all, epochStart);
              if (list.count > 0) upTo = std::max(upTo, std::upper_bound(begin, all, list.positions[std::size_t(list.count - 1)]));
              const auto admitted = static_cast<std::int32_t>(upTo - begin);
              late = false;
              for (std::int32_t k = std::max(given.list.count, 0); k < admitted; ++k)
                late = late || given.list.positions[std::size_t(k)] < epochStart;
              given.list.count = std::max(given.list.count, admitted);
            }
            const EcgRcgnzTable& beatsJudged = *judgedList;
            std::vector<double>& rr = ctx.tables->ECGLFHF();
            auto setInterval = [&](long long absEpoch, long long from) {
              if (absEpoch >= 0 && static_cast<std::size_t>(absEpoch) < rr.size())
                rr[std::size_t(absEpoch)] = ListedMeanInterval(beatsJudged, from, from + S, page.rate);
            };
            setInterval(epoch, epochStart);
            if (late) setInterval(static_cast<long long>(epoch) - 1, epochStart - S);
            EcgDoubtPage doubtPage;
            doubtPage.list = &beatsJudged;
            doubtPage.lead = !recorded.empty() ? std::span<const float>(recorded)
                                               : (polarity < 0 ? flippedPage.samples : page.samples);
            doubtPage.energy = &energy;
            doubtPage.energyBlock = energyBlock;
            doubtPage.rate = page.rate;
            doubtPage.pageStart = pageStartSample;
            doubtPage.epochSamples = S;
            doubtPage.peakLevel = p.ecgPeakLevel;
            doubtPage.spacingMs = p.rWaveInvalidMs;
            doubtPage.intervals = &rr;
            doubtPage.epoch = epoch;
            doubtPage.sleepFloorBpm = ctx.animals ? kSleepFloorAnimalsBpm : kSleepFloorPeopleBpm;
            const EcgEpochDoubts judged = JudgeEcgEpoch(doubtPage, epochStart);
            // The causes belong to the table of doubtful epochs: made, kept and freed with it.
            std::vector<EcgEpochDoubt>& kept = ctx.tables->ECGDoubtCauses();
            std::vector<std::uint8_t>& doubts = ctx.tables->ECGDoubtful();
            std::vector<long long>& slowUntold = ctx.tables->ECGSlowUntold();
            // An epoch judged before is doubted now for more causes: the table, its causes
            // and, on this page, the note follow.
            const auto doubtAgain = [&](long long at, std::uint8_t more) {
              if (at < 0 || static_cast<std::size_t>(at) >= doubts.size() || more == 0) return;
              doubts[std::size_t(at)] = 1;
              kept[std::size_t(at)].causes |= more;
              if (!noting || at < firstEpoch) return;
              note.due = true;
              const auto listed = std::find_if(note.epochs.begin(), note.epochs.end(),
                                               [&](const auto& entry) { return entry.first == at; });
              if (listed != note.epochs.end()) listed->second |= more;
              else note.epochs.emplace_back(at, kept[std::size_t(at)].causes);
            };
            if (static_cast<std::size_t>(epoch) < doubts.size()) {
              const std::uint8_t why = static_cast<std::uint8_t>(
                  judged.causes | (doubtful ? kEcgDoubtDirection : 0) |
                  (ecgState.closeComplexes > closeBefore ? kEcgDoubtClose : 0) |
                  (ecgState.unplacedBeats > unplacedBefore ? kEcgDoubtUnplaced : 0));
              doubts[std::size_t(epoch)] = why != 0 ? 1 : 0;
              kept[std::size_t(epoch)] = EcgEpochDoubt{why, 0.0};
              if (noting && why != 0) {
                note.due = noted = true;
                note.epochs.emplace_back(epoch, why);
              }
            }
            // The epoch before sees now the beats after its end: the interval across the edge
            // and a beat listed late belong to it too.
            if (epoch > 0) doubtAgain(epoch - 1, judged.beforeCauses);
            // An interval with no beat found makes every epoch it reaches into doubtful, those
            // judged before too, each with the longest such time reaching into it.
            for (const auto& [a, b] : judged.noBeat) {
              const double seconds = static_cast<double>(b - a) / page.rate;
              for (long long at = a / S; at <= (b - 1) / S && at <= epoch; ++at) {
                if (at < 0 || static_cast<std::size_t>(at) >= doubts.size()) continue;
                if (at < epoch) doubtAgain(at, kEcgDoubtNoBeat);
                double& longest = kept[std::size_t(at)].noBeatSeconds;
                longest = std::max(longest, seconds);
              }
            }
            // Where no rhythm could be read, a found rate judged by the floor alone for want of
            // five other epochs' rates is judged again against the usual rate once they are there.
            if (judged.slowUntold) slowUntold.push_back(epoch);
            std::erase_if(slowUntold, [&](long long at) {
              const int underHalf = UnderHalfTheUsualRate(rr, at, epoch);
              if (underHalf == 1) doubtAgain(at, kEcgDoubtSlow);
              return underHalf >= 0 || at > epoch;
            });
            // The note's times with no beat found follow the kept ones (a later interval may
            // reach back into an epoch named before with a longer time).
            if (noting)
              for (const auto& named : note.epochs) {
                const long long at = named.first;
                if ((named.second & kEcgDoubtNoBeat) == 0 || static_cast<std::size_t>(at) >= kept.size()) continue;
                const double seconds = kept[std::size_t(at)].noBeatSeconds;
                const auto listed = std::find_if(note.noBeatSeconds.begin(), note.noBeatSeconds.end(),
                                                 [at](const auto& entry) { return entry.first == at; });
                if (listed != note.noBeatSeconds.end()) listed->second = seconds;
                else note.noBeatSeconds.emplace_back(at, seconds);
              }
            carry = ecgState;
            KeepCarry(*ctx.tables, list, carry);
          }
          if (noting && doubtful && !noted) {
            note.due = true;
            note.epochs.emplace_back(epoch, kEcgDoubtDirection);
          }
        }
      }

      // 3. Arousal EEG peaks in 0.1-s bins.
      if (arousal && ctx.tables &&
          (ctx.screening || ctx.tables->ArousalPageTbl().Exists() || ctx.arousalPageMode)) {
        const int found = FindEpochPeaks(ctx, offset, page, peaks, p.arousal.values[0], 10.0, -1.0,
                                         p.arousalShowPeak != 0, SleepDstrbTables::kArousalPeaksPerPoint,
                                         ctx.arousalTickColour);
        if (ctx.currentPageRow && (ctx.screening || ctx.arousalPageMode) && found > 0) {
          SparseU32Table& list = ctx.tables->ArousalPageTbl();
          std::int32_t& count = ctx.tables->ArousalPageCount();
          for (const WaveExtremum& pk : peaks) {
            if (count < 0 || static_cast<std::size_t>(count) >= list.Count()) break;
            const long long at = std::max(0LL, page.RecordedPosition(ctx.pageStartSecond, pk.index));
            if (!list.Set(std::size_t(count), static_cast<std::uint32_t>(at)))
              throw std::bad_alloc();
            ++count;
          }
          std::vector<std::uint8_t>& bins = ctx.tables->ArousalPeakNum();
          const long long perEpoch = static_cast<long long>(ctx.epochSeconds) * 10;
          const long long first = (ctx.arousalPageMode ? e : epoch) * perEpoch;
          for (long long b = first; b < first + perEpoch; ++b)
            if (b >= 0 && b < static_cast<long long>(bins.size())) bins[std::size_t(b)] = 0;
          const double binSamples = page.rate * 0.1;
          for (const WaveExtremum& pk : peaks) {
            // In page mode the bins count from the page's first sample.
            const long long pos =
                page.RecordedPosition(ctx.pageStartSecond, pk.index) - (ctx.arousalPageMode ? pageStartSample : 0);
            const long long b = static_cast<long long>(pos / binSamples);
            if (b >= 0 && b < static_cast<long long>(bins.size()) && bins[std::size_t(b)] < 255) ++bins[std::size_t(b)];
          }
          // The page's last epoch: also the recording's last one, so that a final
          // partial page is recognised too.
          const bool lastOfPage = e == n - 1 || epoch == ctx.recordingEpochs - 1;
          if (lastOfPage && ctx.recognizeArousal) ctx.recognizeArousal(ctx);
        }
      }
    }
    if (note.due) {
      if (ctx.deferredNote != nullptr) *ctx.deferredNote = std::move(note);
      else DrawEcgDoubtNote(ctx, note);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

int CalcPreviewRepresentValues(const SleepDstrbPageContext& ctx, int channel, int rate, int currentPage,
                               int pageCount,
                               const std::function<bool(int page, std::vector<float>& samples)>& loadPage) {
  if (!ctx.param || !ctx.epochTables || !ctx.currentPageRow || rate <= 0 || !loadPage) return 0;
  std::vector<RprsntRole> roles = RolesOf(*ctx.param, channel);
  std::erase_if(roles, [](const RprsntRole& r) { return !IsPreviewSlot(r.slot); });
  if (roles.empty()) return 0;
  const int n = ctx.EpochsPerPage();
  const long long S = static_cast<long long>(rate) * ctx.epochSeconds;
  if (n <= 0 || S <= 0) return 0;
  std::vector<float> buffer;
  int pages = 0;
  const int from = std::max(0, currentPage - 5), to = std::min(pageCount - 1, currentPage + 5);
  for (int pg = from; pg <= to; ++pg) {
    if (!loadPage(pg, buffer)) continue;
    ++pages;
    for (int e = 0; e < n; ++e) {
      const long long epoch = static_cast<long long>(pg) * n + e;
      if (epoch >= ctx.recordingEpochs) break;
      if (static_cast<long long>(e + 1) * S > static_cast<long long>(buffer.size())) break;
      const std::span<const float> samples(buffer.data() + e * S, std::size_t(S));
      for (const RprsntRole& role : roles)
        FillRepresentativeTable(*ctx.epochTables, role.slot, static_cast<int>(epoch), samples, rate,
                                ctx.epochSeconds);
    }
  }
  return pages;
}
