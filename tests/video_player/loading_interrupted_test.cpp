// A recording whose video set still has film lengths to measure: while the wait window
// measures them (and lets the events through), the user closes the recording, opens another
// (File > Open or a recent file) or ends the program. The set's range file stays byte for byte
// as it was; a loading left to run to its end writes every measured length.
#include <filesystem>

#include "app/trend/lyr_trend_frame.h"
#include "app/video/cvp_info_exchange.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app_shell/app_fixture.h"
#include "platform/system/file_io.h"
#include "platform/ui/messages.h"
#include "sample_recording.h"
#include "tests/support/menu_commands.h"
#include "tests/support/enabled_states.h"
#include "tests/support/float_close_boxes.h"
#include "tests/support/recording_state.h"
#include "tests/support/work_command_walk.h"
#include "video_fixture.h"

namespace {

constexpr int kFilms = 6;
constexpr int kFrames = 5;  // 0.2 s at 25 frames a second

class LoadingInterrupted : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = folder_->Path();
    video_fixture::PutLibraryIn(dir_);
    const samples::Options o = video_fixture::ShortNight();
    std::string error;
    night_ = dir_ + "/night.fyd";
    other_ = dir_ + "/other.fyd";
    ASSERT_TRUE(samples::WriteSampleRecording(o, night_, &error)) << error;
    ASSERT_TRUE(samples::WriteSampleRecording(o, other_, &error)) << error;
    // The set as a recorder writes it: every film's end still to be measured.
    SampleVideoSpec s;
    s.frames = kFrames;
    s.path = dir_ + "/night/film0.mpg";
    std::filesystem::create_directories(dir_ + "/night");
    ASSERT_TRUE(WriteSampleVideo(s, &error)) << error;
    std::vector<VideoFileRecord> records;
    for (int i = 0; i < kFilms; ++i) {
      const std::string name = "film" + std::to_string(i) + ".mpg";
      if (i > 0) std::filesystem::copy_file(s.path, dir_ + "/night/" + name);
      records.push_back({i * 10.0, -1.0, "night/" + name, {{0.0, -1.0}}});
    }
    hdr_ = CVPInfoExchange::RangeFilePathFor(night_);
    stored_ = EncodeRangeFile(0, records);
    ASSERT_TRUE(sys::WriteFileAtomic(hdr_, stored_));
  }
  void TearDown() override {
    CVPInfoExchange::SetMeasureObserver({});
    AppTest::TearDown();
  }

  void StartShown() {
    ASSERT_TRUE(Start());
    Frame().MoveWindow(ui::Rect{0, 0, 1280, 860});
    Frame().ShowWindow(ui::SW_SHOW);
    testhooks::ProcessMessages();
  }
  std::string RangeFile() const { return sys::ReadWholeFile(hdr_).value_or("(missing)"); }

  std::string dir_, night_, other_, hdr_, stored_;
};

// What the user does while the third film is measured.
struct Interruption {
  const char* what;
  std::uint32_t command;
  bool closes;  // no recording stays open (else the other recording is open)
};

TEST_F(LoadingInterrupted, TheRangeFileStaysAsItWasWhateverEndsTheLoading) {
  const Interruption cases[] = {
      {"File > Close", ui::ID_FILE_NEW, true},
      {"File > Open of another recording", ui::ID_FILE_OPEN, false},
      {"a recent file", ui::ID_FILE_MRU_FILE1 + 1, false},
  };
  StartShown();
  for (const Interruption& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(sys::WriteFileAtomic(hdr_, stored_));
    // The other recording is the second recent file once the night opens.
    ASSERT_NE(app_->OpenDocumentFile(other_), nullptr);
    int measured = 0;
    bool chosen = false;
    CVPInfoExchange::SetMeasureObserver([&](int index, int) {
      ++measured;
      if (index != 2) return;
      if (c.command == ui::ID_FILE_OPEN) testhooks::AnswerFileDialog(ui::IDOK, {other_});
      chosen = menuwalk::ClickBarCommand(Frame(), c.command);
    });
    app_->OpenDocumentFile(night_);
    CVPInfoExchange::SetMeasureObserver({});
    testhooks::ProcessMessages();
    EXPECT_TRUE(chosen) << "the command was offered while the films were measured";
    EXPECT_EQ(measured, 3) << "the measuring stopped at the step the command came";
    EXPECT_EQ(RangeFile(), stored_) << "the range file was rewritten";
    if (c.closes) {
      EXPECT_EQ(DocumentLoaded, 0) << "the command ran once the loading had stopped";
    } else {
      EXPECT_EQ(DocumentLoaded, 1);
      EXPECT_EQ(Doc().GetPathName(), other_) << "the command ran once the loading had stopped";
    }
  }
  // Left to its end, the loading writes every length it measured.
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  testhooks::ProcessMessages();
  std::int16_t word = 0;
  std::vector<VideoFileRecord> records;
  ASSERT_TRUE(DecodeRangeFile(RangeFile(), word, records));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kFilms));
  for (int i = 0; i < kFilms; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(records[i].endTime - records[i].startTime, kFrames / 25.0, 1e-6);
    ASSERT_EQ(records[i].ranges.size(), 1u);
    EXPECT_NEAR(records[i].ranges[0].second, kFrames / 25.0, 1e-6);
  }
}

// File > Exit while the films are measured ends the program once the measuring has stopped,
// and the range file is as it was.
TEST_F(LoadingInterrupted, ExitEndsTheProgramAndKeepsTheRangeFile) {
  StartShown();
  bool chosen = false;
  CVPInfoExchange::SetMeasureObserver([&](int index, int) {
    if (index == 1) chosen = menuwalk::ClickBarCommand(Frame(), ui::ID_APP_EXIT);
  });
  app_->OpenDocumentFile(night_);
  CVPInfoExchange::SetMeasureObserver({});
  testhooks::ProcessMessages();
  EXPECT_TRUE(chosen);
  EXPECT_TRUE(ui::QuitRequested()) << "the program ends";
  EXPECT_EQ(RangeFile(), stored_);
}


// While the films are measured, every command of every window that shows is greyed and
// refused with a word, but those that end the recording or the program (they stop the
// measuring first); the measuring then runs to its end and writes every length.
TEST_F(LoadingInterrupted, EveryCommandOfEveryWindowWaitsForTheMeasuring) {
  StartShown();
  workwalk::Walk walk;
  bool walked = false;
  CVPInfoExchange::SetMeasureObserver([&](int index, int) {
    if (index != 1) return;
    walked = true;
    LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
    workwalk::WalkOptions held;
    held.mouse = true;
    held.kept = [&] {
      return workwalk::RecordingState(Doc()) + "; range file: " + (RangeFile() == stored_ ? "as stored" : "changed") +
             "; wait window: " + (ws->VideoPane.WaitWindow() != nullptr ? "shown" : "gone") + "; video set: " +
             (ws->VideoPane.Video != nullptr && ws->VideoPane.Video->IsBound()
                  ? ws->VideoPane.Video->RangeFilePath() + " " + std::to_string(ws->VideoPane.Video->OpenState)
                  : "let go");
    };
    walk = workwalk::WalkDuringWork({&Frame(), ws->Frame(), Frame().TrendView()->Frame(), &ws->VideoPane},
                                    ws->VideoPane.WaitWindow(), held);
  });
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  CVPInfoExchange::SetMeasureObserver({});
  testhooks::ProcessMessages();
  ASSERT_TRUE(walked);
  for (const std::string& fault : walk.faults) ADD_FAILURE() << fault;
  EXPECT_GT(walk.commands, 100) << "the menus of the main window, the workspace and the trend window";
  EXPECT_GT(walk.mouseActions, 100) << "the mouse in every view";
  std::cout << "during the measuring: " << walk.commands << " commands, " << walk.buttons << " buttons, "
            << walk.views << " views, " << walk.mouseActions << " mouse actions, " << walk.menuCommands
            << " right-click menu commands walked\n";
  EXPECT_EQ(Doc().GetPathName(), night_);
  std::int16_t word = 0;
  std::vector<VideoFileRecord> records;
  ASSERT_TRUE(DecodeRangeFile(RangeFile(), word, records));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kFilms));
  for (const VideoFileRecord& r : records) EXPECT_NEAR(r.endTime - r.startTime, kFrames / 25.0, 1e-6) << r.name;
}

// The close boxes of the floating windows (the trend window, the workspace, the mark list)
// while the films are measured: each is held with the word and stays floating, as the commands
// that dock them wait for the measuring; the loading then runs to its end and writes every
// length.
TEST_F(LoadingInterrupted, FloatingWindowsCloseBoxesWaitForTheMeasuring) {
  StartShown();
  ASSERT_NE(app_->OpenDocumentFile(other_), nullptr);
  const std::vector<floatclose::Floating> floats = floatclose::FloatEveryOrFail(Frame());
  EXPECT_EQ(floats.size(), 3u) << "the trend window, the workspace and the mark list";
  bool pressed = false;
  CVPInfoExchange::SetMeasureObserver([&](int index, int) {
    if (index != 1) return;
    pressed = true;
    testhooks::Reset();
    for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Held)) ADD_FAILURE() << fault;
  });
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  CVPInfoExchange::SetMeasureObserver({});
  testhooks::ProcessMessages();
  ASSERT_TRUE(pressed);
  EXPECT_EQ(Doc().GetPathName(), night_);
  std::int16_t word = 0;
  std::vector<VideoFileRecord> records;
  ASSERT_TRUE(DecodeRangeFile(RangeFile(), word, records));
  ASSERT_EQ(records.size(), static_cast<std::size_t>(kFilms));
  for (const VideoFileRecord& r : records) EXPECT_NEAR(r.endTime - r.startTime, kFrames / 25.0, 1e-6) << r.name;
  for (const floatclose::Floating& f : floats) EXPECT_FALSE(f.frame->IsDocked()) << f.name << " floats on";
}

// What the measuring greys while it runs comes back when it ends: with a held command and the
// floating windows' close boxes refused during it, every control and command of every window is
// offered or greyed as a fresh start with the night (its set measured) shows them.
TEST_F(LoadingInterrupted, WhatTheMeasuringGreyedComesBackAsAFreshStartShowsIt) {
  StartShown();
  ASSERT_NE(app_->OpenDocumentFile(other_), nullptr);
  const std::vector<floatclose::Floating> floats = floatclose::FloatEveryOrFail(Frame());
  std::string refused;
  CVPInfoExchange::SetMeasureObserver([&](int index, int) {
    if (index != 1) return;
    ui::RunIdleNow();  // the loop goes idle under the measuring: the bars take its greying
    testhooks::Reset();
    refused = workend::RefuseAHeldCommand(Frame());
    for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Held)) ADD_FAILURE() << fault;
    ui::RunIdleNow();
  });
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  CVPInfoExchange::SetMeasureObserver({});
  testhooks::ProcessMessages();
  ASSERT_FALSE(refused.empty());
  for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Docks))
    ADD_FAILURE() << "after the measuring: " << fault;
  const auto frames = [this] {
    return std::vector<ui::Frame*>{&Frame(), Frame().WorkspaceView()->Frame(), Frame().TrendView()->Frame()};
  };
  const enabledstates::States after = enabledstates::Read(frames());

  Frame().WriteResumeFile();
  Stop();
  StartShown();
  ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
  const enabledstates::States fresh = enabledstates::Read(frames());
  for (const std::string& d : enabledstates::Differences(after, fresh))
    ADD_FAILURE() << "after the measuring in which \"" << refused << "\" and the close boxes were refused: " << d;
}

}  // namespace
