// Tool > Initializes Environment ends the program only as File > Exit ends it: after its own Yes
// come Exit's refusals and questions, and the settings file and the multi-screening resume file
// go only once the user agreed to the end. A Cancel, a refusal, a save that failed or was
// cancelled, or a settings file that cannot be removed leave the program running with the
// work, the recording and both files as they were.
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include "app/document/close_questions.h"
#include "app/document/resume_file.h"
#include "app/scoring/lyr_dlg_screening.h"
#include "app/scoring/multi_screening_setting.h"
#include "app/trend/lyr_trend_info_area_view.h"
#include "app_shell/app_fixture.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "platform/ui/running_work.h"
#include "tests/support/menu_commands.h"
#include "tests/support/suite_night.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kInitCommand = 33167;
constexpr std::uint32_t kInitResultOpen = 33009;
constexpr std::uint32_t kInitResultSave = 33010;
constexpr std::uint32_t kInitScreening = 32985;
constexpr std::uint32_t kInitQuestion = 61003;
constexpr std::uint32_t kInitExitSaveQuestion = 61001;  // the frame's words of the results question
constexpr std::uint32_t kInitNotRemoved = 61004;
constexpr std::uint32_t kInitCloseWindowsFirst = 61862;
constexpr std::uint32_t kInitChangedLineWidth = 5;  // a setting the settings file keeps (default 22)

enum class SaveAnswer { None, ToFolder, Cancelled, Unwritable };

class InitializeEnvironment : public AppTest {
 protected:
  void TearDown() override {
    Leave();
    AppTest::TearDown();
  }

  // The program a case left running is ended without a question; one that ended is let go.
  void Leave() {
    film_.reset();
    testhooks::Reset();
    if (app_ && !ui::QuitRequested()) {
      CloseLeftWindows();
      ScreeningRunning = 0;
      ResultModifiedState = 0;
      VideoAttached = 0;
      if (DocumentLoaded != 0) Doc().CalibrationChanged = 0;
      CloseRecordingWithCtrlHeld();
    }
    Stop();
    testhooks::Reset();
    DocumentLoaded = 0;
    ResultModifiedState = 0;
    VideoAttached = 0;
    ScreeningRunning = 0;
  }

  // A fresh start whose settings file holds a changed setting, beside a multi-screening resume
  // file; `night` is opened in 30-s epochs unless empty.
  void StartWith(const std::string& night) {
    ASSERT_TRUE(Start());
    EpochSeconds = 30;
    PageSeconds = 30;
    MarkLineWidth = kInitChangedLineWidth;
    ASSERT_EQ(Frame().WriteResumeFile(), 1);
    ASSERT_TRUE(sys::WriteFileAtomic(MultiResume(), "resume"));
    if (!night.empty()) {
      ASSERT_TRUE(OpenInThirtySecondPages(night));
      Doc().Params.stageType.stageType = 0;  // keypad 2 is stage 2
    }
    testhooks::Reset();
  }

  static std::string MultiResume() { return LyrMultiScreeningSetting::GetResumePath(); }

  // Epochs 0-2 scored with the trend window's keypad: unsaved scoring.
  void ScoreWithKeypad() {
    LyrTrendInfoAreaView* keypad = Frame().TrendView() != nullptr ? Frame().TrendView()->InfoArea() : nullptr;
    ASSERT_NE(keypad, nullptr);
    testhooks::ProcessMessages();
    for (int key : {2, 3, 5}) ASSERT_TRUE(testhooks::ClickControlWithMouse(*keypad, kKeypadFirstId + key)) << key;
    ASSERT_EQ(ResultModifiedState, 2);
  }

  // Channel 1's calibration changed in the Calibration dialog.
  void ChangeCalibration() {
    ChCalibrationEntry& cal = Doc().ChInfo[1].calibration;
    cal.calibrated = 1;
    cal.topSample = 40000;
    cal.bottomSample = 20000;
    cal.topValue = 250.0;
    cal.bottomValue = -250.0;
    Doc().CalibrationChanged = 1;
  }

  // What a program that runs on must still hold.
  std::string Kept() {
    std::ostringstream out;
    out << "loaded " << DocumentLoaded << " results modified " << ResultModifiedState << " play ranges "
        << VideoAttached;
    if (DocumentLoaded != 0) {
      out << " calibration " << Doc().CalibrationChanged << " stages";
      for (int e = 0; e < 4; ++e) out << ' ' << Doc().EpochTables.GetStage(0, e, 0);
    }
    return out.str();
  }

  // A film being made: a work that lets the other commands act, but for those that end the
  // program or leave the recording, which stop it first.
  void BeginFilm() {
    film_ = std::make_unique<ui::RunningWork>([](std::uint32_t id) {
      return ui::RunningWork::EndingCommandsStopWork(id) == ui::DuringWork::StopsWork ? ui::DuringWork::StopsWork
                                                                                      : ui::DuringWork::Runs;
    });
    film_->LetOtherWindowsAct();
  }

  std::vector<std::string> Questions() const {
    std::vector<std::string> texts;
    for (const auto& box : testhooks::ShownMessageBoxes())
      if ((box.type & 0xF) != ui::MB_OK) texts.push_back(box.text);
    return texts;
  }
  std::vector<std::string> Notices() const {
    std::vector<std::string> texts;
    for (const auto& box : testhooks::ShownMessageBoxes())
      if ((box.type & 0xF) == ui::MB_OK) texts.push_back(box.text);
    return texts;
  }

  std::unique_ptr<ui::RunningWork> film_;
};

// Each start, each answer of each question, and the saves that do not happen: the program runs
// on with everything kept, or ends after the save or the user's No with both files gone, none
// written back, and the next start takes the default settings.
TEST_F(InitializeEnvironment, EndsOnlyAsExitDoesAndTakesBothFilesOnlyWhenItEnds) {
  struct Row {
    const char* name;
    bool recording;
    std::function<void()> set;
    std::vector<int> answers;              // Initializes Environment's box first, then the boxes that follow
    std::vector<std::uint32_t> questions;  // the questions that must come after Initializes Environment's
    SaveAnswer save;
    bool ends;
    std::uint32_t notice = 0;  // the word that keeps the program running (0: none, or a failed save's)
    std::function<void()> during = {};  // while the boxes show
  };
  const auto keypad = [this] { ScoreWithKeypad(); };
  const auto calibration = [this] { ChangeCalibration(); };
  const auto playRange = [] { VideoAttached = 1; };
  const std::vector<Row> rows = {
      {"no recording, Yes", false, [] {}, {ui::IDYES}, {}, SaveAnswer::None, true},
      {"no recording, No", false, [] {}, {ui::IDNO}, {}, SaveAnswer::None, false},
      {"keypad scoring, No at its own box", true, keypad, {ui::IDNO}, {}, SaveAnswer::None, false},
      {"keypad scoring, Yes and saved", true, keypad, {ui::IDYES, ui::IDYES}, {kInitExitSaveQuestion},
       SaveAnswer::ToFolder, true},
      {"keypad scoring, No", true, keypad, {ui::IDYES, ui::IDNO}, {kInitExitSaveQuestion}, SaveAnswer::None, true},
      {"keypad scoring, Cancel", true, keypad, {ui::IDYES, ui::IDCANCEL}, {kInitExitSaveQuestion}, SaveAnswer::None,
       false},
      {"keypad scoring, save cancelled in its dialog", true, keypad, {ui::IDYES, ui::IDYES}, {kInitExitSaveQuestion},
       SaveAnswer::Cancelled, false},
      {"keypad scoring, save into a folder that cannot be written", true, keypad, {ui::IDYES, ui::IDYES, ui::IDOK},
       {kInitExitSaveQuestion}, SaveAnswer::Unwritable, false},
      {"changed calibration, Yes", true, calibration, {ui::IDYES, ui::IDYES}, {kIdsCalibrationChanged},
       SaveAnswer::None, true},
      {"changed calibration, No", true, calibration, {ui::IDYES, ui::IDNO}, {kIdsCalibrationChanged}, SaveAnswer::None,
       true},
      {"edited play range, Yes", true, playRange, {ui::IDYES, ui::IDYES}, {kIdsVideoRangeEdited}, SaveAnswer::None,
       true},
      {"edited play range, No", true, playRange, {ui::IDYES, ui::IDNO}, {kIdsVideoRangeEdited}, SaveAnswer::None, true},
      {"edited play range, Cancel", true, playRange, {ui::IDYES, ui::IDCANCEL}, {kIdsVideoRangeEdited},
       SaveAnswer::None, false},
      {"scoring, calibration and play range, No to each", true,
       [&] {
         keypad();
         calibration();
         playRange();
       },
       {ui::IDYES, ui::IDNO, ui::IDNO, ui::IDNO},
       {kIdsCalibrationChanged, kInitExitSaveQuestion, kIdsVideoRangeEdited},
       SaveAnswer::None,
       true},
      {"opened results with nothing unsaved", true,
       [this] {
         ScoreWithKeypad();
         testhooks::AnswerFileDialog(ui::IDOK, {folder_->Path() + "/first.RAF"});
         ASSERT_TRUE(ui::ExecuteCommand(Frame(), kInitResultSave));
         testhooks::AnswerFileDialog(ui::IDOK, {folder_->Path() + "/first.RAF"});
         ASSERT_TRUE(ui::ExecuteCommand(Frame(), kInitResultOpen));
         testhooks::ProcessMessages();
         ASSERT_EQ(ResultModifiedState, 1);
       },
       {ui::IDYES}, {}, SaveAnswer::None, true},
      {"a screening running (the command is greyed)", true, [] { ScreeningRunning = 1; }, {}, {}, SaveAnswer::None,
       false},
      {"a film being made (the command is greyed)", true, [this] { BeginFilm(); }, {}, {}, SaveAnswer::None, false},
      {"the Screening window open", true,
       [this] { ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), kInitScreening)); },
       {ui::IDYES, ui::IDOK}, {}, SaveAnswer::None, false, kInitCloseWindowsFirst},
      {"a settings file that cannot be removed, scoring unsaved", true,
       [this] {
         ScoreWithKeypad();
         ASSERT_TRUE(sys::SetReadOnly(ResumeFile::Path(), true));
       },
       {ui::IDYES, ui::IDOK}, {}, SaveAnswer::None, false, kInitNotRemoved},
      {"a settings file that can no longer be removed once No gave the scoring up", true, keypad,
       {ui::IDYES, ui::IDNO, ui::IDOK}, {kInitExitSaveQuestion}, SaveAnswer::None, false, kInitNotRemoved,
       [] {
         testhooks::WatchMessageBoxes([](const std::string& text) {
           if (text == res::LoadString(kInitExitSaveQuestion)) sys::SetReadOnly(ResumeFile::Path(), true);
         });
       }},
  };

  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string night = folder_->Path() + "/night" + std::to_string(++n) + ".fyd";
    ASSERT_TRUE(WriteSmallNight(night, 0.05));
    ASSERT_NO_FATAL_FAILURE(StartWith(row.recording ? night : std::string()));
    ASSERT_NO_FATAL_FAILURE(row.set());
    ASSERT_FALSE(HasFatalFailure());
    testhooks::Reset();
    if (row.during) row.during();
    const std::string settings = ResumeFile::Path();
    const std::optional<std::string> settingsBytes = sys::ReadWholeFile(settings);
    ASSERT_TRUE(settingsBytes.has_value());
    const std::string before = Kept();
    const std::optional<std::string> nightBytes = sys::ReadWholeFile(night);
    const std::string saved = folder_->Path() + "/saved" + std::to_string(n) + ".RAF";
    switch (row.save) {
      case SaveAnswer::None: break;
      case SaveAnswer::ToFolder: testhooks::AnswerFileDialog(ui::IDOK, {saved}); break;
      case SaveAnswer::Cancelled: testhooks::AnswerFileDialog(ui::IDCANCEL); break;
      case SaveAnswer::Unwritable: {
        // (A folder whose parent is a plain file: no one may write there, root included.)
        const std::string blocked = folder_->WriteFile("blocked" + std::to_string(n), "a file, not a folder");
        testhooks::AnswerFileDialog(ui::IDOK, {blocked + "/night.RAF"});
        break;
      }
    }
    for (int answer : row.answers) testhooks::AnswerMessageBox(answer);

    const bool chosen = menuwalk::ClickBarCommand(Frame(), kInitCommand);
    EXPECT_EQ(chosen, !row.answers.empty()) << "the command is offered unless a screening runs";
    testhooks::ProcessMessages();

    std::vector<std::string> asked;
    if (!row.answers.empty()) asked.push_back(res::LoadString(kInitQuestion));
    for (std::uint32_t id : row.questions) asked.push_back(res::LoadString(id));
    EXPECT_EQ(Questions(), asked);
    EXPECT_EQ(testhooks::UnansweredCount(), 0);
    const std::vector<std::string> notices = Notices();
    if (row.notice != 0) {
      ASSERT_EQ(notices.size(), 1u) << testing::PrintToString(notices);
      const std::string word = res::LoadString(row.notice);
      EXPECT_EQ(notices[0].substr(0, word.find("%s")), word.substr(0, word.find("%s")));
    } else {
      EXPECT_EQ(notices.size(), row.save == SaveAnswer::Unwritable ? 1u : 0u) << testing::PrintToString(notices);
    }
    EXPECT_EQ(ui::QuitRequested(), row.ends);

    if (!row.ends) {
      // Running on with the work, the recording and both files as they were.
      ASSERT_TRUE(Frame().IsWindow());
      EXPECT_EQ(Kept(), before);
      EXPECT_EQ(sys::ReadWholeFile(settings), settingsBytes);
      EXPECT_TRUE(fs::exists(MultiResume()));
      EXPECT_FALSE(fs::exists(saved));
      // The recording was not let go: still protected while it is open.
      if (row.recording) {
        EXPECT_TRUE(sys::IsReadOnly(night));
      }
      sys::SetReadOnly(settings, false);
      Leave();
      fs::remove(settings);
      continue;
    }

    // Ended: the rest of the end (the loop's unwinding, ExitInstance) writes nothing back.
    Leave();
    EXPECT_FALSE(fs::exists(settings)) << "the settings file was written back";
    EXPECT_FALSE(fs::exists(MultiResume()));
    EXPECT_EQ(fs::exists(saved), row.save == SaveAnswer::ToFolder);
    if (row.recording) {
      EXPECT_FALSE(sys::IsReadOnly(night)) << "the recording was let go";
      const bool calibrationWritten = row.questions == std::vector<std::uint32_t>{kIdsCalibrationChanged} &&
                                      row.answers[1] == ui::IDYES;
      EXPECT_EQ(sys::ReadWholeFile(night) != nightBytes, calibrationWritten) << "the raw file";
    }
    // The next start takes the defaults.
    ASSERT_TRUE(Start());
    EXPECT_EQ(MarkLineWidth, 22u);
    Leave();
    fs::remove(settings);
  }
}

// File > Exit and the close box keep ending the program as before: after the question, with the
// settings file written.
TEST_F(InitializeEnvironment, ExitStillAsksAndWritesTheSettingsFile) {
  const std::string night = folder_->Path() + "/exit.fyd";
  ASSERT_TRUE(WriteSmallNight(night, 0.05));
  ASSERT_NO_FATAL_FAILURE(StartWith(night));
  ASSERT_NO_FATAL_FAILURE(ScoreWithKeypad());
  testhooks::Reset();
  testhooks::AnswerMessageBox(ui::IDCANCEL);
  ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), ui::ID_APP_EXIT));
  testhooks::ProcessMessages();
  EXPECT_EQ(Questions(), std::vector<std::string>{res::LoadString(kInitExitSaveQuestion)});
  EXPECT_FALSE(ui::QuitRequested());
  EXPECT_EQ(ResultModifiedState, 2);
  fs::remove(ResumeFile::Path());
  testhooks::Reset();
  testhooks::AnswerMessageBox(ui::IDNO);
  testhooks::CloseByTitleBar(Frame());
  testhooks::ProcessMessages();
  EXPECT_EQ(Questions(), std::vector<std::string>{res::LoadString(kInitExitSaveQuestion)});
  EXPECT_TRUE(ui::QuitRequested());
  Leave();
  EXPECT_TRUE(fs::exists(ResumeFile::Path())) << "Exit writes the settings file";
  EXPECT_TRUE(fs::exists(MultiResume())) << "and leaves the multi-screening resume file";
}

}  // namespace
