#pragma once
// The run a history test drives: the program started afresh in its folder beside the
// recordings (a human night, another, an animal day, an EDF night), a video and an empty
// ".mpg", the video player and the EDF reader beside it; commands chosen from the menus with
// the mouse, file dialogs and questions answered as a user answers them; the settings files
// taken and put back.
#include <edflib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/navigation_state.h"
#include "app/frame/window_command_states.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/video/lyr_dlg_avi_compressor.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app/video/lyr_workspace_dlg_video_bar.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app/video/lyr_workspace_video_frame.h"
#include "app_shell/app_fixture.h"
#include "history_look.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "tests/support/folder_files.h"
#include "tests/support/lists_in_force.h"
#include "tests/support/small_recordings.h"
#include "video_fixture.h"

namespace history {

constexpr std::uint32_t kCmdAnimalOnly = 33165;    // Tool > Display animal setting only
constexpr std::uint32_t kCmdWorkspaceFloat = 32773;
constexpr std::uint32_t kCmdWorkspaceDocking = 32774;

enum class Pane { Trend, Workspace };

// One step of a history: what the person does, as they read it, and whether it opens or closes.
struct Step {
  std::string text;
  enum Kind { Other, Opening, Closing } kind = Other;
  std::string subject;          // the recording opened (Opening)
  bool throughResult = false;   // opened through its result file
};

class Histories : public AppTest {
 public:
  using AppTest::BoxTexts;
  using AppTest::Doc;
  using AppTest::Frame;

  void SetUp() override {
    AppTest::SetUp();
    dir_ = folder_->Path();
    video_fixture::PutLibraryIn(dir_);
    const char* bin = std::getenv("QLM_BIN_DIR");
    std::filesystem::copy_file(std::string(bin != nullptr ? bin : ".") + "/RXQD_IMP_DSI.so", dir_ + "/RXQD_IMP_DSI.so");
    night_ = dir_ + "/night.fyd";
    other_ = dir_ + "/other.fyd";
    animal_ = dir_ + "/animal.fyd";
    edf_ = dir_ + "/edf night.edf";
    raf_ = dir_ + "/animal.RAF";
    emptyVideo_ = dir_ + "/camera/empty.mpg";
    ASSERT_TRUE(WriteFyd(night_, samples::Kind::Human, 0.1, 2));
    ASSERT_TRUE(WriteFyd(other_, samples::Kind::Human, 0.1, 3));
    ASSERT_TRUE(WriteFyd(animal_, samples::Kind::Animal, 0.5, 4));
    ASSERT_TRUE(WriteEdf(edf_));
    std::filesystem::create_directories(dir_ + "/camera");
    std::ofstream(emptyVideo_).close();
    SampleVideoSpec s;
    s.path = dir_ + "/camera/clip.mpg";
    s.frames = 100;
    std::string error;
    ASSERT_TRUE(WriteSampleVideo(s, &error)) << error;
    video_ = s.path;
    kept_ = {".fyd", ".edf", ".raf", ".RAF", ".so", ".mpg", ".avi"};
  }
  void TearDown() override {
    if (app_) StopRun();
    AppTest::TearDown();
  }

  static bool WriteFyd(const std::string& path, samples::Kind kind, double hours, std::uint32_t seed) {
    return smallrec::Write(path, kind, hours, seed);
  }
  // Ten minutes of an EDF+ night of two channels (EEG and EMG) from 2011.
  static bool WriteEdf(const std::string& path) {
    const int handle = edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, 2);
    if (handle < 0) return false;
    for (int ch = 0; ch < 2; ++ch) {
      edf_set_samplefrequency(handle, ch, 100);
      edf_set_physical_maximum(handle, ch, 500.0);
      edf_set_physical_minimum(handle, ch, -500.0);
      edf_set_digital_maximum(handle, ch, 32767);
      edf_set_digital_minimum(handle, ch, -32768);
      edf_set_label(handle, ch, ch == 0 ? "EEG C3-A2" : "EMG chin");
      edf_set_physical_dimension(handle, ch, "uV");
    }
    edf_set_startdatetime(handle, 2011, 3, 14, 23, 10, 0);
    std::vector<double> second(100);
    for (int s = 0; s < 600; ++s)
      for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 100; ++i) second[i] = (ch == 0 ? 40.0 : 10.0) * std::sin((s * 100 + i) * (ch == 0 ? 0.6 : 2.1));
        edfwrite_physical_samples(handle, second.data());
      }
    return edfclose_file(handle) == 0;
  }

  // ---- The run ----------------------------------------------------------------------------

  void StartShown() {
    ASSERT_TRUE(Start());
    listsinforce::CountStageGraphItems(Frame());
    Frame().MoveWindow(ui::Rect{0, 0, 1280, 860});
    Frame().ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
  }
  void StopRun() {
    if (LyrWorkspaceDummyView* ws = Frame().WorkspaceView(); ws != nullptr && ws->VideoPane.Playing)
      ws->VideoPane.SetPlaying();
    if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
    if (DocumentLoaded != 0) {
      AnswerCloseQuestions();
      Choose(Frame(), ui::ID_FILE_NEW);
    }
    Stop();
    testhooks::Reset();
    ScreeningIndex = -1;
    AnimalOnlyMode = 0;
  }

  // A command chosen from a frame's menus with the mouse; false when it is not offered there.
  static bool Choose(ui::Frame& frame, std::uint32_t id) {
    const bool ran = menuwalk::ClickBarCommand(frame, id);
    testhooks::ProcessMessages();
    return ran;
  }
  LyrTrendFrame& TrendFrame() { return *Frame().TrendView()->Frame(); }
  LyrWorkspaceFrame& WorkspaceFrame() { return *Frame().WorkspaceView()->Frame(); }
  ui::DockFrame& PaneFrame(Pane p) {
    return p == Pane::Trend ? static_cast<ui::DockFrame&>(TrendFrame()) : static_cast<ui::DockFrame&>(WorkspaceFrame());
  }

  // "No" to each question closing the recording asks: nothing unsaved is kept.
  void AnswerCloseQuestions() {
    if (DocumentLoaded == 0) return;
    if (Doc().CalibrationChanged != 0) testhooks::AnswerMessageBox(ui::IDNO);
    if (ResultModifiedState == 2) testhooks::AnswerMessageBox(ui::IDNO);
    if (VideoAttached != 0) testhooks::AnswerMessageBox(ui::IDNO);
  }
  bool CloseRecording() {
    AnswerCloseQuestions();
    return Choose(Frame(), ui::ID_FILE_NEW) && DocumentLoaded == 0;
  }
  // File > Open... with the file typed in; or the tool bar's Result Analysis File Open button
  // with the result file (results not saved are given up).
  bool OpenSubject(const std::string& path, bool throughResult) {
    if (throughResult && ResultSaveState == 2) testhooks::AnswerMessageBox(ui::IDNO);
    AnswerCloseQuestions();
    testhooks::AnswerFileDialog(ui::IDOK, {throughResult ? raf_ : path});
    if (throughResult) {
      auto* bar = dynamic_cast<ui::ToolBar*>(Frame().StandardBar);
      if (bar == nullptr) return false;
      bar->OnUpdateCmdUI(&Frame());  // as the idle loop sets the buttons
      if (!bar->PressButton(ID_RESULT_FILE_OPEN)) return false;
      testhooks::ProcessMessages();
    } else if (!Choose(Frame(), ui::ID_FILE_OPEN)) {
      return false;
    }
    return DocumentLoaded == 1 && Doc().RecordInfo.path == path;
  }
  // File > Video file Open... with a chosen file; one that opens is synchronised with OK (or
  // its synchronisation left open).
  bool OpenVideoFile(const std::string& path, bool synchronise = true) {
    testhooks::AnswerFileDialog(ui::IDOK, {path});
    testhooks::AnswerMessageBox(ui::IDYES);  // its name differs from the recording's
    if (!Choose(Frame(), ID_VIDEO_FILE_OPEN)) return false;
    if (!synchronise) return true;
    if (LyrWorkspaceDlgVideoSync* sync = Frame().VideoSyncDlg) {
      if (!sync->ClickButton(ui::IDOK)) return false;
      testhooks::ProcessMessages();
    }
    return true;
  }
  // Every message box runs, as it shows, what its own loop would deliver: posted messages
  // and deletions.
  static void RunBoxLoops() {
    testhooks::WatchMessageBoxes([](const std::string&) { testhooks::RunModalLoopTurn(); });
  }
  // The Video tab brought forward and "F" of the video bar clicked.
  bool ClickVideoFloat() {
    Frame().WorkspaceTabs.SelectPane(12);
    Frame().WorkspaceTabs.ShowSelectedPane(12);
    testhooks::ProcessMessages();
    LyrWorkspaceVideoFrame& video = Frame().WorkspaceView()->VideoPane;
    const bool clicked = testhooks::ClickControl(video.Bar(), LyrWorkspaceDlgVideoBar::kFloat);
    testhooks::ProcessMessages();
    return clicked;
  }
  // File > AVI Output..., chosen again (its window to the front), a new film's path, Start with
  // Motion-JPEG, three frames with "&AVI Output..." chosen again between them where offered,
  // Escape, OK on "The AVI file was created.".
  bool MakeFilm(Step& step) {
    const std::string film = dir_ + "/film" + std::to_string(++films_) + ".avi";
    step.text = "File > AVI Output..., File > AVI Output... again, AVI file path(A) film" + std::to_string(films_) +
                ".avi, Start(O), Motion-JPEG, OK";
    if (!Choose(Frame(), ID_AVI_OUTPUT) || Frame().MakeAviDlg == nullptr) return false;
    if (!Choose(Frame(), ID_AVI_OUTPUT) || Frame().MakeAviDlg == nullptr) return false;
    LyrDlgMakeAvi* dlg = Frame().MakeAviDlg;
    testhooks::AnswerFileDialog(ui::IDOK, {film});
    if (!testhooks::ClickControl(*dlg, LyrDlgMakeAvi::kPathButton)) return false;
    testhooks::ScriptDialog(IDD_AVI_COMPRESSOR, [](ui::Dialog& d) {
      testhooks::ClickControl(d, LyrDlgAviCompressor::kMotionJpeg);
      testhooks::ClickControl(d, ui::IDOK);
    });
    if (!testhooks::ClickControl(*dlg, ui::IDOK) || Frame().AviRunning == 0) return false;
    for (int frame = 0; frame < 3; ++frame) {
      if (frame == 1) {
        const bool again = Choose(Frame(), ID_AVI_OUTPUT);
        step.text += again ? ", File > AVI Output... during the film" : ", (File > AVI Output... greyed during the film)";
      }
      if (!testhooks::FireTimer(Frame(), kTimerAviCapture)) return false;
    }
    step.text += ", Escape, OK on \"The AVI file was created.\"";
    testhooks::PressKey(Frame(), ui::VK_ESCAPE, true);
    testhooks::PressKey(Frame(), ui::VK_ESCAPE, false);
    testhooks::AnswerMessageBox(ui::IDOK);
    if (!testhooks::FireTimer(Frame(), kTimerAviCapture)) return false;
    testhooks::ProcessMessages();
    return Frame().MakeAviDlg == nullptr && Frame().AviRunning == 0 && std::filesystem::exists(film);
  }
  // Sleep > Screening..., Stage/Parameter, the run to its end, its messages answered and the
  // window closed.
  bool Screen(const std::string& raf = {}) {
    if (!Choose(Frame(), ID_SCREENING)) return false;
    LyrDlgScreening* dlg = Frame().ScreeningDlg;
    if (dlg == nullptr) return false;
    Doc().ScreeningConditions[0].resultPath = raf;
    if (!dlg->ClickButton(IDC_SCR_STAGE_PARAMETER)) return false;
    for (int ticks = 0; Frame().IsTimerArmed(kTimerScreeningStep) && ticks < 100000; ++ticks)
      if (!testhooks::FireTimer(Frame(), kTimerScreeningStep)) break;
    testhooks::ProcessMessages();
    Frame().CloseScreeningSettingDlgs();
    testhooks::ProcessMessages();
    return ScreeningRunning == 0;
  }

  // ---- Settings files -----------------------------------------------------------------------

  bool IsKept(const std::filesystem::path& p) const {
    for (const std::string& ext : kept_)
      if (p.extension().string() == ext) return true;
    return false;
  }
  // The settings files beside the program, written first by the run.
  std::map<std::string, std::string> TakeSettings() {
    if (app_) Frame().WriteResumeFile();
    return folderfiles::Read(dir_, [this](const std::filesystem::path& p) { return IsKept(p); });
  }
  void PutSettings(const std::map<std::string, std::string>& files) const {
    folderfiles::Restore(dir_, files, [this](const std::filesystem::path& p) { return IsKept(p); });
  }

  // The folders the program keeps beside the recordings (a video set made by attaching a video),
  // as they are now; put back for a fresh program.
  std::map<std::string, std::string> TakeRecordingFolders() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_)) {
      const std::filesystem::path rel = std::filesystem::relative(e.path(), dir_);
      if (!e.is_regular_file() || rel.begin()->string() == "camera" || rel.parent_path().empty()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      files[rel.string()] = s.str();
    }
    return files;
  }
  void PutRecordingFolders(const std::map<std::string, std::string>& files) const {
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.is_directory() && e.path().filename() != "camera") std::filesystem::remove_all(e.path());
    for (const auto& [name, bytes] : files) {
      std::filesystem::create_directories(std::filesystem::path(dir_ + "/" + name).parent_path());
      std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }
  }

  // The result file of the animal day, screened once with the animal preset in a run of its own.
  void MakeResultFile() {
    PutSettings({});
    StartShown();
    testhooks::AnswerMessageBox(ui::IDOK);
    ASSERT_TRUE(Choose(Frame(), kCmdAnimalOnly));
    ASSERT_TRUE(OpenSubject(animal_, false));
    ASSERT_TRUE(Screen(raf_));
    ASSERT_TRUE(std::filesystem::exists(raf_));
    StopRun();
    PutSettings({});
  }

  std::string dir_, night_, other_, animal_, edf_, raf_, video_, emptyVideo_;
  int films_ = 0;
  std::vector<std::string> kept_;
};

}  // namespace history
