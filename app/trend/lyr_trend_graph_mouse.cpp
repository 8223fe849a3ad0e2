// A trend graph as an input surface: the trend cursor, clicks that move the program to an
// epoch or zoom, the item menu, and the logic threshold lines that can be dragged.
#include <algorithm>
#include <cfloat>
#include <optional>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_graph_container.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/lyr_trend_info_area_view.h"
#include "app/trend/lyr_trend_popup_menu.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "platform/ui/messages.h"

namespace {

// A logic line can be grabbed within 5 pixels above or below it.
constexpr int kHitPixels = 5;

draw::ColorRef StageColour() { return DisplayColors[4]; }
draw::ColorRef BackgroundColour() { return DisplayColors[0]; }
draw::ColorRef UpperLineColour() { return DisplayColors[7]; }
draw::ColorRef LowerLineColour() { return DisplayColors[8]; }

// Logic lines respond to the mouse only while the main frame's workspace shows its logic pane.
bool LogicPaneActive() {
  const CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  return frame != nullptr && frame->WorkspaceTabs.IsLogicPaneActive();
}

}  // namespace

// The cursor is XOR-drawn, so drawing the same line again erases it, and drawnCursor_ remembers
// what the picture holds. onlyNew 1 skips that erase. The host then receives the graph's value at
// the cursor, or a default value when there is no cursor.
void LyrTrendTrendAreaView::DrawCursor(int onlyNew) {
  if (TrendItemOfGraph(graphNo_).category == 0 || !screenDC_ || screen_.IsNull()) return;
  LyrTrendDummyView* host = container_->Host;
  if (host == nullptr) return;
  EnsureComposed();
  draw::Dc& dc = *screenDC_;
  const int saved = dc.SaveDC();
  // On background pixels the XOR gives background ^ (stage ^ background) = stage, so the line
  // shows in the stage colour.
  dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, StageColour() ^ BackgroundColour()});
  dc.SetROP2(draw::R2_XORPEN);
  const ui::Rect& r = plotRect_;
  const auto line = [&](std::int32_t epoch) {
    const int x = GetXOfEpoch(epoch);
    dc.MoveTo(x, r.top);
    dc.LineTo(x, r.bottom - 1);
  };
  // The line the picture holds goes first (the previous cursor as the window last drew it).
  if (onlyNew == 0 && drawnCursor_ != -1) {
    line(drawnCursor_);
    drawnCursor_ = -1;
  }
  const std::int32_t current = host->GetCursorEpoch(0);
  // A negative x means the epoch is off the picture; no line is drawn, and drawnCursor_ stays -1
  // so the next call erases nothing.
  if (current != -1 && GetXOfEpoch(current) >= 0) {
    line(current);
    drawnCursor_ = current;
  }
  dc.RestoreDC(saved);
  Present();
  const TrendValue v = current >= 0 ? Values().GetTrendValue(current) : TrendValue{};
  host->SetGraphMark(graphNo_, v.isFloat, v.value, v.floatValue);
}

void LyrTrendTrendAreaView::DrawCursorIfShown() {
  LyrTrendDummyView* host = container_->Host;
  if (host == nullptr) return;
  const std::int32_t current = host->GetCursorEpoch(0);
  // The shown range is [firstEpoch_, firstEpoch_ + table size); outside it the cursor is left
  // undrawn.
  if (current != -1 && current >= firstEpoch_ && current < firstEpoch_ + container_->TableSize()) DrawCursor(1);
}

void LyrTrendTrendAreaView::DrawLogicLines(draw::Dc& dc) {
  const TrendItemKey item = TrendItemOfGraph(graphNo_);
  if (item.category == 0 || ResultModifiedState == 0 || ScreeningRunning != 0 || ShowLogicLine == 0) return;
  const TrendGraphScale scale = GetScale();
  if (scale.Degenerate()) return;
  float lower = 0.0f, upper = 0.0f;
  LyrTrendTool tool(Doc());
  if (Doc() == nullptr || tool.GetLogicThreshold(graphNo_, lower, upper) == 0) return;
  const ui::Rect& r = Area();
  const int saved = dc.SaveDC();
  dc.SetROP2(draw::R2_COPYPEN);
  const auto line = [&](float value, int state, draw::ColorRef colour) {
    if (!scale.Holds(value)) return;
    // The line being dragged (state 1 upper, 2 lower) stands at the mouse's dragY_ instead of its
    // stored value; values outside the scale are not drawn.
    const int y = dragState_ == state ? dragY_ : ValueToY(value);
    dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, colour});
    dc.MoveTo(r.left, y);
    dc.LineTo(r.right, y);
  };
  line(upper, 1, UpperLineColour());
  line(lower, 2, LowerLineColour());
  dc.RestoreDC(saved);
}

// Returns 1 for the upper line, 2 for the lower and 0 for none; upper is tested first, so when
// both lie within 5 pixels the upper wins. With p.y 100, a line at y 103 is hit.
int LyrTrendTrendAreaView::HitTestLogicLine(ui::Point p) const {
  if (!LogicPaneActive() || Doc() == nullptr) return 0;
  float lower = 0.0f, upper = 0.0f;
  LyrTrendTool tool(Doc());
  if (tool.GetLogicThreshold(graphNo_, lower, upper) == 0) return 0;
  const TrendGraphScale scale = GetScale();
  if (scale.Degenerate()) return 0;
  const auto near = [&](float v) {
    const int y = ValueToY(v);
    return scale.Holds(v) && p.y - kHitPixels <= y && y <= p.y + kHitPixels;
  };
  if (near(upper)) return 1;
  if (near(lower)) return 2;
  return 0;
}

// Undo is pushed before the store. The y is clamped to the plot and turned back into a value, and
// only the dragged bound changes while the other is passed as nullopt.
void LyrTrendTrendAreaView::StoreDraggedThreshold(ui::Point p) {
  LyrTrendDummyView* host = container_->Host;
  LyrTrendInfoAreaView* info = host != nullptr ? host->InfoArea() : nullptr;
  if (info != nullptr) info->PushUndo(graphNo_);
  const auto value = static_cast<float>(YToValue(std::clamp(p.y, plotRect_.top, plotRect_.bottom)));
  LyrTrendTool tool(Doc());
  if (dragState_ == 1) tool.SetLogicThreshold(graphNo_, std::nullopt, value);
  else if (dragState_ == 2) tool.SetLogicThreshold(graphNo_, value, std::nullopt);
  if (info != nullptr) info->EnableUndoButton();
}

void LyrTrendTrendAreaView::JumpToCursor() {
  LyrTrendDummyView* host = container_->Host;
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  // Nothing moves while ScrollDirection is non-zero. Otherwise the main frame jumps to the cursor,
  // and the middle raw row's stage labels and the frame bar time follow.
  if (host == nullptr || frame == nullptr || ScrollDirection != 0) return;
  frame->JumpToEpoch(host->GetCursorEpoch(0), 1);
  if (LyrRawDummyView* raw = frame->RawView())
    if (LyrRawFrame* middle = raw->Row(2); middle != nullptr && middle->AreaView() != nullptr)
      middle->AreaView()->RedrawStageLabels();
  frame->UpdateFrameBarTime();
}

void LyrTrendTrendAreaView::OnLButtonDown(std::uint32_t, ui::Point client) {
  // A drag still under way lost its release (the button went up where the view never heard of
  // it): it ends storing nothing, its line back where the stored value puts it.
  EndDrag();
  LyrTrendDummyView* host = container_->Host;
  CQLM2_AnalyzerDoc* doc = Doc();
  if (host == nullptr || doc == nullptr || DocumentLoaded == 0 || ResultModifiedState == 0 || ScreeningRunning != 0)
    return;
  // A click past the last epoch stands on the last one.
  const int count = EpochCount();
  // A click is clamped to the recording: with 100 epochs, an x at epoch 140 gives 99; with none it
  // gives 0.
  const std::int32_t e = std::clamp(EpochAtX(client.x), 0, std::max(count - 1, 0));
  // An armed zoom (states 1 to 4) takes the click first: the time scale and cursor are set, the
  // view zooms to the epoch, and the zoom is disarmed.
  if (TrendZoomState >= 1 && TrendZoomState <= 4) {
    SetTrendTimeScale(ZoomSpanMinutes(TrendZoomState));
    host->SetCursorEpoch(-1, e);
    host->ResetCursorEpoch(1);
    host->ZoomToEpoch(e);
    TrendZoomState = 0;
    return;
  }
  if (ShowLogicLine != 0) {
    if (const int hit = HitTestLogicLine(client); hit != 0) {
      dragState_ = static_cast<std::uint16_t>(hit);
      cursorMoved_ = 0;
      const std::int32_t cursor = host->GetCursorEpoch(0);
      const std::int32_t first = container_->GetEpoch(0);
      // When the cursor lies outside the shown epochs it moves to the clicked epoch, and the jump
      // waits for the release through cursorMoved_.
      if (cursor < first || cursor > first + container_->TableSize()) {
        cursorMoved_ = 1;
        host->SetCursorEpoch(-1, e);
        host->ClearGraphMarks();
      }
      dragY_ = std::clamp(client.y, plotRect_.top, plotRect_.bottom - 1);
      // Capture makes the moves and the release arrive even outside the view.
      SetCapture();
      return;
    }
  }
  // A plain click moves the cursor, clears the graph marks, draws, and moves the program to the
  // epoch.
  dragState_ = 0;
  host->SetCursorEpoch(-1, e);
  host->ClearGraphMarks();
  host->DrawCursor();
  JumpToCursor();
}

void LyrTrendTrendAreaView::OnMouseMove(std::uint32_t flags, ui::Point client) {
  if (TrendZoomState >= 1 && TrendZoomState <= 4) {
    // The cross shows while a zoom is armed and the vertical sizing shape over a grabbable line.
    // During a drag off the line the shape is left as it is.
    SetCursorShape(Cursor::Cross);
  } else if (ShowLogicLine != 0 && HitTestLogicLine(client) != 0) {
    SetCursorShape(Cursor::SizeNS);
  } else if (dragState_ == 0) {
    SetCursorShape(Cursor::Arrow);
  }
  if (dragState_ == 0) return;
  if ((flags & ui::MK_LBUTTON) == 0) {
    // The release was lost (it went elsewhere): the drag ends storing nothing.
    EndDrag();
    return;
  }
  // The dragged line stays inside the plot.
  dragY_ = std::clamp(client.y, plotRect_.top, plotRect_.bottom - 1);
  // The repaint lets DrawLogicLines put the dragged line at dragY_.
  Redraw();
}

void LyrTrendTrendAreaView::OnLButtonUp(std::uint32_t, ui::Point client) {
  LyrTrendDummyView* host = container_->Host;
  const bool idle = DocumentLoaded != 0 && ResultModifiedState != 0 && ScreeningRunning == 0 &&
                    !(TrendZoomState >= 1 && TrendZoomState <= 4);
  // The value is stored only when the drag ends in the idle state; otherwise EndDrag's repaint
  // puts the line back at its stored value.
  if (dragState_ != 0 && idle && host != nullptr) {
    if (cursorMoved_ != 0) {
      host->DrawCursor();
      JumpToCursor();
      cursorMoved_ = 0;
    }
    // An open Logic window ends as its OK ends it, its own checks first; when they refuse, the
    // line goes back.
    CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
    // Without a main frame the value is stored with no check.
    if (frame == nullptr || frame->LogicWindowTakesOk()) {
      StoreDraggedThreshold(client);
      if (frame != nullptr) frame->CloseLogicDlg(1);
    }
  }
  EndDrag();
}

void LyrTrendTrendAreaView::EndDrag() {
  const bool wasDragging = dragState_ != 0;
  dragState_ = 0;
  cursorMoved_ = 0;
  if (GetCapture() == this) ReleaseCapture();
  // The repaint happens only when a drag really ended, bringing the lines back to their stored
  // values.
  if (wasDragging) Redraw();
}

void LyrTrendTrendAreaView::OnRButtonUp(std::uint32_t, ui::Point) {
  LyrTrendDummyView* host = container_->Host;
  if (host == nullptr || DocumentLoaded == 0 || ScreeningRunning != 0) return;
  // A right click while any zoom state is set only disarms it; otherwise it marks this graph for
  // the item menu and opens it.
  if (TrendZoomState != 0) {
    TrendZoomState = 0;
    return;
  }
  if (LyrTrendFrame* frame = host->Frame()) frame->SetPopupGraph(graphNo_);
  LyrTrendPopUpMenuFrame popup;
  popup.SetOwner(Doc(), this);
  popup.TrackItemMenu();
}

bool LyrTrendTrendAreaView::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  const std::uint32_t id = ui::LowWord(wParam);
  LyrTrendDummyView* host = container_->Host;
  if (id == kCmdTrendScale) {
    OnScale();
    return true;
  }
  // Item commands run against the host for this graph, after which no graph is marked for the
  // menu. Cancel is consumed, and anything else goes to the base view.
  if (host != nullptr && TrendItemOfCommand(id)) {
    RunTrendItemCommand(*host, graphNo_, id, this);
    if (LyrTrendFrame* frame = host->Frame()) frame->SetPopupGraph(-1);
    return true;
  }
  if (id == kCmdTrendItemCancel) return true;
  return ui::View::OnCommand(wParam, lParam);
}

void LyrTrendTrendAreaView::OnScale() {
  // The graph's parent is the axis pane that created it, which owns the scale edit.
  if (auto* axis = dynamic_cast<LyrTrendTrendAreaAxisView*>(GetParent())) axis->EditScale();
}
