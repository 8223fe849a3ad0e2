#pragma once
// The workspace window's container in the lower right pane of the main frame, with
// the video pane services the frame's keys and moves use.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/video/cvp_info_exchange.h"
#include "app/video/lyr_dlg_video_owner.h"
#include "app/video/lyr_workspace_video_frame.h"
#include "app/workspace/lyr_workspace_zoom_view.h"
#include "platform/ui/document.h"

namespace draw {
class Dc;
}

class LyrWorkspaceFrame;
class LyrWorkspaceMarkView;

// The view in the main frame's lower right pane: it holds the workspace frame, which sits in
// it while docked.
class LyrWorkspaceDummyView : public ui::View {
 public:
  static constexpr int kMarkListPane = 11;
  LyrWorkspaceDummyView();
  ~LyrWorkspaceDummyView() override;
  // Makes the workspace frame (with the main frame's tab strip and the panes) inside the pane.
  int OnCreate() override;
  // The frame keeps the stored dock state: docked at start-up, a floating one stays floating
  // where it stands when a recording opens or closes.
  void OnInitialUpdate() override;
  void OnDraw(draw::Dc& dc) override;
  // The docked frame covers the whole pane.
  void OnSize(std::uint32_t sizeType, int cx, int cy) override;
  LyrWorkspaceFrame* Frame() const { return frame_.get(); }
  // Draws the video position mark (a red line at the last synchronised video time) on the
  // middle raw row's page: mode 7 (R2_XORPEN) draws it so that a second draw removes it, 13
  // (R2_COPYPEN) draws it plainly. With a context, it goes there (the page being painted).
  void DrawVideoCursor(int mode, draw::Dc* dc = nullptr);
  // The wave page follows the video: the epoch holding the time (seconds from the page's first
  // epoch, the start of the span the waves show; the video's own clock less that start) becomes
  // current, on another page when needed, and the mark moves there. A time before the span
  // leaves the page at its first epoch, one past it at its last, with no mark on either.
  void SyncWaveToVideo(double seconds);
  // The span the waves show moved by `seconds` on the video clock (a result file opened): the
  // film's moment keeps its place on the film, so its time on the page's clock moves back.
  void VideoSpanMoved(double seconds);
  // The last synchronised time (kNoVideoTime: none), on the page's clock as SyncWaveToVideo
  // takes it, whichever side moved last: the picture's moment, which may lie outside the span;
  // and the x of the drawn mark (0xFFFF: none).
  static constexpr double kNoVideoTime = std::numeric_limits<double>::quiet_NaN();
  double VideoSyncTime = kNoVideoTime;
  std::uint16_t VideoMarkX = 0xFFFF;
  // Set while the wave page follows the video: the epoch jump then leaves the video alone.
  bool FollowingVideo = false;
  // --- What opening and closing a recording ask of the panes (workspace_recording_panes.cpp) ---
  // Closing: the data-information list, the logic list, the list controls of the search panes,
  // the mark list and the vigilance-state rows are emptied.
  void ClearRecordingLists();
  // Opening: the free search's channel combo, the stage search's combos and the mark pane's
  // type flags and list are filled for the new recording.
  void FillRecordingControls();
  // Opened: the event list, the data-information view and the logic list follow the recording.
  void RefreshRecordingViews();
  // After results were screened, written or cleared: the event list, the data information,
  // the logic rows (1: the logic columns made anew), the stage graph's table and the mark list.
  void RefreshResultPanes(int rebuildLogicColumns);
  // Epochs were scored by hand (a key, a drag's command): the mark list's stage column and the
  // stage graph's table follow.
  void StagesScored();
  // The stages or the times they are listed at changed (scored, screened, opened, emptied, a
  // new range or epoch length): the stage graph's table is refilled to match its graph, and
  // the graph is repainted.
  void StagesChanged();
  // The data information anew (a result file written, names hidden or shown).
  void RefreshDataInfo();
  // The event search list anew.
  void RefreshEventList();
  // Refills the logic pane's rows (1: its columns first).
  void UpdateLogicList(int rebuildColumns);
  // The lists follow what changed in the results (resultchange kinds): the search rows made
  // from results no longer in force are emptied (the free search's also when the processed
  // data changed; the vigilance-state rows when the epochs are numbered anew), the event,
  // mark, type, data-information, logic and stage graph lists are refilled from the
  // document, and the search rows' times follow the display's clock.
  void FollowResults(unsigned kinds);
  // Non-zero when the recording has a video set: its range file in the folder named after it.
  int FindVideoRangeFile(const std::string& recordingPath) const;
  // Opens the recording's video set in the player and brings the video pane forward.
  // 1 when the player library was (re)bound for the recording's video set, else 0.
  int OpenVideoForRecording(const std::string& recordingPath);
  int OpenVideoSet(const std::string& recordingPath);
  // Before a set opens: its position state starts anew and the video window exists in the
  // "Video" pane, so that the set's first picture shows at once.
  void PrepareVideoWindow();
  // After a set opened: the main frame's open-state words follow the player's.
  void VideoSetOpened();
  // The recording has no video: the video pane shows none.
  void MarkNoVideo();
  // Between two recordings: the video pane is made anew, as a fresh program has it (no window,
  // so no transport bar, picture or clock; stopped, no file, no synchronised time or mark, no
  // saved video table, every bar of the Video menu's View shown). Not while an auto-play run
  // carries the pane from one recording to the next.
  void MakeVideoPaneNew();
  int ListClears = 0;
  int ControlFills = 0;
  int ViewRefreshes = 0;
  std::string VideoSetPath;
  // Set while the workspace has an operation pending that blocks some commands.
  int PendingFlag = 0;
  int VideoCursorDraws = 0;
  // The mark list (the view of the mark window in pane 11); null before the panes exist.
  LyrWorkspaceMarkView* MarkView() const;
  // "Reset start time" keeps the video-file table and the video name it replaced; cancelling
  // the synchronisation that follows gives them back (1), or there is none to give (0).
  struct SavedVideoTable {
    std::vector<VideoFileRecord> records;
    std::string name;
  };
  std::optional<SavedVideoTable> SavedVideo;
  int RestoreVideoFileTable();
  // The video player controller of the workspace window (it outlives the video window).
  CVPInfoExchange Video;
  // The video window in the workspace's "Video" pane.
  LyrWorkspaceVideoFrame VideoPane;
  // The zoom pane of the workspace window.
  LyrWorkspaceZoomView Zoom;
  // The auto-play and video-set editing dialogs.
  LyrVideoDialogs VideoDialogs;

  // The free search pane's value edit box, where keys typed stay its own instead of moving
  // the epoch: the pane registers it with the window that holds it (null: none).
  void SetFreeSearchEdit(ui::Window* host, int controlId) {
    freeSearchHost_ = host;
    freeSearchEdit_ = controlId;
  }
  bool IsFreeSearchEdit(const ui::Window* host, int controlId) const {
    return host != nullptr && host == freeSearchHost_ && controlId == freeSearchEdit_;
  }

 private:
  std::unique_ptr<LyrWorkspaceFrame> frame_;
  ui::Window* freeSearchHost_ = nullptr;
  int freeSearchEdit_ = 0;
};
