// The result file's save dialog on a real desktop (Xvfb and openbox, run by
// under_window_manager.sh): with the keyboard in the range panel's Epoch field, `12a` typed by
// keys and then Escape close the whole dialog as Cancel; the panel does not hide alone and
// leave the file dialog open with a text the user cannot see.
#include <cstdlib>
#include <string>

#include "app/results/lyr_dlg_result_file.h"
#include "app/results/result_strings.h"
#include "app/widgets/lyr_dlg_time_point.h"
#include "platform/res/resource_store.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/dialog.h"
#include "tests/desktop_windows/night_on_the_desktop.h"

namespace {

using PanelOnTheDesktop = NightOnTheDesktop;

TEST_F(PanelOnTheDesktop, EscapeInTheRangePanelsEpochFieldCancelsTheSaveDialog) {
  LyrDlgResultFileOpenSaveWithRange dlg("RAF", "night", ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT,
                                        res::LoadString(kIdsResultFileFilter), &Frame());
  dlg.m_pDoc = &Doc();
  dlg.SetInitialFolder(folder_->Path());
  enum class Step { WaitForDialog, Typed, Escaped } step = Step::WaitForDialog;
  std::uint64_t fileDialog = 0;
  bool panelHid = false, timedOut = false;
  int ticks = 0;
  dlg.onPanelReady = [&](LyrDlgResultFileOpenSaveWithRange& d) {
    LyrResultRangePanel* range = d.Panel();
    testhooks::SetRepeatingTask(20, [&, range] {
      std::uint64_t shown = 0;
      for (const auto& w : testhooks::ShownTopLevelWindows())
        if (w.window == nullptr && !w.isMain && w.mapped) shown = w.nativeId;
      if (shown == 0) return;
      ++ticks;
      switch (step) {
        case Step::WaitForDialog:
          // Typed by keys once the window manager has given the dialog the keyboard.
          if (xdesk::ManagerActiveWindow() != shown) return;
          fileDialog = shown;
          range->StartPanel()->SetDlgItemText(IDC_TP_EPOCH, "");
          range->StartPanel()->Item(IDC_TP_EPOCH).SetFocus();
          std::system("xdotool type --delay 20 12a >/dev/null 2>&1");
          step = Step::Typed;
          ticks = 0;
          return;
        case Step::Typed:
          if (range->StartPanel()->GetDlgItemText(IDC_TP_EPOCH) != "12a") {
            if (ticks == 100) {
              timedOut = true;
              testhooks::CloseTopLevel(shown);
            }
            return;
          }
          xdesk::TypeKey("Escape");
          step = Step::Escaped;
          ticks = 0;
          return;
        case Step::Escaped:
          panelHid = panelHid || !range->StartPanel()->IsWindowVisible() || !range->IsWindowVisible();
          // Still open two seconds later: closed by its close box, the test failed.
          if (ticks == 100) {
            timedOut = true;
            testhooks::CloseTopLevel(shown);
          }
          return;
      }
    });
  };
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  testhooks::SetRepeatingTask(0, {});
  EXPECT_NE(fileDialog, 0u) << "the file dialog never held the keyboard";
  EXPECT_EQ(step, Step::Escaped) << "12a never reached the Epoch field";
  EXPECT_FALSE(timedOut) << "Escape left the file dialog open";
  EXPECT_FALSE(panelHid) << "Escape hid the panel alone";
  EXPECT_EQ(dlg.GetPathName(), "");
  EXPECT_TRUE(testhooks::ShownMessageBoxes().empty());
}

}  // namespace
