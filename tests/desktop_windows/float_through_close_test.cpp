// On a real desktop (Xvfb and openbox, run by under_window_manager.sh), with the mouse on the
// menus: the trend window floated from its own View menu, and the workspace floated from its
// own, stay on the screen where they stood through File > Close and the recording reopened from
// File's recent list, titled as before; their View > Docking then docks them.
#include <cstdlib>
#include <string>

#include "app/trend/lyr_trend_frame.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app_shell/app_fixture.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/support/menu_commands.h"
#include "tests/support/suite_night.h"

namespace {

constexpr int kFloatWaitMs = 8000;

class FloatThroughClose : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by under_window_manager.sh";
  }

  // By mouse: the bar's title, each sub-menu, the item.
  static bool Click(ui::Frame& frame, std::uint32_t id) {
    const bool ran = menuwalk::ClickBarCommand(frame, id);
    testhooks::ProcessMessages();
    return ran;
  }

  // Where the window manager shows the window (frame included); empty while it shows none.
  static ui::Rect ShownAt(std::uint64_t id) {
    for (const auto& w : testhooks::ShownTopLevelWindows())
      if (w.nativeId == id && w.mapped) return w.frame;
    return {};
  }
  // Waits until the window has stood still a while, and gives where.
  static ui::Rect Settled(std::uint64_t id) {
    ui::Rect last = ShownAt(id);
    int same = 0;
    testhooks::WaitUntil(
        [&] {
          const ui::Rect now = ShownAt(id);
          same = now == last && !xdesk::FrameExtents(id).empty() ? same + 1 : 0;
          last = now;
          return same >= 5;
        },
        kFloatWaitMs);
    return last;
  }
};

TEST_F(FloatThroughClose, AFloatingPaneStaysWhereItStoodAndDocksFromItsOwnMenu) {
  const bool wm = xdesk::WindowManagerRuns();
  const std::string first = folder_->Path() + "/first.fyd";
  const std::string second = folder_->Path() + "/second.fyd";
  ASSERT_TRUE(WriteSmallNight(first, 0.1));
  ASSERT_TRUE(WriteSmallNight(second, 0.1));
  struct Case {
    bool trend;
    std::uint32_t floatId, dockId;
    const char* title;
  };
  for (const Case& c : {Case{true, kCmdTrendFloat, kCmdTrendDocking, "Hypnogram / Trend graph"},
                        Case{false, 32773, 32774, "Analysis / Video"}}) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(Start());
    ASSERT_NE(app_->OpenDocumentFile(first), nullptr);
    ASSERT_NE(app_->OpenDocumentFile(second), nullptr);
    ui::DockFrame& pane = c.trend ? static_cast<ui::DockFrame&>(*Frame().TrendView()->Frame())
                                  : static_cast<ui::DockFrame&>(*Frame().WorkspaceView()->Frame());
    ASSERT_TRUE(Click(pane, c.floatId)) << "its View > Float";
    const std::uint64_t id = testhooks::NativeWindowId(pane);
    ASSERT_NE(id, testhooks::NativeWindowId(Frame()));
    const ui::Rect stood = Settled(id);
    ASSERT_FALSE(stood.IsEmpty()) << "never shown floating";

    ASSERT_TRUE(Click(Frame(), ui::ID_FILE_NEW)) << "File > Close";
    ASSERT_EQ(DocumentLoaded, 0);
    ASSERT_TRUE(Click(Frame(), ui::ID_FILE_MRU_FILE1)) << "File > 1 " << second;
    ASSERT_EQ(DocumentLoaded, 1);
    ASSERT_EQ(Doc().RecordInfo.path, second);

    EXPECT_FALSE(pane.IsDocked());
    EXPECT_EQ(testhooks::NativeWindowId(pane), id) << "the floating window was made anew";
    const ui::Rect now = Settled(id);
    EXPECT_EQ(now, stood) << "floated at (" << stood.left << ", " << stood.top << "), now at (" << now.left << ", "
                          << now.top << ")";
    if (wm) {
      EXPECT_EQ(xdesk::WindowTitle(id), c.title);
    }

    ASSERT_TRUE(Click(pane, c.dockId)) << "its View > Docking";
    EXPECT_TRUE(pane.IsDocked());
    EXPECT_TRUE(testhooks::WaitUntil([id] { return ShownAt(id).IsEmpty(); }, kFloatWaitMs)) << "still shown floating";
    EXPECT_GT(pane.GetClientRect().Width(), 100) << "docked into a pane of no width";
    Stop();
  }
}

}  // namespace
