// What opening and closing a recording ask of the workspace panes.
#include <memory>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/result_change.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/video/cvp_info_exchange.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_data_info_view.h"
#include "app/workspace/lyr_workspace_logic_view.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/lyr_workspace_stage_graph_view.h"
#include "app/workspace/lyr_workspace_vsp_view.h"
#include "app/workspace/workspace_placeholder_panes.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/system/file_system.h"

namespace {
// The workspace's "Video" pane.
constexpr int kAutoPlayVideoPane = 12;

// Null when there is no main frame, so callers check it before use.
LyrWorkspaceAreaTabCtrl* TabsOf() {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  return frame != nullptr ? &frame->WorkspaceTabs : nullptr;
}
}  // namespace

namespace {
// Empties the search panes' result lists (with the event list when `withEvents`).
void ClearSearchLists(LyrWorkspaceAreaTabCtrl& tabs, bool withEvents) {
  if (!tabs.SearchStrip) return;
  LyrWorkspaceAreaSearchTabCtrl& s = *tabs.SearchStrip;
  // The event pane's slot is null when withEvents is false; null slots and panes without a window
  // are skipped.
  for (LyrWorkspaceListPane* pane : {static_cast<LyrWorkspaceListPane*>(s.FreePane.get()),
                                     static_cast<LyrWorkspaceListPane*>(s.StagePane.get()),
                                     withEvents ? static_cast<LyrWorkspaceListPane*>(s.EventPane.get()) : nullptr,
                                     static_cast<LyrWorkspaceListPane*>(s.ArtifactPane.get())})
    if (pane != nullptr && pane->IsWindow()) pane->List().DeleteAllItems();
}
}  // namespace

void LyrWorkspaceDummyView::ClearRecordingLists() {
  ++ListClears;
  // The mark list is emptied and marked for refill, so the next update rebuilds it.
  if (LyrWorkspaceMarkView* marks = MarkView()) {
    marks->ClearList();
    marks->MarkForRefill();
  }
  LyrWorkspaceAreaTabCtrl* tabs = TabsOf();
  if (tabs == nullptr) return;
  if (tabs->DataInfoPane) tabs->DataInfoPane->ClearList();
  if (tabs->LogicPane) tabs->LogicPane->ClearList();
  if (tabs->VSPPane) tabs->VSPPane->ClearEpisodes();
  ClearSearchLists(*tabs, true);
}

// Only the mark list's stage column follows, not a full refill; then the stage graph's table is
// refilled.
void LyrWorkspaceDummyView::StagesScored() {
  if (LyrWorkspaceMarkView* marks = MarkView()) marks->FollowScoring();
  StagesChanged();
}

void LyrWorkspaceDummyView::FillRecordingControls() {
  ++ControlFills;
  if (LyrWorkspaceMarkView* marks = MarkView()) {
    // The type flags come before the type list, and the refill mark before the list update, in the
    // same order the screening refresh uses.
    marks->UpdateMarkTypeFlags();
    marks->FillMarkTypeList();
    marks->MarkForRefill();
    marks->UpdateMarkList();
  }
  LyrWorkspaceAreaTabCtrl* tabs = TabsOf();
  if (tabs == nullptr || !tabs->SearchStrip) return;
  if (tabs->SearchStrip->FreePane) tabs->SearchStrip->FreePane->FillChannelCombo();
  if (tabs->SearchStrip->StagePane) tabs->SearchStrip->StagePane->FillStageCombos();
}

void LyrWorkspaceDummyView::RefreshRecordingViews() {
  ++ViewRefreshes;
  // 1 makes the logic pane build its columns anew for the opened recording.
  RefreshResultPanes(1);
  Invalidate();
}

void LyrWorkspaceDummyView::RefreshResultPanes(int rebuildLogicColumns) {
  LyrWorkspaceAreaTabCtrl* tabs = TabsOf();
  // Without the tab strip nothing is refreshed, the mark list included.
  if (tabs == nullptr) return;
  RefreshEventList();
  RefreshDataInfo();
  if (tabs->LogicPane) tabs->LogicPane->UpdateLogicList(rebuildLogicColumns);
  if (LyrWorkspaceMarkView* marks = MarkView()) marks->Refill();
  StagesChanged();
}

void LyrWorkspaceDummyView::StagesChanged() {
  LyrWorkspaceAreaTabCtrl* tabs = TabsOf();
  if (tabs != nullptr && tabs->StageGraphPane) tabs->StageGraphPane->RefreshTable();
}

void LyrWorkspaceDummyView::RefreshDataInfo() {
  LyrWorkspaceAreaTabCtrl* tabs = TabsOf();
  if (tabs != nullptr && tabs->DataInfoPane) tabs->DataInfoPane->UpdateDataInfo();
}

void LyrWorkspaceDummyView::RefreshEventList() {
  LyrWorkspaceAreaTabCtrl* tabs = TabsOf();
  if (tabs != nullptr && tabs->SearchStrip && tabs->SearchStrip->EventPane) tabs->SearchStrip->EventPane->UpdateEventList();
}

void LyrWorkspaceDummyView::UpdateLogicList(int rebuildColumns) {
  LyrWorkspaceAreaTabCtrl* tabs = TabsOf();
  if (tabs != nullptr && tabs->LogicPane) tabs->LogicPane->UpdateLogicList(rebuildColumns);
}

// kinds is a bit set, and each list is touched only for the kinds that concern it. With kStages
// alone, the search rows stay and the mark list only follows the scoring. The logic rows are
// refilled with their columns kept (0), the stage graph is refreshed and the data information is
// left alone.
void LyrWorkspaceDummyView::FollowResults(unsigned kinds) {
  using namespace resultchange;
  LyrWorkspaceAreaTabCtrl* tabs = TabsOf();
  if (tabs == nullptr) return;
  LyrWorkspaceMarkView* marks = MarkView();
  // Rows whose stage column or epochs named results no longer in force.
  if ((kinds & (kResults | kNumbering | kStageNames)) != 0) {
    // The event pane is left out here; RefreshEventList below rebuilds it for the kinds it lists.
    ClearSearchLists(*tabs, false);
  } else if ((kinds & kProcessed) != 0 && tabs->SearchStrip && tabs->SearchStrip->FreePane &&
             tabs->SearchStrip->FreePane->IsWindow()) {
    // kProcessed without any of the kinds above empties only the free search's rows.
    tabs->SearchStrip->FreePane->List().DeleteAllItems();
  }
  if ((kinds & kNumbering) != 0 && tabs->VSPPane) tabs->VSPPane->ClearEpisodes();
  if ((kinds & (kResults | kStageNames)) != 0 && tabs->SearchStrip && tabs->SearchStrip->StagePane)
    tabs->SearchStrip->StagePane->FillStageCombos();
  // The mark types listed come with the results' settings (a new mark table keeps them).
  if ((kinds & kResults) != 0 && marks != nullptr) {
    marks->UpdateMarkTypeFlags();
    marks->FillMarkTypeList();
  }
  if ((kinds & (kResults | kNumbering | kRange | kEvents | kClock)) != 0) RefreshEventList();
  if (marks != nullptr) {
    // A full refill covers the scoring too, so FollowScoring is used only when kStages comes
    // without any of these kinds.
    if ((kinds & (kResults | kNumbering | kRange | kMarks | kStageNames | kClock)) != 0)
      marks->Refill();
    else if ((kinds & kStages) != 0)
      marks->FollowScoring();
  }
  if ((kinds & (kResults | kNumbering | kRange | kClock | kResultFile)) != 0) RefreshDataInfo();
  // The logic columns are made anew only when the results themselves changed (1); other kinds
  // refill the rows alone (0).
  if ((kinds & (kResults | kNumbering | kRange | kStages | kStageNames)) != 0 && tabs->LogicPane)
    tabs->LogicPane->UpdateLogicList((kinds & kResults) != 0 ? 1 : 0);
  // The stage graph counts the stages and names its divisions by their times.
  if ((kinds & (kResults | kNumbering | kRange | kStages | kStageNames | kClock)) != 0) StagesChanged();
  if ((kinds & kClock) != 0 && tabs->SearchStrip) {
    LyrWorkspaceAreaSearchTabCtrl& s = *tabs->SearchStrip;
    // The event pane is not retimed here: kClock refills the event list through RefreshEventList
    // above.
    for (LyrWorkspaceSearchPane* pane : {static_cast<LyrWorkspaceSearchPane*>(s.FreePane.get()),
                                         static_cast<LyrWorkspaceSearchPane*>(s.StagePane.get()),
                                         static_cast<LyrWorkspaceSearchPane*>(s.ArtifactPane.get())})
      if (pane != nullptr) pane->RetimeRows();
  }
  Invalidate();
}

int LyrWorkspaceDummyView::FindVideoRangeFile(const std::string& recordingPath) const {
  // An empty path gives 0; otherwise only whether the range file exists is checked.
  if (recordingPath.empty()) return 0;
  return sys::FileExists(CVPInfoExchange::RangeFilePathFor(recordingPath)) ? 1 : 0;
}

int LyrWorkspaceDummyView::OpenVideoForRecording(const std::string& recordingPath) {
  VideoSetPath = recordingPath;
  // The folder that would hold the range file must exist; without it 0 is returned and the library
  // is left as it is.
  if (recordingPath.empty() || !sys::FolderExists(sys::FolderOf(CVPInfoExchange::RangeFilePathFor(recordingPath))))
    return 0;
  // A bound library or an active auto-play entry (anything but -1) is unloaded first, so the load
  // below starts from nothing.
  if (Video.IsBound() || Video.ActiveAutoPlayEntry != -1) Video.UnloadVideoDll();
  if (Video.LoadVideoDll() == 0) return 1;
  return Video.InitVideoDll();
}

void LyrWorkspaceDummyView::PrepareVideoWindow() {
  // A new set: nothing edited, no synchronised time, no mark on the page.
  VideoAttached = 0;
  VideoSyncTime = kNoVideoTime;
  VideoMarkX = 0xFFFF;
  VideoPane.FileOpen = true;
  LyrWorkspaceAreaTabCtrl* tabs = TabsOf();
  // The video window is created only when the tab strip and its Video pane exist.
  if (tabs != nullptr && tabs->VideoPane) VideoPane.CreateIn(tabs->VideoPane.get());
}

void LyrWorkspaceDummyView::VideoSetOpened() {
  if (VideoPane.Main == nullptr) return;
  VideoPane.Main->VideoOpenState = Video.OpenState;
  // VideoOpen is the 0/1 form of OpenState: an OpenState of 3 gives 1, and 0 gives 0.
  VideoPane.Main->VideoOpen = Video.OpenState != 0 ? 1 : 0;
}

int LyrWorkspaceDummyView::OpenVideoSet(const std::string& recordingPath) {
  VideoSetPath = recordingPath;
  VideoAttached = 0;
  VideoSyncTime = kNoVideoTime;
  VideoMarkX = 0xFFFF;
  VideoPane.FileOpen = true;
  // The set is the recording's own: its range file is the video name the controller opens.
  const std::string range = CVPInfoExchange::RangeFilePathFor(recordingPath);
  // An existing range file replaces the main frame's video name; otherwise the name it already
  // holds is used, and without a main frame the range path is used.
  if (VideoPane.Main != nullptr && sys::FileExists(range)) VideoPane.Main->VideoFilePath = range;
  const std::string name = VideoPane.Main != nullptr ? VideoPane.Main->VideoFilePath : range;
  if (name.empty()) {
    // With no name, the library is dropped unless an auto-play entry still needs it, and the
    // result is still 1.
    if (Video.IsBound() && Video.ActiveAutoPlayEntry == -1) Video.UnloadVideoDll();
    return 1;
  }
  // The window must exist before OpenVideo, so the set's first picture can show in it.
  PrepareVideoWindow();
  if (Video.IsBound()) Video.OpenVideo(1);
  VideoSetOpened();
  // For an auto-play entry (index 0 or above), the Video pane is brought forward and the entry's
  // result file is opened before the entry plays.
  if (Video.IsBound() && Video.ActiveAutoPlayEntry >= 0) {
    // The entry's video pane in front, then its results, through the frame's result file open
    // with its checks and questions (a file it cannot read is told by name there); the film
    // plays whatever came of it.
    if (CMainFrame* main = VideoPane.Main) {
      main->WorkspaceTabs.SelectPane(kAutoPlayVideoPane);
      main->WorkspaceTabs.ShowSelectedPane(kAutoPlayVideoPane);
      if (!main->AutoPlayResultPath.empty()) main->OpenResultFile(main->AutoPlayResultPath);
    }
    Video.PlayAutoPlayEntry();
  }
  return 1;
}

void LyrWorkspaceDummyView::MakeVideoPaneNew() {
  // During an auto-play run (any entry but -1), the pane is kept as it is.
  if (Video.ActiveAutoPlayEntry != -1) return;
  // The main frame pointer is read before the pane object is destroyed, since that loses it.
  CMainFrame* main = VideoPane.Main;
  // A playing pane gets SetPlaying, and its window is destroyed before the object itself is
  // rebuilt.
  if (VideoPane.Playing) VideoPane.SetPlaying();
  if (VideoPane.IsWindow()) VideoPane.DestroyWindow();
  // The whole pane object anew: nothing of the recording before can stay in one of its fields.
  std::destroy_at(&VideoPane);
  std::construct_at(&VideoPane);
  // The rebuilt pane starts from its constructor's state, so its links to the controller and the
  // main frame, and the controller's link back, are set again as in this view's constructor.
  VideoPane.Video = &Video;
  VideoPane.Main = main;
  Video.Host = &VideoPane;
  VideoSyncTime = kNoVideoTime;
  VideoMarkX = 0xFFFF;
  FollowingVideo = false;
  SavedVideo.reset();
  VideoSetPath.clear();
  if (main != nullptr) {
    main->VideoOpenState = 0;
    main->VideoOpen = 0;
  }
}

void LyrWorkspaceDummyView::MarkNoVideo() {
  // Unlike MakeVideoPaneNew, this keeps the pane object and its window; only the file flag, a
  // running play, the frame's open words and the set path change.
  VideoPane.FileOpen = false;
  if (VideoPane.Playing) VideoPane.SetPlaying();
  if (VideoPane.Main != nullptr) {
    VideoPane.Main->VideoOpenState = 0;
    VideoPane.Main->VideoOpen = 0;
  }
  VideoSetPath.clear();
}
