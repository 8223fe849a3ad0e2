#pragma once
// Steps the tests of the program's windows on a desktop take alike, whatever their fixture: a
// recording given its video (a sample film written beside it, File > Video file Open..., OK in the
// synchronisation) and a film of the main window started (File > AVI Output..., a file, Start with
// full frames). A step that asserts ends at its first failure: call it in ASSERT_NO_FATAL_FAILURE.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/frame/window_command_states.h"
#include "app/video/lyr_dlg_avi_compressor.h"
#include "app/video/lyr_dlg_make_avi.h"
#include "app/video/lyr_workspace_dlg_video_sync.h"
#include "app/video/video_window_size.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "sample_video.h"
#include "tests/desktop_windows/x_desktop.h"
#include "tests/support/menu_commands.h"

namespace deskvideo {

// The recording's video: a film of 60 frames, wider than the video window's bars need, written to
// `dir`/camera/night.mpg; `path` is where.
inline void WriteCameraFilm(const std::string& dir, std::string* path) {
  SampleVideoSpec clip;
  clip.path = dir + "/camera/night.mpg";
  clip.frames = 60;
  clip.width = 480;
  clip.height = 360;
  std::filesystem::create_directories(dir + "/camera");
  std::string error;
  ASSERT_TRUE(WriteSampleVideo(clip, &error)) << error;
  *path = clip.path;
}

// How File > Video file Open... is chosen: with the mouse in the frame's menu bar, or as the
// command alone.
enum class Choose { FromTheMenu, AsACommand };

// File > Video file Open... answered with `path`, then OK in the synchronisation window it shows:
// once that has gone the video is attached to the workspace. `want` is the size of the film's
// picture at its original size.
inline void OpenVideoFile(CMainFrame& frame, CQLM2_AnalyzerDoc& doc, const std::string& path, Choose how, int waitMs,
                          VideoWindowSize* want) {
  testhooks::AnswerFileDialog(ui::IDOK, {path});
  if (how == Choose::FromTheMenu) {
    ASSERT_TRUE(menuwalk::ClickBarCommand(frame, ID_VIDEO_FILE_OPEN));
    testhooks::ProcessMessages();
  } else {
    ASSERT_TRUE(ui::ExecuteCommand(frame, ID_VIDEO_FILE_OPEN));
  }
  LyrWorkspaceDlgVideoSync* sync = frame.VideoSyncDlg;
  ASSERT_NE(sync, nullptr);
  ASSERT_TRUE(testhooks::WaitUntil([sync] { return sync->IsWindowVisible(); }, waitMs));
  ASSERT_TRUE(sync->ClickButton(ui::IDOK));
  ASSERT_TRUE(testhooks::WaitUntil([&frame] { return frame.VideoSyncDlg == nullptr; }, waitMs));
  LyrWorkspaceDummyView& ws = *frame.WorkspaceView();
  ASSERT_TRUE(ws.Video.IsVideoAttached());
  *want = OriginalVideoSize(doc.VideoSplit[0], ws.Video.PictureWidth, ws.Video.PictureHeight);
}

// Whether the video window's picture is `want` large.
inline bool PictureHasSize(LyrWorkspaceDummyView& ws, const VideoWindowSize& want) {
  const LyrWorkspaceVideoBaseView* base = ws.VideoPane.Base();
  if (base == nullptr || base->Surface() == nullptr) return false;
  const ui::Rect r = base->Surface()->GetClientRect();
  return r.Width() == want.width && r.Height() == want.height;
}

// The compressor's choice, when `w` is it, answered with full frames and OK.
inline bool ChooseFullFrames(const testhooks::TopLevelWindow& w) {
  auto* choice = dynamic_cast<LyrDlgAviCompressor*>(w.window);
  if (choice == nullptr) return false;
  testhooks::ClickControl(*choice, LyrDlgAviCompressor::kFullFrames);
  testhooks::ClickControl(*choice, ui::IDOK);
  return true;
}

// From now on the compressor's choice is answered with full frames as soon as it shows (the
// repeating task of testhooks, until another takes its place).
inline void AnswerTheCompressorWithFullFrames() {
  testhooks::SetRepeatingTask(20, [] {
    for (const auto& w : testhooks::ShownTopLevelWindows())
      if (ChooseFullFrames(w)) return;
  });
}

// File > AVI Output..., the film's file `path`, Start: the film is being made and has 3 frames.
// `dlg` is the film's window. (The compressor's choice is answered by the caller's repeating task.)
inline void StartFilmCapture(CMainFrame& frame, const std::string& path, int waitMs, LyrDlgMakeAvi** dlg) {
  ASSERT_TRUE(ui::ExecuteCommand(frame, ID_AVI_OUTPUT));
  LyrDlgMakeAvi* made = frame.MakeAviDlg;
  ASSERT_NE(made, nullptr);
  *dlg = made;
  made->AviFilePath = path;
  ASSERT_TRUE(made->ClickButton(ui::IDOK));
  ASSERT_EQ(frame.AviRunning, 1);
  ASSERT_TRUE(testhooks::WaitUntil([made] { return made->Frames.size() >= 3; }, waitMs));
}

// Escape ends the film capture (the film is written); every message box that shows meanwhile is
// answered with Return, each once a second at most. The repeating task is cleared once the film's
// window has gone.
inline void EndFilmCaptureByEscape(CMainFrame& frame, int waitMs) {
  auto answered = std::make_shared<std::map<std::uint64_t, int>>();
  testhooks::SetRepeatingTask(20, [answered] {
    for (const auto& w : testhooks::ShownTopLevelWindows())
      if (w.window == nullptr && !w.isMain && !w.title.empty() && (*answered)[w.nativeId]++ % 50 == 0)
        testhooks::SendKeyToTopLevel(w.nativeId, ui::VK_RETURN);
  });
  frame.HandleNavigationKey(ui::WM_KEYUP, ui::VK_ESCAPE, 0, 0);
  ASSERT_TRUE(testhooks::WaitUntil([&frame] { return frame.MakeAviDlg == nullptr; }, waitMs));
  testhooks::SetRepeatingTask(0, {});
}

// From now on every message box that shows on the X server is answered with Return typed on its
// keyboard, each once a second at most (the repeating task of testhooks, until another takes its
// place).
inline void AnswerEveryBoxWithReturnTyped() {
  auto answered = std::make_shared<std::map<std::uint64_t, int>>();
  testhooks::SetRepeatingTask(20, [answered] {
    for (const auto& w : testhooks::ShownTopLevelWindows()) {
      if (w.window != nullptr || w.isMain || w.title.empty() || !w.mapped) continue;
      if ((*answered)[w.nativeId]++ % 50 == 0) xdesk::TypeKey("Return");
    }
  });
}

}  // namespace deskvideo
