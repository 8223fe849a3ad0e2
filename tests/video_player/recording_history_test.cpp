// What a run of the program has done before a recording opens is not seen in it: after each
// history of the table, the recording opens as it does in a fresh program started with the
// same settings files (every pane and bar the same picture as the screen shows it, every
// command of the menus in the same state), and File > Close gives what a fresh program shows
// with no recording. Also: a video that does not open is named with its cause and leaves the
// command and the keys as they were; the hypnogram line of an animal day spans the minutes set
// whatever epoch length came before; the wave page under "Screening complete." is drawn.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/frame/lyr_frame_bar.h"
#include "app/frame/navigation_state.h"
#include "app/frame/window_command_states.h"
#include "app/raw/lyr_raw_dlg_epoch.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_stage_area.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app_shell/app_fixture.h"
#include "platform/draw/image.h"
#include "platform/ui/command.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "tests/support/folder_files.h"
#include "tests/support/menu_commands.h"
#include "tests/support/small_recordings.h"
#include "tests/support/picture_difference.h"
#include "video_fixture.h"

namespace {

constexpr std::uint32_t kCmdAnimalOnly = 33165;  // Tool > Display animal setting only
constexpr int kEpochRadio4s = 1028;              // the Epoch dialog's 4-s choice

// The panes and bars of the main window, and the state of every command of its menus.
struct Look {
  std::map<std::string, draw::Image> pictures;
  std::map<std::string, std::string> commands;
};

std::string StateText(const ui::CmdUI& c) {
  std::ostringstream s;
  s << (c.IsEnabled() ? "enabled" : "greyed") << " check " << c.Checked() << " \"" << c.Text() << "\"";
  return s.str();
}

using pictures::Difference;

struct History;

class RecordingHistory : public AppTest {
 public:
  // The histories of the table drive the program through these.
  using AppTest::BoxTexts;
  using AppTest::Doc;
  using AppTest::Frame;
  using AppTest::Stop;

  void SetUp() override {
    AppTest::SetUp();
    dir_ = folder_->Path();
    video_fixture::PutLibraryIn(dir_);
    first_ = dir_ + "/first.fyd";
    night_ = dir_ + "/night.fyd";
    animal_ = dir_ + "/animal.fyd";
    ASSERT_TRUE(Write(first_, samples::Kind::Human, 0.1, 2));
    ASSERT_TRUE(Write(night_, samples::Kind::Human, 0.1, 3));
    ASSERT_TRUE(Write(animal_, samples::Kind::Animal, 0.5, 4));
  }
  void TearDown() override {
    if (app_) {
      if (LyrWorkspaceDummyView* ws = Frame().WorkspaceView(); ws != nullptr && ws->VideoPane.Playing)
        ws->VideoPane.SetPlaying();
      if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
      CloseRecording();
    }
    ScreeningIndex = -1;
    AnimalOnlyMode = 0;
    AppTest::TearDown();
  }

  static bool Write(const std::string& path, samples::Kind kind, double hours, std::uint32_t seed) {
    return smallrec::Write(path, kind, hours, seed);
  }

  // The program started afresh (in the user's language) with the main window as a user has it.
  void StartShown() {
    ASSERT_TRUE(Start());
    Frame().MoveWindow(ui::Rect{0, 0, 1280, 860});
    Frame().ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
  }

  static ui::CmdUI Update(ui::CommandTarget& target, std::uint32_t id) {
    ui::CmdUI c(id);
    target.OnCmdMsg(id, ui::CmdMode::Update, &c);
    return c;
  }
  bool Choose(std::uint32_t id) { return menuwalk::ClickBarCommand(Frame(), id); }

  // "No" to each question closing the recording will ask: nothing unsaved is kept.
  void AnswerCloseQuestions() {
    if (DocumentLoaded == 0) return;
    if (Doc().CalibrationChanged != 0) testhooks::AnswerMessageBox(ui::IDNO);
    if (ResultModifiedState == 2) testhooks::AnswerMessageBox(ui::IDNO);
    if (VideoAttached != 0) testhooks::AnswerMessageBox(ui::IDNO);
  }
  void Open(const std::string& path) {
    AnswerCloseQuestions();
    ASSERT_NE(app_->OpenDocumentFile(path), nullptr) << path << ": " << testing::PrintToString(BoxTexts());
    testhooks::ProcessMessages();
  }
  // File > Close; unsaved results are given up.
  void CloseRecording() {
    if (DocumentLoaded == 0) return;
    AnswerCloseQuestions();
    ASSERT_TRUE(Choose(ui::ID_FILE_NEW));  // File > Close
    testhooks::ProcessMessages();
    ASSERT_EQ(DocumentLoaded, 0) << testing::PrintToString(BoxTexts());
  }

  // A screening run of the open recording to its end (its result file written to `raf` when
  // given), its messages answered and the Screening window closed.
  void Screen(const std::string& raf = {}) {
    Frame().OnScreening();
    LyrDlgScreening* dlg = Frame().ScreeningDlg;
    ASSERT_NE(dlg, nullptr);
    Doc().ScreeningConditions[0].resultPath = raf;
    ASSERT_TRUE(dlg->ClickButton(IDC_SCR_STAGE_PARAMETER));
    for (int ticks = 0; Frame().IsTimerArmed(kTimerScreeningStep) && ticks < 100000; ++ticks)
      if (!testhooks::FireTimer(Frame(), kTimerScreeningStep)) break;
    testhooks::ProcessMessages();
    ASSERT_EQ(ScreeningRunning, 0);
    Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
  }

  // 4-s epochs chosen in the Epoch dialog.
  void ChooseFourSecondEpochs() {
    testhooks::ScriptDialog(LyrRawDlgEpoch::kTemplateId, [](ui::Dialog& d) {
      testhooks::ClickControl(d, kEpochRadio4s);
      d.Item(LyrRawDlgEpoch::kPageList).SetCurSel(0);
      d.SendMessage(ui::WM_COMMAND, ui::MakeLong(LyrRawDlgEpoch::kPageList, ui::LBN_SELCHANGE), 0);
      testhooks::ClickControl(d, ui::IDOK);
    });
    Frame().OnEpochTime();
    ASSERT_EQ(EpochSeconds, 4);
  }
  // Tool > Display animal setting only, answered OK (no recording open).
  void ChooseAnimalPreset() {
    testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(Choose(kCmdAnimalOnly));
    ASSERT_EQ(AnimalOnlyMode, 1);
    ASSERT_EQ(EpochSeconds, 10);
  }

  // File > Video file Open... with a chosen file; a video that opens is synchronised with OK.
  void OpenVideoFile(const std::string& path) {
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    testhooks::AnswerMessageBox(ui::IDYES);  // its name differs from the recording's
    Frame().OnCmdMsg(ID_VIDEO_FILE_OPEN, ui::CmdMode::Execute, nullptr);
    testhooks::ProcessMessages();
    if (LyrWorkspaceDlgVideoSync* sync = Frame().VideoSyncDlg) {
      ASSERT_TRUE(sync->ClickButton(ui::IDOK));
      testhooks::ProcessMessages();
    }
  }

  std::string MakeVideo() {
    SampleVideoSpec s;
    s.path = dir_ + "/camera/clip.mpg";
    s.frames = 100;
    std::filesystem::create_directories(dir_ + "/camera");
    std::string error;
    EXPECT_TRUE(WriteSampleVideo(s, &error)) << error;
    return s.path;
  }

  Look Capture() {
    Look look;
    testhooks::ProcessMessages();
    CMainFrame& f = Frame();
    // As when the user opens a menu.
    f.OnInitMenu(f.GetMenu());
    const std::pair<const char*, ui::Window*> panes[] = {
        {"wave page", f.RawView()},      {"trend window", f.TrendView()}, {"workspace", f.WorkspaceView()},
        {"standard bar", f.StandardBar}, {"epoch bar", f.EpochBar},       {"parameter bar", f.ParameterBar}};
    for (const auto& [name, window] : panes)
      look.pictures[name] = window != nullptr ? testhooks::ShownImage(*window) : draw::Image{};
    for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(f)) {
      // The recently used files are kept across runs by design.
      if (c.id >= ui::ID_FILE_MRU_FILE1 && c.id < ui::ID_FILE_MRU_FILE1 + 16) continue;
      look.commands[c.name] = StateText(Update(f, c.id));
    }
    return look;
  }

  // The settings files beside the program (not the recordings, results and videos).
  static bool NotSettings(const std::filesystem::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".fyd" || ext == ".raf" || ext == ".RAF" || ext == ".so" || ext == ".mpg";
  }
  std::map<std::string, std::string> TakeSettings() const { return folderfiles::Read(dir_, NotSettings); }
  void PutSettings(const std::map<std::string, std::string>& files) const {
    folderfiles::Restore(dir_, files, NotSettings);
  }

  void ExpectSame(const Look& after, const Look& fresh, const std::string& what) {
    for (const auto& [name, picture] : fresh.pictures) {
      const std::string d = Difference(after.pictures.at(name), picture);
      EXPECT_TRUE(d.empty()) << what << ": the " << name << " differs from a fresh program's: " << d;
      if (!d.empty())
        if (const char* out = std::getenv("QLM_SCREENSHOT_DIR")) {
          std::string stem = std::string(out) + "/" + what + " - " + name;
          for (char& ch : stem)
            if (ch == ' ' || ch == '>' || ch == ',') ch = '_';
          if (!after.pictures.at(name).IsNull()) after.pictures.at(name).SavePng(stem + " after.png");
          if (!picture.IsNull()) picture.SavePng(stem + " fresh.png");
        }
    }
    for (const auto& [name, state] : fresh.commands) {
      const auto it = after.commands.find(name);
      EXPECT_TRUE(it != after.commands.end() && it->second == state)
          << what << ": " << name << " is " << (it == after.commands.end() ? "missing" : it->second)
          << " after the history, " << state << " in a fresh program";
    }
    for (const auto& [name, state] : after.commands)
      EXPECT_TRUE(fresh.commands.count(name) != 0) << what << ": " << name << " is only there after the history";
  }

  void OpenSubject(const History& h);

  std::string dir_, first_, night_, animal_, raf_;
};

struct History {
  const char* name;
  // What the user did in this run of the program before (it may end the run and start another).
  std::function<void(RecordingHistory&)> before;
  // The recording then opened: its file, or its result file through File > Result Analysis
  // File Open... (tool-bar button 2).
  std::string RecordingHistory::*subject;
  bool throughResultFile = false;
};

void RecordingHistory::OpenSubject(const History& h) {
  const std::string& path = this->*h.subject;
  if (!h.throughResultFile) {
    Open(path);
    return;
  }
  if (ResultSaveState == 2) testhooks::AnswerMessageBox(ui::IDNO);
  AnswerCloseQuestions();
  testhooks::AnswerFileDialog(ui::IDOK, {raf_});
  Frame().OnCmdMsg(ID_RESULT_FILE_OPEN, ui::CmdMode::Execute, nullptr);
  testhooks::ProcessMessages();
  ASSERT_EQ(DocumentLoaded, 1) << testing::PrintToString(BoxTexts());
  ASSERT_EQ(Doc().RecordInfo.path, path);
}


TEST_F(RecordingHistory, EachRecordingOpensAndClosesAsInAFreshProgram) {
  raf_ = dir_ + "/animal.RAF";
  const std::string emptyVideo = dir_ + "/camera/empty.mpg";
  std::filesystem::create_directories(dir_ + "/camera");
  std::ofstream(emptyVideo).close();

  const History histories[] = {
      {"another human night screened",
       [](RecordingHistory& t) {
         t.Open(t.first_);
         t.Screen();
       },
       &RecordingHistory::night_},
      {"the animal preset after a 4-s night",
       [](RecordingHistory& t) {
         RecordingHistory& self = t;
         self.Open(self.first_);
         self.ChooseFourSecondEpochs();
         self.Screen();
         self.CloseRecording();
         self.ChooseAnimalPreset();
       },
       &RecordingHistory::animal_},
      {"Multi-screening opened and closed",
       [](RecordingHistory& t) {
         RecordingHistory& self = t;
         self.ChooseAnimalPreset();
         self.Open(self.animal_);
         self.Screen(self.raf_);
         ASSERT_TRUE(std::filesystem::exists(self.raf_));
         self.Frame().OpenMultiScreeningDlg();
         ASSERT_NE(self.Frame().MultiScreeningDlg, nullptr);
         ASSERT_TRUE(self.Frame().MultiScreeningDlg->ClickButton(ui::IDCANCEL));
         testhooks::ProcessMessages();
         ASSERT_EQ(self.Frame().MultiScreeningDlg, nullptr);
       },
       &RecordingHistory::animal_, true},
      {"a video attached",
       [](RecordingHistory& t) {
         t.Open(t.first_);
         t.OpenVideoFile(t.MakeVideo());
         ASSERT_TRUE(t.Frame().WorkspaceView()->Video.IsVideoAttached());
       },
       &RecordingHistory::night_},
      {"a failed video open",
       [emptyVideo](RecordingHistory& t) {
         t.Open(t.first_);
         t.OpenVideoFile(emptyVideo);
       },
       &RecordingHistory::night_},
      {"Japanese then English",
       [](RecordingHistory& t) {
         RecordingHistory& self = t;
         self.Stop();
         setenv("LANG", "ja_JP.UTF-8", 1);
         sys::FollowEnvironmentLocale();
         self.StartShown();
         self.Open(self.first_);
         self.Screen();
         self.CloseRecording();
         self.Stop();
         setenv("LANG", "en_US.UTF-8", 1);
         sys::FollowEnvironmentLocale();
         self.StartShown();
         self.Open(self.first_);
       },
       &RecordingHistory::night_},
  };

  for (const History& h : histories) {
    SCOPED_TRACE(h.name);
    testhooks::Reset();
    std::filesystem::remove(raf_);
    std::filesystem::remove_all(dir_ + "/first");
    PutSettings({});
    StartShown();
    h.before(*this);
    if (HasFatalFailure()) return;
    const auto settings = TakeSettings();
    OpenSubject(h);
    if (HasFatalFailure()) return;
    const Look openedAfter = Capture();
    CloseRecording();
    const Look closedAfter = Capture();
    Stop();

    testhooks::Reset();
    PutSettings(settings);
    StartShown();
    const Look closedFresh = Capture();
    OpenSubject(h);
    if (HasFatalFailure()) return;
    const Look openedFresh = Capture();
    CloseRecording();
    Stop();

    ExpectSame(openedAfter, openedFresh, std::string(h.name) + ", opened");
    ExpectSame(closedAfter, closedFresh, std::string(h.name) + ", closed");
  }
}

// An animal day opened after a night of 4-s epochs and the animal preset: each hypnogram line
// spans the 720 minutes set, in the day's 10-s epochs, as in a fresh program.
TEST_F(RecordingHistory, AnimalDayLinesSpanTheMinutesSetWhateverEpochCameBefore) {
  StartShown();
  Open(first_);
  ChooseFourSecondEpochs();
  Screen();
  CloseRecording();
  ChooseAnimalPreset();
  Open(animal_);
  ASSERT_EQ(TrendTimeMinutes, 720);
  LyrTrendStageAreaDummyView& stage = Frame().TrendView()->StageArea;
  EXPECT_EQ(stage.EpochsPerLine(), 720 * 60 / 10);
  EXPECT_EQ(stage.TableSize(), HypnogramLinesHeld() * 720 * 60 / 10);
  EXPECT_EQ(stage.GetEpochAt(0), 0) << "the lines start at the day's first epoch";
}

// A chosen file that is not a video: the message names the file and why, in the user's
// language; File > Video file Open... stays offered; F1 plays nothing; the recording keeps the
// video it had; and the right video then opens.
TEST_F(RecordingHistory, AVideoThatDoesNotOpenIsNamedAndLeavesEveryCommandAsItWas) {
  const std::string empty = dir_ + "/camera/empty.mpg";
  const std::string text = dir_ + "/camera/notes.mpg";
  std::filesystem::create_directories(dir_ + "/camera");
  std::ofstream(empty).close();
  std::ofstream(text) << "not a video at all\n";
  struct Case {
    res::Language language;
    std::string file;
    const char* cause;
  };
  const Case cases[] = {{res::Language::English, empty, "the file is empty."},
                        {res::Language::English, text, "not a video file"},
                        {res::Language::English, dir_ + "/camera/gone.mpg", "does not exist"},
                        {res::Language::Japanese, empty, "ファイルが空です。"}};
  StartShown();
  Open(night_);
  LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    res::SetLanguage(c.language);
    ASSERT_TRUE(Update(Frame(), ID_VIDEO_FILE_OPEN).IsEnabled());
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    OpenVideoFile(c.file);
    // The question on the file's name (it differs from the recording's), then the failure.
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 2) << testing::PrintToString(BoxTexts());
    const std::string told = testhooks::ShownMessageBoxes().back().text;
    EXPECT_NE(told.find(c.file), std::string::npos) << told;
    EXPECT_NE(told.find(c.cause), std::string::npos) << told;
    EXPECT_TRUE(Update(Frame(), ID_VIDEO_FILE_OPEN).IsEnabled()) << "the command is offered again";
    EXPECT_FALSE(ws.Video.IsVideoAttached());
    EXPECT_EQ(Frame().VideoSyncDlg, nullptr);
    // F1 has no video to play.
    testhooks::PressKey(Frame(), ui::VK_F1, true);
    testhooks::PressKey(Frame(), ui::VK_F1, false);
    testhooks::ProcessMessages();
    EXPECT_FALSE(ws.VideoPane.Playing);
    EXPECT_EQ(Frame().VideoPlaying, 0);
  }
  res::SetLanguage(res::Language::English);

  // The right video opens; a failure after it leaves the recording with that video.
  OpenVideoFile(MakeVideo());
  ASSERT_TRUE(ws.Video.IsVideoAttached());
  OpenVideoFile(empty);
  EXPECT_TRUE(ws.Video.IsVideoAttached()) << "the recording's video opens again";
  EXPECT_TRUE(Update(Frame(), ID_VIDEO_FILE_OPEN).IsEnabled());
}

// The wave page under the run's closing message shows the recording, as it does once the
// Screening window is closed, not the blank page the run left.
TEST_F(RecordingHistory, TheWavePageIsDrawnUnderScreeningComplete) {
  StartShown();
  Open(night_);
  draw::Image underBox;
  testhooks::WatchMessageBoxes([&](const std::string& text) {
    if (text == "Screening complete.") underBox = testhooks::ShownImage(*Frame().RawView());
  });
  Screen();
  ASSERT_FALSE(underBox.IsNull()) << "the run ended with its message";
  const draw::Image after = testhooks::ShownImage(*Frame().RawView());
  EXPECT_EQ(Difference(underBox, after), "");
  std::set<draw::ColorRef> colours;
  for (int y = 0; y < underBox.Height(); y += 2)
    for (int x = 0; x < underBox.Width(); x += 2) colours.insert(underBox.GetPixel(x, y));
  EXPECT_GT(colours.size(), 3u) << "a blank page";
}

// The synchronisation of a video left open over File > Close, and over File > Open of another
// recording: it ends with its recording, writes no range file for either, and the next
// recording's video opens as in a fresh program (the waves follow it, its OK writes its own
// range file).
TEST_F(RecordingHistory, ASyncDialogLeftOpenEndsWithItsRecording) {
  const std::string clip = MakeVideo();
  StartShown();
  for (const bool closeFirst : {true, false}) {
    SCOPED_TRACE(closeFirst ? "File > Close, then File > Open" : "File > Open over it");
    Open(first_);
    testhooks::AnswerFileDialog(ui::IDOK, {clip});
    testhooks::AnswerMessageBox(ui::IDYES);  // its name differs from the recording's
    ASSERT_TRUE(Choose(ID_VIDEO_FILE_OPEN));
    testhooks::ProcessMessages();
    ASSERT_NE(Frame().VideoSyncDlg, nullptr);
    if (closeFirst) {
      CloseRecording();
      EXPECT_EQ(Frame().VideoSyncDlg, nullptr) << "the dialog stays open after File > Close";
    }
    Open(night_);
    EXPECT_EQ(Frame().VideoSyncDlg, nullptr) << "the dialog stays over the next recording";
    EXPECT_FALSE(std::filesystem::exists(CVPInfoExchange::RangeFilePathFor(first_)));
    EXPECT_FALSE(std::filesystem::exists(CVPInfoExchange::RangeFilePathFor(night_)));
    EXPECT_EQ(Frame().WaveFollowFlag, 1);
    EXPECT_EQ(Frame().VideoFollowsWave, 1);
    LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
    EXPECT_FALSE(ws.Video.IsVideoAttached());
    OpenVideoFile(clip);
    EXPECT_TRUE(ws.Video.IsVideoAttached());
    EXPECT_TRUE(std::filesystem::exists(CVPInfoExchange::RangeFilePathFor(night_)));
    EXPECT_FALSE(std::filesystem::exists(CVPInfoExchange::RangeFilePathFor(first_)));
    CloseRecording();
    std::filesystem::remove_all(std::filesystem::path(CVPInfoExchange::RangeFilePathFor(night_)).parent_path());
  }
}

}  // namespace
