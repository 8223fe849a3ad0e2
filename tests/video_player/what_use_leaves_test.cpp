// What a user's earlier steps leave on the screen: a video the system does not let the program
// read is named with that cause (not as a damaged video), in the user's language; and File >
// Close leaves the epoch tool bar as a fresh program shows it with no recording.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "app/frame/lyr_frame_bar.h"
#include "app/frame/window_command_states.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app_shell/app_fixture.h"
#include "platform/draw/image.h"
#include "platform/ui/command.h"
#include "platform/ui/control_bar.h"
#include "sample_recording.h"
#include "tests/support/menu_commands.h"
#include "tests/support/picture_difference.h"
#include "video_fixture.h"

namespace {

// While it lives, files are read as their permission bits allow even when the tests run as
// root: the calling thread's capabilities that pass over those bits leave its effective set
// (they stay permitted, and come back at the end). Without them nothing changes.
class ReadAsPermitted {
 public:
  ReadAsPermitted() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct lowered[2];
    std::memcpy(lowered, saved_, sizeof lowered);
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      lowered[cap / 32].effective &= ~(1u << (cap % 32));
    lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
  }
  ~ReadAsPermitted() {
    if (lowered_) ::syscall(SYS_capset, &header_, saved_);
  }
  ReadAsPermitted(const ReadAsPermitted&) = delete;
  ReadAsPermitted& operator=(const ReadAsPermitted&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool lowered_ = false;
};

class WhatUseLeaves : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = folder_->Path();
    video_fixture::PutLibraryIn(dir_);
    night_ = dir_ + "/night.fyd";
    samples::Options o;
    o.hours = 0.1;
    o.channels = 4;
    o.rateHz = 64;
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, night_, &error)) << error;
  }

  // The program as a user starts it, its main window shown.
  void StartShown() {
    ASSERT_TRUE(Start());
    Frame().MoveWindow(ui::Rect{0, 0, 1280, 860});
    Frame().ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
  }
  void OpenNight() {
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr) << testing::PrintToString(BoxTexts());
    testhooks::ProcessMessages();
  }
  bool Choose(std::uint32_t id) { return menuwalk::ClickBarCommand(Frame(), id); }
  // File > Video file Open... with a chosen file (its name differs from the recording's); Yes
  // to the question that follows unless the file is refused before it (`asked` false).
  void OpenVideoFile(const std::string& path, bool asked = true) {
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    if (asked) testhooks::AnswerMessageBox(ui::IDYES);
    ASSERT_TRUE(Choose(ID_VIDEO_FILE_OPEN));
    testhooks::ProcessMessages();
  }
  // The epoch tool bar once the idle update gave its buttons their states.
  draw::Image EpochBarPicture() {
    Frame().EpochBar->OnUpdateCmdUI(&Frame());
    testhooks::ProcessMessages();
    return testhooks::ShownImage(*Frame().EpochBar);
  }

  std::string dir_, night_;
};

// A video the program may not read, and a folder chosen as one, are named with that cause in
// the user's language, apart from a file that is no video; the folder is refused by what it is
// before the question about the video data.
TEST_F(WhatUseLeaves, AVideoTheSystemDoesNotLetBeReadIsNamedSo) {
  SampleVideoSpec s;
  s.path = dir_ + "/camera/locked.mpg";
  std::filesystem::create_directories(dir_ + "/camera/folder.mpg");
  std::string error;
  ASSERT_TRUE(WriteSampleVideo(s, &error)) << error;
  std::filesystem::permissions(s.path, std::filesystem::perms::none);
  struct Case {
    res::Language language;
    std::string file;
    const char* cause;
    bool asked = true;  // the question about the video data comes before the cause
  };
  const Case cases[] = {
      {res::Language::English, s.path, "the file cannot be read: you have no permission to read it."},
      {res::Language::Japanese, s.path, "ファイルを読み込めません（読み取りの権限がありません）。"},
      {res::Language::English, dir_ + "/camera/folder.mpg", "this is a folder, not a file", false},
  };
  StartShown();
  OpenNight();
  ReadAsPermitted asPermitted;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    res::SetLanguage(c.language);
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    OpenVideoFile(c.file, c.asked);
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + (c.asked ? 2 : 1)) << testing::PrintToString(BoxTexts());
    const std::string told = testhooks::ShownMessageBoxes().back().text;
    EXPECT_NE(told.find(c.file), std::string::npos) << told;
    EXPECT_NE(told.find(c.cause), std::string::npos) << told;
    EXPECT_EQ(Frame().VideoSyncDlg, nullptr);
    EXPECT_TRUE(ui::QueryCommandState(Frame(), ID_VIDEO_FILE_OPEN).IsEnabled());
  }
  res::SetLanguage(res::Language::English);
  std::filesystem::permissions(s.path, std::filesystem::perms::owner_all);
}

// File > Close: the ">>" button is up and grey as in a program started without a recording,
// not pressed as the recording left it.
TEST_F(WhatUseLeaves, FileCloseLeavesTheEpochBarAsAFreshProgramShowsIt) {
  StartShown();
  const draw::Image fresh = EpochBarPicture();
  OpenNight();
  EpochBarPicture();
  ASSERT_TRUE(Frame().EpochBar->Item(LyrFrameBar::kAutoScroll).IsEnabled());
  ASSERT_TRUE(Choose(ui::ID_FILE_NEW));  // File > Close
  testhooks::ProcessMessages();
  ASSERT_EQ(DocumentLoaded, 0);
  const draw::Image closed = EpochBarPicture();
  EXPECT_EQ(Frame().EpochBar->IsDlgButtonChecked(LyrFrameBar::kAutoScroll), 0) << "drawn pressed";
  EXPECT_FALSE(Frame().EpochBar->Item(LyrFrameBar::kAutoScroll).IsEnabled());
  EXPECT_EQ(pictures::Difference(closed, fresh), "");
}

}  // namespace
