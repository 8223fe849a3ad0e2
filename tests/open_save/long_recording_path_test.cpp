// A recording whose path is longer than a result file keeps: it opens and can be viewed, the
// user is told at once, and every save of its results is refused with the same words, leaving
// what is on disk as it was. A path that fits is kept whole. Each step goes through the frame's
// real commands: File > Open, the result-file save command, File > Close.
#include "app/scoring/lyr_dlg_screening.h"
#include "open_save_fixture.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"

namespace {

constexpr std::uint32_t kFileCloseCommand = 57600;
constexpr std::uint32_t kFileOpenCommand = 57601;
constexpr std::uint32_t kResultSaveCommand = 33010;
constexpr std::uint32_t kScreeningCommand = 32985;  // Sleep > Screening...
// The raw data path of a result file: 262 bytes at this offset of the file.
constexpr std::size_t kStoredPathAt = 256 + 318;
constexpr std::size_t kStoredPathField = 262;

class LongRecordingPath : public OpenSaveTest {
 protected:
  // The short night at a path of exactly `bytes` bytes, in a folder named in Japanese.
  std::string NightAtPathOf(std::size_t bytes) {
    const std::string japanese = folder_->Path() + "/夜間記録";
    const std::size_t fixed = japanese.size() + std::string("/").size() + std::string("/night.fyd").size();
    EXPECT_LT(fixed, bytes);
    const std::string padding(bytes - fixed, 'd');
    EXPECT_LE(padding.size(), 255u) << "one name of the file system";
    std::filesystem::create_directories(japanese + "/" + padding);
    const std::string path = WriteNight("夜間記録/" + padding + "/night.fyd");
    EXPECT_EQ(path.size(), bytes);
    return path;
  }
  // The words, written here as the user reads them, in each language.
  static std::string TooLong(bool japanese, const std::string& path) {
    const std::string n = std::to_string(path.size());
    if (japanese)
      return "この記録の解析結果は保存できません。パスの長さが " + n +
             " バイトあり、結果解析ファイルに保存できる記録のパスの長さ（259 バイトまで）を超えています。"
             "記録は表示できます。解析結果を保存するには、より短いパスの場所から開いてください。\n" +
             path;
    return "The results of this recording cannot be saved: its path is " + n +
           " bytes long, and a result analysis file keeps a recording's path of at most 259 bytes. The recording "
           "can be viewed; to save its results, open it from a shorter path.\n" +
           path;
  }
  // What a result file keeps of its recording's path: the bytes before the first zero.
  static std::string StoredPathOf(const std::string& stored) {
    if (stored.size() < kStoredPathAt + kStoredPathField) return {};
    const std::string field = stored.substr(kStoredPathAt, kStoredPathField);
    return field.substr(0, field.find('\0'));
  }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_->Path() + "/results"))
      names.push_back(e.path().filename().string());
    return names;
  }
};

// The field keeps 260 bytes with the terminating zero: 259 bytes fit, 260 and 261 do not.
TEST_F(LongRecordingPath, OpensToldAndItsResultsAreNeverSavedWithACutPath) {
  struct Case {
    const char* lang;
    std::size_t bytes;
    bool fits;
  };
  for (const Case& c : {Case{"en_US.UTF-8", 259, true}, Case{"en_US.UTF-8", 260, false},
                        Case{"en_US.UTF-8", 261, false}, Case{"ja_JP.UTF-8", 261, false}}) {
    SCOPED_TRACE(std::string(c.lang) + " " + std::to_string(c.bytes) + " bytes");
    const bool japanese = std::string(c.lang) == "ja_JP.UTF-8";
    setenv("LANG", c.lang, 1);
    sys::FollowEnvironmentLocale();
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    const std::string night = NightAtPathOf(c.bytes);
    std::filesystem::remove_all(folder_->Path() + "/results");
    std::filesystem::create_directory(folder_->Path() + "/results");
    const std::string raf = folder_->Path() + "/results/night.RAF";
    WriteBytes(raf, "the earlier result file");
    const std::vector<std::string> told =
        c.fits ? std::vector<std::string>{} : std::vector<std::string>{TooLong(japanese, night)};

    // File > Open: the recording opens whole, and a path too long is told at once.
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {night});
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kFileOpenCommand));
    ASSERT_EQ(DocumentLoaded, 1);
    EXPECT_EQ(Doc().RecordInfo.path, night);
    EXPECT_EQ(Doc().EpochTables.EpochCount(), 6) << "the recording can be viewed";
    EXPECT_EQ(BoxTexts(), told) << "at the opening";

    // Scored by the keypad, then Result Analysis File Save...
    Doc().Params.stageType.stageType = 0;
    testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 2);
    ASSERT_EQ(ResultModifiedState, 2);
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {raf});
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), kResultSaveCommand));
    EXPECT_EQ(BoxTexts(), told) << "at the save";
    if (c.fits) {
      const std::string stored = Bytes(raf);
      ASSERT_GE(stored.size(), kStoredPathAt + kStoredPathField);
      EXPECT_EQ(stored.substr(kStoredPathAt, kStoredPathField), night + std::string(kStoredPathField - night.size(), '\0'))
          << "the path whole, with its terminating zero";
      EXPECT_NE(ResultModifiedState, 2);
    } else {
      EXPECT_TRUE(testhooks::FileDialogStarts().empty()) << "no name is asked for a save that cannot be made";
      EXPECT_TRUE(Bytes(raf) == "the earlier result file")
          << "written, keeping " << StoredPathOf(Bytes(raf)).size() << " bytes of the path: " << StoredPathOf(Bytes(raf));
      EXPECT_EQ(FolderNames(), std::vector<std::string>{"night.RAF"}) << "nothing written beside it";
      EXPECT_EQ(ResultModifiedState, 2) << "the scoring is still unsaved";

      // Sleep > Screening..., Result File of a condition: no result file is named for the run.
      testhooks::Reset();
      testhooks::AnswerFileDialog(ui::IDOK, {raf});
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), kScreeningCommand));
      ASSERT_NE(Frame().ScreeningDlg, nullptr);
      Frame().ScreeningDlg->Item(IDC_SCR_LIST).SetCurSel(0);
      ASSERT_TRUE(Frame().ScreeningDlg->ClickButton(IDC_SCR_RESULT_FILE));
      EXPECT_EQ(BoxTexts(), told) << "at the screening's result file";
      EXPECT_TRUE(testhooks::FileDialogStarts().empty());
      EXPECT_TRUE(Doc().ScreeningConditions[0].resultPath.empty());
      Frame().CloseScreeningSettingDlgs();
      testhooks::ProcessMessages();

      // File > Close, Yes to saving the results: refused alike, and the recording stays open.
      testhooks::Reset();
      testhooks::AnswerMessageBox(ui::IDYES);
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), kFileCloseCommand));
      const std::vector<std::string> texts = BoxTexts();
      EXPECT_EQ(texts.size(), 2u) << testing::PrintToString(texts);
      EXPECT_EQ(texts.empty() ? std::string() : texts.back(), told[0]) << "after the question at the close";
      EXPECT_EQ(DocumentLoaded, 1);
      EXPECT_TRUE(Bytes(raf) == "the earlier result file");
      EXPECT_EQ(FolderNames(), std::vector<std::string>{"night.RAF"});
    }
    testhooks::HoldKey(sys::VirtualKey::Control, true);
    if (DocumentLoaded != 0) Doc().OnNewDocument();
    testhooks::ReleaseHeldKeys();
    Stop();
    std::filesystem::remove_all(folder_->Path() + "/夜間記録");
  }
}

}  // namespace
