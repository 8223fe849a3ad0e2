// A film of the main window made on a real desktop (Xvfb and openbox, run by
// under_window_manager.sh): File > AVI Output..., Start, Escape, OK on the message; the main
// window is then where and as it was, title bar included, maximised or not. Its picture goes
// to QLM_SCREENSHOT_DIR when set.
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/stored_settings/program_settings.h"
#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app_shell/app_fixture.h"
#include "platform/res/resource_store.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "tests/desktop_windows/video_and_film_steps.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/support/menu_commands.h"
#include "tests/support/suite_night.h"

namespace {

std::string Describe(const ui::Rect& r, const std::vector<int>& extents) {
  std::ostringstream s;
  s << "frame (" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "), title bar "
    << (extents.size() == 4 ? extents[2] : -1);
  return s.str();
}

constexpr int kFilmWaitMs = 8000;

class FilmOnTheDesktop : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by under_window_manager.sh";
    StartWithNight();
  }
  void StartWithNight() {
    ASSERT_TRUE(Start());
    const std::string night = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night, 0.1));
    ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
    mainId_ = testhooks::NativeWindowId(Frame());
    ASSERT_NE(mainId_, 0u);
    ASSERT_TRUE(testhooks::WaitUntil([this] { return !xdesk::FrameExtents(mainId_).empty(); }, kFilmWaitMs));
    testhooks::Reset();
    answered_.clear();
  }
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    AppTest::TearDown();
  }

  ui::Rect MainFrameRect() const {
    for (const auto& w : testhooks::ShownTopLevelWindows())
      if (w.isMain) return w.frame;
    return {};
  }

  // Waits until the main window's frame and title bar have stayed the same for a while.
  void Settle() {
    ui::Rect last = MainFrameRect();
    std::vector<int> lastExtents = xdesk::FrameExtents(mainId_);
    int same = 0;
    testhooks::WaitUntil(
        [&] {
          const ui::Rect now = MainFrameRect();
          const std::vector<int> extents = xdesk::FrameExtents(mainId_);
          same = now == last && extents == lastExtents ? same + 1 : 0;
          last = now;
          lastExtents = extents;
          return same >= 5;
        },
        kFilmWaitMs);
  }

  // The film as the user makes it: the window from the menu command, a file, Start (full
  // frames), a few grabs, Escape, and OK on "The AVI file was created.". With `broughtBack` the
  // film's window comes to the front during the capture, as "&AVI Output..." chosen again did.
  void MakeFilm(const std::string& path, bool broughtBack = false) {
    testhooks::Reset();
    int boxes = 0;
    testhooks::SetRepeatingTask(20, [&] {
      for (const auto& w : testhooks::ShownTopLevelWindows()) {
        if (deskvideo::ChooseFullFrames(w)) return;
        if (w.window == nullptr && !w.isMain && w.title.size() > 0) {
          // Return goes to the window that has the keyboard: a box still there a second later
          // (it took the keyboard after the key went) is given Return again.
          int& ticks = answered_[w.nativeId];
          if (ticks == 0) ++boxes;
          if (ticks++ % 50 == 0) xdesk::TypeKey("Return");
        }
      }
    });
    LyrDlgMakeAvi* dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(deskvideo::StartFilmCapture(Frame(), path, kFilmWaitMs, &dlg));
    if (broughtBack) {
      // "&AVI Output..." is greyed while the film is made (by mouse it brought the window
      // back); the window brought back all the same, then Escape typed into it.
      const bool offered = menuwalk::ClickBarCommand(Frame(), ID_AVI_OUTPUT);
      EXPECT_FALSE(offered) << "\"&AVI Output...\" offered while the film is made";
      if (!offered) dlg->BringToFront();
      EXPECT_TRUE(testhooks::WaitUntil([dlg] { return dlg->IsActiveWindow(); }, kFilmWaitMs));
      xdesk::TypeKey("Escape");
    } else {
      Frame().HandleNavigationKey(ui::WM_KEYUP, ui::VK_ESCAPE, 0, 0);
    }
    EXPECT_TRUE(testhooks::WaitUntil([this, &boxes] { return Frame().MakeAviDlg == nullptr && boxes == 1; },
                                     kFilmWaitMs));
    testhooks::SetRepeatingTask(0, {});
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{res::LoadString(2487)}));
  }

  std::uint64_t mainId_ = 0;
  std::map<std::uint64_t, int> answered_;  // box -> turns of the task it has been seen
};

// Maximised as the program starts (in English and Japanese), and as a window of its own size
// and place.
TEST_F(FilmOnTheDesktop, TheMainWindowIsWhereAndAsItWasAfterTheFilm) {
  struct Case {
    const char* lang;
    bool maximised;
  };
  for (const Case c : {Case{"en_US.UTF-8", true}, Case{"en_US.UTF-8", false}, Case{"ja_JP.UTF-8", true}}) {
    const std::string name = std::string(c.maximised ? "maximised" : "restored") + "_" + std::string(c.lang).substr(0, 2);
    SCOPED_TRACE(name);
    if (std::string(c.lang) != "en_US.UTF-8") {
      Stop();
      setenv("LANG", c.lang, 1);
      sys::FollowEnvironmentLocale();
      StartWithNight();
    }
    if (!c.maximised) {
      Frame().ShowWindow(ui::SW_RESTORE);
      Frame().MoveWindow(ui::Rect{120, 90, 1120, 710});
    }
    Settle();
    const ui::Rect before = MainFrameRect();
    const std::vector<int> extentsBefore = xdesk::FrameExtents(mainId_);
    ASSERT_EQ(extentsBefore.size(), 4u);
    ASSERT_GT(extentsBefore[2], 0) << "a title bar before the film";
    MakeFilm(folder_->Path() + "/" + name + ".avi");
    Settle();
    const ui::Rect after = MainFrameRect();
    const std::vector<int> extentsAfter = xdesk::FrameExtents(mainId_);
    EXPECT_EQ(Describe(after, extentsAfter), Describe(before, extentsBefore));
    if (const char* dir = std::getenv("QLM_SCREENSHOT_DIR")) {
      Frame().RedrawWindow();
      testhooks::ProcessMessages();
      EXPECT_TRUE(testhooks::RenderScreenToPng(std::string(dir) + "/after_film_" + name + ".png"));
    }
  }
}

// The film's window brought to the front during the capture, then Escape: the film is written,
// "The AVI file was created." shows with its own loop, and the program goes on after OK; the
// command is greyed while the capture runs.
TEST_F(FilmOnTheDesktop, AFilmWindowBroughtBackDuringTheCaptureLetsTheFilmEnd) {
  const std::string path = folder_->Path() + "/brought_back.avi";
  MakeFilm(path, true);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Frame().MakeAviDlg, nullptr);
  testhooks::ProcessMessages();
  // The program still answers: the command works again after the film.
  ui::CmdUI c(ID_AVI_OUTPUT);
  Frame().OnCmdMsg(ID_AVI_OUTPUT, ui::CmdMode::Update, &c);
  EXPECT_TRUE(c.IsEnabled());
}

// On the desktop's own screen, maximised as the program starts, in English and Japanese: the
// generated night's channel names stand in one column at the page's left, also with the
// divided-page spectrum pane shown. Pictures go to QLM_SCREENSHOT_DIR when set.
TEST_F(FilmOnTheDesktop, ChannelNamesStandInOneColumnOnTheScreen) {
  const std::string night = folder_->Path() + "/human.fyd";
  ASSERT_TRUE(WriteHumanNight(night, 0.2, 64, 5));
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    Stop();
    setenv("LANG", lang, 1);
    sys::FollowEnvironmentLocale();
    DividedFftMode = 0;
    ASSERT_TRUE(Start());
    ASSERT_NE(app_->OpenDocumentFile(night), nullptr);
    mainId_ = testhooks::NativeWindowId(Frame());
    ASSERT_TRUE(testhooks::WaitUntil([this] { return !xdesk::FrameExtents(mainId_).empty(); }, kFilmWaitMs));
    Settle();
    Doc().Params.fftPageChannels.channels = {0, -1, -1};
    for (const bool spectrum : {false, true}) {
      SCOPED_TRACE(spectrum ? "with the spectrum pane" : "page alone");
      if (spectrum) Frame().OnDividedFft();
      LyrRawAreaView& view = *Frame().RawView()->Row(2)->AreaView();
      view.RedrawWindow();
      testhooks::ProcessMessages();
      ASSERT_GE(view.NameBoxes.size(), 8u);
      for (const draw::Rect& box : view.NameBoxes) EXPECT_EQ(box.left, view.NameBoxes[0].left);
      if (const char* dir = std::getenv("QLM_SCREENSHOT_DIR")) {
        Frame().RedrawWindow();
        testhooks::ProcessMessages();
        EXPECT_TRUE(testhooks::RenderScreenToPng(std::string(dir) + "/channel_names_" + (spectrum ? "fft_" : "") +
                                                 std::string(lang).substr(0, 2) + ".png"));
      }
    }
    DividedFftMode = 0;
  }
}

}  // namespace
