// Every window a user opens from the menus of the program, the trend window and the workspace
// window, in both languages, on an ordinary laptop screen and on a full-HD one, and on the
// laptop screen every window the push buttons and list rows of those windows open in turn, four
// deep (Screening's Logic, Waveform recognition, Sleep disturbance and Other, Multi-screening's,
// the reports'),
// each with every page of its tab rows shown as the user switches to it: each dialog and
// floating window lies wholly inside the screen, no control lies on another and every text
// shows whole, in the place and at the size the program gives it. Each window's size is
// printed as it is looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

// Push buttons that start a screening run (Screening's Stage/Parameter and Parameter): the
// walk opens windows, it runs no screening.
const std::set<int> kRunButtons = {1755, 1756};
// Windows are looked at down to four deep (a menu's window, a window one of its buttons or
// rows opens, and two more so), no deeper.
constexpr int kDeepest = 4;

class LayoutFit : public ScreenTest {
 protected:
  // The window lies inside the screen; its controls show whole and apart.
  void ExpectFits(ui::Window& w, const std::string& where) {
    const ui::Rect r = w.GetWindowRect();
    std::printf("%s \"%s\": %d x %d at (%d, %d)\n", where.c_str(), w.GetWindowText().c_str(), r.Width(), r.Height(),
                r.left, r.top);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= screen_.width && r.bottom <= screen_.height)
        << where << " \"" << w.GetWindowText() << "\" at " << Show(r) << " on a " << screen_.width << "x"
        << screen_.height << " screen";
    for (const auto& p : testhooks::FindUnfittedControls(w))
      ADD_FAILURE() << where << " \"" << w.GetWindowText() << "\", control " << p.controlId << " \"" << p.text
                    << "\": " << p.problem;
  }

  static std::string NameOf(ui::Window& w) {
    if (auto* d = dynamic_cast<ui::Dialog*>(&w); d != nullptr && d->TemplateId() != 0)
      return "dialog " + std::to_string(d->TemplateId());
    return "window";
  }

  // A window as the user reaches it: looked at, then as each page of its tab rows (its pages'
  // too) shows, then, on the laptop screen and down to kDeepest windows, every window a double
  // click on the first row of each of its lists opens and every window each of its push
  // buttons opens (its pages' too; a row's buttons with that row chosen), looked at in the
  // same way and closed again.
  void Visit(ui::Window& w, const std::string& name) {
    path_.push_back(name);
    ++depth_;
    std::string where;
    for (const std::string& step : path_) where += (where.empty() ? "" : " > ") + step;
    ExpectFits(w, where);
    if (auto* d = dynamic_cast<ui::Dialog*>(&w)) {
      ShowEveryTab(*d, where);
      if (screen_.width == 1366 && depth_ < kDeepest) {
        OpenEveryRow(*d);
        PressEveryButton(*d);
      }
    }
    --depth_;
    path_.pop_back();
  }

  static std::vector<ui::Dialog*> DialogAndPages(ui::Dialog& d) {
    std::vector<ui::Dialog*> all{&d};
    for (ui::Dialog* page : d.Pages()) all.push_back(page);
    return all;
  }

  void ShowEveryTab(ui::Dialog& d, const std::string& where) {
    for (ui::Dialog* host : DialogAndPages(d))
      for (const int id : host->ControlIds()) {
        ui::Control tabs = host->Item(id);
        if (tabs.Kind() != ui::ControlKind::Tab || !tabs.IsVisible() || !tabs.IsEnabled()) continue;
        const int count = tabs.GetCount();
        const int first = tabs.GetCurSel();
        for (int i = 0; i < count + 1; ++i) {
          // Each page, then back to the one it showed.
          const int page = i < count ? i : first;
          if (page < 0 || (i < count && i == first)) continue;
          tabs.SetCurSel(page);
          ui::NotifyHeader h{id, ui::TCN_SELCHANGE};
          host->SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
          testhooks::ProcessMessages();
          if (i < count) ExpectFits(d, where + ", tab " + std::to_string(id) + " page " + std::to_string(page + 1));
        }
      }
  }

  // Every window newly shown since `before`, looked at and closed again.
  void VisitOpened(const std::vector<ui::Window*>& before) {
    for (ui::Window* w : testhooks::VisibleWindows()) {
      if (std::find(before.begin(), before.end(), w) != before.end()) continue;
      Visit(*w, NameOf(*w));
      if (auto* opened = dynamic_cast<ui::Dialog*>(w)) opened->SendMessage(ui::WM_CLOSE, 0, 0);
      testhooks::ProcessMessages();
    }
  }

  void OpenEveryRow(ui::Dialog& d) {
    for (ui::Dialog* host : DialogAndPages(d))
      for (const int id : host->ControlIds()) {
        if (!d.IsWindowVisible()) return;  // a row ended the dialog
        ui::Control list = host->Item(id);
        const ui::ControlKind kind = list.Kind();
        if ((kind != ui::ControlKind::ReportList && kind != ui::ControlKind::ListBox && kind != ui::ControlKind::Tree) ||
            !list.IsVisible() || !list.IsEnabled())
          continue;
        const std::vector<ui::Window*> before = testhooks::VisibleWindows();
        path_.push_back("list " + std::to_string(id) + " row 1");
        // A modal dialog it opens is looked at as it opens (the script of every dialog).
        if (testhooks::DoubleClickListRow(*host, id, 0)) {
          testhooks::ProcessMessages();
          VisitOpened(before);
        }
        path_.pop_back();
      }
  }

  void PressEveryButton(ui::Dialog& d) {
    for (ui::Dialog* host : DialogAndPages(d))
      for (const int id : host->ControlIds()) {
        if (!d.IsWindowVisible()) return;  // a button ended the dialog
        if (id == ui::IDOK || id == ui::IDCANCEL || id == ui::IDHELP || kRunButtons.count(id) != 0) continue;
        ui::Control button = host->Item(id);
        if (button.Kind() != ui::ControlKind::Button || !button.IsVisible() || !button.IsEnabled()) continue;
        const std::vector<ui::Window*> before = testhooks::VisibleWindows();
        path_.push_back("button " + std::to_string(id) + " \"" + button.GetText() + "\"");
        // A modal dialog it opens is looked at as it opens (the script of every dialog).
        testhooks::ClickControl(*host, id);
        testhooks::ProcessMessages();
        VisitOpened(before);
        path_.pop_back();
      }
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
      const std::string where = name + " command " + std::to_string(id) + " (" + command.name + ")";
      path_.assign(1, where);
      testhooks::ScriptEveryDialog([this](ui::Dialog& d) {
        // Shown, as the user sees it: panels embedded in it are laid out as it shows.
        d.ShowWindow(ui::SW_SHOW);
        testhooks::ProcessMessages();
        Visit(d, NameOf(d));
        d.ShowWindow(ui::SW_HIDE);
      });
      target.SendMessage(ui::WM_COMMAND, id, 0);
      testhooks::ProcessMessages();
      for (ui::Window* w : testhooks::VisibleWindows()) {
        Visit(*w, NameOf(*w));
        if (auto* d = dynamic_cast<ui::Dialog*>(w)) d->SendMessage(ui::WM_CLOSE, 0, 0);
        testhooks::ProcessMessages();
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

  std::vector<std::string> path_;
  int depth_ = 0;  // windows on the path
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
