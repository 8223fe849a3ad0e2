// Films that name other paths inside them (a streaming playlist and a concatenation list, each
// naming a named pipe nobody writes to), over the real player library: chosen in File > Video
// file Open... and named in a recording's video set, each is refused at once by name as no film
// the program plays, the window answers, and the set's other films are measured and kept.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/frame/window_command_states.h"
#include "app/video/cvp_info_exchange.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app_shell/app_fixture.h"
#include "tests/support/menu_commands.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_io.h"
#include "sample_recording.h"
#include "video_fixture.h"

namespace {

// The sentence that tells a file is no film the program plays.
constexpr std::uint32_t kIdsNoFilmPlayed = 63913;

class FilmsNamingPaths : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = folder_->Path();
    raw_ = video_fixture::PutShortNightIn(dir_);
    ASSERT_FALSE(raw_.empty());
    std::filesystem::create_directories(dir_ + "/night");
    pipe_ = dir_ + "/night/segment.ts";
    ASSERT_EQ(::mkfifo(pipe_.c_str(), 0644), 0);
    // Each names the pipe by a name relative to itself, as a playlist beside its segments does.
    playlist_ = Put("night/trick.mpg", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\nsegment.ts\n#EXT-X-ENDLIST\n");
    list_ = Put("night/list.mpg", "ffconcat version 1.0\nfile 'segment.ts'\n");
    std::string error;
    for (const char* name : {"night/a.mpg", "night/b.mpg"}) {
      SampleVideoSpec film;
      film.path = dir_ + "/" + name;
      film.frames = 50;  // 2 s
      ASSERT_TRUE(WriteSampleVideo(film, &error)) << error;
    }
  }
  std::string Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    return dir_ + "/" + name;
  }
  // The box that names the path and tells it is no film the program plays.
  bool ToldNoFilm(const std::string& path) const {
    std::string sentence = res::LoadString(kIdsNoFilmPlayed);
    sentence = sentence.substr(1, 30);  // (its first letter may be lowered after a colon)
    for (const std::string& text : BoxTexts())
      if (text.find(path) != std::string::npos && text.find(sentence) != std::string::npos) return true;
    return false;
  }

  std::string dir_, raw_, pipe_, playlist_, list_;
};

TEST_F(FilmsNamingPaths, VideoFileOpenRefusesThePlaylistAndTheListByNameAtOnce) {
  ASSERT_TRUE(Start());
  ASSERT_NE(app_->OpenDocumentFile(raw_), nullptr);
  for (const std::string& film : {playlist_, list_}) {
    SCOPED_TRACE(film);
    testhooks::Reset();
    testhooks::AnswerFileDialog(ui::IDOK, {film});
    // "The video data may be different ...": Yes.
    testhooks::WatchMessageBoxes([&film](const std::string& text) {
      if (text.find(film) == std::string::npos) testhooks::AnswerMessageBox(ui::IDYES);
    });
    ASSERT_TRUE(menuwalk::ClickBarCommand(Frame(), ID_VIDEO_FILE_OPEN));
    testhooks::ProcessMessages();
    EXPECT_TRUE(ToldNoFilm(film)) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(Frame().VideoSyncDlg, nullptr);
    EXPECT_EQ(DocumentLoaded, 1);
    EXPECT_EQ(Doc().RecordInfo.path, raw_);
  }
}

TEST_F(FilmsNamingPaths, ASetNamingThemTellsThemByNameAndItsOtherFilmsPlay) {
  ASSERT_TRUE(sys::WriteFileAtomic(CVPInfoExchange::RangeFilePathFor(raw_),
                                   EncodeRangeFile(0, {{0.0, -1.0, "night/a.mpg", {{0.0, -1.0}}},
                                                       {4.0, -1.0, "night/trick.mpg", {{0.0, -1.0}}},
                                                       {8.0, -1.0, "night/list.mpg", {{0.0, -1.0}}},
                                                       {12.0, -1.0, "night/b.mpg", {{0.0, -1.0}}}})));
  ASSERT_TRUE(Start());
  testhooks::Reset();
  ASSERT_NE(app_->OpenDocumentFile(raw_), nullptr);
  testhooks::ProcessMessages();
  EXPECT_TRUE(ToldNoFilm(playlist_)) << testing::PrintToString(BoxTexts());
  EXPECT_TRUE(ToldNoFilm(list_)) << testing::PrintToString(BoxTexts());
  LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
  ASSERT_NE(ws, nullptr);
  CVPInfoExchange& video = ws->Video;
  ASSERT_TRUE(video.IsBound());
  const auto& r = video.Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_NEAR(r[0].endTime, 2.0, 0.05);
  EXPECT_DOUBLE_EQ(r[1].endTime, 4.0) << "not measured";
  EXPECT_DOUBLE_EQ(r[2].endTime, 8.0) << "not measured";
  EXPECT_NEAR(r[3].endTime, 14.0, 0.05);
  // The set is the recording's: the other films stay in it, measured by the library.
  EXPECT_EQ(r[0].name, "night/a.mpg");
  EXPECT_EQ(r[3].name, "night/b.mpg");
}

}  // namespace
