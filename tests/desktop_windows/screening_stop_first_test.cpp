// A screening paused on the desktop, its progress window behind the floating workspace: the main
// window's close box (the window manager's request) keeps the program and the recording and says
// how to stop the run, in a box that lies whole on the 1366 x 768 screen with its whole text, in
// both languages; the progress window with its Stop comes up above the other windows. The pictures of the box go
// to QLM_SCREENSHOT_DIR when set.
#include "platform/res/resource_store.h"
#include "tests/desktop_windows/desktop_windows_fixture.h"

namespace deskwin {

namespace {
// Whether `upper` lies above `lower` in the window manager's stacking.
bool Above(std::uint64_t upper, std::uint64_t lower) {
  const std::vector<std::uint64_t> stack = StackingBottomToTop();
  return IndexIn(stack, lower) >= 0 && IndexIn(stack, upper) > IndexIn(stack, lower);
}
}  // namespace

TEST_F(DesktopWindows, ClosingDuringAPausedScreeningSaysHowToStopItOnTheScreen) {
  if (!wm_) GTEST_SKIP() << "the frames and the stacking are the window manager's";
  const char* shots = std::getenv("QLM_SCREENSHOT_DIR");
  const std::string dir = shots != nullptr ? shots : folder_->Path();
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    if (std::string(lang) != "en_US.UTF-8") RestartWithNightIn(lang);
    ASSERT_TRUE(ui::ExecuteCommand(Workspace(), 32773));  // its View > Float
    const std::uint64_t workspace = testhooks::NativeWindowId(Workspace());
    ASSERT_TRUE(testhooks::WaitUntil([workspace] { return !FrameExtents(workspace).empty(); }, kMapMs));
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ID_SCREENING));
    LyrDlgScreening* dlg = Frame().ScreeningDlg;
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->ClickButton(IDC_SCR_STAGE_PARAMETER));
    ASSERT_NE(dlg->Progress(), nullptr);
    ASSERT_TRUE(testhooks::ClickControl(*dlg->Progress(), IDC_SCR_PAUSE));
    ASSERT_EQ(ScreeningRunning, 2);
    const std::uint64_t progress = testhooks::NativeWindowId(*dlg->Progress());
    ASSERT_TRUE(testhooks::WaitUntil([progress] { return !FrameExtents(progress).empty(); }, kMapMs));
    std::system(("xdotool windowactivate " + Hex(workspace) + " >/dev/null 2>&1").c_str());
    ASSERT_TRUE(testhooks::WaitUntil([=] { return Above(workspace, progress); }, kMapMs)) << "not behind the workspace";

    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    testhooks::RenderNextMessageBoxOnScreenToPng(dir + "/stop_the_screening_first_" + std::string(lang).substr(0, 2) +
                                                 ".png");
    testhooks::CloseTopLevel(mainId_);
    EXPECT_TRUE(testhooks::WaitUntil([boxes] { return testhooks::ShownMessageBoxes().size() == boxes + 1; }, kMapMs))
        << "no word";
    testhooks::ProcessMessages();
    EXPECT_EQ(DocumentLoaded, 1);
    EXPECT_FALSE(ui::QuitRequested());
    EXPECT_EQ(ScreeningRunning, 2);
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1);
    const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().back();
    EXPECT_EQ(box.text, res::LoadString(61861));
    EXPECT_TRUE(box.textFits) << "the word does not fit its box";
    EXPECT_TRUE(box.frame.left >= 0 && box.frame.top >= 0 && box.frame.right <= 1366 && box.frame.bottom <= 768)
        << "the box at (" << box.frame.left << ", " << box.frame.top << ")-(" << box.frame.right << ", "
        << box.frame.bottom << ") on a 1366 x 768 screen";
    std::printf("%s the word's box: %d x %d\n", lang, box.frame.Width(), box.frame.Height());
    EXPECT_TRUE(testhooks::WaitUntil([this, progress, workspace] { return Above(progress, workspace) && Above(progress, mainId_); }, kMapMs))
        << "the progress window is not brought above the other windows";

    ASSERT_TRUE(testhooks::ClickControl(*dlg->Progress(), IDC_SCR_STOP));
    testhooks::ProcessMessages();
    EXPECT_EQ(ScreeningRunning, 0);
    testhooks::CloseTopLevel(testhooks::NativeWindowId(*dlg));
    EXPECT_TRUE(testhooks::WaitUntil([this] { return Frame().ScreeningDlg == nullptr; }, kCloseMs));
    ASSERT_TRUE(ui::ExecuteCommand(Workspace(), 32774));  // its View > Docking
  }
}

}  // namespace deskwin
