// What a screening run greys while it runs comes back when it ends: a command and the floating
// windows' close boxes refused during the run, every control and command of every window then
// offered or greyed as a fresh start with the same night and result file shows them.
#include <string>
#include <vector>

#include "app/frame/main_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/ui/messages.h"
#include "platform/ui/running_work.h"
#include "screening_fixture.h"
#include "tests/support/enabled_states.h"
#include "tests/support/float_close_boxes.h"
#include "tests/support/menu_commands.h"

namespace {

std::vector<ui::Frame*> FramesOfRun(CMainFrame& frame) {
  return {&frame, frame.WorkspaceView()->Frame(), frame.TrendView()->Frame()};
}

}  // namespace

TEST_F(ScreeningTest, WhatTheRunGreyedComesBackAsAFreshStartShowsIt) {
  const std::vector<floatclose::Floating> floats = floatclose::FloatEveryOrFail(Frame());

  // Sleep > Screening..., Stage/Parameter: the run, with the loop gone idle under it (the bars
  // take the work's greying), a held command and the close boxes refused with the word.
  LyrDlgScreening& dlg = OpenScreening();
  Doc().ScreeningConditions[0].resultPath = OutPath("night.raf");
  ASSERT_TRUE(dlg.ClickButton(IDC_SCR_STAGE_PARAMETER));
  ASSERT_EQ(RunTimer(3), 3);
  ui::RunIdleNow();
  testhooks::Reset();
  const std::string refused = workend::RefuseAHeldCommand(Frame());
  for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Held))
    ADD_FAILURE() << "running: " << fault;
  ui::RunIdleNow();
  RunTimer();
  ASSERT_EQ(ScreeningRunning, 0);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), "Screening complete.");
  // OK, then Close; the floating windows dock by their close boxes.
  dlg.OnCancel();
  for (const std::string& fault : floatclose::PressCloseBoxes(floats, floatclose::Fate::Docks))
    ADD_FAILURE() << "after the run: " << fault;
  const enabledstates::States after = enabledstates::Read(FramesOfRun(Frame()));
  const int epoch = Doc().CurrentEpoch;
  ASSERT_GT(after.size(), 150u) << "the menus and bars of the three windows";

  // A fresh start with the night and the run's result file.
  Frame().WriteResumeFile();
  Stop();
  ASSERT_TRUE(Start());
  EpochSeconds = 30;
  PageSeconds = 30 * kPerPage;
  ASSERT_NE(ui::App::Current()->OpenDocumentFile(*night_, false), nullptr);
  Frame().OpenResultFile(OutPath("night.raf"));
  // At the epoch the run left the page on.
  Frame().SetPageByEpoch(epoch / kPerPage, epoch);
  Frame().UpdateFrameBarTime();
  const enabledstates::States fresh = enabledstates::Read(FramesOfRun(Frame()));
  for (const std::string& d : enabledstates::Differences(after, fresh))
    ADD_FAILURE() << "after a screening in which \"" << refused << "\" and the close boxes were refused: " << d;
}
