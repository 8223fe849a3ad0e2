// The screen as the user sees it with the vigilance-state Setup dialog open over the program
// (where the dialog opens, with its buttons on the screen), and the sleep-disturbance setup on
// its movement page (the Myoclonus group) in its place; once per language.
#include <cstdio>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/settings/lyr_raw_dlg_sleep_disturbance_parent.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_dlg_vsp.h"
#include "app/workspace/lyr_workspace_vsp_view.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/messages.h"
#include "tools/raw_screenshots/shots.h"

namespace {

bool Screen(const std::string& path, ui::Window& shown) {
  testhooks::ProcessMessages();
  const ui::Rect r = shown.GetWindowRect();
  const bool ok = testhooks::RenderScreenToPng(path);
  std::printf("%s: \"%s\" at (%d,%d)-(%d,%d), %s\n", path.c_str(), shown.GetWindowText().c_str(), r.left, r.top,
              r.right, r.bottom, ok ? "written" : "FAILED");
  return ok;
}

bool ShootLayout(ShotContext& c) {
  CMainFrame& frame = c.frame;
  frame.MoveWindow(ui::Rect{0, 0, 1600, 1000});
  frame.RefreshAllViews(-1);
  testhooks::ProcessMessages();
  bool ok = true;
  if (LyrWorkspaceVSPView* vsp = frame.WorkspaceTabs.VSPPane.get()) {
    LyrWorkspaceDlgVSPFind setup(&c.doc, vsp, &frame);
    if (setup.CreateModeless(&frame)) {
      ok = Screen(c.out + "/screen_vigilance_setup.png", setup) && ok;
      setup.DestroyWindow();
    } else {
      ok = false;
    }
  }
  frame.OpenDlgDisturbFormRecognition(1);
  if (LyrRawDlgSleepDisturbanceParent* dlg = frame.SleepDisturbanceParentDlg) {
    dlg->Item(IDC_SD_TAB).SetCurSel(1);
    ui::NotifyHeader h{IDC_SD_TAB, ui::TCN_SELCHANGE};
    dlg->SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
    ok = Screen(c.out + "/screen_sleep_disturbance_move.png", *dlg) && ok;
    frame.CloseSleepDisturbanceParentDlg(2);
    testhooks::ProcessMessages();
  }
  // The program's Open dialog: its "Look in" folder and file type whole beside the preview
  // (no question about unsaved results comes first).
  ResultModifiedState = 0;
  bool opened = false;
  testhooks::RunLater(800, [&] {
    opened = testhooks::RenderScreenToPng(c.out + "/screen_open_dialog.png");
    std::printf("%s/screen_open_dialog.png: %s\n", c.out.c_str(), opened ? "written" : "FAILED");
    testhooks::CloseActiveModal();
  });
  frame.SendMessage(ui::WM_COMMAND, 57601, 0);
  testhooks::ProcessMessages();
  return ok && opened;
}

ShotRegistrar reg("layout", &ShootLayout);

}  // namespace
