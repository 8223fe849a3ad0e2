// The video player library through its 27 entry points, bound by name, over sample files of
// each supported codec and container.
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <sys/stat.h>

#include "app/video/avi_film_file.h"
#include "app/video/mjpeg_frame_encoder.h"
#include "video_fixture.h"

namespace {

using namespace video_fixture;

struct Library {
  sys::DynamicLibrary lib;
  VideoPlayerEntryPoints dll;
  Library() {
    EXPECT_TRUE(lib.Load(LibraryPath())) << lib.LastError();
    auto bind = [this](auto& slot, const char* name) {
      slot = lib.Function<std::remove_reference_t<decltype(slot)>>(name);
      EXPECT_NE(slot, nullptr) << name;
    };
    bind(dll.InitDll, "DLL_InitDll");
    bind(dll.CloseDll, "DLL_CloseDll");
    bind(dll.InitDShow, "DLL_InitDShow");
    bind(dll.EndDShow, "DLL_EndDShow");
    bind(dll.SetPlayMPEGFile, "DLL_SetPlayMPEGFile");
    bind(dll.GetMPEGFileDurationTimeSec, "DLL_GetMPEGFileDurationTimeSec");
    bind(dll.CheckFilmFile, "DLL_CheckFilmFile");
    bind(dll.GetVideoWidth, "DLL_GetVideoWidth");
    bind(dll.GetVideoHeight, "DLL_GetVideoHeight");
    bind(dll.SetWindowPosition, "DLL_SetWindowPosition");
    bind(dll.VideoPaint, "DLL_VideoPaint");
    bind(dll.VideoDisp, "DLL_VideoDisp");
    bind(dll.SetVideoRate, "DLL_SetVideoRate");
    bind(dll.VideoRun, "DLL_VideoRun");
    bind(dll.VideoPause, "DLL_VideoPause");
    bind(dll.VideoStop, "DLL_VideoStop");
    bind(dll.GetCurrentBuffer, "DLL_GetCurrentBuffer");
    bind(dll.ConvertTime2Frame, "DLL_ConvertTime2Frame");
    bind(dll.ConvertFrame2Time, "DLL_ConvertFrame2Time");
    bind(dll.SetPositions, "DLL_SetPositions");
    bind(dll.GetPositions, "DLL_GetPositions");
    bind(dll.SetOneShot, "DLL_SetOneShot");
    bind(dll.StepFrame, "DLL_StepFrame");
    bind(dll.CheckNotify, "DLL_CheckNotify");
    bind(dll.GetEvent, "DLL_GetEvent");
    bind(dll.FreeEvent, "DLL_FreeEvent");
    bind(dll.CheckEventCode, "DLL_CheckEventCode");
  }
};

Library& L() {
  static Library l;
  return l;
}

// A window that records the messages posted to it (from any thread).
struct RecordingWindow {
  std::mutex lock;
  std::condition_variable arrived;
  std::vector<std::uint32_t> messages;
  static int Post(void* self, std::uint32_t message, std::uintptr_t, std::intptr_t) {
    auto& w = *static_cast<RecordingWindow*>(self);
    {
      std::lock_guard g(w.lock);
      w.messages.push_back(message);
    }
    w.arrived.notify_all();
    return 1;
  }
  static void Size(void*, int* w, int* h) {
    *w = 160;
    *h = 120;
  }
  QlmNativeWindow Handle() { return QlmNativeWindow{this, &Post, &Size, 0x8000 + 7}; }
  // Waits for a message other than the repaint request; returns it.
  std::uint32_t WaitNotification() {
    std::unique_lock g(lock);
    std::uint32_t found = 0;
    arrived.wait(g, [&] {
      for (std::uint32_t m : messages)
        if (m != 0x8000 + 7) found = m;
      return found != 0;
    });
    return found;
  }
};

// How a film of the table is made: by the sample writer (its container from the extension), or
// as the program's own Make AVI writes one (uncompressed frames, or Motion-JPEG ones).
enum class Made { kSampleWriter, kOwnUncompressedAvi, kOwnMotionJpegAvi };

struct Case {
  const char* name;
  const char* codec;
  int rateNum;
  int rateDen;
  int keyInterval;
  int frames;
  Made made = Made::kSampleWriter;
};

const Case kCases[] = {
    {"mpeg1.mpg", "mpeg1video", 25, 1, 15, 40},        {"mpeg2.mpg", "mpeg2video", 30000, 1001, 15, 50},
    {"mpeg4.avi", "mpeg4", 25, 1, 250, 40},            {"h264.mp4", "libx264", 30000, 1001, 250, 50},
    {"h264.avi", "libx264", 25, 1, 15, 40},            {"mpeg2.ts", "mpeg2video", 25, 1, 15, 40},
    {"own_uncompressed.avi", "", 10, 1, 10, 30, Made::kOwnUncompressedAvi},
    {"own_motion_jpeg.avi", "", 15, 1, 10, 30, Made::kOwnMotionJpegAvi},
};

std::string SampleOf(const Case& c) {
  if (c.made != Made::kSampleWriter) {
    const std::string path = (Folder() / c.name).string();
    if (std::filesystem::exists(path)) return path;
    constexpr int kWidth = 160, kHeight = 120;
    bool written = false;
    if (c.made == Made::kOwnUncompressedAvi) {
      AviFilmFrames film;
      film.width = kWidth;
      film.height = kHeight;
      film.bitsPerPixel = 24;
      film.framesPerSecond = static_cast<std::uint32_t>(c.rateNum);
      for (int i = 0; i < c.frames; ++i) film.frames.push_back(SampleFrameDib(i, kWidth, kHeight));
      written = WriteDibAviFile(path, film);
    } else {
      MjpegFrameEncoder encoder;
      AviJpegFilm film;
      film.width = kWidth;
      film.height = kHeight;
      film.framesPerSecond = static_cast<std::uint32_t>(c.rateNum);
      written = encoder.Open(kWidth, kHeight, 24, 90);
      for (int i = 0; written && i < c.frames; ++i) {
        const std::vector<std::uint8_t> dib = SampleFrameDib(i, kWidth, kHeight);
        std::string jpeg;
        written = encoder.Encode(dib.data(), dib.size(), &jpeg);
        film.frames.push_back(std::move(jpeg));
      }
      written = written && WriteMjpegAviFile(path, film);
    }
    EXPECT_TRUE(written) << c.name;
    return path;
  }
  SampleVideoSpec s;
  s.path = c.name;
  s.codec = c.codec;
  s.rateNum = c.rateNum;
  s.rateDen = c.rateDen;
  s.keyInterval = c.keyInterval;
  s.frames = c.frames;
  return Sample(s);
}

class PlayerLibrary : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dll = &L().dll;
    ASSERT_EQ(dll->InitDll(0), 1);
    frameWindow = frame.Handle();
    surfaceWindow = surface.Handle();
    ASSERT_EQ(dll->InitDShow(&frameWindow, 0), 1);
  }
  void TearDown() override {
    dll->EndDShow(0);
    dll->CloseDll(0);
  }
  // Paints the whole picture into a surface of its size and reads the frame number it shows.
  int Shown() {
    MemoryDc dc(160, 120);
    QlmNativeDc h = dc.Handle();
    const std::uint16_t split[4] = {0, 0, 0, 0};
    dll->SetWindowPosition(0, 0, 160, 120, 0);
    dll->VideoPaint(&h, &surfaceWindow, split, 0);
    return dc.Code();
  }
  const VideoPlayerEntryPoints* dll = nullptr;
  RecordingWindow frame, surface;
  QlmNativeWindow frameWindow{}, surfaceWindow{};
};

TEST_P(PlayerLibrary, MeasuresShowsStepsAndConvertsFrames) {
  const Case c = GetParam();
  const std::string path = SampleOf(c);
  const double fd = static_cast<double>(c.rateDen) / c.rateNum;
  double length = 0.0;
  ASSERT_EQ(dll->GetMPEGFileDurationTimeSec(path.c_str(), &length, 0), 1);
  EXPECT_NEAR(length, c.frames * fd, fd + 1e-9);
  ASSERT_EQ(dll->SetPlayMPEGFile(path.c_str(), &surfaceWindow, 0), 1);
  int w = 0, h = 0;
  dll->GetVideoWidth(&w, 0);
  dll->GetVideoHeight(&h, 0);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  const int key = std::min(c.keyInterval, c.frames - 2);
  for (std::int64_t f : {std::int64_t{0}, std::int64_t{key - 1}, std::int64_t{key}, std::int64_t{key + 1},
                         std::int64_t{c.frames - 1}, std::int64_t{3}}) {
    SCOPED_TRACE(f);
    std::int64_t at = -1;
    ASSERT_EQ(dll->ConvertTime2Frame((static_cast<double>(f) + 0.5) * fd, &at, 0), 1);
    EXPECT_EQ(at, f);
    ASSERT_EQ(dll->ConvertTime2Frame(static_cast<double>(f) * fd, &at, 0), 1);
    EXPECT_EQ(at, f);
    double start = -1.0;
    ASSERT_EQ(dll->ConvertFrame2Time(f, &start, 0), 1);
    EXPECT_NEAR(start, static_cast<double>(f) * fd, 1e-9);
    const std::int64_t stop = f + 1;
    ASSERT_EQ(dll->SetPositions(&f, &stop, 0), 1);
    dll->VideoPause(0);
    EXPECT_EQ(Shown(), f);
    std::int64_t cur = -1, st = -1;
    dll->GetPositions(&cur, &st, 0);
    EXPECT_EQ(cur, f);
    EXPECT_EQ(st, f + 1);
    if (f + 1 < c.frames) {
      EXPECT_EQ(dll->StepFrame(1, 0), 1);
      EXPECT_EQ(Shown(), f + 1);
    }
  }
  // Steps back, one at a time, through a group boundary.
  std::int64_t f = key + 2;
  const std::int64_t stop = c.frames - 1;
  ASSERT_EQ(dll->SetPositions(&f, &stop, 0), 1);
  for (std::int64_t back = key + 1; back >= key - 2; --back) {
    ASSERT_EQ(dll->SetPositions(&back, &stop, 0), 1);
    EXPECT_EQ(Shown(), back);
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, PlayerLibrary, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '.') ch = '_';
                           return n;
                         });

using PlayerRun = PlayerLibrary;

TEST_F(PlayerRun, PlaysInRealTimeToTheStopFrameThenNotifies) {
  const std::string path = SampleOf(kCases[0]);
  ASSERT_EQ(dll->SetPlayMPEGFile(path.c_str(), &surfaceWindow, 0), 1);
  const std::int64_t start = 5, stop = 15;
  dll->SetOneShot(0, 0);
  ASSERT_EQ(dll->SetPositions(&start, &stop, 0), 1);
  dll->SetVideoRate(2, 0);
  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(dll->VideoRun(0), 1);
  const std::uint32_t message = frame.WaitNotification();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  EXPECT_GE(seconds, 0.9 * (stop - start) / 25.0);
  EXPECT_EQ(dll->CheckNotify(message), 1);
  EXPECT_EQ(dll->CheckNotify(message + 1), 0);
  long code = -1;
  std::intptr_t p1 = 0, p2 = 0;
  ASSERT_EQ(dll->GetEvent(&code, &p1, &p2, 0), 1);
  dll->FreeEvent(code, p1, p2, 0);
  EXPECT_EQ(dll->CheckEventCode(code), 0);
  EXPECT_EQ(dll->GetEvent(&code, &p1, &p2, 0), 0);
  EXPECT_EQ(Shown(), stop);
  std::int64_t cur = -1, st = -1;
  dll->GetPositions(&cur, &st, 0);
  EXPECT_EQ(cur, stop);
}

TEST_F(PlayerRun, StopEndAndCloseEndAPlayingRun) {
  const std::string path = SampleOf(kCases[0]);
  for (int how = 0; how < 3; ++how) {
    ASSERT_EQ(dll->InitDShow(&frameWindow, 0), 1);
    ASSERT_EQ(dll->SetPlayMPEGFile(path.c_str(), &surfaceWindow, 0), 1);
    const std::int64_t start = 0, stop = 39;
    dll->SetPositions(&start, &stop, 0);
    ASSERT_EQ(dll->VideoRun(0), 1);
    if (how == 0) dll->VideoStop(0);
    if (how == 1) dll->EndDShow(0);
    if (how == 2) dll->CloseDll(0);
    std::int64_t cur = -1, st = -1;
    dll->GetPositions(&cur, &st, 0);
    EXPECT_LT(cur, stop) << how;
    long code = 0;
    std::intptr_t p1 = 0, p2 = 0;
    EXPECT_EQ(dll->GetEvent(&code, &p1, &p2, 0), 0) << how;
    dll->InitDll(0);
  }
}

TEST_F(PlayerRun, PaintsItsRectangleOrNothingWhenHidden) {
  const std::string path = SampleOf(kCases[1]);
  ASSERT_EQ(dll->SetPlayMPEGFile(path.c_str(), &surfaceWindow, 0), 1);
  // (-w, 0, 2w, 2h): the top-right quarter fills the surface.
  MemoryDc dc(160, 120);
  QlmNativeDc h = dc.Handle();
  const std::uint16_t split[4] = {1, 1, 0, 0};
  dll->SetWindowPosition(-160, 0, 320, 240, 0);
  dll->VideoPaint(&h, &surfaceWindow, split, 0);
  EXPECT_TRUE(Near(dc.At(80, 100), SampleQuarterColour(1))) << std::hex << dc.At(80, 100);
  EXPECT_TRUE(Near(dc.At(10, 110), SampleQuarterColour(1)));
  dll->VideoDisp(0);
  MemoryDc hidden(160, 120);
  QlmNativeDc hh = hidden.Handle();
  dll->VideoPaint(&hh, &surfaceWindow, split, 0);
  EXPECT_EQ(hidden.draws, 0);
  dll->VideoDisp(1);
  dll->VideoPaint(&hh, &surfaceWindow, split, 0);
  EXPECT_EQ(hidden.draws, 1);
}

// Pictures whose rows end inside the scaler's 16-pixel blocks come whole and unskewed (its
// vector code writes such a row's whole last block, past the picture when given the bare size).
TEST_F(PlayerRun, PicturesOfWidthsOutsideWholeBlocksComeWhole) {
  for (const int width : {168, 174, 250}) {
    SCOPED_TRACE(width);
    SampleVideoSpec s;
    s.path = "odd" + std::to_string(width) + ".avi";
    s.codec = "mpeg4";
    s.width = width;
    s.height = 100;
    s.frames = 12;
    const std::string path = Sample(s);
    ASSERT_EQ(dll->SetPlayMPEGFile(path.c_str(), &surfaceWindow, 0), 1);
    int w = 0, h = 0;
    dll->GetVideoWidth(&w, 0);
    dll->GetVideoHeight(&h, 0);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, 100);
    for (std::int64_t f : {std::int64_t{0}, std::int64_t{5}, std::int64_t{11}}) {
      const std::int64_t stop = f + 1;
      ASSERT_EQ(dll->SetPositions(&f, &stop, 0), 1);
      dll->VideoPause(0);
      MemoryDc dc(width, 100);
      QlmNativeDc hdc = dc.Handle();
      const std::uint16_t split[4] = {0, 0, 0, 0};
      dll->SetWindowPosition(0, 0, width, 100, 0);
      dll->VideoPaint(&hdc, &surfaceWindow, split, 0);
      EXPECT_EQ(dc.Code(), f);
      // The last row's right end is the picture's bottom-right quarter, not the next row's start.
      EXPECT_TRUE(Near(dc.At(width - 2, 98), SampleQuarterColour(3))) << std::hex << dc.At(width - 2, 98);
    }
  }
}

// AVI films whose pictures are stored out of showing order (B-frames; MPEG-4's groups are open, so
// the two B-frames shown before each key frame are stored after it and cannot be decoded after a
// seek to it), at a low rate and without: every frame, reached by time from far away in the film
// (forwards and backwards, further than the player keeps or decodes on, so each one seeks), shows
// its own picture, and so do the frame steps from it.
TEST_F(PlayerRun, ReorderedAviFramesShowThePictureOfTheirTime) {
  struct Film {
    const char* name;
    const char* codec;
    int rate;
    int bFrames;
  };
  const Film films[] = {{"reordered5.avi", "mpeg4", 5, 2},
                        {"reordered25.avi", "mpeg4", 25, 2},
                        {"in_order5.avi", "mpeg4", 5, 0},
                        {"reordered_h264.avi", "libx264", 5, 2}};
  constexpr int kFrames = 160;
  for (const Film& film : films) {
    SCOPED_TRACE(film.name);
    SampleVideoSpec s;
    s.path = film.name;
    s.codec = film.codec;
    s.rateNum = film.rate;
    s.frames = kFrames;
    s.keyInterval = 15;
    s.bFrames = film.bFrames;
    const std::string path = Sample(s);
    ASSERT_EQ(dll->SetPlayMPEGFile(path.c_str(), &surfaceWindow, 0), 1);
    double length = 0.0;
    ASSERT_EQ(dll->GetMPEGFileDurationTimeSec(path.c_str(), &length, 0), 1);
    const double fd = 1.0 / film.rate;
    EXPECT_NEAR(length, kFrames * fd, 1e-6);
    // Every frame once, each 77 frames on from the one before (or 83 back); what a put or a
    // step showed instead of the frame due is listed as the steps that lead to it.
    std::vector<std::string> wrong;
    const auto expect = [&](const std::string& how, std::int64_t due) {
      const int shown = Shown();
      if (shown != due) wrong.push_back(how + ": frame " + std::to_string(shown) + " for " + std::to_string(due));
    };
    std::int64_t from = 0;
    for (int i = 1; i <= kFrames; ++i) {
      const std::int64_t f = (i * 77) % kFrames;
      const std::string put = "put at " + std::to_string(f) + " from " + std::to_string(from);
      std::int64_t at = -1;
      ASSERT_EQ(dll->ConvertTime2Frame((static_cast<double>(f) + 0.5) * fd, &at, 0), 1);
      ASSERT_EQ(at, f);
      const std::int64_t stop = kFrames - 1;
      ASSERT_EQ(dll->SetPositions(&at, &stop, 0), 1);
      dll->VideoPause(0);
      expect(put, f);
      if (f + 1 < kFrames) {
        EXPECT_EQ(dll->StepFrame(1, 0), 1) << put;
        expect(put + ", a step on", f + 1);
        EXPECT_EQ(dll->StepFrame(-1, 0), 1) << put;
        expect(put + ", a step on and back", f);
      }
      if (f > 0) {
        EXPECT_EQ(dll->StepFrame(-1, 0), 1) << put;
        expect(put + ", a step back", f - 1);
      }
      from = f;
    }
    std::string first;
    for (std::size_t k = 0; k < std::min<std::size_t>(wrong.size(), 8); ++k) first += "\n  " + wrong[k];
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong pictures, the first:" << first;
  }
}

TEST_F(PlayerRun, MissingOrForeignFilesGiveNothingAndCutOffFilesWhatTheyHold) {
  double length = 1.0;
  const std::string missing = (Folder() / "none.mpg").string();
  EXPECT_EQ(dll->GetMPEGFileDurationTimeSec(missing.c_str(), &length, 0), 0);
  EXPECT_EQ(dll->SetPlayMPEGFile(missing.c_str(), &surfaceWindow, 0), 0);
  const std::string text = (Folder() / "text.mpg").string();
  {
    std::FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("not a video at all, only words\n", f);
    std::fclose(f);
  }
  EXPECT_EQ(dll->GetMPEGFileDurationTimeSec(text.c_str(), &length, 0), 0);
  EXPECT_EQ(dll->SetPlayMPEGFile(text.c_str(), &surfaceWindow, 0), 0);
  int w = 1;
  EXPECT_EQ(dll->GetVideoWidth(&w, 0), 0);

  // The first half of an MPEG-2 file holds about half its frames.
  const std::string full = SampleOf(kCases[1]);
  const std::string cut = (Folder() / "cut.mpg").string();
  std::filesystem::copy_file(full, cut, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(cut, std::filesystem::file_size(full) / 2);
  ASSERT_EQ(dll->GetMPEGFileDurationTimeSec(cut.c_str(), &length, 0), 1);
  const double fd = 1001.0 / 30000.0;
  EXPECT_GT(length, 10 * fd);
  EXPECT_LT(length, 40 * fd);
  ASSERT_EQ(dll->SetPlayMPEGFile(cut.c_str(), &surfaceWindow, 0), 1);
  const std::int64_t last = static_cast<std::int64_t>(std::llround(length / fd)) - 1;
  const std::int64_t stop = last + 1;
  ASSERT_EQ(dll->SetPositions(&last, &stop, 0), 1);
  EXPECT_EQ(Shown(), last);
}

// Files that name other paths inside them (a streaming playlist, a concatenation list, a session
// description, an image sequence's picture) are no films: refused from their first bytes, and the
// named pipe they name is never opened (an open of it would wait for good; none holds it open
// after either). A film is told a film; a pipe or a folder no plain file.
TEST_F(PlayerRun, FilesNamingOtherPathsAreRefusedAndNothingTheyNameIsOpened) {
  const std::filesystem::path folder = Folder() / "naming";
  std::filesystem::create_directories(folder);
  const std::string pipe = (folder / "segment.ts").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const auto put = [&](const char* name, const std::string& text) {
    const std::string path = (folder / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
  };
  struct Named {
    std::string path;
    int check;
  };
  const std::string jpeg = [&] {
    MjpegFrameEncoder encoder;
    std::string bytes;
    const std::vector<std::uint8_t> dib = SampleFrameDib(0, 160, 120);
    EXPECT_TRUE(encoder.Open(160, 120, 24, 80) && encoder.Encode(dib.data(), dib.size(), &bytes));
    return bytes;
  }();
  const Named named[] = {
      {put("playlist.mpg", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\nsegment.ts\n#EXT-X-ENDLIST\n"),
       QLM_FILM_NOT_A_FILM},
      {put("list.mpg", "ffconcat version 1.0\nfile 'segment.ts'\n"), QLM_FILM_NOT_A_FILM},
      {put("session.mpg", "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=video 5004 RTP/AVP 96\n"),
       QLM_FILM_NOT_A_FILM},
      {put("picture.mpg", jpeg), QLM_FILM_NOT_A_FILM},
      {pipe, QLM_FILM_NOT_A_FILE},
      {folder.string(), QLM_FILM_NOT_A_FILE},
      {SampleOf(kCases[0]), QLM_FILM_PLAYABLE},
      {SampleOf(kCases[5]), QLM_FILM_PLAYABLE},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(n.path);
    EXPECT_EQ(dll->CheckFilmFile(n.path.c_str(), 0), n.check);
    if (n.check == QLM_FILM_PLAYABLE) continue;
    double length = 1.0;
    EXPECT_EQ(dll->GetMPEGFileDurationTimeSec(n.path.c_str(), &length, 0), 0);
    EXPECT_EQ(dll->SetPlayMPEGFile(n.path.c_str(), &surfaceWindow, 0), 0);
  }
  // No reader holds the pipe: a writer that does not wait finds none.
  const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_LT(writer, 0);
  EXPECT_EQ(errno, ENXIO);
  if (writer >= 0) ::close(writer);
}

}  // namespace
