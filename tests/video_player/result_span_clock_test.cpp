// A result file saved from a later epoch moves the start of the span the waves show, and one
// saved up to an earlier epoch its end. The clock line under the film still names the recording
// time of the picture shown, the time the wave page gives for that moment, and the red mark on
// the page stands at that moment, drawn by the move and again by every repaint of the page:
// after the file is opened with the tool bar's button and by an auto-play entry, after page
// moves and while the film plays (the test is the player's clock: it puts the player at a frame
// and fires the play clock). A picture outside the span keeps its clock; the page then waits at
// the span's nearer edge with no mark on it. A file opened while the film stands elsewhere
// leaves the film there, and the mark only where the new page shows its moment. An auto-play
// entry that starts outside the span is told with its times and the span's, in either language,
// and plays. The analysis range changed in its window renews the span as a result file does:
// every road after it (the bar's page button, the wheel, the slider, playing, the skip button)
// keeps the film, the page and the clock on one moment, the mark shown at once.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame/lyr_dlg_analysis_range.h"
#include "app/frame/lyr_frame_bar.h"
#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_workspace_dlg_video_bar.h"
#include "app/video/lyr_workspace_video_frame.h"
#include "app/video/video_player_abi.h"
#include "app/video/video_player_library_name.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "app_shell/app_fixture.h"
#include "app_shell/result_roads.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/file_io.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/control_bar.h"
#include "sample_recording.h"
#include "video_fixture.h"

namespace {

constexpr double kFilmFrameSeconds = 0.5;  // the film runs at 2 frames a second
constexpr int kFirstEpoch = 2;             // the later results are saved from epoch 2 on
constexpr double kSpanStart = 60;          // 2 epochs of 30 s
constexpr int kEarlyLastEpoch = 7;         // a result file ends with epoch 7, at 240 s
constexpr double kEarlySpanEnd = 240;
constexpr double kNightEnd = 360;
constexpr int kMiddleRawRow = 2;           // the page the video mark is drawn on
constexpr int kVideoPaneNumber = 12;
constexpr int kLaterFirstEpoch = 10;       // results saved from epoch 10 on (300 s)
constexpr int kNextPageButton = 32795;     // "->" of the epoch tool bar

class ResultSpanClock : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = folder_->Path();
    raw_ = video_fixture::PutShortNightIn(dir_);
    ASSERT_FALSE(raw_.empty());
    raf_ = dir_ + "/night_from_epoch_2.raf";
    wholeRaf_ = dir_ + "/night_whole.raf";
    earlyEndRaf_ = dir_ + "/night_epochs_2_to_7.raf";
    tenthRaf_ = dir_ + "/night_from_epoch_10.raf";
    // One film over the whole six minutes, from the recording's first sample.
    SampleVideoSpec film;
    film.path = dir_ + "/night/night.avi";
    film.codec = "mpeg4";
    film.rateNum = 2;
    film.frames = 720;
    film.keyInterval = 10;
    std::filesystem::create_directories(dir_ + "/night");
    std::string error;
    ASSERT_TRUE(WriteSampleVideo(film, &error)) << error;
    ASSERT_TRUE(sys::WriteFileAtomic(dir_ + "/night/night.hdr",
                                     EncodeRangeFile(0, {{0.0, 360.0, "night/night.avi", {{0.0, 360.0}}}})));
    // The results, saved by the program from a later start epoch to the end.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInThirtySecondPages(raw_));
    const int epochs = Doc().EpochTables.EpochCount();
    ASSERT_EQ(epochs, 12);
    ASSERT_EQ(Frame().WriteResultAnalysisFile(raw_, raf_, kFirstEpoch, epochs - 1, Doc().ResultMemos), 1);
    ASSERT_EQ(Frame().WriteResultAnalysisFile(raw_, wholeRaf_, 0, epochs - 1, Doc().ResultMemos), 1);
    ASSERT_EQ(Frame().WriteResultAnalysisFile(raw_, earlyEndRaf_, kFirstEpoch, kEarlyLastEpoch, Doc().ResultMemos), 1);
    ASSERT_EQ(Frame().WriteResultAnalysisFile(raw_, tenthRaf_, kLaterFirstEpoch, epochs - 1, Doc().ResultMemos), 1);
    const auto& s = Doc().RecordInfo.startDateTime;
    ASSERT_EQ((std::array<int, 3>{s[3], s[4], s[5]}), (std::array<int, 3>{22, 0, 0})) << "the night starts at 22:00:00";
    Stop();
  }
  void TearDown() override {
    player_.Unload();
    if (app_ && ws() != nullptr && ws()->VideoPane.Playing) ws()->VideoPane.SetPlaying();
    testhooks::HoldClockTimers(false);
    ClockTimeDisplay = 1;
    AppTest::TearDown();
  }

  LyrWorkspaceDummyView* ws() { return Frame().WorkspaceView(); }
  CVPInfoExchange& Video() { return ws()->Video; }
  // The program's player library, bound by the test too: the test moves its picture.
  void BindPlayer() {
    ASSERT_TRUE(player_.Load(dir_ + "/" + kVideoPlayerLibraryName)) << player_.LastError();
    setPositions_ = player_.Function<DLL_SetPositions_t>("DLL_SetPositions");
    ASSERT_NE(setPositions_, nullptr);
  }
  // The film playing has reached frame f: the player stands at it (its own run ends), and the
  // play clock ticks.
  void PlayerReaches(std::int64_t f) {
    ASSERT_TRUE(ws()->VideoPane.Playing);
    ASSERT_EQ(setPositions_(&f, nullptr, 0), 1);
    ASSERT_TRUE(testhooks::FireTimer(ws()->VideoPane, kVideoPlayTimer));
    testhooks::ProcessMessages();
  }
  // The frame number the video surface shows (-1: none readable).
  int Shown() { return video_fixture::PictureShown(ws()->VideoPane); }
  std::string ClockLine() {
    LyrWorkspaceVideoTimeView* line = ws()->VideoPane.TimeBar();
    return line != nullptr ? line->LastText : std::string("(no clock line)");
  }
  // The time the wave page gives for a moment `seconds` after its first epoch, written as the
  // clock line writes it ("yy/mm/dd  HH:MM:SS", or "dd.HH:MM:SS" in elapsed time).
  std::string PageTime(double seconds) {
    std::string label;
    Doc().GetMSecTimeString(ClockTimeDisplay, static_cast<std::int64_t>(std::floor(seconds * 1000.0 + 1e-6)), &label);
    if (ClockTimeDisplay == 0) return label.substr(0, 11);
    int d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
    const bool japanese = res::CurrentLanguage() == res::Language::Japanese;
    if (std::sscanf(label.c_str(), "%d/%d/%d %d:%d:%d", japanese ? &y : &d, &mo, japanese ? &d : &y, &h, &mi, &s) != 6)
      return "(page: " + label + ")";
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d  %02d:%02d:%02d", y % 100, mo, d, h, mi, s);
    return text;
  }
  // The recording time of video time v as the clock line writes it: 22:00:00 plus v, or
  // elapsed from the span's start (0 before it).
  std::string TimeOfDay(double v) const {
    const int t = static_cast<int>(std::floor(ClockTimeDisplay == 1 ? v : std::max(v - spanStart_, 0.0)));
    const int base = ClockTimeDisplay == 1 ? 22 * 3600 : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", (base + t) / 3600 % 24, (base + t) / 60 % 60, (base + t) % 60);
    return text;
  }
  LyrRawAreaView* MiddlePage() {
    LyrRawFrame* row = Frame().RawView()->Row(kMiddleRawRow);
    return row != nullptr ? row->AreaView() : nullptr;
  }
  // The centre of the red mark in a picture of the middle page (-1: none). The mark is a line of
  // pure red over the page's whole height, 3 pixels wide.
  int MarkIn(const draw::Image& image) {
    return video_fixture::RedMarkCentre(image, MiddlePage()->GetPageRect(nullptr));
  }
  // The centre of the red mark the page draws when painted afresh (-1: none). VideoMarkX,
  // cleared first, must name the same x.
  int MarkDrawnByRepaint() {
    LyrRawAreaView* view = MiddlePage();
    if (view == nullptr) return -2;
    ws()->VideoMarkX = 0xFFFF;
    const int x = MarkIn(testhooks::RenderWindow(*view));
    EXPECT_EQ(ws()->VideoMarkX == 0xFFFF ? -1 : ws()->VideoMarkX, x) << "the mark the repaint drew";
    return x;
  }
  // The picture shown is frame f: the page shows the mark at its moment now, as the move left
  // it on the screen (no repaint asked for by the test), or none where the page does not show
  // that moment.
  void ExpectMarkShownAtOnce(std::int64_t f) {
    const double fromSpan = static_cast<double>(f) * kFilmFrameSeconds - spanStart_;
    const bool onPage = fromSpan >= 0 && fromSpan < spanEnd_ - spanStart_ &&
                        static_cast<int>(fromSpan / PageSeconds) == Doc().CurrentPage;
    const int shown = MarkIn(testhooks::ShownImage(*MiddlePage()));
    if (onPage) {
      EXPECT_NEAR(shown, PageX(fromSpan), 1) << "the mark shown on the page now";
    } else {
      EXPECT_EQ(shown, -1) << "a mark shown on a moment the picture does not show";
    }
  }
  // The x on the page of a moment `seconds` after the span's start (the page is the current one).
  int PageX(double seconds) {
    const draw::Rect page = Frame().RawView()->Row(kMiddleRawRow)->AreaView()->GetPageRect(nullptr);
    const double into = seconds - static_cast<double>(Doc().CurrentPage) * PageSeconds;
    return std::max(static_cast<int>(std::floor((page.right - page.left) * into / PageSeconds)), 1);
  }
  // The picture shown is frame f; the page, the clock line, the page's mark and the picture name
  // one moment. A moment outside the span keeps its clock, the page stands at the span's nearer
  // edge and no mark is drawn; one inside the span but off the page shown has no mark either.
  // The mark is looked at as the last move drew it (`moved`; a file opened is no move, the page
  // is drawn anew) and as a repaint draws it.
  void ExpectOneMoment(std::int64_t f, bool moved = true) {
    const double v = static_cast<double>(f) * kFilmFrameSeconds;
    EXPECT_EQ(Shown(), f) << "the picture";
    EXPECT_NEAR(Video().CurrentTime, v, 1e-6);
    const std::string clock = ClockLine();
    EXPECT_EQ(clock.substr(clock.size() - 8), TimeOfDay(v)) << clock;
    const double fromSpan = v - spanStart_;
    const int spanEpochs = static_cast<int>((spanEnd_ - spanStart_) / EpochSeconds);
    if (fromSpan < 0 || v >= spanEnd_) {
      EXPECT_EQ(Doc().CurrentEpoch, fromSpan < 0 ? 0 : spanEpochs - 1) << "the page stands at the span's edge";
      if (moved) {
        EXPECT_EQ(ws()->VideoMarkX, 0xFFFF) << "a mark moved onto a moment the picture does not show";
      }
      EXPECT_EQ(MarkDrawnByRepaint(), -1) << "a repaint drew a mark on a moment the picture does not show";
      return;
    }
    const int page = static_cast<int>(fromSpan / PageSeconds);
    if (page != Doc().CurrentPage) {
      if (moved) {
        EXPECT_EQ(ws()->VideoMarkX, 0xFFFF) << "the moment lies on page " << page;
      }
      EXPECT_EQ(MarkDrawnByRepaint(), -1) << "the moment lies on page " << page;
      return;
    }
    EXPECT_EQ(Doc().CurrentEpoch, static_cast<int>(fromSpan / EpochSeconds)) << "the page follows the picture";
    EXPECT_EQ(clock, PageTime(fromSpan)) << "the clock line names the time the page gives";
    const int x = PageX(fromSpan);
    if (moved) {
      EXPECT_NEAR(ws()->VideoMarkX, x, 1) << "the mark the move drew";
    }
    EXPECT_NEAR(MarkDrawnByRepaint(), x, 1) << "the mark after a repaint";
  }

  // The result file opened with the tool bar's button, and the video pane brought forward.
  void OpenByToolBar(const std::string& results) {
    resultroads::OpenResultByToolBar(Frame(), results);
    if (testing::Test::HasFatalFailure()) return;
    Frame().WorkspaceTabs.SelectPane(kVideoPaneNumber);
    Frame().WorkspaceTabs.ShowSelectedPane(kVideoPaneNumber);
    testhooks::ProcessMessages();
  }

  // The Analysis range window, opened by its command: the page shows the whole night meanwhile.
  LyrDlgAnalysisRange* OpenRangeWindow() {
    EXPECT_TRUE(ui::ExecuteCommand(Frame(), ID_ANALYSIS_RANGE));
    testhooks::ProcessMessages();
    return Frame().AnalysisRangeDlg;
  }
  // Its start typed as the user types it, and OK clicked (the question that the results will be
  // made anew, when it comes, answered OK).
  void TypeStartAndClickOk(LyrDlgAnalysisRange& dlg, const std::string& start) {
    ASSERT_TRUE(testhooks::TypeIntoTimeField(*dlg.StartPanel(), IDC_TP_TIME, start, true));
    testhooks::ProcessMessages();
    if (Doc().ScreeningMarker != -1 || ResultModifiedState == 2) testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(testhooks::ClickControlWithMouse(dlg, ui::IDOK));
    testhooks::ProcessMessages();
    ASSERT_EQ(Frame().AnalysisRangeDlg, nullptr) << testing::PrintToString(BoxTexts());
  }
  // A button of the epoch tool bar clicked with the mouse, once the bar's states were updated.
  void ClickEpochBar(int id) {
    Frame().EpochBar->OnUpdateCmdUI(&Frame());
    ASSERT_TRUE(testhooks::ClickControlWithMouse(*Frame().EpochBar, id));
    testhooks::ProcessMessages();
  }
  // The video bar's skip back clicked, the film standing.
  void SkipBack() {
    ws()->VideoPane.Bar().OnUpdateCmdUI(&ws()->VideoPane);
    ASSERT_TRUE(testhooks::ClickControl(ws()->VideoPane.Bar(), static_cast<int>(LyrWorkspaceDlgVideoBar::kSkipBack)));
    testhooks::ProcessMessages();
  }
  // The picture at the start of an epoch of the analysed range.
  std::int64_t FrameOfEpoch(int epoch) const {
    return static_cast<std::int64_t>((spanStart_ + epoch * EpochSeconds) / kFilmFrameSeconds);
  }

  std::string dir_, raw_, raf_, wholeRaf_, earlyEndRaf_, tenthRaf_;
  double spanStart_ = kSpanStart;
  double spanEnd_ = kNightEnd;
  sys::DynamicLibrary player_;
  DLL_SetPositions_t setPositions_ = nullptr;
};

// Results saved over the whole night and from a later epoch, in clock time and elapsed time: the
// result file opened with the standard tool bar's button, then page and epoch moves by keys,
// then playing.
TEST_F(ResultSpanClock, ResultFileOpenedByHandTheClockNamesThePicturesTimeAsThePageDoes) {
  const struct {
    const char* name;
    double spanStart;
    int clock;
  } cases[] = {
      {"whole night, clock time", 0.0, 1},
      {"whole night, elapsed time", 0.0, 0},
      {"from a later epoch, clock time", kSpanStart, 1},
      {"from a later epoch, elapsed time", kSpanStart, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    spanStart_ = c.spanStart;
    spanEnd_ = kNightEnd;
    const int clock = c.clock;
    const std::string& results = spanStart_ > 0 ? raf_ : wholeRaf_;
    testhooks::Reset();
    testhooks::HoldClockTimers(true);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInPages(raw_, 30, 60));
    ClockTimeDisplay = clock;
    ASSERT_TRUE(Video().IsBound());
    ASSERT_NO_FATAL_FAILURE(OpenByToolBar(results));
    EXPECT_DOUBLE_EQ(Video().AnalysisStartSeconds, spanStart_);
    ASSERT_EQ(Frame().VideoFollowsWave, 1);

    // Keys: an epoch on, a page down twice, a page up (to the previous page's last epoch), an
    // epoch back, again to the first epoch. The film shows each epoch's start.
    const struct {
      std::uint32_t key;
      int epoch;
    } moves[] = {{ui::VK_RIGHT, 1}, {ui::VK_DOWN, 2}, {ui::VK_DOWN, 4}, {ui::VK_UP, 3},
                 {ui::VK_LEFT, 2},  {ui::VK_UP, 1},   {ui::VK_LEFT, 0}};
    for (const auto& m : moves) {
      SCOPED_TRACE(m.epoch);
      Frame().HandleNavigationKey(ui::WM_KEYDOWN, m.key, 0, 0);
      testhooks::ProcessMessages();
      ASSERT_EQ(Doc().CurrentEpoch, m.epoch);
      ExpectOneMoment(static_cast<std::int64_t>((spanStart_ + m.epoch * EpochSeconds) / kFilmFrameSeconds));
    }

    // Playing from there: the page follows the picture across pages. The first picture reached
    // lies as far after the span's start as the first epoch lies after the film's start.
    ASSERT_NO_FATAL_FAILURE(BindPlayer());
    ASSERT_TRUE(testhooks::ClickControl(ws()->VideoPane.Bar(), static_cast<int>(LyrWorkspaceDlgVideoBar::kRunStop)));
    for (const std::int64_t f : {240, 261, 263, 370, 501}) {
      SCOPED_TRACE(f);
      ASSERT_NO_FATAL_FAILURE(PlayerReaches(f));
      ExpectOneMoment(f);
    }
    ws()->VideoPane.SetPlaying();
    player_.Unload();
    Stop();
  }
}

// Auto-play entries naming a result file: one inside the results' span plays with the page
// following; one that starts before it is told, in English and in Japanese, and plays too, its
// clock naming the picture's time while the page waits at the span's start with no mark. With
// results that end before the film does, an entry running past their end and one wholly after
// it keep naming the picture's time while the page stands at the span's last epoch, unmarked.
TEST_F(ResultSpanClock, AutoPlayEntriesFollowTheResultsSpanOrTellItsTimes) {
  const struct {
    const char* name;
    bool earlyEnd;  // the results end with epoch 7 (240 s), else with the night (360 s)
    double start, end;
    bool japanese;
    std::vector<std::int64_t> frames;  // the player reaches them while the entry plays
  } cases[] = {
      {"inside the span", false, 130.0, 200.0, false, {262, 370, 399}},
      {"before the span", false, 20.0, 100.0, false, {60, 190}},
      {"before the span, in Japanese", false, 20.0, 100.0, true, {60, 190}},
      {"running past the span's end", true, 200.0, 300.0, false, {420, 479, 480, 500, 590}},
      {"wholly after the span", true, 270.0, 330.0, false, {560, 641}},
      {"wholly after the span, in Japanese", true, 270.0, 330.0, true, {560, 641}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    spanStart_ = kSpanStart;
    spanEnd_ = c.earlyEnd ? kEarlySpanEnd : kNightEnd;
    const std::string& results = c.earlyEnd ? earlyEndRaf_ : raf_;
    AutoPlayEntry e;
    e.rawPath = raw_;
    e.resultPath = results;
    e.startTime = c.start;
    e.endTime = c.end;
    ASSERT_TRUE(sys::WriteFileAtomic(dir_ + "/AutoPlay.inf", EncodeAutoPlayList({AutoPlayEntry{}, e})));
    setenv("LANG", c.japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);
    sys::FollowEnvironmentLocale();
    testhooks::Reset();
    testhooks::HoldClockTimers(true);
    ASSERT_TRUE(Start({"/AutoPlay", "/2"}));
    ASSERT_EQ(ClockTimeDisplay, 1);
    ASSERT_EQ(Frame().ResultFilePath, results) << testing::PrintToString(BoxTexts());
    EXPECT_DOUBLE_EQ(Video().AnalysisStartSeconds, kSpanStart);
    EXPECT_DOUBLE_EQ(Video().AnalysisEndSeconds, spanEnd_);
    EXPECT_EQ(Video().ActiveAutoPlayEntry, 1);
    EXPECT_TRUE(ws()->VideoPane.Playing) << "the entry plays";
    const bool outside = c.start < kSpanStart || c.start >= spanEnd_;
    if (!outside) {
      EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    } else {
      // One word, in the run's language, naming the entry's times and the span's.
      ASSERT_EQ(BoxTexts().size(), 1u);
      const std::string word = BoxTexts()[0];
      const std::string text = res::LoadString(64950, c.japanese ? res::Language::Japanese : res::Language::English);
      EXPECT_EQ(word.substr(0, word.find('\n')), text.substr(0, text.find('\n'))) << word;
      std::size_t from = 0;
      for (const double t : {c.start, c.end, kSpanStart, spanEnd_}) {
        const std::size_t at = word.find(TimeOfDay(t), from);
        EXPECT_NE(at, std::string::npos) << TimeOfDay(t) << " in " << word;
        if (at != std::string::npos) from = at;
      }
    }
    ASSERT_NO_FATAL_FAILURE(BindPlayer());
    for (const std::int64_t f : c.frames) {
      SCOPED_TRACE(f);
      ASSERT_NO_FATAL_FAILURE(PlayerReaches(f));
      ExpectOneMoment(f);
    }
    player_.Unload();
    Stop();
  }
}

// A result file opened with the tool bar's button while the film stands at a picture of its own:
// the film keeps its picture and its clock; the mark stands where the new page shows that
// moment, or nowhere when the page does not show it (the picture before the results' span, or
// on another of their pages), as moved and after a repaint. Whole-night results first, then
// results from a later epoch, in clock time and elapsed time.
TEST_F(ResultSpanClock, ResultFileOpenedWhileTheFilmStandsElsewhereMarksOnlyThePicturesMoment) {
  const struct {
    const char* name;
    std::int64_t frame;  // where the film stands when the later results are opened
    int clock;
  } cases[] = {
      {"film before the later span, clock time", 24, 1},
      {"film before the later span, elapsed time", 24, 0},
      {"film on the later span's first page, clock time", 150, 1},
      {"film on the later span's second page, elapsed time", 290, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testhooks::Reset();
    testhooks::HoldClockTimers(true);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInPages(raw_, 30, 60));
    ClockTimeDisplay = c.clock;
    ASSERT_TRUE(Video().IsBound());
    spanStart_ = 0.0;
    spanEnd_ = kNightEnd;
    ASSERT_NO_FATAL_FAILURE(OpenByToolBar(wholeRaf_));
    // The film played to the frame and stopped there.
    ASSERT_NO_FATAL_FAILURE(BindPlayer());
    ASSERT_TRUE(testhooks::ClickControl(ws()->VideoPane.Bar(), static_cast<int>(LyrWorkspaceDlgVideoBar::kRunStop)));
    ASSERT_NO_FATAL_FAILURE(PlayerReaches(c.frame));
    ws()->VideoPane.SetPlaying();
    testhooks::ProcessMessages();
    ASSERT_FALSE(ws()->VideoPane.Playing);
    ExpectOneMoment(c.frame);

    spanStart_ = kSpanStart;
    ASSERT_NO_FATAL_FAILURE(OpenByToolBar(raf_));
    EXPECT_DOUBLE_EQ(Video().AnalysisStartSeconds, kSpanStart);
    ASSERT_EQ(Doc().CurrentEpoch, 0);
    ASSERT_EQ(Doc().CurrentPage, 0);
    ExpectOneMoment(c.frame, false);
    player_.Unload();
    Stop();
  }
}

// The analysis range changed in its window (the start typed, OK clicked) over the whole night,
// and over results saved from epoch 10 that the tool bar's button opened: while the window is
// open the film follows the whole night; after OK it shows the range's first moment, and the
// clock, the page and the picture name one moment on every road (the bar's "->", a click on the
// slider's track, the wheel over the page, playing, the video bar's skip back), the mark on the
// page at the picture's moment as soon as the road ends, or nowhere.
TEST_F(ResultSpanClock, RangeChangedInItsWindowKeepsTheFilmThePageAndTheClockOnOneMoment) {
  const struct {
    const char* name;
    bool laterResults;  // results from epoch 10 opened first
    const char* typed;  // the start typed into the window
    double rangeStart;
    int clock;
  } cases[] = {
      {"range 60 s in, clock time", false, "22:01:00", 60.0, 1},
      {"range 15 s in, elapsed time", false, "00:00:15", 15.0, 0},
      {"results from epoch 10, then the range 60 s in", true, "22:01:00", 60.0, 1},
      {"results from epoch 10, then the whole night", true, "22:00:00", 0.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testhooks::Reset();
    testhooks::HoldClockTimers(true);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInPages(raw_, 30, 60));
    ClockTimeDisplay = c.clock;
    ASSERT_TRUE(Video().IsBound());
    if (c.laterResults) {
      ASSERT_NO_FATAL_FAILURE(OpenByToolBar(tenthRaf_));
      ASSERT_DOUBLE_EQ(Video().AnalysisStartSeconds, kLaterFirstEpoch * 30.0);
    } else {
      Frame().WorkspaceTabs.SelectPane(kVideoPaneNumber);
      Frame().WorkspaceTabs.ShowSelectedPane(kVideoPaneNumber);
      testhooks::ProcessMessages();
    }
    ASSERT_EQ(Frame().VideoFollowsWave, 1);

    // The window open: the page and the film over the whole night.
    LyrDlgAnalysisRange* dlg = OpenRangeWindow();
    ASSERT_NE(dlg, nullptr);
    spanStart_ = 0.0;
    spanEnd_ = kNightEnd;
    ASSERT_NO_FATAL_FAILURE(ClickEpochBar(kNextPageButton));
    ASSERT_EQ(Doc().CurrentEpoch, 2);
    ExpectOneMoment(FrameOfEpoch(2));

    ASSERT_NO_FATAL_FAILURE(TypeStartAndClickOk(*dlg, c.typed));
    spanStart_ = c.rangeStart;
    spanEnd_ = c.rangeStart + Doc().RecordSeconds;
    ASSERT_EQ(Doc().RecordSeconds, static_cast<int>((kNightEnd - c.rangeStart) / 30) * 30);
    EXPECT_DOUBLE_EQ(Video().AnalysisStartSeconds, spanStart_);
    EXPECT_DOUBLE_EQ(Video().AnalysisEndSeconds, spanEnd_);
    // The film at the range's first moment.
    ASSERT_EQ(Doc().CurrentEpoch, 0);
    ExpectMarkShownAtOnce(FrameOfEpoch(0));
    ExpectOneMoment(FrameOfEpoch(0));

    // "->" twice: a page of two epochs each time.
    for (const int epoch : {2, 4}) {
      SCOPED_TRACE(epoch);
      ASSERT_NO_FATAL_FAILURE(ClickEpochBar(kNextPageButton));
      ASSERT_EQ(Doc().CurrentEpoch, epoch);
      ExpectMarkShownAtOnce(FrameOfEpoch(epoch));
      ExpectOneMoment(FrameOfEpoch(epoch));
    }
    // A click on the slider's track left of the thumb: a twentieth of the range back, to the
    // previous page's last epoch.
    {
      SCOPED_TRACE("slider");
      Frame().EpochBar->SliderPauseMs = 0;
      const ui::Rect track = Frame().EpochBar->Item(LyrFrameBar::kSlider).GetRectInOwner();
      ASSERT_TRUE(testhooks::MouseClick(*Frame().EpochBar, {track.left + 3, (track.top + track.bottom) / 2}));
      testhooks::ProcessMessages();
      ASSERT_EQ(Doc().CurrentEpoch, 3);
      ExpectMarkShownAtOnce(FrameOfEpoch(3));
      ExpectOneMoment(FrameOfEpoch(3));
    }
    // The wheel over the page, a notch back: the previous page's last epoch.
    {
      SCOPED_TRACE("wheel");
      ui::Window& page = *Frame().RawView();
      ASSERT_TRUE(testhooks::TurnWheel(page, page.GetClientRect().CenterPoint(), 120));
      testhooks::ProcessMessages();
      ASSERT_EQ(Doc().CurrentEpoch, 1);
      ExpectMarkShownAtOnce(FrameOfEpoch(1));
      ExpectOneMoment(FrameOfEpoch(1));
    }
    // Playing: the page follows the picture inside the range and waits at its edge outside it.
    ASSERT_NO_FATAL_FAILURE(BindPlayer());
    ASSERT_TRUE(testhooks::ClickControl(ws()->VideoPane.Bar(), static_cast<int>(LyrWorkspaceDlgVideoBar::kRunStop)));
    for (const std::int64_t f : {FrameOfEpoch(1) + 3, FrameOfEpoch(5) + 7, std::int64_t{20}, FrameOfEpoch(2)}) {
      SCOPED_TRACE(f);
      ASSERT_NO_FATAL_FAILURE(PlayerReaches(f));
      ExpectMarkShownAtOnce(f);
      ExpectOneMoment(f);
    }
    ws()->VideoPane.SetPlaying();
    testhooks::ProcessMessages();
    ASSERT_FALSE(ws()->VideoPane.Playing);
    // The video bar's skip back: the start of the stretch the film plays, the range's first
    // moment.
    {
      SCOPED_TRACE("skip back");
      ASSERT_NO_FATAL_FAILURE(SkipBack());
      ExpectMarkShownAtOnce(FrameOfEpoch(0));
      ExpectOneMoment(FrameOfEpoch(0));
    }
    player_.Unload();
    Stop();
  }
}

// The video bar's "<" at the first frame of the stretch the film plays: at the range's first
// frame (the film runs on before it) there is no picture, the clock names the moment a frame
// back and the page stays at the range's first epoch; at a play range's first frame the
// previous play range's last frame when that range ended less than 2 s before, else no picture.
// Never a step forward.
TEST_F(ResultSpanClock, OneFrameBackAtTheFirstFrameOfTheStretchGoesBackOrShowsNoPicture) {
  const struct {
    const char* name;
    double rangeStart;  // the analysis range's start, s
    std::vector<std::pair<double, double>> playRanges;
    int epoch;       // of the range, made current: the film shows its first frame
    int frameAfter;  // the frame shown after "<"; -1: no picture
  } rows[] = {
      {"the range's first frame, range 60 s in", 60.0, {{0.0, 360.0}}, 0, -1},
      {"the range's first frame, range 15 s in", 15.0, {{0.0, 360.0}}, 0, -1},
      {"a play range's first frame, the previous one ending 1 s before", 0.0, {{0.0, 119.0}, {120.0, 360.0}}, 4, 237},
      {"a play range's first frame, the previous one ending 5 s before", 0.0, {{0.0, 115.0}, {120.0, 360.0}}, 4, -1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(sys::WriteFileAtomic(dir_ + "/night/night.hdr",
                                     EncodeRangeFile(0, {{0.0, 360.0, "night/night.avi", r.playRanges}})));
    testhooks::Reset();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInPages(raw_, 30, 60));
    ASSERT_TRUE(Video().IsBound());
    Frame().WorkspaceTabs.SelectPane(kVideoPaneNumber);
    Frame().WorkspaceTabs.ShowSelectedPane(kVideoPaneNumber);
    if (r.rangeStart > 0) {
      ASSERT_NO_FATAL_FAILURE(resultroads::SetAnalysisRangeStart(Frame(), static_cast<int>(r.rangeStart)));
    }
    spanStart_ = r.rangeStart;
    spanEnd_ = kNightEnd;
    Frame().JumpToEpoch(r.epoch, 1);
    testhooks::ProcessMessages();
    const std::int64_t first = FrameOfEpoch(r.epoch);
    ASSERT_EQ(Shown(), first);

    ws()->VideoPane.Bar().OnUpdateCmdUI(&ws()->VideoPane);
    ASSERT_TRUE(ws()->VideoPane.Bar().Item(LyrWorkspaceDlgVideoBar::kFrameBack).IsEnabled());
    ASSERT_TRUE(testhooks::ClickControl(ws()->VideoPane.Bar(), static_cast<int>(LyrWorkspaceDlgVideoBar::kFrameBack)));
    testhooks::ProcessMessages();
    const double back = static_cast<double>(first - 1) * kFilmFrameSeconds;  // a frame before
    if (r.frameAfter >= 0) {
      ExpectOneMoment(r.frameAfter);
    } else {
      EXPECT_EQ(Shown(), -1) << "no picture";
      // The surface's blue, or the still pane's in its place.
      LyrWorkspaceVideoBaseView* base = ws()->VideoPane.Base();
      ASSERT_NE(base, nullptr);
      ui::Window* shown = base->Surface() != nullptr && base->Surface()->IsWindowVisible()
                              ? static_cast<ui::Window*>(base->Surface())
                              : static_cast<ui::Window*>(base->Still());
      ASSERT_NE(shown, nullptr);
      const draw::Image blue = testhooks::RenderWindow(*shown);
      const draw::ColorRef middle = blue.GetPixel(blue.Width() / 2, blue.Height() / 2);
      EXPECT_TRUE(middle == draw::Rgb(0, 0, 250) || middle == draw::Rgb(0, 0, 255)) << "the blue of no picture";
      EXPECT_NEAR(Video().CurrentTime, back, 1e-6);
      const std::string clock = ClockLine();
      EXPECT_EQ(clock.substr(clock.size() - 8), TimeOfDay(back)) << clock;
      // The page goes with the moment a frame back, waiting at the range's first epoch before it.
      EXPECT_EQ(Doc().CurrentEpoch, static_cast<int>(std::max(back - r.rangeStart, 0.0) / EpochSeconds));
    }
    Stop();
  }
}

}  // namespace
