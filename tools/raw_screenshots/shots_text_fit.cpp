// Pictures of windows whose texts must show whole, in English and Japanese: the Other
// settings' Mark and FFT pages (the trigger directions, the channel list), and the open file
// dialog with the recording's folder listed (its size column). The dialog is taken from the
// screen as the window system shows it.
#include <cstdio>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/settings/lyr_raw_dlg_other.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/messages.h"
#include "tools/raw_screenshots/shots.h"

namespace {

bool ShootLanguage(ShotContext& c, const std::string& suffix) {
  bool ok = true;
  {
    LyrRawDlgOther other(&c.frame);
    other.m_pDoc = &c.doc;
    if (other.CreateModeless(&c.frame)) {
      for (const auto& [tab, name] : {std::pair{1, "mark"}, std::pair{2, "fft"}}) {
        other.Item(IDC_OTHER_TAB).SetCurSel(tab);
        ui::NotifyHeader h{IDC_OTHER_TAB, ui::TCN_SELCHANGE};
        other.SendMessage(ui::WM_NOTIFY, 0, reinterpret_cast<std::intptr_t>(&h));
        testhooks::ProcessMessages();
        const std::string path = c.out + "/other_" + name + "_page" + suffix + ".png";
        ok = testhooks::RenderWindowToPng(other, path) && ok;
        std::printf("%s\n", path.c_str());
      }
      other.DestroyWindow();
    } else {
      ok = false;
    }
  }
  // File > Open in the recording's folder, as the screen shows it.
  LastFolderPath = sys::FolderOf(c.recording);
  const std::string screen = c.out + "/file_open_dialog" + suffix + ".png";
  testhooks::RunLater(1500, [screen] {
    testhooks::RenderScreenToPng(screen);
    testhooks::CloseActiveModal();
  });
  ui::ExecuteCommand(c.frame, 57601);
  testhooks::ProcessMessages();
  std::printf("%s\n", screen.c_str());
  return ok;
}

bool ShootTextFit(ShotContext& c) {
  bool ok = ShootLanguage(c, "");
  res::SetLanguage(res::Language::Japanese);
  ok = ShootLanguage(c, "_ja") && ok;
  res::SetLanguage(res::Language::English);
  return ok;
}

ShotRegistrar reg("text_fit", ShootTextFit);

}  // namespace
