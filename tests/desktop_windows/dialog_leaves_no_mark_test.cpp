// On a real desktop (Xvfb and openbox, run by under_window_manager.sh), with the user's own keys
// and mouse: a dialog closed leaves nothing drawn behind it. After Sleep > Multi-screening...
// closed by its Close button or by Escape, the workspace shows its data information as before,
// with no focus frame on the "File name" row; after the tool bar's Open button opened the file
// dialog and the pointer went away from the button, Escape leaves the button drawn up, not
// under the pointer.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/scoring/lyr_dlg_multi_screening.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/messages.h"
#include "tests/desktop_windows/night_on_the_desktop.h"
#include "tests/support/picture_difference.h"

namespace {

void PointerTo(const ui::Point& p) {
  std::system(("xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " >/dev/null 2>&1").c_str());
}

class DialogLeavesNoMark : public NightOnTheDesktop {
 protected:
  void SetUp() override {
    NightOnTheDesktop::SetUp();
    ASSERT_TRUE(MainWindowHoldsTheKeyboard());
    testhooks::Reset();
    // The pointer rests on the wave page, away from every button.
    PointerTo(Frame().RawView()->ClientToScreen({200, 100}));
    Settle();
  }

  bool MainWindowHoldsTheKeyboard() const {
    const std::uint64_t id = mainId_;
    return testhooks::WaitUntil(
        [id] { return !xdesk::FrameExtents(id).empty() && xdesk::ManagerActiveWindow() == id; }, kWaitMs);
  }
  // Lets the window system's events and the repaints they ask for arrive.
  static void Settle() { testhooks::WaitUntil([] { return false; }, 400); }
  // Until the window's picture is `wanted` (or, with `differs`, until it is other than it): what
  // the window system sent is then handled, however long a busy machine takes. The bound is that
  // of a window that never comes to it; the difference then is the last one seen.
  static std::string DifferenceOnceSettled(ui::Window& w, const draw::Image& wanted, bool differs = false) {
    std::string difference;
    testhooks::WaitUntil(
        [&] {
          difference = pictures::Difference(testhooks::ShownImage(w), wanted);
          return difference.empty() != differs;
        },
        kWaitMs);
    return difference;
  }

};

TEST_F(DialogLeavesNoMark, MultiScreeningClosedLeavesTheDataInformationAsItWas) {
  LyrWorkspaceDummyView* ws = Frame().WorkspaceView();
  ASSERT_NE(ws, nullptr);
  const draw::Image before = testhooks::ShownImage(*ws);
  ASSERT_FALSE(before.IsNull());
  for (const bool byMouse : {true, false}) {
    SCOPED_TRACE(byMouse ? "its Close button clicked" : "Escape");
    // Sleep > Multi-screening... by its keys.
    xdesk::TypeKey("alt+s");
    ASSERT_TRUE(testhooks::WaitUntil([] { return testhooks::ShownPopupMenu().has_value(); }, kWaitMs))
        << "the Sleep menu did not open";
    xdesk::TypeKey("m");
    ASSERT_TRUE(testhooks::WaitUntil(
        [this] {
          LyrDlgMultiScreening* dlg = Frame().MultiScreeningDlg;
          return dlg != nullptr && xdesk::ManagerActiveWindow() == testhooks::NativeWindowId(*dlg);
        },
        kWaitMs))
        << "Multi-screening did not open";
    LyrDlgMultiScreening& dlg = *Frame().MultiScreeningDlg;
    if (byMouse) {
      const ui::Rect close = dlg.Item(ui::IDCANCEL).GetRectInOwner();
      xdesk::ClickWindowAt(testhooks::NativeWindowId(dlg), (close.left + close.right) / 2, (close.top + close.bottom) / 2);
    } else {
      xdesk::TypeKey("Escape");
    }
    ASSERT_TRUE(testhooks::WaitUntil([this] { return Frame().MultiScreeningDlg == nullptr; }, kWaitMs))
        << "Multi-screening did not close";
    ASSERT_TRUE(MainWindowHoldsTheKeyboard());
    PointerTo(Frame().RawView()->ClientToScreen({200, 100}));
    EXPECT_EQ(DifferenceOnceSettled(*ws, before), "") << "the workspace is drawn otherwise than before the dialog";
  }
}

TEST_F(DialogLeavesNoMark, TheOpenButtonIsDrawnUpOnceThePointerLeftItDuringTheFileDialog) {
  auto* bar = dynamic_cast<ui::ToolBar*>(Frame().StandardBar);
  ASSERT_NE(bar, nullptr);
  const draw::Image up = testhooks::ShownImage(*bar);
  ASSERT_FALSE(up.IsNull());
  std::vector<ui::Rect> places;
  bar->LayoutButtons(bar->GetClientRect().Width(), &places);
  ui::Rect open{};
  for (int i = 0; i < bar->GetButtonCount() && i < static_cast<int>(places.size()); ++i)
    if (bar->GetButtonId(i) == ui::ID_FILE_OPEN) open = places[static_cast<std::size_t>(i)];
  ASSERT_FALSE(open.IsEmpty()) << "no Open button";
  const ui::Point onOpen = bar->ClientToScreen({(open.left + open.right) / 2, (open.top + open.bottom) / 2});
  const ui::Point away = Frame().RawView()->ClientToScreen({200, 100});

  PointerTo(onOpen);
  EXPECT_NE(DifferenceOnceSettled(*bar, up, true), "") << "the button under the pointer is drawn as at rest";
  // In the file dialog: the pointer goes away, then Escape.
  bool escaped = false;
  testhooks::SetRepeatingTask(50, [&] {
    if (escaped) return;
    const std::uint64_t active = xdesk::ManagerActiveWindow();
    for (const auto& w : testhooks::ShownTopLevelWindows())
      if (w.mapped && !w.isMain && w.nativeId == active) {
        PointerTo(away);
        xdesk::TypeKey("Escape");
        escaped = true;
      }
  });
  xdesk::ClickScreenAt(onOpen.x, onOpen.y);
  ASSERT_TRUE(testhooks::WaitUntil([&] { return escaped; }, kWaitMs)) << "the file dialog did not open";
  testhooks::SetRepeatingTask(0, {});
  ASSERT_TRUE(MainWindowHoldsTheKeyboard());
  EXPECT_EQ(DifferenceOnceSettled(*bar, up), "") << "the Open button is still drawn under the pointer";
}

}  // namespace
