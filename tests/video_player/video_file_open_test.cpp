// File > "Video file Open..." through the program's own commands, over the real player library
// and generated videos that draw their frame numbers: the video window shows frame 0 before
// the synchronisation dialog asks, the bar's steps move one frame each, the stored start is
// the moment picked minus the shown frame's time, the range commands follow the range file
// the synchronisation wrote (also after the recording is opened again), and every wave time
// shows the frame whose time span holds it, at 25 and at 29.97 frames per second.
#include <cmath>
#include <filesystem>

#include "app/stored_settings/program_settings.h"
#include "app/frame/window_command_states.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app_shell/app_fixture.h"
#include "platform/draw/image.h"
#include "platform/system/file_io.h"
#include "platform/ui/command.h"
#include "sample_recording.h"
#include "video_fixture.h"

namespace {

using Bar = LyrWorkspaceDlgVideoBar;

struct Rate {
  int num, den;
};

class VideoFileOpen : public AppTest, public ::testing::WithParamInterface<Rate> {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = folder_->Path();
    video_fixture::PutLibraryIn(dir_);
    const samples::Options o = video_fixture::ShortNight();
    raw_ = dir_ + "/night.fyd";
    std::string error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, raw_, &error)) << error;
    ASSERT_TRUE(Start());
    ASSERT_NE(app_->OpenDocumentFile(raw_), nullptr);
    ws_ = Frame().WorkspaceView();
    ASSERT_NE(ws_, nullptr);
    ClockTimeDisplay = 0;
    fd_ = static_cast<double>(GetParam().den) / GetParam().num;
  }
  void TearDown() override {
    if (ws_ != nullptr && ws_->VideoPane.Playing) ws_->VideoPane.SetPlaying();
    ClockTimeDisplay = 1;
    AppTest::TearDown();
  }
  // A video of the chosen rate that lasts two epochs and some seconds more.
  std::string MakeVideo() {
    SampleVideoSpec s;
    s.path = dir_ + "/camera/night.mpg";
    s.rateNum = GetParam().num;
    s.rateDen = GetParam().den;
    s.frames = static_cast<int>((2.0 * EpochSeconds + 12.0) / fd_);
    std::filesystem::create_directories(dir_ + "/camera");
    std::string error;
    EXPECT_TRUE(WriteSampleVideo(s, &error)) << error;
    return s.path;
  }
  // The frame number the video surface shows (-1: none readable).
  int Shown() { return video_fixture::PictureShown(ws_->VideoPane); }
  static ui::CmdUI Update(ui::CommandTarget& target, std::uint32_t id) {
    ui::CmdUI c(id);
    target.OnCmdMsg(id, ui::CmdMode::Update, &c);
    return c;
  }
  // A button of the video bar, pressed as the user does.
  void Press(std::uint32_t id) {
    ASSERT_TRUE(Update(ws_->VideoPane, id).IsEnabled()) << id;
    ASSERT_TRUE(testhooks::ClickControl(ws_->VideoPane.Bar(), static_cast<int>(id))) << id;
  }
  // The program ended and started again with the recording.
  void Restart() {
    if (ws_ != nullptr && ws_->VideoPane.Playing) ws_->VideoPane.SetPlaying();
    Stop();
    ASSERT_TRUE(Start());
    ASSERT_NE(app_->OpenDocumentFile(raw_), nullptr);
    ws_ = Frame().WorkspaceView();
    ASSERT_NE(ws_, nullptr);
  }
  // Enabled states of "Save range", "Delete range" and "Reset start time".
  std::vector<bool> RangeCommands() {
    std::vector<bool> s;
    for (std::uint32_t id : {33111u, 33112u, 33114u}) s.push_back(Update(*ws_->Frame(), id).IsEnabled());
    return s;
  }

  std::string dir_, raw_;
  LyrWorkspaceDummyView* ws_ = nullptr;
  double fd_ = 0.04;
};

TEST_P(VideoFileOpen, FrameZeroShowsBeforeTheMomentIsAskedAndTheOffsetIsExact) {
  const std::string chosen = MakeVideo();
  ASSERT_TRUE(Update(Frame(), ID_VIDEO_FILE_OPEN).IsEnabled());
  testhooks::AnswerFileDialog(ui::IDOK, {chosen});
  Frame().OnCmdMsg(ID_VIDEO_FILE_OPEN, ui::CmdMode::Execute, nullptr);
  EXPECT_EQ(testhooks::UnansweredCount(), 0);
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
  CVPInfoExchange& video = ws_->Video;
  ASSERT_TRUE(video.IsBound());
  ASSERT_NE(Frame().VideoSyncDlg, nullptr);
  EXPECT_EQ(Frame().WorkspaceTabs.CurrentPane, 12);
  ASSERT_TRUE(ws_->VideoPane.IsWindow());
  EXPECT_TRUE(ws_->VideoPane.IsWindowVisible());
  EXPECT_TRUE(ws_->VideoPane.Bar().IsWindowVisible()) << "the transport bar is there";
  EXPECT_EQ(Shown(), 0) << "frame 0 while the dialog asks";
  EXPECT_DOUBLE_EQ(video.Records().front().startTime, 0.0);

  // The user steps to the frame to time: each press one frame.
  for (int n = 1; n <= 3; ++n) {
    Press(Bar::kFrameForward);
    EXPECT_EQ(Shown(), n);
  }
  Press(Bar::kFrameBack);
  EXPECT_EQ(Shown(), 2);

  // 10.0 s after the recording's start is the moment of frame 2.
  LyrWorkspaceDlgVideoSync* sync = Frame().VideoSyncDlg;
  sync->ShowTime(10.0);
  const double moment = sync->ChosenMoment();
  EXPECT_NEAR(moment - video.AnalysisStartSeconds, 10.0, 1e-9);
  ASSERT_TRUE(sync->ClickButton(ui::IDOK));
  testhooks::ProcessMessages();
  EXPECT_EQ(Frame().VideoSyncDlg, nullptr);
  const auto stored = sys::ReadWholeFile(CVPInfoExchange::RangeFilePathFor(raw_));
  ASSERT_TRUE(stored.has_value());
  std::int16_t word = 0;
  std::vector<VideoFileRecord> records;
  ASSERT_TRUE(DecodeRangeFile(*stored, word, records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NEAR(records[0].startTime, moment - 2 * fd_, 1e-9) << "the moment picked minus the shown frame's time";
  EXPECT_EQ(records[0].name, chosen);

  // The range commands follow the file the synchronisation wrote, now and after a restart.
  const std::vector<bool> synchronised{false, false, true};
  EXPECT_EQ(RangeCommands(), synchronised);
  Restart();
  ASSERT_TRUE(ws_->Video.IsBound());
  EXPECT_EQ(RangeCommands(), synchronised) << "after a restart";
  // A set whose files lie in its folder (an edited one) is cut and not set anew.
  ASSERT_TRUE(sys::WriteFileAtomic(CVPInfoExchange::RangeFilePathFor(raw_),
                                   EncodeRangeFile(1, {{records[0].startTime, records[0].endTime, "night/night.mpg",
                                                        {{0.0, records[0].endTime - records[0].startTime}}}})));
  std::filesystem::copy_file(chosen, dir_ + "/night/night.mpg");
  Restart();
  ASSERT_TRUE(ws_->Video.IsBound());
  EXPECT_EQ(RangeCommands(), (std::vector<bool>{true, true, false}));
}

TEST_P(VideoFileOpen, EveryWaveTimeShowsTheFrameWhoseSpanHoldsItAndStepsMoveOne) {
  const std::string chosen = MakeVideo();
  testhooks::AnswerFileDialog(ui::IDOK, {chosen});
  Frame().OnCmdMsg(ID_VIDEO_FILE_OPEN, ui::CmdMode::Execute, nullptr);
  ASSERT_NE(Frame().VideoSyncDlg, nullptr);
  for (int n = 0; n < 5; ++n) Press(Bar::kFrameForward);
  ASSERT_EQ(Shown(), 5);
  // 0.1 s after the recording's start: the set starts 5 frames - 0.1 s before it.
  Frame().VideoSyncDlg->ShowTime(0.1);
  ASSERT_TRUE(Frame().VideoSyncDlg->ClickButton(ui::IDOK));
  testhooks::ProcessMessages();
  CVPInfoExchange& video = ws_->Video;
  ASSERT_EQ(video.Records().size(), 1u);
  const double fileStart = video.Records()[0].startTime;
  const double r = video.AnalysisStartSeconds;
  ASSERT_NEAR(fileStart, r + 0.1 - 5 * fd_, 1e-9);

  // The epoch jumps (paging) and picked times on the page: each shows the frame whose time
  // span holds the wave time; then every step moves one frame, the first included.
  struct WaveTime {
    const char* how;
    double t;       // video clock
    int epoch = -1;  // made current by the epoch jump; -1: a time picked on the page
  };
  const double boundary = fileStart + 123 * fd_;  // a time where a frame begins
  const WaveTime times[] = {{"epoch 1", r + EpochSeconds, 1},
                            {"epoch 0", r, 0},
                            {"frame start", boundary},
                            {"just before it", boundary - fd_ / 4},
                            {"mid-frame", fileStart + 150.5 * fd_}};
  for (const WaveTime& w : times) {
    SCOPED_TRACE(w.how);
    if (w.epoch >= 0) {
      Frame().JumpToEpoch(w.epoch, 1);
    } else {
      ws_->VideoPane.ShowVideoAtTime(w.t);
    }
    const int shown = Shown();
    ASSERT_GE(shown, 0);
    EXPECT_LE(fileStart + shown * fd_, w.t + 1e-6);
    EXPECT_LT(w.t, fileStart + (shown + 1) * fd_ - 1e-6);
    Press(Bar::kFrameForward);
    EXPECT_EQ(Shown(), shown + 1);
    Press(Bar::kFrameForward);
    EXPECT_EQ(Shown(), shown + 2);
    Press(Bar::kFrameBack);
    EXPECT_EQ(Shown(), shown + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, VideoFileOpen, ::testing::Values(Rate{25, 1}, Rate{30000, 1001}),
                         [](const ::testing::TestParamInfo<Rate>& i) {
                           return i.param.num == 25 ? "Fps25" : "Fps29_97";
                         });

}  // namespace
