// A box that outlives the work it answered: File > Exit during a screening is refused with a box,
// and the run ends while that box still shows. Its own closing messages open and are answered,
// and the Screening window comes back; the refusal box, which still holds the program's input,
// must then lie above every window with the keyboard, not hidden under the Screening window,
// where the program would look frozen.
#include "tests/desktop_windows/desktop_windows_fixture.h"

namespace deskwin {

TEST_F(DesktopWindows, ABoxStillShowingStaysInFrontWhenTheRunItAnsweredEnds) {
  if (!wm_) GTEST_SKIP() << "stacking and the active window are the window manager's";
  std::vector<int> exitPath;
  for (const MenuCommand& c : menuwalk::BarCommandsOf(Frame()))
    if (c.id == ui::ID_APP_EXIT) exitPath = c.path;
  ASSERT_FALSE(exitPath.empty()) << "the main window's menus offer Exit";
  // A night long enough that the run still steps when the menu has been clicked.
  const std::string longer = folder_->Path() + "/longer.fyd";
  ASSERT_TRUE(WriteSmallNight(longer, 1.0));
  ASSERT_NE(app_->OpenDocumentFile(longer), nullptr);
  ASSERT_EQ(DocumentLoaded, 1);
  ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_SCREENING));
  ui::Dialog* screening = nullptr;
  for (ui::Window* w : testhooks::VisibleWindows())
    if (auto* d = dynamic_cast<ui::Dialog*>(w); d != nullptr && d->TemplateId() == 199) screening = d;
  ASSERT_NE(screening, nullptr);
  const std::uint64_t screeningId = testhooks::NativeWindowId(*screening);
  ASSERT_TRUE(testhooks::ClickControlWithMouse(*screening, IDC_SCR_STAGE_PARAMETER));
  ASSERT_EQ(ScreeningRunning, 1) << "the run started";

  std::uint64_t refusal = 0;
  int laterBoxes = 0;
  bool checked = false, busy = false;
  testhooks::SetRepeatingTask(20, [&] {
    if (busy || checked) return;
    busy = true;
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.window != nullptr || w.isMain || handled_.count(w.nativeId) != 0) continue;
      const std::uint64_t box = w.nativeId;
      if (FrameExtents(box).empty()) continue;
      handled_.insert(box);
      if (refusal == 0) {
        refusal = box;  // the refusal of Exit; the run goes on under it
        continue;
      }
      // The run's own closing messages, answered as they come.
      ++laterBoxes;
      EXPECT_TRUE(testhooks::WaitUntil([box] { return ManagerActiveWindow() == box; }, kMapMs));
      TypeKey("Return");
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !Shown(box); }, kCloseMs));
    }
    if (refusal != 0 && laterBoxes > 0 && ScreeningRunning == 0 && testhooks::ActiveModalNativeId() == refusal) {
      const std::uint64_t box = refusal;
      const auto inFront = [&] {
        const auto stack = StackingBottomToTop();
        return IndexIn(stack, box) > IndexIn(stack, screeningId) && IndexIn(stack, box) > IndexIn(stack, mainId_) &&
               ManagerActiveWindow() == box;
      };
      EXPECT_TRUE(testhooks::WaitUntil(inFront, kMapMs))
          << "the refusal still shows: it lies above the Screening window and the main window with the keyboard "
          << "(active " << Hex(ManagerActiveWindow()) << ", box " << Hex(box) << ", Screening " << Hex(screeningId)
          << "); stacking, bottom to top:" << [] {
               std::string ids;
               for (const std::uint64_t id : StackingBottomToTop()) ids += " " + Hex(id);
               return ids;
             }();
      checked = true;
      TypeKey("Escape");
      EXPECT_TRUE(testhooks::WaitUntil([box] { return !Shown(box); }, kCloseMs)) << "Escape closes the refusal";
    }
    busy = false;
  });
  ASSERT_TRUE(testhooks::ClickMenuCommand(Frame(), exitPath, ui::ID_APP_EXIT));
  EXPECT_TRUE(testhooks::WaitUntil([&] { return checked; }, 60000)) << "the run ended under the refusal";
  testhooks::SetRepeatingTask(0, {});
  EXPECT_NE(refusal, 0u) << "Exit during the run was refused with a box";
  EXPECT_GE(laterBoxes, 1) << "the run's closing message showed";
  EXPECT_EQ(ScreeningRunning, 0);
  EXPECT_EQ(DocumentLoaded, 1) << "the refused Exit closed nothing";
  testhooks::ProcessMessages();
}

}  // namespace deskwin
