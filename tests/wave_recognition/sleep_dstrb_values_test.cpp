// The page's sleep-disturbance values: representative values per point, ECG R peaks and
// the mean R-R interval on a generated ECG of known rate, arousal peaks in 0.1-s bins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/document/epoch_parameter.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/sleep_dstrb_tables.h"
#include "app/raw/page_sleep_dstrb_values.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/res/resource_store.h"
#include "page_fixture.h"

using namespace wavetest;

namespace {

constexpr int kEpochs = 10;

struct SleepPage {
  SleepDstrbParam param;
  LyrEpochParameter epochTables;
  SleepDstrbTables tables;
  SleepDstrbPageContext ctx;

  explicit SleepPage(int pageSeconds = 30) {
    ctx.param = &param;
    ctx.epochTables = &epochTables;
    ctx.tables = &tables;
    ctx.epochSeconds = 30;
    ctx.pageSeconds = pageSeconds;
    ctx.recordingEpochs = kEpochs;
    ctx.currentPageRow = true;
    EXPECT_EQ(epochTables.SetNew(kEpochs, 0, 16, 1, 1), 1);
    epochTables.AllocateRprsntTable();
    for (int slot = 0; slot < kRprsntSlotCount; ++slot) epochTables.AllocateRprsntSlot(slot, 30);
  }
};

// ---- Representative values ---------------------------------------------------------------

struct RprsntCase {
  int slot;
  int points;      // per 30-s epoch
  float first;     // value of point 0
  float seventh;   // value of point 7
};

// 20 Hz, the sample value is the number of its 0.25-s block: a mean per 0.25 s gives the
// block number, per 0.5 s 2k + 0.5. The deviation kinds run over a signal that is 0 but
// for one 0.1-s block of 100 (samples 14, 15): epoch mean 200 / 600, a point's sum
// 2 x |x - 1/3|.
TEST(RepresentativeValues, EveryKindPerPoint) {
  constexpr int rate = 20;
  std::vector<float> steps(30u * rate), bump(30u * rate, 0.0f);
  for (std::size_t i = 0; i < steps.size(); ++i) steps[i] = static_cast<float>(i / 5);
  bump[14] = bump[15] = 100.0f;
  const float bumpPoint = 2 * (100.0f - 1.0f / 3), quietPoint = 2.0f / 3;
  const RprsntCase cases[] = {
      {kRprsntAirFlow, 120, 0, 7},        {kRprsntRespC, 120, 0, 7},        {kRprsntRespA, 120, 0, 7},
      {kRprsntCPAP, 120, 0, 7},           {kRprsntSpO2, 60, 0.5f, 14.5f},   {kRprsntPosition, 60, 0.5f, 14.5f},
      {kRprsntLMLeft, 300, quietPoint, bumpPoint}, {kRprsntLMRight, 300, quietPoint, bumpPoint},
      {kRprsntSnore, 300, quietPoint, bumpPoint},
  };
  SleepPage page;
  page.ctx.screening = true;
  page.param.airFlow.channel = 0;
  page.param.chest.channel = 1;
  page.param.abdomen.channel = 2;
  page.param.cpapChannel = 3;
  page.param.spo2Channel = 4;
  page.param.positionChannel = 5;
  page.param.legLeft.channel = 6;
  page.param.legRight.channel = 7;
  page.param.snore.channel = 8;
  page.ctx.pageStartSecond = 90;  // epoch 3
  for (int ch = 0; ch <= 8; ++ch)
    ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, ch, Channel(ch < 6 ? steps : bump, rate)));
  for (const RprsntCase& c : cases) {
    const float* v = page.epochTables.Rprsnt(c.slot, 3);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(page.epochTables.RprsntCount(c.slot), c.points) << "slot " << c.slot;
    EXPECT_NEAR(v[0], c.first, 1e-4) << "slot " << c.slot;
    EXPECT_NEAR(v[7], c.seventh, 1e-3) << "slot " << c.slot;
    EXPECT_EQ(page.epochTables.Rprsnt(c.slot, 2)[7], 0.0f) << "another epoch is untouched";
  }
}

TEST(RepresentativeValues, WithoutScreeningOnlySpO2OfTheCurrentRow) {
  constexpr int rate = 20;
  std::vector<float> x(30u * rate, 42.0f);
  for (bool current : {false, true}) {
    SleepPage page;
    page.ctx.screening = false;
    page.ctx.currentPageRow = current;
    page.param.airFlow.channel = 0;
    page.param.spo2Channel = 0;  // one channel in two roles
    page.epochTables.Rprsnt(kRprsntAirFlow, 0)[0] = -1.0f;
    ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 0, Channel(x, rate)));
    EXPECT_EQ(page.epochTables.Rprsnt(kRprsntAirFlow, 0)[0], -1.0f);
    EXPECT_EQ(page.epochTables.Rprsnt(kRprsntSpO2, 0)[59], current ? 42.0f : 0.0f);
  }
}

TEST(RepresentativeValues, PreviewCoversFiveNeighbourPagesEachSide) {
  constexpr int rate = 20;
  struct Case {
    int current, pageCount, expectPages, firstPage;
  };
  for (const Case c : {Case{5, 20, 11, 0}, Case{1, 20, 7, 0}, Case{8, 10, 7, 3}}) {
    SleepPage page;
    page.param.legLeft.channel = 2;
    page.param.spo2Channel = 2;  // not part of the preview
    page.ctx.recordingEpochs = 1000;
    std::vector<int> loaded;
    const int pages = CalcPreviewRepresentValues(page.ctx, 2, rate, c.current, c.pageCount,
                                                 [&](int pg, std::vector<float>& s) {
                                                   loaded.push_back(pg);
                                                   s.assign(30u * rate, 0.0f);
                                                   s[0] = 600.0f;  // mean 1: point 0 = 599 + 1
                                                   return true;
                                                 });
    EXPECT_EQ(pages, c.expectPages);
    ASSERT_EQ(int(loaded.size()), c.expectPages);
    EXPECT_EQ(loaded.front(), c.firstPage);
    if (c.current < kEpochs) {
      EXPECT_FLOAT_EQ(page.epochTables.Rprsnt(kRprsntLMLeft, c.current)[0], 600.0f);
      EXPECT_EQ(page.epochTables.Rprsnt(kRprsntSpO2, c.current)[0], 0.0f);
    }
  }
}

// ---- ECG -----------------------------------------------------------------------------------

// An ECG at 75 beats a minute (R-R 800 ms = 160 samples at 200 Hz): R waves of 120 at
// 0.5 s + k x 0.8 s, 37 in the first 30 s and 38 in the next.
std::vector<float> Ecg(int seconds, double firstS = 0.5, double rrS = 0.8) {
  std::vector<float> x = Silence(seconds);
  for (double t = firstS; t < seconds - 0.05; t += rrS) {
    const long i = std::lround(t * kRate);
    const float shape[] = {40, 80, 120, 80, 40};
    for (int k = 0; k < 5; ++k) x[std::size_t(i - 2 + k)] = shape[k];
  }
  return x;
}

// A lead whose every complex swings down as far and as sharply as it swings up: neither its
// largest deflections nor its steepest tell its direction.
std::vector<float> UpAndDownAlike(int seconds) {
  const std::vector<float> up = Ecg(seconds);
  std::vector<float> both = up;
  for (std::size_t i = 0; i + 10 < up.size(); ++i)
    if (up[i] == 120.0f)
      for (std::size_t k = 0; k < 5; ++k) both[i + 4 + k] = -up[i - 2 + k];
  return both;
}

void SetUpEcg(SleepPage& page) {
  page.param.ecgChannel = 3;
  page.param.ecgPeakLevel = 50;
  page.param.rWaveInvalidMs = 400;
  page.param.ecgAmplitudeMax = -1;
  page.ctx.screening = true;
  page.ctx.pageStartSecond = 120;  // epochs 4 and 5
  SleepDstrbChannels ch;
  ch.ecg = 3;
  page.tables.AllocateECGTables(ch, kEpochs, 30);
}

TEST(EcgPeaks, RPeaksAndMeanRRIntervalOfKnownRate) {
  SleepPage page(60);
  SetUpEcg(page);
  const std::vector<float> x = Ecg(60);
  ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(x)));
  const EcgRcgnzTable& list = page.tables.ECGRcgnz();
  ASSERT_EQ(list.count, 75);
  EXPECT_EQ(list.positions[0], 120 * kRate + 100);
  EXPECT_EQ(list.positions[1] - list.positions[0], 160);
  EXPECT_DOUBLE_EQ(page.tables.ECGLFHF()[4], 800.0);
  EXPECT_DOUBLE_EQ(page.tables.ECGLFHF()[5], 800.0);
}

TEST(EcgPeaks, SinglePeakEpochHasNoInterval) {
  SleepPage page(60);
  SetUpEcg(page);
  const std::vector<float> x = Ecg(60, 10.0, 40.0);  // one beat in each epoch
  page.tables.ECGLFHF()[4] = 123;
  ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(x)));
  EXPECT_EQ(page.tables.ECGRcgnz().count, 2);
  EXPECT_EQ(page.tables.ECGLFHF()[4], 0.0);
}

// The finder allows 200 peaks a second, the list 20: peaks beyond the list's end are
// neither stored nor counted, and the intervals use the listed peaks only.
TEST(EcgPeaks, ListStopsAtItsCapacity) {
  SleepPage page(60);
  SetUpEcg(page);
  page.tables.ECGRcgnz().positions.assign(40, 0);
  const std::vector<float> x = Ecg(60);
  ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(x)));
  EXPECT_EQ(page.tables.ECGRcgnz().count, 40);
  // 37 from epoch 4, then the first three of epoch 5: the last at 0.5 + 39 x 0.8 = 31.7 s.
  EXPECT_EQ(page.tables.ECGRcgnz().positions[39], 120 * kRate + 6340);
  EXPECT_DOUBLE_EQ(page.tables.ECGLFHF()[4], 800.0);
  EXPECT_DOUBLE_EQ(page.tables.ECGLFHF()[5], 800.0);  // from its 3 listed peaks

  // Not screening: ticks only, nothing written.
  SleepPage quiet(60);
  SetUpEcg(quiet);
  quiet.ctx.screening = false;
  ASSERT_TRUE(WaveFormRespirationTransaction(quiet.ctx, 3, Channel(x)));
  EXPECT_EQ(quiet.tables.ECGRcgnz().count, 0);
}

// ---- Positions the recognisers report, and downward leads -----------------------------------

#ifndef NDEBUG
// Every position a recogniser reports goes through one routine, which in test builds stops a
// run that reports a position of a page still drawn late by a causal filter, or one past the
// page it was found on.
TEST(RecordedPositionDeathTest, ADelayedPageOrAPositionOffThePageStopsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<float> x = Ecg(60);
  EXPECT_DEATH(
      {
        SleepPage page(60);
        SetUpEcg(page);
        WaveChannelPage drawn = Channel(x);
        drawn.delay = 4;
        WaveFormRespirationTransaction(page.ctx, 3, drawn);
      },
      "not a recorded one");
  const WaveChannelPage page = Channel(x);
  EXPECT_EQ(page.RecordedPosition(120, 100), 120 * kRate + 100);
  EXPECT_EQ(page.RecordedPosition(120, -30), 120 * kRate - 30);  // the top of a beat on the page before
  EXPECT_DEATH(page.RecordedPosition(120, static_cast<long long>(x.size()) + 1), "not a recorded one");
}
#endif

// The complexes' direction comes from the lead: R waves up, R waves down, complexes as deep
// as they are high (which no side outweighs) and a flat line.
TEST(EcgPeaks, PolarityOfTheLead) {
  const std::vector<float> up = Ecg(30);
  std::vector<float> down = up;
  for (float& v : down) v = -v;
  std::vector<float> both = up;
  for (std::size_t i = 0; i + 4 < both.size(); ++i) {
    if (up[i] == 120.0f) both[i + 4] = -120.0f;
  }
  const struct {
    const char* name;
    const std::vector<float>& x;
    int polarity;
  } cases[] = {{"up", up, 1}, {"down", down, -1}, {"up and down alike", both, 0}, {"flat", Silence(30), 0}};
  for (const auto& c : cases) EXPECT_EQ(EcgPolarity(c.x, kRate), c.polarity) << c.name;
}

// Downward R waves are found where they are; a lead that cannot tell its direction still
// gives its beats, but marks the epochs doubtful and says so on the page.
TEST(EcgPeaks, DownwardFoundAndUndecidedMarkedDoubtful) {
  std::vector<float> down = Ecg(60);
  for (float& v : down) v = -v;
  SleepPage page(60);
  SetUpEcg(page);
  ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(down)));
  ASSERT_EQ(page.tables.ECGRcgnz().count, 75);
  EXPECT_EQ(page.tables.ECGRcgnz().positions[0], 120 * kRate + 100);
  EXPECT_EQ(page.tables.ECGDoubtful()[4], 0);

  const std::vector<float> both = UpAndDownAlike(60);
  SleepPage undecided(60);
  SetUpEcg(undecided);
  ASSERT_TRUE(WaveFormRespirationTransaction(undecided.ctx, 3, Channel(both)));
  EXPECT_GT(undecided.tables.ECGRcgnz().count, 0);
  EXPECT_EQ(undecided.tables.ECGDoubtful()[4], 1);
  EXPECT_EQ(undecided.tables.ECGDoubtful()[5], 1);
  EXPECT_EQ(undecided.tables.ECGDoubtful()[6], 0);  // not on the page
}

// What a display filter adds between the beats is no beat: slow lobes (a high-pass filter's
// ringing, a T wave it raises) that rise and fall by more than the peak level, 0.45 s after each
// beat, neither are listed nor keep the next beat away. A sharp peak that does come between two
// beats is listed, but its epoch is called doubtful, as is one whose beat was passed over (a
// complex the lead shows, too small for the peak level) or taken out.
TEST(EcgPeaks, SlowLobesAreNoBeatsAndIntervalsThatNoHeartMakesAreDoubtful) {
  const struct {
    const char* name;
    double lobeHeight;   // a lobe 0.2 s wide, 0.45 s after each beat; 0 for none
    double extraAt;      // a sharp peak 0.42 s after the beat at this time; 0 for none
    double droppedAt;    // the beat at this time made smaller; 0 for none
    double droppedScale;  // its size then (0: taken out)
    int listed;
    bool epoch4Doubtful;
  } cases[] = {
      {"slow lobes after the beats", 80.0, 0.0, 0.0, 0.0, 75, false},
      {"a sharp peak between two beats", 0.0, 130.9, 0.0, 0.0, 76, true},
      {"a beat passed over", 0.0, 0.0, 130.9, 0.4, 74, true},
      {"a beat taken out", 0.0, 0.0, 130.9, 0.0, 74, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> x = Ecg(60);
    for (double beat = 0.5; beat < 60 - 0.05; beat += 0.8) {
      for (std::size_t i = 0; i < x.size(); ++i) {
        const double d = (double(i) / kRate - (beat + 0.45)) / 0.1;
        x[i] += static_cast<float>(c.lobeHeight * std::exp(-d * d));
      }
    }
    const float shape[] = {40, 80, 120, 80, 40};
    if (c.extraAt > 0)
      for (int k = 0; k < 5; ++k) x[std::size_t(std::lround((c.extraAt - 120 + 0.42) * kRate) - 2 + k)] = shape[k];
    if (c.droppedAt > 0)
      for (int k = 0; k < 5; ++k) x[std::size_t(std::lround((c.droppedAt - 120) * kRate) - 2 + k)] *= static_cast<float>(c.droppedScale);
    SleepPage page(60);
    SetUpEcg(page);
    // Beats may come 200 ms apart, so that the peak between two beats keeps neither away.
    page.param.rWaveInvalidMs = 200;
    ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(x)));
    const EcgRcgnzTable& list = page.tables.ECGRcgnz();
    ASSERT_EQ(list.count, c.listed);
    for (std::int32_t i = 0; i < list.count; ++i) {
      const long long at = list.positions[std::size_t(i)] - 120 * kRate;
      const double beats = (static_cast<double>(at) / kRate - 0.5) / 0.8;
      if (c.extraAt > 0 && at == std::lround((c.extraAt - 120 + 0.42) * kRate)) continue;
      EXPECT_NEAR(beats, std::round(beats), 1e-9) << "a listed peak off the beats at sample " << at;
    }
    EXPECT_EQ(page.tables.ECGDoubtful()[4], c.epoch4Doubtful ? 1 : 0);
    EXPECT_EQ(page.tables.ECGDoubtful()[5], 0);
  }
}

// Where the baseline steps down by one and a half times the peak level just as a page starts,
// after rising slowly over the end of the page before, the top it rose to is no beat: judged
// on the page before (one 60-s page) or across the edge of two pages listed one after the
// other alike, so that the beat 100 ms after the edge is not kept away by it.
TEST(EcgPeaks, ABaselineStepAtAPageEdgeIsNoBeat) {
  std::vector<float> x = Ecg(60);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double t = double(i) / kRate;
    if (t >= 29.6 && t < 30.0) x[i] += static_cast<float>(150.0 * (t - 29.6));  // up to 60
    if (t >= 30.0) x[i] -= 15.0f;                                                  // 75 below
  }
  for (const int pageSeconds : {60, 30}) {
    SCOPED_TRACE(pageSeconds);
    SleepPage page(pageSeconds);
    SetUpEcg(page);
    for (int start = 0; start < 60; start += pageSeconds) {
      page.ctx.pageStartSecond = 120 + start;
      const std::vector<float> part(x.begin() + start * kRate, x.begin() + (start + pageSeconds) * kRate);
      ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(part)));
    }
    const EcgRcgnzTable& list = page.tables.ECGRcgnz();
    ASSERT_EQ(list.count, 75);
    EXPECT_EQ(list.positions[37], (120 * kRate) + std::lround(30.1 * kRate)) << "the beat after the edge";
    EXPECT_EQ(page.tables.ECGDoubtful()[4], 0);
    EXPECT_EQ(page.tables.ECGDoubtful()[5], 0);
  }
}

// A complex as large as a beat 300 ms after one, within the R-wave invalid time of 400 ms, is
// not listed, but its epoch is called doubtful: it is an early beat the list lacks (here one
// that leaves the rhythm as it was, so no interval tells). So is a smaller one that the lead
// shows as a beat (rising and falling as sharply, more than half as far); a lobe less than half
// as large there is not.
TEST(EcgPeaks, AComplexWithinTheInvalidTimeMakesItsEpochDoubtful) {
  for (const auto& [height, doubtful] : {std::pair{120.0f, true}, std::pair{70.0f, true}, std::pair{50.0f, false}}) {
    SCOPED_TRACE(height);
    std::vector<float> x = Ecg(60);
    const float shape[] = {1.0f / 3, 2.0f / 3, 1.0f, 2.0f / 3, 1.0f / 3};
    const long at = std::lround((10.9 + 0.3) * kRate);
    for (int k = 0; k < 5; ++k) x[std::size_t(at - 2 + k)] = height * shape[k];
    SleepPage page(60);
    SetUpEcg(page);
    ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(x)));
    EXPECT_EQ(page.tables.ECGRcgnz().count, 75);
    EXPECT_EQ(page.tables.ECGDoubtful()[4], doubtful ? 1 : 0);
    EXPECT_EQ(page.tables.ECGDoubtful()[5], 0);
  }
}

// A 60-s page of epochs 4 and 5 screened with the ECG drawn as `drawn` through a filter from the
// recorded `recorded`: the beats it lists, and whether it doubted them.
struct ScreenedThroughFilter {
  SleepPage page{60};
  bool screened = false;
  ScreenedThroughFilter(const std::vector<float>& drawn, const std::vector<float>& recorded) {
    SetUpEcg(page);
    screened = WaveFormRespirationTransaction(page.ctx, 3, ChannelWithRecorded(drawn, recorded));
  }
  const EcgRcgnzTable& List() { return page.tables.ECGRcgnz(); }
  // Whether a beat is listed at page sample `at`, or within `within` samples of it.
  bool Listed(long at, long within = 0) {
    const EcgRcgnzTable& list = List();
    return std::any_of(list.positions.data(), list.positions.data() + list.count,
                       [&](std::int32_t p) { return std::labs(long(p) - (120L * kRate + at)) <= within; });
  }
  int Doubtful(int epoch) { return page.tables.ECGDoubtful()[std::size_t(epoch)]; }
};

// A display filter moves no beat: a beat decided on the processed page lies at the recorded
// wave's top near it (here each processed top comes 30 ms late, as a strong high-pass moves a
// broad top), unless the recorded wave still climbs 100 ms off, when the beat keeps the
// processed top and its epoch is doubtful.
TEST(EcgPeaks, ABeatLiesOnTheRecordedTopWhateverTheFilterDraws) {
  const std::vector<float> drawn = Ecg(60, 0.5 + 0.03);
  std::vector<float> ramp(drawn.size());
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i);
  for (const auto& [recorded, first, doubtful] :
       {std::tuple{Ecg(60), 120 * kRate + 100, false}, std::tuple{ramp, 120 * kRate + 106, true}}) {
    SCOPED_TRACE(doubtful);
    ScreenedThroughFilter page(drawn, recorded);
    ASSERT_TRUE(page.screened);
    const EcgRcgnzTable& list = page.List();
    ASSERT_EQ(list.count, 75);
    EXPECT_EQ(list.positions[0], first);
    EXPECT_EQ(list.positions[74] - list.positions[0], 74 * 160);
    EXPECT_EQ(page.Doubtful(4), doubtful ? 1 : 0);
  }
}

// A bump the filter makes look like a beat just before a complex (within the R-wave invalid
// time) gives way to the complex when the complex stands higher on the recorded wave by the
// peak level (50). Its epoch is doubtful only when the bump rises by the peak level on the
// recorded wave too (a beat the complex may have displaced); below it, it is the filter's, and
// the list holds the complex alone, rightly.
TEST(EcgPeaks, ABumpBeforeAComplexGivesWayToItByTheRecordedWave) {
  for (const auto& [recordedBump, doubtful] : {std::pair{40.0f, false}, std::pair{60.0f, true}}) {
    SCOPED_TRACE(recordedBump);
    const float shape[] = {1.0f / 3, 2.0f / 3, 1.0f, 2.0f / 3, 1.0f / 3};
    std::vector<float> drawn = Ecg(60), recorded = Ecg(60);
    const long at = std::lround((10.9 - 0.2) * kRate);  // 200 ms before the beat at 10.9 s
    for (int k = 0; k < 5; ++k) {
      drawn[std::size_t(at - 2 + k)] = 100.0f * shape[k];
      recorded[std::size_t(at - 2 + k)] = recordedBump * shape[k];
    }
    ScreenedThroughFilter page(drawn, recorded);
    ASSERT_TRUE(page.screened);
    ASSERT_EQ(page.List().count, 75);
    EXPECT_TRUE(page.Listed(std::lround(10.9 * kRate)));
    EXPECT_FALSE(page.Listed(at));
    EXPECT_EQ(page.Doubtful(4), doubtful ? 1 : 0);
    EXPECT_EQ(page.Doubtful(5), 0);
  }
}

// A narrow beat that a low-pass lowers below two thirds of a wide complex after it (within the
// R-wave invalid time) is no lobe beside that complex when the recorded wave shows the two as
// alike complexes further apart than the widest complex is wide: the beat is listed and the
// complex passed over (its epoch doubtful), and the lobe the filter draws after that complex,
// beyond the invalid time of the beat, is no beat either (the heart pauses after the complex). Closer together, or with the complex
// half as large again on the recorded wave too, the complex is taken and the narrow top gives
// way to it as a lobe beside it.
TEST(EcgPeaks, ANarrowBeatBeforeAWideComplexIsNoLobeBesideIt) {
  const float narrow[] = {1.0f / 3, 2.0f / 3, 1.0f, 2.0f / 3, 1.0f / 3};
  const float wide[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f};
  const struct {
    double after;          // seconds from the beat at 10.9 s to the wide complex
    float recordedHeight;  // the wide complex's height on the recorded wave (the beat's is 120)
    bool beatListed;
  } cases[] = {{0.275, 120.0f, true}, {0.15, 120.0f, false}, {0.275, 200.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.after << " s, " << c.recordedHeight);
    std::vector<float> drawn = Ecg(60), recorded = Ecg(60);
    const long beat = std::lround(10.9 * kRate), complex = std::lround((10.9 + c.after) * kRate);
    const long lobe = complex + std::lround(0.15 * kRate);
    for (int k = 0; k < 5; ++k) drawn[std::size_t(beat - 2 + k)] = 70.0f * narrow[k];
    for (int k = 0; k < 9; ++k) {
      drawn[std::size_t(complex - 4 + k)] = 120.0f * wide[k];
      recorded[std::size_t(complex - 4 + k)] = c.recordedHeight * wide[k];
    }
    for (int k = 0; k < 5; ++k) drawn[std::size_t(lobe - 2 + k)] = 60.0f * narrow[k];
    // The heart pauses after the early complex: the beat due at 11.7 s comes not.
    const long paused = std::lround(11.7 * kRate);
    for (long k = paused - 2; k <= paused + 2; ++k) drawn[std::size_t(k)] = recorded[std::size_t(k)] = 0.0f;
    ScreenedThroughFilter page(drawn, recorded);
    ASSERT_TRUE(page.screened);
    EXPECT_EQ(page.Listed(beat), c.beatListed);
    EXPECT_EQ(page.Listed(complex), !c.beatListed);
    EXPECT_FALSE(page.Listed(lobe));
    EXPECT_EQ(page.List().count, 74);
    EXPECT_EQ(page.Doubtful(4), 1);
    EXPECT_EQ(page.Doubtful(5), 0);
  }
}

// A jump of the recorded baseline just after a beat (within the R-wave invalid time), which the
// filter draws as a bump, stands higher and rises more than the beat but stays up: it takes no
// beat's place.
TEST(EcgPeaks, AJumpOfTheBaselineAfterABeatTakesNotItsPlace) {
  const float shape[] = {1.0f / 3, 2.0f / 3, 1.0f, 2.0f / 3, 1.0f / 3};
  std::vector<float> drawn = Ecg(60), recorded = Ecg(60);
  const long beat = std::lround(10.9 * kRate), at = std::lround((10.9 + 0.2) * kRate);
  for (int k = 0; k < 5; ++k) drawn[std::size_t(at - 2 + k)] = 100.0f * shape[k];
  for (long k = at - 2; k < at + std::lround(0.3 * kRate); ++k) recorded[std::size_t(k)] = 200.0f;
  ScreenedThroughFilter page(drawn, recorded);
  ASSERT_TRUE(page.screened);
  ASSERT_EQ(page.List().count, 75);
  EXPECT_TRUE(page.Listed(beat));
  EXPECT_FALSE(page.Listed(at, 19));
}

// Three beats the lead does not show (10.9 to 12.5 s): the recorded lead drifts back from a jump
// of the baseline without a complex (a blocked amplifier), or stays at a limit far off (a clipped
// one), or lies on its living baseline (the heart paused, or the lead shows none while it beats).
// The interval across the stretch makes its epoch doubtful for no beat found in each, whatever
// filter draws the page, and names a stretch where the lead shows no heart in the first two.
TEST(EcgPeaks, AnIntervalAcrossAStretchWhereTheLeadShowsNoHeartMakesItsEpochDoubtful) {
  const struct {
    const char* name;
    int kind;  // 0 the living baseline, 1 a drift back from a jump, 2 held at a limit
    bool filtered;  // drawn through a display filter (here: the wave less its 0.2-s mean)
    std::uint8_t causes;
  } cases[] = {
      {"a pause of the heart", 0, false, 0},
      {"a drift back from a jump", 1, false, kEcgDoubtNoHeart},
      {"a drift back from a jump, filtered", 1, true, kEcgDoubtNoHeart},
      {"held at a limit", 2, false, kEcgDoubtNoHeart},
      {"held at a limit, filtered", 2, true, kEcgDoubtNoHeart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> recorded = Ecg(60);
    // The lead's own noise: 3 either way (the peak level is 50, the complexes 120).
    std::uint32_t seed = 12345;
    for (float& v : recorded) {
      seed = seed * 1664525u + 1013904223u;
      v += static_cast<float>(static_cast<double>(seed >> 8) / double(1u << 24) * 6.0 - 3.0);
    }
    const long from = std::lround(10.25 * kRate), to = std::lround(13.2 * kRate);
    for (long i = from; i < to; ++i) {
      const double t = double(i - from) / kRate;
      float& v = recorded[std::size_t(i)];
      if (c.kind == 0) v = static_cast<float>(std::sin(i * 0.7) * 2.0);
      if (c.kind == 1) v = static_cast<float>(300.0 * std::exp(-t / 1.2));
      if (c.kind == 2) v = 400.0f;
    }
    std::vector<float> drawn = recorded;
    if (c.filtered) {
      const long half = kRate / 10;
      for (long i = 0; i < long(recorded.size()); ++i) {
        double sum = 0.0;
        long count = 0;
        for (long j = std::max(0L, i - half); j < std::min(long(recorded.size()), i + half); ++j, ++count) sum += recorded[std::size_t(j)];
        drawn[std::size_t(i)] = static_cast<float>(recorded[std::size_t(i)] - sum / double(count));
      }
    }
    ScreenedThroughFilter page(drawn, recorded);
    ASSERT_TRUE(page.screened);
    const std::vector<std::uint8_t> causes = EcgDoubtCausesOf(page.page.tables);
    EXPECT_EQ(causes[4] & kEcgDoubtNoHeart, c.causes) << int(causes[4]);
    EXPECT_NE(causes[4] & kEcgDoubtNoBeat, 0) << int(causes[4]);
    EXPECT_EQ(page.Doubtful(4), 1);
    EXPECT_EQ(page.Doubtful(5), 0);
    // The time with no beat found: up to the 3.2 s from 10.1 to 13.3 s (a filter's edge at the
    // stretch's end may be taken for a beat), at least 1.75 usual intervals.
    const double noBeat = EcgNoBeatSecondsOf(page.page.tables)[4];
    EXPECT_GE(noBeat, 1.4);
    EXPECT_LE(noBeat, 3.2 + 1e-9);
  }
}

// Where no rhythm of the lead can be read (beats more than two seconds apart), the found beats
// are no yardstick of their own: a heart rate under what a sleeping heart of the kind beats (20 a
// minute for people, 150 for the animals the animal preset stages), or under half the rate of the
// recording's epochs so far, makes the epoch doubtful.
TEST(EcgPeaks, AHeartRateNoSleepingHeartBeatsIsDoubtfulWhereNoRhythmCanBeRead) {
  const struct {
    const char* name;
    bool animals;
    double before;  // the mean R-R interval (ms) of the four epochs before the page
    bool slow;
  } cases[] = {
      {"people, the recording at 25 a minute", false, 2400.0, false},
      {"people, the recording at 60 a minute", false, 1000.0, true},
      {"animals", true, 2400.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> x = Silence(60);
    const float shape[] = {40, 80, 120, 80, 40};
    int k = 0;
    // 25 a minute, each interval 4 % longer or shorter in turn.
    for (double t = 0.5; t < 59.5; t += 2.4 * (k++ % 2 == 0 ? 1.04 : 0.96))
      for (int j = 0; j < 5; ++j) x[std::size_t(std::lround(t * kRate) - 2 + j)] = shape[j];
    SleepPage page(60);
    SetUpEcg(page);
    page.ctx.animals = c.animals;
    for (std::size_t e = 0; e < 4; ++e) page.tables.ECGLFHF()[e] = c.before;
    ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(x)));
    const std::vector<std::uint8_t> causes = EcgDoubtCausesOf(page.tables);
    for (int e : {4, 5}) {
      EXPECT_EQ((causes[std::size_t(e)] & kEcgDoubtSlow) != 0, c.slow) << e;
      EXPECT_EQ(page.tables.ECGDoubtful()[std::size_t(e)], c.slow ? 1 : 0) << e;
    }
  }
}

// Where no rhythm of the lead can be read, an epoch's found rate is judged against the usual rate
// of five other epochs at least, never against one it makes itself: at a recording's start the
// floor alone judges it, and once five other epochs have a found rate it is judged again. Epochs
// at 25 a minute first, after one or after two at 60, are doubted in the end; those at 60 are not.
// (The heart at 60 is irregular, 0.7 to 1.3 s between beats, so that no rhythm is read there
// either.)
TEST(EcgPeaks, ARateWhereNoRhythmCanBeReadIsJudgedAgainstFiveOtherEpochs) {
  constexpr int kPage = 60;
  const struct {
    const char* name;
    int atTwentyFive[2];  // the epochs at 25 a minute
  } cases[] = {
      {"two at 25 a minute first", {0, 1}},
      {"after one at 60", {1, 2}},
      {"after two at 60", {2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> x = Silence(kEpochs * 30);
    const float shape[] = {40, 80, 120, 80, 40};
    std::uint32_t seed = 7;
    int k = 0;
    for (double t = 0.5; t < kEpochs * 30 - 0.5;) {
      for (int j = 0; j < 5; ++j) x[std::size_t(std::lround(t * kRate) - 2 + j)] = shape[j];
      const int epoch = static_cast<int>(t / 30);
      seed = seed * 1664525u + 1013904223u;
      const bool slow = epoch == c.atTwentyFive[0] || epoch == c.atTwentyFive[1];
      t += slow ? 2.4 * (k++ % 2 == 0 ? 1.04 : 0.96) : 0.7 + 0.6 * static_cast<double>(seed >> 8) / double(1u << 24);
    }
    SleepPage page(kPage);
    page.param.ecgChannel = 3;
    page.param.ecgPeakLevel = 50;
    page.param.rWaveInvalidMs = 400;
    page.param.ecgAmplitudeMax = -1;
    SleepDstrbChannels ch;
    ch.ecg = 3;
    page.tables.AllocateECGTables(ch, kEpochs, 30);
    page.ctx.screening = true;
    for (int start = 0; start < kEpochs * 30; start += kPage) {
      page.ctx.pageStartSecond = start;
      const std::vector<float> samples(x.begin() + std::ptrdiff_t(start) * kRate, x.begin() + std::ptrdiff_t(start + kPage) * kRate);
      ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(samples)));
    }
    const std::vector<std::uint8_t> causes = EcgDoubtCausesOf(page.tables);
    for (int e : c.atTwentyFive) {
      EXPECT_NEAR(60000.0 / page.tables.ECGLFHF()[std::size_t(e)], 25.0, 1.0) << e;
      EXPECT_NE(causes[std::size_t(e)] & kEcgDoubtSlow, 0) << "epoch " << e << " at 25 a minute, causes " << int(causes[std::size_t(e)]);
      EXPECT_EQ(page.tables.ECGDoubtful()[std::size_t(e)], 1) << e;
    }
    // The epochs at 60 a minute away from those at 25 (whose intervals across the change are
    // doubted for themselves) stay sure.
    for (int e = c.atTwentyFive[1] + 2; e < kEpochs; ++e)
      EXPECT_EQ(causes[std::size_t(e)], 0) << "epoch " << e << " at 60 a minute";
  }
}

// The note that the beats are doubtful names each cause the pass doubts an epoch for, in
// either language: the complexes' direction, a beat passed over, something else taken for one.
TEST(EcgPeaks, DoubtfulNoteNamesEveryCause) {
  const struct {
    res::Language language;
    std::vector<std::string> causes;
  } languages[] = {
      {res::Language::English,
       {"neither clearly up nor down", "a beat was passed over", "1.75 times the usual",
        "1.5 times after one that was not short", "within the R-wave invalid time",
        "higher on the recorded wave than the beat before it", "top could not be found on the recorded wave",
        "something other than a beat was taken for one", "half the usual", "shows no heart",
        "drifting back from a jump", "no rhythm of the ECG can be read", "slower than a sleeping heart",
        "no beat was found", "a pause of the heart, or a lead that shows none"}},
      {res::Language::Japanese,
       {"向き（上下）を判定できない", "検出されなかった心拍", "1.75倍以上", "短くない間隔の後の1.5倍以上", "R波不応時間内",
        "記録された波形で前の心拍より高い", "記録された波形に心拍の頂点が見つからない", "心拍でない波を心拍として検出",
        "半分以下", "心拍を示さない区間", "跳びから複合波なしに戻る", "リズムを読み取れず", "睡眠中の心拍としては遅すぎる",
        "心拍が検出されなかった", "心臓の休止か、心拍を示さない誘導"}},
  };
  for (const auto& lang : languages) {
    std::string note;
    for (std::uint32_t id = 61702; id <= 61711; ++id) note += res::LoadString(id, lang.language) + "\n";
    for (const std::string& cause : lang.causes) EXPECT_NE(note.find(cause), std::string::npos) << cause << "\n" << note;
  }
  // The time with no beat found, where the note knows it: the longest of the epochs named with it.
  EcgDoubtNote note;
  note.epochs = {{3, kEcgDoubtNoBeat}, {4, kEcgDoubtNoBeat}, {7, kEcgDoubtNoBeat | kEcgDoubtNoHeart}};
  note.noBeatSeconds = {{3, 2.44}, {4, 3.21}, {7, 1.5}};
  const res::Language was = res::CurrentLanguage();
  res::SetLanguage(res::Language::English);
  // Each cause once, after every epoch doubted for it.
  const std::string text = EcgDoubtNoteText(note);
  EXPECT_NE(text.find(" - epoch 7: an R-R interval spans"), std::string::npos) << text;
  EXPECT_NE(text.find(". epoch 3, 4, 7: no beat was found for 3.2 s (an R-R interval of 1.75 times the usual or more): "
                      "a pause of the heart, or a lead that shows none"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("no beat was found"), text.rfind("no beat was found")) << text;
  res::SetLanguage(was);
}

// The note that the beats are doubtful starts at the lead's first sample, but never left of
// where the page's notes may start (right of the channel names drawn over the waves).
TEST(EcgPeaks, DoubtfulNoteStartsNoFurtherLeftThanThePageAllows) {
  const std::vector<float> both = UpAndDownAlike(60);
  for (const int noteLeft : {0, 150}) {
    SCOPED_TRACE(noteLeft);
    SleepPage page(60);
    SetUpEcg(page);
    page.param.ecgShowPeak = 0;
    draw::Image image(700, 60, 32);
    draw::Dc dc(image);
    dc.FillSolidRect(draw::Rect{0, 0, 700, 60}, 0xFFFFFF);
    page.ctx.dc = &dc;
    page.ctx.noteLeft = noteLeft;
    WaveChannelPage wave = Channel(both);
    wave.map = [](int index, draw::Point* p) {
      *p = draw::Point{10 + index / 100, 40};
      return 0;
    };
    ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, wave));
    page.ctx.dc = nullptr;
    ASSERT_EQ(page.tables.ECGDoubtful()[4], 1);
    int first = -1;
    for (int x = 0; x < image.Width() && first < 0; ++x)
      for (int y = 0; y < image.Height(); ++y)
        if (image.GetPixel(x, y) != 0xFFFFFF) {
          first = x;
          break;
        }
    const int start = std::max(12, noteLeft);
    EXPECT_GE(first, start - 1) << "the note starts left of where notes may";
    EXPECT_LE(first, start + 8) << "the note is written where it starts";
  }
}

// The note is wrapped into lines within the page, right of where it may start, and reads to its
// end there, in either language: all of its ink lies on the page, as much ink as the note has
// drawn on one line with room enough, in more than one line.
TEST(EcgPeaks, DoubtfulNoteWrapsWithinThePageAndReadsToItsEnd) {
  const std::vector<float> both = UpAndDownAlike(60);
  const draw::Rect onThePage{0, 0, 400, 150};
  struct Ink {
    int pixels = 0;
    draw::Rect box{1 << 20, 1 << 20, -1, -1};
  };
  const auto drawNote = [&both](const draw::Rect& notePage, int width) {
    SleepPage page(60);
    SetUpEcg(page);
    page.param.ecgShowPeak = 0;
    draw::Image image(width, 300, 32);
    draw::Dc dc(image);
    dc.FillSolidRect(draw::Rect{0, 0, width, 300}, 0xFFFFFF);
    page.ctx.dc = &dc;
    page.ctx.noteLeft = 150;
    page.ctx.notePage = notePage;
    WaveChannelPage wave = Channel(both);
    wave.map = [](int index, draw::Point* p) {
      *p = draw::Point{10 + index / 100, 40};
      return 0;
    };
    EXPECT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, wave));
    page.ctx.dc = nullptr;
    Ink ink;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) {
        if (image.GetPixel(x, y) == 0xFFFFFF) continue;
        ++ink.pixels;
        ink.box = draw::Rect{std::min(ink.box.left, x), std::min(ink.box.top, y), std::max(ink.box.right, x + 1),
                             std::max(ink.box.bottom, y + 1)};
      }
    return ink;
  };
  for (const res::Language language : {res::Language::English, res::Language::Japanese}) {
    SCOPED_TRACE(res::LanguageFolder(language));
    res::SetLanguage(language);
    const Ink oneLine = drawNote(draw::Rect{}, 6000);
    ASSERT_GT(oneLine.pixels, 0);
    ASSERT_GT(oneLine.box.right, onThePage.right) << "a note that would not fit the page on one line";
    const Ink wrapped = drawNote(onThePage, 900);
    EXPECT_GE(wrapped.box.left, 149);
    EXPECT_LE(wrapped.box.right, onThePage.right) << "the note runs off the page's right edge";
    EXPECT_GE(wrapped.box.top, onThePage.top);
    EXPECT_LE(wrapped.box.bottom, onThePage.bottom) << "the note runs off the page's bottom";
    EXPECT_GT(2 * wrapped.box.Height(), 3 * oneLine.box.Height()) << "the note is not wrapped into lines";
    EXPECT_GE(wrapped.pixels, oneLine.pixels * 95 / 100) << "the note is cut";
  }
  res::SetLanguage(res::Language::English);
}

// A page drawn after a run that doubted one of its epochs says so in a note that names the epoch
// and its cause, in a colour other than the ticks', on a ground that hides the wave drawn under
// it, its box meeting neither a tick nor the stage names; every beat the run listed keeps its
// tick whole.
TEST(EcgPeaks, TheDoubtfulNoteNamesItsEpochAndCauseClearOfTicksAndStageNames) {
  std::vector<float> x = Ecg(60);
  const float shape[] = {40, 80, 120, 80, 40};
  const long early = std::lround((10.9 + 0.3) * kRate);  // within the invalid time: doubted
  for (int k = 0; k < 5; ++k) x[std::size_t(early - 2 + k)] = shape[k];
  SleepPage page(60);
  SetUpEcg(page);
  page.param.ecgShowPeak = 1;
  ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(x)));
  ASSERT_EQ(page.tables.ECGDoubtful()[4], 1);
  ASSERT_EQ(page.tables.ECGDoubtful()[5], 0);
  const EcgRcgnzTable& list = page.tables.ECGRcgnz();
  ASSERT_EQ(list.count, 75);

  page.ctx.screening = false;
  constexpr draw::ColorRef kWave = 0x00A000, kGround = 0xE0E0E0, kInk = 0x000000;
  draw::Image image(1300, 100, 32);
  draw::Dc dc(image);
  dc.FillSolidRect(draw::Rect{0, 0, 1300, 100}, 0xFFFFFF);
  // The waves the page drew before the note.
  for (int y = 0; y < 100; y += 3) dc.FillSolidRect(draw::Rect{0, y, 1300, y + 1}, kWave);
  page.ctx.dc = &dc;
  page.ctx.notePage = draw::Rect{0, 0, 1300, 100};
  page.ctx.noteBackground = kGround;
  page.ctx.noteColour = kInk;
  const draw::Rect stageName{600, 50, 700, 80};
  page.ctx.noteKeepClear = {stageName};
  EcgDoubtNote note;
  page.ctx.deferredNote = &note;
  WaveChannelPage wave = Channel(x);
  wave.map = [](int index, draw::Point* p) {
    *p = draw::Point{10 + index / 10, 40};
    return 0;
  };
  ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, wave));
  ASSERT_TRUE(note.due);
  ASSERT_EQ(note.epochs.size(), 1u);
  EXPECT_EQ(note.epochs[0].first, 4);
  EXPECT_NE(note.epochs[0].second & kEcgDoubtClose, 0);
  const std::string text = EcgDoubtNoteText(note);
  EXPECT_NE(text.find("epoch 4:"), std::string::npos) << text;
  EXPECT_NE(text.find(res::LoadString(61706)), std::string::npos) << text;
  DrawEcgDoubtNote(page.ctx, note);
  page.ctx.dc = nullptr;

  draw::Rect ground{1 << 20, 1 << 20, -1, -1};
  for (int y = 0; y < image.Height(); ++y)
    for (int xx = 0; xx < image.Width(); ++xx)
      if (image.GetPixel(xx, y) == kGround)
        ground = draw::Rect{std::min(ground.left, xx), std::min(ground.top, y), std::max(ground.right, xx + 1),
                            std::max(ground.bottom, y + 1)};
  ASSERT_GT(ground.Width() * ground.Height(), 5000) << "no note on the page";
  int ink = 0, waveInside = 0, tickInside = 0;
  const draw::ColorRef tick = page.ctx.ecgTickColour;
  for (int y = ground.top; y < ground.bottom; ++y)
    for (int xx = ground.left; xx < ground.right; ++xx) {
      const draw::ColorRef c = image.GetPixel(xx, y);
      // The note's letters (smoothed at their edges), darker than the ground.
      ink += c != kGround && c != kWave && c != tick &&
                     draw::GetRValue(c) + draw::GetGValue(c) + draw::GetBValue(c) < 3 * 160
                 ? 1
                 : 0;
      waveInside += c == kWave ? 1 : 0;
      tickInside += c == tick ? 1 : 0;
    }
  EXPECT_GT(ink, 200) << "the note is not written in its colour";
  EXPECT_EQ(waveInside, 0) << "the wave shows through the note";
  EXPECT_EQ(tickInside, 0) << "the note's box meets a tick";
  EXPECT_FALSE(ground.left < stageName.right && stageName.left < ground.right && ground.top < stageName.bottom &&
               stageName.top < ground.bottom)
      << "the note's box meets the stage names";
  for (std::int32_t i = 0; i < list.count; ++i) {
    const int at = 10 + int(list.positions[std::size_t(i)] - 120 * kRate) / 10;
    int whole = 0;
    for (int y = 36; y <= 44; ++y) whole += image.GetPixel(at, y) == tick ? 1 : 0;
    EXPECT_EQ(whole, 9) << "the tick of the beat at " << list.positions[std::size_t(i)] << " is hidden";
  }
}

// ---- R peaks across epoch and page edges ---------------------------------------------------

// A heart at 100 a minute sampled at 256 Hz: R waves of 1.1 mV (12 ms wide), a small S wave and
// a T wave of 0.5 mV 250 ms after each R, which only the 300-ms spacing keeps from counting.
// 50 beats fill each 30-s epoch, so every epoch's first beat lies `edgeOffsetS` from its edge.
struct HeartAt100 {
  static constexpr int kEcgRate = 256;
  std::vector<float> x;
  std::vector<long long> beats;  // sample of each R top

  HeartAt100(int seconds, double edgeOffsetS) : x(std::size_t(seconds) * kEcgRate, 0.0f) {
    auto bump = [](double t, double at, double width) { return std::exp(-0.5 * (t - at) * (t - at) / (width * width)); };
    const double first = std::fmod(edgeOffsetS + 0.6, 0.6);
    std::vector<double> times;
    for (double beat = first; beat < seconds - 0.5; beat += 0.6) {
      times.push_back(beat);
      const long from = std::max(0L, std::lround((beat - 0.3) * kEcgRate));
      const long to = std::min(long(x.size()), std::lround((beat + 0.5) * kEcgRate));
      for (long i = from; i < to; ++i) {
        const double t = double(i) / kEcgRate;
        x[std::size_t(i)] += static_cast<float>(1.1 * bump(t, beat, 0.012) - 0.15 * bump(t, beat + 0.03, 0.015) +
                                                0.5 * bump(t, beat + 0.25, 0.05));
      }
    }
    for (double beat : times) {
      const auto near = x.begin() + std::lround(beat * kEcgRate) - 3;
      beats.push_back(std::max_element(near, near + 7) - x.begin());
    }
  }
  // The samples of the page that starts at `startS`.
  std::vector<float> Page(int startS, int seconds) const {
    const auto a = x.begin() + std::ptrdiff_t(startS) * kEcgRate;
    return std::vector<float>(a, a + std::ptrdiff_t(seconds) * kEcgRate);
  }
};

// Columns of the image that hold an R tick (red) on its middle row.
std::vector<int> TickColumns(const draw::Image& image) {
  std::vector<int> columns;
  for (int x = 0; x < image.Width(); ++x)
    if (image.GetPixel(x, 20) == 0x0000FF) columns.push_back(x);
  return columns;
}

// Beats just after the edges (the finder starting afresh there), the top of a beat just before
// an edge (its fall after it) and a T wave just after an edge (its R before it): each beat is
// found once at its own sample, by the run that lists them page after page (two 30-s epochs a
// page) and on a page drawn on its own, before a run and after it.
TEST(EcgPeaks, BeatsAtEpochAndPageEdgesAreFoundOnce) {
  constexpr int kPage = 60, kRate = HeartAt100::kEcgRate;
  for (const double edgeOffset : {0.010, 0.015, 0.020, -0.005, -0.235}) {
    SCOPED_TRACE(edgeOffset);
    const HeartAt100 heart(kEpochs * 30, edgeOffset);
    SleepPage page(kPage);
    page.param.ecgChannel = 3;
    page.param.ecgPeakLevel = 0.4;
    page.param.rWaveInvalidMs = 300;
    page.param.ecgAmplitudeMax = -1;
    page.param.ecgShowPeak = 1;
    SleepDstrbChannels ch;
    ch.ecg = 3;
    page.tables.AllocateECGTables(ch, kEpochs, 30);

    // A page drawn before any run: the finder carries over the edge between its two epochs.
    draw::Image before(kPage * kRate, 40, 32);
    {
      draw::Dc dc(before);
      dc.FillSolidRect(draw::Rect{0, 0, before.Width(), 40}, 0xFFFFFF);
      page.ctx.dc = &dc;
      page.ctx.pageStartSecond = kPage;
      const std::vector<float> samples = heart.Page(kPage, kPage);
      WaveChannelPage wave = Channel(samples, kRate);
      wave.map = [](int index, draw::Point* p) {
        *p = draw::Point{index, 20};
        return 0;
      };
      ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, wave));
      page.ctx.dc = nullptr;
    }
    std::vector<long long> expected;
    for (long long b : heart.beats)
      if (b >= (kPage + 15) * kRate && b < (kPage + 45) * kRate) expected.push_back(b - kPage * kRate);
    std::vector<long long> ticked;
    for (int c : TickColumns(before))
      if (c >= 15 * kRate && c < 45 * kRate) ticked.push_back(c);
    EXPECT_EQ(ticked, expected) << "the beats around the page's middle edge";

    // The run: page after page, each beat listed once at its top.
    page.ctx.screening = true;
    for (int start = 0; start < kEpochs * 30; start += kPage) {
      page.ctx.pageStartSecond = start;
      const std::vector<float> samples = heart.Page(start, kPage);
      ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, Channel(samples, kRate)));
    }
    const EcgRcgnzTable& list = page.tables.ECGRcgnz();
    const std::vector<long long> listed(list.positions.begin(), list.positions.begin() + list.count);
    EXPECT_EQ(listed, heart.beats);
    EXPECT_NEAR(page.tables.ECGLFHF()[3], 600.0, 1.0) << "the mean R-R interval of an epoch";

    // A page drawn after the run ticks the listed beats, those by its edges too.
    page.ctx.screening = false;
    draw::Image after(kPage * kRate, 40, 32);
    {
      draw::Dc dc(after);
      dc.FillSolidRect(draw::Rect{0, 0, after.Width(), 40}, 0xFFFFFF);
      page.ctx.dc = &dc;
      page.ctx.pageStartSecond = 2 * kPage;
      const std::vector<float> samples = heart.Page(2 * kPage, kPage);
      WaveChannelPage wave = Channel(samples, kRate);
      wave.map = [](int index, draw::Point* p) {
        *p = draw::Point{index, 20};
        return 0;
      };
      ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 3, wave));
      page.ctx.dc = nullptr;
    }
    expected.clear();
    for (long long b : heart.beats)
      if (b >= 2 * kPage * kRate && b < 3 * kPage * kRate) expected.push_back(b - 2 * kPage * kRate);
    ticked.clear();
    for (int c : TickColumns(after)) ticked.push_back(c);
    EXPECT_EQ(ticked, expected);
  }
}

// ---- Arousal -------------------------------------------------------------------------------

void SetUpArousal(SleepPage& page) {
  page.param.arousal.channel = 1;
  page.param.arousal.values[0] = 20;  // peak level
  page.ctx.screening = true;
  page.ctx.pageStartSecond = 120;
  SleepDstrbChannels ch;
  ch.arousal = 1;
  page.tables.AllocateArousalTables(ch, kEpochs * 300);
  page.tables.AllocateArousalPageTbl(ch, 30, 60);
}

TEST(ArousalPeaks, PeaksPerTenthOfASecond) {
  for (bool pageMode : {false, true}) {
    SleepPage page(60);
    SetUpArousal(page);
    page.ctx.arousalPageMode = pageMode;
    int runs = 0;
    page.ctx.recognizeArousal = [&](const SleepDstrbPageContext&) { ++runs; };
    std::vector<float> x = Silence(60);
    AddSine(x, 40.0, 10, 10, 50);  // one peak in each 0.1 s of 40.0 .. 41.0 s
    AddSine(x, 50.0, 20, 2, 50);   // two in each 0.1 s of 50.0 .. 50.1 s
    ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 1, Channel(x)));
    const std::vector<std::uint8_t>& bins = page.tables.ArousalPeakNum();
    const std::size_t base = pageMode ? 0 : 1200;  // bins of 0.1 s from the page or recording start
    EXPECT_EQ(bins[base + 400], 1) << "page mode " << pageMode;
    EXPECT_EQ(bins[base + 409], 1);
    EXPECT_EQ(bins[base + 410], 0);
    EXPECT_EQ(bins[base + 500], 2);
    EXPECT_EQ(page.tables.ArousalPageCount(), 12);
    EXPECT_EQ(page.tables.ArousalPageTbl().Get(0), std::uint32_t(120 * kRate + 40 * kRate + 5));
    EXPECT_EQ(runs, 1) << "the page's last epoch held peaks";
  }
}

TEST(ArousalPeaks, RecogniserRunsOnlyWhenTheLastEpochHasPeaks) {
  SleepPage page(60);
    SetUpArousal(page);
  int runs = 0;
  page.ctx.recognizeArousal = [&](const SleepDstrbPageContext&) { ++runs; };
  std::vector<float> x = Silence(60);
  AddSine(x, 10.0, 10, 10, 50);  // first epoch only
  ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 1, Channel(x)));
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(page.tables.ArousalPageCount(), 10);

  // The recording ends inside the page: its last epoch closes the page.
  page.ctx.recordingEpochs = 5;
  ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 1, Channel(x)));
  EXPECT_EQ(runs, 1);
}

// A list that is nearly full takes what fits; the bins still count every peak.
TEST(ArousalPeaks, ListStopsAtItsCapacity) {
  SleepPage page(60);
  SetUpArousal(page);
  const std::int32_t capacity = static_cast<std::int32_t>(page.tables.ArousalPageTbl().Count());
  page.tables.ArousalPageCount() = capacity - 4;
  std::vector<float> x = Silence(60);
  AddSine(x, 40.0, 10, 10, 50);
  ASSERT_TRUE(WaveFormRespirationTransaction(page.ctx, 1, Channel(x)));
  EXPECT_EQ(page.tables.ArousalPageCount(), capacity);
  EXPECT_EQ(page.tables.ArousalPageTbl().Get(std::size_t(capacity) - 1), std::uint32_t(120 * kRate + 40 * kRate + 65));
  EXPECT_EQ(page.tables.ArousalPeakNum()[1200 + 409], 1);
}

}  // namespace

// The shape's rises and falls are the sample's height over the lowest sample within the side
// span before it (of the wave as it is) and after it (of the wave smoothed over 20 ms), and
// within twice the span after it; the swing over 60 ms each way the smaller of the two, the
// side that is whole telling by the page's ends. Against a search of each window, on a noisy
// wave with runs of equal samples, over a page of one 1.5-s stretch and one of ten.
TEST(EcgPeaks, BeatShapeIsTheLowestOfEachWindow) {
  constexpr int kShapeRate = 250;
  for (const std::size_t n : {std::size_t{376}, std::size_t{2501}}) {
    SCOPED_TRACE(n);
    std::vector<float> x(n);
    unsigned seed = 12345;
    for (std::size_t i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      x[i] = (i / 40) % 3 == 1 ? 0.25f : static_cast<float>((seed >> 8) % 2001) / 1000.0f - 1.0f;
    }
    const BeatShape shape = EcgBeatShape(x, kShapeRate);
    const long long side = std::llround(kShapeRate * kQrsSideSeconds), near = std::llround(kShapeRate * 0.06);
    const long long k = std::llround(kShapeRate * 0.02);
    const long long last = static_cast<long long>(n) - 1;
    std::vector<float> smooth(n);
    for (long long i = 0; i <= last; ++i) {
      const long long lo = std::max<long long>(0, i - k / 2), hi = std::min<long long>(last + 1, lo + k);
      double sum = 0.0;
      for (long long j = lo; j < hi; ++j) sum += x[std::size_t(j)];
      smooth[std::size_t(i)] = static_cast<float>(sum / static_cast<double>(hi - lo));
    }
    const auto lowest = [](const std::vector<float>& v, long long a, long long b) {
      return *std::min_element(v.begin() + a, v.begin() + b + 1);
    };
    ASSERT_EQ(shape.rise.size(), n);
    ASSERT_EQ(shape.swing.size(), n);
    EXPECT_EQ(shape.side, side);
    for (long long i = 0; i <= last; ++i) {
      const std::size_t u = std::size_t(i);
      ASSERT_EQ(shape.rise[u], x[u] - lowest(x, std::max(0LL, i - side), i)) << i;
      ASSERT_EQ(shape.fall[u], x[u] - lowest(smooth, i, std::min(last, i + side))) << i;
      ASSERT_EQ(shape.fallTwice[u], x[u] - lowest(smooth, i, std::min(last, i + 2 * side))) << i;
      const float before = lowest(smooth, std::max(0LL, i - near), i), after = lowest(smooth, i, std::min(last, i + near));
      const bool wholeBefore = i >= near, wholeAfter = i + near <= last;
      const float low = wholeBefore == wholeAfter ? (wholeBefore ? std::max(before, after) : std::min(before, after))
                                                  : (wholeBefore ? before : after);
      ASSERT_EQ(shape.swing[u], smooth[u] - low) << i;
    }
  }
}
