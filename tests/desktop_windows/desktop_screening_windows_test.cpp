// The windows that open from Screening's buttons, Multi-screening with its Logic and the animal
// report, as the window manager shows them on a 1366 x 768 screen in both languages: each frame,
// title bar and borders included, lies wholly on the screen. Each window's size is printed; the
// pictures of the screen go to QLM_SCREENSHOT_DIR when set.
#include <cstdio>

#include "tests/desktop_windows/desktop_windows_fixture.h"

namespace deskwin {

TEST_F(DesktopWindows, ScreeningWindowsFitALaptopScreen) {
  if (!wm_) GTEST_SKIP() << "the frames are those the window manager gives the windows";
  const char* shots = std::getenv("QLM_SCREENSHOT_DIR");
  const auto dialogOf = [](int templateId) -> ui::Dialog* {
    for (ui::Window* w : testhooks::VisibleWindows())
      if (auto* d = dynamic_cast<ui::Dialog*>(w); d != nullptr && d->TemplateId() == templateId) return d;
    return nullptr;
  };
  const auto fromScreening = [&](int button) {
    return [&, button] {
      if (dialogOf(199) == nullptr) {
        ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_SCREENING));
      }
      ui::Dialog* screening = dialogOf(199);
      ASSERT_NE(screening, nullptr);
      testhooks::ClickControl(*screening, button);
    };
  };
  const auto multiScreening = [&] {
    if (dialogOf(327) == nullptr) {
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));
    }
  };
  struct Opened {
    const char* name;
    int templateId;
    std::function<void()> open;
  };
  const Opened windows[] = {
      {"screening", 199, [&] { ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_SCREENING)); }},
      {"logic", 221, fromScreening(IDC_SCR_LOGIC)},
      {"waveform_recognition", 142, fromScreening(IDC_SCR_WAVEFORM)},
      {"sleep_disturbance", 215, fromScreening(1750)},
      {"other", 303, fromScreening(1751)},
      {"multi_screening", 327, multiScreening},
      {"multi_screening_logic", 328,
       [&] {
         multiScreening();
         ASSERT_NE(Frame().MultiScreeningDlg, nullptr);
         testhooks::ClickControl(*Frame().MultiScreeningDlg, IDC_MS_LOGIC);
       }},
      {"animal_report", 311, [&] { ASSERT_TRUE(ui::ExecuteCommand(*Frame().WorkspaceView()->Frame(), 33163)); }},
  };
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    if (std::string(lang) != "en_US.UTF-8") RestartWithNightIn(lang);
    for (const Opened& w : windows) {
      SCOPED_TRACE(w.name);
      bool busy = false, done = false;
      ui::Rect frame;
      // Looked at once the window manager has framed it, then closed (inside its modal loop
      // when it has one).
      testhooks::SetRepeatingTask(20, [&] {
        ui::Dialog* d = dialogOf(w.templateId);
        if (busy || done || d == nullptr) return;
        const std::uint64_t id = testhooks::NativeWindowId(*d);
        if (id == 0 || FrameExtents(id).empty()) return;
        busy = true;
        done = true;
        for (const auto& t : testhooks::ShownTopLevelWindows())
          if (t.nativeId == id) frame = t.frame;
        if (shots != nullptr) {
          d->RedrawWindow();
          testhooks::ProcessMessages();
          testhooks::RenderScreenToPng(std::string(shots) + "/" + w.name + "_" + std::string(lang).substr(0, 2) + ".png");
        }
        testhooks::ClickControl(*d, ui::IDCANCEL);
        busy = false;
      });
      w.open();
      testhooks::ProcessMessages();
      EXPECT_TRUE(testhooks::WaitUntil([&] { return done; }, kMapMs)) << "not shown";
      testhooks::SetRepeatingTask(0, {});
      testhooks::ProcessMessages();
      std::printf("%s %s: %d x %d at (%d, %d)\n", lang, w.name, frame.Width(), frame.Height(), frame.left, frame.top);
      EXPECT_TRUE(frame.left >= 0 && frame.top >= 0 && frame.right <= 1366 && frame.bottom <= 768)
          << w.name << " at (" << frame.left << ", " << frame.top << ")-(" << frame.right << ", " << frame.bottom
          << ") on a 1366 x 768 screen";
      for (const int open : {199, 327})
        if (ui::Dialog* d = dialogOf(open)) testhooks::CloseTopLevel(testhooks::NativeWindowId(*d));
      testhooks::WaitUntil([&] { return dialogOf(199) == nullptr && dialogOf(327) == nullptr; }, kCloseMs);
      testhooks::ProcessMessages();
    }
  }
}

}  // namespace deskwin
