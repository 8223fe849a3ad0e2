/*
 * Recognizes apneas and hypopneas over a whole recording from three respiration series: air flow,
 * chest and abdomen. For each series present, Run finds alternating tops and bottoms by hysteresis
 * and rewrites the peak and peak-to-peak tables. It then takes the upper envelope minus the lower
 * one as an amplitude series and marks runs below the hypopnea and then the apnea threshold in
 * that kind's flatness table. The air-flow marks become event codes in two passes, hypopneas first
 * and then apneas, each apnea classed from the chest and abdomen flatness. Running out of memory
 * is reported and ends the run with the tables as far as written.
 */
#include "app/scoring/resp_event_recognition.h"

#include "app/scoring/recog_series.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

using Resp = LyrRecgnizeSleepDisturbanceResp;

constexpr int kStartWindow = 150;  // points of the starting band (37.5 s)
// How far before and after a flat run the marking looks for the breathing it fell from and
// rose to: more than the longest breath.
constexpr double kEdgeSearchS = 10.0;
// Where an event's edge lies on the envelope's slope between the breathing around it (1) and the
// flat run's amplitude (0): a little nearer the breathing than half way, since the envelope
// leaves the full breath only at the last full half cycle, so that half way lies late at the
// start and early at the end (on generated nights the starts and ends then lie within a second
// of the truth and the total apnea time within 2 %).
constexpr double kEdgeShare = 0.6;

// Kind index 0, 1 and 2 are air flow, chest and abdomen; GetRespChannel and GetFullScaleAmplitude
// turn the null for any other index into -1 and 0.0.
const SleepDstrbParam::Respiration* RecordOf(const SleepDstrbParam& p, int kindIndex) {
  switch (kindIndex) {
    case 0: return &p.airFlow;
    case 1: return &p.chest;
    case 2: return &p.abdomen;
    default: return nullptr;
  }
}

// The first n elements of a table, n = min(size, limit).
template <class T>
std::span<T> Head(std::vector<T>& v, std::int64_t limit) {
  // A negative limit gives an empty span and one above the size gives the whole table; for
  // example, size 100 and limit 120 give 100 elements.
  const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(limit, 0, static_cast<std::int64_t>(v.size())));
  return std::span<T>(v.data(), n);
}

void Fill(std::span<std::uint8_t> t, std::int64_t from, std::int64_t to, std::uint8_t code) {
  // The half-open range [from, to) is clipped to the table, so from -3 and to 5 on a 4-element
  // table writes points 0 to 3.
  from = std::max<std::int64_t>(from, 0);
  to = std::min<std::int64_t>(to, static_cast<std::int64_t>(t.size()));
  for (std::int64_t i = from; i < to; ++i) t[static_cast<std::size_t>(i)] = code;
}

}  // namespace

int Resp::SecondsToPoints(double seconds, int pointsPerEpoch, int epochSeconds) {
  if (epochSeconds <= 0 || pointsPerEpoch <= 0) return 0;
  // For example, 10 s with 120 points per 30 s epoch gives 40 points.
  const double pts = seconds * pointsPerEpoch / epochSeconds;
  // The negated comparison also sends NaN to 0, not only zero and negative durations.
  if (!(pts > 0.0)) return 0;
  // Saturates rather than overflowing the int conversion.
  if (pts >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(pts);
}

int Resp::GetRespChannel(const SleepDstrbParam& p, int kindIndex, int* channel, double* peakLevel) {
  const auto* r = RecordOf(p, kindIndex);
  if (!r) {
    *channel = -1;
    *peakLevel = 0.0;
    return -1;
  }
  *channel = r->channel;
  *peakLevel = r->values[kRespPeakLevel];
  // Kind codes follow the kind indices in order, which the switch in Run relies on.
  return kKindAirFlow + kindIndex;
}

double Resp::GetFullScaleAmplitude(const SleepDstrbParam& p, int kindIndex) {
  const auto* r = RecordOf(p, kindIndex);
  return r ? r->values[kRespFullScale] : 0.0;
}

bool Resp::CollectRepresentValues(const LyrEpochParameter& epochs, int slot, int pointsPerEpoch,
                                  std::span<float> out) {
  return sleeprun::CollectSeries(epochs, slot, pointsPerEpoch, out);
}

// The band is taken from the first values, but the scan for the first exit starts at value 0. For
// example, a mean of 0 and a level of 4 give the band [-2, 2], and a first value of 2.5 already
// returns +1.
int Resp::FindStartDirection(std::span<const float> values, double level) {
  const std::size_t m = std::min<std::size_t>(values.size(), kStartWindow);
  if (m == 0) return 0;
  double sum = 0.0;
  for (std::size_t i = 0; i < m; ++i) sum += values[i];
  const double mean = sum / static_cast<double>(m);
  const double upper = mean + level / 2.0;
  const double lower = mean - level / 2.0;
  for (float v : values) {
    if (v > upper) return 1;
    if (v < lower) return -1;
  }
  return 0;
}

int Resp::GetPeakForSleepDisturbance(std::span<const float> values, double level,
                                     std::vector<RespPeakEntry>* tops, std::vector<RespPeakEntry>* bottoms) {
  // Both lists are cleared first, so a return of 0 always leaves them empty.
  tops->clear();
  bottoms->clear();
  const int direction = FindStartDirection(values, level);
  if (direction == 0) return 0;
  bool seekTop = direction > 0;
  double maxV = -std::numeric_limits<double>::infinity();
  double minV = std::numeric_limits<double>::infinity();
  std::int32_t maxI = 0;
  std::int32_t minI = 0;
  // Points are stored as int32, so only the first int32-max values are scanned.
  const auto n = static_cast<std::int32_t>(std::min<std::size_t>(values.size(), std::numeric_limits<std::int32_t>::max()));
  for (std::int32_t i = 0; i < n; ++i) {
    const double v = values[static_cast<std::size_t>(i)];
    if (seekTop) {
      if (v > maxV) {
        maxV = v;
        maxI = i;
      } else if (v <= maxV - level) {
        tops->push_back({maxI, static_cast<float>(maxV)});
        seekTop = false;
        // The bottom search starts from the value that confirmed the top, not from the top itself.
        minV = v;
        minI = i;
      }
    } else {
      if (v < minV) {
        minV = v;
        minI = i;
      } else if (v >= minV + level) {
        bottoms->push_back({minI, static_cast<float>(minV)});
        seekTop = true;
        maxV = v;
        maxI = i;
      }
    }
  }
  return 1;
}

std::vector<RespPeakEntry> Resp::MergePeaks(std::span<const RespPeakEntry> tops,
                                            std::span<const RespPeakEntry> bottoms) {
  // On a tie of first points, the bottoms lead.
  const bool topFirst = !tops.empty() && (bottoms.empty() || tops[0].point < bottoms[0].point);
  const auto first = topFirst ? tops : bottoms;
  const auto second = topFirst ? bottoms : tops;
  std::vector<RespPeakEntry> out;
  out.reserve(tops.size() + bottoms.size());
  std::size_t a = 0;
  std::size_t b = 0;
  // If the list whose turn it is has run out, the rest of the other list is dropped; for example,
  // leading list sizes 2 and 3 give 4 entries.
  for (bool firstsTurn = true;; firstsTurn = !firstsTurn) {
    if (firstsTurn) {
      if (a >= first.size()) break;
      out.push_back(first[a++]);
    } else {
      if (b >= second.size()) break;
      out.push_back(second[b++]);
    }
  }
  return out;
}

std::vector<RespPeakEntry> Resp::PeakToPeakAmplitudes(std::span<const RespPeakEntry> tops,
                                                      std::span<const RespPeakEntry> bottoms) {
  const auto merged = MergePeaks(tops, bottoms);
  std::vector<RespPeakEntry> out;
  if (merged.size() < 2) return out;
  out.reserve(merged.size() - 1);
  for (std::size_t i = 1; i < merged.size(); ++i)
    out.push_back({merged[i].point, std::fabs(merged[i].value - merged[i - 1].value)});
  return out;
}

void Resp::BuildEnvelope(std::span<const RespPeakEntry> peaks, std::span<float> out) {
  const auto n = static_cast<std::int64_t>(out.size());
  if (n == 0) return;
  if (peaks.empty()) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  // The lower bound is -1 rather than 0, so a negative first point makes the fill before it write
  // nothing.
  auto clampIndex = [n](std::int64_t i) { return std::clamp<std::int64_t>(i, -1, n - 1); };
  const std::int64_t first = clampIndex(peaks.front().point);
  for (std::int64_t p = 0; p <= first; ++p) out[static_cast<std::size_t>(p)] = peaks.front().value;
  std::int64_t done = first;  // last point written
  for (std::size_t k = 1; k < peaks.size(); ++k) {
    const std::int64_t e = peaks[k - 1].point;
    const std::int64_t l = peaks[k].point;
    // Peaks that do not move forward are skipped, which also keeps the division below off zero.
    if (l <= e) continue;
    const double ev = peaks[k - 1].value;
    const double lv = peaks[k].value;
    const std::int64_t to = clampIndex(l);
    // For example, peaks (10, 4) and (20, 8) give 6.0 at point 15.
    for (std::int64_t p = std::max<std::int64_t>(e + 1, 0); p <= to; ++p)
      out[static_cast<std::size_t>(p)] = static_cast<float>(ev + (lv - ev) * static_cast<double>(p - e) /
                                                                     static_cast<double>(l - e));
    // done tracks the furthest point written, so the tail fill after the last peak cannot
    // overwrite an interpolated stretch.
    done = std::max(done, to);
  }
  const float last = peaks.back().value;
  const std::int64_t lastIndex = std::max(clampIndex(peaks.back().point), done);
  for (std::int64_t p = lastIndex + 1; p < n; ++p) out[static_cast<std::size_t>(p)] = last;
}

void Resp::ClearPeaklessGaps(std::span<const RespPeakEntry> tops, std::span<const RespPeakEntry> bottoms,
                             int gapPoints, int marginPoints, std::span<float> amplitude) {
  const auto n = static_cast<std::int64_t>(amplitude.size());
  // previous starts at 0, so the stretch before the first peak is also checked.
  std::int64_t previous = 0;
  for (const auto& peak : MergePeaks(tops, bottoms)) {
    const std::int64_t c = peak.point;
    // For example, margin 4, gap 40, previous 100 and next peak 160: since 160 > 148, points 105
    // to 155 are zeroed.
    if (c > previous + 2 * static_cast<std::int64_t>(marginPoints) + gapPoints) {
      const std::int64_t from = std::max<std::int64_t>(previous + marginPoints + 1, 0);
      const std::int64_t to = std::min<std::int64_t>(c - marginPoints - 1, n - 1);
      for (std::int64_t p = from; p <= to; ++p) amplitude[static_cast<std::size_t>(p)] = 0.0f;
    }
    previous = c;
  }
}

void Resp::MarkFlatRuns(std::span<const float> amplitude, float threshold, int minRun, std::uint8_t code,
                        std::span<std::uint8_t> flags, int maxWiden, float calm) {
  const auto n = static_cast<std::int64_t>(std::min(amplitude.size(), flags.size()));
  auto amp = [&](std::int64_t i) { return static_cast<double>(amplitude[static_cast<std::size_t>(i)]); };
  std::int64_t start = -1;
  // Going to i == n closes a run that reaches the end of the series.
  for (std::int64_t i = 0; i <= n; ++i) {
    const bool flat = i < n && amplitude[static_cast<std::size_t>(i)] < threshold;
    if (flat) {
      if (start < 0) start = i;
      continue;
    }
    if (start < 0) continue;
    std::int64_t from = start, to = i;
    if (maxWiden > 0) {
      // The envelope runs in a straight line from the last full breath to the first small one
      // and back, so it passes the level only about a breath inside the event. The event runs
      // from where the amplitude has fallen part of the way (kEdgeShare) from the breathing
      // before it to the run's own, to where it has risen as far towards the breathing after
      // it. Before the run,
      // breathing deeper than the calm breath (the recovery from an event just before) counts as
      // calm: the fall from it to the calm breath is not this event's.
      auto reference = [&](std::int64_t k) { return calm > 0.0f ? std::min(amp(k), static_cast<double>(calm)) : amp(k); };
      double inner = 0.0;
      for (std::int64_t k = start; k < i; ++k) inner += amp(k);
      // inner is the mean amplitude inside the flat run, the 0 end of the kEdgeShare scale.
      inner /= static_cast<double>(i - start);
      std::int64_t top = start;  // the top of the fall before the run
      while (top > 0 && start - top < maxWiden && amp(top - 1) > amp(top)) --top;
      // For example, inner 1 and a reference of 11 give a fallHalf of 1 + 0.6 x 10 = 7. The start
      // then moves back over points below 7, but never past the top.
      const double fallHalf = inner + kEdgeShare * (reference(top) - inner);
      while (from > top && amp(from - 1) < fallHalf) --from;
      std::int64_t rise = i;  // the top of the rise after it
      while (rise < n && rise + 1 < n && rise - i < maxWiden && amp(rise + 1) > amp(rise)) ++rise;
      // A run that reaches the end (i == n) is not widened forward.
      if (rise < n) {
        const double riseHalf = inner + kEdgeShare * (amp(rise) - inner);
        while (to < rise && amp(to) < riseHalf) ++to;
      }
    }
    // The minimum length is checked on the widened span, so widening can let a short run through.
    if (to - from >= minRun) Fill(flags, from, to, code);
    start = -1;
  }
}

void Resp::AlignAmplitudeMarkers(std::array<std::span<float>, 3> amplitudes) {
  // Only the common length of the non-empty series is aligned.
  std::size_t n = std::numeric_limits<std::size_t>::max();
  bool any = false;
  for (const auto& a : amplitudes)
    if (!a.empty()) {
      n = std::min(n, a.size());
      any = true;
    }
  if (!any) return;
  for (std::size_t p = 0; p < n; ++p) {
    bool marked = false;
    // The match is on exactly 2.0.
    for (const auto& a : amplitudes) marked = marked || (!a.empty() && a[p] == 2.0f);
    if (!marked) continue;
    for (auto& a : amplitudes)
      if (!a.empty()) a[p] = 2.0f;
  }
}

int Resp::JudgeEffortFlatness(std::span<const std::uint8_t> effort, int p, int q, int lagPoints, int minFlatRun) {
  if (q <= p) return 0;
  const auto size = static_cast<std::int64_t>(effort.size());
  // Points outside the table read as 0, which is not a flat mark.
  auto at = [&](std::int64_t i) { return i >= 0 && i < size ? effort[static_cast<std::size_t>(i)] : 0; };
  // s becomes the last apnea-flat point in [p, q), or p - 1 if there is none.
  std::int64_t s = static_cast<std::int64_t>(p) - 1;
  for (std::int64_t i = static_cast<std::int64_t>(q) - 1; i >= p; --i)
    if (at(i) == kFlatApnea) {
      s = i;
      break;
    }
  std::int64_t flat = 0;
  std::int64_t run = 0;
  // Going to s + 1 closes the last run inside [p, s]; flat runs shorter than minFlatRun do not
  // count.
  for (std::int64_t i = p; i <= s + 1; ++i) {
    if (i <= s && at(i) == kFlatApnea) {
      ++run;
      continue;
    }
    if (run > 0 && run >= minFlatRun) flat += run;
    run = 0;
  }
  const double share = static_cast<double>(flat) / static_cast<double>(static_cast<std::int64_t>(q) - p);
  // For example, with p 0, q 80 and lag 20: effort flat over 0 to 79 gives s 79, which is within
  // lag, and share 1, so the result is 1. Effort flat over 0 to 59 gives q - 1 - s = 20, which is
  // not within lag, and share 0.75, so the result is 2. No flat effort gives share 0, so the
  // result is 0.
  if (static_cast<std::int64_t>(q) - 1 - s < lagPoints) return share >= 0.5 ? 1 : 0;
  return share >= 0.25 ? 2 : 0;
}

std::uint8_t Resp::ApneaClass(int abdomen, int chest) {
  auto one = [](int r) -> std::uint8_t {
    // A single judgement of 1 gives central, 2 gives mixed and 0 gives obstructive.
    return r == 1 ? kRespCentral : r == 2 ? kRespMixed : kRespObstructive;
  };
  if (abdomen < 0) return chest < 0 ? std::uint8_t{kRespObstructive} : one(chest);
  if (chest < 0) return one(abdomen);
  // With both channels present, an abdomen judgement of 1 defers to the chest, 2 is mixed unless
  // the chest judgement is 0, and 0 is obstructive.
  if (abdomen == 1) return one(chest);
  if (abdomen == 2) return chest == 0 ? std::uint8_t{kRespObstructive} : std::uint8_t{kRespMixed};
  return kRespObstructive;
}

void Resp::ClassifyRespEvents(Pass pass, std::span<const std::uint8_t> airFlow, int minEvent, int lagPoints,
                              const Effort& abdomen, const Effort& chest, std::span<std::uint8_t> events) {
  // The hypopnea pass runs first, so the apnea pass can overwrite and clear its codes.
  const std::uint8_t code = pass == kHypopneaPass ? kFlatHypopnea : kFlatApnea;
  const auto n = static_cast<std::int64_t>(airFlow.size());
  const auto eventCount = static_cast<std::int64_t>(events.size());
  std::int64_t p = 0;
  while (p < n) {
    if (airFlow[static_cast<std::size_t>(p)] != code) {
      ++p;
      continue;
    }
    std::int64_t q = p;
    if (pass == kApneaPass) {
      while (q < n && airFlow[static_cast<std::size_t>(q)] == kFlatApnea) ++q;
    } else {
      while (q < n && airFlow[static_cast<std::size_t>(q)] != 0) ++q;
    }
    if (q - p >= minEvent) {
      if (pass == kHypopneaPass) {
        // Fill clips to the events table, which may be shorter than the air-flow flags.
        Fill(events, p, q, kRespHypopnea);
      } else {
        const int pi = static_cast<int>(p);
        const int qi = static_cast<int>(q);
        const int a = abdomen.Present() ? JudgeEffortFlatness(abdomen.flags, pi, qi, lagPoints, abdomen.minFlatRun) : -1;
        const int c = chest.Present() ? JudgeEffortFlatness(chest.flags, pi, qi, lagPoints, chest.minFlatRun) : -1;
        // The apnea code overwrites any hypopnea code the first pass wrote here.
        Fill(events, p, q, ApneaClass(a, c));
        // A hypopnea joined to the new apnea through non-zero codes is part of it.
        for (std::int64_t i = std::min(p, eventCount) - 1; i >= 0 && events[static_cast<std::size_t>(i)] != 0; --i)
          if (events[static_cast<std::size_t>(i)] == kRespHypopnea) events[static_cast<std::size_t>(i)] = 0;
        for (std::int64_t i = q; i < eventCount && events[static_cast<std::size_t>(i)] != 0; ++i)
          if (events[static_cast<std::size_t>(i)] == kRespHypopnea) events[static_cast<std::size_t>(i)] = 0;
      }
    }
    // Point q is either past the end or holds a mark that ended the run, so the scan resumes after
    // it.
    p = q + 1;
  }
}

void Resp::Report(const char* method) const {
  // An empty reporter makes this a no-op.
  if (src_.report) src_.report(method);
}

void Resp::Recognize() {
  // Running out of memory for the work series ends the run; the tables keep what
  // was written so far.
  try {
    Run();
  } catch (const std::bad_alloc&) {
    Report("LyrRecgnizeSleepDisturbanceResp::Recognize");
  } catch (const std::length_error&) {
    Report("LyrRecgnizeSleepDisturbanceResp::Recognize");
  }
}

void Resp::Run() {
  // Without settings, epochs or tables, nothing is written and the recognised word stays as it
  // was.
  if (!src_.param || !src_.epochs || !src_.tables) return;
  const SleepDstrbParam& prm = *src_.param;
  const LyrEpochParameter& epochs = *src_.epochs;
  SleepDstrbTables& t = *src_.tables;
  // The air-flow flatness table is needed, and at least one effort table.
  if (t.AirFlow().empty() || (t.RespC().empty() && t.RespA().empty())) return;
  if (src_.epochCount <= 0 || !epochs.Rprsnt(kRprsntAirFlow, 0)) return;
  const int r = LyrEpochParameter::GetRprsntNumResp(src_.epochSeconds);
  if (r <= 0) return;
  const std::int64_t n64 = static_cast<std::int64_t>(r) * src_.epochCount;
  // Series with more points than int32 can index are refused, since peak points are int32.
  if (n64 > std::numeric_limits<std::int32_t>::max()) return;
  const auto n = static_cast<std::size_t>(n64);
  auto points = [&](double seconds) { return SecondsToPoints(seconds, r, src_.epochSeconds); };

  SleepDstrbChannels ch;
  ch.airFlow = prm.airFlow.channel;
  ch.chest = prm.chest.channel;
  ch.abdomen = prm.abdomen.channel;

  static constexpr int kSlots[3] = {kRprsntAirFlow, kRprsntRespC, kRprsntRespA};
  std::vector<std::uint8_t>* flagTables[3] = {&t.AirFlow(), &t.RespC(), &t.RespA()};
  RespPeakTable* ppTables[3] = {&t.AirFlowPPAmp(), &t.RespCPPAmp(), &t.RespAPPAmp()};

  // With peakTablesOnly, the envelope buffers are never used, so they stay empty.
  std::vector<float> values(n), upper(src_.peakTablesOnly ? 0 : n), lower(src_.peakTablesOnly ? 0 : n);
  std::array<std::vector<float>, 3> amplitude;
  std::vector<RespPeakEntry> tops, bottoms;

  for (int k = 0; k < 3; ++k) {
    int channel = -1;
    double peakLevel = 0.0;
    const int kind = GetRespChannel(prm, k, &channel, &peakLevel);
    // A skipped kind leaves its amplitude vector empty, which later passes use to skip it again.
    if (kind == -1 || channel == -1) continue;
    // The one values buffer is refilled for each kind.
    if (!CollectRepresentValues(epochs, kSlots[k], r, values)) continue;
    try {
      // A failed push_back keeps the peaks found so far; the tables below are sized from them.
      GetPeakForSleepDisturbance(values, peakLevel, &tops, &bottoms);
    } catch (const std::bad_alloc&) {  // go on with the peaks found so far
      Report("LyrRecgnizeSleepDisturbanceResp::GetPeakForSleepDisturbance");
    }

    // Peak tables, replaced on every run.
    const auto topCount = static_cast<int>(tops.size());
    const auto bottomCount = static_cast<int>(bottoms.size());
    switch (kind) {
      case kKindAirFlow:
        t.AllocateAirFlowPeakTopTbl(ch, topCount);
        t.AllocateAirFlowPeakBottomTbl(ch, bottomCount);
        // The size matches what PeakToPeakAmplitudes yields for alternating lists, one fewer than
        // all peaks.
        t.AllocateAirFlowPPAmpTbl(ch, std::max(topCount + bottomCount - 1, 0));
        break;
      case kKindChest:
        t.AllocateRespCPeakTopTbl(ch, topCount);
        t.AllocateRespCPeakBottomTbl(ch, bottomCount);
        t.AllocateRespCPPAmpTbl(ch, std::max(topCount + bottomCount - 1, 0));
        break;
      default:
        t.AllocateRespAPeakTopTbl(ch, topCount);
        t.AllocateRespAPeakBottomTbl(ch, bottomCount);
        t.AllocateRespAPPAmpTbl(ch, std::max(topCount + bottomCount - 1, 0));
        break;
    }
    if (topCount > 0) t.SetRespPeakTbl(kind, 1, tops.data());
    if (bottomCount > 0) t.SetRespPeakTbl(kind, -1, bottoms.data());
    const auto pp = PeakToPeakAmplitudes(tops, bottoms);
    RespPeakTable& ppTable = *ppTables[k];
    // The copy is capped at the allocated table size.
    const std::size_t ppCount = std::min(pp.size(), ppTable.entries.size());
    std::copy_n(pp.begin(), ppCount, ppTable.entries.begin());
    ppTable.count = static_cast<std::int32_t>(ppCount);
    if (src_.peakTablesOnly) continue;

    BuildEnvelope(tops, upper);
    BuildEnvelope(bottoms, lower);
    auto& amp = amplitude[static_cast<std::size_t>(k)];
    amp.resize(n);
    // Amplitude is the upper envelope minus the lower one, in the signal's units.
    for (std::size_t p = 0; p < n; ++p) amp[p] = upper[p] - lower[p];

    const auto& rec = *RecordOf(prm, k);
    const int margin = points(1.0);
    // The gap is the minimum event length, so any stretch without peaks that is longer than an
    // event plus two margins reads as zero amplitude.
    ClearPeaklessGaps(tops, bottoms, points(rec.values[kRespHypopneaMinS]), margin, amp);
    ClearPeaklessGaps(tops, bottoms, points(rec.values[kRespApneaMinS]), margin, amp);
    // The threshold is a percentage of full scale; for example, 50 on a full scale of 200 gives
    // 100.
    const auto threshold = static_cast<float>(rec.values[kRespHypopneaLevel] * 0.01 * GetFullScaleAmplitude(prm, k));
    // Full scale is passed as calm, so a recovery breath above it does not pull the event start
    // early.
    MarkFlatRuns(amp, threshold, points(rec.values[kRespHypopneaMinS]), kFlatHypopnea, Head(*flagTables[k], n64),
                 points(kEdgeSearchS), static_cast<float>(GetFullScaleAmplitude(prm, k)));
  }

  if (src_.peakTablesOnly) return;

  // Runs before the apnea marking, so the thresholds below see the aligned amplitudes.
  AlignAmplitudeMarkers({std::span<float>(amplitude[0]), std::span<float>(amplitude[1]),
                         std::span<float>(amplitude[2])});

  // Apnea marks are written after hypopnea marks and overwrite them within their runs.
  for (int k = 0; k < 3; ++k) {
    const auto& amp = amplitude[static_cast<std::size_t>(k)];
    if (amp.empty()) continue;
    const auto& rec = *RecordOf(prm, k);
    const auto threshold = static_cast<float>(rec.values[kRespApneaLevel] * 0.01 * GetFullScaleAmplitude(prm, k));
    MarkFlatRuns(amp, threshold, points(rec.values[kRespApneaMinS]), kFlatApnea, Head(*flagTables[k], n64),
                 points(kEdgeSearchS), static_cast<float>(GetFullScaleAmplitude(prm, k)));
  }

  const auto airFlowFlags = Head(t.AirFlow(), n64);
  // Effort flat runs shorter than the effort's hypopnea minimum do not count when judging an
  // apnea.
  const Effort abdomen{Head(t.RespA(), n64), points(prm.abdomen.values[kRespHypopneaMinS])};
  const Effort chest{Head(t.RespC(), n64), points(prm.chest.values[kRespHypopneaMinS])};
  const int lag = points(prm.airFlow.values[kRespLagS]);
  const auto events = Head(t.RespRcgnz(), n64);
  // The hypopnea pass must run before the apnea pass; see ClassifyRespEvents.
  ClassifyRespEvents(kHypopneaPass, airFlowFlags, points(prm.airFlow.values[kRespHypopneaMinS]), lag, abdomen,
                     chest, events);
  ClassifyRespEvents(kApneaPass, airFlowFlags, points(prm.airFlow.values[kRespApneaMinS]), lag, abdomen, chest,
                     events);

  // The word is set only when the run finishes, not when it returns early or an exception ends it.
  if (src_.recognisedWord) *src_.recognisedWord = 1;
}
