// The wave page in a small main window (800 x 700), as it pages and in Divided FFT mode: the
// scale bars' value labels on the right of the page that would run together are left out.
// And the dialogs whose report lists show all their columns: Channel Display Information,
// Type and Calibration.
#include <cstdio>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "tools/raw_screenshots/shots.h"

namespace {

constexpr std::uint32_t kCmdDividedFft = 33077;

bool Save(ui::Window& window, const std::string& path) {
  testhooks::ProcessMessages();
  testhooks::RenderWindow(window);  // the page computes its values as it is drawn
  const bool ok = testhooks::RenderWindowToPng(window, path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  return ok;
}

bool ShootLabelFit(ShotContext& c) {
  CMainFrame& frame = c.frame;
  bool ok = true;
  frame.MoveWindow(ui::Rect{0, 0, 800, 700});
  frame.RefreshAllViews(-1);
  ok = Save(frame, c.out + "/raw_800x700.png") && ok;

  // Divided FFT on the first channel.
  c.doc.Params.fftPageChannels.channels = {0, -1, -1};
  ui::ExecuteCommand(frame, kCmdDividedFft);
  frame.RefreshAllViews(-1);
  ok = Save(frame, c.out + "/raw_800x700_divided_fft.png") && ok;
  if (DividedFftMode != 0) ui::ExecuteCommand(frame, kCmdDividedFft);
  frame.MoveWindow(ui::Rect{0, 0, 1600, 1000});

  // Each dialog drawn once its loop shows it, then closed.
  const struct {
    std::uint32_t command;
    const char* file;
  } dialogs[] = {{32777, "/channel_display_information.png"}, {32782, "/type.png"}, {33035, "/calibration.png"}};
  for (const auto& d : dialogs) {
    const std::string path = c.out + d.file;
    testhooks::RunLater(400, [&ok, path] {
      for (ui::Window* w : testhooks::VisibleWindows())
        if (auto* dlg = dynamic_cast<ui::Dialog*>(w); dlg != nullptr && dlg->IsModal()) {
          ok = testhooks::RenderWindowToPng(*dlg, path) && ok;
          std::printf("%s\n", path.c_str());
        }
      testhooks::CloseActiveModal();
    });
    ui::ExecuteCommand(frame, d.command);
  }
  return ok;
}

ShotRegistrar reg("label_fit", &ShootLabelFit);

}  // namespace
