// The mark type window open on the desktop while another recording is asked for: a remote
// request is refused in a box that names the window, lying whole on the 1366 x 768 screen; File >
// Open then closes the window on its own recording before the other one shows. In both
// languages; the pictures go to QLM_SCREENSHOT_DIR when set.
#include "app/workspace/lyr_workspace_dlg_marks.h"
#include "platform/res/resource_store.h"
#include "tests/desktop_windows/desktop_windows_fixture.h"
#include "tests/support/marks_of_two_types.h"
#include "tests/support/remote_request.h"

namespace deskwin {

TEST_F(DesktopWindows, TheMarkTypeWindowClosesWithItsRecordingOnTheScreen) {
  if (!wm_) GTEST_SKIP() << "the frames are the window manager's";
  const char* shots = std::getenv("QLM_SCREENSHOT_DIR");
  const std::string dir = shots != nullptr ? shots : folder_->Path();
  for (const char* lang : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(lang);
    const std::string tag = std::string(lang).substr(0, 2);
    if (std::string(lang) != "en_US.UTF-8") RestartWithNightIn(lang);
    const std::string other = folder_->Path() + "/other.fyd";
    ASSERT_TRUE(WriteSmallNight(other, 0.1));
    ASSERT_NO_FATAL_FAILURE(MarksOfTwoTypes(Doc()));

    ASSERT_TRUE(ui::ExecuteCommand(Workspace(), 33152));  // Analysis > Mark > Change type...
    LyrWorkspaceDlgMarkType* dlg = Workspace().MarkTypeDlg();
    ASSERT_NE(dlg, nullptr);
    const std::string title = dlg->GetWindowText();
    const std::uint64_t id = testhooks::NativeWindowId(*dlg);
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !FrameExtents(id).empty(); }, kMapMs));

    // Asked for from another program: refused, the window named.
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    testhooks::RenderNextMessageBoxOnScreenToPng(dir + "/mark_type_window_request_refused_" + tag + ".png");
    EXPECT_TRUE(IsRemoteRefusal(remotereq::Send(other)));
    testhooks::ProcessMessages();
    ASSERT_EQ(testhooks::ShownMessageBoxes().size(), boxes + 1);
    const testhooks::ShownBox& box = testhooks::ShownMessageBoxes().back();
    EXPECT_NE(box.text.find(title), std::string::npos) << box.text;
    EXPECT_TRUE(box.textFits) << "the word does not fit its box";
    EXPECT_TRUE(box.frame.left >= 0 && box.frame.top >= 0 && box.frame.right <= 1366 && box.frame.bottom <= 768);
    EXPECT_EQ(Doc().RecordInfo.path, night_);

    // File > Open: the window ends on its own recording, the other one opens.
    testhooks::AnswerFileDialog(ui::IDOK, {other});
    ASSERT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_FILE_OPEN));
    testhooks::ProcessMessages();
    EXPECT_EQ(Workspace().MarkTypeDlg(), nullptr);
    EXPECT_TRUE(testhooks::WaitUntil([id] { return !Shown(id); }, kCloseMs)) << "the window stayed on the screen";
    EXPECT_EQ(Doc().RecordInfo.path, other);
    Frame().RedrawWindow();
    testhooks::ProcessMessages();
    EXPECT_TRUE(testhooks::RenderScreenToPng(dir + "/mark_type_window_other_recording_open_" + tag + ".png"));
  }
}

}  // namespace deskwin
