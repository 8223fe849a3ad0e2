// The R-peak finder alone over an 8-h night: the ECG's page pass of screening (the beat shape of
// each page, the finder over its epochs, the R-peak list, the mean R-R interval and the doubt of
// each epoch), page after page of 30 s, on a lead at 256 Hz with wide ectopic complexes (a lobe
// and a deep wide trough), a wandering baseline and mains hum; as recorded, and drawn through a
// filter with each beat placed on the recorded lead. No page is drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/document/analysis_param_blocks.h"
#include "app/document/sleep_dstrb_tables.h"
#include "app/raw/page_sleep_dstrb_values.h"

namespace {

constexpr int kRate = 256;
constexpr int kEpochSeconds = 30;
constexpr int kEpochs = 8 * 3600 / kEpochSeconds;
constexpr double kTwoPi = 6.283185307179586;

double Bump(double t, double at, double width) {
  const double x = (t - at) / width;
  return std::exp(-x * x);
}

// The lead: 70 beats a minute, every eighth early and wide.
const std::vector<float>& Night() {
  static const std::vector<float> lead = [] {
    std::vector<float> x(static_cast<std::size_t>(kEpochs) * kEpochSeconds * kRate, 0.0f);
    std::vector<std::pair<double, bool>> beats;
    for (double t = 0.5; t < kEpochs * kEpochSeconds; ) {
      const bool wide = beats.size() % 8 == 7;
      beats.emplace_back(t, wide);
      t += wide ? 1.2 : (beats.size() % 8 == 7 ? 0.55 : 0.86);
    }
    std::size_t b = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      while (b < beats.size() && beats[b].first < t - 0.6) ++b;
      double v = 0.3 * std::sin(kTwoPi * 0.25 * t) + 0.08 * std::sin(kTwoPi * 50.0 * t);
      for (std::size_t k = b; k < beats.size() && beats[k].first < t + 0.2; ++k) {
        const double at = beats[k].first;
        v += beats[k].second
                 ? 1.1 * (Bump(t, at, 0.035) + 0.4 * Bump(t, at + 0.04, 0.02) - 0.43 * Bump(t, at + 0.17, 0.09))
                 : 1.2 * Bump(t, at, 0.012) + 0.25 * Bump(t, at + 0.25, 0.05);
      }
      x[i] = static_cast<float>(v);
    }
    return x;
  }();
  return lead;
}

// The lead as a display filter draws it: averaged over 5 samples (about a 50-Hz low-pass), so
// that each beat the finder takes is placed on the recorded lead's top.
const std::vector<float>& Drawn() {
  static const std::vector<float> drawn = [] {
    const std::vector<float>& x = Night();
    std::vector<float> y(x.size(), 0.0f);
    for (std::size_t i = 2; i + 2 < x.size(); ++i) y[i] = (x[i - 2] + x[i - 1] + x[i] + x[i + 1] + x[i + 2]) / 5.0f;
    return y;
  }();
  return drawn;
}

// The page pass over the night; with `filtered` the pages are those of the drawn lead, and each
// reads its recorded samples as the document gives them.
void RunNight(benchmark::State& state, bool filtered) {
  const std::vector<float>& lead = Night();
  const std::vector<float>& pages = filtered ? Drawn() : lead;
  SleepDstrbParam p;
  p.ecgChannel = 0;
  p.ecgPeakLevel = 0.4;
  p.rWaveInvalidMs = 300.0;
  p.ecgAmplitudeMax = -1.0;
  p.ecgShowPeak = 0;
  std::int32_t beats = 0;
  for (auto _ : state) {
    // The tables are made once for a screening run, not by the finder.
    state.PauseTiming();
    auto tables = std::make_unique<SleepDstrbTables>();
    SleepDstrbChannels roles;
    roles.ecg = 0;
    tables->AllocateECGTables(roles, kEpochs, kEpochSeconds);
    state.ResumeTiming();
    SleepDstrbPageContext ctx;
    ctx.param = &p;
    ctx.tables = tables.get();
    ctx.epochSeconds = kEpochSeconds;
    ctx.pageSeconds = kEpochSeconds;
    ctx.recordingEpochs = kEpochs;
    ctx.currentPageRow = true;
    ctx.screening = true;
    const std::size_t perPage = static_cast<std::size_t>(kRate) * kEpochSeconds;
    for (int page = 0; page < kEpochs; ++page) {
      ctx.pageStartSecond = static_cast<long long>(page) * kEpochSeconds;
      WaveChannelPage wave;
      wave.samples = std::span<const float>(pages.data() + page * perPage, perPage);
      wave.rate = kRate;
      if (filtered)
        wave.readRecorded = [&lead, page, perPage](std::vector<float>& out) {
          out.assign(lead.begin() + static_cast<std::ptrdiff_t>(page * perPage),
                     lead.begin() + static_cast<std::ptrdiff_t>((page + 1) * perPage));
          return true;
        };
      WaveFormRespirationTransaction(ctx, 0, wave);
    }
    beats = tables->ECGRcgnz().count;
    benchmark::DoNotOptimize(beats);
  }
  state.counters["beats"] = beats;
}

void BM_BeatFinderEightHours(benchmark::State& state) { RunNight(state, false); }
void BM_BeatFinderEightHoursUnderFilter(benchmark::State& state) { RunNight(state, true); }
BENCHMARK(BM_BeatFinderEightHours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BeatFinderEightHoursUnderFilter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
