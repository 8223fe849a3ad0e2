// The main frame's menus and window commands: icon, user programs, the video file entry and
// its command, the result-compare window, and the video library let go when a recording closes.
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/stored_settings/program_settings.h"
#include "app/frame/window_command_states.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/video/cvp_info_exchange.h"
#include "app_shell/app_fixture.h"
#include "platform/ui/command.h"
#include "platform/ui/menu.h"

namespace {

// Command ids of the ten user program entries in table-entry order: entry 0 has 33123 and entry 1
// has 32992, as the position checks below bear out.
constexpr std::uint32_t kUserProgramIds[] = {33123, 32992, 32993, 32994, 32995, 32996, 32997, 32998, 32999, 33000};

class FrameCommands : public AppTest {
 protected:
  // Empties the global user program table, so entries filled by one test do not appear in the menu
  // the next start builds.
  void TearDown() override {
    UserProgramTable = UserProgramList{};
    AppTest::TearDown();
  }
  // Copies the video player library from the folder named by QLM_BIN_DIR into the test folder; the
  // video file entry is added only at start, so this must run before Start.
  void InstallPlayer() {
    const char* bin = std::getenv("QLM_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    std::filesystem::copy_file(std::string(bin) + "/" + kVideoPlayerLibraryName,
                               folder_->Path() + "/" + kVideoPlayerLibraryName);
  }
  // The fourth top-level submenu (index 3), which holds the user program entries and 33001.
  ui::Menu& Tool() { return *Frame().GetMenu()->GetSubMenu(3); }
};

TEST_F(FrameCommands, WindowHasItsIcon) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Frame().HasIcon());
}

TEST_F(FrameCommands, UserProgramEntriesFollowTheTable) {
  ASSERT_TRUE(Start());
  auto present = [&] {
    std::string s;
    // One character per id, '1' where that entry is in the menu; "1110000000" means entries 0 to 2
    // only.
    for (std::uint32_t id : kUserProgramIds) s += Tool().FindPosition(id) >= 0 ? '1' : '0';
    return s;
  };
  EXPECT_EQ(present(), "0000000000");
  UserProgramTable.count = 3;
  UserProgramTable.entries[0].name = "Viewer";
  UserProgramTable.entries[1].name = "Export";
  UserProgramTable.entries[2].name = "Notes";
  // Each build adds one entry per counted table entry; entries past count stay absent.
  Frame().BuildUserProgramMenu();
  EXPECT_EQ(present(), "1110000000");
  EXPECT_EQ(Tool().GetItemText(32992), "Export");
  // The entries follow "User Program Add..." in table order, also after rebuilding.
  Frame().BuildUserProgramMenu();
  // 33001 is the item the user program entries follow. Entry 0 at add+1 and entry 2 at add+3 show
  // table order, with nothing doubled by the earlier build.
  const int add = Tool().FindPosition(33001);
  EXPECT_EQ(Tool().FindPosition(33123), add + 1);
  EXPECT_EQ(Tool().FindPosition(32993), add + 3);
  // A count of zero removes every entry again.
  UserProgramTable.count = 0;
  Frame().BuildUserProgramMenu();
  EXPECT_EQ(present(), "0000000000");
}

TEST_F(FrameCommands, UserProgramStartsItsCommandLine) {
  ASSERT_TRUE(Start());
  const std::string marker = folder_->Path() + "/started by user program";
  UserProgramTable.count = 1;
  UserProgramTable.entries[0].name = "Touch";
  UserProgramTable.entries[0].commandLine = "/usr/bin/touch \"" + marker + "\"";
  Frame().BuildUserProgramMenu();
  // The command runs the entry's command line as a separate program, so the marker file appears
  // later and is polled for.
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33123));
  // Until the started program has made its file (two minutes: only the bound of a program
  // that never comes, far above what a busy machine takes to start one).
  for (int i = 0; i < 12000 && !std::filesystem::exists(marker); ++i) usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(marker));
  // An entry beyond the table's count starts nothing.
  Frame().RunUserProgram(5);
}

TEST_F(FrameCommands, VideoFileEntryOnlyWithThePlayerBesideTheProgram) {
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Frame().GetMenu()->Contains(ID_VIDEO_FILE_OPEN));
  // The File menu is built at start, so the frame is stopped and started again after the library
  // is installed.
  Stop();
  InstallPlayer();
  ASSERT_TRUE(Start());
  ui::Menu& file = *Frame().GetMenu()->GetSubMenu(0);
  const int save = file.FindPosition(33010);
  ASSERT_GE(save, 0);
  // Expected layout: 33010, then the video entry, then a separator.
  EXPECT_EQ(file.FindPosition(ID_VIDEO_FILE_OPEN), save + 1);
  EXPECT_EQ(file.ItemAt(save + 2).kind, ui::MenuItem::Kind::Separator);
  const int items = file.GetItemCount();
  // A second call adds nothing, so the item count stays the same.
  Frame().AddVideoMenuItem();
  EXPECT_EQ(file.GetItemCount(), items) << "added once";
}

TEST_F(FrameCommands, VideoOfAnotherNameAnsweredNoChangesNothing) {
  InstallPlayer();
  ASSERT_TRUE(Start());
  // The recording's base name "night" is what the chosen video's name is compared against.
  Doc().RecordInfo.path = folder_->Path() + "/night.fyd";
  DocumentLoaded = 1;
  testhooks::AnswerFileDialog(ui::IDOK, {folder_->Path() + "/other.mpg"});
  // "other.mpg" brings one question about the differing name. Answering No leaves no library bound
  // and no video path, and keeps WaveFollowFlag at 1.
  testhooks::AnswerMessageBox(ui::IDNO);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_VIDEO_FILE_OPEN));
  ASSERT_EQ(testhooks::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(Frame().VideoLibraryBound, 0);
  EXPECT_EQ(Frame().VideoFilePath, "");
  EXPECT_EQ(Frame().WaveFollowFlag, 1);

  // Same name: the player cannot measure the file, so it is refused, named with the cause, and
  // nothing stays open.
  testhooks::Reset();
  // "night.mpg" matches the name, so no question comes; the missing file makes opening fail, and
  // only the error box shows.
  testhooks::AnswerFileDialog(ui::IDOK, {folder_->Path() + "/night.mpg"});
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_VIDEO_FILE_OPEN));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"The video file \"" + folder_->Path() +
                                                 "/night.mpg\" cannot be opened: the file does not exist."});
  EXPECT_EQ(Frame().VideoSyncDlg, nullptr);
  EXPECT_EQ(Frame().VideoLibraryBound, 0);
  EXPECT_EQ(Frame().WaveFollowFlag, 1);
}

TEST_F(FrameCommands, ResultCompareOpensOneUtilityWindow) {
  ASSERT_TRUE(Start());
  // The first command creates the utility window, keeps its pointer in ResultCompareFrame and
  // takes its time scale from TrendTimeMinutes.
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_RESULT_FILE_COMPARE));
  LyrUtilityHypnogramFrame* utility = Frame().ResultCompareFrame;
  ASSERT_NE(utility, nullptr);
  EXPECT_EQ(utility->GetWindowText(), "Hypnogram Utility");
  EXPECT_EQ(utility->m_TimeScaleMinutes, TrendTimeMinutes);
  // A second command reuses the open window instead of making another.
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_RESULT_FILE_COMPARE));
  EXPECT_EQ(Frame().ResultCompareFrame, utility);
  // Closing the window clears the frame's pointer once the messages are processed.
  utility->SendMessage(ui::WM_CLOSE);
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().ResultCompareFrame, nullptr);
}

TEST_F(FrameCommands, ClosingARecordingLetsTheVideoGoUnlessAutoPlayRuns) {
  InstallPlayer();
  ASSERT_TRUE(Start());
  CVPInfoExchange* video = Frame().VideoController();
  ASSERT_NE(video, nullptr);
  // Each pass binds the library again, then starts a new document. The library is let go only when
  // ActiveAutoPlayEntry is -1; with entry 0 it stays bound.
  for (int autoPlayEntry : {-1, 0}) {
    SCOPED_TRACE(autoPlayEntry);
    ASSERT_EQ(video->LoadVideoDll(), 1);
    video->ActiveAutoPlayEntry = static_cast<std::int16_t>(autoPlayEntry);
    DocumentLoaded = 1;
    ASSERT_TRUE(Doc().OnNewDocument());
    EXPECT_EQ(Frame().VideoLibraryBound, autoPlayEntry == -1 ? 0 : 1);
  }
}

}  // namespace
