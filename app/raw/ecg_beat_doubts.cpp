#include "app/raw/ecg_beat_doubts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>

#include "app/document/sleep_dstrb_tables.h"
#include "app/raw/ecg_rhythm.h"

long long ListedWithin(const EcgRcgnzTable& list, long long from, long long to) {
  const auto end = ListedEnd(list);
  const auto first = std::lower_bound(list.positions.begin(), end, from);
  return std::lower_bound(first, end, to) - first;
}

namespace {

// The listed beats' intervals that reach into [from, to): from the beat before `from` to the
// beat after `to`; *first is the beat the first interval starts at.
std::vector<long long> IntervalsReaching(const EcgRcgnzTable& list, long long from, long long to,
                                         std::vector<std::int32_t>::const_iterator* first) {
  const auto end = ListedEnd(list);
  auto begin = std::lower_bound(list.positions.cbegin(), end, from);
  auto last = std::lower_bound(begin, end, to);
  if (begin != list.positions.cbegin()) --begin;
  if (last != end) ++last;
  std::vector<long long> intervals;
  for (auto it = begin; it != last && it + 1 != last; ++it) intervals.push_back(*(it + 1) - *it);
  *first = begin;
  return intervals;
}

}  // namespace

bool BeatsInDoubt(const EcgRcgnzTable& list, long long from, long long to,
                  const std::function<bool(long long, long long)>& quiet, double rhythm) {
  std::vector<std::int32_t>::const_iterator first;
  const std::vector<long long> intervals = IntervalsReaching(list, from, to, &first);
  if (intervals.size() < 3) return false;
  std::vector<long long> sorted = intervals;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const long long usual = sorted[sorted.size() / 2];
  for (std::size_t k = 0; k < intervals.size(); ++k) {
    const long long i = intervals[k];
    const auto quietOver = [&] {
      return quiet && quiet(*(first + static_cast<std::ptrdiff_t>(k)), *(first + static_cast<std::ptrdiff_t>(k) + 1));
    };
    const bool afterShort = k > 0 && 5 * intervals[k - 1] < 4 * usual;
    const double d = static_cast<double>(i);
    if (rhythm > 0.0 && 4.0 * d >= 7.0 * rhythm && 2.0 * d < 5.0 * rhythm && !afterShort && !quietOver()) return true;
    if (2 * i <= usual) return true;
    const bool lone = 4 * i >= 7 * usual && 2 * i < 5 * usual;  // one beat lost, or a pause
    const bool late = (2 * i >= 5 * usual) || (2 * i >= 3 * usual && !afterShort && !lone);
    if (lone) return true;
    if (late && !quietOver()) return true;
  }
  return false;
}

std::vector<std::pair<long long, long long>> NoBeatGaps(const EcgRcgnzTable& list, long long from, long long to,
                                                        double fallback) {
  std::vector<std::pair<long long, long long>> gaps;
  std::vector<std::int32_t>::const_iterator first;
  const std::vector<long long> intervals = IntervalsReaching(list, from, to, &first);
  double usual = fallback;
  if (intervals.size() >= 3) {
    std::vector<long long> sorted = intervals;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = static_cast<double>(sorted[sorted.size() / 2]);
    usual = fallback > 0.0 ? std::min(median, fallback) : median;
  }
  if (usual <= 0.0) return gaps;
  for (std::size_t k = 0; k < intervals.size(); ++k)
    if (4.0 * static_cast<double>(intervals[k]) >= 7.0 * usual) {
      const long long a = *(first + static_cast<std::ptrdiff_t>(k));
      gaps.emplace_back(a, a + intervals[k]);
    }
  return gaps;
}

int UnderHalfTheUsualRate(const std::vector<double>& intervals, long long epoch, long long last) {
  if (epoch < 0 || static_cast<std::size_t>(epoch) >= intervals.size() || intervals[std::size_t(epoch)] <= 0.0) return -1;
  std::vector<double> rates;
  for (long long e = 0; e <= last && static_cast<std::size_t>(e) < intervals.size(); ++e)
    if (e != epoch && intervals[std::size_t(e)] > 0.0) rates.push_back(60000.0 / intervals[std::size_t(e)]);
  constexpr std::size_t kLeastOthers = 5;
  if (rates.size() < kLeastOthers) return -1;
  std::sort(rates.begin(), rates.end());
  const std::size_t m = rates.size() / 2;
  const double usual = rates.size() % 2 != 0 ? rates[m] : (rates[m - 1] + rates[m]) / 2.0;
  return 2.0 * (60000.0 / intervals[std::size_t(epoch)]) < usual ? 1 : 0;
}

RecordedSwing RecordedSwingAt(std::span<const float> recorded, long long top, long long span) {
  const long long n = static_cast<long long>(recorded.size());
  const auto lowest = [&](long long from, long long to) {
    return *std::min_element(recorded.begin() + static_cast<std::ptrdiff_t>(std::max<long long>(0, from)),
                             recorded.begin() + static_cast<std::ptrdiff_t>(std::min(n, to + 1)));
  };
  const double height = recorded[std::size_t(top)];
  return {height - lowest(top - span, top), height - lowest(top, top + span)};
}

namespace {

// Whether the lead holds a beat of its own near `at`, within the spacing of the beat at `before`
// (after it or before it): its top on the lead lies further from that beat's than the widest
// complex is wide, it
// rises to that top and falls back from it within `side` samples either side by three quarters
// of the level P together (by a quarter of it at least each way), and it swings there at least half as far as
// that beat does (a T wave rises and falls more slowly and less far).
// The swing must stand well above the lead's ripple apart from the beats (`ripple`, see
// LeadRipple): mains hum or noise alone rises and falls about its crest by that much each way.
bool StandsAsABeat(std::span<const float> lead, long long at, long long before, long long reach, long long side,
                   double P, double ripple) {
  const long long top = RecordedBeatTop(lead, at, reach), beforeTop = RecordedBeatTop(lead, before, reach);
  if (top < 0 || beforeTop < 0 || std::llabs(top - beforeTop) <= 2 * side) return false;
  const RecordedSwing own = RecordedSwingAt(lead, top, side), beat = RecordedSwingAt(lead, beforeTop, side);
  const double swing = own.rise + own.fall;
  constexpr double kHalfABeat = 0.5;
  // Hum over a tall T wave makes it swing about its crest up to about eight times the ripple
  // together; a complex stands further above it.
  constexpr double kAboveTheRipple = 9.0;
  return own.rise >= P / 4 && own.fall >= P / 4 && swing >= 0.75 * P && swing >= kHalfABeat * (beat.rise + beat.fall) &&
         swing >= kAboveTheRipple * ripple;
}

// The ripple of the lead apart from the beats (mains hum, noise): what the lead swings about its
// mean over `hum` samples (one period of 50-Hz hum, which the mean takes out whole), so that the
// T and P waves and the baseline's drift do not count. For each interval between the listed
// beats `beats` (lead indexes, in order), the least span from lowest to highest of that swing over
// `side` samples either side of points in its later part (past the T wave, before the P wave),
// and of those the median; 0 with no interval to measure.
double LeadRipple(std::span<const float> lead, const std::vector<long long>& beats, long long side, long long hum) {
  const long long n = static_cast<long long>(lead.size());
  hum = std::max<long long>(1, hum);
  const auto swing = [&](long long i) {
    const long long lo = std::max<long long>(0, i - hum / 2), hi = std::min<long long>(n, lo + hum);
    double sum = 0.0;
    for (long long j = lo; j < hi; ++j) sum += lead[std::size_t(j)];
    return lead[std::size_t(i)] - sum / static_cast<double>(hi - lo);
  };
  std::vector<double> spans;
  for (std::size_t k = 0; k + 1 < beats.size(); ++k) {
    const long long a = beats[k], b = beats[k + 1];
    double least = -1.0;
    for (const double at : {0.55, 0.65, 0.75}) {
      const long long c = a + std::llround(at * static_cast<double>(b - a));
      const long long from = c - side, to = c + side;
      if (from <= a || to >= b || from < 0 || to >= n) continue;
      double lo = swing(from), hi = lo;
      for (long long i = from + 1; i <= to; ++i) {
        const double v = swing(i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      if (least < 0.0 || hi - lo < least) least = hi - lo;
    }
    if (least >= 0.0) spans.push_back(least);
  }
  if (spans.empty()) return 0.0;
  std::nth_element(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(spans.size() / 2), spans.end());
  return spans[spans.size() / 2];
}

// The median R-R interval (samples) of the listed beats that lie on the page (indexes [0, n) from
// the recording's sample `pageStart`); 0 with fewer than three intervals.
double ListedMedianOnPage(const EcgRcgnzTable& list, long long pageStart, long long n) {
  const auto end = ListedEnd(list);
  std::vector<long long> intervals;
  for (auto it = std::lower_bound(list.positions.begin(), end, pageStart); it != end && it + 1 != end && *(it + 1) < pageStart + n; ++it)
    intervals.push_back(*(it + 1) - *it);
  if (intervals.size() < 3) return 0.0;
  std::nth_element(intervals.begin(), intervals.begin() + static_cast<std::ptrdiff_t>(intervals.size() / 2), intervals.end());
  return static_cast<double>(intervals[intervals.size() / 2]);
}

}  // namespace

std::vector<std::pair<long long, long long>> NoHeartStretches(std::span<const float> lead,
                                                              const std::vector<double>& energy, long long energyBlock,
                                                              double typical, int rate, double level, long long least,
                                                              long long from, long long to) {
  std::vector<std::pair<long long, long long>> stretches;
  const long long n = static_cast<long long>(lead.size());
  from = std::max<long long>(0, from);
  to = std::min(n, to);
  if (typical <= 0.0 || rate <= 0 || least <= 0 || energyBlock <= 0 || level <= 0.0 || to - from < least)
    return stretches;
  // The lead in steps of 0.1 s: each step's mean, whether it is flat and whether it holds a complex.
  const long long step = std::max<long long>(1, rate / 10);
  const long long steps = (to - from) / step;
  const long long window = (least + step - 1) / step;
  if (window < 2 || steps < window) return stretches;
  std::vector<double> mean(std::size_t(steps), 0.0);
  std::vector<bool> flat(std::size_t(steps), true), quiet(std::size_t(steps), true);
  const long long blocks = static_cast<long long>(energy.size());
  for (long long k = 0; k < steps; ++k) {
    const long long s = from + k * step;
    double sum = 0.0;
    for (long long i = s; i < s + step; ++i) {
      sum += lead[std::size_t(i)];
      if (lead[std::size_t(i)] != lead[std::size_t(s)]) flat[std::size_t(k)] = false;
    }
    mean[std::size_t(k)] = sum / static_cast<double>(step);
    for (long long b = s / energyBlock; b <= (s + step - 1) / energyBlock; ++b)
      if (b >= blocks || energy[std::size_t(b)] >= kComplexShare * typical) quiet[std::size_t(k)] = false;
  }
  // The lead's baseline: the median of its samples, made when a held stretch asks for it.
  double baseline = std::numeric_limits<double>::quiet_NaN();
  const auto baselineOf = [&] {
    if (std::isnan(baseline)) {
      std::vector<float> sorted(lead.begin(), lead.end());
      std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
      baseline = sorted[sorted.size() / 2];
    }
    return baseline;
  };
  // A drift hardly turns back: its steps together go little further than it goes.
  constexpr double kOneWay = 1.5;
  constexpr double kDriftShare = 1.0 / 8.0;
  for (long long k = 0; k + window <= steps; ++k) {
    bool still = true, held = true;
    double travel = 0.0;
    for (long long j = k; j < k + window && still; ++j) {
      still = quiet[std::size_t(j)];
      held = held && flat[std::size_t(j)] && mean[std::size_t(j)] == mean[std::size_t(k)];
      if (j > k) travel += std::fabs(mean[std::size_t(j)] - mean[std::size_t(j - 1)]);
    }
    if (!still) continue;
    const double drift = std::fabs(mean[std::size_t(k + window - 1)] - mean[std::size_t(k)]);
    const bool atALimit = held && std::fabs(mean[std::size_t(k)] - baselineOf()) >= level;
    const bool driftsBack = drift >= kDriftShare * level && travel <= kOneWay * drift;
    if (!atALimit && !driftsBack) continue;
    // Windows that overlap make one stretch.
    const long long a = from + k * step, b = from + (k + window) * step;
    if (!stretches.empty() && stretches.back().second >= a) stretches.back().second = b;
    else stretches.emplace_back(a, b);
  }
  return stretches;
}

EcgEpochDoubts JudgeEcgEpoch(const EcgDoubtPage& page, long long epochStart) {
  EcgEpochDoubts doubts;
  if (page.list == nullptr || page.energy == nullptr || page.rate <= 0 || page.epochSamples <= 0) return doubts;
  const EcgRcgnzTable& list = *page.list;
  const std::vector<double>& energy = *page.energy;
  const long long energyBlock = std::max<long long>(1, page.energyBlock);
  const int rate = page.rate;
  const long long pageStart = page.pageStart;
  const long long S = page.epochSamples;
  const long long offset = epochStart - pageStart;
  const std::span<const float> lead = page.lead;
  // The lead's own rhythm over the epoch and the epochs beside it on the page: the finder
  // lost beats in an epoch holding fewer than the rhythm gives it, less one (an epoch
  // holds at least as many beats as whole periods fit in it, less one for a heart that
  // slows within it). Where most beats are lost, the found ones give no usual interval.
  // So too where the found beats span: beats lost between them leave fewer there than
  // the rhythm gives over their span, less one.
  double period = RhythmPeriod(energy, energyBlock, rate, (offset - 2 * S) / energyBlock,
                               (offset + 3 * S) / energyBlock);
  if (period <= 0.0) period = RhythmPeriod(energy, energyBlock, rate, 0, static_cast<long long>(energy.size()));
  const long long found = ListedWithin(list, epochStart, epochStart + S);
  bool fewerThanTheRhythm = period > 0.0 && found < static_cast<long long>(std::floor(S / period)) - 1;
  if (period > 0.0 && found >= 2) {
    const auto end = ListedEnd(list);
    const auto first = std::lower_bound(list.positions.begin(), end, epochStart);
    const double span = static_cast<double>(*(first + (found - 1)) - *first);
    fewerThanTheRhythm =
        fewerThanTheRhythm || found < static_cast<long long>(std::floor(span / period + 1.0)) - 1;
  }
  const double typical = TypicalBeatEnergy(list, energy, energyBlock, pageStart);
  const auto quiet = [&](long long a, long long b) {
    return QuietBetween(energy, energyBlock, pageStart, typical, rate, a, b);
  };
  // Beats are lost only where the lead shows a complex in a gap the found beats leave
  // (the epoch's edges taken as beats): where it lies quiet, the heart paused.
  if (fewerThanTheRhythm) {
    const long long clear = std::llround(rate * 0.12);
    const auto end = ListedEnd(list);
    auto it = std::lower_bound(list.positions.begin(), end, epochStart);
    long long a = it != list.positions.begin() && *(it - 1) >= pageStart ? *(it - 1) : epochStart - clear;
    bool lost = false;
    for (;; ++it) {
      const long long b = it != end && *it < epochStart + S ? *it : epochStart + S + clear;
      if (static_cast<double>(b - a) > 1.5 * period && !quiet(a, b)) lost = true;
      if (lost || it == end || *it >= epochStart + S) break;
      a = b;
    }
    fewerThanTheRhythm = lost;
  }
  // A complex the lead shows as a beat within the spacing after a listed beat of the
  // epoch, which the spacing kept from the list.
  bool closeOnTheLead = false;
  if (!lead.empty()) {
    const long long n = static_cast<long long>(lead.size());
    const long long spacing = static_cast<long long>(page.spacingMs / (1000.0 / rate));
    const long long reach = std::max<long long>(1, std::llround(rate * kRecordedTopReachSeconds));
    const long long side = std::max<long long>(1, std::llround(rate * kQrsSideSeconds));
    const auto end = ListedEnd(list);
    // The lead's ripple between the epoch's beats (and the ones beside them on the page).
    std::vector<long long> beatsOnLead;
    {
      auto it = std::lower_bound(list.positions.begin(), end, epochStart);
      if (it != list.positions.begin()) --it;
      for (; it != end && *it - pageStart < n && *it < epochStart + S + S / 4; ++it)
        if (*it >= pageStart) beatsOnLead.push_back(*it - pageStart);
    }
    const double ripple = LeadRipple(lead, beatsOnLead, side, std::llround(rate * 0.02));
    // A complex apart from the listed beats: it stands as a beat beside `beat`; its top is
    // not that of the listed beat before or after (a search that reached into that beat's
    // upstroke climbs to its top); and it is steep as a complex, where the page's beats
    // tell how steep (a T wave or the slow swing after a wide complex with noise over it,
    // however far it swings, is not).
    const long long epochFrom = epochStart - pageStart, epochTo = epochFrom + S;
    const auto standsApart = [&](long long at, long long beat, long long before, long long next) {
      if (!StandsAsABeat(lead, at, beat, reach, side, page.peakLevel, ripple)) return false;
      const long long top = RecordedBeatTop(lead, at, reach);
      // A complex beyond the epoch's end belongs to the next epoch, whose beats are not
      // listed yet (it may be the next beat's own top); that epoch judges it.
      if (top < epochFrom || top >= epochTo) return false;
      for (const long long other : {before, next}) {
        if (other < 0 || other >= n) continue;
        const long long otherTop = RecordedBeatTop(lead, other, reach);
        if (otherTop >= 0 && std::llabs(top - otherTop) <= side) return false;
      }
      return typical <= 0.0 || EnergyAbout(energy, energyBlock, top) >= kComplexShare * typical;
    };
    // Before the beat too: a complex that gave way to the listed one.
    for (auto it = std::lower_bound(list.positions.begin(), end, epochStart);
         it != end && *it < epochStart + S && !closeOnTheLead; ++it) {
      const long long beat = *it - pageStart;
      const long long next = it + 1 != end ? *(it + 1) - pageStart : n;
      const long long before = it != list.positions.begin() ? *(it - 1) - pageStart : -1;
      const long long from = beat + 2 * side, to = std::min({beat + spacing, next - side, n - 1});
      if (beat >= 0 && from < to && from < n) {
        const long long at = std::max_element(lead.begin() + from, lead.begin() + to + 1) - lead.begin();
        closeOnTheLead = standsApart(at, beat, before, next);
      }
      const long long back = std::max({beat - spacing, before + 2 * side, 0LL}), ahead = beat - 2 * side;
      if (!closeOnTheLead && beat >= 0 && back < ahead && ahead < n) {
        const long long at = std::max_element(lead.begin() + back, lead.begin() + ahead + 1) - lead.begin();
        closeOnTheLead = standsApart(at, beat, before, next);
      }
    }
  }
  // An interval across a stretch where the recorded lead shows no heart for longer than the lead's
  // usual interval (the page's listed beats' median, else its rhythm's period) by half of it: the
  // heart beat there unseen, whatever the finder found around it, and whatever filter draws the
  // page. (The lead lies quiet and steady for about one interval after a wide complex; never for
  // half as long again.) The intervals reaching into the epoch are looked at, from the listed beat
  // before it to the one after it on the page (to the epoch's end while the beats after it are not
  // listed yet: the next epoch looks back); the epoch before shares an interval across the edge.
  bool noHeart = false, noHeartBefore = false;
  // The page's usual interval: its listed beats' median, else its rhythm's period.
  const double listedUsual = ListedMedianOnPage(list, pageStart, static_cast<long long>(lead.size()));
  const double pageUsual = listedUsual > 0.0 ? listedUsual : period;
  // The same where beats were lost over most of the page or of the stretch judged: the shorter of
  // its listed beats' median and its rhythm's period.
  const double shorterUsual = listedUsual > 0.0 && period > 0.0 ? std::min(listedUsual, period) : pageUsual;
  {
    const long long n = static_cast<long long>(lead.size());
    const double usual = pageUsual;
    const long long clear = std::llround(rate * 0.12);
    const auto end = ListedEnd(list);
    const auto first = std::lower_bound(list.positions.begin(), end, epochStart);
    const auto after = std::lower_bound(first, end, epochStart + S);
    const bool beatBefore = first != list.positions.begin() && *(first - 1) >= pageStart;
    // The edges of the intervals: the listed beats from the one before the epoch to the one after
    // it (page indexes), the page's start and the epoch's end standing in where there is none.
    std::vector<long long> edges = {beatBefore ? *(first - 1) - pageStart : -1};
    for (auto it = first; it != after; ++it) edges.push_back(*it - pageStart);
    edges.push_back(after != end && *after - pageStart < n ? *after - pageStart : -1);
    // Room for a beat: half the usual interval of the stretch lies within the epoch. Before it, the
    // stretch may also reach back over the page's edge, where the interval began on the page before.
    const long long room = std::llround(usual / 2.0);
    for (std::size_t k = 0; k + 1 < edges.size() && !lead.empty() && usual > 0.0; ++k) {
      const long long from = edges[k] >= 0 ? edges[k] + clear : 0;
      const long long to = edges[k + 1] >= 0 ? edges[k + 1] - clear : std::min(n, offset + S);
      for (const auto& [a, b] : NoHeartStretches(lead, energy, energyBlock, typical, rate, page.peakLevel,
                                                 std::llround(1.5 * usual), from, to)) {
        noHeart = noHeart || std::min(b, offset + S) - std::max(a, offset) >= room;
        noHeartBefore = noHeartBefore || std::min(b, offset) - a >= room || (a == 0 && !beatBefore && offset == 0);
      }
    }
  }
  // Where no rhythm of the lead can be read, the found beats are their own yardstick only: a heart
  // rate slower than a sleeping heart of the kind beats, or than half the recording's usual one
  // (made of five other epochs' found rates at least, not of its own), is beats lost.
  bool slow = false;
  if (period <= 0.0 && found >= 2) {
    const auto end = ListedEnd(list);
    const auto first = std::lower_bound(list.positions.begin(), end, epochStart);
    const double mean = static_cast<double>(*(first + (found - 1)) - *first) / static_cast<double>(found - 1);
    const double bpm = mean > 0.0 ? 60.0 * rate / mean : 0.0;
    const int underHalf = page.intervals != nullptr ? UnderHalfTheUsualRate(*page.intervals, page.epoch, page.epoch) : -1;
    slow = bpm > 0.0 && (bpm < page.sleepFloorBpm || underHalf == 1);
    doubts.slowUntold = bpm > 0.0 && !slow && underHalf < 0;
  }
  // Every listed interval of 1.75 usual ones or more reaching into the epoch, whatever the lead
  // shows over it: no beat was found there.
  // (Those of the epoch before too: a beat by its end listed late closes an interval of it.)
  doubts.noBeat = NoBeatGaps(list, epochStart, epochStart + S, shorterUsual);
  for (const auto& gap : NoBeatGaps(list, epochStart - S, epochStart, shorterUsual))
    if (std::find(doubts.noBeat.begin(), doubts.noBeat.end(), gap) == doubts.noBeat.end()) doubts.noBeat.push_back(gap);
  bool noBeat = false;
  for (const auto& [a, b] : doubts.noBeat) noBeat = noBeat || b > epochStart;
  doubts.causes = static_cast<std::uint8_t>((fewerThanTheRhythm ? kEcgDoubtRhythm : 0) |
                                            (closeOnTheLead ? kEcgDoubtClose : 0) |
                                            (BeatsInDoubt(list, epochStart, epochStart + S, quiet, period) ? kEcgDoubtIntervals : 0) |
                                            (noHeart ? kEcgDoubtNoHeart : 0) | (slow ? kEcgDoubtSlow : 0) |
                                            (noBeat ? kEcgDoubtNoBeat : 0));
  doubts.beforeCauses = static_cast<std::uint8_t>(
      (BeatsInDoubt(list, epochStart - S, epochStart, quiet, period) ? kEcgDoubtIntervals : 0) |
      (noHeartBefore ? kEcgDoubtNoHeart : 0));
  return doubts;
}
