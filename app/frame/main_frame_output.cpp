// Bitmap output, printing of the raw window, the Help menu's manuals and the About window of
// the main frame.
#include <memory>
#include <string>

#include "app/stored_settings/frame_globals.h"
#include "app/frame/help_commands.h"
#include "app/frame/lyr_about.h"
#include "app/frame/lyr_dlg_bitmap.h"
#include "app/frame/lyr_splitter_wnd.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/frame/window_command_states.h"
#include "app/raw/raw_dummy_view.h"
#include "app/results/hypnogram_printing.h"
#include "common/draw/fyn_bitmap.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/res/resource_store.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/window_image.h"

namespace {
constexpr std::uint32_t kIdBitmapOutput = 32982;
constexpr std::uint32_t kIdHelpTopics = 33153;
constexpr std::uint32_t kIdVideoOptionHelp = 33126;
constexpr std::uint32_t kStrPrintFailed = 63480;
constexpr std::uint32_t kStrFailToMakeFile = 61403;  // "Failer to make file."
}  // namespace

// Binds the output commands. Bitmap output is enabled only with a recording loaded (DocumentLoaded
// == 1), no screening running, no report dialog and no Multi-screening window. Printing, Help
// topics and About get no update handler here.
void CMainFrame::MapOutputCommands() {
  MapCommand(kIdBitmapOutput, [this] { OnBitmapOutput(); });
  MapUpdate(kIdBitmapOutput, [this](ui::CmdUI& cmd) {
    cmd.Enable(DocumentLoaded == 1 && ScreeningRunning == 0 && !IsReportDlgOpen() && MultiScreeningDlg == nullptr);
  });
  MapCommand(ID_PRINT_RAW, [this] { OnFilePrint(); });
  MapCommand(kIdHelpTopics, [this] { OnHelpTopics(); });
  MapCommand(kIdVideoOptionHelp, [this] { OnVideoOptionHelp(); });
  // The video option help is available whenever no screening runs, with or without a recording.
  MapUpdate(kIdVideoOptionHelp, [](ui::CmdUI& cmd) { cmd.Enable(ScreeningRunning == 0); });
  MapCommand(ui::ID_APP_ABOUT, [this] { OnAbout(); });
}

// Maps the choice made in LyrDlgBitmap to a window. 0 is the whole frame, 1 the outer splitter's
// first pane, and 2 and 3 the inner splitter's first-row panes. A missing splitter or any other
// value gives nullptr.
ui::Window* CMainFrame::BitmapOutputWindow(int choice) {
  switch (choice) {
    case 0: return this;
    case 1: return outerSplitter_ ? outerSplitter_->GetPane(0, 0) : nullptr;
    case 2: return innerSplitter_ ? innerSplitter_->GetPane(0, 0) : nullptr;
    case 3: return innerSplitter_ ? innerSplitter_->GetPane(0, 1) : nullptr;
    default: return nullptr;
  }
}

// Returns 0 for no window, an empty client area, a null image or a failed transaction; otherwise
// it returns WriteBitmap's result.
int CMainFrame::SaveWindowBitmap(int choice, const std::string& path) {
  ui::Window* window = BitmapOutputWindow(choice);
  if (window == nullptr) return 0;
  // Repaints the chosen window at once, so the captured image shows its current contents.
  window->Invalidate();
  window->UpdateWindow();
  const ui::Rect rect = window->GetClientRect();
  if (rect.IsEmpty()) return 0;
  // The window as it shows, its views, controls and bars included.
  draw::Image surface = ui::RenderWindowImage(*window);
  if (surface.IsNull()) return 0;
  draw::Dc dc(surface);
  Invalidate(true);
  UpdateWindow();
  // The bitmap covers the client rectangle taken before the capture, read from the device context
  // over the rendered image.
  FynSaveBitmapFile bitmap(&dc, rect, nullptr, path.c_str());
  if (bitmap.InitTransaction() != 1) return 0;
  return bitmap.WriteBitmap();
}

void CMainFrame::OnBitmapOutput() {
  // Settings are written before the target dialog. The second write runs only after the target was
  // confirmed, whether or not a file was then chosen.
  WriteResumeFile();
  LyrDlgBitmap target(this);
  if (target.DoModal() != ui::IDOK) return;
  // Asks before overwriting an existing file and starts in the last folder used.
  ui::FileDialog save(false, "bmp", {}, ui::OFN_OVERWRITEPROMPT | ui::OFN_HIDEREADONLY, "Bitmap(*.bmp)|*.bmp||", this);
  save.SetInitialFolder(LastFolderPath);
  if (save.DoModal() == ui::IDOK) {
    const std::string path = save.GetPathName();
    // A bitmap that could not be written (a folder gone or read-only) is told, with its path,
    // rather than left for the user to find missing.
    if (SaveWindowBitmap(target.target, path) == 0)
      ui::MessageBox(res::LoadString(kStrFailToMakeFile) + "\n" + path, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
  WriteResumeFile();
}

void CMainFrame::OnHelpTopics() { OpenHelpTopics(); }

void CMainFrame::OnVideoOptionHelp() { OpenVideoOptionHelp(); }

void CMainFrame::OnAbout() { ShowAboutWindow(); }

// ---- Printing ----------------------------------------------------------------------------------

int CMainFrame::OnFilePrint() {
  // Returns 1 only when starting the page, ending it and ending the document all report Ok; every
  // other way out returns 0.
  LyrRawDummyView* view = RawView();
  if (view == nullptr) return 0;
  ui::PrintDialog dlg(this);
  if (dlg.DoModal() != ui::IDOK) return 0;
  draw::PrintStatus status = draw::PrintStatus::Ok;
  std::unique_ptr<draw::PrintJob> job = dlg.OpenJob(&status);
  // A refused job shows no box here; any other failure to open a job shows the print-failed box.
  if (!job) {
    // (A file refused as no file to write was told by its path and what it is.)
    if (status != draw::PrintStatus::Refused) ui::MessageBoxId(kStrPrintFailed, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 0;
  }
  int ok = job->StartPage() == draw::PrintStatus::Ok ? 1 : 0;
  if (ok != 0) {
    ::OnBeginPrinting(job->GetDc());
    view->PrintRawWindow(job->GetDc(), job->PageRect());
    ::OnEndPrinting();
    ok = job->EndPage() == draw::PrintStatus::Ok && job->EndDoc() == draw::PrintStatus::Ok ? 1 : 0;
  }
  // Reached only once a job was opened, so PrintTarget is reset after both success and failure.
  PrintTarget = 0;
  // Any failed step aborts the job and reports one print-failed box, whichever step failed.
  if (ok == 0) {
    job->Abort();
    ui::MessageBoxId(kStrPrintFailed, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }
  return ok;
}
