// Every stored value of the settings file that sizes work, memory or an index is checked on
// reading: at its limits it is taken, just past them (and as NaN or an infinity) the block or
// group that holds it takes its defaults, the other blocks keep what the file holds, and the
// file is noted as damaged once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "settings_fixture.h"
#include "image_builder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// NaN and the infinities are written through F32 and F64 fields, to check that non-finite stored
// values are refused like out-of-range ones.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

enum class Type { I16, U16, I32, U32, F32, F64 };

// Converts the double to the field's stored type and writes its bytes at the absolute file offset,
// in host byte order. For example, Poke(file, 10234, Type::I16, 12) writes the two bytes of int16
// 12.
void Poke(Bytes& b, std::size_t at, Type type, double v) {
  // Copying bytes, instead of storing through a typed pointer, works whatever the alignment of the
  // offset.
  auto put = [&](auto x) { std::memcpy(b.data() + at, &x, sizeof x); };
  switch (type) {
    case Type::I16: put(static_cast<std::int16_t>(v)); break;
    case Type::U16: put(static_cast<std::uint16_t>(v)); break;
    case Type::I32: put(static_cast<std::int32_t>(v)); break;
    case Type::U32: put(static_cast<std::uint32_t>(v)); break;
    case Type::F32: put(static_cast<float>(v)); break;
    case Type::F64: put(v); break;
  }
}

// The blocks of the file, each with a value set apart from its default so that a block that
// took its defaults shows it.
enum Block { kPage, kScreen, kPanes, kTrend, kOutput, kShowTypes, kStageType, kArtifact, kCross, kFftBand, kSleep, kWave, kLogic,
             // The order must match the entries Markers returns: kBlockCount is 17 and indexes
             // both arrays, so a block added here needs a marker in the same place.
             kLogicOption, kFftPage, kMarks, kChannel0, kBlockCount };

// One stored value. offset is counted from the start of the whole current-version file, and block
// is the one group expected to fall back to defaults when the value is refused.
struct Field {
  const char* what;
  Block block;
  std::size_t offset;
  Type type;
  std::vector<double> taken;    // the limits: read as stored
  std::vector<double> refused;  // just past them, and non-finite values: the block's defaults
};

class SettingsRanges : public SettingsTest {
 protected:
  // Damage is noted only once, so it is forgotten before the base teardown; otherwise a notice
  // left by one test could hide the next test's notice.
  void TearDown() override {
    ResumeFile::ForgetDamage();
    SettingsTest::TearDown();
  }

  // A whole file whose every block holds its marker.
  Bytes MarkedFile() {
    EpochSeconds = 20;
    PageSeconds = 60;
    WaitingTime = 7;
    DisplayColors[8] = 0x00123456;
    RawRowSplitRatio = 0.25;
    TrendColors[1] = 0x00ABCDEF;
    OutputMaxLines = 1234;
    ChannelShowTypeTable.names[1] = "Mine";
    blocks_.stageType.shared[0].lineWeight = 5;
    blocks_.chDispScale.entries[5].value = 250.0f;
    blocks_.chDispMode.entries[5].mode = 1;
    blocks_.fftBand.windowType = 1;
    blocks_.sleepDstrb.ecgPeakLevel = 66.0;
    blocks_.waveForm.precision = 0;
    blocks_.logic.sets[3][19].mark = 7;
    blocks_.logicOption.remSpindleRule = 0;
    blocks_.fftPage.outsideColour = 0x00123456;
    blocks_.markType.items[9].name = "Pill";
    channels_[0].gain = 3.5;
    // The image is taken from the marked globals, blocks and channels. Everything is then reset,
    // so a refused block shows defaults instead of its marker.
    Bytes file = ResumeFile::BuildImage(blocks_, channels_);
    SetDefaultSettings();
    InitScreenItemFonts();
    // 7 epochs per page, as the fixture gives from the default 28-s pages of 4-s epochs.
    SetDefaultAllBlocks(&blocks_, 7);
    for (auto& ch : channels_) ch.SetDefault();
    return file;
  }

  // A taken page value may itself change one mark. For example, epoch seconds 60 leaves
  // PageSeconds 60 and WaitingTime 7, so two of three still hold and the group counts as kept. A
  // refused value resets the page group to 4 s and 28 s, so at most the waiting time could still
  // match.
  std::array<bool, kBlockCount> Markers() const {
    // The page group's three values are all checked: it is kept when two still hold their marks.
    return {(EpochSeconds == 20) + (PageSeconds == 60) + (WaitingTime == 7) >= 2,
            DisplayColors[8] == 0x00123456,
            RawRowSplitRatio == 0.25,
            TrendColors[1] == 0x00ABCDEF,
            OutputMaxLines == 1234,
            ChannelShowTypeTable.names[1] == "Mine",
            blocks_.stageType.shared[0].lineWeight == 5,
            blocks_.chDispScale.entries[5].value == 250.0f,
            blocks_.chDispMode.entries[5].mode == 1,
            blocks_.fftBand.windowType == 1,
            blocks_.sleepDstrb.ecgPeakLevel == 66.0,
            blocks_.waveForm.precision == 0,
            blocks_.logic.sets[3][19].mark == 7,
            blocks_.logicOption.remSpindleRule == 0,
            blocks_.fftPage.outsideColour == 0x00123456,
            blocks_.markType.items[9].name == "Pill",
            channels_[0].gain == 3.5};
  }

  // Reads the file through both readers; returns the blocks that kept their markers and the
  // damage notices given.
  std::array<bool, kBlockCount> Read(const Bytes& file, std::vector<std::string>* notices) {
    // The path readers are used, not the From variants, because only they give damage notices
    // naming the file. Both are expected to return 1 even when a block was refused.
    const std::string path = ResumeFile::Path();
    WriteBytes(path, file);
    EXPECT_EQ(ResumeFile::ReadGlobal(path), 1);
    EXPECT_EQ(ResumeFile::ReadDocument(path, blocks_, channels_), 1);
    // TakeDamagedNotice returns an empty string once no notice is left; draining them all lets the
    // caller count them.
    for (std::string n = ResumeFile::TakeDamagedNotice(); !n.empty(); n = ResumeFile::TakeDamagedNotice())
      notices->push_back(n);
    return Markers();
  }
};

// Start of the document part, right after the global record; the offsets in Fields are written
// from these or from each block's own start, such as 12176 for the FFT band block.
constexpr std::size_t kDoc = 11056;
// Start of the channel records; channel n lies at kChannels + 240 * n.
constexpr std::size_t kChannels = 18104;

const std::vector<Field>& Fields() {
  // The taken set need not be one interval: for the pane ratio, 0.005 and 0.05 are taken while
  // 0.02 between them is refused. Each row records what the readers accept at that offset.
  static const std::vector<Field> fields = {
      {"epoch seconds", kPage, 524, Type::I32, {4, 60}, {3, 61, 0, -4}},
      {"page seconds", kPage, 528, Type::I32, {60, 86400}, {0, -60, 86401}},
      {"waiting time", kPage, 532, Type::I32, {0, 3600}, {-1, 3601}},
      {"screen width", kScreen, 552, Type::F64, {0, 100000}, {-0.5, 100000.5, kNaN, kInf, -kInf}},
      {"epoch mode", kScreen, 600, Type::U16, {0, 2}, {3}},
      {"stage position", kScreen, 644, Type::I16, {-50, 50}, {-51, 51}},
      {"font height", kScreen, 648, Type::I32, {-1000, 1000}, {-1001, 1001, 319736626}},
      {"font weight", kScreen, 648 + 16, Type::I32, {0, 1000}, {-1, 1001}},
      {"screen item height", kScreen, 1248, Type::U32, {0, 1000}, {1001}},
      {"pane ratio", kPanes, 1280, Type::F64, {0, 0.005, 0.05, 0.95, 0.995, 1}, {-0.01, 0.02, 0.98, 1.01, kNaN, kInf}},
      {"trend split ratio", kPanes, 1320, Type::F64, {0, 0.05, 0.95, 1}, {7.7e-05, 0.99, -0.01, kNaN}},
      {"hypnogram lines", kTrend, 1338, Type::U16, {1, 12}, {0, 13}},
      {"trend lines", kTrend, 1340, Type::U16, {1, 12}, {0, 13}},
      {"trend graphs", kTrend, 1366, Type::U16, {1, 20}, {0, 21}},
      {"trend minutes", kTrend, 1348, Type::I32, {1, 100000}, {0, 100001, -720}},
      {"trend category", kTrend, 1380 + 38, Type::U16, {0, 24}, {25}},
      {"trend scale value", kTrend, 4144 + 600, Type::F64, {-1e300, 1e300}, {kNaN, kInf, -kInf}},
      {"parameter-bar channel", kOutput, 1268, Type::U16, {0, 31}, {32, 65535}},
      {"user programs", kOutput, 7100, Type::U16, {0, 10}, {11}},
      {"episode length", kOutput, 10112, Type::I32, {0, 86400}, {-1, 86401}},
      {"report level", kOutput, 11000, Type::F64, {0.5, 100}, {0, -0.1, 100.1, kNaN, kInf}},
      {"show types", kShowTypes, 10234, Type::I16, {1, 9}, {0, 10, -1}},
      {"stage type", kStageType, kDoc, Type::U16, {0, 3}, {4}},
      {"free stages", kStageType, kDoc + 532, Type::U16, {0, 3}, {4}},
      {"artifact level", kArtifact, kDoc + 608 + 4, Type::F32, {-3e38, 3e38}, {kNaN, kInf}},
      {"crossing level", kCross, kDoc + 608 + 256 + 4, Type::F32, {-3e38, 3e38}, {kNaN, -kInf}},
      {"FFT averaging", kFftBand, 12176 + 64, Type::U16, {1, 100}, {0, 101}},
      {"FFT points", kFftBand, 12176 + 68, Type::U32, {64, 32768}, {0, 65, 65536, 319736626}},
      {"FFT bands", kFftBand, 12176 + 76, Type::U16, {1, 6}, {0, 7}},
      {"FFT band edge", kFftBand, 12176 + 80 + 16, Type::F64, {0, 500}, {kNaN, kInf}},
      {"air-flow channel", kSleep, 12464 + 40, Type::I32, {-1, 31}, {-2, 32}},
      {"apnea level", kSleep, 12464 + 48, Type::F64, {0, 100}, {kNaN, -kInf}},
      {"LF/HF points", kSleep, 12464 + 412, Type::U16, {0, 6}, {7}},
      {"positions in use", kSleep, 12464 + 460, Type::I32, {1, 6}, {0, 7}},
      {"delta channel", kWave, 13160 + 8 + 12, Type::I32, {-1, 31}, {-2, 32}},
      {"delta half waves", kWave, 13160 + 8 + 64, Type::I32, {0, 1000}, {-1, 1001}},
      {"delta frequency", kWave, 13160 + 8 + 40, Type::F64, {0.25, 40}, {kNaN, kInf}},
      {"logic level", kLogic, 13944 + 44 * 70 + 4, Type::F32, {-1e30, 1e30}, {kNaN, kInf}},
      {"REM EMG level", kLogicOption, 17464 + 8, Type::F32, {0, 1000}, {kNaN, kInf}},
      {"epoch FFT points", kFftPage, 17488 + 16, Type::U32, {64, 32768}, {32, 100, 65536}},
      {"epoch FFT averaging", kFftPage, 17488 + 12, Type::U16, {1, 100}, {0, 101}},
      {"divided count", kFftPage, 17488 + 26, Type::U16, {0, 21600}, {21601}},
      {"page FFT upper", kFftPage, 17488 + 20, Type::F32, {0, 500}, {kNaN, kInf}},
      {"page FFT display value", kFftPage, 17768 + 4, Type::F32, {0, 1e6}, {kNaN, -kInf}},
      {"divided-page channel", kFftPage, 18092, Type::I32, {-1, 31}, {-2, 32}},
      {"mark triggers", kMarks, 25784, Type::U16, {0, 10}, {11}},
      {"mark trigger channel", kMarks, 25784 + 4 + 40, Type::I16, {-1, 31}, {-2, 32}},
      {"mark trigger level", kMarks, 25784 + 4 + 44, Type::F32, {-1e6, 1e6}, {kNaN, kInf}},
      {"smoothing points", kChannel0, kChannels + 4, Type::I32, {1, 1001}, {1002, 319736626}},
      {"filter type", kChannel0, kChannels + 12, Type::U32, {0, 4}, {5}},
      {"cut-off", kChannel0, kChannels + 16, Type::F64, {0, 500}, {kNaN, kInf}},
      {"line frequency", kChannel0, kChannels + 40, Type::F64, {50, 60}, {kNaN, -kInf}},
      {"scale value", kChannel0, kChannels + 72, Type::F64, {-1e6, 1e6}, {kNaN, kInf}},
      {"decimals", kChannel0, kChannels + 90, Type::U16, {0, 7}, {8}},
      {"named-range bound", kChannel0, kChannels + 96 + 8, Type::F64, {-1e6, 1e6}, {kNaN, kInf}},
  };
  return fields;
}

// The unmodified file must first keep all 17 markers and give no notice, or every later comparison
// would mean nothing.
TEST_F(SettingsRanges, EachSizingFieldAtItsLimitsAndPastThem) {
  const Bytes marked = MarkedFile();
  std::vector<std::string> notices;
  std::array<bool, kBlockCount> all;
  all.fill(true);
  ASSERT_EQ(Read(marked, &notices), all);
  ASSERT_TRUE(notices.empty());
  for (const Field& f : Fields()) {
    // Each value goes into a fresh copy of the marked file, so only one field differs per read.
    for (const bool inRange : {true, false}) {
      for (const double v : inRange ? f.taken : f.refused) {
        SCOPED_TRACE(std::string(f.what) + " = " + std::to_string(v));
        Bytes file = marked;
        Poke(file, f.offset, f.type, v);
        notices.clear();
        // Because damage is noted once, clearing it before each read lets every refused value give
        // its own notice.
        ResumeFile::ForgetDamage();
        const auto kept = Read(file, &notices);
        // For a refused FFT band count, f.block is kFftBand (9): kept[9] must be false and the
        // other 16 true; a taken value must keep all of them.
        for (int b = 0; b < kBlockCount; ++b) EXPECT_EQ(kept[b], inRange || b != f.block) << "block " << b;
        if (inRange) {
          EXPECT_TRUE(notices.empty());
        } else {
          // Two readers run, yet a damaged file gives exactly one notice.
          ASSERT_EQ(notices.size(), 1u) << "one notice, naming the file";
          EXPECT_EQ(notices[0], ResumeFile::Path());
        }
        // Returns to the state MarkedFile leaves, so the next case's refused block shows defaults
        // and not values taken in this one.
        SetDefaultSettings();
        InitScreenItemFonts();
        SetDefaultAllBlocks(&blocks_, 7);
        for (auto& ch : channels_) ch.SetDefault();
      }
    }
  }
}

// What a damaged block gives is what the program itself would start with.
TEST_F(SettingsRanges, DefaultsReplaceTheWholeBlock) {
  // Three blocks are damaged at once: a channel record, the FFT band block and the show types.
  // There is still one notice, and undamaged channel 0 keeps its gain.
  Bytes file = MarkedFile();
  // The smoothing field of channel 3, 240 bytes per record past the start of the channel table.
  Poke(file, kChannels + 240 * 3 + 4, Type::I32, 319736626);  // channel 3's smoothing
  Poke(file, 12176 + 76, Type::U16, 9);                        // FFT band count
  Poke(file, 10234, Type::I16, 12);                            // show types
  std::vector<std::string> notices;
  // The name is not in the stored image, so it must survive the reset of channel 3's stored
  // settings.
  channels_[3].name = "C4";
  Read(file, &notices);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(channels_[3].smoothingCount, 1);
  EXPECT_EQ(channels_[3].name, "C4") << "only the stored settings are reset";
  EXPECT_EQ(channels_[0].gain, 3.5);
  // Comparing whole stored images with a freshly defaulted block shows any field the reset missed,
  // not just the marker.
  FFTBandParam band;
  SetDefaultFFTBandParam(0, &band, 32);
  EXPECT_EQ(StoredImage(blocks_.fftBand), StoredImage(band));
  EXPECT_EQ(ChannelShowTypeTable.count, 1);
  // The show-type table falls back to one entry named "Default", and the marker name "Mine" in the
  // second slot is cleared.
  EXPECT_EQ(ChannelShowTypeTable.names[0], "Default");
  EXPECT_EQ(ChannelShowTypeTable.names[1], "");
}

}  // namespace
