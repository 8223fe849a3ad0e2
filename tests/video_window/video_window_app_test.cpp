// The video window in the running program over a stand-in player: transport and its button
// states, the mark menu and marking, the location bar's seek rules, the clock line, the video
// menu's states, floating and docking, the start-time reset and its cancel, the sync dialog's
// offset, the split dialog, the wave page's mark and the time pick on the raw page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/video/lyr_dlg_video_auto_play.h"
#include "app/video/lyr_dlg_video_owner.h"
#include "app/video/lyr_workspace_dlg_video_split.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app/video/lyr_workspace_video_location_view.h"
#include "app/video/video_time_pick.h"
#include "app/video/video_wave_sync.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "tests/app_shell/app_fixture.h"
#include "tests/video_player/fake_player.h"

namespace {

using Bar = LyrWorkspaceDlgVideoBar;

class VideoWindowApp : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(Start());
    savedEpoch_ = EpochSeconds;
    savedPage_ = PageSeconds;
    EpochSeconds = 30;
    PageSeconds = 240;
    CQLM2_AnalyzerDoc& doc = Doc();
    doc.RecordSeconds = 1200;
    doc.RecordInfo.channelCount = 1;
    doc.ChInfo[0].rate = 100;
    doc.ChInfo[0].startOffset = 0;
    doc.PageRows = 1;
    doc.CurrentEpoch = 0;
    doc.CurrentPage = 0;
    ASSERT_EQ(doc.EpochTables.SetNew(40, 0, 1, 0, 1), 1);
    DocumentLoaded = 1;
    fake_player::S() = {};
    ws_ = Frame().WorkspaceView();
    ASSERT_NE(ws_, nullptr);
    // Two files: [100, 400) and [402, 700); the second starts 2 s after the first ends.
    const std::filesystem::path folder = folder_->Path();
    for (const char* name : {"a.mpg", "b.mpg"}) std::ofstream((folder / name).string()) << "x";
    a_ = (folder / "a.mpg").string();
    b_ = (folder / "b.mpg").string();
    ws_->Video.BindEntryPoints(fake_player::Table());
    ws_->Video.SetRecords({{100.0, 400.0, a_, {{0.0, 300.0}}}, {402.0, 700.0, b_, {{0.0, 298.0}}}});
    Frame().VideoFilePath = (folder / "set.hdr").string();
    Frame().WorkspaceTabs.SelectPane(12);
    Frame().WorkspaceTabs.ShowSelectedPane(12);
    Frame().WorkspaceTabs.CurrentPane = 12;
    ASSERT_TRUE(Video().CreateIn(Frame().WorkspaceTabs.PaneWindow(12)));
    ASSERT_EQ(ws_->Video.OpenVideo(0), 1);
  }
  void TearDown() override {
    if (ws_ != nullptr && Video().Playing) Video().SetPlaying();
    EpochSeconds = savedEpoch_;
    PageSeconds = savedPage_;
    RawPreviewMode = 0;
    ClockTimeDisplay = 0;
    AppTest::TearDown();
  }
  LyrWorkspaceVideoFrame& Video() { return ws_->VideoPane; }
  CVPInfoExchange& Player() { return ws_->Video; }
  static ui::CmdUI Update(ui::CommandTarget& target, std::uint32_t id) {
    ui::CmdUI c(id);
    target.OnCmdMsg(id, ui::CmdMode::Update, &c);
    return c;
  }
  static void Run(ui::CommandTarget& target, std::uint32_t id) { target.OnCmdMsg(id, ui::CmdMode::Execute, nullptr); }
  void MarkTypes() {
    ASSERT_EQ(Doc().AllocateMark(), 1);
    // The views follow the new mark table, as at the end of the command that would make it.
    Frame().FollowResultChanges();
    Doc().Marks.SetMarksPresent(1);
    for (int t = 0; t < 10; ++t) {
      auto& item = Doc().Params.markType.items[static_cast<std::size_t>(t)];
      item.triggerDetect = t == 2 || t == 5 ? 1 : 0;
      item.show = 1;
      item.name = t == 2 ? "Apnea" : "Move";
    }
  }

  // Tool > Auto play information > Add...: the entry dialog, or nullptr.
  LyrWorkspaceDlgVideoAutoPlayRange* OpenAutoPlayEntry() {
    LyrWorkspaceFrame* wf = ws_->Frame();
    if (wf == nullptr) return nullptr;
    Run(*wf, 33113);
    LyrWorkspaceDlgVideoAutoPlay* list = ws_->VideoDialogs.AutoPlay();
    if (list == nullptr || !list->ClickButton(LyrWorkspaceDlgVideoAutoPlay::kAdd)) return nullptr;
    testhooks::ProcessMessages();
    return ws_->VideoDialogs.AutoPlayRange();
  }

  LyrWorkspaceDummyView* ws_ = nullptr;
  std::string a_, b_;
  int savedEpoch_ = 0;
  int savedPage_ = 0;
};

TEST_F(VideoWindowApp, RunStopArmsTheClockAndGuardsTheButtons) {
  LyrWorkspaceVideoFrame& v = Video();
  EXPECT_EQ(v.GetWindowText(), "WorkspaceVideoFrame");
  EXPECT_EQ(v.Bar().GetWindowText(), "VideoToolBar");
  EXPECT_FALSE(v.Bar().Item(static_cast<int>(Bar::kMark)).IsEnabled()) << "M starts disabled";
  Player().ShowVideoAtTime(150.0);
  EXPECT_TRUE(Update(v, Bar::kRunStop).IsEnabled());
  EXPECT_TRUE(Update(v, Bar::kSkipForward).IsEnabled());
  EXPECT_TRUE(Update(v, Bar::kSkipBack).IsEnabled()) << "back to the start of its range";
  EXPECT_FALSE(Update(v, Bar::kMark).IsEnabled());

  Run(v, Bar::kRunStop);
  EXPECT_TRUE(v.Playing);
  EXPECT_TRUE(v.IsTimerArmed(kVideoPlayTimer));
  EXPECT_EQ(v.Bar().Item(static_cast<int>(Bar::kRunStop)).GetText(), "[]");
  EXPECT_TRUE(v.Bar().Item(static_cast<int>(Bar::kMark)).IsEnabled());
  EXPECT_FALSE(Update(v, Bar::kSkipForward).IsEnabled()) << "no skipping while playing";
  EXPECT_FALSE(Update(v, Bar::kSkipBack).IsEnabled());
  EXPECT_FALSE(v.CanSeek()) << "the location bar does not seek while playing";
  if (LyrWorkspaceMarkView* marks = ws_->MarkView()) {
    EXPECT_FALSE(marks->Item(LyrWorkspaceMarkView::kDeleteId).IsEnabled()) << "no deleting marks while playing";
  }

  Run(v, Bar::kRunStop);
  EXPECT_FALSE(v.Playing);
  EXPECT_FALSE(v.IsTimerArmed(kVideoPlayTimer));
  EXPECT_EQ(v.Bar().Item(static_cast<int>(Bar::kRunStop)).GetText(), ">>");
  EXPECT_FALSE(v.Bar().Item(static_cast<int>(Bar::kMark)).IsEnabled());

  // Between the files: no play range holds the time; a frame step reaches one within 2 s.
  Player().CurrentTime = 401.0;
  EXPECT_FALSE(Update(v, Bar::kRunStop).IsEnabled());
  EXPECT_TRUE(Update(v, Bar::kFrameForward).IsEnabled());
  EXPECT_TRUE(Update(v, Bar::kFrameBack).IsEnabled());
  Player().SetRecords({{100.0, 400.0, a_, {{0.0, 300.0}}}, {410.0, 700.0, b_, {{0.0, 290.0}}}});
  Player().CurrentTime = 405.0;
  EXPECT_FALSE(Update(v, Bar::kFrameForward).IsEnabled()) << "the next range is 5 s away";
  EXPECT_FALSE(Update(v, Bar::kFrameBack).IsEnabled());

  // Skip forward goes to the next range's start; automatic paging stops seeking.
  Player().SetRecords({{100.0, 400.0, a_, {{0.0, 300.0}}}, {402.0, 700.0, b_, {{0.0, 298.0}}}});
  Player().ShowVideoAtTime(150.0);
  Run(v, Bar::kSkipForward);
  EXPECT_NEAR(Player().CurrentTime, 402.0, 0.05);
  Frame().AutoPagingMode = 2;
  EXPECT_FALSE(v.CanSeek());
  Frame().AutoPagingMode = 0;
  EXPECT_TRUE(v.CanSeek());
}

TEST_F(VideoWindowApp, FrameStepsAfterAStopStartFromTheFrameThePlayerStoppedAt) {
  // 25 frames a second; file a starts at 100 s on the video clock: 150 s is its frame 1250.
  LyrWorkspaceVideoFrame& v = Video();
  ClockTimeDisplay = 0;
  Player().ShowVideoAtTime(150.0);
  Run(v, Bar::kRunStop);
  ASSERT_TRUE(v.Playing);
  // The clock's last tick saw frame 1290; the player ran on to 1300 before the stop.
  fake_player::S().start = 1290;
  ASSERT_TRUE(testhooks::FireTimer(v, kVideoPlayTimer));
  EXPECT_NEAR(Player().CurrentTime, 151.6, 1e-6);
  fake_player::S().start = 1300;
  Run(v, Bar::kRunStop);
  ASSERT_FALSE(v.Playing);
  EXPECT_NEAR(Player().CurrentTime, 152.0, 1e-6) << "the time of the frame stopped at";
  ASSERT_NE(v.TimeBar(), nullptr);
  // Elapsed from the recording's start at 0 s on the video clock: 152 s.
  EXPECT_EQ(v.TimeBar()->LastText, "01.00:02:32") << "the time line shows it";
  // One step forward shows the next frame, one back the frame stopped at.
  Run(v, Bar::kFrameForward);
  EXPECT_EQ(fake_player::S().start, 1301);
  Run(v, Bar::kFrameBack);
  EXPECT_EQ(fake_player::S().start, 1300);
}

TEST_F(VideoWindowApp, TheTimeLineFollowsPagesAndEpochMoves) {
  // The video follows the waves; each page move shows the picture of its first epoch and the
  // line under it says that time (elapsed from the recording's start at 100 s).
  Frame().VideoFollowsWave = 1;
  ClockTimeDisplay = 0;
  Doc().ChInfo[0].startOffset = 100 * 100;  // 100 s at 100 Hz
  LyrWorkspaceVideoTimeView* line = Video().TimeBar();
  ASSERT_NE(line, nullptr);
  Player().AnalysisStartSeconds = 100.0;
  struct Case {
    int epoch;
    const char* text;
  };
  for (const Case c : {Case{8, "01.00:04:00"}, Case{9, "01.00:04:30"}, Case{1, "01.00:00:30"}}) {
    Frame().JumpToEpoch(c.epoch, 1);
    testhooks::ProcessMessages();
    EXPECT_NEAR(Player().CurrentTime, 100.0 + c.epoch * 30.0, 1e-6) << c.epoch;
    EXPECT_EQ(line->LastText, c.text) << c.epoch;
  }
}

TEST_F(VideoWindowApp, AutoPlayEntryTakesTypedTimes) {
  // Tool > Auto play information > Add..., in the running program: the times typed over the
  // selected fields are those stored.
  ClockTimeDisplay = 0;
  LyrWorkspaceDlgVideoAutoPlayRange* entry = OpenAutoPlayEntry();
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(testhooks::TypeIntoTimeField(*entry, VideoStartEndControls::kEndTime, "00:04:10", true));
  ASSERT_TRUE(testhooks::TypeIntoTimeField(*entry, VideoStartEndControls::kStartTime, "00:02:05", true));
  const ui::DateTime end = entry->Item(VideoStartEndControls::kEndTime).GetDateTime();
  EXPECT_EQ(end.hour * 3600 + end.minute * 60 + end.second, 250);
  const ui::DateTime start = entry->Item(VideoStartEndControls::kStartTime).GetDateTime();
  EXPECT_EQ(start.hour * 3600 + start.minute * 60 + start.second, 125);
  ASSERT_TRUE(entry->ClickButton(ui::IDOK));
  testhooks::ProcessMessages();
  ASSERT_FALSE(Player().AutoPlayEntries.empty());
  EXPECT_EQ(Player().AutoPlayEntries.back().startTime, 125.0);
  EXPECT_EQ(Player().AutoPlayEntries.back().endTime, 250.0);
  ws_->VideoDialogs.CloseAll();
  testhooks::ProcessMessages();
}

TEST_F(VideoWindowApp, AutoPlayEntryTakesTimesTypedOverOtherHours) {
  // Clock time on nights from 22:00:00 whose video covers the whole night. Each time is typed
  // over a shown time of another hour, as the user types it (keys through the window system,
  // Ctrl+A or a click first), and OK stores it. Day 0 starts at 22:00:00 = 79200 s of the day.
  ClockTimeDisplay = 1;
  Doc().RecordInfo.startDateTime = {2026, 1, 30, 22, 0, 0, 0};
  struct Case {
    const char* what;
    int nightSeconds;
    bool endOnFirstDay;  // the end's day list moved up to the first day (its time: 22:00:00)
    const char* start;   // nullptr: left at the night's start
    const char* end;
    bool selectAll;
    double startTime, endTime;  // stored, seconds on the video clock
  };
  const Case cases[] = {
      // End shown 23:00:00 on a one-hour night: 22:01:00 - 22:00:00 = 60 s.
      {"one hour: end 23:00:00 -> 22:01:00", 3600, false, nullptr, "22:01:00", true, 0.0, 60.0},
      // Over midnight: start 23:30:00 = 84600 - 79200 = 5400 s; end 05:01:00 of day 1 =
      // 86400 + 18060 - 79200 = 25260 s.
      {"over midnight: start 22:00:00 -> 23:30:00, end 06:00:00 -> 05:01:00", 28800, false, "23:30:00", "05:01:00",
       true, 5400.0, 25260.0},
      // End on day 0 by its day list, then 23:59:00 after a click: 86340 - 79200 = 7140 s.
      {"over midnight: end on day 0, 22:00:00 -> 23:59:00 by a click", 28800, true, nullptr, "23:59:00", false, 0.0,
       7140.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player().SetRecords({{0.0, static_cast<double>(c.nightSeconds), a_, {{0.0, static_cast<double>(c.nightSeconds)}}}});
    Player().AnalysisStartSeconds = 0.0;
    Player().AnalysisEndSeconds = c.nightSeconds;
    LyrWorkspaceDlgVideoAutoPlayRange* entry = OpenAutoPlayEntry();
    ASSERT_NE(entry, nullptr);
    if (c.endOnFirstDay) {
      ASSERT_TRUE(testhooks::SendToolkitKeyToControl(*entry, VideoStartEndControls::kEndDay, ui::VK_UP));
      ASSERT_EQ(entry->Item(VideoStartEndControls::kEndDay).GetCurSel(), 0);
    }
    if (c.start != nullptr) {
      ASSERT_TRUE(testhooks::TypeIntoTimeField(*entry, VideoStartEndControls::kStartTime, c.start, c.selectAll));
    }
    ASSERT_TRUE(testhooks::TypeIntoTimeField(*entry, VideoStartEndControls::kEndTime, c.end, c.selectAll));
    EXPECT_EQ(entry->Item(VideoStartEndControls::kEndTime).GetText(), c.end);
    ASSERT_TRUE(entry->ClickButton(ui::IDOK));
    testhooks::ProcessMessages();
    ASSERT_EQ(ws_->VideoDialogs.AutoPlayRange(), nullptr) << "OK took the stretch";
    ASSERT_FALSE(Player().AutoPlayEntries.empty());
    EXPECT_EQ(Player().AutoPlayEntries.back().startTime, c.startTime);
    EXPECT_EQ(Player().AutoPlayEntries.back().endTime, c.endTime);
    ws_->VideoDialogs.CloseAll();
    testhooks::ProcessMessages();
  }
}

TEST_F(VideoWindowApp, OriginalSizeShowsThePictureAtItsOwnSizeWithTheBarInReach) {
  Frame().MoveWindow(ui::Rect{0, 0, 1366, 768});
  Frame().ShowWindow(ui::SW_SHOW);
  testhooks::ProcessMessages();
  Player().ShowVideoAtTime(150.0);
  LyrWorkspaceFrame* wf = ws_->Frame();
  ASSERT_NE(wf, nullptr);
  LyrWorkspaceVideoFrame& v = Video();
  // The time line's labels show apart and inside the bar: those that would run together are
  // left out, at least one shows.
  auto ExpectTimeLineLabelsApart = [&v](const char* when) {
    LyrWorkspaceVideoLocationView* line = v.LocationBar();
    ASSERT_NE(line, nullptr);
    testhooks::RenderWindow(*line);
    const std::vector<ui::Rect>& labels = line->LabelRects();
    EXPECT_FALSE(labels.empty()) << when;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_TRUE(labels[i].left >= 0 && labels[i].right <= line->GetClientRect().right) << when << ": label " << i;
      if (i > 0) {
        EXPECT_GT(labels[i].left, labels[i - 1].right) << when << ": labels " << i - 1 << " and " << i;
      }
    }
  };
  ExpectTimeLineLabelsApart("at 1366 x 768");
  // The stand-in player's picture is 320 x 240; the whole picture is shown.
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    Run(*wf, 33106);  // Video > Original size
    testhooks::ProcessMessages();
    int w = 0, h = 0;
    v.SurfaceClientSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // Every button of the transport bar lies inside the bar and the bar inside the window.
    const ui::Rect bar = testhooks::RectInWindow(v.Bar(), v);
    const ui::Rect client = v.GetClientRect();
    EXPECT_TRUE(bar.left >= 0 && bar.right <= client.right) << "bar " << bar.left << ".." << bar.right;
    for (int id : {Bar::kRunStop, Bar::kSkipBack, Bar::kFrameBack, Bar::kFrameForward, Bar::kSkipForward, Bar::kMark,
                   Bar::kFloat}) {
      const ui::Rect r = v.Bar().Item(id).GetRectInOwner();
      EXPECT_LE(r.right, v.Bar().GetClientRect().right) << "button " << id << " ends at " << r.right;
    }
    ExpectTimeLineLabelsApart("after Original size");
  }
}

TEST_F(VideoWindowApp, EachTabShowsItsOwnPaneWithOrWithoutAVideo) {
  LyrWorkspaceAreaTabCtrl& tabs = Frame().WorkspaceTabs;
  // Clicks on the main tabs and the button strips, the FFT tab also after Zoom and back.
  struct Click {
    int tab, button, pane;
  };
  const Click clicks[] = {{8, -1, 12}, {3, 0, 2}, {3, 1, 3}, {1, -1, 1}, {3, -1, 3}, {3, 0, 2}, {1, -1, 1},
                          {3, -1, 2},  {0, -1, 0}, {2, -1, 4}, {4, -1, 5}, {5, -1, 6}, {6, 3, 8}, {6, 1, 9},
                          {6, 2, 10},  {6, 0, 7},  {7, -1, 11}, {8, -1, 12}, {3, 1, 3}};
  for (bool withVideo : {true, false}) {
    SCOPED_TRACE(withVideo ? "video set open" : "no video");
    if (!withVideo) Player().UnloadVideoDll();
    for (const Click& c : clicks) {
      SCOPED_TRACE(c.pane);
      tabs.ClickTab(c.tab);
      if (c.button >= 0) {
        ui::TabStrip* strip = c.tab == 3 ? static_cast<ui::TabStrip*>(tabs.FFTStrip.get())
                                         : static_cast<ui::TabStrip*>(tabs.SearchStrip.get());
        strip->ClickTab(c.button);
      }
      testhooks::ProcessMessages();
      EXPECT_EQ(tabs.CurrentPane, c.pane);
      ui::Window* pane = tabs.PaneWindow(c.pane);
      ASSERT_NE(pane, nullptr);
      // What the user sees in the middle of the pane: the video window on the Video tab with a
      // set open, else the pane itself.
      ui::Window& seen = c.pane == 12 && withVideo ? static_cast<ui::Window&>(Video()) : *pane;
      const ui::Rect r = seen.GetClientRect();
      ASSERT_GT(r.Width(), 0);
      EXPECT_TRUE(testhooks::ShowsAt(seen, tabs, {r.Width() / 2, r.Height() / 2}));
      // A pane paints only what it draws: the video window under it must be out of sight.
      if (c.pane != 12) {
        EXPECT_FALSE(Video().IsWindowVisible()) << "no video under the pane";
      }
      EXPECT_EQ(Video().VideoShowingFlag, c.pane == 12 ? 1 : 0);
    }
  }
}

TEST_F(VideoWindowApp, MarkMenuMarksTheSpanAndResumesPlayback) {
  MarkTypes();
  LyrWorkspaceVideoFrame& v = Video();
  ResultModifiedState = 1;
  Player().ShowVideoAtTime(110.0);
  v.SetPlaying();
  Player().CurrentTime = 110.0;
  v.ShowMarkMenu();
  EXPECT_EQ(v.MenuState, 0) << "the first press takes the start";
  EXPECT_TRUE(v.Playing);
  Player().CurrentTime = 112.0;
  testhooks::AnswerPopupMenu(kCmdVideoPreMark + 2);  // the second shown type: 5
  v.ShowMarkMenu();
  EXPECT_TRUE(v.Playing) << "stopped for the menu, started again after the choice";
  EXPECT_EQ(fake_player::S().stops, 1);
  EXPECT_EQ(v.MenuState, -1);
  const std::uint8_t* flags = Doc().Marks.Flags(5);
  EXPECT_EQ(flags[1099], 0);
  EXPECT_EQ(flags[1100], 1);
  EXPECT_EQ(flags[1119], 1);
  EXPECT_EQ(flags[1120], 0);
  EXPECT_EQ(Doc().Marks.Count(5), 1) << "the span joins the mark list, not only the flags";
  EXPECT_EQ(ResultModifiedState, 2);

  // Dismissed: playback stays stopped and the menu is idle.
  v.ShowMarkMenu();
  testhooks::AnswerPopupMenu(0);
  v.ShowMarkMenu();
  EXPECT_FALSE(v.Playing);
  EXPECT_EQ(v.MenuState, -1);
}

// The same menu shown and clicked with the mouse, each of its items in turn, then dismissed.
TEST_F(VideoWindowApp, MarkMenuTakesRealClicks) {
  MarkTypes();
  LyrWorkspaceVideoFrame& v = Video();
  testhooks::ClickPopupMenus(true);
  std::vector<std::uint32_t> offered;
  for (std::uint32_t n = 0;; ++n) {
    Player().CurrentTime = 110.0 + 10.0 * n;
    v.ShowMarkMenu();
    Player().CurrentTime = 112.0 + 10.0 * n;
    const std::uint32_t answer = n == 0 ? 0 : (n <= offered.size() ? offered[n - 1] : 0);
    testhooks::AnswerPopupMenu(answer);
    v.ShowMarkMenu();
    if (n == 0) offered = testhooks::LastPopupMenuCommands();
    ASSERT_FALSE(testhooks::PopupMenuChoices().empty());
    EXPECT_EQ(testhooks::PopupMenuChoices().back(), answer);
    EXPECT_EQ(v.MenuState, -1);
    if (n > offered.size()) break;
  }
  EXPECT_EQ(offered.size(), 3u) << "pre-mark and the two shown types";
  testhooks::ClickPopupMenus(false);
}

TEST_F(VideoWindowApp, PreMarkCarriesTheNearestEarlierMarkOnly) {
  MarkTypes();
  LyrWorkspaceVideoFrame& v = Video();
  // No mark within 5 s before 200.0 s: nothing.
  Doc().Marks.SetPoints(2, 1930, 1940, 1);
  v.SetMarkRange(200.0, 203.0, 0);
  EXPECT_EQ(Doc().Marks.Flags(2)[1990], 0);
  EXPECT_EQ(Doc().Marks.Flags(5)[2000], 0);
  // A mark 3 s before carries on to the end.
  Doc().Marks.SetPoints(5, 1965, 1970, 1);
  v.SetMarkRange(200.0, 203.0, 0);
  EXPECT_EQ(Doc().Marks.Flags(5)[1985], 1);
  EXPECT_EQ(Doc().Marks.Flags(5)[2029], 1);
  EXPECT_EQ(Doc().Marks.Flags(5)[2030], 0);
  EXPECT_EQ(Doc().Marks.Flags(2)[2000], 0);
  // Ends swap; past the recording nothing is written.
  v.SetMarkRange(205.0, 204.0, 1);
  EXPECT_EQ(Doc().Marks.Flags(2)[2045], 1);
  v.SetMarkRange(5000.0, 5001.0, 1);
}

TEST_F(VideoWindowApp, ClockLineRedrawsOnlyOnChangeOrForce) {
  LyrWorkspaceVideoTimeView* t = Video().TimeBar();
  ASSERT_NE(t, nullptr);
  ClockTimeDisplay = 0;
  Player().CurrentTime = 130.4;
  t->ShowTime(0);
  const int draws = t->Draws;
  EXPECT_EQ(t->LastText, "01.00:02:10");
  Player().CurrentTime = 130.9;
  t->ShowTime(0);
  EXPECT_EQ(t->Draws, draws) << "same text";
  t->ShowTime(1);
  EXPECT_EQ(t->Draws, draws + 1) << "forced";
  Player().CurrentTime = 131.0;
  t->ShowTime(0);
  EXPECT_EQ(t->Draws, draws + 2);
}

TEST_F(VideoWindowApp, LocationBarSeeksAndDrawsNothingWhenEmpty) {
  LyrWorkspaceVideoLocationView* bar = Video().LocationBar();
  ASSERT_NE(bar, nullptr);
  const ui::Rect r = bar->GetClientRect();
  ASSERT_GT(r.Width(), 0);
  Frame().VideoFollowsWave = 1;
  bar->OnLButtonUp(0, {r.Width() / 4, r.Height() / 2});
  EXPECT_NEAR(Player().CurrentTime, 1200.0 / r.Width() * (r.Width() / 4), 0.1);
  EXPECT_NEAR(ws_->VideoSyncTime, Player().CurrentTime, 0.1) << "the waves follow while synchronised";
  Video().SetPlaying();
  const double before = Player().CurrentTime;
  bar->OnLButtonUp(0, {r.Width() / 2, r.Height() / 2});
  EXPECT_DOUBLE_EQ(Player().CurrentTime, before) << "no seek while playing";
  Video().SetPlaying();
  // A zero-length window: no division, nothing drawn.
  Player().AnalysisEndSeconds = Player().AnalysisStartSeconds;
  const int updates = bar->BandUpdates;
  bar->UpdateBar();
  draw::Image img(20, 20, 32);
  draw::Dc dc(img);
  bar->DrawBar(dc);
  EXPECT_EQ(bar->BandUpdates, updates);
  // A zero-length highlighted segment is still a pixel wide.
  Player().AnalysisEndSeconds = 1200.0;
  bar->SetSegments({{600.0, 600.0}}, 0);
  draw::Image band(r.Width(), r.Height(), 32);
  draw::Dc bandDc(band);
  bar->DrawBand(bandDc);
  int x = 0;
  ASSERT_TRUE(LyrWorkspaceVideoLocationView::XOf(600.0, 0.0, 1200.0, r.Width(), x));
  EXPECT_EQ(band.GetPixel(x, r.Height() - 2), draw::Rgb(100, 250, 100));
}

TEST_F(VideoWindowApp, VideoMenuStatesFloatAndDock) {
  LyrWorkspaceFrame* wf = ws_->Frame();
  ASSERT_NE(wf, nullptr);
  struct Case {
    std::uint32_t id;
    bool enabled;
  };
  Player().RangeFileWritten = 0;
  for (const Case& c : {Case{33106, true}, Case{33107, true}, Case{33108, true}, Case{33109, true},
                        Case{33110, true}, Case{33111, true}, Case{33112, true}, Case{33113, true},
                        Case{33114, false}})
    EXPECT_EQ(Update(*wf, c.id).IsEnabled(), c.enabled) << c.id;
  EXPECT_EQ(Update(*wf, 33109).Checked(), 1);
  Player().RangeFileWritten = 1;
  EXPECT_FALSE(Update(*wf, 33111).IsEnabled());
  EXPECT_TRUE(Update(*wf, 33114).IsEnabled());
  ScreeningRunning = 1;
  for (std::uint32_t id = 33106; id <= 33114; ++id) EXPECT_FALSE(Update(*wf, id).IsEnabled()) << id;
  ScreeningRunning = 0;

  // The time pane goes and comes back; the surface takes its room.
  const int surfaceHeight = Video().Base()->Surface()->GetClientRect().Height();
  Run(*wf, 33109);
  EXPECT_EQ(Video().Bars.time, 0);
  EXPECT_GT(Video().Base()->Surface()->GetClientRect().Height(), surfaceHeight);
  Run(*wf, 33109);
  EXPECT_EQ(Video().Bars.time, 1);

  Run(*wf, 33104);
  EXPECT_EQ(Video().Docked, 0);
  EXPECT_EQ(Video().VideoShowingFlag, 1);
  EXPECT_FALSE(Video().IsDocked());
  // Original size: the floating window's surface takes the picture's own size (320 x 240).
  Run(*wf, 33106);
  testhooks::ProcessMessages();
  const ui::Rect surface = Video().Base()->Surface()->GetClientRect();
  // (no narrower than the transport bar)
  EXPECT_EQ(surface.Width(), std::max(320, Video().Bar().GetClientRect().Width()));
  EXPECT_EQ(surface.Height(), 240);
  Frame().WorkspaceTabs.CurrentPane = 3;
  Run(*wf, 33105);
  EXPECT_EQ(Video().Docked, 1);
  EXPECT_TRUE(Video().IsDocked());
  EXPECT_EQ(Video().VideoShowingFlag, 0) << "docked behind another pane";

  Player().UnloadVideoDll();
  for (std::uint32_t id = 33106; id <= 33114; ++id) EXPECT_FALSE(Update(*wf, id).IsEnabled()) << "unbound " << id;
}

TEST_F(VideoWindowApp, ResetStartTimeAndCancelRestoresTheTable) {
  LyrWorkspaceFrame* wf = ws_->Frame();
  const std::string name = Frame().VideoFilePath;
  // "No" leaves everything.
  testhooks::AnswerMessageBox(ui::IDNO);
  wf->OnVideoResetStartTime();
  EXPECT_DOUBLE_EQ(Player().Records()[0].startTime, 100.0);
  // "Yes": the library is bound anew (here it cannot be: it stays unbound) and the set starts
  // at 0.0 with its lengths.
  testhooks::AnswerMessageBox(ui::IDYES);
  testhooks::AnswerMessageBox(ui::IDOK);
  wf->OnVideoResetStartTime();
  ASSERT_EQ(Player().Records().size(), 2u);
  EXPECT_DOUBLE_EQ(Player().Records()[0].startTime, 0.0);
  EXPECT_DOUBLE_EQ(Player().Records()[0].endTime, 300.0);
  EXPECT_DOUBLE_EQ(Player().Records()[1].startTime, 302.0);
  EXPECT_EQ(Player().Records()[1].ranges, (std::vector<std::pair<double, double>>{{0.0, 298.0}}));
  EXPECT_EQ(Frame().VideoSyncDlg, nullptr) << "no dialog when the set could not be opened";
  EXPECT_EQ(Frame().VideoFollowsWave, 0);

  // The table may have grown meanwhile: the saved one replaces it whole.
  Player().EditRecords().push_back({900.0, 950.0, "c.mpg", {}});
  Frame().VideoFilePath = "other";
  Frame().EndVideoSyncDlg(2);
  ASSERT_EQ(Player().Records().size(), 2u);
  EXPECT_DOUBLE_EQ(Player().Records()[0].startTime, 100.0);
  EXPECT_DOUBLE_EQ(Player().Records()[1].startTime, 402.0);
  EXPECT_EQ(Frame().VideoFilePath, name);
  EXPECT_EQ(Frame().VideoFollowsWave, 1);
  EXPECT_FALSE(ws_->SavedVideo.has_value());
}

TEST_F(VideoWindowApp, SyncDialogStoresMomentMinusPlayerPosition) {
  ClockTimeDisplay = 0;
  Player().ShowVideoAtTime(150.0);
  auto* dlg = new LyrWorkspaceDlgVideoSync(&Doc(), &Frame());
  ASSERT_TRUE(dlg->CreateModeless(&Frame()));
  std::int64_t frame = 0;
  double position = 0.0;
  Player().GetPlayerPosition(frame, position);
  dlg->ShowTime(160.25);
  EXPECT_EQ(dlg->Item(IDC_VS_MILLISECONDS).GetText(), "250");
  dlg->OnOK();
  EXPECT_NEAR(dlg->m_Offset, 160.25 - position, 1e-6);
  dlg->ShowTime(-20.0);
  dlg->OnOK();
  EXPECT_NEAR(dlg->m_Offset, -position, 1e-6) << "a moment before the start counts from 0";

  // Cursor: the dialog hides, the raw page's next click is a time for it, and it shows again.
  dlg->ClickButton(IDC_VS_CURSOR);
  EXPECT_EQ(RawPreviewMode, 3);
  EXPECT_FALSE(dlg->IsWindowVisible());
  EXPECT_EQ(VideoAttached, 0) << "a pick is no edit of the play ranges";
  DeliverVideoTimePick(75.5);
  EXPECT_EQ(RawPreviewMode, 0);
  EXPECT_TRUE(dlg->IsWindowVisible());
  EXPECT_NEAR(dlg->ChosenMoment(), 75.5, 1e-6);
  dlg->DestroyWindow();
  delete dlg;
  EXPECT_FALSE(VideoTimePickPending());
}

TEST_F(VideoWindowApp, SplitDialogRoundTrip) {
  Doc().VideoSplit = {2, 1, 2};
  testhooks::ScriptDialog(LyrWorkspaceDlgVideoSplit::kTemplateId, [](ui::Dialog& d) {
    EXPECT_EQ(d.Item(9142).GetCheck(), 1);
    EXPECT_EQ(d.Item(1089).GetCheck(), 0);
    d.ClickButton(ui::IDOK);
  });
  ws_->Frame()->OnVideoSplitScreen();
  EXPECT_EQ(Doc().VideoSplit, (std::array<std::uint16_t, 3>{2, 1, 2}));
  testhooks::ScriptDialog(LyrWorkspaceDlgVideoSplit::kTemplateId, [](ui::Dialog& d) {
    d.Item(9186).SetCheck(1);
    EXPECT_EQ(d.Item(9142).GetCheck(), 0) << "one choice among the fourteen";
    d.ClickButton(ui::IDOK);
  });
  ws_->Frame()->OnVideoSplitScreen();
  EXPECT_EQ(Doc().VideoSplit, (std::array<std::uint16_t, 3>{1, 1, 0}));
  EXPECT_EQ(fake_player::S().x, -Video().Base()->Surface()->GetClientRect().Width()) << "the picture placed anew";
}

TEST_F(VideoWindowApp, WaveMarkIsErasableRedOnlyWhileOnThePage) {
  DisplayColors[0] = draw::Rgb(255, 250, 250);
  draw::Image img(800, 300, 32);
  draw::Dc dc(img);
  dc.FillSolidRect(draw::Rect{0, 0, 800, 300}, DisplayColors[0]);
  ws_->VideoSyncTime = 60.0;
  Frame().VideoFollowsWave = 1;
  ws_->DrawVideoCursor(7, &dc);
  ASSERT_NE(ws_->VideoMarkX, 0xFFFF);
  const int x = ws_->VideoMarkX;
  EXPECT_EQ(img.GetPixel(x, 150), draw::Rgb(255, 0, 0));
  ws_->DrawVideoCursor(7, &dc);
  EXPECT_EQ(img.GetPixel(x, 150), DisplayColors[0]) << "a second draw takes it away";
  // The time is on the page's clock: where the span starts in the recording (the channel's
  // start offset) and whether the page follows the film move the mark nowhere.
  Doc().ChInfo[0].startOffset = 1000;  // 10 s
  for (const int follows : {1, 0}) {
    Frame().VideoFollowsWave = follows;
    ws_->VideoMarkX = 0xFFFF;
    ws_->DrawVideoCursor(13, &dc);
    EXPECT_EQ(ws_->VideoMarkX, x) << "following: " << follows;
  }
}

TEST_F(VideoWindowApp, WavePageFollowsTheVideo) {
  Frame().VideoFollowsWave = 1;
  // Same page and epoch: only the mark; another epoch on the page; another page; the span's
  // start, where the mark is drawn at 1; before the span and past its end the page waits at its
  // nearer edge, with no mark, and the time kept is the picture's.
  const int last = Doc().RecordSeconds / EpochSeconds - 1;
  const int perPage = PageSeconds / EpochSeconds;
  const struct {
    double seconds;
    int epoch, page, markX;  // -1: no mark
  } cases[] = {{10.0, 0, 0, -2},
               {95.0, 3, 0, -2},
               {400.0, 13, 1, -2},
               {0.0, 0, 0, 1},
               {-5.0, 0, 0, -1},
               {Doc().RecordSeconds + 5.0, last, last / perPage, -1},
               {0.0, 0, 0, 1}};
  for (const auto& c : cases) {
    ws_->SyncWaveToVideo(c.seconds);
    EXPECT_EQ(Doc().CurrentEpoch, c.epoch) << c.seconds;
    EXPECT_EQ(Doc().CurrentPage, c.page) << c.seconds;
    EXPECT_DOUBLE_EQ(ws_->VideoSyncTime, c.seconds);
    if (c.markX != -2) {
      EXPECT_EQ(ws_->VideoMarkX, c.markX < 0 ? 0xFFFF : c.markX) << c.seconds;
    }
  }
  const int draws = ws_->VideoCursorDraws;
  ws_->SyncWaveToVideo(0.0);
  EXPECT_EQ(ws_->VideoCursorDraws, draws) << "the same time twice does nothing";
}

}  // namespace

namespace {

// A video dialog stand-in that takes picked times.
struct PickTaker : VideoTimePickClient {
  explicit PickTaker(ui::Window* w) : window(w) {}
  void SetStartFromCursor(double s) override { start = s; }
  void SetEndFromCursor(double s) override { end = s; }
  ui::Window* PickWindow() override { return window; }
  ui::Window* window;
  double start = -1.0, end = -1.0;
};

TEST_F(VideoWindowApp, RawPageClickIsTheVideoTimeOfItsColumn) {
  LyrRawDummyView* raw = Frame().RawView();
  ASSERT_NE(raw, nullptr);
  LyrRawAreaView* view = raw->Row(2) != nullptr ? raw->Row(2)->AreaView() : nullptr;
  ASSERT_NE(view, nullptr);
  for (auto& b : Doc().RecordInfo.pageBuffers) b.assign(16, 0.0f);
  Doc().ChInfo[0].startOffset = 50;  // 0.5 s on the video clock
  ASSERT_TRUE(Doc().ChInfo[0].GetReadX(100));
  for (int i = 0; i < 100; ++i) Doc().ChInfo[0].readX[static_cast<std::size_t>(i)] = i * 10;  // 0.1 s a column
  PickTaker taker(nullptr);
  BeginVideoTimePick(kVideoPickEnd, &taker);
  ASSERT_EQ(RawPreviewMode, 3);
  Video().VideoShowingFlag = 1;
  view->OnLButtonUp(0, {40, 5});
  EXPECT_NEAR(taker.end, 4.0 + 0.5, 1e-9) << "the page's start, the column's samples, the start offset";
  EXPECT_DOUBLE_EQ(taker.start, -1.0);
  EXPECT_NEAR(Video().ShownTime, 4.5, 1e-9) << "the shown video moves there";
  EXPECT_EQ(RawPreviewMode, 0);
  EXPECT_FALSE(VideoTimePickPending());
}

}  // namespace
