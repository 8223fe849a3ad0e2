/*
 * Hosts the workspace frame in the main frame's pane. The constructor links the video controller
 * and its pane to each other. OnCreate builds the frame with the main frame's tab strip and gives
 * that strip the zoom pane. The later handlers reapply the kept dock state and stretch the docked
 * frame over the pane.
 */
#include "app/workspace/workspace_dummy_view.h"

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_search_views.h"
#include "platform/draw/dc.h"
#include "platform/ui/message_box.h"

LyrWorkspaceDummyView::LyrWorkspaceDummyView() {
  Video.Host = &VideoPane;
  VideoPane.Video = &Video;
}

LyrWorkspaceDummyView::~LyrWorkspaceDummyView() = default;

int LyrWorkspaceDummyView::OnCreate() {
  // Without a main frame the tab strip is null, so the frame is made without it and the zoom pane
  // is not handed over.
  auto* main = dynamic_cast<CMainFrame*>(GetTopLevel());
  VideoPane.Main = main;
  ConnectVideoDialogs(*this, main);
  auto frame = std::make_unique<LyrWorkspaceFrame>();
  Zoom.m_pDoc = dynamic_cast<CQLM2_AnalyzerDoc*>(GetDocument());
  LyrWorkspaceAreaTabCtrl* tabs = main != nullptr ? &main->WorkspaceTabs : nullptr;
  if (tabs != nullptr) tabs->ZoomPane = &Zoom;
  if (!frame->CreateInPane(this, dynamic_cast<CQLM2_AnalyzerDoc*>(GetDocument()), tabs)) {
    ui::MessageBox("LyrWorkspaceDummyView::OnCreate");
    return 0;
  }
  // frame_ is set only after CreateInPane succeeded; on failure it stays empty and the other
  // handlers skip the frame.
  frame_ = std::move(frame);
  // Keys typed into the free search's value box stay its own.
  if (tabs != nullptr && tabs->SearchStrip && tabs->SearchStrip->FreePane)
    SetFreeSearchEdit(tabs->SearchStrip->FreePane.get(), LyrWorkspaceSearchFreeView::kValueEdit);
  return 0;
}

void LyrWorkspaceDummyView::OnInitialUpdate() {
  ui::View::OnInitialUpdate();
  // Each opening and File > Close update the views: where the window stands is kept.
  if (frame_) frame_->ApplyKeptDockState();
}

void LyrWorkspaceDummyView::OnDraw(draw::Dc& dc) {
  const ui::Rect r = GetClientRect();
  dc.FillSolidRect(draw::RectFromSize(0, 0, r.Width(), r.Height()), 0x00FFFFFF);
}

void LyrWorkspaceDummyView::OnSize(std::uint32_t sizeType, int cx, int cy) {
  ui::View::OnSize(sizeType, cx, cy);
  if (frame_ && frame_->IsWindow() && frame_->IsDocked()) frame_->MoveWindow(draw::RectFromSize(0, 0, cx, cy));
}
