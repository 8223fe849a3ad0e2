#include "app/raw/ecg_beat_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The lowest of `v` within h samples before each sample (after it when `after`), itself
// included, cut at the ends. The windows are h + 1 samples long: each lies within two
// neighbouring blocks of that length, so its lowest is the lower of the lowest from its first
// sample to the end of that sample's block and the lowest from the start of the next block to its
// last sample (the van Herk / Gil-Werman scheme: two passes, no search). `ahead` is working space.
void RunningLows(std::span<const float> v, long long h, bool after, std::vector<float>& low,
                 std::vector<float>& ahead) {
  const auto n = static_cast<long long>(v.size());
  low.resize(v.size());
  ahead.resize(v.size());
  if (n == 0) return;
  const long long w = std::max<long long>(h, 0) + 1;
  // Samples in the order the window runs: forward, or from the end back.
  const auto at = [&](long long k) { return v[std::size_t(after ? n - 1 - k : k)]; };
  // ahead[k]: lowest from k to the end of k's block; low (in running order) the lowest from the
  // start of k's block to k.
  for (long long start = 0; start < n; start += w) {
    const long long end = std::min(n, start + w);
    float m = at(end - 1);
    for (long long k = end - 1; k >= start; --k) {
      m = std::min(m, at(k));
      ahead[std::size_t(k)] = m;
    }
  }
  for (long long start = 0; start < n; start += w) {
    const long long end = std::min(n, start + w);
    float m = at(start);
    for (long long k = start; k < end; ++k) {
      m = std::min(m, at(k));
      const long long first = k - w + 1;
      // A window that starts inside the previous block takes its lowest from there too.
      const float lowest = first >= 0 && first < start ? std::min(ahead[std::size_t(first)], m) : m;
      low[std::size_t(after ? n - 1 - k : k)] = lowest;
    }
  }
}

}  // namespace

int EcgPolarity(std::span<const float> x, int rate) {
  if (rate <= 0) return 0;
  const long long n = static_cast<long long>(x.size());
  // The wave less its mean over 0.15 s keeps the complexes and loses the baseline's drift;
  // blocks of 1.5 s hold a beat at 40 a minute.
  const long long half = std::max<long long>(1, rate * 3 / 40);
  const long long block = std::max<long long>(2, rate * 3 / 2);
  if (n < 3 * block) return 0;
  // Working space kept from page to page (each sample of it is written before it is read).
  thread_local std::vector<double> sum;
  sum.resize(std::size_t(n) + 1);
  sum[0] = 0.0;
  for (long long i = 0; i < n; ++i) sum[std::size_t(i + 1)] = sum[std::size_t(i)] + x[std::size_t(i)];
  std::vector<double> ups, downs;
  for (long long b = 0; b + block <= n; b += block) {
    double up = 0.0, down = 0.0;
    for (long long i = b; i < b + block; ++i) {
      const long long lo = std::max<long long>(0, i - half), hi = std::min<long long>(n, i + half + 1);
      const double d = x[std::size_t(i)] - (sum[std::size_t(hi)] - sum[std::size_t(lo)]) / static_cast<double>(hi - lo);
      up = std::max(up, d);
      down = std::max(down, -d);
    }
    ups.push_back(up);
    downs.push_back(down);
  }
  // The typical block's largest deflection each way: one side must clearly outweigh the other.
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double up = median(ups), down = median(downs);
  constexpr double kClear = 1.5;
  if (up > kClear * down) return 1;
  if (down > kClear * up) return -1;
  return 0;
}

int PolarityByShape(std::span<const float> x, int rate) {
  std::vector<float> turned(x.size());
  std::transform(x.begin(), x.end(), turned.begin(), [](float v) { return -v; });
  const double up = EcgBeatShape(x, rate).typical, down = EcgBeatShape(turned, rate).typical;
  constexpr double kClear = 1.5;
  if (up > kClear * down) return 1;
  if (down > kClear * up) return -1;
  return 0;
}

BeatShape EcgBeatShape(std::span<const float> x, int rate) {
  BeatShape shape;
  const long long n = static_cast<long long>(x.size());
  if (rate <= 0 || n == 0) return shape;
  // The wave smoothed over 20 ms, one period of 50-Hz hum (most of 60-Hz hum goes too).
  const long long k = std::max<long long>(1, std::llround(rate * 0.02));
  // Working space kept from page to page (each sample of it is written before it is read).
  thread_local std::vector<double> sum;
  thread_local std::vector<float> smooth, lowBefore, lowAfter, before, after, afterTwice;
  thread_local std::vector<float> lows;
  sum.resize(std::size_t(n) + 1);
  sum[0] = 0.0;
  for (long long i = 0; i < n; ++i) sum[std::size_t(i + 1)] = sum[std::size_t(i)] + x[std::size_t(i)];
  smooth.resize(static_cast<std::size_t>(n));
  for (long long i = 0; i < n; ++i) {
    const long long lo = std::max<long long>(0, i - k / 2), hi = std::min<long long>(n, lo + k);
    smooth[std::size_t(i)] = static_cast<float>((sum[std::size_t(hi)] - sum[std::size_t(lo)]) / static_cast<double>(hi - lo));
  }
  // The lowest smoothed sample within 60 ms before each sample and within 60 ms after it; the
  // swing is the smaller of the rise and the fall.
  const long long h = std::max<long long>(1, std::llround(rate * 0.06));
  RunningLows(smooth, h, false, lowBefore, lows);
  RunningLows(smooth, h, true, lowAfter, lows);
  // By the page's ends, where one side is cut short, the side that is whole tells.
  shape.swing.resize(std::size_t(n));
  for (long long i = 0; i < n; ++i) {
    const std::size_t u = std::size_t(i);
    const bool wholeBefore = i >= h, wholeAfter = i + h < n;
    const float low = wholeBefore == wholeAfter ? (wholeBefore ? std::max(lowBefore[u], lowAfter[u])
                                                               : std::min(lowBefore[u], lowAfter[u]))
                                                : (wholeBefore ? lowBefore[u] : lowAfter[u]);
    shape.swing[u] = smooth[u] - low;
  }
  // The typical beat: the median of the largest swing of each 1.5-s stretch.
  const long long block = std::max<long long>(2, rate * 3 / 2);
  std::vector<float> largest;
  for (long long b = 0; b + block <= n; b += block)
    largest.push_back(*std::max_element(shape.swing.begin() + b, shape.swing.begin() + b + block));
  if (largest.empty()) return shape;
  std::nth_element(largest.begin(), largest.begin() + static_cast<std::ptrdiff_t>(largest.size() / 2), largest.end());
  shape.typical = largest[largest.size() / 2];
  // The rise to each sample from the lowest sample within the span of the widest QRS complex
  // before it, and the fall from it to the lowest of the smoothed wave within that span after it:
  // mains hum riding on a T wave does not make it fall as far as a complex does, and each
  // sample keeps its own height, so that a narrow R wave is not lowered by the smoothing.
  const long long q = std::max<long long>(1, std::llround(rate * kQrsSideSeconds));
  RunningLows(x, q, false, before, lows);
  RunningLows(smooth, q, true, after, lows);
  RunningLows(smooth, 2 * q, true, afterTwice, lows);
  shape.side = q;
  shape.rise.resize(std::size_t(n));
  shape.fall.resize(std::size_t(n));
  shape.fallTwice.resize(std::size_t(n));
  for (long long i = 0; i < n; ++i) {
    const std::size_t u = std::size_t(i);
    shape.rise[u] = x[u] - before[u];
    shape.fall[u] = x[u] - after[u];
    shape.fallTwice[u] = x[u] - afterTwice[u];
  }
  return shape;
}
