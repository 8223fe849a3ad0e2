// Loading, closing and writing back the hypnogram utility's result files.
#include <cstring>
#include <filesystem>

#include "app/document/byte_image.h"
#include "app/results/result_file_layout.h"
#include "app/results/result_strings.h"
#include "app/results/utility_result_file_dialogs.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "utility_fixture.h"

namespace {

using ui::IDYES;

// Compares records byte for byte over size times kEpochRecBytes; the empty check keeps memcmp away
// from data() of an empty vector, which may be null.
bool SameRecords(const std::vector<LyrEpochRec>& a, const std::vector<LyrEpochRec>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * kEpochRecBytes) == 0);
}

// Nights saved at 10-s and 30-s epochs load with their records, settings and texts; the
// display time sets the epochs per line.
TEST_F(UtilityFilesTest, LoadTakesTheFileAndItsEpochsPerLine) {
  const std::string dir = TempFolder("load");
  TinyDoc ten(2, 60 * 10, 10);
  ten.Score();
  const std::string tenPath = SavedNight(dir + "/ten.raf", 60, 10);
  const std::string thirtyPath = SavedNight(dir + "/thirty.raf", 20, 30);

  UtilityResultFiles files;
  ScriptedUi ui;
  // The second argument is the display span in minutes: 120 gives 7200 s per line, so the epochs
  // per line follow from each file's own epoch time.
  ASSERT_EQ(files.ReadResultFile(tenPath, 120, ui), 1);
  ASSERT_EQ(files.ReadResultFile(thirtyPath, 120, ui), 1);
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(files.Count(), 2);
  // A successful load raises the global loaded flag; it is checked again when the last file is
  // closed.
  EXPECT_EQ(UtilityHypnogramLoaded, 1u);

  const UtilityResultFileRec& f = *files.File(0);
  EXPECT_EQ(f.epochsPerLine, 720) << "2 h x 3600 / 10 s";
  EXPECT_EQ(files.File(1)->epochsPerLine, 240) << "2 h x 3600 / 30 s";
  EXPECT_EQ(f.epochTime, 10);
  EXPECT_EQ(f.epochCount, 60);
  std::vector<LyrEpochRec> expected;
  for (int e = 0; e < 60; ++e) expected.push_back(*ten.epochs.Record(e));
  EXPECT_TRUE(SameRecords(f.epochs, expected));
  EXPECT_EQ(f.memos, ten.memos);
  EXPECT_EQ(f.recordInfo.subjectName, "Subject A");
  EXPECT_EQ(f.recordInfo.channelCount, 2);
  // The recording path is not restored from the file, unlike the subject name and channel count.
  EXPECT_TRUE(f.recordInfo.path.empty());
  EXPECT_EQ(f.startDateTime, (std::array<std::uint16_t, 6>{2026, 3, 14, 22, 30, 0}));
  // 22:30:00 as milliseconds of the day: (79200 + 1800) x 1000 = 81,000,000.
  EXPECT_EQ(f.startMsOfDay, (22 * 3600 + 30 * 60) * 1000);
  EXPECT_EQ(f.path, tenPath);
  // A fresh load has no cursor (-1) and is unmodified.
  EXPECT_EQ(f.cursorEpoch, -1);
  EXPECT_EQ(f.modified, 0);
  EXPECT_EQ(f.stageType.stageType, ten.params.stageType.stageType);
  // The stored stage type is loaded too, so its row names must match the document's.
  EXPECT_EQ(f.storedStageType.Set(0)[1].name, ten.params.stageType.Set(0)[1].name);

  // Up to nine; the tenth is not taken.
  for (int k = 2; k < kUtilityFileSlots; ++k) ASSERT_EQ(files.ReadResultFile(thirtyPath, 120, ui), 1);
  // Once every slot is taken, a further read returns 0 and, as checked below, shows no message.
  EXPECT_TRUE(files.IsFull());
  EXPECT_EQ(files.ReadResultFile(tenPath, 120, ui), 0);
  EXPECT_EQ(files.Count(), kUtilityFileSlots);
  EXPECT_TRUE(ui.shown.empty());
}

// Files that must not be taken are refused with a message, and nothing changes.
TEST_F(UtilityFilesTest, RefusedFilesChangeNoSlot) {
  const std::string dir = TempFolder("bad");
  const std::string good = SavedNight(dir + "/good.raf", 6, 30);
  const std::vector<std::uint8_t> bytes = FileBytes(good);
  // Each patched copy starts from the good file and overwrites four bytes at the offset, in host
  // byte order.
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::vector<std::uint8_t> b = bytes;
    std::memcpy(b.data() + at, &value, 4);
    return b;
  };
  // The info block follows the header; the epoch count follows the info and scale blocks, and the
  // records follow the four-byte count.
  const std::size_t info = raf::kHeaderSize;
  const std::size_t countAt = info + raf::kInfoBlockSize + raf::kScaleBlockSize;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::vector<std::string> shown;
  };
  const std::string cannot = S(kIdsCannotOpenFile);
  std::vector<std::uint8_t> foreign = bytes;
  foreign[0] = 'X';
  // The good night has 6 records, so keeping the count and only 5 records leaves the stored count
  // running past the end.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(countAt + 4 + 5 * kEpochRecBytes));
  // Epoch seconds outside 4..60 and channel counts outside 1..32 are refused; the boundary values
  // are accepted further down. Only the version case gets its own message.
  const std::vector<Case> cases{
      {"not a result file", foreign, {cannot}},
      {"epoch time 3", patched(info + raf::kInfoEpochSeconds, 3), {cannot}},
      {"epoch time 61", patched(info + raf::kInfoEpochSeconds, 61), {cannot}},
      {"epoch time 0", patched(info + raf::kInfoEpochSeconds, 0), {cannot}},
      {"no channel", patched(info + raf::kInfoChannelCount, 0), {cannot}},
      {"33 channels", patched(info + raf::kInfoChannelCount, 33), {cannot}},
      {"more records than the file holds",
       patched(countAt, static_cast<std::uint32_t>((bytes.size() - countAt - 4) / kEpochRecBytes + 1)),
       {cannot}},
      {"a huge count", patched(countAt, 0xFFFFFFFFu), {cannot}},
      {"records cut short", cut, {cannot}},
      {"version 4", patched(info, 4), {S(kIdsVersionDifferent)}},
      {"empty", {}, {cannot}},
  };
  UtilityResultFiles files;
  ScriptedUi ok;
  // One good file sits in slot 0, so any refused read that touched a slot would show up in slot 1.
  ASSERT_EQ(files.ReadResultFile(good, 60, ok), 1);
  for (const Case& c : cases) {
    PutFile(dir + "/bad.raf", c.file);
    ScriptedUi ui;
    // Each case is written over the same path and read into a fresh ScriptedUi, so only that
    // case's messages are compared.
    EXPECT_EQ(files.ReadResultFile(dir + "/bad.raf", 60, ui), 0) << c.name;
    EXPECT_EQ(ui.shown, c.shown) << c.name;
    EXPECT_EQ(files.Count(), 1) << c.name;
    // Slot 1 must stay wholly empty, not half filled by a read that then failed.
    EXPECT_TRUE(files.slots[1].path.empty() && files.slots[1].epochs.empty()) << c.name;
  }
  ScriptedUi missing;
  // A path that does not exist is refused with the same message as an unreadable file.
  EXPECT_EQ(files.ReadResultFile(dir + "/none.raf", 60, missing), 0);
  EXPECT_EQ(missing.shown, std::vector<std::string>{cannot}) << "an unopenable file is said";
  EXPECT_EQ(files.Count(), 1);
  // The boundaries themselves are taken.
  for (std::uint32_t e : {4u, 60u}) {
    PutFile(dir + "/edge.raf", patched(info + raf::kInfoEpochSeconds, e));
    EXPECT_EQ(files.ReadResultFile(dir + "/edge.raf", 60, ok), 1) << e;
  }
  // 32 channels is the highest accepted count.
  PutFile(dir + "/edge.raf", patched(info + raf::kInfoChannelCount, 32));
  EXPECT_EQ(files.ReadResultFile(dir + "/edge.raf", 60, ok), 1);
  EXPECT_TRUE(ok.shown.empty());
}

// Closing compacts the slots in order; the last close clears the loaded flag.
TEST_F(UtilityFilesTest, ClosingTheMiddleFileMovesTheNextDown) {
  UtilityResultFiles files;
  // Nights at 10, 20 and 30 s, each 600 s long: 60, 30 and 20 epochs, all stage 1.
  for (int e : {10, 20, 30}) files.Add(NightOf(e, std::vector<int>(static_cast<std::size_t>(600 / e), 1)));
  files.File(2)->path = "/data/third.raf";
  files.File(2)->memos[0] = "third";
  UtilityHypnogramLoaded = 1;
  files.SetCursorEpoch(2, 4);  // 120 s: epochs 12, 6 and 4
  // The second call moves 4 into the previous cursor, which must travel with the file when it
  // moves.
  files.SetCursorEpoch(2, 5);

  std::array<bool, kUtilityFileSlots> close{};
  close[1] = true;
  // The returned table maps each old slot to its new one, with -1 for a closed or empty slot.
  const auto moved = files.CloseFiles(close);
  EXPECT_EQ(moved[0], 0);
  EXPECT_EQ(moved[1], -1);
  EXPECT_EQ(moved[2], 1);
  EXPECT_EQ(moved[3], -1);
  ASSERT_EQ(files.Count(), 2);
  const UtilityResultFileRec& third = *files.File(1);
  EXPECT_EQ(third.epochTime, 30);
  EXPECT_EQ(third.epochCount, 20);
  EXPECT_EQ(third.path, "/data/third.raf");
  EXPECT_EQ(third.memos[0], "third");
  EXPECT_EQ(third.cursorEpoch, 5);
  EXPECT_EQ(third.previousCursorEpoch, 4);
  EXPECT_EQ(files.File(2), nullptr);
  EXPECT_TRUE(files.slots[2].epochs.empty() && files.slots[2].path.empty());
  // The vacated slot holds no file, so GetStage on it yields 0.
  EXPECT_EQ(files.GetStage(2, 0, 0, 0), 0) << "the slot left behind holds no file";
  EXPECT_EQ(UtilityHypnogramLoaded, 1u);

  // Only two files are left, so closing slots 0 and 1 closes them all.
  close = {true, true};
  files.CloseFiles(close);
  EXPECT_EQ(files.Count(), 0);
  EXPECT_EQ(UtilityHypnogramLoaded, 0u);
}

// The file written back reads whole: exact size and places, then the same night in the
// utility and in the main window.
TEST_F(UtilityFilesTest, SavedFileHasExactBytesAndReopens) {
  const std::string dir = TempFolder("save");
  UtilityResultFiles files;
  ScriptedUi ui;
  ASSERT_EQ(files.ReadResultFile(SavedNight(dir + "/six.raf", 6, 30), 60, ui), 1);
  UtilityResultFileRec one = NightOf(20, {3});
  one.startDateTime = {2025, 1, 2, 3, 4, 5};
  // A fixed 10,200 bytes plus 214 per epoch record.
  EXPECT_EQ(BuildUtilityResultFileBytes(one, {}).size(), 10414u) << "10,200 + 214 x 1";

  const UtilityResultFileRec& six = *files.File(0);
  const ResultMemoTexts memos{"edited", "", "three", "", std::string(60, 'z')};
  const std::string out = dir + "/back.raf";
  ASSERT_EQ(WriteUtilityResultFile(six, out, memos, ui), 1);
  const std::vector<std::uint8_t> b = FileBytes(out);
  // 10,200 + 214 x 6 = 11,484 bytes.
  ASSERT_EQ(b.size(), 10200u + 214u * 6u);
  const bytes::CSpan s(b);
  const std::size_t info = raf::kHeaderSize;
  // The tag at offset 0 is read up to its first zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "RAF");
  EXPECT_EQ(bytes::Get<std::uint32_t>(s, info), 9u);
  EXPECT_EQ(bytes::Get<std::uint32_t>(s, info + raf::kInfoChannelCount), 1u);
  EXPECT_EQ(bytes::Get<std::uint32_t>(s, info + raf::kInfoEpochSeconds), 30u);
  EXPECT_EQ(bytes::Get<std::int32_t>(s, info + raf::kInfoLastScreenedEpoch), -1);
  EXPECT_EQ(bytes::Get<std::uint32_t>(s, info + raf::kInfoChannelRecords + 47 * 0), 1u);
  // Channel records are 48 bytes apart; this reads the field 24 bytes into record 31.
  EXPECT_EQ(bytes::Get<double>(s, info + raf::kInfoChannelRecords + 31 * 48 + 24), 20.0);
  // The epoch count lies at 9664 and the records start right after it, at 9668.
  EXPECT_EQ(bytes::Get<std::uint32_t>(s, 9664), 6u) << "N";
  // Per-channel gains and shown flags sit at fixed distances before the count: 192 and 64 bytes.
  EXPECT_EQ(bytes::Get<float>(s, 9668 - 4 - 192), 1.0f) << "gain of channel 0";
  EXPECT_EQ(bytes::Get<std::uint16_t>(s, 9668 - 4 - 64), 1u) << "channel 0 shown";
  EXPECT_EQ(bytes::Get<std::uint16_t>(s, 9668 - 4 - 62), 0u) << "channel 1 not";
  // Records are written out exactly as they are held in memory.
  EXPECT_EQ(std::memcmp(b.data() + 9668, six.epochs.data(), 6 * kEpochRecBytes), 0);
  // The last two 32-bit words of the file, K and T, are written as zero.
  EXPECT_EQ(bytes::Get<std::uint32_t>(s, b.size() - 8), 0u) << "K";
  EXPECT_EQ(bytes::Get<std::uint32_t>(s, b.size() - 4), 0u) << "T";

  // Back into the utility.
  ASSERT_EQ(files.ReadResultFile(out, 60, ui), 1);
  const UtilityResultFileRec& again = *files.File(1);
  EXPECT_TRUE(SameRecords(again.epochs, six.epochs));
  EXPECT_EQ(again.memos, memos);
  EXPECT_EQ(again.startDateTime, six.startDateTime);
  EXPECT_EQ(again.epochTime, 30);
  EXPECT_EQ(again.recordInfo.subjectName, "Subject A") << "the subject travels with the file";
  // The stage types are compared through their stored byte form.
  std::array<std::uint8_t, StageTypeParam::kSize> was{}, now{};
  six.stageType.Store(was);
  again.stageType.Store(now);
  EXPECT_EQ(was, now);

  // The main window opens it whole over a one-channel recording of the same length.
  TinyDoc doc(1, 6 * 30, 30);
  // A check value of 0 matches the file's, so opening asks no question.
  doc.checkValue = 0;
  doc.record.path = "";
  ScriptedUi answers;
  // The same file opens in the main window, filling the document's records and memos.
  EXPECT_EQ(OpenResultProcess(doc.doc, out, answers), 1);
  EXPECT_TRUE(answers.shown.empty()) << "no question: the check value 0 matches";
  for (int e = 0; e < 6; ++e)
    EXPECT_EQ(std::memcmp(doc.epochs.Record(e), &six.epochs[static_cast<std::size_t>(e)], kEpochRecBytes), 0) << e;
  EXPECT_EQ(doc.memos, memos);
  // Opening leaves the save state at 1.
  EXPECT_EQ(ResultSaveState, 1);
}

// A file that cannot be created is said and nothing is written.
TEST_F(UtilityFilesTest, UncreatableFileIsReported) {
  const std::string dir = TempFolder("nofolder");
  ScriptedUi ui;
  // The subfolders do not exist, so the file cannot be created.
  const std::string path = dir + "/missing/folder/x.raf";
  EXPECT_EQ(WriteUtilityResultFile(NightOf(30, {1, 2}), path, {}, ui), 0);
  ASSERT_EQ(ui.shown.size(), 1u);
  // rfind at 0 tests that the message begins with the failure text.
  EXPECT_EQ(ui.shown[0].rfind(S(kIdsFailToMakeFile), 0), 0u) << ui.shown[0];
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The close offer: Yes saves, No goes on, Cancel or a save that did not happen keeps the
// window open.
TEST_F(UtilityFilesTest, SaveOfferKeepsTheWindowUnlessDone) {
  UtilityResultFiles files;
  // Three nights, of which slots 0 and 2 are modified, so at most two questions are asked.
  for (int k = 0; k < 3; ++k) files.Add(NightOf(30, {1}));
  files.File(0)->modified = 1;
  files.File(2)->modified = 1;
  struct Case {
    const char* name;
    std::deque<int> answers;
    bool saveWorks;
    bool closes;
    std::vector<int> saved;
  };
  const std::vector<Case> cases{
      {"yes to both", {IDYES, IDYES}, true, true, {0, 2}},
      {"no to both", {ui::IDNO, ui::IDNO}, true, true, {}},
      {"cancel at the first", {ui::IDCANCEL}, true, false, {}},
      {"save fails", {IDYES}, false, false, {0}},
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    ui.answers = c.answers;
    std::vector<int> saved;
    // The callback logs each slot it is asked to save and returns the case's outcome; a failed
    // save stops the offer just like Cancel.
    const bool closes = CheckSaveFiles(files, ui, [&](int slot) {
      saved.push_back(slot);
      return c.saveWorks;
    });
    EXPECT_EQ(closes, c.closes) << c.name;
    EXPECT_EQ(saved, c.saved) << c.name;
    // One question is shown for each scripted answer used.
    EXPECT_EQ(ui.shown.size(), c.answers.size()) << c.name;
    EXPECT_EQ(ui.shown[0], S(kIdsSaveChangesAndOpen)) << c.name;
  }
}

// The file dialogs: Open loads the chosen file into the next slot; Save writes the slot's file
// under the chosen name with the edited memos; Cancel does nothing.
TEST_F(UtilityFilesTest, OpenAndSaveThroughTheFileDialogs) {
  // The dialogs need the toolkit, and Reset clears any scripted answers left over from earlier
  // tests.
  ui::EnsureToolkit();
  testhooks::Reset();
  const std::string dir = TempFolder("dialogs");
  const std::string night = SavedNight(dir + "/night.raf", 4, 30);
  UtilityResultFiles files;
  ScriptedUi ui;
  testhooks::AnswerFileDialog(ui::IDCANCEL);
  // A cancelled Open returns -1; a chosen file returns the slot it went into.
  EXPECT_EQ(OpenUtilityResultFile(files, 60, nullptr, ui), -1);
  testhooks::AnswerFileDialog(ui::IDOK, {night});
  EXPECT_EQ(OpenUtilityResultFile(files, 60, nullptr, ui), 0);
  // 60 minutes at 30 s gives 120 epochs per line.
  EXPECT_EQ(files.File(0)->epochsPerLine, 120);

  files.File(0)->modified = 1;
  testhooks::AnswerFileDialog(ui::IDCANCEL);
  // A cancelled Save returns false and writes nothing.
  EXPECT_FALSE(SaveUtilityResultFile(files, 0, nullptr, ui));
  EXPECT_EQ(files.File(0)->modified, 1) << "nothing written, still modified";
  testhooks::AnswerFileDialog(ui::IDOK, {dir + "/copy.raf"});
  EXPECT_TRUE(SaveUtilityResultFile(files, 0, nullptr, ui));
  EXPECT_EQ(files.File(0)->modified, 0);
  // 10,200 + 214 x 4 = 11,056 bytes.
  EXPECT_EQ(FileBytes(dir + "/copy.raf").size(), 10200u + 214u * 4u);
  ASSERT_EQ(files.ReadResultFile(dir + "/copy.raf", 60, ui), 1);
  // Reading the copy back shows that Save wrote the slot's own memos.
  EXPECT_EQ(files.File(1)->memos, files.File(0)->memos) << "the memos offered are the file's";
  EXPECT_TRUE(ui.shown.empty());
  testhooks::Reset();
}

}  // namespace
