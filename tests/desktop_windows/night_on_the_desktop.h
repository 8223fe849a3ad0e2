#pragma once
// A program on a real desktop (Xvfb, with or without a window manager) with a small night open,
// its main window framed.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app_shell/app_fixture.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/support/suite_night.h"

class NightOnTheDesktop : public AppTest {
 protected:
  static constexpr int kWaitMs = 8000;  // the longest a window may take to show under the sanitizers

  void SetUp() override {
    AppTest::SetUp();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run by under_window_manager.sh";
    ASSERT_TRUE(Start());
    night_ = folder_->Path() + "/night.fyd";
    ASSERT_TRUE(WriteSmallNight(night_, 0.1));
    ASSERT_NE(app_->OpenDocumentFile(night_), nullptr);
    mainId_ = testhooks::NativeWindowId(Frame());
    const std::uint64_t id = mainId_;
    ASSERT_TRUE(testhooks::WaitUntil([id] { return !xdesk::FrameExtents(id).empty(); }, kWaitMs));
    testhooks::Reset();
  }
  void TearDown() override {
    testhooks::SetRepeatingTask(0, {});
    AppTest::TearDown();
  }

  // The button held through the server let go on the other desktop: the desktop switched (the
  // window `away` leaves the screen), the button let go there, and switched back (the window
  // `back` is on the screen again).
  static void LetGoOnTheOtherDesktop(std::uint64_t away, std::uint64_t back) {
    xdesk::Xdo("set_desktop 1");
    ASSERT_TRUE(testhooks::WaitUntil([away] { return xdesk::MapState(away) != "IsViewable"; }, kWaitMs))
        << "the window manager left the window on the screen";
    xdesk::Xdo("mouseup 1");
    xdesk::Xdo("set_desktop 0");
    ASSERT_TRUE(testhooks::WaitUntil([back] { return xdesk::MapState(back) == "IsViewable"; }, kWaitMs));
  }

  std::string night_;
  std::uint64_t mainId_ = 0;
};
