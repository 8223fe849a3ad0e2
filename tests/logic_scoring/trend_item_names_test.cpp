// Trend item names, units, scale ranges and draw types.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/document/trend_item_names.h"
#include "app/stored_settings/program_settings.h"
#include "platform/res/resource_store.h"

namespace {

// The range tables are globals, so copies taken when the fixture is built, before SetUp, are put
// back in TearDown; without that, writes by SetTrendItemRange would reach later tests.
struct TrendItems : testing::Test {
  WaveFormRecognitionParam waveForm;
  FFTBandParam fftBand;
  SleepDstrbParam sleepDstrb;
  std::array<LyrChInfo, 2> channels;
  TrendItemSource src;
  TrendRangeTable savedUpper = TrendRangeUpper, savedLower = TrendRangeLower;

  void SetUp() override {
    res::SetLanguage(res::Language::English);
    waveForm.bands[WaveFormRecognitionParam::kBand1].name = "Sigma";
    fftBand.bands[0].name = "Delta";
    fftBand.bands[1].name = "Theta";
    channels[0].name = "C3-A2";
    channels[0].unit = "uV";
    channels[1].name = "O1-A2";
    channels[1].unit = "mV";
    // The source keeps pointers to these members, so the changes to fftBand.unit and sleepDstrb
    // later in the test are seen without building it again.
    src = {&waveForm, &fftBand, &sleepDstrb, channels};
  }
  void TearDown() override {
    TrendRangeUpper = savedUpper;
    TrendRangeLower = savedLower;
  }
};

// Every name is looked up when the array is built, before the first check, with the settings from
// SetUp. Items, sub-items and channel indexes outside the listed combinations give an empty
// string: items 0 and 25, sub 12 of item 21, and channel index 2 when only two channels exist.
TEST_F(TrendItems, NamesAndUnits) {
  struct Case {
    const char* what;
    std::string got, expected;
  } cases[] = {
      {"item 1", GetTrendItemName(src, 1), "Delta"},
      {"free wave 1 by its own name", GetTrendItemName(src, 5), "Sigma"},
      {"item 0", GetTrendItemName(src, 0), ""},
      {"item 25", GetTrendItemName(src, 25), ""},
      {"21/7", GetTrendItemFullName(src, 21, 7), "Theta_Ratio"},
      {"21/0", GetTrendItemFullName(src, 21, 0), "Delta_Power"},
      {"21/12", GetTrendItemFullName(src, 21, 12), ""},
      {"13/4", GetTrendItemFullName(src, 13, 4), "LF/HF"},
      {"10/4 not listed", GetTrendItemFullName(src, 10, 4), ""},
      {"12/0 has no text", GetTrendItemFullName(src, 12, 0), ""},
      {"15/5", GetTrendItemFullName(src, 15, 5), "RR(mean)"},
      {"20/0/1", GetTrendSubItemName(src, 20, 0, 1), "PLMs(LM Counts)"},
      {"20/3/0", GetTrendSubItemName(src, 20, 3, 0), ""},
      {"22/0/1 channel name", GetTrendSubItemName(src, 22, 0, 1), "O1-A2"},
      {"21/0/2 beyond the channels", GetTrendSubItemName(src, 21, 0, 2), ""},
      {"unit 21/2", GetTrendItemUnit(src, 21, 2, 0), "uV^2"},
      {"unit 21/8", GetTrendItemUnit(src, 21, 8, 1), "%"},
      {"unit 21/2 no channel", GetTrendItemUnit(src, 21, 2, 5), ""},
      {"unit 1/4", GetTrendItemUnit(src, 1, 4, 0), "Hz"},
      {"unit 10/4", GetTrendItemUnit(src, 10, 4, 0), ""},
      {"unit 10/2", GetTrendItemUnit(src, 10, 2, 0), "msec."},
      {"unit 20/1/2", GetTrendItemUnit(src, 20, 1, 2), "sec."},
      {"unit 20/1/1", GetTrendItemUnit(src, 20, 1, 1), ""},
      {"unit 22/6", GetTrendItemUnit(src, 22, 6, 0), "%"},
      {"draw type 1", GetDrawTypeName(1), "Crossbar"},
      {"draw type 4", GetDrawTypeName(4), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  // Unit 1 drops the squared suffix: the same lookup gave "uV^2" above and gives "uV" here.
  fftBand.unit = 1;  // amplitude: the unit alone
  EXPECT_EQ(GetTrendItemUnit(src, 21, 2, 0), "uV");

  // With two positions in use, index 1 gives its name while index 2 gives nothing even though a
  // name is set for it; -1 also gives nothing.
  sleepDstrb.positionsInUse = 2;
  sleepDstrb.positions[1].name = "Left";
  sleepDstrb.positions[2].name = "Prone";
  EXPECT_EQ(GetPositionName(sleepDstrb, 1), "Left");
  EXPECT_EQ(GetPositionName(sleepDstrb, 2), "");
  EXPECT_EQ(GetPositionName(sleepDstrb, -1), "");
}

// Each case's fourth field is the expected result, 1 or 0. Type 3 is allowed only on some
// sub-items, for example 15/1 but not 15/2, and 16/4 allows type 2 but not type 3.
TEST_F(TrendItems, DrawTypesAllowed) {
  struct Case { int item, sub, type, allowed; } cases[] = {
      {15, 1, 3, 1}, {15, 2, 3, 0}, {14, 0, 3, 0}, {16, 4, 3, 0}, {16, 4, 2, 1},
      {17, 0, 3, 0}, {17, 1, 3, 1}, {1, 0, 3, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDrawTypeAllowed(c.item, c.sub, c.type), c.allowed) << c.item << "/" << c.sub << "/" << c.type;
}

// Mode 1 keeps only the real bounds, so the integer bound reads back 0. Mode 0 keeps only the
// integer bounds, so the real bound reads 0. An entry that is not listed reads back all zeros.
TEST_F(TrendItems, RangesKeepTheFormOfTheirMode) {
  struct Case { int channel, item, sub, index; std::uint16_t mode; bool listed; } cases[] = {
      {0, 1, 0, 0, 1, true},  {0, 1, 1, 0, 0, true},  {0, 7, 2, 0, 0, true}, {0, 7, 5, 0, 1, true},
      {0, 10, 3, 0, 1, true}, {0, 10, 4, 0, 0, false}, {0, 12, 1, 0, 0, false}, {0, 16, 5, 0, 1, true},
      {0, 17, 0, 0, 1, true}, {0, 17, 1, 0, 0, true},  {0, 20, 0, 2, 0, true}, {0, 20, 0, 3, 0, false},
      {0, 21, 11, 0, 1, true}, {31, 22, 6, 0, 1, true}, {32, 22, 0, 0, 0, false}, {0, 24, 0, 0, 0, true},
      {0, 24, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channel << "/" << c.item << "/" << c.sub << "/" << c.index);
    // Every case writes the same bounds, 9 and 2 as integers and 7.5 and 0.25 as reals, so only
    // the mode and whether the entry is listed decide what comes back.
    SetTrendItemRange(c.channel, c.item, c.sub, c.index, c.mode, 9, 2, 7.5, 0.25);
    const TrendItemRange r = GetTrendItemRange(c.channel, c.item, c.sub, c.index);
    EXPECT_EQ(r.mode, c.mode);
    if (!c.listed) {
      EXPECT_EQ(r.upperInt, 0);
      EXPECT_EQ(r.upperReal, 0.0);
      EXPECT_EQ(r.lowerReal, 0.0);
    } else if (c.mode == 1) {
      EXPECT_EQ(r.upperInt, 0);
      // Item 17's position scale is kept in whole numbers.
      EXPECT_EQ(r.upperReal, c.item == 17 ? 8.0 : 7.5);
      EXPECT_EQ(r.lowerReal, c.item == 17 ? 0.0 : 0.25);
    } else {
      EXPECT_EQ(r.upperInt, 9);
      EXPECT_EQ(r.lowerInt, 2);
      EXPECT_EQ(r.upperReal, 0.0);
    }
  }

  // Entries do not share storage: the Free item keeps one range per channel slot, and the
  // wave items one per item.
  SetTrendItemRange(3, 22, 2, 0, 1, 0, 0, 30.0, 3.0);
  // Channel 4 gets a slot of its own; the check of channel 3 below still reads 30, not 40.
  SetTrendItemRange(4, 22, 2, 0, 1, 0, 0, 40.0, 4.0);
  SetTrendItemRange(0, 2, 4, 0, 1, 0, 0, 50.0, 5.0);
  SetTrendItemRange(0, 3, 3, 0, 1, 0, 0, 60.0, 6.0);
  EXPECT_EQ(GetTrendItemRange(3, 22, 2, 0).upperReal, 30.0);
  EXPECT_EQ(GetTrendItemRange(4, 22, 2, 0).upperReal, 40.0);
  EXPECT_EQ(GetTrendItemRange(0, 2, 4, 0).upperReal, 50.0);
  // The lower bound is read here to show it is stored apart from the upper.
  EXPECT_EQ(GetTrendItemRange(0, 3, 3, 0).lowerReal, 6.0);

  // A 16-bit integer entry keeps to what it can hold.
  SetTrendItemRange(0, 23, 0, 0, 0, 70000, -5, 0.0, 0.0);
  // The value is clamped, not wrapped: 70000 gives 65535, where a 16-bit wrap would give 4464, and
  // -5 gives 0.
  EXPECT_EQ(GetTrendItemRange(0, 23, 0, 0).upperInt, 65535);
  EXPECT_EQ(GetTrendItemRange(0, 23, 0, 0).lowerInt, 0);

  // The pointer form fills every output, 0 for an entry that is not listed.
  std::uint16_t mode = 7;
  // Each output starts at 7, so sums of 0 show that the call overwrote every one of them.
  std::int32_t ui = 7, li = 7;
  double ur = 7, lr = 7;
  // 12/1 is one of the entries that is not listed in the table above.
  GetTrendItemRange(0, 12, 1, 0, &mode, &ui, &li, &ur, &lr);
  EXPECT_EQ(mode + ui + li, 0);
  EXPECT_EQ(ur + lr, 0.0);
}

}  // namespace
