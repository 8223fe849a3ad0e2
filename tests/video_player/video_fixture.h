#pragma once
// Sample videos made once per test program, and the video player library bound by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/video/lyr_workspace_video_frame.h"
#include "app/video/video_player_abi.h"
#include "app/video/video_player_library_name.h"
#include "platform/draw/image.h"
#include "platform/system/dynamic_library.h"
#include "platform/testing/ui_testing.h"
#include "sample_recording.h"
#include "sample_video.h"

namespace video_fixture {

// A folder removed at the program's end.
inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("qlm_video_" + std::to_string(static_cast<long>(::getpid())));
    std::filesystem::create_directories(p);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Folder(), ec);
    });
    return p;
  }();
  return folder;
}

// The sample file of a spec (path relative to Folder()), written at its first use.
inline std::string Sample(SampleVideoSpec spec) {
  static std::map<std::string, bool> made;
  const std::string path = (Folder() / spec.path).string();
  if (!made[path]) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    spec.path = path;
    std::string error;
    EXPECT_TRUE(WriteSampleVideo(spec, &error)) << error;
    made[path] = true;
  }
  return path;
}

inline std::string LibraryPath() {
  const char* bin = std::getenv("QLM_BIN_DIR");
  return std::string(bin != nullptr ? bin : ".") + "/QXVideoPlayerDX.so";
}

// Puts the player library beside the program in `dir`, where the program looks for it.
inline void PutLibraryIn(const std::string& dir) {
  std::filesystem::copy_file(LibraryPath(), dir + "/" + kVideoPlayerLibraryName);
}

// A six-minute recording of two slow channels, enough for a video set to play beside it.
inline samples::Options ShortNight() {
  samples::Options o;
  o.hours = 0.1;
  o.channels = 2;
  o.rateHz = 64;
  return o;
}

// The player library and a short night, "night.fyd", put in `dir`: the night's path (empty, with
// the test failed, when it could not be written).
inline std::string PutShortNightIn(const std::string& dir) {
  PutLibraryIn(dir);
  const std::string raw = dir + "/night.fyd";
  std::string error;
  const bool written = samples::WriteSampleRecording(ShortNight(), raw, &error);
  EXPECT_TRUE(written) << error;
  return written ? raw : std::string();
}

// A device context drawing into a 32-bit memory picture: stretched by nearest pixel, clipped.
struct MemoryDc {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bits;
  int draws = 0;
  MemoryDc(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>(w) * h * 4, 0) {}
  static int Draw(void* self, int x, int y, int w, int h, const std::uint8_t* src, int sw, int sh) {
    auto& dc = *static_cast<MemoryDc*>(self);
    ++dc.draws;
    if (w <= 0 || h <= 0) return 0;
    for (int dy = std::max(0, y); dy < std::min(dc.height, y + h); ++dy)
      for (int dx = std::max(0, x); dx < std::min(dc.width, x + w); ++dx) {
        const int sx = static_cast<int>(static_cast<long long>(dx - x) * sw / w);
        const int sy = static_cast<int>(static_cast<long long>(dy - y) * sh / h);
        std::memcpy(&dc.bits[(static_cast<std::size_t>(dy) * dc.width + dx) * 4],
                    &src[(static_cast<std::size_t>(sy) * sw + sx) * 4], 4);
      }
    return 1;
  }
  QlmNativeDc Handle() { return QlmNativeDc{this, &Draw}; }
  int Code() const { return ReadFrameCode(bits.data(), width, height, width * 4); }
  // Colour 0xRRGGBB at a point.
  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = &bits[(static_cast<std::size_t>(y) * width + x) * 4];
    return (static_cast<std::uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
  }
};

// True when two colours differ by at most tol in every channel.
inline bool Near(std::uint32_t a, std::uint32_t b, int tol = 40) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)) > tol) return false;
  return true;
}

// The frame number a rendered video surface shows (-1: none readable).
inline int FrameCodeOf(const draw::Image& img) {
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(img.Width()) * img.Height() * 4);
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      const draw::ColorRef c = img.GetPixel(x, y);
      std::uint8_t* p = &bits[(static_cast<std::size_t>(y) * img.Width() + x) * 4];
      p[0] = static_cast<std::uint8_t>(draw::GetBValue(c));
      p[1] = static_cast<std::uint8_t>(draw::GetGValue(c));
      p[2] = static_cast<std::uint8_t>(draw::GetRValue(c));
    }
  return ReadFrameCode(bits.data(), img.Width(), img.Height(), img.Width() * 4);
}

// The frame number the video window's surface shows (-1: none readable, or no picture shown).
inline int PictureShown(LyrWorkspaceVideoFrame& pane) {
  testhooks::ProcessMessages();
  LyrWorkspaceVideoBaseView* base = pane.Base();
  if (base == nullptr || base->Surface() == nullptr || !base->Surface()->IsWindowVisible()) return -1;
  return FrameCodeOf(testhooks::RenderWindow(*base->Surface()));
}

// The centre x of the video mark in a picture of the wave page, `page` its page rectangle: a
// line of pure red over the page's whole height, 3 pixels wide. -1: none.
inline int RedMarkCentre(const draw::Image& image, const draw::Rect& page) {
  std::vector<int> red;
  for (int x = page.left; x < page.right && x < image.Width(); ++x) {
    bool full = true;
    for (const int y : {page.top + 1, (page.top + page.bottom) / 2, page.bottom - 2})
      full = full && y < image.Height() && image.GetPixel(x, y) == draw::Rgb(255, 0, 0);
    if (full) red.push_back(x);
  }
  EXPECT_LE(red.size(), 3u) << "one mark";
  return red.empty() ? -1 : (red.front() + red.back()) / 2;
}

}  // namespace video_fixture
