// Every window a user opens from the menus of the program, the trend window and the workspace
// window, in both languages, on an ordinary laptop screen and on a full-HD one: each dialog and
// floating window lies wholly inside the screen, no control lies on another and every text
// shows whole, in the place and at the size the program gives it. The sleep-disturbance pages
// are looked at as the user switches to them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "app_shell/app_fixture.h"
#include "platform/testing/ui_testing.h"
#include "tests/screen_fit/screen_size.h"
#include "tests/support/menu_commands.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"

namespace {

// Commands that leave the program, change its edition or start another program.
const std::set<std::uint32_t> kNotTried = {57665, 57600, 33165, 33170, 33167, 33153, 33126};

class LayoutFit : public ScreenTest {
 protected:
  // The window lies inside the screen; its controls show whole and apart.
  void ExpectFits(ui::Window& w, const std::string& where) {
    const ui::Rect r = w.GetWindowRect();
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= screen_.width && r.bottom <= screen_.height)
        << where << " \"" << w.GetWindowText() << "\" at " << Show(r) << " on a " << screen_.width << "x"
        << screen_.height << " screen";
    for (const auto& p : testhooks::FindUnfittedControls(w))
      ADD_FAILURE() << where << " \"" << w.GetWindowText() << "\", control " << p.controlId << " \"" << p.text
                    << "\": " << p.problem;
  }

  // Runs every enabled command of the menu through the target's routing; every modal dialog is
  // looked at as it opens (then cancelled), every other window after the command.
  void TryMenu(const ui::Menu& menu, ui::Window& target, ui::CommandTarget& router, const std::string& name) {
    for (const menuwalk::MenuCommand& command : menuwalk::MenuCommandsOf(menu)) {
      const std::uint32_t id = command.id;
      if (id == 0) continue;
      if (kNotTried.count(id) != 0) continue;
      ui::CmdUI state(id);
      if (router.OnCmdMsg(id, ui::CmdMode::Update, &state) && !state.IsEnabled()) continue;
      const std::string where = name + " command " + std::to_string(id);
      testhooks::ScriptEveryDialog([this, where](ui::Dialog& d) {
        // Shown, as the user sees it: panels embedded in it are laid out as it shows.
        d.ShowWindow(ui::SW_SHOW);
        testhooks::ProcessMessages();
        ExpectFits(d, where + ", dialog " + std::to_string(d.TemplateId()));
        d.ShowWindow(ui::SW_HIDE);
      });
      target.SendMessage(ui::WM_COMMAND, id, 0);
      testhooks::ProcessMessages();
      for (ui::Window* w : testhooks::VisibleWindows()) {
        ExpectFits(*w, where + ", window");
        if (auto* d = dynamic_cast<ui::Dialog*>(w)) d->SendMessage(ui::WM_CLOSE, 0, 0);
      }
      testhooks::ProcessMessages();
      for (const testhooks::ShownWindow& shown : testhooks::ShownWindows())
        EXPECT_TRUE(shown.rect.left >= 0 && shown.rect.top >= 0 && shown.rect.right <= screen_.width &&
                    shown.rect.bottom <= screen_.height)
            << where << ": \"" << shown.title << "\" (template " << shown.templateId << ") opened at "
            << Show(shown.rect);
      testhooks::Reset();
    }
  }

};

TEST_P(LayoutFit, EveryWindowOfTheMenusFitsTheScreenAndShowsItsControls) {
  ASSERT_TRUE(OpenMaximisedNight());
  CMainFrame& frame = Frame();
  ASSERT_NE(frame.GetMenu(), nullptr);
  TryMenu(*frame.GetMenu(), frame, frame, "main");
  LyrTrendFrame* trend = frame.TrendView() != nullptr ? frame.TrendView()->Frame() : nullptr;
  ASSERT_NE(trend, nullptr);
  ASSERT_NE(trend->GetMenu(), nullptr);
  TryMenu(*trend->GetMenu(), *trend, *trend, "trend");
  LyrWorkspaceFrame* workspace = frame.WorkspaceView() != nullptr ? frame.WorkspaceView()->Frame() : nullptr;
  ASSERT_NE(workspace, nullptr);
  ASSERT_NE(workspace->GetMenu(), nullptr);
  TryMenu(*workspace->GetMenu(), *workspace, *workspace, "workspace");
}

// Both pages of the sleep-disturbance setup as the user switches between them, in the
// screening context where every control shows.
TEST_P(LayoutFit, SleepDisturbancePagesShowTheirControlsApart) {
  ASSERT_TRUE(OpenMaximisedNight());
  Frame().OpenDlgDisturbFormRecognition(1);
  LyrRawDlgSleepDisturbanceParent* dlg = Frame().SleepDisturbanceParentDlg;
  ASSERT_NE(dlg, nullptr);
  for (int page : {0, 1}) {
    dlg->Item(IDC_SD_TAB).SetCurSel(page);
    ui::NotifyHeader h{IDC_SD_TAB, ui::TCN_SELCHANGE};
    dlg->SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
    testhooks::ProcessMessages();
    ExpectFits(*dlg, "sleep-disturbance page " + std::to_string(page + 1));
  }
  Frame().CloseSleepDisturbanceParentDlg(2);
  testhooks::ProcessMessages();
}

// The search lists with clock times (date and time): every column shows its rows whole.
TEST_P(LayoutFit, SearchListsShowTheirRowsWhole) {
  ASSERT_TRUE(OpenMaximisedNight());
  const std::uint16_t clock = ClockTimeDisplay;
  ClockTimeDisplay = 1;
  LyrWorkspaceAreaSearchTabCtrl& search = *Frame().WorkspaceTabs.SearchStrip;
  Frame().WorkspaceTabs.SelectPane(9);
  Frame().WorkspaceTabs.ShowSelectedPane(9);
  search.StagePane->SearchStage(0);  // the unscored night: every epoch is a row
  testhooks::Reset();
  ASSERT_GT(search.StagePane->List().GetCount(), 10);
  ExpectFits(*search.StagePane, "stage search");
  Frame().WorkspaceTabs.SelectPane(10);
  Frame().WorkspaceTabs.ShowSelectedPane(10);
  search.EventPane->UpdateEventList();
  ExpectFits(*search.EventPane, "event list");
  ClockTimeDisplay = clock;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutFit,
    ::testing::Combine(::testing::Bool(), ::testing::Values(Screen{1366, 768}, Screen{1920, 1080})),
    ScreenTestName);

}  // namespace
