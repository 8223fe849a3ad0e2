// Owners and the keyboard on a real desktop: windows opened from buttons inside dialogs, the frame
// windows (About, Result File Compare) and the floating windows stay owned and above the main
// window after a click on it; a window whose message box has closed lies above the main window
// and holds the keyboard; Return presses a dialog's default button from its fields.
#include "tests/desktop_windows/desktop_windows_fixture.h"

namespace deskwin {

// A dialog that raises a message box: the box is owned by the dialog; once it closes, the
// dialog lies above the main window and holds the keyboard.
TEST_F(DesktopWindows, DialogIsOnTopWithTheKeyboardAfterItsMessageCloses) {
  if (!wm_) GTEST_SKIP() << "stacking, title bars and close boxes need a window manager";
  LyrWorkspaceFrame* workspace = Frame().WorkspaceView()->Frame();
  ASSERT_NE(workspace, nullptr);
  std::vector<int> path;
  for (const MenuCommand& c : menuwalk::BarCommandsOf(*workspace))
    if (c.id == kCmdHumanReport) path = c.path;
  ASSERT_FALSE(path.empty()) << "the workspace's menus offer the human report";
  ASSERT_TRUE(testhooks::ClickMenuCommand(*workspace, path, kCmdHumanReport));
  LyrDlgReport* report = workspace->ReportDlg();
  ASSERT_NE(report, nullptr);
  const std::uint64_t reportId = testhooks::NativeWindowId(*report);
  ASSERT_TRUE(testhooks::WaitUntil([reportId] { return !FrameExtents(reportId).empty(); }, kMapMs));
  EXPECT_TRUE(testhooks::WaitUntil([reportId] { return ManagerActiveWindow() == reportId; }, kMapMs))
      << "the report takes the keyboard as it opens";
  EXPECT_TRUE(ShownIds().count(TransientFor(reportId)) != 0) << "owned by " << Hex(TransientFor(reportId));

  // Output on the unscored night: a message, answered with Escape from its own loop.
  int boxes = 0;
  testhooks::SetRepeatingTask(20, [&] {
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.window != nullptr || w.isMain || handled_.count(w.nativeId) != 0) continue;
      handled_.insert(w.nativeId);
      ++boxes;
      const std::uint64_t box = w.nativeId;
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !FrameExtents(box).empty(); }, kMapMs));
      EXPECT_EQ(TransientFor(box), reportId) << "the message is owned by the dialog that raised it";
      EXPECT_TRUE(testhooks::WaitUntil([box] { return ManagerActiveWindow() == box; }, kMapMs));
      TypeKey("Escape");
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !Shown(box); }, kCloseMs)) << "Escape closes the message";
    }
  });
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*report, ui::IDOK));
  testhooks::SetRepeatingTask(0, {});
  EXPECT_EQ(boxes, 1);
  auto onTop = [&] {
    const auto stack = StackingBottomToTop();
    return IndexIn(stack, reportId) > IndexIn(stack, mainId_) && IndexIn(stack, mainId_) >= 0 &&
           ManagerActiveWindow() == reportId && testhooks::ActiveNativeWindowId() == reportId;
  };
  EXPECT_TRUE(testhooks::WaitUntil(onTop, kMapMs))
      << "after the message the report lies above the main window and has the keyboard (active "
      << Hex(ManagerActiveWindow()) << ", report " << Hex(reportId) << ", main " << Hex(mainId_) << ")";
  TypeKey("Escape");
  EXPECT_TRUE(testhooks::WaitUntil([workspace] { return workspace->ReportDlg() == nullptr; }, kCloseMs))
      << "Escape closes the report";
}

// The recognised-wave window: beside its wave inside the main window, owned by the main window,
// with a title bar, not above the dialogs opened after it, closed by Escape and by its close box.
TEST_F(DesktopWindows, RecognisedWaveWindowOpensBesideItsWaveAndCloses) {
  if (!wm_) GTEST_SKIP() << "stacking, title bars and close boxes need a window manager";
  Doc().Params.waveForm.bands[WaveFormRecognitionParam::kDelta].channel = 0;
  Doc().Params.waveForm.bands[WaveFormRecognitionParam::kDelta].amplitudeMin = 20;
  LyrRawAreaView& view = *Frame().RawView()->Row(2)->AreaView();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "closed by Escape" : "closed by its close box");
    const ui::Rect client = view.GetClientRect();
    const draw::Rect frame{client.right / 3, client.bottom / 3, client.right / 3 + 40, client.bottom / 3 + 20};
    const ui::Point tl = view.ClientToScreen(ui::Point{frame.left, frame.top});
    const ui::Point br = view.ClientToScreen(ui::Point{frame.right, frame.bottom});
    RecognizedWaveRecord wave;
    wave.type = 1;
    wave.durationMs = 800.0f;
    ASSERT_TRUE(ShowWFRResultForWave(&Doc(), 2, &wave, 0, draw::Rect{tl.x, tl.y, br.x, br.y}));
    LyrRawDlgWFRResult* list = WFRResultDlg(2);
    ASSERT_NE(list, nullptr);
    const std::uint64_t id = testhooks::NativeWindowId(*list);
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs));
    EXPECT_GT(FrameExtents(id)[2], 0) << "a title bar";
    EXPECT_EQ(TransientFor(id), mainId_);
    EXPECT_FALSE(list->IsTopMost()) << "later dialogs go above it";
    ui::Rect placed{}, mainRect{};
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.nativeId == id) placed = w.frame;
      if (w.nativeId == mainId_) mainRect = w.frame;
    }
    EXPECT_TRUE(placed.left >= mainRect.left && placed.top >= mainRect.top && placed.right <= mainRect.right &&
                placed.bottom <= mainRect.bottom)
        << "inside the main window";
    EXPECT_LE(std::abs(placed.left - (br.x + 5)), 20) << "beside the wave";
    EXPECT_LE(std::abs(placed.top - tl.y), 40) << "beside the wave";
    if (round == 0) {
      EXPECT_TRUE(testhooks::WaitUntil([id] { return ManagerActiveWindow() == id; }, kMapMs));
      TypeKey("Escape");
    } else {
      testhooks::CloseTopLevel(id);
    }
    EXPECT_TRUE(testhooks::WaitUntil([] { return WFRResultDlg(2) == nullptr; }, kCloseMs));
    testhooks::ProcessMessages();
  }
}

// The windows opened from buttons inside dialogs keep a visible owner: Auto play information
// comes back after its Add window owned by the main window, and each time dialog of the human
// report is owned by a window that shows while the report hides; each stays above the main
// window after a click on it and closes by Escape.
TEST_F(DesktopWindows, WindowsOpenedFromDialogButtonsStayOwnedAboveTheMainWindow) {
  if (!wm_) GTEST_SKIP() << "ownership and stacking need a window manager";
  LyrWorkspaceDummyView& ws = AttachVideo();
  ASSERT_TRUE(Choose(Workspace(), 33113)) << "Video > Tool > Auto play information";
  LyrWorkspaceDlgVideoAutoPlay* list = ws.VideoDialogs.AutoPlay();
  ASSERT_NE(list, nullptr);
  const std::uint64_t listId = testhooks::NativeWindowId(*list);
  ASSERT_TRUE(testhooks::WaitUntil([listId] { return !FrameExtents(listId).empty(); }, kMapMs));
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*list, LyrWorkspaceDlgVideoAutoPlay::kAdd));
  ASSERT_TRUE(testhooks::WaitUntil([&ws] { return ws.VideoDialogs.AutoPlayRange() != nullptr; }, kMapMs));
  const std::uint64_t addId = testhooks::NativeWindowId(*ws.VideoDialogs.AutoPlayRange());
  ExpectOwnedOnScreenAndAbove(addId, "Auto play information (Add)");
  EXPECT_TRUE(EscapeEnds(addId, [addId] { return !Shown(addId); })) << "Escape closes Add";
  ASSERT_TRUE(testhooks::WaitUntil([listId] { return Shown(listId); }, kMapMs)) << "the list comes back";
  // The Add window is gone for good before the list's owner is looked at.
  testhooks::WaitUntil([&ws] { return ws.VideoDialogs.AutoPlayRange() == nullptr; }, kCloseMs);
  ExpectOwnedOnScreenAndAbove(listId, "Auto play information");
  EXPECT_EQ(TransientFor(listId), mainId_);
  EXPECT_TRUE(EscapeEnds(listId, [listId] { return !Shown(listId); })) << "Escape closes Auto play information";

  ASSERT_TRUE(Choose(Workspace(), kCmdHumanReport));
  LyrDlgReport* report = Workspace().ReportDlg();
  ASSERT_NE(report, nullptr);
  const std::uint64_t reportId = testhooks::NativeWindowId(*report);
  ASSERT_TRUE(testhooks::WaitUntil([reportId] { return !FrameExtents(reportId).empty(); }, kMapMs));
  for (int button : {LyrDlgReport::kBedIn, LyrDlgReport::kSleepOnset, LyrDlgReport::kLastSleep, LyrDlgReport::kBedOut}) {
    SCOPED_TRACE(report->GetDlgItemText(button));
    ASSERT_TRUE(testhooks::ClickControlWithMouse(*report, button));
    ASSERT_TRUE(testhooks::WaitUntil([report] { return report->TimeDialog() != nullptr; }, kMapMs));
    const std::uint64_t timeId = testhooks::NativeWindowId(*report->TimeDialog());
    ASSERT_TRUE(testhooks::WaitUntil([reportId] { return !Shown(reportId); }, kMapMs)) << "the report hides";
    // The owner it had as it opened (the report) has gone from the screen: it has another.
    EXPECT_TRUE(testhooks::WaitUntil([timeId] { return ShownIds().count(TransientFor(timeId)) != 0; }, kMapMs));
    ExpectOwnedOnScreenAndAbove(timeId, "Time (" + report->GetDlgItemText(button) + ")");
    EXPECT_TRUE(EscapeEnds(timeId, [report] { return report->TimeDialog() == nullptr; })) << "Escape closes it";
    ASSERT_TRUE(testhooks::WaitUntil([reportId] { return Shown(reportId); }, kMapMs)) << "the report comes back";
  }
  EXPECT_TRUE(EscapeEnds(reportId, [this] { return Workspace().ReportDlg() == nullptr; })) << "Escape closes the report";
}

// Screening > Stage/Parameter: its messages are owned by Screening; while one shows, the main
// window takes no input and stays below it; once it is answered Screening has the keyboard
// and Escape closes Screening. Logic, opened from Screening, is owned by a window that shows.
TEST_F(DesktopWindows, ScreeningOwnsItsMessagesAndLogicStaysAboveIt) {
  if (!wm_) GTEST_SKIP() << "ownership and stacking need a window manager";
  ASSERT_TRUE(Choose(Frame(), ID_SCREENING));
  LyrDlgScreening* screening = Frame().ScreeningDlg;
  ASSERT_NE(screening, nullptr);
  const std::uint64_t screeningId = testhooks::NativeWindowId(*screening);
  ExpectOwnedOnScreenAndAbove(screeningId, "Screening");

  // Logic: the Screening window makes way for it; it is owned by a window that shows.
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*screening, IDC_SCR_LOGIC));
  ASSERT_TRUE(testhooks::WaitUntil([this] { return Frame().LogicDlg != nullptr; }, kMapMs));
  const std::uint64_t logicId = testhooks::NativeWindowId(*Frame().LogicDlg);
  ExpectOwnedOnScreenAndAbove(logicId, "Logic");
  EXPECT_TRUE(EscapeEnds(logicId, [this] { return Frame().LogicDlg == nullptr; })) << "Escape closes Logic";
  ASSERT_TRUE(testhooks::WaitUntil([screeningId] { return Shown(screeningId); }, kMapMs)) << "Screening comes back";

  bool busy = false;
  // The run's messages.
  int boxes = 0;
  std::uint64_t lastBox = 0;
  handled_ = ShownIds();
  testhooks::SetRepeatingTask(20, [&] {
    if (busy) return;
    busy = true;
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.isMain || w.window != nullptr || handled_.count(w.nativeId) != 0) continue;
      handled_.insert(w.nativeId);
      ++boxes;
      const std::uint64_t box = w.nativeId;
      lastBox = box;
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !FrameExtents(box).empty(); }, kMapMs));
      titles_.insert(w.title);
      EXPECT_EQ(TransientFor(box), screeningId) << "the message is owned by Screening";
      const int epoch = Doc().CurrentEpoch;
      ClickMainWindowBeside(box);
      TypeKey("Right");
      testhooks::ProcessMessages();
      EXPECT_EQ(Doc().CurrentEpoch, epoch) << "the main window took a key under the message";
      EXPECT_TRUE(AboveMain(box)) << "the message went behind the main window";
      EXPECT_TRUE(EscapeEnds(box, [box] { return !Shown(box); })) << "Escape closes the message";
    }
    busy = false;
  });
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*screening, IDC_SCR_STAGE_PARAMETER));
  EXPECT_TRUE(testhooks::WaitUntil([&] { return ScreeningRunning == 0 && boxes > 0 && !Shown(lastBox); }, 120000))
      << "the run ends with its message";
  testhooks::SetRepeatingTask(0, {});
  ASSERT_GE(boxes, 1);
  EXPECT_EQ(testhooks::ShownMessageBoxes().back().text, "Screening complete.");
  EXPECT_TRUE(testhooks::WaitUntil(
      [screeningId] { return ManagerActiveWindow() == screeningId && testhooks::ActiveNativeWindowId() == screeningId; },
      kMapMs))
      << "Screening has the keyboard after its message (active " << Hex(ManagerActiveWindow()) << ")";
  TypeKey("Escape");
  EXPECT_TRUE(testhooks::WaitUntil([screeningId] { return !Shown(screeningId); }, kCloseMs)) << "Escape reaches Screening";
}

// The frame windows and the floating windows: About, Result File Compare, the floating
// workspace, trend window and mark window. Each is owned by the main window, lies on the
// screen (the floats below the main window's bars), stays above the main window after a click
// on it, and closes (About, Result File Compare) or docks (the floats) by Escape; the mark
// window docks by its close box. The command that shows the workspace or the trend window
// stays offered while it floats and brings it back to the front. Without a window manager the
// same windows take the keyboard and close or dock by Escape.
TEST_F(DesktopWindows, FrameAndFloatingWindowsAreOwnedAboveTheMainWindowAndClose) {
  // Pictures of each window in English and Japanese go to QLM_SCREENSHOT_DIR when it is set.
  const char* dir = std::getenv("QLM_SCREENSHOT_DIR");
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    if (std::string(lang) != "en_US.UTF-8") {
      if (dir == nullptr) break;
      RestartWithNightIn(lang);
    }
    SCOPED_TRACE(lang);
    shotPrefix_ = dir != nullptr ? std::string(dir) + "/" + std::string(lang).substr(0, 2) + "_" : std::string();
    FrameAndFloatingWindows();
  }
}

void DesktopWindows::FrameAndFloatingWindows() {
  ASSERT_TRUE(Choose(Frame(), ui::ID_APP_ABOUT));
  ASSERT_NE(OpenAboutWindow(), nullptr);
  const std::uint64_t aboutId = testhooks::NativeWindowId(*OpenAboutWindow());
  if (wm_) ExpectOwnedOnScreenAndAbove(aboutId, "About");
  titles_.insert("About");
  EXPECT_TRUE(EscapeEnds(aboutId, [] { return OpenAboutWindow() == nullptr; })) << "Escape closes About";

  ASSERT_TRUE(Choose(Frame(), ID_RESULT_FILE_COMPARE));
  ASSERT_NE(Frame().ResultCompareFrame, nullptr);
  const std::uint64_t compareId = testhooks::NativeWindowId(*Frame().ResultCompareFrame);
  if (wm_) ExpectOwnedOnScreenAndAbove(compareId, "Result File Compare");
  titles_.insert("Result File Compare");
  Picture("result_file_compare");
  EXPECT_TRUE(EscapeEnds(compareId, [this] { return Frame().ResultCompareFrame == nullptr; }))
      << "Escape closes Result File Compare";

  ui::Window* pane = Frame().GetChild(ui::AFX_IDW_PANE_FIRST);
  ASSERT_NE(pane, nullptr);
  const int barsBottom = pane->ClientToScreen(ui::Point{0, 0}).y;
  struct Float {
    const char* name;
    ui::DockFrame* frame;
    std::uint32_t floatCommand;
    std::uint32_t showCommand;  // the main window's View command
  };
  for (const Float& f : {Float{"floating workspace", Frame().WorkspaceView()->Frame(), 32773, 32788},
                         Float{"floating trend window", Frame().TrendView()->Frame(), 32771, 32789}}) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(Choose(*static_cast<ui::Frame*>(f.frame), f.floatCommand));
    ASSERT_FALSE(f.frame->IsDocked());
    const std::uint64_t id = testhooks::NativeWindowId(*f.frame);
    titles_.insert(f.name);
    if (wm_) {
      ExpectOwnedOnScreenAndAbove(id, f.name);
      Picture(f.floatCommand == 32773 ? "floating_workspace" : "floating_trend_window");
      EXPECT_GE(FrameOf(id).top, barsBottom) << "it floats over the main window's bars";
      EXPECT_TRUE(Offered(Frame(), f.showCommand)) << "the View command is grey while it floats";
      ASSERT_TRUE(ui::ExecuteCommand(Frame(), f.showCommand));
      EXPECT_TRUE(testhooks::WaitUntil([this, id] { return AboveMain(id) && ManagerActiveWindow() == id; }, kMapMs))
          << "the View command brings it to the front";
    }
    EXPECT_TRUE(EscapeEnds(id, [&f] { return f.frame->IsDocked(); })) << "Escape docks it";
    testhooks::ProcessMessages();
  }

  LyrWorkspaceDummyMarkView* markPane = Frame().WorkspaceTabs.MarkPane.get();
  ASSERT_NE(markPane, nullptr);
  LyrWorkspaceMarkFrame* mark = markPane->MarkFrame();
  ASSERT_NE(mark, nullptr);
  Workspace().FloatMarkWindow();
  ASSERT_FALSE(mark->IsDocked());
  const std::uint64_t markId = testhooks::NativeWindowId(*mark);
  titles_.insert("floating mark window");
  if (wm_) {
    ExpectOwnedOnScreenAndAbove(markId, "floating mark window");
    Picture("floating_mark_window");
    testhooks::CloseTopLevel(markId);
    EXPECT_TRUE(testhooks::WaitUntil([this, mark] { return mark->IsDocked() && Frame().WorkspaceTabs.MarkWindowDocked == 1; },
                                     kCloseMs))
        << "its close box docks it";
  } else {
    EXPECT_TRUE(EscapeEnds(markId, [mark] { return mark->IsDocked(); })) << "Escape docks it";
  }
}

// Return in a dialog's field or list presses its default button.
TEST_F(DesktopWindows, ReturnInAFieldOrListPressesTheDefaultButton) {
  int dialogs = 0;
  bool busy = false;
  handled_ = ShownIds();
  testhooks::SetRepeatingTask(20, [&] {
    if (busy) return;
    busy = true;
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      auto* dialog = dynamic_cast<ui::Dialog*>(w.window);
      if (dialog == nullptr || handled_.count(w.nativeId) != 0) continue;
      handled_.insert(w.nativeId);
      titles_.insert(w.title);
      const std::uint64_t id = w.nativeId;
      int field = 0;
      for (int control : dialog->ControlIds()) {
        const ui::ControlKind k = dialog->Item(control).Kind();
        if ((k == ui::ControlKind::Edit || k == ui::ControlKind::ReportList || k == ui::ControlKind::ListBox ||
             k == ui::ControlKind::Combo) &&
            dialog->Item(control).IsVisible() && dialog->Item(control).IsEnabled() && !dialog->Item(control).IsReadOnly()) {
          field = control;
          break;
        }
      }
      EXPECT_NE(field, 0) << w.title << ": no field to type into";
      if (field != 0) {
        ++dialogs;
        dialog->Item(field).SetFocus();
        EXPECT_TRUE(testhooks::WaitUntil([id] { return testhooks::ActiveNativeWindowId() == id; }, kMapMs));
        TypeKey("Return");
        EXPECT_TRUE(testhooks::WaitUntil([id] { return !Shown(id); }, kCloseMs))
            << w.title << ": Return in control " << field << " does not press the default button";
      }
      // A message over the dialog takes the first Escape; the dialog the next.
      for (int tries = 0; tries < 3 && Shown(id); ++tries) {
        TypeKey("Escape");
        testhooks::WaitUntil([id] { return !Shown(id); }, kCloseMs);
      }
    }
    busy = false;
  });
  // Gain, Type and Data Processing of the main window's menus.
  for (std::uint32_t command : {32779u, 32782u, 32835u}) {
    const int before = dialogs;
    EXPECT_TRUE(Choose(Frame(), command)) << command;
    EXPECT_TRUE(testhooks::WaitUntil([&] { return dialogs > before; }, kMapMs)) << command;
  }
  testhooks::SetRepeatingTask(0, {});
  EXPECT_EQ(dialogs, 3);
}

}  // namespace deskwin
