// States the compositor imposes, on the toolkit's Wayland platform: weston's own bindings
// (Super+Shift+M maximises the window that has the keyboard, Super+Shift+F makes it full screen)
// pressed as a user presses them, not asked by the program. A message box, the colour dialog and
// a dialog of the program's own take the state the compositor gives, draw again after a key and
// end by Escape; the main window filmed by the AVI output takes the state the second time the
// compositor imposes it, and the film is written with frames of one size. The program runs on,
// and the compositor tells it no error.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/frame/main_frame.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "avi_film/film_reader.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/window_state_hooks.h"
#include "platform/ui/command.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "tests/desktop_windows/video_and_film_steps.h"
#include "tests/desktop_windows/wayland_rows.h"

namespace wayland_sizes {
namespace {

constexpr std::uint32_t kEpochTime = 32776;
constexpr const char* kMaximiseKeys = "super+shift+m";
constexpr const char* kFullScreenKeys = "super+shift+f";

// A window of the toolkit's or the program's that runs a modal loop; `open` shows it and returns
// once it has ended.
struct ModalCase {
  const char* what;
  std::function<void()> open;
  const char* keys;
  const char* state;  // as the toolkit reports it once the compositor has applied the keys
};

// The modal window opened by `c.open`, given the compositor's keys once it has the keyboard; then
// Tab (it draws its focus anew) and Escape. The window took the compositor's size, and the program
// is still there to tell it.
void ImposeOnAModalWindow(const ModalCase& c, std::uint64_t mainId) {
  SCOPED_TRACE(c.what);
  const std::size_t mark = WaylandWindowSizes::LogSize();
  bool ended = false;
  int step = 0;
  Toplevel shown;
  std::uint64_t id = 0;
  std::size_t drawnFrom = 0;
  Size imposedGeometry, imposedConfigure;
  testhooks::SetRepeatingTask(20, [&] {
    if (ended) return;
    if (step == 0) {
      for (const auto& w : testhooks::ShownTopLevelWindows())
        if (w.nativeId != mainId && !w.isMain) id = w.nativeId;
      shown = WaylandWindowSizes::ToplevelFrom(mark, true);
      if (id == 0 || !shown.found() || WaylandWindowSizes::LastGeometry(shown).width == 0 ||
          !WaylandWindowSizes::HasTheKeyboard(shown))
        return;
      WaylandWindowSizes::PressKeys(c.keys);
      step = 1;
    } else if (step == 1) {
      if (testhooks::AppliedWindowState(id) != c.state) return;
      imposedConfigure = WaylandWindowSizes::LastConfigure(shown);
      imposedGeometry = WaylandWindowSizes::LastGeometry(shown);
      if (imposedGeometry != imposedConfigure) return;
      drawnFrom = WaylandWindowSizes::LogSize();
      WaylandWindowSizes::PressKeys("Tab");
      step = 2;
    } else if (step == 2) {
      // Drawn again after the key: a frame committed since.
      const std::string log = WaylandWindowSizes::Log();
      const std::string surface = WaylandWindowSizes::SurfaceOf(shown);
      if (log.find(surface + ".commit()", drawnFrom) == std::string::npos) return;
      WaylandWindowSizes::PressKeys("Escape");
      step = 3;
    }
  });
  testhooks::RunLater(0, [&] {
    c.open();
    ended = true;
  });
  EXPECT_TRUE(testhooks::WaitUntil([&] { return ended; }, 3 * kWaitMs))
      << "the window did not end (step " << step << ", state " << testhooks::AppliedWindowState(id) << ")";
  testhooks::SetRepeatingTask(0, {});
  EXPECT_EQ(step, 3);
  EXPECT_GT(imposedConfigure.width, 1000);
  EXPECT_EQ(imposedGeometry, imposedConfigure) << "the geometry under the state the compositor gave";
}

TEST_F(WaylandWindowSizes, StatesTheCompositorImposesOnBoxesAndDialogs) {
  testhooks::ShowMessageBoxes(true);
  int boxAnswer = 0;
  const ModalCase cases[] = {
      {"a message box, maximised",
       [&boxAnswer] {
         boxAnswer = ui::MessageBox(res::LoadString(kConditionChanged), ui::MB_OKCANCEL | ui::MB_ICONQUESTION);
       },
       kMaximiseKeys, "maximised"},
      {"a message box, full screen",
       [&boxAnswer] {
         boxAnswer = ui::MessageBox(res::LoadString(kConditionChanged), ui::MB_OKCANCEL | ui::MB_ICONQUESTION);
       },
       kFullScreenKeys, "full screen"},
      {"the colour dialog, maximised",
       [this] {
         std::uint32_t colour = 0x00FF00;
         ui::ChooseColor(&Frame(), colour);
       },
       kMaximiseKeys, "maximised"},
      {"the epoch time dialog, full screen", [this] { ui::ExecuteCommand(Frame(), kEpochTime); }, kFullScreenKeys,
       "full screen"},
  };
  const std::uint64_t mainId = IdOf(Frame());
  for (const ModalCase& c : cases) {
    boxAnswer = 0;
    ASSERT_NO_FATAL_FAILURE(ImposeOnAModalWindow(c, mainId));
    if (std::string(c.what).starts_with("a message box")) {
      EXPECT_EQ(boxAnswer, ui::IDCANCEL);
    }
    // The main window draws again after it; the compositor has told the program no error.
    Frame().RedrawWindow();
    testhooks::WaitUntil([] { return false; }, 300);
    ASSERT_FALSE(ErrorTold()) << Log().substr(Log().find(" ev wl_display@1.error("));
    ExpectGeometryAgreesWithState(main_, mainId);
  }
}

// The main window, restored, filmed (File > AVI Output..., Start): weston's maximise key on it is
// put back once; pressed again, the state is taken and the capture goes on, its frames cut or
// filled to the first one's size. Escape ends the capture; the film is written and reads back, and
// the window has its title bar and its boxes back as the screen shows them.
TEST_F(WaylandWindowSizes, TheCompositorsMaximiseKeyOnTheFilmedMainWindow) {
  const std::uint64_t id = IdOf(Frame());
  // The maximised main window's title bar before the film, as the screen shows it: the strip of
  // the toolkit's title bar under the compositor's panel, with the title and the three boxes.
  ASSERT_TRUE(testhooks::WaitUntil([&] {
    return testhooks::AppliedWindowState(id) == "maximised" && LastGeometry(main_) == LastConfigure(main_) &&
           HasTheKeyboard(main_);
  }, kWaitMs)) << "the main window does not show maximised";
  const TitleBarStrip strip = TitleBarOfMaximised(id, main_);
  ASSERT_GT(strip.bottom - strip.top, 10) << "no title bar before the film";
  const std::string shots = std::getenv("QLM_SCREENSHOT_DIR") != nullptr ? std::getenv("QLM_SCREENSHOT_DIR") : folder_->Path();
  // (Drawn as the active window's, the same in two pictures in a row.)
  ScreenPicture titled;
  ASSERT_TRUE(testhooks::WaitUntil([&] {
    if (!Frame().IsActiveWindow()) return false;
    const ScreenPicture now = TakeScreenPicture(*Compositor(), shots + "/wayland_maximised_before_film.ppm");
    const bool same = AlikeShare(titled, now, 0, strip.top, now.width, strip.bottom) == 1.0;
    titled = now;
    return same;
  }, kWaitMs)) << "the title bar does not settle";
  ASSERT_NO_FATAL_FAILURE(RestoreMainWindow());
  testhooks::WaitUntil([] { return false; }, 300);
  deskvideo::AnswerTheCompressorWithFullFrames();
  const std::string path = folder_->Path() + "/film.avi";
  LyrDlgMakeAvi* dlg = nullptr;
  ASSERT_NO_FATAL_FAILURE(deskvideo::StartFilmCapture(Frame(), path, kWaitMs, &dlg));
  testhooks::SetRepeatingTask(0, {});
  const ui::Rect before = Frame().GetClientRect();
  ASSERT_TRUE(testhooks::WaitUntil([this] { return HasTheKeyboard(main_); }, kWaitMs))
      << "the compositor did not give the filmed window the keyboard";

  // The first time: put back, the capture goes on at the window's size.
  std::size_t mark = LogSize();
  PressKeys(kMaximiseKeys);
  ASSERT_TRUE(testhooks::WaitUntil([&] { return Log().find(main_.toplevel + ".unset_maximized()", mark) != std::string::npos; },
                                   kWaitMs))
      << "the imposed state was not put back; state " << testhooks::AppliedWindowState(id);
  std::size_t after = dlg->Frames.size();
  ASSERT_TRUE(testhooks::WaitUntil([&] {
    return dlg->Frames.size() >= after + 5 && testhooks::AppliedWindowState(id) == "normal" &&
           Frame().GetClientRect() == before;
  }, kWaitMs)) << testhooks::AppliedWindowState(id);
  EXPECT_FALSE(ErrorTold());

  // The second time: taken, and nothing more is asked.
  mark = LogSize();
  PressKeys(kMaximiseKeys);
  ASSERT_TRUE(testhooks::WaitUntil([&] {
    return testhooks::AppliedWindowState(id) == "maximised" && LastGeometry(main_) == LastConfigure(main_);
  }, kWaitMs)) << testhooks::AppliedWindowState(id);
  after = dlg->Frames.size();
  ASSERT_TRUE(testhooks::WaitUntil([&] { return dlg->Frames.size() >= after + 10; }, kWaitMs));
  EXPECT_EQ(testhooks::AppliedWindowState(id), "maximised");
  EXPECT_EQ(Log().find(main_.toplevel + ".unset_maximized()", mark), std::string::npos) << "the state taken was fought";
  EXPECT_FALSE(ErrorTold());
  const int frameWidth = dlg->FrameWidth;
  const int frameHeight = dlg->FrameHeight;
  EXPECT_EQ(frameWidth, before.Width());
  EXPECT_EQ(frameHeight, before.Height());

  // Escape ends the capture; the film is written and its box answered.
  ASSERT_NO_FATAL_FAILURE(deskvideo::EndFilmCaptureByEscape(Frame(), kWaitMs));
  testhooks::WaitUntil([] { return false; }, 300);
  EXPECT_FALSE(ErrorTold());
  ExpectGeometryAgreesWithState(main_, id);

  // Every frame of the film has the first one's size.
  const FilmLayout film = ReadFilmLayout(path);
  ASSERT_TRUE(film.valid) << path;
  EXPECT_EQ(film.width, frameWidth);
  EXPECT_EQ(std::abs(film.height), frameHeight);
  std::set<std::size_t> frameBytes;
  for (std::size_t i = 0; i < film.chunkIds.size(); ++i)
    if (film.chunkIds[i].ends_with("db") || film.chunkIds[i].ends_with("dc")) frameBytes.insert(film.chunks[i].size());
  EXPECT_EQ(frameBytes.size(), 1u) << "frames of " << frameBytes.size() << " sizes";
  EXPECT_GT(film.totalFrames, 20u);
  const DecodedFilm decoded = DecodeFilm(path);
  ASSERT_TRUE(decoded.opened);
  EXPECT_EQ(decoded.width, frameWidth);
  EXPECT_EQ(decoded.frames.size(), static_cast<std::size_t>(film.totalFrames));

  // The title bar is back, its title and its three boxes where they showed before the film.
  EXPECT_TRUE(testhooks::OffersMinimiseOrMaximise(id)) << "the window offers no minimise or maximise after the film";
  double alike = 0.0;
  EXPECT_TRUE(testhooks::WaitUntil([&] {
    if (testhooks::AppliedWindowState(id) != "maximised" || !HasTheKeyboard(main_) || !Frame().IsActiveWindow())
      return false;
    const ScreenPicture now = TakeScreenPicture(*Compositor(), shots + "/wayland_maximised_after_film.ppm");
    alike = AlikeShare(titled, now, 0, strip.top, now.width, strip.bottom);
    return alike >= 0.98;
  }, kWaitMs)) << "the title bar after the film: " << alike * 100 << " % of it as before (rows " << strip.top << " to "
               << strip.bottom << ")";

  // After the film the window can be restored and used at its size.
  ASSERT_TRUE(testhooks::ClickTitleBarMaximiseBox(id));
  EXPECT_TRUE(testhooks::WaitUntil([&] { return testhooks::AppliedWindowState(id) == "normal"; }, kWaitMs));
  testhooks::WaitUntil([] { return false; }, 300);
  EXPECT_FALSE(ErrorTold());
  ExpectGeometryAgreesWithState(main_, id);
}

}  // namespace
}  // namespace wayland_sizes
