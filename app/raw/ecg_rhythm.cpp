/*
 * Turns one ECG lead into a series of per-block QRS energies, then reads beat-level facts from
 * that series. QrsEnergy produces the series and reports the block size in samples. Every other
 * function takes that series and block together with page-relative sample indices, so a caller
 * computes the energy once per page and passes the same block everywhere. TypicalBeatEnergy reads
 * the table's listed beats up to ListedEnd and yields the median that QuietBetween compares
 * against. RhythmPeriod and EnergyAbout read the series on its own.
 */
#include "app/raw/ecg_rhythm.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/document/sleep_dstrb_tables.h"

std::vector<std::int32_t>::const_iterator ListedEnd(const EcgRcgnzTable& list) {
  // The count is clamped at both ends. A negative count yields begin(), and one larger than the
  // vector yields end(), so the result is always a valid end for the positions.
  const auto count = std::clamp<long long>(list.count, 0, static_cast<long long>(list.positions.size()));
  return list.positions.begin() + static_cast<std::ptrdiff_t>(count);
}

std::vector<double> QrsEnergy(std::span<const float> lead, int rate, long long& block) {
  // Integer division: at 250 Hz the block is 10 samples, and any rate below 50 gives a block of 1.
  block = std::max<long long>(1, rate / 25);
  const long long n = static_cast<long long>(lead.size());
  // k is 20 ms in samples and is at least 1; at 250 Hz it is 5.
  const long long k = std::max<long long>(1, std::llround(rate * 0.02));
  std::vector<double> sum(std::size_t(n) + 1, 0.0);
  // Prefix sums let each smoothed value come from the difference of two entries instead of a fresh
  // sum.
  for (long long i = 0; i < n; ++i) sum[std::size_t(i + 1)] = sum[std::size_t(i)] + lead[std::size_t(i)];
  const auto smooth = [&](long long i) {
    // The window starts half a window back and is cut at the lead's end, so late windows average
    // fewer samples. Since lo <= i < n, hi - lo stays at least 1.
    const long long lo = std::max<long long>(0, i - k / 2), hi = std::min<long long>(n, lo + k);
    return (sum[std::size_t(hi)] - sum[std::size_t(lo)]) / static_cast<double>(hi - lo);
  };
  // Trailing samples that do not fill a whole block are dropped: 2503 samples with block 10 give
  // 250 blocks.
  std::vector<double> energy(std::size_t(n / block), 0.0);
  // Starting at k keeps i - k non-negative, so the first block gathers fewer terms than the
  // others.
  for (long long i = k; i < static_cast<long long>(energy.size()) * block; ++i) {
    const double d = smooth(i) - smooth(i - k);
    energy[std::size_t(i / block)] += d * d;
  }
  return energy;
}

double RhythmPeriod(const std::vector<double>& energy, long long block, int rate, long long from, long long to) {
  from = std::max<long long>(0, from);
  to = std::min<long long>(static_cast<long long>(energy.size()), to);
  // Fewer than 8 blocks, or a rate or block that is not positive, gives 0, which means no rhythm.
  if (rate <= 0 || block <= 0 || to - from < 8) return 0.0;
  const double blockSeconds = static_cast<double>(block) / rate;
  // Lags are counted in blocks. At 250 Hz with block 10, blockSeconds is 0.04, so shortest is
  // ceil(6.25) = 7 and longest is 50 unless the stretch has fewer than 100 blocks.
  const long long shortest = std::max<long long>(2, static_cast<long long>(std::ceil(0.25 / blockSeconds)));
  const long long longest = std::min<long long>(static_cast<long long>(2.0 / blockSeconds), (to - from) / 2);
  if (longest < shortest + 2) return 0.0;
  double mean = 0.0;
  for (long long i = from; i < to; ++i) mean += energy[std::size_t(i)];
  mean /= static_cast<double>(to - from);
  // r has one slot beyond each end of the searched lags, so the peak test can read lag - 1 and lag
  // + 1.
  std::vector<double> r(std::size_t(longest + 2), 0.0);
  double best = 0.0;
  for (long long lag = shortest - 1; lag <= longest + 1 && lag < to - from; ++lag) {
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (long long i = from; i + lag < to; ++i) {
      // Both sides are centred on the mean of the whole stretch, not on the mean of each
      // overlapping part.
      const double a = energy[std::size_t(i)] - mean, b = energy[std::size_t(i + lag)] - mean;
      xy += a * b;
      xx += a * a;
      yy += b * b;
    }
    // A stretch where either side has zero variance counts as no correlation.
    r[std::size_t(lag)] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
    if (lag >= shortest && lag <= longest) best = std::max(best, r[std::size_t(lag)]);
  }
  // A heart's beats make the energy correlate with itself one beat on clearly; noise, or a
  // rhythm too irregular to tell, does not.
  constexpr double kClearRhythm = 0.3;
  // A lag qualifies only if it reaches 80% of the best and is a local maximum. The first such lag
  // wins, which picks the period over its multiples.
  constexpr double kNearlyAsWell = 0.8;
  if (best < kClearRhythm) return 0.0;
  for (long long lag = shortest; lag <= longest; ++lag) {
    const double here = r[std::size_t(lag)], before = r[std::size_t(lag - 1)], after = r[std::size_t(lag + 1)];
    if (here < kNearlyAsWell * best || here < before || here < after) continue;
    // The top between the blocks, by the parabola through the three.
    const double bend = before - 2.0 * here + after;
    // With before 0.5, here 0.8 and after 0.6, bend is -0.5 and shift is 0.1, so lag 10 with block
    // 10 returns 101 samples. A bend that is not negative leaves the lag whole.
    const double shift = bend < 0.0 ? std::clamp(0.5 * (before - after) / bend, -0.5, 0.5) : 0.0;
    return (static_cast<double>(lag) + shift) * static_cast<double>(block);
  }
  // No lag was both strong and a local peak; for example, the best sits at a range edge with a
  // higher neighbour outside the range.
  return 0.0;
}

bool QuietBetween(const std::vector<double>& energy, long long block, long long pageStart, double typical, int rate,
                  long long a, long long b) {
  if (typical <= 0.0 || block <= 0) return false;
  // At 250 Hz clear is 30 samples.
  const long long clear = std::llround(rate * 0.12);
  // Example with block 10, pageStart 0 and clear 30: beats at 100 and 300 test blocks 14 through
  // 26.
  const long long from = (a + clear - pageStart) / block + 1, to = (b - clear - pageStart) / block;
  if (a - pageStart < 0 || (b - pageStart) / block >= static_cast<long long>(energy.size())) return false;
  for (long long k = from; k < to; ++k)
    if (energy[std::size_t(k)] >= kComplexShare * typical) return false;
  // Beats so close that their clear zones meet leave nothing to test, and they count as quiet.
  return true;
}

double TypicalBeatEnergy(const EcgRcgnzTable& list, const std::vector<double>& energy, long long block,
                         long long pageStart) {
  const auto end = ListedEnd(list);
  const long long blocks = static_cast<long long>(energy.size());
  std::vector<double> tops;
  // lower_bound needs ascending positions. The loop stops at the first beat whose block lies past
  // the energy.
  for (auto it = std::lower_bound(list.positions.begin(), end, pageStart);
       it != end && block > 0 && (*it - pageStart) / block < blocks; ++it) {
    const long long at = (*it - pageStart) / block;
    double top = 0.0;
    // Five blocks centred on the beat, cut at the series ends, catch a peak up to two blocks from
    // the listed position.
    for (long long k = std::max<long long>(0, at - 2); k <= std::min(blocks - 1, at + 2); ++k)
      top = std::max(top, energy[std::size_t(k)]);
    tops.push_back(top);
  }
  if (tops.size() < 3) return 0.0;
  // nth_element finds the upper median without a full sort; with four tops it picks the third
  // smallest.
  std::nth_element(tops.begin(), tops.begin() + static_cast<std::ptrdiff_t>(tops.size() / 2), tops.end());
  return tops[tops.size() / 2];
}

double EnergyAbout(const std::vector<double>& energy, long long block, long long at) {
  const long long blocks = static_cast<long long>(energy.size());
  if (block <= 0 || at < 0) return 0.0;
  const long long k = at / block;
  double top = 0.0;
  // An at two or more blocks past the last block leaves the loop empty, which gives 0.
  for (long long j = std::max<long long>(0, k - 1); j <= std::min(blocks - 1, k + 1); ++j) top = std::max(top, energy[std::size_t(j)]);
  return top;
}
