/*
 * Lists the runs found in the recording's mark flags, one row each with epoch, time, stage, mark
 * type and duration, next to a list of the mark types that can be shown and the Float and Delete
 * buttons. ShownFlags holds the types that are shown. FillMarkTypeList lists them, a click in the
 * type list rewrites them, and UpdateMarkList rebuilds the rows from FindMarkRuns only while
 * RefreshPending is 1. It keeps the runs in listedRuns_ so Delete can clear exactly the selected
 * rows. LyrWorkspaceMarkFrame holds the view, and LyrWorkspaceDummyMarkView holds the frame while
 * it is docked.
 */
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/document/typed_numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/document/analysis_param_blocks.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stage_names.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/mark_runs.h"
#include "app/workspace/workspace_dummy_view.h"
#include "app/workspace/workspace_stage_strings.h"
#include "platform/draw/dc.h"
#include "platform/draw/gdi.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {
// A type is offered only when both triggerDetect and show are 1.
bool Listed(const MarkTypeParam::Item& item) { return item.triggerDetect == 1 && item.show == 1; }
}  // namespace

// ---- The view ----

int LyrWorkspaceMarkView::OnCreate() {
  AddControl(ui::ControlKind::ReportList, kListId);
  AddControl(ui::ControlKind::ReportList, kTypeListId);
  AddControl(ui::ControlKind::Button, kFloatId, res::LoadString(IDS_MK_FLOAT));
  AddControl(ui::ControlKind::Button, kDeleteId, res::LoadString(IDS_MK_DELETE));
  Item(kFloatId).SetCheck(0);  // a button that stays pressed
  List().SetFullRowSelect(true);
  List().SetMultiSelect(true);
  int col = 0;
  // Column widths are fixed pixel counts; the five columns match the five cells UpdateMarkList
  // writes for each run.
  for (auto [id, width] : {std::pair{IDS_MK_EPOCH, 67}, {IDS_MK_TIME, 40}, {IDS_MK_STAGE, 130}, {IDS_MK_NAME, 110},
                           {IDS_MK_DURATION, 83}})
    List().InsertColumn(col++, res::LoadString(id), width);
  ui::Control types = Item(kTypeListId);
  types.SetFullRowSelect(true);
  types.SetMultiSelect(true);
  types.InsertColumn(0, res::LoadString(IDS_MK_TYPE), 120);
  types.InsertColumn(1, res::LoadString(IDS_MK_COLOR), 40);
  return 0;
}

void LyrWorkspaceMarkView::OnDraw(draw::Dc& dc) { FillButtonFace(dc); }

void LyrWorkspaceMarkView::OnSize(std::uint32_t, int cx, int cy) {
  const ui::Size text = TextSize(res::LoadString(IDS_MK_FLOAT));
  // The mark list takes 70% of the width, and the right-hand controls run from 5 px past it to 5
  // px short of the edge: with cx 500 the list is 350 wide and the controls span 355 to 495.
  const int split = cx * 7 / 10;
  List().Move(draw::RectFromSize(0, 0, split, cy));
  List().Show(true);
  const int left = split + 5;
  const int right = cx - 5;
  // The Float button keeps inside the pane when the pane is narrow.
  const int floatWidth = std::max(text.cx * 2, TextSize(res::LoadString(IDS_MK_FLOAT)).cx + 16);
  // The Float button's width is never more than the column and never below 0.
  Item(kFloatId).Move(draw::RectFromSize(left, 2, std::max(std::min(floatWidth, right - left), 0), text.cy + 7));
  const int top = text.cy + 12;
  // The Delete button (its height text + 10, 6 below the list) ends 2 px above the pane's edge.
  const int bottom = std::min(top + 20 * text.cy, cy - (text.cy + 10) - 6 - 2);
  Item(kTypeListId).Move(ui::Rect{left, top, right, std::max(bottom, top)});
  Item(kDeleteId).Move(ui::Rect{left, std::max(bottom, top) + 6, right, std::max(bottom, top) + 6 + text.cy + 10});
}

// Sets the shown set back to every listed type, dropping any choice made in the type list.
void LyrWorkspaceMarkView::UpdateMarkTypeFlags() {
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return;
  for (int t = 0; t < kMarkTypeCount; ++t)
    ShownFlags[static_cast<std::size_t>(t)] = Listed(doc->Params.markType.items[static_cast<std::size_t>(t)]) ? 1 : 0;
}

// filled_ and filledTypes_ record which types were offered at this filling, so that
// FollowMarkTypes can detect a parameter change. Only types whose ShownFlags is 1 get a row, each
// with its colour swatch in column 1 and selected.
void LyrWorkspaceMarkView::FillMarkTypeList() {
  const CQLM2_AnalyzerDoc* doc = Doc();
  ui::Control types = Item(kTypeListId);
  types.SetRedraw(false);
  types.DeleteAllItems();
  filled_ = doc != nullptr;
  if (doc != nullptr) {
    for (int t = 0; t < kMarkTypeCount; ++t)
      filledTypes_[static_cast<std::size_t>(t)] = Listed(doc->Params.markType.items[static_cast<std::size_t>(t)]);
    for (int t = 0; t < kMarkTypeCount; ++t) {
      if (ShownFlags[static_cast<std::size_t>(t)] != 1) continue;
      const MarkTypeParam::Item& item = doc->Params.markType.items[static_cast<std::size_t>(t)];
      const int row = types.InsertItem(-1, item.name);
      types.SetItemSwatch(row, 1, true, item.colour);
      types.SetSelected(row, true);
    }
  }
  types.SetRedraw(true);
}

// Refills only when the list was never filled or a type's listed state differs from the last
// filling; otherwise the user's selection in the type list is kept.
void LyrWorkspaceMarkView::FollowMarkTypes() {
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return;
  bool same = filled_;
  for (int t = 0; t < kMarkTypeCount && same; ++t)
    same = filledTypes_[static_cast<std::size_t>(t)] == Listed(doc->Params.markType.items[static_cast<std::size_t>(t)]);
  if (same) return;
  UpdateMarkTypeFlags();
  FillMarkTypeList();
}

// Updates counts every call and Refills counts only the rebuilds. A missing document or an empty
// flag table clears the list. FindMarkRuns also reports whether any marks exist, and that value is
// stored in the document, where the mark menu items' enable rule reads it.
void LyrWorkspaceMarkView::UpdateMarkList() {
  ++Updates;
  CQLM2_AnalyzerDoc* doc = Doc();
  if (RefreshPending != 1) return;
  if (doc == nullptr || doc->Marks.FlagLength() <= 0) {
    ClearList();
    RefreshPending = 0;
    return;
  }
  ++Refills;
  ui::WaitCursor wait;
  int exist = 0;
  const std::vector<MarkRun> runs = FindMarkRuns(doc->Marks, ShownFlags, &exist);
  doc->Marks.SetMarksPresent(exist);
  // At least 1, so that the epoch division below never divides by zero.
  const long seconds = std::max(EpochSeconds, 1);
  const int type = doc->Params.stageType.stageType;
  std::vector<std::string> cells;
  cells.reserve(runs.size() * 5);
  std::string label;
  char duration[32];
  for (const MarkRun& r : runs) {
    // Run positions are tenths of a second: a first point of 1234 with 30-second epochs gives
    // epoch 1234 / 10 / 30 = 4 and a time of 123400 ms. A length of 57 shows as "5.70".
    const int epoch = static_cast<int>(r.first / 10 / seconds);
    cells.push_back(std::to_string(epoch));
    doc->GetMSecTimeString(ClockTimeDisplay, static_cast<std::int64_t>(r.first) * 100, &label);
    cells.push_back(label);
    const int code = doc->EpochTables.GetStage(type, epoch, 0);
    // A stage code of 0 leaves the stage cell empty.
    cells.push_back(code != 0 ? GetStageName(doc->Params.stageType, code) : std::string());
    cells.push_back(doc->Params.markType.items[static_cast<std::size_t>(r.type)].name);
    std::snprintf(duration, sizeof duration, "%.2f", r.length * 0.1);
    cells.push_back(duration);
  }
  ui::Control list = List();
  list.SetRedraw(false);
  list.DeleteAllItems();
  list.AppendRows(cells, 5);
  list.AutoSizeColumns();
  list.SetRedraw(true);
  list.Invalidate();
  // The runs are kept in row order, so a selected row index maps straight back to its run.
  listedRuns_ = runs;
  RefreshPending = 0;
}

void LyrWorkspaceMarkView::ClearList() {
  List().DeleteAllItems();
  List().Invalidate();
  listedRuns_.clear();
}

// The list counts as seen when the mark window is not docked or its pane is the current workspace
// tab. Without a main frame it is not seen.
bool LyrWorkspaceMarkView::Seen() const {
  const CMainFrame* frame = MainFrame();
  if (frame == nullptr) return false;
  return frame->WorkspaceTabs.MarkWindowDocked == 0 ||
         frame->WorkspaceTabs.CurrentPane == LyrWorkspaceDummyView::kMarkListPane;
}

void LyrWorkspaceMarkView::Follow() {
  // Only a seen list is marked for a refill; otherwise UpdateMarkList rebuilds only when a refill
  // was already pending.
  if (Seen()) MarkForRefill();
  UpdateMarkList();
}

void LyrWorkspaceMarkView::FollowScoring() {
  const CQLM2_AnalyzerDoc* doc = Doc();
  // When the document reports marks present, the refill follows the seen rule; otherwise only a
  // refill that is already pending is carried out.
  if (doc != nullptr && doc->Marks.MarksPresent() == 1)
    Follow();
  else
    UpdateMarkList();
}

void LyrWorkspaceMarkView::Refill() {
  // Unlike Follow, this marks the list for a refill whether or not it can be seen.
  MarkForRefill();
  UpdateMarkList();
}

void LyrWorkspaceMarkView::AppendEndMarks() {
  if (CQLM2_AnalyzerDoc* doc = Doc()) ::AppendEndMarks(doc->Marks, doc->PageEndEpoch, EpochSeconds);
}

void LyrWorkspaceMarkView::EnableMarkButton(bool enable) { Item(kDeleteId).Enable(enable); }

void LyrWorkspaceMarkView::BuildMarkRuns() {
  if (CQLM2_AnalyzerDoc* doc = Doc()) ::BuildMarkRuns(doc->Marks, doc->Params.markType);
}

void LyrWorkspaceMarkView::DeleteSelectedMarks() {
  // Each run's points are set to 0 from its first point to its end, capped at the flag length, and
  // rows outside listedRuns_ are skipped. Afterwards the raw frames redraw, the list is rebuilt,
  // and ResultModifiedState 1 becomes 2.
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return;
  const std::vector<int> rows = List().GetSelectedIndexes();
  if (List().GetCount() == 0 || rows.empty()) return;
  // Each selected row's own run: its type's points over the stretch the row shows, no other.
  for (int row : rows)
    if (row >= 0 && row < static_cast<int>(listedRuns_.size())) {
      const MarkRun& r = listedRuns_[static_cast<std::size_t>(row)];
      doc->Marks.SetPoints(r.type, r.first, std::min(r.first + r.length, doc->Marks.FlagLength()), 0);
    }
  if (CMainFrame* frame = MainFrame()) frame->RedrawRawFrames(-1);
  RefreshPending = 1;
  UpdateMarkList();
  if (ResultModifiedState == 1) ResultModifiedState = 2;
}

void LyrWorkspaceMarkView::OnControlNotify(int controlId, int code) {
  if (DocumentLoaded == 0 || ScreeningRunning != 0 || code != ui::NM_CLICK) return;
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return;
  if (controlId == kTypeListId) {
    // Row k of the type list is the k-th listed type in type order; types that are not listed, or
    // whose row is not selected, stay at 0.
    ShownFlags.fill(0);
    const ui::Control types = Item(kTypeListId);
    int row = 0;
    for (int t = 0; t < kMarkTypeCount; ++t) {
      if (!Listed(doc->Params.markType.items[static_cast<std::size_t>(t)])) continue;
      if (types.IsSelected(row)) ShownFlags[static_cast<std::size_t>(t)] = 1;
      ++row;
    }
    RefreshPending = 1;
    UpdateMarkList();
    return;
  }
  if (controlId != kListId) return;
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  const LyrWorkspaceDummyView* ws = frame->WorkspaceView();
  const bool playing = ws != nullptr && ws->VideoPane.Playing;
  // While AutoPagingMode is 2 or 4 or the video pane is playing, a click only clears the selection
  // and nothing jumps.
  if (frame->AutoPagingMode == 2 || frame->AutoPagingMode == 4 || playing) {
    for (int row : List().GetSelectedIndexes()) List().SetSelected(row, false);
    return;
  }
  const int row = List().GetCurSel();
  if (row < 0) return;
  // The epoch is read back from the row's first cell text, and VideoFollowsWave is set before the
  // jump.
  const int epoch = static_cast<int>(WholeNumberOf(List().GetItemText(row, 0)));
  frame->VideoFollowsWave = 1;
  frame->JumpToEpoch(epoch, 1);
}

bool LyrWorkspaceMarkView::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  const int id = static_cast<int>(ui::LowWord(wParam));
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (id == kDeleteId) {
    // Delete acts only with a loaded document, triggerCount above 0 and a non-empty flag table,
    // but the command counts as handled either way.
    if (DocumentLoaded != 0 && doc != nullptr && doc->Params.markType.triggerCount > 0 && doc->Marks.FlagLength() > 0)
      DeleteSelectedMarks();
    return true;
  }
  if (id == kFloatId) {
    OnFloat();
    return true;
  }
  return LyrWorkspaceListPane::OnCommand(wParam, lParam);
}

// The button's check state chooses the direction: checked floats the window and unchecked docks
// it. Without a loaded document or a workspace frame, the button is set back to unchecked.
void LyrWorkspaceMarkView::OnFloat() {
  ui::Control button = Item(kFloatId);
  CMainFrame* frame = MainFrame();
  LyrWorkspaceDummyView* ws = frame != nullptr ? frame->WorkspaceView() : nullptr;
  if (DocumentLoaded == 0 || ws == nullptr || ws->Frame() == nullptr) {
    button.SetCheck(0);
    return;
  }
  if (button.GetCheck() != 0)
    ws->Frame()->FloatMarkWindow();
  else
    ws->Frame()->DockMarkWindow();
}

// ---- The frame ----

LyrWorkspaceMarkFrame::LyrWorkspaceMarkFrame() {
  // Floating, its close box docks it as the mark list's Float button does.
  SetCloseBoxCommand(LyrWorkspaceMarkView::kFloatId);
}
LyrWorkspaceMarkFrame::~LyrWorkspaceMarkFrame() = default;

bool LyrWorkspaceMarkFrame::CreateInPane(ui::Window* pane, CQLM2_AnalyzerDoc* doc) {
  // OnCreateClient reads m_pDoc, so the document is stored before CreateDocked.
  m_pDoc = doc;
  ui::CreateContext context;
  context.currentDocument = doc;
  if (!CreateDocked(pane, 0, &context)) return false;
  SetWindowText(res::LoadString(IDS_MK_WINDOW));
  return true;
}

bool LyrWorkspaceMarkFrame::OnCreateClient(ui::CreateContext*) {
  // Returns true even with no document or a failed view, so the frame is still made without a
  // view. A failure shows a message and drops the view.
  if (m_pDoc == nullptr) return true;
  view_ = std::make_unique<LyrWorkspaceMarkView>();
  ui::CreateContext context;
  context.currentDocument = m_pDoc;
  if (!view_->CreateView(this, ui::AFX_IDW_PANE_FIRST, context, GetClientRect())) {
    ui::MessageBoxId(IDS_MK_CREATE_FAILED);
    view_.reset();
    return true;
  }
  view_->EnableMarkButton(true);
  SetActiveView(view_.get());
  return true;
}

void LyrWorkspaceMarkFrame::OnDockRequest() {
  // Docking goes through the workspace frame so that the tab strip's docked state follows; only
  // when there is no workspace frame does the frame dock itself.
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  LyrWorkspaceDummyView* ws = frame != nullptr ? frame->WorkspaceView() : nullptr;
  if (ws != nullptr && ws->Frame() != nullptr) {
    ws->Frame()->DockMarkWindow();
    return;
  }
  Dock();
}

void LyrWorkspaceMarkFrame::OnSize(std::uint32_t sizeType, int cx, int cy) {
  ui::DockFrame::OnSize(sizeType, cx, cy);
  // The view fills the frame's client area after the base class has handled the size.
  if (view_ && view_->IsWindow()) view_->MoveWindow(draw::RectFromSize(0, 0, cx, cy));
}

// ---- The pane that holds the frame ----

LyrWorkspaceDummyMarkView::LyrWorkspaceDummyMarkView() = default;
LyrWorkspaceDummyMarkView::~LyrWorkspaceDummyMarkView() = default;

int LyrWorkspaceDummyMarkView::OnCreate() {
  frame_ = std::make_unique<LyrWorkspaceMarkFrame>();
  // OnCreate returns 0 whether or not the frame was made; on failure frame_ is reset, so OnSize
  // then does nothing.
  if (!frame_->CreateInPane(this, dynamic_cast<CQLM2_AnalyzerDoc*>(GetDocument()))) {
    ui::MessageBox("LyrWorkspaceDummyMarkView::OnCreate");
    frame_.reset();
    return 0;
  }
  // The window lives in the pane as one of its children.
  frame_->Dock();
  return 0;
}

void LyrWorkspaceDummyMarkView::OnDraw(draw::Dc&) {}

void LyrWorkspaceDummyMarkView::OnSize(std::uint32_t, int cx, int cy) {
  // Only a docked frame follows the pane's size; a floating one keeps its own.
  if (frame_ && frame_->IsDocked()) frame_->MoveWindow(draw::RectFromSize(0, 0, cx, cy));
}
