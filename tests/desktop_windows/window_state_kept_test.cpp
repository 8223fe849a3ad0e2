// The main window's size and state on a real X server with openbox, read from the server as the
// window manager left them: maximised at its first showing; after that each road that activates
// the frame (a request from another program, an epoch-offset button, a frame bar box closing,
// File > Open of the recording already open) leaves the size and state the user gave it, and a
// minimised window comes back as it was before.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/frame/remote_screening.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/messages.h"
#include "tests/desktop_windows/night_on_the_desktop.h"
#include "tests/support/remote_request.h"

namespace {

using xdesk::Xdo;

using xdesk::Placement;
using xdesk::PlacementOf;

bool Viewable(std::uint64_t id) { return xdesk::MapState(id) == "IsViewable"; }

class WindowStateKept : public NightOnTheDesktop {
 protected:
  void SetUp() override {
    NightOnTheDesktop::SetUp();
    if (!xdesk::WindowManagerRuns()) GTEST_SKIP() << "the title bar and the window's state are the window manager's";
    ASSERT_TRUE(Frame().IsListeningForRemoteRequests());
  }
  // What the program asked of the window manager has been carried out: it handles the requests of
  // its clients in order, and this one waits for its answer.
  void Settle() {
    testhooks::ProcessMessages();
    Xdo("windowactivate --sync " + xdesk::Hex(mainId_));
    testhooks::ProcessMessages();
  }
  // The window maximised or restored as the user does it: a double click on its title bar.
  void MaximiseByTitleBar(bool maximised) {
    Settle();
    if (PlacementOf(mainId_).maximised == maximised) return;
    const std::vector<int> frame = xdesk::FrameExtents(mainId_);
    ASSERT_EQ(frame.size(), 4u);
    const Placement p = PlacementOf(mainId_);
    Xdo("mousemove " + std::to_string(p.x + 400) + " " + std::to_string(p.y - frame[2] / 2) +
        " click --repeat 2 --delay 80 1");
    const std::uint64_t id = mainId_;
    ASSERT_TRUE(testhooks::WaitUntil([id, maximised] { return PlacementOf(id).maximised == maximised; }, kWaitMs))
        << "the double click on the title bar left the window " << PlacementOf(mainId_);
    Settle();
  }
  // The window restored, then sized and placed by the user.
  void RestoreAndSize() {
    ASSERT_NO_FATAL_FAILURE(MaximiseByTitleBar(false));
    Xdo("windowsize --sync " + xdesk::Hex(mainId_) + " 1100 640");
    Xdo("windowmove --sync " + xdesk::Hex(mainId_) + " 70 50");
    Settle();
    const Placement sized = PlacementOf(mainId_);
    ASSERT_FALSE(sized.maximised);
    ASSERT_EQ(sized.width, 1100);
    ASSERT_EQ(sized.height, 640);
  }
  void Minimise() {
    Xdo("windowminimize --sync " + xdesk::Hex(mainId_));
    const std::uint64_t id = mainId_;
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !Viewable(id); }, kWaitMs)) << "the window stayed on the screen";
    testhooks::ProcessMessages();
  }
  // A request from another program naming the recording open now: screened, its end told in a
  // box the user closes.
  void RequestTheOpenRecording() {
    const std::int64_t answer = remotereq::SendClosingBoxes(night_);
    EXPECT_EQ(answer, kRemoteAnswerDone) << "answered " << answer;
  }
  // A click on a control of the frame bar, through the server.
  void ClickFrameBarItem(int id) {
    LyrFrameBar* bar = Frame().EpochBar;
    ASSERT_NE(bar, nullptr);
    const ui::Rect r = bar->Item(id).GetRectInOwner();
    ASSERT_FALSE(r.IsEmpty());
    const ui::Point at = bar->ClientToScreen(r.CenterPoint());
    xdesk::ClickScreenAt(at.x, at.y);
  }
};

TEST_F(WindowStateKept, TheFirstShowingIsMaximised) {
  Settle();
  EXPECT_TRUE(PlacementOf(mainId_).maximised) << PlacementOf(mainId_);
}

// Each road that activates the frame, in the window the user restored and sized: the server's
// geometry and the window manager's state are those from before.
TEST_F(WindowStateKept, AnActivationKeepsTheSizeTheUserGaveTheWindow) {
  struct Road {
    const char* name;
    std::function<void()> take;
  } roads[] = {
      {"a request naming the open recording", [this] { RequestTheOpenRecording(); }},
      {"the epoch-offset button 0 of the frame bar",
       [this] {
         // Offset 0 is the middle one of the eleven (-5 .. +5).
         ClickFrameBarItem(LyrFrameBar::kFirstStageButton + 5);
         testhooks::WaitUntil([this] { return testhooks::ActiveNativeWindowId() == mainId_; }, kWaitMs);
       }},
      {"the frame bar's Show type box opened and closed by Escape",
       [this] {
         ClickFrameBarItem(LyrFrameBar::kShowTypeCombo);
         Settle();
         Xdo("key Escape");
         testhooks::ProcessMessages();
       }},
      {"File > Open of the open recording",
       [this] {
         testhooks::AnswerFileDialog(ui::IDOK, {night_});
         ASSERT_TRUE(ui::ExecuteCommand(Frame(), ui::ID_FILE_OPEN));
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // Each road starts from the window the user restored and sized.
    ASSERT_NO_FATAL_FAILURE(RestoreAndSize());
    const Placement before = PlacementOf(mainId_);
    road.take();
    Settle();
    EXPECT_EQ(PlacementOf(mainId_), before);
  }
  EXPECT_EQ(Doc().GetPathName(), night_);
}

// A minimised window that a request brings back comes back as it was: at the size the user gave
// it, or maximised.
TEST_F(WindowStateKept, AMinimisedWindowComesBackAsItWas) {
  for (const bool restoredFirst : {true, false}) {
    SCOPED_TRACE(restoredFirst ? "restored and sized before it was minimised" : "maximised when it was minimised");
    if (restoredFirst) {
      ASSERT_NO_FATAL_FAILURE(RestoreAndSize());
    } else {
      ASSERT_NO_FATAL_FAILURE(MaximiseByTitleBar(true));
    }
    const Placement before = PlacementOf(mainId_);
    ASSERT_EQ(before.maximised, !restoredFirst) << before;
    ASSERT_NO_FATAL_FAILURE(Minimise());
    RequestTheOpenRecording();
    const std::uint64_t id = mainId_;
    ASSERT_TRUE(testhooks::WaitUntil([id] { return Viewable(id); }, kWaitMs)) << "the request left the window minimised";
    Settle();
    EXPECT_EQ(PlacementOf(mainId_), before);
  }
}

}  // namespace
