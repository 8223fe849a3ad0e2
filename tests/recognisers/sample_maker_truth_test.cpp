// The recognisers over signals of the sample maker (tools/make_sample_recording) with the
// levels the sample's settings carry: a beat train of known R peaks, one apnea of each class
// and a hypopnea, a run of leg movements and one alone, and a whole generated night. The
// representative values and R peaks are made from the stored samples as the page pass
// makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/document/epoch_parameter.h"
#include "app/document/epoch_table_bindings.h"
#include "app/document/sleep_dstrb_tables.h"
#include "app/raw/page_sleep_dstrb_values.h"
#include "app/scoring/arousal_lm_snore.h"
#include "app/scoring/resp_event_recognition.h"
#include "tools/make_sample_recording/sample_recording.h"
#include "tools/make_sample_recording/sample_settings.h"

namespace {

constexpr int kEpochS = 30;
// Channels of the human montage.
constexpr int kEcg = 5, kFlow = 6, kThorax = 7, kAbdomen = 8, kLeg = 11;

// A plan of the human montage, all stage 2, with the given events (and the maker's beats).
samples::Plan PlanWith(double hours, samples::Options o, std::vector<samples::Event> events) {
  o.kind = samples::Kind::Human;
  o.hours = hours;
  samples::Plan plan = samples::MakePlan(o);
  std::fill(plan.stages.begin(), plan.stages.end(), samples::kS2);
  std::sort(events.begin(), events.end(),
            [](const samples::Event& a, const samples::Event& b) { return a.onsetSeconds < b.onsetSeconds; });
  plan.events = std::move(events);
  return plan;
}

// The stored samples of the plan's channels, in the channels' physical units.
std::vector<std::vector<float>> Physical(const samples::Plan& plan, std::initializer_list<int> wanted) {
  const auto chans = plan.channels.size();
  std::vector<std::vector<float>> out(chans);
  for (int c : wanted) out[static_cast<std::size_t>(c)].resize(plan.dataCount);
  samples::SignalSource source(plan);
  std::vector<std::int16_t> frame(chans * 4096);
  for (std::uint32_t at = 0; at < plan.dataCount;) {
    const std::size_t n = std::min<std::size_t>(4096, plan.dataCount - at);
    source.Next(n, frame.data());
    for (int c : wanted) {
      const auto& info = plan.channels[static_cast<std::size_t>(c)];
      const double scale = (info.topPhysical - info.bottomPhysical) / 65535.0;
      for (std::size_t i = 0; i < n; ++i)
        out[static_cast<std::size_t>(c)][at + i] =
            static_cast<float>(info.bottomPhysical + (frame[i * chans + static_cast<std::size_t>(c)] + 32768) * scale);
    }
    at += static_cast<std::uint32_t>(n);
  }
  return out;
}

SleepDstrbParam SampleLevels() {
  SleepDstrbParam p;
  SetDefaultSleepDstrbParam(0, &p, 12);
  p.ecgChannel = kEcg;
  p.airFlow.channel = kFlow;
  p.chest.channel = kThorax;
  p.abdomen.channel = kAbdomen;
  p.legLeft.channel = kLeg;
  samples::SetSampleDisturbanceLevels(p);
  return p;
}

// Representative tables of the plan's epochs (stage 2) for the given channels.
struct Tables {
  LyrEpochParameter epochs;
  SleepDstrbTables tables;
  int count = 0;
  std::int32_t word = 0;

  Tables(const samples::Plan& plan, const SleepDstrbParam& p, const std::vector<std::vector<float>>& physical) {
    const int rate = plan.options.rateHz;
    count = static_cast<int>(plan.dataCount / static_cast<std::uint32_t>(rate * kEpochS));
    EXPECT_EQ(epochs.SetNew(count, 0, 12, 0, 1), 1);
    epochs.AllocateRprsntTable();
    for (int slot : {kRprsntAirFlow, kRprsntRespC, kRprsntRespA, kRprsntLMLeft}) epochs.AllocateRprsntSlot(slot, kEpochS);
    const std::pair<int, int> roles[] = {
        {kRprsntAirFlow, kFlow}, {kRprsntRespC, kThorax}, {kRprsntRespA, kAbdomen}, {kRprsntLMLeft, kLeg}};
    const std::size_t perEpoch = static_cast<std::size_t>(rate) * kEpochS;
    for (int e = 0; e < count; ++e) {
      epochs.SetStage(e, static_cast<std::uint8_t>(plan.stages[static_cast<std::size_t>(e)]));
      for (const auto& [slot, ch] : roles) {
        const auto& s = physical[static_cast<std::size_t>(ch)];
        if (s.empty()) continue;
        FillRepresentativeTable(epochs, slot, e, std::span<const float>(s.data() + e * perEpoch, perEpoch), rate,
                                kEpochS);
      }
    }
    const SleepDstrbChannels ch = SleepDstrbChannelsOf(p);
    tables.AllocateRespRcgnz(ch, count * 120);
    tables.AllocateAirFlow(ch, count * 120);
    tables.AllocateRespC(ch, count * 120);
    tables.AllocateRespA(ch, count * 120);
    tables.AllocateLMLeft(ch, count * 300);
    tables.AllocateLMBoth(ch, count * 300);
  }
};

struct MarkRun {
  int first, end;  // points
  std::uint8_t code;
};

std::vector<MarkRun> Runs(const std::vector<std::uint8_t>& t) {
  std::vector<MarkRun> runs;
  for (int i = 0; i < static_cast<int>(t.size()); ++i) {
    const std::uint8_t c = t[static_cast<std::size_t>(i)];
    if (c == 0) continue;
    if (!runs.empty() && runs.back().end == i && runs.back().code == c)
      runs.back().end = i + 1;
    else
      runs.push_back({i, i + 1, c});
  }
  return runs;
}

// ---- R peaks ------------------------------------------------------------------------------

struct BeatCase {
  const char* name;
  double minBpm, maxBpm;
  bool irregular;
  double qrsScale;
  bool downward;   // the complexes point down
  bool labInverts; // the channel inverted as the lab sets it
  bool wander;     // baseline wander
  bool hum;        // mains hum
  double level;    // R-wave level, mV (0: the sample's)
  bool sure = true;  // the finder takes every beat; else only no epoch's rate may be wrong and sure
};

class BeatTrain : public ::testing::TestWithParam<BeatCase> {};

// The page pass over 10 minutes of the maker's ECG finds every planned beat within 20 ms, and
// nothing else; the mean rate is the planned one.
TEST_P(BeatTrain, EveryBeatWithin20Ms) {
  const BeatCase& c = GetParam();
  samples::Options o;
  o.seed = 9;
  o.heartMinBpm = c.minBpm;
  o.heartMaxBpm = c.maxBpm;
  o.irregularBeats = c.irregular;
  o.qrsScale = c.qrsScale;
  o.invertedQrs = c.downward;
  o.baselineWander = c.wander;
  o.mainsHum = c.hum;
  const samples::Plan plan = PlanWith(1.0 / 6.0, o, {});
  std::vector<float> ecg = std::move(Physical(plan, {kEcg})[kEcg]);
  if (c.labInverts)
    for (float& v : ecg) v = -v;
  SleepDstrbParam p = SampleLevels();
  if (c.level > 0) p.ecgPeakLevel = c.level;
  const int rate = plan.options.rateHz;
  const int epochs = static_cast<int>(ecg.size()) / (rate * kEpochS);
  SleepDstrbTables tables;
  tables.AllocateECGTables(SleepDstrbChannelsOf(p), epochs, kEpochS);
  for (int e = 0; e < epochs; ++e) {
    SleepDstrbPageContext ctx;
    ctx.param = &p;
    ctx.tables = &tables;
    ctx.pageStartSecond = static_cast<long long>(e) * kEpochS;
    ctx.recordingEpochs = epochs;
    ctx.currentPageRow = ctx.screening = true;
    WaveChannelPage page;
    page.samples = std::span<const float>(ecg.data() + static_cast<std::size_t>(e) * rate * kEpochS,
                                          static_cast<std::size_t>(rate) * kEpochS);
    page.rate = rate;
    ASSERT_TRUE(WaveFormRespirationTransaction(ctx, kEcg, page));
  }
  const EcgRcgnzTable& found = tables.ECGRcgnz();
  const std::vector<std::uint8_t>& doubts = tables.ECGDoubtful();
  std::vector<double> beats;
  for (double b : plan.beats)
    if (b < epochs * kEpochS - 0.05) beats.push_back(b);
  ASSERT_GT(beats.size(), 300u);
  // Whatever the finder took, an epoch whose heart rate is off is called doubtful.
  for (int e = 0; e < epochs; ++e) {
    const auto from = std::lower_bound(beats.begin(), beats.end(), e * kEpochS);
    const auto to = std::lower_bound(from, beats.end(), (e + 1) * kEpochS);
    const double rr = tables.ECGLFHF()[std::size_t(e)];
    if (to - from < 2 || rr == 0.0 || doubts[std::size_t(e)] != 0) continue;
    const double trueRate = 60.0 * static_cast<double>(to - from - 1) / (*(to - 1) - *from);
    EXPECT_NEAR(60000.0 / rr, trueRate, 0.05 * trueRate) << "epoch " << e;
  }
  if (!c.sure) {
    EXPECT_GT(std::count(doubts.begin(), doubts.end(), 1), 0);
    return;
  }
  std::size_t j = 0, hit = 0;
  for (double b : beats) {
    while (j < static_cast<std::size_t>(found.count) && found.positions[j] / double(rate) < b - 0.02) ++j;
    if (j < static_cast<std::size_t>(found.count) && std::fabs(found.positions[j] / double(rate) - b) <= 0.02) {
      ++hit;
      ++j;
    }
  }
  // Premature beats less than the 300-ms spacing after the beat before are not separate.
  const double expected = c.irregular && c.maxBpm > 100 ? 0.96 : 0.995;
  EXPECT_GE(hit, static_cast<std::size_t>(expected * beats.size())) << hit << " of " << beats.size();
  EXPECT_GE(static_cast<double>(hit), 0.98 * found.count) << "found " << found.count;
  const double trueRate = 60.0 * (beats.size() - 1) / (beats.back() - beats.front());
  const double foundRate =
      60.0 * (found.count - 1) * rate / (found.positions[std::size_t(found.count - 1)] - found.positions[0]);
  EXPECT_NEAR(foundRate, trueRate, c.irregular ? 2.5 : 1.0);
  // The mean R-R interval of an epoch with its beats.
  EXPECT_NEAR(60000.0 / tables.ECGLFHF()[3], trueRate, c.maxBpm > 0 ? 40.0 : 6.0);
  // Each of these leads tells which way its complexes point and no beat is passed over: no
  // epoch is doubtful (premature beats within the spacing are).
  if (!c.irregular) {
    EXPECT_EQ(std::count(doubts.begin(), doubts.end(), 1), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BeatTrain,
    ::testing::Values(BeatCase{"StageRates", 0, 0, false, 1.0, false, false, false, false, 0},
                      BeatCase{"From40To160Irregular", 40, 160, true, 1.0, false, false, false, false, 0},
                      BeatCase{"DownwardInvertedByTheLab", 0, 0, false, 1.0, true, true, false, false, 0},
                      BeatCase{"DownwardAsRecorded", 0, 0, false, 1.0, true, false, false, false, 0},
                      BeatCase{"WanderAndHum", 0, 0, false, 1.0, false, false, true, true, 0},
                      BeatCase{"DownwardWanderAndHum", 0, 0, false, 1.0, true, false, true, true, 0},
                      BeatCase{"SmallWithHumAndItsLevel", 0, 0, false, 0.3, false, false, false, true, 0.28},
                      BeatCase{"SmallDownwardWithHumAndItsLevel", 0, 0, false, 0.3, true, false, false, true, 0.28},
                      BeatCase{"SmallWithHumAtTheSampleLevel", 0, 0, false, 0.3, false, false, false, true, 0, false},
                      BeatCase{"SmallDownwardWithHumAtTheSampleLevel", 0, 0, false, 0.3, true, false, false, true, 0,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- apneas and hypopneas --------------------------------------------------------------------

// One apnea of each class and a hypopnea, a minute of calm breathing apart: each is found once,
// with its class, and nothing else is marked.
TEST(SampleMakerRespiration, OneEventOfEachClass) {
  const std::vector<samples::Event> events = {{"apnea", 120.0, 20.0, "obstructive"},
                                              {"apnea", 240.0, 20.0, "central"},
                                              {"apnea", 360.0, 30.0, "mixed"},
                                              {"hypopnea", 480.0, 20.0, ""}};
  const samples::Plan plan = PlanWith(10.0 / 60.0, {}, events);
  const SleepDstrbParam p = SampleLevels();
  Tables t(plan, p, Physical(plan, {kFlow, kThorax, kAbdomen}));
  LyrRecgnizeSleepDisturbanceResp(RespRecognitionSources{&p, &t.epochs, &t.tables, kEpochS, t.count, &t.word, {}})
      .Recognize();
  EXPECT_EQ(t.word, 1);
  const auto runs = Runs(t.tables.RespRcgnz());
  ASSERT_EQ(runs.size(), 4u);
  const std::uint8_t codes[] = {kRespObstructive, kRespCentral, kRespMixed, kRespHypopnea};
  for (std::size_t k = 0; k < 4; ++k) {
    const double from = runs[k].first * 0.25, to = runs[k].end * 0.25;
    EXPECT_EQ(runs[k].code, codes[k]) << "event at " << events[k].onsetSeconds;
    // Found inside the event, at least its length less two breaths.
    EXPECT_GE(from, events[k].onsetSeconds - 1.0);
    EXPECT_LE(to, events[k].onsetSeconds + events[k].durationSeconds + 1.0);
    EXPECT_GE(to - from, events[k].durationSeconds - 9.0);
  }
}

// ---- leg movements -------------------------------------------------------------------------

// A run of four movements 20 to 30 s apart and one alone, from 0.5 to 5 s long: each is
// marked once over its own stretch.
TEST(SampleMakerLegMovements, RunAndSingleMovement) {
  const std::vector<samples::Event> events = {{"leg_movement", 60.0, 0.5},  {"leg_movement", 85.0, 2.0},
                                              {"leg_movement", 107.0, 5.0}, {"leg_movement", 137.0, 1.0},
                                              {"leg_movement", 260.0, 3.0}};
  const samples::Plan plan = PlanWith(5.0 / 60.0, {}, events);
  const SleepDstrbParam p = SampleLevels();
  Tables t(plan, p, Physical(plan, {kLeg}));
  const SleepDstrbSources src{.param = &p, .epochs = &t.epochs, .tables = &t.tables, .epochCount = t.count,
                              .lmRecognisedWord = &t.word};
  LyrRecognizeLimbMovement(src).Recognize(1);
  const auto runs = Runs(t.tables.LMLeft());
  ASSERT_EQ(runs.size(), events.size());
  for (std::size_t k = 0; k < runs.size(); ++k) {
    EXPECT_NEAR(runs[k].first * 0.1, events[k].onsetSeconds, 0.15);
    EXPECT_NEAR(runs[k].end * 0.1, events[k].onsetSeconds + events[k].durationSeconds, 0.15);
    EXPECT_EQ(t.tables.LMBoth()[static_cast<std::size_t>(runs[k].first)], 2);
  }
}

// ---- a whole generated night --------------------------------------------------------------

// Two and a half hours of the maker's night: nine in ten of its apneas and hypopneas are found
// with their kind, and nine in ten events found are true.
TEST(SampleMakerNight, RespiratoryEventsByKind) {
  samples::Options o;
  o.kind = samples::Kind::Human;
  o.hours = 2.5;
  o.seed = 5;
  const samples::Plan plan = samples::MakePlan(o);
  const SleepDstrbParam p = SampleLevels();
  Tables t(plan, p, Physical(plan, {kFlow, kThorax, kAbdomen}));
  LyrRecgnizeSleepDisturbanceResp(RespRecognitionSources{&p, &t.epochs, &t.tables, kEpochS, t.count, &t.word, {}})
      .Recognize();
  const auto runs = Runs(t.tables.RespRcgnz());
  auto kindOf = [](const samples::Event& e) -> int {
    if (e.type == "hypopnea") return kRespHypopnea;
    if (e.type != "apnea") return 0;
    return e.detail == "central" ? kRespCentral : e.detail == "mixed" ? kRespMixed : kRespObstructive;
  };
  int truth = 0, hit = 0, good = 0;
  for (const samples::Event& e : plan.events) {
    if (kindOf(e) == 0) continue;
    ++truth;
    hit += std::any_of(runs.begin(), runs.end(), [&](const MarkRun& r) {
      return r.code == kindOf(e) && r.first * 0.25 < e.onsetSeconds + e.durationSeconds &&
             e.onsetSeconds < r.end * 0.25;
    });
  }
  for (const MarkRun& r : runs)
    good += std::any_of(plan.events.begin(), plan.events.end(), [&](const samples::Event& e) {
      return r.code == kindOf(e) && r.first * 0.25 < e.onsetSeconds + e.durationSeconds &&
             e.onsetSeconds < r.end * 0.25;
    });
  ASSERT_GE(truth, 15);
  EXPECT_GE(hit * 10, truth * 9) << hit << " of " << truth;
  EXPECT_GE(good * 10, static_cast<int>(runs.size()) * 9) << good << " of " << runs.size();
}

}  // namespace
