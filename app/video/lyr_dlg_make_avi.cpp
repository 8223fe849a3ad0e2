/*
 * Records a film of the main window's client area and writes it as an AVI file. The dialog offers
 * a frame rate and a path, and shows the longest film that fits in memory. It can also run a timed
 * speed check that reports the rate the machine reaches. OnOK checks that the path can be written
 * and asks for a compressor until a usable one is chosen or the user cancels; it then hides the
 * dialog and starts a capture timer on the main frame. Each frame that CaptureFrame grabs is kept
 * raw in Frames, and WriteAviFile either encodes those frames to Motion JPEG or writes them as
 * full frames. m_Capturing blocks a second start while a run is going.
 */
#include "app/video/lyr_dlg_make_avi.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "app/frame/main_frame.h"
#include "app/frame/navigation_state.h"
#include "app/video/avi_film_file.h"
#include "app/video/mjpeg_frame_encoder.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/res/resource_store.h"
#include "platform/system/clock.h"
#include "platform/system/file_io.h"
#include "platform/system/file_system.h"
#include "platform/system/system_info.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_image.h"

namespace {

// Resource string ids read through res::LoadString.
constexpr std::uint32_t kIdsFileNotSelected = 2253;
constexpr std::uint32_t kIdsCodecUnusable = 2480;
constexpr std::uint32_t kIdsPleaseWait = 2491;
constexpr std::uint32_t kIdsFilmNotWritable = 2492;
// The speed check grabs at this period (as fast as a 30 fps film needs).
constexpr std::uint32_t kSpeedCheckPeriodMs = 32;
// Frames are grabbed with 32 bits a pixel.
constexpr std::uint16_t kGrabBitsPerPixel = 32;
// What one RIFF file holds beside the headers.
constexpr std::uint64_t kRiffFrameRoom = 0xFFFFFFF0ull - 4096;

}  // namespace

LyrDlgMakeAvi::LyrDlgMakeAvi(ui::Window* parent) : ui::Dialog(IDD_MAKE_AVI, parent), mainWindow_(parent) {
  MapCommand(kPathButton, [this] { OnChoosePath(); });
  MapCommand(kCheck, [this] { OnSpeedCheck(); });
  MapNotify(kRateCombo, ui::CBN_SELCHANGE, [this] { OnRateChange(); });
}

bool LyrDlgMakeAvi::OnInitDialog() {
  // Each opening starts at 10 fps. The combo selects the kRates entry with that rate, and none is
  // selected if no entry has it.
  FrameRate = 10;
  UpdateMaxTime();
  SetDlgItemText(kMaxFps, "");
  SetDlgItemText(kStatus, "");
  ui::Control combo = Item(kRateCombo);
  combo.ResetContent();
  for (const RateEntry& entry : kRates) {
    const int index = combo.AddString(entry.text);
    if (entry.rate == FrameRate) combo.SetCurSel(index);
  }
  Item(kProgress).SetRange(0, 100);
  ResetTiming();
  m_Capturing = 0;
  return true;
}

void LyrDlgMakeAvi::ResetTiming() {
  StartTimeMs = 0;
  LastTimeMs = -1;
  AccumulatedMs = 0;
  LargestIntervalMs = 0;
  StepCount = 0;
}

void LyrDlgMakeAvi::FilmSize(std::int32_t* width, std::int32_t* height) const {
  ui::Rect client;
  // Both sides are at least 1, even with no main window or an empty client area, so later size
  // math never sees zero.
  if (mainWindow_ != nullptr) client = mainWindow_->GetClientRect();
  *width = std::max(1, client.Width());
  *height = std::max(1, client.Height());
}

std::int64_t LyrDlgMakeAvi::MaxCaptureSeconds(std::uint64_t availableBytes, std::uint64_t frameBytes, int rate) {
  // Returns 0 instead of dividing by zero.
  if (frameBytes == 0 || rate <= 0) return 0;
  // Only 80% of the memory counts, and dividing by 100 first keeps the product from overflowing.
  // For example, 1,000,000,000 bytes, 4,000,000-byte frames and 10 fps give 800,000,000 /
  // 4,000,000 / 10 = 20 seconds.
  const std::uint64_t usable = availableBytes / 100 * 80;
  return static_cast<std::int64_t>(usable / frameBytes / static_cast<std::uint64_t>(rate));
}

std::int32_t LyrDlgMakeAvi::MaxCaptureTime(int rate) const {
  std::int32_t width = 1, height = 1;
  FilmSize(&width, &height);
  const std::uint64_t frameBytes = AviFrameImageSize(width, height, kGrabBitsPerPixel);
  const auto memory = sys::GetMemoryStatus();
  // When the memory status cannot be read, no memory counts as available and the longest time is
  // 0.
  std::int64_t seconds = MaxCaptureSeconds(memory ? memory->availablePhysicalBytes : 0, frameBytes, rate);
  if (Compressor.kind == AviCompressorChoice::Kind::FullFrames && frameBytes > 0) {
    // Grabs come a little faster than the rate; the film must still fit one file.
    const std::uint64_t framesInFile = kRiffFrameRoom / (frameBytes + 24);
    seconds = std::min<std::int64_t>(seconds, static_cast<std::int64_t>(framesInFile / static_cast<std::uint64_t>(rate + 1)));
  }
  // Clamped so the result always fits a 32-bit signed value.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(seconds, 0, 0x7FFFFFFF));
}

void LyrDlgMakeAvi::UpdateMaxTime() {
  MaxFilmSeconds = MaxCaptureTime(FrameRate);
  char text[32];
  std::snprintf(text, sizeof text, "%ldsec", static_cast<long>(MaxFilmSeconds));
  SetDlgItemText(kMaxTime, text);
}

int LyrDlgMakeAvi::RateForLongestInterval(std::int64_t longestMs) {
  // The clamp keeps fps between 1 and 1000. A 40 ms longest step gives 25 fps, then the largest
  // listed rate not above 25. Steps over 100 ms (under 10 fps) show the first entry's rate. The
  // result is never below that first entry.
  const std::int64_t interval = std::clamp<std::int64_t>(longestMs, 1, 1000);
  const std::int64_t fps = 1000 / interval;
  int shown = kRates[0].rate;
  if (fps < 10) return shown;
  for (const RateEntry& entry : kRates)
    if (entry.rate <= fps) shown = std::max(shown, entry.rate);
  return shown;
}

void LyrDlgMakeAvi::OnChoosePath() {
  ui::FileDialog dlg(false, "avi", AviFilePath, ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                     "Audio Video Interleaving(*.avi)|*.avi||", this);
  if (dlg.DoModal() != ui::IDOK) return;
  AviFilePath = dlg.GetPathName();
  SetDlgItemText(kPathText, AviFilePath);
}

void LyrDlgMakeAvi::OnRateChange() {
  const int sel = Item(kRateCombo).GetCurSel();
  // A missing selection (negative index) leaves the rate as it was.
  if (sel < 0 || sel >= static_cast<int>(std::size(kRates))) return;
  FrameRate = kRates[sel].rate;
  UpdateMaxTime();
}

// Full frames only need a nonzero frame size. Motion JPEG must open an encoder at the window's
// size and the chosen quality; the encoder is dropped afterwards.
bool LyrDlgMakeAvi::TestCompressor() const {
  std::int32_t width = 1, height = 1;
  FilmSize(&width, &height);
  if (Compressor.kind == AviCompressorChoice::Kind::MotionJpeg) {
    MjpegFrameEncoder encoder;
    if (!encoder.Open(width, height, kGrabBitsPerPixel, Compressor.quality)) return false;
  } else if (AviFrameImageSize(width, height, kGrabBitsPerPixel) == 0) {
    return false;
  }
  return true;
}

std::string LyrDlgMakeAvi::FilmFileRefusal() const {
  // Through the checked writer, which looks at the path before it opens anything (a pipe is
  // never opened); the test leaves nothing behind.
  sys::AtomicFileWriter probe;
  if (probe.Open(AviFilePath)) {
    probe.Abort();
    // An empty string means the path can be written.
    return {};
  }
  return sys::WithWhyNotWritten(res::LoadString(kIdsFilmNotWritable) + "\n" + AviFilePath, AviFilePath,
                                probe.LastError());
}

int LyrDlgMakeAvi::ChooseCompressor() {
  // The dialog edits a copy, so cancelling leaves Compressor unchanged.
  AviCompressorChoice choice = Compressor;
  LyrDlgAviCompressor dlg(choice, mainWindow_ != nullptr ? mainWindow_ : this);
  // Returns -1 on cancel, -2 for a chosen but unusable compressor, which is still kept, and 0 when
  // it is usable.
  if (dlg.DoModal() != ui::IDOK) return -1;
  Compressor = choice;
  return TestCompressor() ? 0 : -2;
}

bool LyrDlgMakeAvi::TellFileRefused(const std::string& refusal) {
  if (refusal.empty()) return false;
  ui::MessageBeep(ui::MB_ICONEXCLAMATION);
  ui::MessageBox(refusal, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return true;
}

void LyrDlgMakeAvi::OnOK() {
  if (m_Capturing != 0) return;
  if (AviFilePath.empty()) {
    ui::MessageBeep(ui::MB_OK);
    ui::MessageBox(res::LoadString(kIdsFileNotSelected));
    // After the message the file dialog opens, and the user must press OK again.
    OnChoosePath();
    return;
  }
  const int sel = Item(kRateCombo).GetCurSel();
  if (sel >= 0 && sel < static_cast<int>(std::size(kRates))) FrameRate = kRates[sel].rate;
  ResetTiming();
  // A film that cannot be written is told by its path and the cause, not as the compressor's
  // fault, and no compressor is asked for it.
  if (TellFileRefused(FilmFileRefusal())) return;
  // The compressor dialog comes back after each unusable choice, until a usable one is chosen or
  // the user cancels.
  for (;;) {
    const int chosen = ChooseCompressor();
    if (chosen == -1) return;
    // The path may have changed while the choice was shown.
    if (TellFileRefused(FilmFileRefusal())) return;
    if (chosen == 0) break;
    ui::MessageBeep(ui::MB_OK);
    ui::MessageBox(res::LoadString(kIdsCodecUnusable));
  }
  // The compressor enters the longest film (full frames must fit one file).
  UpdateMaxTime();
  auto* frame = dynamic_cast<CMainFrame*>(mainWindow_);
  // Without the main frame nothing starts, and the dialog stays as it is.
  if (frame == nullptr) return;
  ShowWindow(ui::SW_HIDE);
  frame->RedrawRawFrames(-1);
  frame->BeginFilmWork();
  frame->SetTimer(kTimerAviCapture, CapturePeriodMs(FrameRate));
  // Set last, once the timer is running, so a later OnOK, speed check or cancel sees the run.
  m_Capturing = 1;
}

void LyrDlgMakeAvi::OnSpeedCheck() {
  if (m_Capturing != 0) return;
  auto* frame = dynamic_cast<CMainFrame*>(mainWindow_);
  if (frame == nullptr) return;
  // Fresh timing, so ShowMeasuredRate judges only this check's LargestIntervalMs.
  ResetTiming();
  ui::WaitCursor wait;
  SetProgressPos(0);
  frame->BeginFilmWork();
  frame->SetTimer(kTimerAviSpeedCheck, kSpeedCheckPeriodMs);
  m_Capturing = 1;
  SetDlgItemText(kStatus, res::LoadString(kIdsPleaseWait));
  SetDlgItemText(kMaxFps, "");
}

void LyrDlgMakeAvi::OnCancel() {
  if (m_Capturing != 0) {
    // Esc (or Close) while the speed check runs ends the check at its next step; the window
    // stays until the check has cleaned up behind it.
    if (auto* frame = dynamic_cast<CMainFrame*>(mainWindow_)) frame->AviRunning = 0;
    return;
  }
  // Only an idle dialog closes.
  ui::Dialog::OnCancel();
}

void LyrDlgMakeAvi::ShowMeasuredRate() {
  SetProgressPos(0);
  char text[32];
  std::snprintf(text, sizeof text, "%ldfps", static_cast<long>(RateForLongestInterval(LargestIntervalMs)));
  SetDlgItemText(kMaxFps, text);
  SetDlgItemText(kStatus, "");
}

void LyrDlgMakeAvi::SetProgressPos(int percent) {
  ProgressPos = percent;
  Item(kProgress).SetPos(percent);
}

void LyrDlgMakeAvi::ShowCapturingText(const std::string& text) {
  StatusText = text;
  SetDlgItemText(kStatus, text);
}

std::int64_t LyrDlgMakeAvi::NowMs() const { return sys::MultimediaTimeMs(); }

bool LyrDlgMakeAvi::CaptureFrame() {
  const ui::Window* window = mainWindow_;
  // Returns false with no main window, an empty image or a failed allocation; Frames gains a frame
  // only at the very end.
  if (window == nullptr) return false;
  try {
    // The client area, whatever the frame around it.
    draw::Image shot = ui::RenderWindowImage(*window);
    if (shot.IsNull()) return false;
    // The first frame, taken while Frames is empty, fixes the film's size.
    if (!Frames.empty() && (shot.Width() != FrameWidth || shot.Height() != FrameHeight)) {
      // Every frame of a film has its first frame's size: a window that changed its size
      // anyway (the window manager restored it) is cut or filled with black to it.
      draw::Image fitted(FrameWidth, FrameHeight, shot.BitsPerPixel());
      fitted.Fill(0);
      {
        draw::Dc dc(fitted);
        // The overlap at the top-left corner is copied. For example, an 800x600 film and an
        // 820x590 shot copy 800x590, leaving the bottom 10 rows black.
        const draw::Rect common{0, 0, std::min(FrameWidth, shot.Width()), std::min(FrameHeight, shot.Height())};
        dc.DrawImage(common, shot, common);
      }
      shot = std::move(fitted);
    }
    std::vector<std::uint8_t> bits = shot.ToDibBits(false);
    FrameWidth = shot.Width();
    FrameHeight = shot.Height();
    FrameBitsPerPixel = static_cast<std::uint16_t>(shot.BitsPerPixel());
    Frames.push_back(std::move(bits));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::uint32_t LyrDlgMakeAvi::FilmRate() const {
  if (StepCount >= 1 && AccumulatedMs > 0) {
    // The rate is measured from the timing. For example, 95 steps in 10,000 ms give 9 fps after
    // integer division, and a result under 1 becomes 1.
    const std::int64_t rate = static_cast<std::int64_t>(StepCount) * 1000 / AccumulatedMs;
    return rate < 1 ? 1u : static_cast<std::uint32_t>(rate);
  }
  // Without timing, the chosen rate is used, at least 1.
  return FrameRate > 0 ? static_cast<std::uint32_t>(FrameRate) : 1u;
}

bool LyrDlgMakeAvi::WriteAviFile() {
  ui::WaitCursor wait;
  SetProgressPos(0);
  WriteFailure.clear();
  bool written = false;
  if (!AviFilePath.empty() && Compressor.kind == AviCompressorChoice::Kind::MotionJpeg) {
    AviJpegFilm film;
    film.width = FrameWidth;
    film.height = FrameHeight;
    film.framesPerSecond = FilmRate();
    MjpegFrameEncoder encoder;
    // An empty film or an encoder that fails to open writes nothing.
    bool encoded = !Frames.empty() && encoder.Open(FrameWidth, FrameHeight, FrameBitsPerPixel, Compressor.quality);
    try {
      film.frames.reserve(Frames.size());
      // Stops at the first frame that fails to encode.
      for (std::size_t i = 0; encoded && i < Frames.size(); ++i) {
        SetProgressPos(static_cast<int>(static_cast<double>(i) / static_cast<double>(Frames.size()) * 100.0));
        std::string jpeg;
        encoded = encoder.Encode(Frames[i].data(), Frames[i].size(), &jpeg);
        film.frames.push_back(std::move(jpeg));
        // The compressed frame replaces the captured one.
        std::vector<std::uint8_t>().swap(Frames[i]);
      }
    } catch (const std::bad_alloc&) {
      encoded = false;
    }
    if (encoded) {
      // Clearing the error first means any error seen afterwards comes from this write.
      sys::SetLastFileError({});
      written = WriteMjpegAviFile(AviFilePath, film);
    }
  } else if (!AviFilePath.empty()) {
    AviFilmFrames film;
    film.width = FrameWidth;
    film.height = FrameHeight;
    film.bitsPerPixel = FrameBitsPerPixel;
    film.framesPerSecond = FilmRate();
    // The frames are swapped in and back out, so the writer reads them without a copy and Frames
    // holds them again afterwards.
    film.frames.swap(Frames);
    sys::SetLastFileError({});
    written = WriteDibAviFile(AviFilePath, film);
    film.frames.swap(Frames);
  }
  SetProgressPos(0);
  // A film the disk refused is told by its path and the cause (no room, a pipe put there, ...).
  if (!written && sys::LastFileError().Failed())
    WriteFailure = sys::WithWhyNotWritten(AviFilePath, AviFilePath, sys::LastFileError());
  // Only a failed write frees the frames here. After a Motion JPEG write, Frames holds only
  // emptied entries.
  if (!written) FreeFrames();
  return written;
}
