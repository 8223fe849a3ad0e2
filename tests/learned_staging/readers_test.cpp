// Reading learning-sample files back: the list reader (header and learning-file names) and the
// learning reader (the first samples and stage records), and the files both refuse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "app/document/byte_image.h"
#include "app/scoring/learning_sample_file.h"
#include "platform/system/file_io.h"

namespace {

namespace fs = std::filesystem;

class ReadersTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each test writes in its own temporary folder, named by process id and test name, and starts
    // from six epochs whose values all differ by epoch.
    folder = fs::temp_directory_path() / ("msf_read_" + std::to_string(::getpid()) + "_" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing first clears anything left in a folder of the same name.
    fs::remove_all(folder);
    fs::create_directories(folder);
    waveForm.bands[WaveFormRecognitionParam::kAlpha].channel = 0;
    waveForm.eogLeft.channel = 1;
    waveForm.emgChannel = 2;
    // SetNew must return 1 before records, stages and flags can be set.
    ASSERT_EQ(epochs.SetNew(6, 0, 4, 0, 1, 1), 1);
    for (int e = 0; e < 6; ++e) {
      LyrEpochRec* r = epochs.Record(e);
      // Per epoch e: alpha time 1000·e ms, remsBoth e + 1, EMG 2.5·e, stage 1 + e % 4 and flag 30
      // + e, which the stage record returns in slot 1; epoch 3 thus has stage 4 and flag 33.
      r->wave[kWaveAlpha].durationMs = 1000.0f * static_cast<float>(e);
      r->remsBoth = static_cast<std::int16_t>(e + 1);
      r->emg = 2.5f * static_cast<float>(e);
      epochs.SetStage(e, static_cast<std::uint8_t>(1 + e % 4));
      epochs.SetEpochFlag(e, static_cast<std::uint8_t>(30 + e), 1);
    }
    // These learning-info fields are what the header reads back as name, age and height.
    staging.LearningInfo().name = "Subject B";
    staging.LearningInfo().age = 41;
    staging.LearningInfo().height = 172.5;
  }
  void TearDown() override { fs::remove_all(folder); }

  // The file of epochs first..last with `names` learning-file names, written to name.msf.
  std::string Write(const std::string& name, int first, int last, int names) {
    // Models with only a fileName set: the names become the header's learning-file list.
    std::vector<LyrStagingModel> models(static_cast<std::size_t>(names));
    for (int i = 0; i < names; ++i) models[static_cast<std::size_t>(i)].fileName = "tree" + std::to_string(i) + ".MSF";
    staging.SetModels(std::move(models));
    // Stage type 1 and epoch time 30 return as the header's stageType and epochTime, and only the
    // base name of the recording path is kept.
    const LearningSampleSource src{"/data/night.fyd", epochs, waveForm, 1, staging, 30};
    std::string bytes;
    // EXPECT rather than ASSERT, so the path is returned even when building or writing fails.
    EXPECT_TRUE(BuildLearningSampleFile(src, first, last, &bytes));
    const std::string path = (folder / name).string();
    EXPECT_TRUE(sys::WriteFileAtomic(path, bytes));
    return path;
  }

  fs::path folder;
  LyrEpochParameter epochs;
  WaveFormRecognitionParam waveForm;
  LyrAutoStaging staging;
};

TEST_F(ReadersTest, ReadBackWhatWasWritten) {
  const LearningParametersUsed used = GetLearningParametersUsed(waveForm);
  // Both an empty and a two-name learning-file list must leave the header and the one sample of
  // epoch 3 readable.
  for (int names : {0, 2}) {
    const std::string path = Write("one.msf", 3, 3, names);
    LearningFileHeader h;
    std::string message;
    ASSERT_EQ(ReadLearningFileHeader(path, &h, &message), LearningFileStatus::Ok) << message;
    EXPECT_EQ(h.recordingFileName, "night.fyd");
    EXPECT_EQ(h.version, 100);
    EXPECT_EQ(h.name, "Subject B");
    EXPECT_EQ(h.age, 41);
    EXPECT_EQ(h.height, 172.5);
    EXPECT_EQ(h.epochTime, 30);
    EXPECT_EQ(h.parameterNames[6], "EmgInteg");
    EXPECT_EQ(h.parameterUsed, used);
    EXPECT_EQ(h.stageType, 1);
    // Stage type 1 comes with six stage names, Deep at index 4.
    EXPECT_EQ(h.stageCount, 6);
    EXPECT_EQ(h.stageNames[4], "Deep");
    // Epochs 3..3 give one epoch.
    EXPECT_EQ(h.epochCount, 1);
    ASSERT_EQ(h.learningFiles.size(), static_cast<std::size_t>(names));
    if (names == 2) {
      EXPECT_EQ(h.learningFiles[1], "tree1.MSF");
    }

    LearningSampleSet set;
    ASSERT_EQ(ReadLearningSamples(path, 30000, &set, &message), LearningFileStatus::Ok) << message;
    ASSERT_EQ(set.samples.size(), 1u);
    EXPECT_EQ(set.samples[0], BuildLearningSample(*epochs.Record(3), 30, used));
    // Epoch 3's record: slot 1 holds flag 30 + 3 = 33 and slot 3 stage 1 + 3 % 4 = 4; slots 0 and
    // 2 stay 0.
    EXPECT_EQ(set.stages[0], (LearningStageRecord{0, 33, 0, 4}));

    LyrStagingModel model;
    model.featureUsed.fill(1);
    // Although every feature was marked used before, the header leaves feature 6 present but
    // unused and feature 3 absent, and sets six classes ending in MT.
    TakeLearningHeader(set.header, &model);
    EXPECT_EQ(model.featurePresent[6], 1);
    EXPECT_EQ(model.featurePresent[3], 0);
    EXPECT_EQ(model.featureUsed[6], 0);
    EXPECT_EQ(model.classCount, 6);
    EXPECT_EQ(model.classNames[5], "MT");
  }
}

TEST_F(ReadersTest, LearningReaderTakesTheFirstSamplesAndTheirStages) {
  const std::string path = Write("six.msf", 0, 5, 2);
  const LearningParametersUsed used = GetLearningParametersUsed(waveForm);
  // The limit caps the samples read: 2 gives 2, while 6 and 7 both give the file's 6, in order
  // from epoch 0.
  for (int limit : {2, 6, 7}) {
    LearningSampleSet set;
    std::string message;
    ASSERT_EQ(ReadLearningSamples(path, limit, &set, &message), LearningFileStatus::Ok);
    const std::size_t n = static_cast<std::size_t>(std::min(limit, 6));
    ASSERT_EQ(set.samples.size(), n);
    ASSERT_EQ(set.stages.size(), n);
    for (std::size_t e = 0; e < n; ++e) {
      const int ep = static_cast<int>(e);
      EXPECT_EQ(set.samples[e], BuildLearningSample(*epochs.Record(ep), 30, used)) << limit << " " << e;
      EXPECT_EQ(set.stages[e][3], 1 + ep % 4) << limit << " " << e;
      EXPECT_EQ(set.stages[e][1], 30 + ep) << limit << " " << e;
    }
  }
}

TEST_F(ReadersTest, MissingUnreadableAndShortFiles) {
  LearningSampleSet set;
  LearningFileHeader h;
  std::string message;
  const std::string missing = (folder / "none.msf").string();
  // The learning reader reports a missing file with a message, while the list reader returns
  // Unreadable and leaves the message empty.
  EXPECT_EQ(ReadLearningSamples(missing, 10, &set, &message), LearningFileStatus::Missing);
  EXPECT_EQ(message, "Can't find msf File. : 3023");
  EXPECT_EQ(ReadLearningFileHeader(missing, &h, &message), LearningFileStatus::Unreadable);
  EXPECT_EQ(message, "") << "the lists skip a file they cannot open";

  // A folder of that name cannot be read as a file.
  fs::create_directories(folder / "dir.msf");
  EXPECT_EQ(ReadLearningSamples((folder / "dir.msf").string(), 10, &set, &message), LearningFileStatus::Unreadable);
  EXPECT_EQ(message, "Can't read msf File.: 3023");

  const std::string path = Write("six.msf", 0, 5, 1);
  std::string bytes = *sys::ReadWholeFile(path);
  // Drops the last 8 bytes; even with a limit of 2 the file must be refused as Damaged.
  ASSERT_TRUE(sys::WriteFileAtomic(path, bytes.substr(0, bytes.size() - 3 - 5)));
  EXPECT_EQ(ReadLearningSamples(path, 2, &set, &message), LearningFileStatus::Damaged);
  EXPECT_EQ(message, "Can't read msf File.: 3023");
}

TEST_F(ReadersTest, RefusesFilesWhoseCountsOrTablesDoNotFit) {
  const std::string good = *sys::ReadWholeFile(Write("good.msf", 0, 5, 1));
  // Patch offsets count from the three-byte tag: version 260, height 432, weight 440, name count
  // 448, parameter count 450, stage type 672, stage count 674, stage names from 676 in 20-byte
  // slots, epoch count 816, learning-file names from 824.
  constexpr std::size_t h = 3;
  struct Patch {
    const char* what;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
    LearningFileStatus status;
  };
  // Little-endian byte lists; -1 gives all 0xFF bytes.
  auto i16 = [](int v) { return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; };
  auto i32 = [](std::int64_t v) {
    return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                     static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  };
  // "a name past the count" writes into the seventh 20-byte slot, 676 + 6 * 20 = 796, beyond the
  // six names of stage type 1; "names past the end" claims 2 names where one is written, and
  // "epochs past the end" 7 where 6 are.
  const Patch patches[] = {
      {"tag", 0, {'M', 'S', 'X'}, LearningFileStatus::NotLearningFile},
      {"stage type 4", h + 672, i16(4), LearningFileStatus::Damaged},
      {"stage count of another type", h + 674, i16(7), LearningFileStatus::Damaged},
      {"stage count 200", h + 674, i16(200), LearningFileStatus::Damaged},
      {"a class name", h + 676 + 20, {'R', 'E', 'M'}, LearningFileStatus::Damaged},
      {"a name past the count", h + 676 + 6 * 20, {'X'}, LearningFileStatus::Damaged},
      {"parameter count 9", h + 450, i16(9), LearningFileStatus::Damaged},
      {"negative name count", h + 448, i16(-1), LearningFileStatus::Damaged},
      {"names past the end", h + 448, i16(2), LearningFileStatus::Damaged},
      {"negative epoch count", h + 816, i32(-1), LearningFileStatus::Damaged},
      {"epochs past the end", h + 816, i32(7), LearningFileStatus::Damaged},
      {"huge epoch count", h + 816, i32(0x7FFFFFFF), LearningFileStatus::Damaged},
      {"NaN height", h + 432, {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}, LearningFileStatus::Damaged},
      {"infinite weight", h + 440, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}, LearningFileStatus::Damaged},
  };
  const std::string path = (folder / "bad.msf").string();
  // Each patch goes into a fresh copy of the good file; both readers must give the same status,
  // each with its own message.
  for (const Patch& p : patches) {
    std::string bytes = good;
    std::copy(p.bytes.begin(), p.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(p.offset));
    ASSERT_TRUE(sys::WriteFileAtomic(path, bytes));
    LearningSampleSet set;
    std::string message;
    EXPECT_EQ(ReadLearningSamples(path, 30000, &set, &message), p.status) << p.what;
    EXPECT_EQ(message, "Can't read msf File.: 3023") << p.what;
    LearningFileHeader head;
    EXPECT_EQ(ReadLearningFileHeader(path, &head, &message), p.status) << p.what;
    EXPECT_EQ(message, path + " can't read or version incorrect. 2013") << p.what;
  }

  // A sample time that is not a finite number keeps the file readable: the learning leaves
  // that one epoch out (the rest of the scored night is still learned from).
  for (const std::size_t at : {h + 824 + 260 + 0, h + 824 + 260 + 36 + 32}) {  // after the one name
    std::string bytes = good;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(bytes.data() + at, &nan, sizeof nan);
    ASSERT_TRUE(sys::WriteFileAtomic(path, bytes));
    LearningSampleSet set;
    std::string message;
    EXPECT_EQ(ReadLearningSamples(path, 30000, &set, &message), LearningFileStatus::Ok) << at;
  }

  // The lists refuse another version; the learning does not compare it.
  std::string v99 = good;
  // Offset 260 of the record is the version, read as 100 in the good file.
  v99[h + 260] = 99;
  ASSERT_TRUE(sys::WriteFileAtomic(path, v99));
  LearningFileHeader head;
  std::string message;
  EXPECT_EQ(ReadLearningFileHeader(path, &head, &message), LearningFileStatus::NotLearningFile);
  EXPECT_EQ(message, path + " can't read or version incorrect. 2013");
  LearningSampleSet set;
  EXPECT_EQ(ReadLearningSamples(path, 30000, &set, &message), LearningFileStatus::Ok);
}

}  // namespace
