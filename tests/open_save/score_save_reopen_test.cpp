// A night scored by keys, saved with the result-file save command, closed and reopened, then
// its result file opened with the result-file open command and by a dropped ".RAF": the stages
// come back each time. Every step goes through the frame's real command and key routing.
#include "app/document/byte_image.h"
#include "platform/system/locale.h"
#include "open_save_fixture.h"
#include "platform/system/file_system.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"

namespace {

constexpr std::uint32_t kFileClose = 57600;
constexpr std::uint32_t kOpenRecording = 57601;  // File > Open...
constexpr std::uint32_t kResultOpen = 33009;
constexpr std::uint32_t kResultSave = 33010;

class ScoreSaveReopen : public OpenSaveTest {
 protected:
  std::vector<int> Stages() {
    std::vector<int> s;
    for (int e = 0; e < Doc().EpochTables.EpochCount(); ++e) s.push_back(Doc().EpochTables.GetStage(0, e, 0));
    return s;
  }
  // The second line of the header that every text output begins with.
  std::string ResultLineOfTextHeader() {
    const std::uint16_t savedTab = OutputDelimiterIsTab;
    OutputDelimiterIsTab = 0;
    std::string header;
    Doc().OutputTextHeader(header, nullptr);
    OutputDelimiterIsTab = savedTab;
    const std::size_t first = header.find('\n');
    if (first == std::string::npos) return {};
    return header.substr(first + 1, header.find('\n', first + 1) - first - 1);
  }
  // The night open in 30-s epochs, its first epoch scored stage 2 by the keypad: unsaved scoring.
  void OpenAndScoreOneEpoch() {
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    ASSERT_NE(app_->OpenDocumentFile(WriteNight("night.fyd")), nullptr);
    Doc().Params.stageType.stageType = 0;
    testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
  }
  void Close() {
    testhooks::Reset();
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kFileClose));
    EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << "saved results close without a question";
    EXPECT_EQ(DocumentLoaded, 0);
  }
};

TEST_F(ScoreSaveReopen, StagesComeBackThroughBothResultRoads) {
  ASSERT_TRUE(Start());
  EpochSeconds = 30;
  PageSeconds = 30;
  // A folder named in Japanese, the program in English: the stored path finds it again.
  ASSERT_EQ(res::CurrentLanguage(), res::Language::English);
  std::filesystem::create_directory(folder_->Path() + "/夜間記録");
  const std::string night = WriteNight("夜間記録/night.fyd");
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  Doc().Params.stageType.stageType = 0;
  ASSERT_EQ(Doc().EpochTables.EpochCount(), 6);
  // Keypad digits score the current epoch and move on: W, R, 1, 2, 3, 4.
  for (std::uint32_t key : {0u, 5u, 1u, 2u, 3u, 4u}) testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + key);
  const std::vector<int> scored = Stages();
  EXPECT_EQ(scored, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ResultModifiedState, 2);

  const std::string raf = folder_->Path() + "/夜間記録/night.RAF";
  EXPECT_TRUE(ui::QueryCommandState(Frame(), kResultSave).IsEnabled());
  testhooks::AnswerFileDialog(ui::IDOK, {raf});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultSave));
  ASSERT_TRUE(std::filesystem::exists(raf));
  EXPECT_NE(ResultModifiedState, 2);
  // Text outputs name the result file the results are kept in.
  EXPECT_EQ(ResultLineOfTextHeader(), "Result analysis file name,night.RAF");
  Close();
  EXPECT_FALSE(ui::QueryCommandState(Frame(), kResultSave).IsEnabled());

  // Reopened, the recording has no stages until its result file is opened.
  ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
  EXPECT_EQ(Stages(), std::vector<int>(6, 0));
  testhooks::AnswerFileDialog(ui::IDOK, {raf});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultOpen));
  EXPECT_EQ(Stages(), scored);
  EXPECT_EQ(ResultLineOfTextHeader(), "Result analysis file name,night.RAF");
  Close();

  // Dropped on the window with no recording open: the recording named inside opens first.
  testhooks::Reset();
  testhooks::DropFiles(Frame(), {raf});
  testhooks::ProcessMessages();
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
  ASSERT_EQ(DocumentLoaded, 1);
  EXPECT_EQ(Doc().RecordInfo.path, night);
  EXPECT_EQ(Stages(), scored);
}

// The first result save after another recording opens proposes that recording's own name and
// folder, whatever was saved or opened for the one before: night18's scoring never goes over
// night17's results.
TEST_F(ScoreSaveReopen, TheFirstSaveProposesTheOpenRecordingsOwnName) {
  ASSERT_TRUE(Start());
  EpochSeconds = 30;
  PageSeconds = 30;
  for (const char* sub : {"/a", "/b"}) std::filesystem::create_directory(folder_->Path() + sub);
  const std::string night17 = WriteNight("a/night17.fyd", 17);
  const std::string night18 = WriteNight("b/night18.fyd", 18);
  const std::string raf17 = folder_->Path() + "/a/night17.RAF";
  const std::string raf18 = folder_->Path() + "/b/night18.RAF";
  const auto proposal = [] {
    const auto& starts = testhooks::FileDialogStarts();
    return starts.empty() ? std::string() : starts.back().folder + "/" + starts.back().fileName;
  };

  ASSERT_NE(app_->OpenDocumentFile(night17), nullptr);
  Doc().Params.stageType.stageType = 0;
  testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
  testhooks::Reset();
  testhooks::AnswerFileDialogWithProposal();
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultSave));
  EXPECT_EQ(proposal(), folder_->Path() + "/a/night17");
  ASSERT_TRUE(std::filesystem::exists(raf17));
  const std::string saved17 = Bytes(raf17);
  // A result file opened for night17 is remembered the same way as one saved.
  testhooks::AnswerFileDialog(ui::IDOK, {raf17});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultOpen));

  // File > Open... night18, scored, saved under the name proposed.
  testhooks::Reset();
  testhooks::AnswerFileDialog(ui::IDOK, {night18});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kOpenRecording));
  ASSERT_EQ(Doc().RecordInfo.path, night18);
  EXPECT_TRUE(Doc().ResultPath.empty());
  EXPECT_TRUE(ResultLineOfTextHeader().find("night17") == std::string::npos) << ResultLineOfTextHeader();
  testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 3);
  testhooks::AnswerFileDialogWithProposal();
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultSave));
  EXPECT_EQ(proposal(), folder_->Path() + "/b/night18");
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty()) << "no question to replace a file";
  EXPECT_TRUE(std::filesystem::exists(raf18));
  EXPECT_EQ(Bytes(raf17), saved17) << "night17's results are untouched";
  // The next save of night18 proposes the file it was saved to.
  testhooks::AnswerFileDialog(ui::IDCANCEL);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultSave));
  EXPECT_EQ(proposal(), folder_->Path() + "/b/night18");
}

// Paths written in the language's code page by earlier versions are still read.
TEST(StoredPaths, Utf8OrTheCodePageOfEarlierFiles) {
  std::array<std::uint8_t, 40> field{};
  bytes::PutPath(field, 0, 40, "/data/夜間/a.fyd");
  EXPECT_EQ(bytes::GetPath(field, 0, 40), "/data/夜間/a.fyd");
  field.fill(0);
  const std::string latin = "/data/caf\xe9/a.fyd";  // code page 1252
  std::copy(latin.begin(), latin.end(), field.begin());
  EXPECT_EQ(bytes::GetPath(field, 0, 40), "/data/café/a.fyd");
}

// An English run reads every stored name in its own code page, never as Japanese, so a Western
// name reads back as it was typed; a Japanese run reads Japanese, and Western bytes that are no
// Japanese text as Western.
TEST(StoredNames, AnEnglishRunReadsWesternAndAJapaneseRunFallsBackToWestern) {
  struct Case {
    const char* lang;
    std::string stored;
    std::string shown;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "\x95\x57\x8f\x80", "\xe2\x80\xa2W\xc2\x8f\xe2\x82\xac"},  // "標準" a Japanese run wrote
      {"en_US.UTF-8", "\x83\x65\x83\x58\x83\x67", "ƒeƒXƒg"},   // "テスト" a Japanese run wrote
      {"en_US.UTF-8", "Sleep \x82\xa0", "Sleep \xe2\x80\x9a\xc2\xa0"},
      {"en_US.UTF-8", "O\x92" "Brien", "O’Brien"},
      {"en_US.UTF-8", "G\xe4rtner", "Gärtner"},
      {"en_US.UTF-8", "\x8aimon", "Šimon"},                    // Š is a Western letter
      {"en_US.UTF-8", "caf\xe9", "café"},
      {"ja_JP.UTF-8", "\x95\x57\x8f\x80", "標準"},
      {"ja_JP.UTF-8", "caf\xe9", "café"},                      // not Japanese text: the Western page
      {"ja_JP.UTF-8", "Standard", "Standard"},
  };
  const char* saved = std::getenv("LANG");
  const std::string savedLang = saved != nullptr ? saved : "";
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    sys::FollowEnvironmentLocale();
    std::array<std::uint8_t, 20> field{};
    std::copy(c.stored.begin(), c.stored.end(), field.begin());
    EXPECT_EQ(bytes::GetText(field, 0, 20), c.shown) << c.lang << " " << c.shown;
  }
  setenv("LANG", savedLang.c_str(), 1);
  sys::FollowEnvironmentLocale();
}

}  // namespace

namespace {

// An own raw file is read-only while it is the recording; File > Exit and a close of the main
// window by the window manager both give the user's permissions back.
TEST_F(ScoreSaveReopen, ExitGivesTheRawFileItsPermissionsBack) {
  for (const char* road : {"File > Exit", "window manager"}) {
    SCOPED_TRACE(road);
    ASSERT_TRUE(Start());
    const std::string night = WriteNight(std::string(road) == "File > Exit" ? "exit.fyd" : "wm.fyd");
    ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
    EXPECT_TRUE(sys::IsReadOnly(night));
    if (std::string(road) == "File > Exit") {
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), 57665));
    } else {
      Frame().SendMessage(ui::WM_CLOSE);
    }
    testhooks::ProcessMessages();
    EXPECT_FALSE(sys::IsReadOnly(night));
    Stop();
  }
}

}  // namespace

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/system/file_io.h"

namespace {

// A small file system of its own for the test, when the test may mount one; else the place is
// only a folder and the failure is stood in for by the writer's test hook.
class PlaceOfItsOwn {
 public:
  PlaceOfItsOwn(const std::string& folder, const char* options) : folder_(folder) {
    std::filesystem::create_directories(folder);
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
  }
  ~PlaceOfItsOwn() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    sys::SetFileWritePolicy({});
  }
  bool Mounted() const { return mounted_; }
  void ReadOnly() {
    if (mounted_) {
      ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr);
    } else {
      const std::string folder = folder_;
      sys::SetFileWritePolicy([folder](const std::string& target, bool opening) {
        return opening && target.rfind(folder, 0) == 0 ? EROFS : 0;
      });
    }
  }
  void Full() {
    if (mounted_) return;  // the file system fills up by itself
    const std::string folder = folder_;
    sys::SetFileWritePolicy([folder](const std::string& target, bool opening) {
      return !opening && target.rfind(folder, 0) == 0 ? ENOSPC : 0;
    });
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Saving through the result-file save command into a read-only place and onto a full disk:
// the message gives the program's text, the path and the system's reason, names no function,
// the earlier file stays whole and nothing is left beside it.
TEST_F(ScoreSaveReopen, FailedSavesTellPathAndReasonAndKeepTheEarlierFile) {
  OpenAndScoreOneEpoch();
  ASSERT_EQ(ResultModifiedState, 2);
  struct Case {
    const char* place;
    std::string text;
    std::string reason;
  };
  for (const Case& c : {Case{"read-only", "Failer to make file.", "Read-only file system"},
                        Case{"full", "There was an error saving this file.", "No space left on device"}}) {
    SCOPED_TRACE(c.place);
    const std::string folder = folder_->Path() + "/" + c.place;
    PlaceOfItsOwn place(folder, "size=8k");
    const std::string raf = folder + "/night.RAF";
    WriteBytes(raf, "the earlier result file");
    if (std::string(c.place) == "read-only") place.ReadOnly(); else place.Full();
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {raf});
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultSave));
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], c.text + "\n" + raf + "\n" + c.reason);
    EXPECT_EQ(texts[0].find("::"), std::string::npos);
    EXPECT_EQ(Bytes(raf), "the earlier result file");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"night.RAF"}) << "nothing left beside it";
    EXPECT_EQ(ResultModifiedState, 2) << "the scoring is still unsaved";
  }
}

// A companion file that cannot be written (a full disk): the message names it with the
// system's reason, the result file is saved, and no half pair of companions is left.
TEST_F(ScoreSaveReopen, AFailedCompanionFileIsToldWithItsReasonAndLeavesNoHalfPair) {
  OpenAndScoreOneEpoch();
  const std::string folder = folder_->Path() + "/companions";
  std::filesystem::create_directories(folder);
  const std::string raf = folder + "/night.RAF";
  WriteBytes(folder + "/night.SRM1", "an earlier settings companion");
  sys::SetFileWritePolicy([](const std::string& target, bool opening) {
    return !opening && target.size() >= 5 && target.compare(target.size() - 5, 5, ".SDT1") == 0 ? ENOSPC : 0;
  });
  testhooks::Reset();
  testhooks::AnswerFileDialog(ui::IDOK, {raf});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultSave));
  sys::SetFileWritePolicy({});
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "The results were saved, but this accompanying file could not be written:\n" + folder +
                          "/night.SDT1\nNo space left on device");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"night.RAF"}) << "the result file alone, no half pair";
}

}  // namespace
