// On a real desktop (Xvfb and openbox, run by under_window_manager.sh), by mouse and keyboard:
// a recording with its video, the workspace floated from its View menu and the video window
// floated from its "F" box; File > Close, Ctrl+O of another recording, and a click on the
// floating workspace's menu bar. The program goes on: the menu opens, and the next recording
// is the one open.
#include <filesystem>
#include <map>
#include <string>

#include "app/frame/window_command_states.h"
#include "app/video/lyr_workspace_dlg_video_bar.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app/video/video_player_library_name.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app_shell/app_fixture.h"
#include "sample_video.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/support/menu_commands.h"
#include "tests/support/suite_night.h"
#include "video_fixture.h"

namespace {

constexpr int kVideoWaitMs = 8000;
constexpr std::uint32_t kWorkspaceFloat = 32773;

class VideoFloatThroughClose : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by under_window_manager.sh";
  }
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    AppTest::TearDown();
  }
  static bool Click(ui::Frame& frame, std::uint32_t id) {
    const bool ran = menuwalk::ClickBarCommand(frame, id);
    testhooks::ProcessMessages();
    return ran;
  }
  // The middle of a control of a bar or dialog, on the screen.
  template <class Owner>
  static ui::Point ScreenPointOf(Owner& owner, int id) {
    const ui::Rect r = owner.Item(id).GetRectInOwner();
    return owner.ClientToScreen(ui::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Every message box that shows is answered with Return, as a user reads and takes it.
  void AnswerBoxesWithReturn() {
    testhooks::SetRepeatingTask(20, [this] {
      for (const auto& w : testhooks::ShownTopLevelWindows()) {
        if (w.window != nullptr || w.isMain || w.title.empty() || !w.mapped) continue;
        int& ticks = answered_[w.nativeId];
        if (ticks++ % 50 == 0) xdesk::TypeKey("Return");
      }
    });
  }
  std::map<std::uint64_t, int> answered_;
};

TEST_F(VideoFloatThroughClose, TheFloatingWorkspaceMenuOpensAfterTheFloatingVideoWindowWasMadeNew) {
  const std::string dir = folder_->Path();
  const std::string first = dir + "/first.fyd";
  const std::string second = dir + "/second.fyd";
  ASSERT_TRUE(WriteSmallNight(first, 0.1));
  ASSERT_TRUE(WriteSmallNight(second, 0.1));
  video_fixture::PutLibraryIn(dir);
  // Named as the recording: no question on a name that differs.
  SampleVideoSpec clip;
  clip.path = dir + "/camera/first.mpg";
  clip.frames = 60;
  std::filesystem::create_directories(dir + "/camera");
  std::string error;
  ASSERT_TRUE(WriteSampleVideo(clip, &error)) << error;

  ASSERT_TRUE(Start());
  ASSERT_NE(app_->OpenDocumentFile(first), nullptr);
  const std::uint64_t mainId = testhooks::NativeWindowId(Frame());
  ASSERT_TRUE(testhooks::WaitUntil([mainId] { return !xdesk::FrameExtents(mainId).empty(); }, kVideoWaitMs));
  AnswerBoxesWithReturn();

  // File > Video file Open..., OK in the synchronisation: the Video tab in front.
  testhooks::AnswerFileDialog(ui::IDOK, {clip.path});
  ASSERT_TRUE(Click(Frame(), ID_VIDEO_FILE_OPEN));
  LyrWorkspaceDlgVideoSync* sync = Frame().VideoSyncDlg;
  ASSERT_NE(sync, nullptr);
  ASSERT_TRUE(testhooks::WaitUntil([sync] { return sync->IsWindowVisible(); }, kVideoWaitMs));
  const ui::Point ok = ScreenPointOf(*sync, ui::IDOK);
  xdesk::ClickScreenAt(ok.x, ok.y);
  ASSERT_TRUE(testhooks::WaitUntil([this] { return Frame().VideoSyncDlg == nullptr; }, kVideoWaitMs));
  LyrWorkspaceDummyView& ws = *Frame().WorkspaceView();
  ASSERT_TRUE(ws.Video.IsVideoAttached());

  // Analysis > View > Float; "F" in the video bar.
  LyrWorkspaceFrame& workspace = *ws.Frame();
  ASSERT_TRUE(Click(workspace, kWorkspaceFloat));
  ASSERT_FALSE(workspace.IsDocked());
  const std::uint64_t workspaceId = testhooks::NativeWindowId(workspace);
  ASSERT_TRUE(testhooks::WaitUntil([workspaceId] { return !xdesk::FrameExtents(workspaceId).empty(); }, kVideoWaitMs));
  LyrWorkspaceVideoFrame& video = ws.VideoPane;
  ASSERT_TRUE(video.IsWindowVisible());
  const ui::Point f = ScreenPointOf(video.Bar(), LyrWorkspaceDlgVideoBar::kFloat);
  xdesk::ClickScreenAt(f.x, f.y);
  ASSERT_TRUE(testhooks::WaitUntil([&ws] { return ws.VideoPane.Docked == 0; }, kVideoWaitMs)) << "F did not float it";
  const std::uint64_t videoId = testhooks::NativeWindowId(ws.VideoPane);
  ASSERT_TRUE(testhooks::WaitUntil([videoId] { return !xdesk::FrameExtents(videoId).empty(); }, kVideoWaitMs));

  // File > Close, then Ctrl+O of the other recording.
  ASSERT_TRUE(Click(Frame(), ui::ID_FILE_NEW)) << "File > Close";
  ASSERT_TRUE(testhooks::WaitUntil([] { return DocumentLoaded == 0; }, kVideoWaitMs));
  testhooks::AnswerFileDialog(ui::IDOK, {second});
  Frame().BringToFront();
  ASSERT_TRUE(testhooks::WaitUntil([mainId] { return testhooks::ActiveNativeWindowId() == mainId; }, kVideoWaitMs));
  xdesk::TypeKey("ctrl+o");
  ASSERT_TRUE(testhooks::WaitUntil([this, &second] { return DocumentLoaded == 1 && Doc().RecordInfo.path == second; },
                                   kVideoWaitMs));

  // "Analysis" in the floating window's menu bar, by mouse; the menu opens and Escape shuts it.
  ASSERT_FALSE(workspace.IsDocked());
  const ui::Point analysis = workspace.ClientToScreen(ui::Point{24, 10});
  xdesk::ClickScreenAt(analysis.x, analysis.y);
  EXPECT_TRUE(testhooks::WaitUntil([] { return testhooks::ShownPopupMenu().has_value(); }, kVideoWaitMs))
      << "the menu did not open";
  xdesk::TypeKey("Escape");
  EXPECT_TRUE(testhooks::WaitUntil([] { return !testhooks::ShownPopupMenu().has_value(); }, kVideoWaitMs))
      << "Escape did not shut the menu";
  EXPECT_EQ(DocumentLoaded, 1);
  EXPECT_EQ(Doc().RecordInfo.path, second);
  EXPECT_FALSE(workspace.IsDocked()) << "the workspace floats on";
}

}  // namespace
