// The .sdr template file: the 696-byte block, read through the shared block reader, refused
// whole when it is not this kind of file or cut short.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings/sdr_template_file.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/testing/ui_testing.h"

namespace {

// Gives several fields values that differ from the defaults. This lets a byte comparison tell a
// block that was read from one that was left alone. It starts from the defaults so every field is
// defined.
SleepDstrbParam Edited() {
  SleepDstrbParam p;
  SetDefaultSleepDstrbParam(0, &p, 0);
  // The table test checks that channel 3 comes back, proving the block was filled from the image.
  p.airFlow = {3, {11.0, 51.0, 101.0, 4.5, 12.0, 13.0, 9.0}};
  p.spo2Channel = 2;
  p.spo2Show = 0;
  p.spo2ShowLevel = 88.5;
  p.lfhfTimeS = 180;
  p.positions[2].name = "Prone";
  p.arousalThreshold = 77;
  return p;
}

// Tests compare blocks by these kSize-byte images, so any differing field shows up, not only the
// ones named.
std::vector<std::uint8_t> ImageOf(const SleepDstrbParam& p) {
  std::vector<std::uint8_t> image(SleepDstrbParam::kSize);
  p.Store(std::span<std::uint8_t, SleepDstrbParam::kSize>(image.data(), SleepDstrbParam::kSize));
  return image;
}

// Writes low byte first. For example, 300 (0x012C) puts 0x2C at `at` and 0x01 at `at + 1`. The
// caller must leave room for both bytes.
void PutWord(std::vector<std::uint8_t>& image, std::size_t at, std::uint16_t v) {
  image[at] = static_cast<std::uint8_t>(v & 0xFF);
  image[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A saved file holds exactly the block, and a read gives back a byte-identical image.
TEST(SdrTemplate, SavedFileIsTheBlockAndReadsBackTheSame) {
  res::SetLanguage(res::Language::English);
  testhooks::TempProgramFolder folder;
  const std::string path = folder.Path() + "/night.sdr";
  const SleepDstrbParam saved = Edited();
  ASSERT_EQ(WriteSdrTemplateFile(path, saved), SdrFileStatus::kOk);
  const auto bytes = sys::ReadWholeFile(path);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), SleepDstrbParam::kSize);

  SleepDstrbParam read;
  ASSERT_EQ(ReadSdrTemplateFile(path, &read), SdrFileStatus::kOk);
  EXPECT_EQ(ImageOf(read), ImageOf(saved));
  EXPECT_FALSE(sys::ReadWholeFile(path + ".tmp")) << "written beside and renamed";
}

// Version 1 held the LF/HF analysis time as a code; a version other than 1 or 2, a file cut
// short and a missing file change nothing.
TEST(SdrTemplate, VersionsAndBrokenFilesAsATable) {
  // word410 is the 16-bit word at offset 410, which a version 1 file carries as a code. The rows
  // show codes 0, 1 and 2 read as 60, 180 and 300 s, and any other code as 60. analysisTime is the
  // lfhfTimeS expected after a successful read.
  struct Case {
    const char* what;
    std::uint16_t version;
    std::uint16_t word410;
    std::size_t size;
    SdrFileStatus status;
    std::uint16_t analysisTime;  // after a read
  };
  const Case cases[] = {
      {"version 1, code 0", 1, 0, 696, SdrFileStatus::kOk, 60},
      {"version 1, code 1", 1, 1, 696, SdrFileStatus::kOk, 180},
      {"version 1, code 2", 1, 2, 696, SdrFileStatus::kOk, 300},
      {"version 1, code 7", 1, 7, 696, SdrFileStatus::kOk, 60},
      {"version 2 keeps its seconds", 2, 300, 696, SdrFileStatus::kOk, 300},
      {"version 3", 3, 180, 696, SdrFileStatus::kWrongVersion, 0},
      {"cut short", 2, 180, 695, SdrFileStatus::kCutShort, 0},
      {"version word only", 2, 0, 2, SdrFileStatus::kCutShort, 0},
      {"empty", 2, 0, 0, SdrFileStatus::kCutShort, 0},
      {"longer: the block is read", 2, 180, 800, SdrFileStatus::kOk, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> image = ImageOf(Edited());
    // Growing to at least 2 bytes lets the version word be written even for the 0- and 2-byte
    // rows. The later resize cuts the image back to c.size, so "empty" really is empty. The
    // 800-byte row gains zero bytes past the block.
    image.resize(std::max<std::size_t>(c.size, 2));
    PutWord(image, 0, c.version);
    // Offset 410 needs bytes 410 and 411, so short images skip it.
    if (image.size() > 411) PutWord(image, 410, c.word410);
    image.resize(c.size);
    SleepDstrbParam block;
    SetDefaultSleepDstrbParam(0, &block, 0);
    // Taken before the read so that a refusal can be shown to leave the block byte-for-byte
    // unchanged.
    const std::vector<std::uint8_t> before = ImageOf(block);
    ASSERT_EQ(ReadSdrTemplateImage(image, &block), c.status);
    if (c.status == SdrFileStatus::kOk) {
      // A version 1 file also reads as version 2.
      EXPECT_EQ(block.version, 2);
      EXPECT_EQ(block.lfhfTimeS, c.analysisTime);
      EXPECT_EQ(block.airFlow.channel, 3);
    } else {
      EXPECT_EQ(ImageOf(block), before) << "nothing changed";
    }
  }
  SleepDstrbParam block;
  // A missing folder fails at opening and at writing, with statuses distinct from kCutShort.
  EXPECT_EQ(ReadSdrTemplateFile("/nonexistent/folder/x.sdr", &block), SdrFileStatus::kCannotOpen);
  EXPECT_EQ(WriteSdrTemplateFile("/nonexistent/folder/x.sdr", block), SdrFileStatus::kCannotWrite);
}

// A value that is not a finite number is refused whatever the dialog's checks would say of it;
// the block stays as it was.
TEST(SdrTemplate, NonFiniteValuesAreRefused) {
  struct Case {
    const char* what;
    std::size_t at;
    // The value's 8 bytes are copied raw, in host order, over the stored double at offset `at`.
    double value;
  };
  const Case cases[] = {{"NaN apnea level", 48, std::nan("")},
                        {"infinite SpO2 level", 240, HUGE_VAL},
                        {"-infinite position bound", 480 + 32 * 2, -HUGE_VAL},
                        {"NaN arousal duration", 680, std::nan("")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> image = ImageOf(Edited());
    std::memcpy(image.data() + c.at, &c.value, sizeof c.value);
    SleepDstrbParam block;
    SetDefaultSleepDstrbParam(0, &block, 0);
    const std::vector<std::uint8_t> before = ImageOf(block);
    EXPECT_EQ(ReadSdrTemplateImage(image, &block), SdrFileStatus::kOutOfRange);
    EXPECT_EQ(ImageOf(block), before);
  }
}

// Counts the lists cannot show are brought into range when read.
TEST(SdrTemplate, OutOfRangeCountsAreSanitisedOnReading) {
  struct Case {
    std::int32_t positions;
    std::uint16_t points;
    std::int32_t positionsRead;
    std::uint16_t pointsRead;
  };
  // Rows trace the reading rule: 0 positions become 1 and 9 become 6, points 7 and 0xFFFF become
  // 0, while 3 and 6 are kept.
  for (const Case c : {Case{0, 7, 1, 0}, Case{9, 0xFFFF, 6, 0}, Case{3, 6, 3, 6}}) {
    SleepDstrbParam p = Edited();
    p.positionsInUse = c.positions;
    p.lfhfPointsIndex = c.points;
    SleepDstrbParam read;
    // Unlike a non-finite value, an out-of-range count still reads as kOk after being brought into
    // range.
    ASSERT_EQ(ReadSdrTemplateImage(ImageOf(p), &read), SdrFileStatus::kOk);
    EXPECT_EQ(read.positionsInUse, c.positionsRead);
    EXPECT_EQ(read.lfhfPointsIndex, c.pointsRead);
  }
}

}  // namespace
