// The mark window's two places: docked in the mark pane of the tab strip, or floating on its
// own (where it floated last, else over that pane).
#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/workspace_dummy_view.h"

// Null while there is no main frame or its tab strip has no mark pane yet.
LyrWorkspaceMarkView* LyrWorkspaceDummyView::MarkView() const {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  if (frame == nullptr || !frame->WorkspaceTabs.MarkPane) return nullptr;
  return frame->WorkspaceTabs.MarkPane->MarkView();
}

// Returns early without the tab strip, its mark pane or that pane's mark frame. Here
// MarkWindowDocked becomes 0 and the view's float check box 1, the reverse of what DockMarkWindow
// sets.
void LyrWorkspaceFrame::FloatMarkWindow() {
  if (tabs_ == nullptr || !tabs_->MarkPane) return;
  LyrWorkspaceDummyMarkView& pane = *tabs_->MarkPane;
  LyrWorkspaceMarkFrame* mark = pane.MarkFrame();
  if (mark == nullptr) return;
  // Where it floated last, else over its pane, as every floating window.
  mark->Float();
  mark->ShowWindow(ui::SW_SHOW);
  Invalidate();
  tabs_->MarkWindowDocked = 0;
  if (LyrWorkspaceMarkView* view = mark->View()) view->Item(LyrWorkspaceMarkView::kFloatId).SetCheck(1);
}

void LyrWorkspaceFrame::DockMarkWindow() {
  if (tabs_ == nullptr || !tabs_->MarkPane) return;
  LyrWorkspaceDummyMarkView& pane = *tabs_->MarkPane;
  LyrWorkspaceMarkFrame* mark = pane.MarkFrame();
  if (mark == nullptr) return;
  mark->Dock();
  const ui::Rect client = pane.GetClientRect();
  // The docked window fills the pane's client area from its corner: a 300 by 200 pane gives the
  // rect 0, 0, 300, 200.
  mark->MoveWindow(ui::Rect{0, 0, client.Width(), client.Height()});
  tabs_->MarkWindowDocked = 1;
  if (LyrWorkspaceMarkView* view = mark->View()) view->Item(LyrWorkspaceMarkView::kFloatId).SetCheck(0);
}

void RefreshMarkPaneAfterScreening(CMainFrame* frame, int appendEndMarks) {
  LyrWorkspaceDummyView* ws = frame != nullptr ? frame->WorkspaceView() : nullptr;
  LyrWorkspaceMarkView* marks = ws != nullptr ? ws->MarkView() : nullptr;
  if (marks == nullptr) return;
  // The end marks and the runs built from them come before the type flags and type list, so these
  // include them.
  if (appendEndMarks != 0) {
    marks->AppendEndMarks();
    marks->BuildMarkRuns();
  }
  marks->UpdateMarkTypeFlags();
  marks->FillMarkTypeList();
  marks->MarkForRefill();
  marks->UpdateMarkList();
  marks->EnableMarkButton(true);
}

void RefreshMarkPaneAfterMarking(CMainFrame* frame) {
  LyrWorkspaceDummyView* ws = frame != nullptr ? frame->WorkspaceView() : nullptr;
  LyrWorkspaceMarkView* marks = ws != nullptr ? ws->MarkView() : nullptr;
  // This path needs the view's window, and it follows the mark types rather than rebuilding the
  // type list as the screening path does.
  if (marks == nullptr || !marks->IsWindow()) return;
  marks->FollowMarkTypes();
  marks->MarkForRefill();
  marks->UpdateMarkList();
}
