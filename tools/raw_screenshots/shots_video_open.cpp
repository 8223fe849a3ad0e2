// File > "Video file Open..." as a user runs it: the main window with the video pane showing
// the chosen file's picture (frame 0 as it opens, then stepped to frame 3) while the
// synchronisation dialog asks for its moment, then the FFT tab's epoch spectra with that video open.
#include <cstdio>
#include <filesystem>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/frame/window_command_states.h"
#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "sample_video.h"
#include "shots.h"

namespace {

bool Save(const draw::Image& img, const std::string& path) {
  const bool ok = img.SavePng(path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  return ok;
}

// The main window with a top-level dialog drawn where it stands over it.
draw::Image WithDialog(ui::Window& frame, ui::Window& dialog) {
  testhooks::ProcessMessages();
  draw::Image img = testhooks::RenderWindow(frame);
  const draw::Image over = testhooks::RenderWindow(dialog);
  const ui::Rect f = frame.GetWindowRect();
  const ui::Rect d = dialog.GetWindowRect();
  draw::Dc dc(img);
  const int x = d.left - f.left;
  const int y = d.top - f.top;
  dc.DrawImage(draw::Rect{x, y, x + over.Width(), y + over.Height()}, over,
               draw::Rect{0, 0, over.Width(), over.Height()});
  return img;
}

bool ShootVideoOpen(ShotContext& c) {
  namespace fs = std::filesystem;
  LyrWorkspaceDummyView* ws = c.frame.WorkspaceView();
  if (ws == nullptr || !CVPInfoExchange::LibraryExists()) return false;
  // A camera file named after the recording, outside its set folder, by its full path as the
  // file dialog gives it (the output folder may be given relative).
  const fs::path camera = fs::absolute(fs::path(c.out) / "camera");
  fs::create_directories(camera);
  SampleVideoSpec s;
  s.path = (camera / (fs::path(c.recording).stem().string() + ".mpg")).string();
  s.width = 320;
  s.height = 240;
  s.frames = 250;
  if (!WriteSampleVideo(s)) return false;
  const std::string setFolder = fs::path(CVPInfoExchange::RangeFilePathFor(c.recording)).parent_path().string();
  const bool hadSet = fs::exists(setFolder);

  // The workspace beside the waves, as after start-up.
  const double row = PaneRowRatio, column = PaneColumnRatio;
  PaneRowRatio = 0.45;
  PaneColumnRatio = 0.3;
  c.frame.LayoutPanes();
  testhooks::AnswerFileDialog(ui::IDOK, {s.path});
  c.frame.OnCmdMsg(ID_VIDEO_FILE_OPEN, ui::CmdMode::Execute, nullptr);
  bool ok = c.frame.VideoSyncDlg != nullptr;
  if (ok) {
    // Frame 0 as the dialog comes up, before any step.
    ok &= Save(WithDialog(c.frame, *c.frame.VideoSyncDlg), c.out + "/video_open_sync_frame0.png");
    for (int n = 0; n < 3; ++n) testhooks::ClickControl(ws->VideoPane.Bar(), LyrWorkspaceDlgVideoBar::kFrameForward);
    testhooks::ProcessMessages();
    ws->VideoPane.RefreshSurface();
    ok &= Save(WithDialog(c.frame, *c.frame.VideoSyncDlg), c.out + "/video_open_sync.png");
    if (LyrWorkspaceVideoBaseView* base = ws->VideoPane.Base())
      ok &= Save(testhooks::RenderWindow(*base), c.out + "/video_open_sync_pane.png");
    // Cancelled: no range file is written for the generated night.
    c.frame.VideoSyncDlg->ClickButton(ui::IDCANCEL);
    testhooks::ProcessMessages();
  }
  // The same file opened as a set of the recording, then the FFT tab.
  if (ok && ws->Video.LoadVideoDll() != 0 && ws->Video.InitVideoDll() != 0 &&
      ws->Video.LoadVideoFileTable(s.path) != 0) {
    ws->PrepareVideoWindow();
    ws->Video.OpenVideo(0);
    // The epoch spectra of the first two channels.
    c.doc.Params.fftPageSelection.flags = {};
    for (int ch = 0; ch < 2 && ch < c.doc.RecordInfo.channelCount; ++ch)
      c.doc.Params.fftPageSelection.flags[static_cast<std::size_t>(ch)] = 1;
    c.doc.CalcEpochFFTData();
    c.frame.WorkspaceTabs.SelectPane(3);
    c.frame.WorkspaceTabs.ShowSelectedPane(3);
    testhooks::ProcessMessages();
    ok &= Save(testhooks::RenderWindow(c.frame), c.out + "/video_open_fft_tab.png");
  }
  ws->Video.UnloadVideoDll();
  c.frame.WorkspaceTabs.SelectPane(0);
  c.frame.WorkspaceTabs.ShowSelectedPane(0);
  PaneRowRatio = row;
  PaneColumnRatio = column;
  c.frame.LayoutPanes();
  fs::remove_all(camera);
  if (!hadSet) fs::remove_all(setFolder);
  return ok;
}

const ShotRegistrar kVideoOpen("video_open", ShootVideoOpen);

}  // namespace
