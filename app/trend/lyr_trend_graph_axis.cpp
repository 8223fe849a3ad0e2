// The value-axis pane of a trend graph: scale labels or body-position classes, the axis
// line, and the scale edit of the graph's item.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/typed_numbers.h"
#include "app/document/trend_item_names.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/frame_globals.h"
#include "app/results/hypnogram_printing.h"
#include "app/trend/lyr_dlg_trend_draw_scale.h"
#include "app/trend/lyr_trend_graph_container.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/trend_settings.h"
#include "platform/ui/message_box.h"
#include "platform/ui/running_work.h"

namespace {

// The left strip, 40 pixels wide, that holds the labels. The graph view sits to its right, and the
// axis line is drawn on its last column.
constexpr int kLabelStrip = 40;

bool Printing() { return PrintTarget == 2; }

// Mode 0 prints the whole-number bound; any other mode prints the real bound with two decimals, so
// 12.5 gives "12.50".
std::string BoundText(const TrendItemRange& r, bool upper) {
  char text[64];
  if (r.mode == 0) std::snprintf(text, sizeof text, "%d", upper ? r.upperInt : r.lowerInt);
  else std::snprintf(text, sizeof text, "%.2f", upper ? r.upperReal : r.lowerReal);
  return text;
}

}  // namespace

LyrTrendTrendAreaAxisView::LyrTrendTrendAreaAxisView(LyrTrendTrendAreaDummyView* container)
    : container_(container) {}

LyrTrendTrendAreaAxisView::~LyrTrendTrendAreaAxisView() {
  if (graphView_) graphView_->DestroyWindow();
}

// The graph is made as child id 1 of this pane, on the pane's document and graph number, starting
// at epoch 0. A failure shows a message, and the result is 0 either way.
int LyrTrendTrendAreaAxisView::OnCreate() {
  try {
    graphView_ = std::make_unique<LyrTrendTrendAreaView>(container_);
    graphView_->SetStartEpoch(0);
    graphView_->SetLineNo(graphNo_);
    ui::CreateContext context;
    context.currentDocument = GetDocument();
    graphView_->CreateView(this, 1, context);
    graphView_->SetWindowText("LyrTrendTrendAreaView");
    graphView_->OnInitialUpdate();
  } catch (const std::exception&) {
    ui::MessageBox("LyrTrendTrendAreaAxisView::OnCreate");
  }
  return 0;
}

void LyrTrendTrendAreaAxisView::OnSize(std::uint32_t, int cx, int cy) {
  // The graph fills the pane right of the strip. A pane narrower than 40, say cx 30, gives the
  // graph width 0 rather than a negative one.
  if (graphView_ && graphView_->IsWindow())
    graphView_->MoveWindow(draw::RectFromSize(kLabelStrip, 0, std::max(0, cx - kLabelStrip), cy));
}

void LyrTrendTrendAreaAxisView::OnLButtonUp(std::uint32_t, ui::Point) {
  if (ScreeningRunning != 0 || DocumentLoaded == 0) return;
  // The scale's window waits for work that holds the recording, as the scale command does.
  if (ui::ChangeHeldDuringWork()) {
    ui::RefuseDuringWork();
    return;
  }
  EditScale();
}

void LyrTrendTrendAreaAxisView::OnDraw(draw::Dc& dc) {
  const ui::Rect c = GetClientRect();
  dc.FillSolidRect(c, TrendWindowColor());
  DrawAxis(dc);
}

// Labels end one text height above the plot's bottom. On screen, the last shown pane first loses
// its extra height, so its labels line up with its plot rather than its clock strip. For example,
// a pane 118 high with extra 18 and text height 14 gives bottom 86.
void LyrTrendTrendAreaAxisView::DrawAxis(draw::Dc& dc) {
  const auto* doc = dynamic_cast<const CQLM2_AnalyzerDoc*>(GetDocument());
  if (doc == nullptr) return;
  try {
    const int saved = dc.SaveDC();
    // When printing in colour the pen is black; otherwise it is Rgb(0,0,1).
    const draw::ColorRef pen = Printing() && PrintInColor != 0 ? 0 : draw::Rgb(0, 0, 1);
    dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, pen});
    dc.SetROP2(draw::R2_COPYPEN);
    dc.SetBkMode(draw::TRANSPARENT);
    dc.SetTextColor(0);
    const ui::Rect r = Printing() ? printRect_ : GetClientRect();
    dc.SelectFont(Printing() ? PrintFont() : draw::Font(DisplayFonts[3]));
    const int th = dc.GetTextExtent("MM").cy;
    int bottom = r.bottom;
    if (!Printing() && graphNo_ == TrendGraphCountHeld() - 1) bottom -= container_->LastPaneExtra();
    bottom -= th;
    if (DocumentLoaded != 0) {
      // Category 17 shows body-position names in place of the range bounds, and nothing is
      // labelled until a document is loaded.
      if (TrendItemOfGraph(graphNo_).category == 17) DrawPositionAxis(dc, r.left, r.top, r.right, bottom + 1);
      else DrawRangeLabels(dc, r.left, r.top, r.right, bottom + 1);
    }
    // A printed axis line stands at the right edge of the print rectangle; on screen it stands at
    // column 39, the strip's last.
    if (Printing()) {
      dc.MoveTo(r.right - 1, r.top);
      dc.LineTo(r.right - 1, bottom);
    } else {
      dc.MoveTo(kLabelStrip - 1, r.top);
      dc.LineTo(kLabelStrip - 1, bottom + 1);
    }
    dc.RestoreDC(saved);
  } catch (const std::exception&) {
    ui::MessageBox("LyrTrendTrendAreaAxisView::OnDraw");
  }
}

// Printed labels are right-aligned at the top and bottom. On screen they start at x 2, and
// labelRects_ records each one drawn.
void LyrTrendTrendAreaAxisView::DrawRangeLabels(draw::Dc& dc, int, int top, int right, int bottom) {
  const TrendItemKey item = TrendItemOfGraph(graphNo_);
  const TrendItemRange range = GetTrendItemRange(item.third, item.category, item.sub, item.third);
  const std::string upper = BoundText(range, true), lower = BoundText(range, false);
  const draw::Size us = dc.GetTextExtent(upper), ls = dc.GetTextExtent(lower);
  if (Printing()) {
    dc.TextOut(right - us.cx, top, upper);
    dc.TextOut(right - ls.cx, bottom, lower);
  } else {
    // A graph lower than the two labels keeps the upper one: the two would run into each
    // other.
    labelRects_.clear();
    dc.TextOut(2, top, upper);
    labelRects_.push_back(ui::Rect{2, top, 2 + us.cx, top + us.cy});
    // For example, with top 0, both labels 14 high and bottom 20, 6 is not at least 14, so only
    // the upper label shows.
    if (bottom - ls.cy >= top + us.cy) {
      dc.TextOut(2, bottom - ls.cy, lower);
      labelRects_.push_back(ui::Rect{2, bottom - ls.cy, 2 + ls.cx, bottom});
    }
  }
}

void LyrTrendTrendAreaAxisView::DrawPositionAxis(draw::Dc& dc, int, int top, int right, int bottom) {
  const auto* doc = dynamic_cast<const CQLM2_AnalyzerDoc*>(GetDocument());
  if (doc == nullptr) return;
  const SleepDstrbParam& sd = doc->Params.sleepDstrb;
  // n is bounded by both the count in use and the stored names, so a count larger than the list
  // cannot index past it.
  const int n = std::clamp(sd.positionsInUse, 0, static_cast<int>(sd.positions.size()));
  if (n <= 0) return;
  TrendGraphScale scale;
  // Position i is drawn at value i+1 on a scale whose upper bound is n+1, so all n names fall
  // inside the pane.
  scale.upperInt = n + 1;
  for (int i = 0; i < n; ++i) {
    const int y = TrendValueToY(i + 1, top, bottom, scale) + (Printing() ? top : 0);
    const std::string name = GetPositionName(sd, i);
    const draw::Size s = dc.GetTextExtent(name);
    // Each name is centred on its line, right-aligned when printing and at x 2 on screen.
    dc.TextOut(Printing() ? right - s.cx : 2, y - s.cy / 2, name);
  }
}

// The dialog opens with the current bounds and the graph's running max and min. On OK, both texts
// are stored under the item's existing mode, as truncated integers and as reals: "12.7" gives 12
// and 12.7. This pane and its graph repaint, and so does every other graph showing the same item,
// since it draws with the same range. The result is false when there is no document or graph, or
// when the dialog is cancelled.
bool LyrTrendTrendAreaAxisView::EditScale() {
  auto* doc = dynamic_cast<CQLM2_AnalyzerDoc*>(GetDocument());
  if (doc == nullptr || !graphView_) return false;
  const TrendItemKey item = TrendItemOfGraph(graphNo_);
  const TrendItemRange range = GetTrendItemRange(item.third, item.category, item.sub, item.third);
  LyrDlgTrendScale dialog(this);
  dialog.Document = doc;
  dialog.SetParams(graphNo_, item.category, item.sub, item.third, BoundText(range, true), BoundText(range, false),
                   graphView_->GetRunningMax(), graphView_->GetRunningMin());
  if (dialog.DoModal() != ui::IDOK) return false;
  const double top = NumberOf(dialog.TopText), bottom = NumberOf(dialog.BottomText);
  SetTrendItemRange(item.third, item.category, item.sub, item.third, range.mode, static_cast<std::int32_t>(top),
                    static_cast<std::int32_t>(bottom), top, bottom);
  Invalidate();
  UpdateWindow();
  graphView_->Redraw();
  for (int g = 0; g < TrendGraphCountHeld(); ++g) {
    if (g == graphNo_ || LyrTrendTool::IsSameTrendItem(g, graphNo_) == 0) continue;
    if (LyrTrendTrendAreaAxisView* other = container_->AxisView(g)) {
      other->Invalidate();
      other->UpdateWindow();
      if (other->Graph() != nullptr) other->Graph()->Redraw();
    }
  }
  return true;
}
