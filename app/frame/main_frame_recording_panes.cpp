// What the frame's other windows do when a recording has been opened: the workspace lists and
// combos, the trend window's information area and the recording's video set.
#include <string>

#include "app/frame/main_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/video/cvp_info_exchange.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"

namespace {
constexpr int kVideoPane = 12;
constexpr int kFirstPane = 0;  // the data information list, in front at start-up
}

void CMainFrame::FillWorkspaceForRecording() {
  if (LyrWorkspaceDummyView* ws = WorkspaceView()) ws->FillRecordingControls();
}

void CMainFrame::RefreshWindowsAfterOpen() {
  if (LyrWorkspaceDummyView* ws = WorkspaceView()) ws->RefreshRecordingViews();
  if (LyrTrendDummyView* trend = TrendView()) {
    trend->StartForRecording();
    trend->ResetInfoArea();
  }
}

void CMainFrame::OpenRecordingVideo(const std::string& recordingPath) {
  LyrWorkspaceDummyView* ws = WorkspaceView();
  if (ws == nullptr) return;
  if (ws->FindVideoRangeFile(recordingPath) != 0) {
    if (ws->Video.ActiveAutoPlayEntry == -1) ws->OpenVideoForRecording(recordingPath);
    ws->OpenVideoSet(recordingPath);
    WorkspaceTabs.SelectPane(kVideoPane);
    WorkspaceTabs.ShowSelectedPane(kVideoPane);
    AddVideoMenuItem();
    return;
  }
  if (CVPInfoExchange::LibraryExists()) {
    AddVideoMenuItem();
    ws->MarkNoVideo();
  }
  // The video pane of the recording before does not stay in front of one without a video: the
  // workspace shows its first pane, as at start-up.
  if (WorkspaceTabs.CurrentPane == kVideoPane) ShowFirstWorkspacePane();
}

void CMainFrame::MakeRecordingStateNew() {
  // Made new: the video pane and its player's window; the workspace shows its first pane, as
  // at start-up (the recording's video or results bring theirs forward once they are read).
  if (LyrWorkspaceDummyView* ws = WorkspaceView()) ws->MakeVideoPaneNew();
  ShowFirstWorkspacePane();
  // Kept and applied again: where the trend window and the workspace stand (a floating one
  // stays floating where it stood).
  if (LyrTrendDummyView* trend = TrendView(); trend != nullptr && trend->Frame() != nullptr)
    trend->Frame()->ApplyKeptDockState();
  if (LyrWorkspaceDummyView* ws = WorkspaceView(); ws != nullptr && ws->Frame() != nullptr)
    ws->Frame()->ApplyKeptDockState();
}

void CMainFrame::ShowFirstWorkspacePane() {
  WorkspaceTabs.SelectPane(kFirstPane);
  WorkspaceTabs.ShowSelectedPane(kFirstPane);
}
