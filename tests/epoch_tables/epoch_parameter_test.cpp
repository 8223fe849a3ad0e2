/*
 * Tests for LyrEpochParameter and for the packed byte layout of LyrEpochRec. SetNew sizes the
 * per-epoch tables from an epoch count, the epoch seconds and further counts and switches. Tests
 * then write through SetStage, SetCandidate, SetEpochFlag or the returned pointers and read back
 * through GetStage, GetCandidates and the accessors. Each of these returns 1 on success and 0 on
 * rejected input. Out-of-memory cases are forced with FailNthAllocation and observed through the
 * SetFailureReporter callback, while AllocationHookGuard resets the hook when a test exits, even
 * after a failed assertion.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/document/epoch_parameter.h"
#include "platform/res/resource_store.h"
#include "tests/epoch_tables/allocation_hook_guard.h"
#include "tests/support/table_allocation_faults.h"

namespace {

// StoreEpochRec writes 16-bit counts low byte first: 0x0102 at offset 84 becomes 0x02 then 0x01.
// candidate[19] landing on byte 22 puts the candidate bytes from offset 3. LoadEpochRec must give
// back a struct whose first kEpochRecBytes bytes equal the zero-initialised original.
TEST(EpochRecord, FieldsLieAtTheirStoredOffsets) {
  LyrEpochRec rec{};
  rec.stage[0] = 4;
  rec.candidate[19] = 7;
  rec.wave[kWaveDelta].durationMs = 1.0f;
  rec.wave[kWaveSpindle].count = 0x0102;
  rec.wave[kWaveBand3].count = 0x0304;
  rec.kComplex.count = 0x0506;
  rec.remsBoth = 0x0708;
  rec.emg = -2.0f;
  std::array<std::uint8_t, kEpochRecBytes> bytes{};
  StoreEpochRec(rec, bytes);

  auto f32At = [&](std::size_t at) {
    float v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  EXPECT_EQ(bytes[0], 4);
  EXPECT_EQ(bytes[22], 7);
  EXPECT_EQ(f32At(28), 1.0f);
  EXPECT_EQ(bytes[84], 0x02);
  EXPECT_EQ(bytes[85], 0x01);
  EXPECT_EQ(bytes[144], 0x04);
  EXPECT_EQ(bytes[164], 0x06);
  EXPECT_EQ(bytes[180], 0x08);
  EXPECT_EQ(f32At(184), -2.0f);

  LyrEpochRec back = LoadEpochRec(bytes);
  EXPECT_EQ(std::memcmp(&back, &rec, kEpochRecBytes), 0);
}

// Mode 1 merges 6 into 5, mode 2 also merges 4 into 3, and mode 3 or any higher mode merges 4, 5
// and 6 into 3. Codes 24 to 26 merge onto 25 and 23 the same way, and every other code passes
// through.
TEST(EpochParameter, GetStageMergesCodesByStageType) {
  // code, then the expected code under modes 0, 1, 2, 3 and 7 ("3 and above").
  struct Row {
    std::uint8_t code, m0, m1, m2, m3, m7;
  };
  const Row rows[] = {
      {4, 4, 4, 3, 3, 3},      {5, 5, 5, 5, 3, 3},      {6, 6, 5, 5, 3, 3},
      {24, 24, 24, 23, 23, 23}, {25, 25, 25, 25, 23, 23}, {26, 26, 25, 25, 23, 23},
      {1, 1, 1, 1, 1, 1},      {3, 3, 3, 3, 3, 3},      {7, 7, 7, 7, 7, 7},
      {20, 20, 20, 20, 20, 20}, {27, 27, 27, 27, 27, 27}, {0, 0, 0, 0, 0, 0},
  };
  LyrEpochParameter t;
  // One epoch is enough: each row overwrites epoch 0 and reads only its newest code, history index
  // 0.
  ASSERT_EQ(t.SetNew(1, 30, 1, 1, 1), 1);
  for (const Row& r : rows) {
    t.SetStage(0, r.code);
    const int modes[] = {0, 1, 2, 3, 7};
    const std::uint8_t expected[] = {r.m0, r.m1, r.m2, r.m3, r.m7};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(t.GetStage(modes[i], 0, 0), expected[i]) << "code " << int(r.code) << " mode " << modes[i];
  }
}

TEST(EpochParameter, SetStageKeepsTwoPreviousCodes) {
  LyrEpochParameter t;
  ASSERT_EQ(t.SetNew(3, 30, 2, 0, 1), 1);
  // GetStage's third argument counts back in time: 0 is the newest code (4), 1 the previous (2)
  // and 2 the one before (1).
  for (std::uint8_t code : {1, 2, 4}) EXPECT_EQ(t.SetStage(1, code), 1);
  EXPECT_EQ(t.GetStage(0, 1, 0), 4);
  EXPECT_EQ(t.GetStage(0, 1, 1), 2);
  EXPECT_EQ(t.GetStage(0, 1, 2), 1);
  // The same code again still shifts the history.
  t.SetStage(1, 4);
  EXPECT_EQ(t.GetStage(0, 1, 1), 4);
  EXPECT_EQ(t.GetStage(0, 1, 2), 2);
  // Neighbours untouched; out-of-range input reads 0 and writes nothing.
  EXPECT_EQ(t.GetStage(0, 0, 0), 0);
  // Epoch 3 is past the three epochs SetNew made, so the call returns 0 and changes nothing.
  EXPECT_EQ(t.SetStage(3, 1), 0);
  EXPECT_EQ(t.SetStage(-1, 1), 0);
  EXPECT_EQ(t.GetStage(0, 3, 0), 0);
  // History depth is three, so index 3 reads 0, as does index -1.
  EXPECT_EQ(t.GetStage(0, 1, 3), 0);
  EXPECT_EQ(t.GetStage(0, 1, -1), 0);

  // A table never given SetNew has no epochs, so both calls return 0.
  LyrEpochParameter empty;
  EXPECT_EQ(empty.SetStage(0, 1), 0);
  EXPECT_EQ(empty.GetStage(0, 0, 0), 0);
}

TEST(EpochParameter, FirstCandidateWinsUntilCleared) {
  LyrEpochParameter t;
  ASSERT_EQ(t.SetNew(2, 30, 1, 1, 1), 1);
  EXPECT_EQ(t.SetCandidate(1, 5, 3), 1);
  // Slot 5 already holds 3, so this nonzero code still returns 1 but is not stored.
  EXPECT_EQ(t.SetCandidate(1, 5, 4), 1);
  EXPECT_EQ(t.Record(1)->candidate[5], 3);
  // Writing 0 empties the slot, so the next nonzero code, 26, is accepted.
  EXPECT_EQ(t.SetCandidate(1, 5, 0), 1);
  EXPECT_EQ(t.Record(1)->candidate[5], 0);
  EXPECT_EQ(t.SetCandidate(1, 5, 26), 1);
  // Slot 20 is past the last slot (19) and epoch 2 past the two epochs, so both calls return 0.
  EXPECT_EQ(t.SetCandidate(1, 20, 3), 0);
  EXPECT_EQ(t.SetCandidate(2, 0, 3), 0);

  std::uint8_t out[kCandidateCount];
  ASSERT_EQ(t.GetCandidates(2, 1, out), 1);
  EXPECT_EQ(out[5], 25);  // merged like GetStage
  EXPECT_EQ(out[0], 0);
  // Filling out with 9 first shows that a rejected call, here for out-of-range epoch 2, still
  // zeroes the whole buffer.
  std::memset(out, 9, sizeof out);
  EXPECT_EQ(t.GetCandidates(0, 2, out), 0);
  for (std::uint8_t c : out) EXPECT_EQ(c, 0);
}

TEST(EpochParameter, EpochFlagsExistOnlyInLearningMode) {
  LyrEpochParameter plain;
  // The sixth SetNew argument turns on learning mode, and only with it does an epoch get a flag
  // array.
  ASSERT_EQ(plain.SetNew(4, 30, 1, 1, 1, 0), 1);
  EXPECT_EQ(plain.SetEpochFlag(0, 3, 0), 0);

  LyrEpochParameter learning;
  ASSERT_EQ(learning.SetNew(4, 30, 1, 1, 1, 1), 1);
  // SetEpochFlag takes epoch, value, flag index, and index 4 is rejected below, so each epoch
  // holds flags 0 to 3.
  EXPECT_EQ(learning.SetEpochFlag(2, 7, 1), 1);
  EXPECT_EQ(learning.EpochFlags(2)[1], 7);
  EXPECT_EQ(learning.SetEpochFlag(2, 7, 4), 0);
  EXPECT_EQ(learning.SetEpochFlag(4, 7, 0), 1);  // epoch N is ignored
  EXPECT_EQ(learning.EpochFlags(4), nullptr);
}

// Each GetRprsntNum* multiplies the epoch seconds by a fixed rate per kind. LM, snore and arousal
// give 10 per second, respiration and CPAP 4, SpO2 and position 2. So SpO2 at 30 s gives 60 and at
// 5 s gives 10.
TEST(EpochParameter, ValuesPerEpochOfEachInterval) {
  struct Row {
    int (*fn)(int);
    int seconds, expected;
  };
  const Row rows[] = {
      {LyrEpochParameter::GetRprsntNumLM, 30, 300},     {LyrEpochParameter::GetRprsntNumSpO2, 30, 60},
      {LyrEpochParameter::GetRprsntNumResp, 10, 40},    {LyrEpochParameter::GetRprsntNumCPAP, 4, 16},
      {LyrEpochParameter::GetRprsntNumPosition, 5, 10}, {LyrEpochParameter::GetRprsntNumSnore, 3, 30},
      {LyrEpochParameter::GetRprsntNumArousal, 4, 40},  {LyrEpochParameter::GetRprsntNumSpO2, 5, 10},
  };
  for (const Row& r : rows) EXPECT_EQ(r.fn(r.seconds), r.expected) << r.seconds << " s";
}

TEST(EpochParameter, SetNewShapesBandAndChannelArrays) {
  LyrEpochParameter t;
  ASSERT_EQ(t.SetNew(3, 30, 4, 0, 1), 1);
  // No band channel still gives one-entry band arrays.
  ASSERT_NE(t.BandValues(2, 11), nullptr);
  // With a band channel count of 0, band arrays still lie one entry apart, so each holds one
  // value; band indices run 0 to 11.
  EXPECT_EQ(t.BandValues(1, 0) + 1, t.BandValues(1, 1));
  EXPECT_EQ(t.BandValues(3, 0), nullptr);
  EXPECT_EQ(t.BandValues(0, 12), nullptr);

  ASSERT_EQ(t.SetNew(3, 30, 4, 3, 1), 1);
  // With 3 band channels, consecutive band arrays lie three floats apart.
  EXPECT_EQ(t.BandValues(0, 0) + 3, t.BandValues(0, 1));
  for (int kind : {kChMin, kChMax, kChMean, kChAbsMax, kChIntegral, kChCoefVariation})
    ASSERT_NE(t.ChValues(2, kind), nullptr) << kind;
  // Cross counts have their own integer accessor, ChCrossCount, so ChValues refuses that kind.
  EXPECT_EQ(t.ChValues(0, kChCrossCount), nullptr);
  ASSERT_NE(t.ChCrossCount(2), nullptr);
  // Arrays of neighbouring epochs and kinds do not overlap.
  t.ChValues(1, kChCoefVariation)[3] = 5.0f;
  t.ChCrossCount(1)[3] = 9;
  EXPECT_EQ(t.ChValues(2, kChMin)[0], 0.0f);
  EXPECT_EQ(t.ChValues(1, kChIntegral)[3], 0.0f);
  EXPECT_EQ(t.ChCrossCount(2)[0], 0);
}

TEST(EpochParameter, SetNewWithoutRecordsKeepsThemAcrossAGrowingCount) {
  LyrEpochParameter t;
  ASSERT_EQ(t.SetNew(10, 30, 2, 1, 1, 1), 1);
  t.SetStage(9, 3);
  t.Record(9)->emg = 4.5f;
  t.Record(9)->wave[kWaveAlpha].count = 6;
  t.SetEpochFlag(9, 2, 3);

  // A fifth argument of 0 keeps the records and flag arrays and extends them from 10 to 40 epochs
  // instead of rebuilding them.
  ASSERT_EQ(t.SetNew(40, 30, 2, 1, 0, 1), 1);
  EXPECT_EQ(t.EpochCount(), 40);
  EXPECT_EQ(t.Records().size(), 40u);
  EXPECT_EQ(t.GetStage(0, 9, 0), 3);
  EXPECT_EQ(t.Record(9)->wave[kWaveAlpha].count, 6);
  EXPECT_EQ(t.Record(9)->emg, 0.0f);  // every SetNew clears the EMG value
  EXPECT_EQ(t.EpochFlags(9)[3], 2);
  // The new epochs are usable and start empty.
  EXPECT_EQ(t.GetStage(0, 39, 0), 0);
  EXPECT_EQ(t.SetStage(39, 1), 1);
  EXPECT_EQ(t.SetEpochFlag(39, 1, 0), 1);
  EXPECT_EQ(t.EpochFlags(39)[0], 1);

  // With records requested everything starts over.
  ASSERT_EQ(t.SetNew(40, 30, 2, 1, 1), 1);
  EXPECT_EQ(t.GetStage(0, 9, 0), 0);
  // This call gives no learning argument, and no flag arrays remain afterwards.
  EXPECT_FALSE(t.HasEpochFlags());
}

TEST(EpochParameter, OutOfMemoryInSetNewIsReportedAndLeavesNoTables) {
  AllocationHookGuard guard;
  // Fixing the language makes the reported text match the English literal below.
  res::SetLanguage(res::Language::English);
  std::vector<std::string> messages;
  LyrEpochParameter t;
  t.SetFailureReporter([&](const std::string& m) { messages.push_back(m); });
  ASSERT_EQ(t.SetNew(5, 30, 2, 1, 1), 1);
  t.SetStage(1, 2);

  FailNthAllocation(2);  // records succeed, the band arrays fail
  // A failed SetNew returns 0 and reports once: the method name, a newline, then the localized
  // out-of-memory text.
  EXPECT_EQ(t.SetNew(8, 30, 2, 1, 0), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "LyrEpochParameter::SetNew\nFail to get memory.");
  // Every sized table is dropped, so the epoch count is 0 and stage reads fall back to 0.
  EXPECT_EQ(t.EpochCount(), 0);
  EXPECT_FALSE(t.HasBandEntries());
  EXPECT_EQ(t.ChValues(0, kChMin), nullptr);
  EXPECT_EQ(t.GetStage(0, 1, 0), 0);
  // The records were kept (withRecords 0): a later SetNew finds them again.
  ASSERT_EQ(t.SetNew(8, 30, 2, 1, 0), 1);
  // The stage written before the failure comes back because SetNew kept the records through it.
  EXPECT_EQ(t.GetStage(0, 1, 0), 2);
}

TEST(EpochParameter, RepresentativeSlotsNeedTheirEntries) {
  AllocationHookGuard guard;
  std::vector<std::string> messages;
  LyrEpochParameter t;
  t.SetFailureReporter([&](const std::string& m) { messages.push_back(m); });
  ASSERT_EQ(t.SetNew(3, 30, 1, 1, 1), 1);

  // Before AllocateRprsntTable there is no slot table, so this call creates nothing.
  t.AllocateRprsntSpO2(30);
  EXPECT_EQ(t.Rprsnt(kRprsntSpO2, 0), nullptr);  // no entries yet

  t.AllocateRprsntTable();
  t.AllocateRprsntSpO2(30);
  t.AllocateRprsntLMLeft(30);
  ASSERT_NE(t.Rprsnt(kRprsntSpO2, 2), nullptr);
  // Counts follow GetRprsntNum* for 30 s. Epoch 1's SpO2 array starts 60 floats after epoch 0's,
  // so epochs of one kind lie back to back.
  EXPECT_EQ(t.RprsntCount(kRprsntSpO2), 60);
  EXPECT_EQ(t.RprsntCount(kRprsntLMLeft), 300);
  EXPECT_EQ(t.Rprsnt(kRprsntSpO2, 0) + 60, t.Rprsnt(kRprsntSpO2, 1));
  EXPECT_EQ(t.Rprsnt(kRprsntSnore, 0), nullptr);

  t.Rprsnt(kRprsntSpO2, 1)[59] = 97.0f;
  // Reallocating an existing kind gives fresh zeroed values rather than keeping the old ones.
  t.AllocateRprsntSpO2(30);  // allocating again gives zeroed values
  EXPECT_EQ(t.Rprsnt(kRprsntSpO2, 1)[59], 0.0f);

  // The first allocation, the CPAP array itself, fails. The report is the bare method name,
  // without the memory text SetNew adds.
  FailNthAllocation(1);
  t.AllocateRprsntCPAP(30);
  EXPECT_EQ(t.Rprsnt(kRprsntCPAP, 0), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "LyrEpochParameter::AllocateRprsntCPAP");

  // FreeRprsntSpO2 frees that one kind only, and FreeRprsnt frees the slot table together with
  // every kind in it.
  t.FreeRprsntSpO2();
  EXPECT_EQ(t.Rprsnt(kRprsntSpO2, 0), nullptr);
  EXPECT_NE(t.Rprsnt(kRprsntLMLeft, 0), nullptr);
  t.FreeRprsnt();
  EXPECT_FALSE(t.HasRprsntTable());
  EXPECT_EQ(t.Rprsnt(kRprsntLMLeft, 0), nullptr);
}

TEST(EpochParameter, ClearAllZeroesEveryTableAndKeepsIt) {
  LyrEpochParameter t;
  ASSERT_EQ(t.SetNew(2, 30, 2, 2, 1, 1), 1);
  t.AllocateRprsntTable();
  t.AllocateRprsntAirFlow(30);
  t.SetStage(1, 5);
  t.SetCandidate(1, 0, 5);
  t.Record(1)->emg = 3.0f;
  t.SetEpochFlag(1, 1, 2);
  t.BandValues(1, 11)[1] = 2.0f;
  t.ChValues(1, kChMean)[1] = 2.0f;
  t.ChCrossCount(1)[1] = 2;
  t.Rprsnt(kRprsntAirFlow, 1)[119] = 2.0f;

  // ClearAll zeroes records, flags, band, channel, cross-count and representative values but keeps
  // every array and the epoch count.
  EXPECT_EQ(t.ClearAll(30), 1);
  LyrEpochRec zero{};
  EXPECT_EQ(std::memcmp(t.Record(1), &zero, sizeof zero), 0);
  EXPECT_EQ(t.EpochFlags(1)[2], 0);
  EXPECT_EQ(t.BandValues(1, 11)[1], 0.0f);
  EXPECT_EQ(t.ChValues(1, kChMean)[1], 0.0f);
  EXPECT_EQ(t.ChCrossCount(1)[1], 0);
  EXPECT_EQ(t.Rprsnt(kRprsntAirFlow, 1)[119], 0.0f);
  EXPECT_EQ(t.EpochCount(), 2);
}

TEST(EpochParameter, FreeingKeepsWhatWasAsked) {
  LyrEpochParameter t;
  ASSERT_EQ(t.SetNew(2, 30, 2, 2, 1), 1);
  // FreeBandValues(1) frees the band value arrays yet keeps the band entries.
  t.FreeBandValues(1);
  EXPECT_TRUE(t.HasBandEntries());
  EXPECT_EQ(t.BandValues(0, 0), nullptr);
  // FreeAll(0) frees every table except the records, and FreeAll(1) frees the records as well.
  t.FreeAll(0);
  EXPECT_TRUE(t.HasRecords());
  EXPECT_FALSE(t.HasBandEntries());
  EXPECT_EQ(t.ChCrossCount(0), nullptr);
  t.FreeAll(1);
  EXPECT_FALSE(t.HasRecords());
}

}  // namespace
