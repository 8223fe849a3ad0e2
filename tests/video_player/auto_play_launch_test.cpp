// A launcher's "/AutoPlay /n": the program opens entry n's recording with its video set and
// plays the entry's stretch to its end, where the run ends with the auto-play dialog. An entry
// that names a result file has it opened before it plays, as the result file open does it.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/results/result_analysis_file.h"
#include "app/video/cvp_info_exchange.h"
#include "app_shell/app_fixture.h"
#include "platform/system/file_io.h"
#include "sample_recording.h"
#include "video_fixture.h"

namespace {

class AutoPlayLaunch : public AppTest {};

TEST_F(AutoPlayLaunch, EntryPlaysToItsEndThenTheRunEnds) {
  const std::string dir = folder_->Path();
  video_fixture::PutLibraryIn(dir);
  const samples::Options o = video_fixture::ShortNight();
  const std::string raw = dir + "/night.fyd";
  std::string error;
  ASSERT_TRUE(samples::WriteSampleRecording(o, raw, &error)) << error;
  // The recording's video set: one file of 1.2 s at its start.
  SampleVideoSpec s;
  s.path = dir + "/night/night.mpg";
  s.frames = 30;
  std::filesystem::create_directories(dir + "/night");
  ASSERT_TRUE(WriteSampleVideo(s, &error)) << error;
  ASSERT_TRUE(sys::WriteFileAtomic(dir + "/night/night.hdr",
                                   EncodeRangeFile(0, {{0.0, 1.2, "night/night.mpg", {{0.0, 1.2}}}})));
  AutoPlayEntry e;
  e.rawPath = raw;
  e.startTime = 0.2;
  e.endTime = 0.8;
  e.splitKind = 1;
  e.splitColumn = 1;
  ASSERT_TRUE(sys::WriteFileAtomic(dir + "/AutoPlay.inf", EncodeAutoPlayList({AutoPlayEntry{}, e})));

  ASSERT_TRUE(Start({"/AutoPlay", "/2"}));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
  LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
  ASSERT_NE(ws, nullptr);
  CVPInfoExchange& video = ws->Video;
  ASSERT_TRUE(video.IsBound());
  EXPECT_EQ(video.ActiveAutoPlayEntry, 1);
  EXPECT_TRUE(ws->VideoPane.Playing);
  EXPECT_EQ(Doc().VideoSplit, (std::array<std::uint16_t, 3>{1, 1, 0})) << "the entry's split";
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ws->VideoPane.AutoPlayDialogs == 0 && std::chrono::steady_clock::now() < giveUp) {
    testhooks::ProcessMessages();
    std::this_thread::yield();
  }
  EXPECT_EQ(ws->VideoPane.AutoPlayDialogs, 1);
  EXPECT_FALSE(ws->VideoPane.Playing);
  EXPECT_EQ(video.ActiveAutoPlayEntry, -1);
  EXPECT_EQ(video.AutoPlayRunning, 0);
  EXPECT_NEAR(video.CurrentTime, 0.8, 0.05) << "played to the entry's end";
}

// The workspace's video pane.
constexpr int kVideoPane = 12;

// What an entry's result file puts into the document.
struct ScoredResults {
  std::vector<std::uint8_t> stages;
  int marks = 0;
  std::string memo;
  bool operator==(const ScoredResults&) const = default;
};

ScoredResults ResultsIn(CQLM2_AnalyzerDoc& doc) {
  ScoredResults r;
  for (int e = 0; e < doc.EpochTables.EpochCount(); ++e)
    r.stages.push_back(doc.EpochTables.GetStage(doc.Params.stageType.stageType, e, 0));
  r.marks = doc.Marks.Count(3);
  r.memo = doc.ResultMemos[0];
  return r;
}

// Each entry names the recording and a result file: its own (the stages, marks and memo scored
// and saved by the program), one that is missing, cut short, of another kind or a named pipe, or
// that of another recording. The results are in the document when the entry plays; a file that
// cannot be read is told by name, that of another recording gets the question whether to go on
// (answered No: nothing is taken), and the entry plays its film in every case.
TEST_F(AutoPlayLaunch, AnEntrysResultFileIsOpenedBeforeItPlays) {
  const std::string dir = folder_->Path();
  video_fixture::PutLibraryIn(dir);
  const std::string raw = dir + "/night.fyd", otherRaw = dir + "/other.fyd";
  std::string error;
  samples::Options o = video_fixture::ShortNight();
  ASSERT_TRUE(samples::WriteSampleRecording(o, raw, &error)) << error;
  o.seed = 7;
  ASSERT_TRUE(samples::WriteSampleRecording(o, otherRaw, &error)) << error;
  SampleVideoSpec film;
  film.path = dir + "/night/night.mpg";
  film.frames = 30;
  std::filesystem::create_directories(dir + "/night");
  ASSERT_TRUE(WriteSampleVideo(film, &error)) << error;
  ASSERT_TRUE(sys::WriteFileAtomic(dir + "/night/night.hdr",
                                   EncodeRangeFile(0, {{0.0, 1.2, "night/night.mpg", {{0.0, 1.2}}}})));

  // The results, scored and saved by the program: stages, a mark and a memo.
  const std::string own = dir + "/night.raf", other = dir + "/other.raf";
  ScoredResults scored;
  for (const auto& [recording, result] : {std::pair{raw, own}, std::pair{otherRaw, other}}) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenInThirtySecondPages(recording));
    const int epochs = Doc().EpochTables.EpochCount();
    ASSERT_GT(epochs, 4);
    for (int e = 0; e < epochs; ++e) Doc().EpochTables.SetStage(e, static_cast<std::uint8_t>(1 + e % 4));
    Doc().Marks.SetPoints(3, 300, 420, 1);
    Doc().ResultMemos[0] = "scored by hand";
    ASSERT_EQ(Frame().WriteResultAnalysisFile(recording, result, 0, epochs - 1, Doc().ResultMemos), 1);
    if (recording == raw) scored = ResultsIn(Doc());
    Stop();
  }
  ASSERT_EQ(scored.marks, 1);
  const auto bytes = sys::ReadWholeFile(own);
  ASSERT_TRUE(bytes.has_value());
  const std::string cut = dir + "/cut.raf", foreign = dir + "/foreign.raf", pipe = dir + "/pipe.raf";
  ASSERT_TRUE(sys::WriteFileAtomic(cut, bytes->substr(0, bytes->size() / 2)));
  ASSERT_TRUE(sys::WriteFileAtomic(foreign, "not a result file, written by another program"));
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  const struct {
    const char* name;
    std::string result;
    bool taken;
    int answer;             // to the one question asked (0: none asked)
    const char* question;   // its text
  } cases[] = {
      {"its own results", own, true, 0, nullptr},
      {"no result file", "", false, 0, nullptr},
      {"a missing file", dir + "/gone.raf", false, 0, nullptr},
      {"a file cut short", cut, false, 0, nullptr},
      {"a file of another kind", foreign, false, 0, nullptr},
      {"a named pipe", pipe, false, 0, nullptr},
      {"the results of another recording", other, false, ui::IDNO,
       "This data is different from the analyzed original data. Continue?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AutoPlayEntry e;
    e.rawPath = raw;
    e.resultPath = c.result;
    e.startTime = 0.2;
    e.endTime = 0.8;
    ASSERT_TRUE(sys::WriteFileAtomic(dir + "/AutoPlay.inf", EncodeAutoPlayList({AutoPlayEntry{}, e})));
    testhooks::Reset();
    if (c.answer != 0) testhooks::AnswerMessageBox(c.answer);
    // Which workspace pane is in front while a word about the results shows.
    // And whether the main window stays above the others then, while the results load.
    int paneAtBox = -1;
    bool aboveAtBox = false;
    testhooks::WatchMessageBoxes([&](const std::string&) {
      paneAtBox = Frame().WorkspaceTabs.GetCurrentPane();
      aboveAtBox = Frame().IsTopMost();
    });
    ASSERT_TRUE(Start({"/AutoPlay", "/2"}));
    LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(ws->Video.ActiveAutoPlayEntry, 1);
    EXPECT_TRUE(ws->VideoPane.Playing) << "the entry plays its film";
    EXPECT_EQ(Frame().WorkspaceTabs.GetCurrentPane(), kVideoPane);
    if (!BoxTexts().empty()) {
      EXPECT_EQ(paneAtBox, kVideoPane) << "the entry's video is in front while its results are told";
      EXPECT_TRUE(aboveAtBox) << "the main window stays above the others while the results load";
    }
    EXPECT_FALSE(Frame().IsTopMost()) << "the main window lets go of staying above once the load ended";
    EXPECT_EQ(Doc().GetPathName(), raw);
    const ScoredResults now = ResultsIn(Doc());
    if (c.taken) {
      EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
      EXPECT_EQ(now.stages, scored.stages);
      EXPECT_EQ(now.marks, 1);
      EXPECT_EQ(now.memo, "scored by hand");
      EXPECT_EQ(Frame().ResultFilePath, own);
      EXPECT_EQ(ResultSaveState, 1);
      // The video covers the span the results were made over: from the recording's start.
      EXPECT_EQ(Frame().ResultOpenedWithVideo, 1);
      EXPECT_DOUBLE_EQ(ws->Video.AnalysisStartSeconds, 0.0);
      EXPECT_DOUBLE_EQ(ws->Video.AnalysisEndSeconds, static_cast<double>(Doc().RecordSeconds));
    } else {
      EXPECT_NE(now.stages, scored.stages) << "nothing of a result file was taken";
      EXPECT_EQ(now.marks, 0);
      EXPECT_EQ(now.memo, "");
      EXPECT_EQ(Frame().ResultFilePath, "");
      EXPECT_EQ(Frame().ResultOpenedWithVideo, 0);
      if (c.question != nullptr) {
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.question});
      } else if (c.result.empty()) {
        EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
      } else {
        EXPECT_EQ(BoxTexts().size(), 1u) << "the file is told once, by name";
        if (!BoxTexts().empty()) {
          EXPECT_NE(BoxTexts()[0].find(c.result), std::string::npos) << BoxTexts()[0];
        }
      }
    }
    Stop();
  }
}

}  // namespace
