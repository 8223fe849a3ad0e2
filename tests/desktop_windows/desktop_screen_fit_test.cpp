// What fits on a real desktop's screen: title bars on the screen and titles whole as the window
// manager draws them, message boxes whole over their dialogs, and the wave page under a message.
#include <optional>

#include "tests/desktop_windows/desktop_windows_fixture.h"

namespace deskwin {

// Multi-screening (taller than a 1366 x 768 screen would hold with its title bar) opens with its
// title bar on the screen, in both languages; its picture goes to QLM_SCREENSHOT_DIR when set.
TEST_F(DesktopWindows, MultiScreeningShowsItsTitleBarOnALaptopScreen) {
  if (!wm_) GTEST_SKIP() << "stacking, title bars and close boxes need a window manager";
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    if (std::string(lang) != "en_US.UTF-8") RestartWithNightIn(lang);
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), 33166));
    LyrDlgMultiScreening* batch = Frame().MultiScreeningDlg;
    ASSERT_NE(batch, nullptr);
    const std::uint64_t id = testhooks::NativeWindowId(*batch);
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs));
    // The window manager places it; the program keeps it inside the work area.
    auto onScreen = [id] {
      for (const auto& w : testhooks::ShownTopLevelWindows())
        if (w.nativeId == id) return w.frame.top >= 0 && w.frame.bottom <= 768;
      return false;
    };
    EXPECT_TRUE(testhooks::WaitUntil(onScreen, kMapMs));
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.nativeId != id) continue;
      EXPECT_GE(w.frame.top, 0) << "title bar above the screen";
      EXPECT_LE(w.frame.bottom, 768);
      EXPECT_GT(FrameExtents(id)[2], 0);
    }
    EXPECT_EQ(TransientFor(id), mainId_);
    if (const char* dir = std::getenv("QLM_SCREENSHOT_DIR")) {
      // Drawn before it is taken.
      Frame().RedrawWindow();
      batch->RedrawWindow();
      testhooks::ProcessMessages();
      const std::string png = std::string(dir) + "/multi_screening_" + std::string(lang).substr(0, 2) + ".png";
      EXPECT_TRUE(testhooks::RenderScreenToPng(png));
    }
    TypeKey("Escape");
    EXPECT_TRUE(testhooks::WaitUntil([id] { return !Shown(id); }, kCloseMs)) << "Escape closes Multi-screening";
    testhooks::ProcessMessages();
  }
}

// A refusal of a typed field shows over its dialog with its whole text inside the box and the
// box on a 1366 x 768 screen, in both languages: Other > FFT, View > Type... and the first page
// of Sleep disturbance. The pictures go to QLM_SCREENSHOT_DIR when set.
TEST_F(DesktopWindows, RefusalsOfTypedFieldsFitTheirBoxOverTheirDialog) {
  if (!wm_) GTEST_SKIP() << "the pictures show the dialogs as the window manager places them";
  const char* shots = std::getenv("QLM_SCREENSHOT_DIR");
  const std::string dir = shots != nullptr ? std::string(shots) : folder_->Path();
  const auto dialogOf = [](int templateId) -> ui::Dialog* {
    for (ui::Window* w : testhooks::VisibleWindows())
      if (auto* d = dynamic_cast<ui::Dialog*>(w); d != nullptr && d->TemplateId() == templateId) return d;
    return nullptr;
  };
  struct Refusal {
    const char* name;
    int templateId;
    std::function<void(ui::Dialog&)> type;  // the hostile text typed where the user types it
    std::function<void()> open;             // runs until the dialog is closed
  };
  const auto openFromScreening = [&](int button) {
    return [&, button] {
      ui::Dialog* screening = dialogOf(199);
      if (screening == nullptr) {
        ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_SCREENING));
        screening = dialogOf(199);
      }
      ASSERT_NE(screening, nullptr);
      testhooks::ClickControl(*screening, button);
    };
  };
  const auto page = [](ui::Dialog& d, int templateId) -> ui::Dialog* {
    for (ui::Dialog* p : d.Pages())
      if (p->TemplateId() == templateId) return p;
    return nullptr;
  };
  const Refusal refusals[] = {
      {"other_fft", 303,
       [&](ui::Dialog& d) {
         d.Item(9135).SetCurSel(2);
         ui::NotifyHeader h{9135, ui::TCN_SELCHANGE};
         d.SendMessage(ui::WM_NOTIFY, 9135, reinterpret_cast<std::intptr_t>(&h));
         ui::Dialog* fft = page(d, 305);
         if (fft == nullptr) return;
         // The bands are typed once a channel takes part.
         if (fft->Item(9250).GetSelectedIndexes().empty()) {
           fft->Item(9250).SetSelected(0, true);
           ui::NotifyHeader click{9250, ui::NM_CLICK};
           fft->SendMessage(ui::WM_NOTIFY, 9250, reinterpret_cast<std::intptr_t>(&click));
         }
         EXPECT_TRUE(fft->Item(1405).IsEnabled());
         fft->SetDlgItemText(1405, "abc");
       },
       openFromScreening(1751)},
      {"type", 138,
       [](ui::Dialog& d) {
         d.Item(1078).SetSelected(0, true);
         ui::NotifyHeader h{1078, ui::NM_CLICK};
         d.SendMessage(ui::WM_NOTIFY, 1078, reinterpret_cast<std::intptr_t>(&h));
         if (d.IsDlgButtonChecked(1109) == 0) testhooks::ClickControl(d, 1109);
         d.SetDlgItemText(1118, "1e999");
       },
       [this] { ASSERT_TRUE(ui::ExecuteCommand(Frame(), 32782)); }},
      {"sleep_disturbance", 215,
       [&](ui::Dialog& d) {
         ui::Dialog* first = page(d, 216);
         if (first == nullptr) return;
         // The airflow row is typed once it has a channel.
         for (int id : first->ControlIds()) {
           ui::Control c = first->Item(id);
           if (first->Item(1297).IsEnabled()) break;
           if (c.Kind() != ui::ControlKind::Combo || !c.IsEnabled() || c.GetCount() < 2) continue;
           c.SetCurSel(1);
           first->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(id), ui::CBN_SELCHANGE), 0);
         }
         EXPECT_TRUE(first->Item(1297).IsEnabled());
         first->SetDlgItemText(1297, "abc");
       },
       openFromScreening(1750)},
  };
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    if (std::string(lang) != "en_US.UTF-8") RestartWithNightIn(lang);
    for (const Refusal& r : refusals) {
      SCOPED_TRACE(r.name);
      const std::size_t boxes = testhooks::ShownMessageBoxes().size();
      bool busy = false, done = false;
      ui::Rect dialogFrame;
      testhooks::SetRepeatingTask(20, [&] {
        ui::Dialog* d = dialogOf(r.templateId);
        if (busy || d == nullptr) return;
        busy = true;
        if (!done) {
          done = true;
          for (const auto& w : testhooks::ShownTopLevelWindows())
            if (w.window == d) dialogFrame = w.frame;
          r.type(*d);
          testhooks::RenderNextMessageBoxOnScreenToPng(dir + "/refusal_" + r.name + "_" +
                                                       std::string(lang).substr(0, 2) + ".png");
          testhooks::ClickControl(*d, ui::IDOK);
        }
        if (!d->IsEnded()) testhooks::ClickControl(*d, ui::IDCANCEL);
        busy = false;
      });
      r.open();
      testhooks::ProcessMessages();
      EXPECT_TRUE(testhooks::WaitUntil([&] { return done && dialogOf(r.templateId) == nullptr; }, kCloseMs));
      testhooks::SetRepeatingTask(0, {});
      ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1) << "no refusal";
      const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().back();
      EXPECT_TRUE(box.textFits) << "the message does not fit its box: " << box.text;
      // Over its dialog, not where nothing placed it.
      const int cx = (box.frame.left + box.frame.right) / 2, cy = (box.frame.top + box.frame.bottom) / 2;
      EXPECT_TRUE(cx > dialogFrame.left && cx < dialogFrame.right && cy > dialogFrame.top && cy < dialogFrame.bottom)
          << "the box at (" << box.frame.left << ", " << box.frame.top << ") is not over its dialog at ("
          << dialogFrame.left << ", " << dialogFrame.top << ", " << dialogFrame.right << ", " << dialogFrame.bottom << ")";
      // The platform's refusal, naming the field, not a dialog's own word.
      EXPECT_NE(box.text.find(": "), std::string::npos) << box.text;
    }
    if (ui::Dialog* screening = dialogOf(199)) testhooks::CloseTopLevel(testhooks::NativeWindowId(*screening));
    testhooks::ProcessMessages();
  }
}

// The title bars as the window manager shows them, in both languages: the floating workspace,
// trend and mark windows carry their pane's name as the docked menu bars read it, the
// recognised-wave window a name of its own, and "Screening complete." a box whose title (the
// program's name) shows whole, on the screen. Whole is read off the screen: the title as the
// window manager draws it in the window's title bar, against the same title drawn whole.
TEST_F(DesktopWindows, TitleBarsShowEachWindowsOwnNameWhole) {
  if (!wm_) GTEST_SKIP() << "title bars need a window manager";
  struct Names {
    const char* lang;
    const char* workspace;
    const char* trend;
    const char* mark;
    const char* wave;
  };
  for (const Names& n : {Names{"en_US.UTF-8", "Analysis / Video", "Hypnogram / Trend graph", "Mark", "Recognized Waveform"},
                         Names{"ja_JP.UTF-8", "解析 / ビデオ", "ヒプノグラム / トレンドグラフ", "マーク", "認識された波形"}}) {
    SCOPED_TRACE(n.lang);
    if (std::string(n.lang) != "en_US.UTF-8") {
      Stop();
      setenv("LANG", n.lang, 1);
      sys::FollowEnvironmentLocale();
      StartWithNight();
    }
    const auto expectTitle = [](std::uint64_t id, const std::string& name) {
      EXPECT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs)) << name << ": never framed";
      EXPECT_EQ(WindowTitle(id), name);
      ui::Rect frame{};
      for (const auto& w : testhooks::ShownTopLevelWindows())
        if (w.nativeId == id) frame = w.frame;
      // As the window manager draws the title, against the same title drawn whole.
      const std::optional<int> cut = testhooks::TitleCutPixels(id);
      ASSERT_TRUE(cut.has_value()) << name << ": its title bar cannot be read";
      // (A pixel apart where one title bar is the active window's and the other not.)
      EXPECT_LE(*cut, 1) << name << ": " << *cut << " pixels of its title are cut in its title bar";
      EXPECT_TRUE(frame.left >= 0 && frame.top >= 0 && frame.right <= 1366 && frame.bottom <= 768) << name;
    };
    LyrTrendFrame& trend = *Frame().TrendView()->Frame();
    ASSERT_TRUE(Choose(Workspace(), 32773));
    expectTitle(testhooks::NativeWindowId(Workspace()), n.workspace);
    Workspace().OnDockRequest();
    ASSERT_TRUE(Choose(trend, kCmdTrendFloat));
    expectTitle(testhooks::NativeWindowId(trend), n.trend);
    trend.OnDockRequest();
    // The mark window, floated again and again, opens in one place each time.
    LyrWorkspaceMarkFrame& mark = *Frame().WorkspaceTabs.MarkPane->MarkFrame();
    ui::Rect first{};
    for (int round = 0; round < 3; ++round) {
      Workspace().FloatMarkWindow();
      const std::uint64_t markId = testhooks::NativeWindowId(mark);
      expectTitle(markId, n.mark);
      if (round == 0) first = FrameOf(markId);
      EXPECT_TRUE(testhooks::WaitUntil(
          [&] { return FrameOf(markId).left == first.left && FrameOf(markId).top == first.top; }, kMapMs))
          << "floated " << round + 1 << " times: at (" << FrameOf(markId).left << ", " << FrameOf(markId).top
          << "), first at (" << first.left << ", " << first.top << ")";
      Workspace().DockMarkWindow();
      testhooks::ProcessMessages();
    }

    RecognizedWaveRecord wave;
    wave.type = 1;
    wave.durationMs = 800.0f;
    ASSERT_TRUE(ShowWFRResultForWave(&Doc(), 2, &wave, 0, draw::Rect{400, 300, 440, 320}));
    ASSERT_NE(WFRResultDlg(2), nullptr);
    expectTitle(testhooks::NativeWindowId(*WFRResultDlg(2)), n.wave);
    CloseWFRResultDlg(2);
    testhooks::ProcessMessages();

    testhooks::RenderNextMessageBoxOnScreenToPng(folder_->Path() + "/screening_complete.png");
    ui::MessageBoxId(2386);
    ASSERT_FALSE(testhooks::ShownMessageBoxes().empty());
    const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().back();
    EXPECT_TRUE(box.textFits);
    EXPECT_TRUE(box.titleFits) << "the box cuts \"" << box.caption << "\" in its title bar";
    EXPECT_LE(box.frame.right, 1366);
  }
}

// A message of one long line (a film refused, naming its path) is wrapped by the box as it
// shows; the box still stands over the middle of the window that raised it, not at the screen's
// edge, and its whole text shows, in both languages.
TEST_F(DesktopWindows, AMessageOfOneLongLineStandsOverTheMiddleOfItsWindow) {
  Frame().MoveWindow(ui::Rect{100, 40, 1266, 740});
  testhooks::ProcessMessages();
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    if (std::string(lang) != "en_US.UTF-8") {
      Stop();
      setenv("LANG", lang, 1);
      sys::FollowEnvironmentLocale();
      StartWithNight();
      Frame().MoveWindow(ui::Rect{100, 40, 1266, 740});
      testhooks::ProcessMessages();
    }
    const ui::Rect main = Frame().GetWindowRect();
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    testhooks::RenderNextMessageBoxOnScreenToPng(folder_->Path() + "/long_line_" + std::string(lang).substr(0, 2) + ".png");
    ui::MessageBox(&Frame(), "\"/tmp/night/trick.mpg\" " + res::LoadString(63913), "", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1);
    const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().back();
    EXPECT_TRUE(box.textFits);
    const int boxMiddle = (box.frame.left + box.frame.right) / 2, mainMiddle = (main.left + main.right) / 2;
    EXPECT_LE(std::abs(boxMiddle - mainMiddle), 24)
        << "the box (" << box.frame.left << " to " << box.frame.right << ") is not over the middle of its window ("
        << main.left << " to " << main.right << ")";
    EXPECT_GT(box.frame.left, main.left);
  }
}

// While "Screening complete." stands over the main window, the wave page under it shows the
// recording as it does once Screening is closed: the run leaves no blank page on the screen.
TEST_F(DesktopWindows, TheWavePageShowsUnderScreeningsClosingMessage) {
  Frame().MoveWindow(ui::Rect{0, 0, 1366, 700});
  testhooks::ProcessMessages();
  ASSERT_TRUE(Choose(Frame(), ID_SCREENING));
  LyrDlgScreening* screening = Frame().ScreeningDlg;
  ASSERT_NE(screening, nullptr);
  // Screening and its messages lie over the lower panes, away from the wave page.
  const ui::Rect r = screening->GetWindowRect();
  screening->MoveWindow(ui::Rect{1366 - r.Width() - 10, 760 - r.Height(), 1356, 760});
  testhooks::ProcessMessages();
  draw::Image underBox;
  testhooks::WatchMessageBoxes([&](const std::string& text) {
    if (text == "Screening complete.") underBox = testhooks::ShownImage(*Frame().RawView());
  });
  testhooks::AcceptMessageBoxes(true);
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*screening, IDC_SCR_STAGE_PARAMETER));
  EXPECT_TRUE(testhooks::WaitUntil([&] { return ScreeningRunning == 0 && !underBox.IsNull(); }, 120000))
      << "the run ends with its message";
  testhooks::AcceptMessageBoxes(false);
  ASSERT_FALSE(underBox.IsNull());
  if (Frame().ScreeningDlg != nullptr) Frame().CloseScreeningSettingDlgs();
  testhooks::ProcessMessages();
  const draw::Image closed = testhooks::ShownImage(*Frame().RawView());
  ASSERT_EQ(underBox.Width(), closed.Width());
  ASSERT_EQ(underBox.Height(), closed.Height());
  // The top third of the page (the Screening window may reach over the rest).
  int same = 0, all = 0;
  std::set<draw::ColorRef> colours;
  for (int y = 0; y < closed.Height() / 3; y += 2)
    for (int x = 0; x < closed.Width(); x += 2) {
      ++all;
      same += underBox.GetPixel(x, y) == closed.GetPixel(x, y) ? 1 : 0;
      colours.insert(underBox.GetPixel(x, y));
    }
  EXPECT_GT(colours.size(), 3u) << "the page under the message is blank";
  EXPECT_GE(same * 10, all * 9) << same << " of " << all << " pixels as the page shows once Screening is closed";
  if (const char* out = std::getenv("QLM_SCREENSHOT_DIR"); out != nullptr && same * 10 < all * 9) {
    underBox.SavePng(std::string(out) + "/wave page under the message.png");
    closed.SavePng(std::string(out) + "/wave page after Screening.png");
  }
}

}  // namespace deskwin
