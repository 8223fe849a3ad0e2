// A multi-screening scheduled to start 60 s into an animal day leaves the day open under its
// range, and shows it from the range's start at once, before any move: the page, the frame
// bar's time and epoch, the film's picture, its clock line and the red mark name the range's
// first moment, and a stage key scores it; without a film the bar does the same. The film's span
// follows the range, so that while the film plays the page shows the picture's moment (its epoch
// of the range) and the clock under the film names the picture's time of day.
#include <filesystem>
#include <string>

#include "app/frame/lyr_frame_bar.h"
#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_workspace_dlg_video_bar.h"
#include "app/video/lyr_workspace_video_frame.h"
#include "app/video/video_player_abi.h"
#include "app/video/video_player_library_name.h"
#include "app_shell/app_fixture.h"
#include "app_shell/result_roads.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/file_io.h"
#include "platform/ui/command.h"
#include "sample_recording.h"
#include "video_fixture.h"

namespace {

constexpr double kFrameSeconds = 0.5;  // the film runs at 2 frames a second
constexpr int kRangeStart = 60;        // the batch starts at 07:01:00, the day at 07:00:00
constexpr int kDaySeconds = 360;
constexpr int kFilmPane = 12;
constexpr int kMarkedRow = 2;  // the page the video mark is drawn on

class BatchRangeFilm : public AppTest {
 protected:
  void TearDown() override {
    player_.Unload();
    if (app_ && ws() != nullptr && ws()->VideoPane.Playing) ws()->VideoPane.SetPlaying();
    testhooks::HoldClockTimers(false);
    AppTest::TearDown();
  }
  LyrWorkspaceDummyView* ws() { return Frame().WorkspaceView(); }
  CVPInfoExchange& Video() { return ws()->Video; }

  // An animal day of six minutes from 07:00:00 in `dir`, named `name`.fyd; with a film, one film
  // over the whole day from its first sample, in the day's video set.
  std::string WriteDay(const std::string& dir, const std::string& name, bool withFilm) {
    samples::Options o;
    o.kind = samples::Kind::Animal;
    o.hours = kDaySeconds / 3600.0;
    o.rateHz = 128;
    o.animals = 1;
    const std::string day = dir + "/" + name + ".fyd";
    std::string error;
    EXPECT_TRUE(samples::WriteSampleRecording(o, day, &error)) << error;
    if (!withFilm) return day;
    SampleVideoSpec film;
    film.path = dir + "/" + name + "/" + name + ".avi";
    film.codec = "mpeg4";
    film.rateNum = 2;
    film.frames = static_cast<int>(kDaySeconds / kFrameSeconds);
    film.keyInterval = 10;
    film.bFrames = 0;
    std::filesystem::create_directories(dir + "/" + name);
    EXPECT_TRUE(WriteSampleVideo(film, &error)) << error;
    EXPECT_TRUE(sys::WriteFileAtomic(
        dir + "/" + name + "/" + name + ".hdr",
        EncodeRangeFile(0, {{0.0, double{kDaySeconds}, name + "/" + name + ".avi", {{0.0, double{kDaySeconds}}}}})));
    return day;
  }

  // Sleep > "Multi-screening...", "Set time": "Scheduled time" 07:01:00, OK; "Start Screening".
  void MultiScreenFromOneMinuteIn() {
    ASSERT_EQ(resultroads::MultiScreenFrom(Frame(), 7, 1), std::vector<std::string>{"Complete multi-screening!"});
  }

  // The frame bar names the range's epoch `epoch`, with the time the document gives it.
  void ExpectBarAt(int epoch, const char* timeOfDay) {
    LyrFrameBar& bar = *Frame().EpochBar;
    EXPECT_EQ(bar.GetDlgItemText(LyrFrameBar::kEpochNumber), std::to_string(epoch));
    std::string label;
    Doc().GetEpochTimeString(static_cast<unsigned>(epoch), label);
    const std::string shown = bar.GetDlgItemText(LyrFrameBar::kTimeLabel);
    EXPECT_EQ(shown, label);
    EXPECT_NE(shown.find(timeOfDay), std::string::npos) << shown;
  }

  // A stage key of the keypad, as the user gives it to the main window: it scores the epoch the
  // page and the bar show, and no other.
  void ExpectStageKeyScoresEpoch(int epoch) {
    const int epochs = Doc().EpochTables.EpochCount();
    std::vector<int> before;
    for (int e = 0; e < epochs; ++e) before.push_back(Doc().EpochTables.GetStage(0, e, 0));
    Frame().ActivateFrame();
    Frame().SetFocus();
    testhooks::SendToolkitKey(Frame(), ui::VK_NUMPAD0 + 1);
    testhooks::ProcessMessages();
    for (int e = 0; e < epochs; ++e) {
      if (e == epoch) {
        EXPECT_NE(Doc().EpochTables.GetStage(0, e, 0), before[static_cast<std::size_t>(e)]) << "epoch " << e;
      } else {
        EXPECT_EQ(Doc().EpochTables.GetStage(0, e, 0), before[static_cast<std::size_t>(e)]) << "epoch " << e;
      }
    }
  }

  sys::DynamicLibrary player_;
};

TEST_F(BatchRangeFilm, TheFilmFollowsTheRangeAMultiScreeningLeaves) {
  const std::string dir = folder_->Path();
  video_fixture::PutLibraryIn(dir);
  const std::string day = WriteDay(dir, "day", true);

  testhooks::HoldClockTimers(true);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenInPages(day, 30, 60));
  ClockTimeDisplay = 1;
  ASSERT_TRUE(Video().IsBound());
  Frame().WorkspaceTabs.SelectPane(kFilmPane);
  Frame().WorkspaceTabs.ShowSelectedPane(kFilmPane);
  // The day open at a later page when the batch is started.
  Frame().JumpToEpoch(5, 1);
  testhooks::ProcessMessages();

  ASSERT_NO_FATAL_FAILURE(MultiScreenFromOneMinuteIn());
  ASSERT_TRUE(Video().IsBound());
  EXPECT_DOUBLE_EQ(Video().AnalysisStartSeconds, kRangeStart);
  EXPECT_DOUBLE_EQ(Video().AnalysisEndSeconds, kDaySeconds);

  // Before any move: the range's first epoch on the page and the bar, the film's picture of
  // 07:01:00 with its clock, and the mark at the page's first column, as the screen shows it.
  EXPECT_EQ(Doc().CurrentEpoch, 0);
  EXPECT_EQ(Doc().CurrentPage, 0);
  ExpectBarAt(0, "07:01:00");
  EXPECT_EQ(video_fixture::PictureShown(ws()->VideoPane), static_cast<int>(kRangeStart / kFrameSeconds));
  EXPECT_NEAR(Video().CurrentTime, kRangeStart, 1e-6);
  LyrWorkspaceVideoTimeView* line = ws()->VideoPane.TimeBar();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->LastText.substr(line->LastText.size() - 8), "07:01:00") << line->LastText;
  LyrRawAreaView* page = Frame().RawView()->Row(kMarkedRow)->AreaView();
  ASSERT_NE(page, nullptr);
  EXPECT_NEAR(video_fixture::RedMarkCentre(testhooks::ShownImage(*page), page->GetPageRect(nullptr)), 1, 1)
      << "the mark shown on the page now";
  ExpectStageKeyScoresEpoch(0);

  // Played from there; the player reaches a picture and the play clock ticks.
  ASSERT_TRUE(player_.Load(dir + "/" + kVideoPlayerLibraryName)) << player_.LastError();
  auto setPositions = player_.Function<DLL_SetPositions_t>("DLL_SetPositions");
  ASSERT_NE(setPositions, nullptr);
  ASSERT_TRUE(testhooks::ClickControl(ws()->VideoPane.Bar(), static_cast<int>(LyrWorkspaceDlgVideoBar::kRunStop)));
  ASSERT_TRUE(ws()->VideoPane.Playing);
  const struct {
    std::int64_t frame;
    int epoch;          // of the range: (picture's time - 60 s) / 30 s
    const char* clock;  // the picture's time of day
  } moments[] = {{250, 2, "07:02:05"}, {441, 5, "07:03:40"}};
  for (const auto& m : moments) {
    SCOPED_TRACE(m.frame);
    std::int64_t f = m.frame;
    ASSERT_EQ(setPositions(&f, nullptr, 0), 1);
    ASSERT_TRUE(testhooks::FireTimer(ws()->VideoPane, kVideoPlayTimer));
    testhooks::ProcessMessages();
    EXPECT_EQ(Doc().CurrentEpoch, m.epoch) << "the page shows the picture's moment";
    EXPECT_EQ(line->LastText.substr(line->LastText.size() - 8), m.clock) << line->LastText;
  }
}

// Without a film the page and the frame bar still name the range's first moment at once.
TEST_F(BatchRangeFilm, WithoutAFilmTheBarNamesTheRangesStartAtOnce) {
  const std::string day = WriteDay(folder_->Path(), "bare", false);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenInPages(day, 30, 60));
  ClockTimeDisplay = 1;
  Frame().JumpToEpoch(5, 1);
  testhooks::ProcessMessages();
  ASSERT_NO_FATAL_FAILURE(MultiScreenFromOneMinuteIn());
  ASSERT_EQ(Doc().ChInfo[0].startOffset, kRangeStart * Doc().ChInfo[0].rate);
  EXPECT_EQ(Doc().CurrentEpoch, 0);
  ExpectBarAt(0, "07:01:00");
  ExpectStageKeyScoresEpoch(0);
}

}  // namespace
