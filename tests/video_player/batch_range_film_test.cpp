// A multi-screening scheduled to start 60 s into an animal day that has a film leaves the day
// open under its range: the film's span follows that range, so that while the film plays the
// page shows the picture's moment (its epoch of the range) and the clock under the film names
// the picture's time of day.
#include <string>

#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_multi_screening_range.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_workspace_dlg_video_bar.h"
#include "app/video/lyr_workspace_video_frame.h"
#include "app/video/video_player_abi.h"
#include "app/video/video_player_library_name.h"
#include "app_shell/app_fixture.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/file_io.h"
#include "sample_recording.h"
#include "video_fixture.h"

namespace {

constexpr double kFrameSeconds = 0.5;  // the film runs at 2 frames a second
constexpr int kRangeStart = 60;        // the batch starts at 07:01:00, the day at 07:00:00
constexpr int kDaySeconds = 360;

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

  sys::DynamicLibrary player_;
};

TEST_F(BatchRangeFilm, TheFilmFollowsTheRangeAMultiScreeningLeaves) {
  const std::string dir = folder_->Path();
  video_fixture::PutLibraryIn(dir);
  samples::Options o;
  o.kind = samples::Kind::Animal;
  o.hours = kDaySeconds / 3600.0;
  o.rateHz = 128;
  o.animals = 1;
  const std::string day = dir + "/day.fyd";
  std::string error;
  ASSERT_TRUE(samples::WriteSampleRecording(o, day, &error)) << error;
  // One film over the whole day, from its first sample.
  SampleVideoSpec film;
  film.path = dir + "/day/day.avi";
  film.codec = "mpeg4";
  film.rateNum = 2;
  film.frames = static_cast<int>(kDaySeconds / kFrameSeconds);
  film.keyInterval = 10;
  film.bFrames = 0;
  std::filesystem::create_directories(dir + "/day");
  ASSERT_TRUE(WriteSampleVideo(film, &error)) << error;
  ASSERT_TRUE(sys::WriteFileAtomic(dir + "/day/day.hdr",
                                   EncodeRangeFile(0, {{0.0, double{kDaySeconds}, "day/day.avi", {{0.0, double{kDaySeconds}}}}})));

  testhooks::HoldClockTimers(true);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenInPages(day, 30, 60));
  ClockTimeDisplay = 1;
  ASSERT_TRUE(Video().IsBound());

  Frame().OpenMultiScreeningDlg();
  LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
  ASSERT_NE(dlg, nullptr);
  testhooks::ScriptDialog(IDD_MS_RANGE, [](ui::Dialog& d) {
    EXPECT_TRUE(d.ClickButton(IDC_MSR_START_SCHEDULED));
    ui::DateTime t;
    t.year = 2024;
    t.month = 4;
    t.day = 12;
    t.hour = 7;
    t.minute = 1;
    d.Item(IDC_MSR_START_TIME).SetDateTime(t);
    d.ClickButton(ui::IDOK);
  });
  ASSERT_TRUE(dlg->ClickButton(IDC_MS_SET_TIME));
  testhooks::Reset();
  ASSERT_TRUE(dlg->ClickButton(ui::IDOK));  // "Start Screening"
  testhooks::ProcessMessages();
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Complete multi-screening!"});
  ASSERT_TRUE(Video().IsBound());
  EXPECT_DOUBLE_EQ(Video().AnalysisStartSeconds, kRangeStart);
  EXPECT_DOUBLE_EQ(Video().AnalysisEndSeconds, kDaySeconds);

  // Played from the range's first epoch; the player reaches a picture and the play clock ticks.
  Frame().JumpToEpoch(0, 1);
  testhooks::ProcessMessages();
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
    LyrWorkspaceVideoTimeView* line = ws()->VideoPane.TimeBar();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->LastText.substr(line->LastText.size() - 8), m.clock) << line->LastText;
  }
}

}  // namespace
