// Trend graph drawing: geometry, the full draw into the back bitmap, the live path of one
// epoch (with the one-column shift while a screening run scrolls), titles and value texts.
#include "app/trend/lyr_trend_graph_view.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <exception>
#include <span>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/trend_item_names.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/hypnogram_printing.h"
#include "app/trend/lyr_trend_graph_container.h"
#include "app/trend/lyr_trend_popup_menu.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

namespace {

// Pen and text colour of base lines, value lines, labels and titles.
constexpr draw::ColorRef kBlack = 0;
// The zero line's colour; PrintColour turns it black when printing in black.
constexpr draw::ColorRef kZeroLine = draw::Rgb(0, 0, 255);

// Printing (PrintTarget 2, as Printing tests) with colour printing off.
bool PrintingBlack() { return PrintTarget == 2 && PrintInColor == 0; }
draw::ColorRef PrintColour(draw::ColorRef c) { return PrintingBlack() ? kBlack : c; }
// The plot background is not passed through PrintColour.
draw::ColorRef PlotBackground() { return DisplayColors[0]; }
draw::ColorRef GridColour() { return PrintColour(DisplayColors[2]); }
draw::ColorRef TimeScaleColour() { return PrintColour(TrendColors[2]); }
draw::Font ScreenFont() { return draw::Font(DisplayFonts[3]); }

// Positions in use, clamped to 0 up to the list's size, so every index below it names an existing
// position.
int PositionClassCount(const CQLM2_AnalyzerDoc& doc) {
  return std::clamp(doc.Params.sleepDstrb.positionsInUse, 0,
                    static_cast<int>(doc.Params.sleepDstrb.positions.size()));
}

}  // namespace

// ---- Scale -------------------------------------------------------------------------------

bool TrendGraphScale::Holds(double v) const { return v >= std::min(Lower(), Upper()) && v <= std::max(Lower(), Upper()); }

// Inverts the value-to-y mapping with y counted from the plot's top: upper 100, range 100, height
// 200 and y 50 give 100 - 50 / 2 = 75; a range not above 0 or a plot without height gives 0.
double TrendYToValue(int y, int top, int bottom, const TrendGraphScale& scale) {
  const double range = scale.Range();
  if (!(range > 0.0) || bottom == top) return 0.0;
  return scale.Upper() - y / ((bottom - top) / range);
}

draw::Font TrendGraphTitleFont() {
  // The titles share the font of the parameter bar's first value list when it exists.
  if (const CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
      frame != nullptr && frame->ParameterBar != nullptr && ui::Control(frame->ParameterBar, 1446).Exists())
    return draw::GetStockFont(draw::DEFAULT_GUI_FONT);
  // Otherwise the screen display font.
  return ScreenFont();
}

// ---- Graph view --------------------------------------------------------------------------

LyrTrendTrendAreaView::LyrTrendTrendAreaView(LyrTrendTrendAreaDummyView* container) : container_(container) {}

LyrTrendTrendAreaView::~LyrTrendTrendAreaView() {
  backDC_.reset();
  screenDC_.reset();
}

// The cast result, null for a document that is not a CQLM2_AnalyzerDoc, is kept with the document
// it came from; callers test for null.
CQLM2_AnalyzerDoc* LyrTrendTrendAreaView::Doc() const {
  // The document is looked up once per document the view is given (every value asks).
  if (GetDocument() != docOf_) {
    docOf_ = GetDocument();
    doc_ = dynamic_cast<CQLM2_AnalyzerDoc*>(docOf_);
  }
  return doc_;
}

// Prepares pass_ for one full draw: the clip test, scale and availability always, and for a plain
// pass the item, draw type, dot size, zero line, scale figures, value table and column edges that
// PlotInPass, PlotRunInPass and DrawEpoch read; OnDraw sets firstEpoch_ before calling it and
// clears pass_.active after.
void LyrTrendTrendAreaView::BeginPass(draw::Dc& dc) {
  // Edges made for the plot before this pass serve it at most.
  const PlotEdges made = plotEdges_;
  plotEdges_.valid = false;
  draw::Rect clip;
  const int type = dc.GetClipBox(&clip);
  pass_.clipEmpty = type == draw::RGN_ERROR || type == draw::NULLREGION;
  pass_.scale = GetScale();
  pass_.available = IsTrendItemAvailable() != 0;
  pass_.active = true;
  // A fill left open by an earlier pass is dropped, not drawn.
  pass_.fill.valid = false;
  // A pass over an unscrolled picture: what PlotValue asks of every value is the same for
  // the whole pass, so it is asked once here.
  const int n = container_->TableSize();
  // A plain pass needs firstEpoch_ to be the table's current first epoch and the graph not
  // scrolling; only then are the cached figures below set, and DrawEpoch reads them only in a
  // plain pass.
  pass_.plain = !pass_.clipEmpty && DocumentLoaded != 0 && Doc() != nullptr && graphNo_ < TrendGraphCountHeld() &&
                n > 0 && firstEpoch_ >= 0 && firstEpoch_ == container_->GetEpoch(0) &&
                container_->GetScrollFlag(graphNo_) == 0;
  if (!pass_.plain) return;
  const ui::Rect& r = Area();
  pass_.item = TrendItemOfGraph(graphNo_);
  pass_.drawType = TrendItem.word4[static_cast<std::size_t>(graphNo_)];
  pass_.dotSize = TrendItem.word6[static_cast<std::size_t>(graphNo_)];
  pass_.top = Printing() ? r.top : 0;
  pass_.y0 = pass_.drawType == 2 ? TrendValueToY(0.0, r.top, r.bottom, pass_.scale) + pass_.top : 0;
  pass_.upper = pass_.scale.Upper();
  pass_.height = r.bottom - r.top;
  pass_.range = pass_.scale.Range();
  // Zero when the range is not above 0.
  pass_.reciprocal = pass_.range > 0.0 ? 1.0 / pass_.range : 0.0;
  pass_.values = &Values();
  // Edges from CreateTrendWndPosTbl are reused only on screen and for the same first epoch, column
  // count and plot rectangle; otherwise they are made again.
  if (!(made.valid && !Printing() && made.first == firstEpoch_ && made.count == n && made.rect == r))
    ColumnEdges(r, firstEpoch_, n, pass_.columnLeft);
}

// Writes n+1 edges, the left edge of each of n columns and the right edge of the last; n must be
// above 0, which both callers check.
void LyrTrendTrendAreaView::ColumnEdges(const ui::Rect& r, std::int32_t first, int n, std::vector<std::int32_t>& out) const {
  out.resize(static_cast<std::size_t>(n) + 1);
  const int width = r.right - r.left;
  const int left = Printing() ? r.left : 0;
  // A negative width or first epoch falls back to EpochToX, which measures from firstEpoch_ and
  // puts negatives at 0.
  if (width < 0 || first < 0) {
    for (int k = 0; k <= n; ++k) out[static_cast<std::size_t>(k)] = static_cast<int>(EpochToX(r, first + k));
    return;
  }
  // k * width / n rounded down, stepped without a division per column: the same integer
  // EpochToX truncates its quotient to.
  const int whole = width / n, part = width % n;
  int x = 0, rest = 0;
  for (int k = 0; k <= n; ++k) {
    out[static_cast<std::size_t>(k)] = x + left;
    x += whole;
    rest += part;
    if (rest >= n) {
      rest -= n;
      ++x;
    }
  }
}

// Draws the bar fill left open by merging, if any, and closes it; every non-bar draw and the end
// of OnDraw call it, so bars keep their drawing order.
void LyrTrendTrendAreaView::FlushFill(draw::Dc& dc) {
  Pass::Fill& f = pass_.fill;
  if (!f.valid) return;
  dc.FillSolidRect(ui::Rect{f.left, f.top, f.right, f.bottom}, f.colour);
  f.valid = false;
}

LyrTrendGraphValues& LyrTrendTrendAreaView::Values() const {
  // Each graph has its own value table in the container, picked by graphNo_ clamped to 0 to 19,
  // and is handed the current document on each call.
  LyrTrendGraphValues& v = container_->Values[static_cast<std::size_t>(std::clamp(graphNo_, 0, 19))];
  v.SetDocument(Doc());
  return v;
}

bool LyrTrendTrendAreaView::Printing() const { return PrintTarget == 2; }

// The bottom graph draws the time labels and keeps extra room below its plot.
bool LyrTrendTrendAreaView::IsLastGraph() const { return graphNo_ == TrendGraphCountHeld() - 1; }

int LyrTrendTrendAreaView::EpochCount() const {
  const CQLM2_AnalyzerDoc* doc = Doc();
  // Epochs in the recording at EpochSeconds each; 0 without a document or with an epoch length not
  // above 0.
  return doc != nullptr && EpochSeconds > 0 ? doc->GetDivNum(EpochSeconds) : 0;
}

float LyrTrendTrendAreaView::GetRunningMax() const { return Values().RunningMax(); }
float LyrTrendTrendAreaView::GetRunningMin() const { return Values().RunningMin(); }
void LyrTrendTrendAreaView::ResetRunningRange() { Values().ResetRange(); }

int LyrTrendTrendAreaView::IsTrendItemAvailable() const { return ::IsTrendItemAvailable(Doc(), graphNo_); }

void LyrTrendTrendAreaView::OnInitialUpdate() {
  // Each memory DC is made once; later calls keep it.
  if (!backDC_) backDC_ = draw::Dc::CreateCompatibleDC(nullptr);
  if (!screenDC_) screenDC_ = draw::Dc::CreateCompatibleDC(nullptr);
}

int LyrTrendTrendAreaView::TextHeight() const {
  // Height of "MM" in the view's drawing font, measured on a 1×1 scratch image; it sets the room
  // under the plot for ticks and labels.
  draw::Image probe(1, 1, 32);
  draw::Dc dc(probe);
  dc.SelectFont(Printing() ? PrintFont() : ScreenFont());
  return dc.GetTextExtent("MM").cy;
}

void LyrTrendTrendAreaView::OnSize(std::uint32_t, int cx, int cy) {
  if (Doc() == nullptr) return;
  textHeight_ = TextHeight();
  int bottom = cy - textHeight_;
  if (IsLastGraph()) bottom -= container_->LastPaneExtra();
  // The plot starts at x 1, leaving pixel 0 as the frame column left of it, and ends a text height
  // above the pane's bottom, more for the last graph.
  plotRect_ = ui::Rect{1, 0, cx, bottom};
  container_->ResetZoomMarks(1);
  CreateBackBitmap();
}

void LyrTrendTrendAreaView::CreateBackBitmap() {
  OnInitialUpdate();
  const ui::Rect c = GetClientRect();
  // The old bitmaps are taken out of both DCs before the images are replaced; each image is at
  // least 1×1.
  backDC_->SelectBitmap(nullptr);
  screenDC_->SelectBitmap(nullptr);
  backBitmap_ = draw::Image(std::max(1, c.Width()), std::max(1, c.Height()), 32);
  screen_ = draw::Image(std::max(1, c.Width()), std::max(1, c.Height()), 32);
  backDC_->SelectBitmap(&backBitmap_);
  screenDC_->SelectBitmap(&screen_);
  // The next paint draws everything into the new bitmap.
  presentOnly_ = false;
}

void LyrTrendTrendAreaView::Redraw() {
  // Counts the redraw, draws the back bitmap and composed picture, and asks for a paint only when
  // the window exists.
  ++Redraws;
  DrawAll();
  if (IsWindow()) Present();
}

void LyrTrendTrendAreaView::DrawAll() {
  if (!backDC_ || backBitmap_.IsNull()) return;
  // The clip is cleared so OnDraw covers the whole bitmap, not only the window area PlotNewEpoch
  // clipped to.
  backDC_->SelectClipRgn(nullptr);
  OnDraw(*backDC_);
  Compose();
}

void LyrTrendTrendAreaView::EnsureComposed() {
  if (composeDirty_) Compose();
}

void LyrTrendTrendAreaView::Compose() {
  // The shown picture is the back bitmap with the title, logic lines and cursor drawn over a copy,
  // so these never enter the back bitmap and are redrawn on each compose.
  composeDirty_ = false;
  if (!backDC_ || backBitmap_.IsNull()) return;
  const ui::Rect c = GetClientRect();
  screenDC_->BitBlt(0, 0, c.Width(), c.Height(), backDC_.get(), 0, 0, draw::SRCCOPY);
  // The fresh copy carries no cursor, so the record of the drawn one is cleared before
  // DrawCursorIfShown.
  drawnCursor_ = -1;
  DrawOverlay(*screenDC_);
  DrawCursorIfShown();
}

void LyrTrendTrendAreaView::Present() {
  // Asks for a paint that only shows the picture, composing it first if PlotNewEpoch left it
  // dirty, instead of drawing it all again.
  presentOnly_ = true;
  Invalidate(false);
}

void LyrTrendTrendAreaView::OnPaint(draw::Dc& dc) {
  // Without a back bitmap the view draws straight onto the paint DC.
  if (!backDC_ || backBitmap_.IsNull()) {
    OnDraw(dc);
    return;
  }
  const ui::Rect c = GetClientRect();
  // A paint not asked for by Present draws everything again.
  if (!presentOnly_) DrawAll();
  else EnsureComposed();
  presentOnly_ = false;
  dc.BitBlt(0, 0, c.Width(), c.Height(), screenDC_.get(), 0, 0, draw::SRCCOPY);
}

// ---- Geometry ----

double LyrTrendTrendAreaView::EpochToX(const ui::Rect& r, std::int32_t epoch) const {
  const int n = std::max(1, container_->TableSize());
  // Example: first epoch 100, width 600 and 200 epochs shown put epoch 150 at 50 * 600 / 200 =
  // 150; epochs before the first or below 0 go to 0, and paper adds the plot's left.
  double x = static_cast<double>(epoch - firstEpoch_) * (r.right - r.left) / n;
  if (x < 0.0 || epoch < 0) x = 0.0;
  if (Printing()) x += r.left;
  return x;
}

void LyrTrendTrendAreaView::CreateTrendWndPosTbl() {
  // Made invalid first, so an exception below leaves no stale edges marked valid.
  plotEdges_.valid = false;
  try {
    const int n = container_->TableSize();
    // With no table columnX_ is emptied and no edges are made.
    if (n <= 0) {
      columnX_.clear();
      return;
    }
    const std::int32_t first = container_->GetEpoch(0);
    const std::int32_t saved = firstEpoch_;
    // firstEpoch_ is swapped for the table's first epoch while ColumnEdges runs, since its
    // fallback measures through EpochToX, and restored after.
    firstEpoch_ = first;
    // The edges with the right edge of the last column: a drawing pass over the plot that
    // follows takes them over.
    ColumnEdges(plotRect_, first, n, pass_.columnLeft);
    // columnX_ takes the n left edges; the right edge of the last column stays only in
    // pass_.columnLeft.
    columnX_.assign(pass_.columnLeft.begin(), pass_.columnLeft.begin() + n);
    plotEdges_ = PlotEdges{!Printing(), first, n, plotRect_};
    firstEpoch_ = saved;
  } catch (const std::exception&) {
    // An exception is reported in a message box and drawing goes on.
    ui::MessageBox("LyrTrendTrendAreaView::CreateTrendWndPosTbl");
  }
}

int LyrTrendTrendAreaView::GetXOfEpoch(std::int32_t epoch) const {
  const int n = static_cast<int>(columnX_.size());
  // The recorded x of a shown epoch, or -1 before any edges exist or outside the table.
  if (n == 0) return -1;
  const std::int32_t first = container_->GetEpoch(0);
  if (epoch < first || epoch > first + n - 1) return -1;
  return columnX_[static_cast<std::size_t>(epoch - first)];
}

TrendGraphScale LyrTrendTrendAreaView::GetScale() const {
  const TrendItemKey item = TrendItemOfGraph(graphNo_);
  const TrendItemRange r = GetTrendItemRange(item.third, item.category, item.sub, item.third);
  TrendGraphScale s;
  // Any nonzero mode becomes 1.
  s.mode = r.mode == 0 ? 0 : 1;
  s.upperInt = r.upperInt;
  s.lowerInt = r.lowerInt;
  s.upperReal = r.upperReal;
  s.lowerReal = r.lowerReal;
  return s;
}

int LyrTrendTrendAreaView::ValueToY(double value) const {
  // Plot y of a value with the graph's current scale; on paper the plot's top is added, as
  // PlotValue does.
  const ui::Rect& r = Area();
  const int y = TrendValueToY(value, r.top, r.bottom, GetScale());
  return Printing() ? y + r.top : y;
}

double LyrTrendTrendAreaView::YToValue(int y) const {
  const ui::Rect& r = Area();
  // The inverse of ValueToY, taking the paper offset off first.
  if (Printing()) y -= r.top;
  return TrendYToValue(y, r.top, r.bottom, GetScale());
}

std::int32_t LyrTrendTrendAreaView::EpochAtX(int x) const {
  const int n = std::max(1, container_->TableSize());
  // Example: width 600 over 200 epochs gives 3 pixels an epoch, so x 31 is epoch first + 10, the
  // quotient truncated; before firstEpoch_ is set the table's first epoch is used, and a plot
  // without width answers firstEpoch_.
  const double ppe = static_cast<double>(plotRect_.right - plotRect_.left) / n;
  if (!(ppe > 0.0)) return firstEpoch_;
  if (firstEpoch_ == -1) return container_->GetEpoch(0) + static_cast<std::int32_t>(x / ppe);
  return static_cast<std::int32_t>(x / ppe + firstEpoch_);
}

std::vector<LyrTrendTool::TimeScaleTick> LyrTrendTrendAreaView::TimeScaleTicks() const {
  LyrTrendDummyView* host = container_->Host;
  // Without a host there are no ticks; the step is GetTimeScaleStep of the minutes a line times
  // the lines held.
  if (host == nullptr) return {};
  const ui::Rect& r = Area();
  return host->TimeScaleTicks(firstEpoch_, container_->TableSize(),
                              LyrTrendTool::GetTimeScaleStep(MinutesPerLineHeld()) * HypnogramLinesHeld(),
                              Printing() ? r.left : 0, r.right - r.left);
}

// ---- Full draw ----

void LyrTrendTrendAreaView::DrawBaseLine(draw::Dc& dc, int x0, int right, int bottom) {
  // One-pixel black line along the plot's bottom from x0 to right; the pen is restored.
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
  dc.MoveTo(x0, bottom);
  dc.LineTo(right, bottom);
  dc.SelectPen(old);
}

void LyrTrendTrendAreaView::FillBackground(draw::Dc& dc, const ui::Rect& whole, const ui::Rect& r) {
  // On screen the window colour goes only where the plot's background does not (each pixel
  // is written once); on paper the plot is filled over the whole.
  const ui::Rect w = whole.Normalized(), p = r.Normalized();
  // inner is the part of the window the plot covers; the four bands are what lies above, below,
  // left and right of it.
  const ui::Rect inner{std::max(w.left, p.left), std::max(w.top, p.top), std::min(w.right, p.right),
                       std::min(w.bottom, p.bottom)};
  if (Printing() || inner.IsEmpty()) {
    dc.FillSolidRect(whole, TrendWindowColor());
    dc.FillSolidRect(r, PlotBackground());
    return;
  }
  const draw::ColorRef around = TrendWindowColor();
  const draw::SolidFill bands[4] = {{ui::Rect{w.left, w.top, w.right, inner.top}, around},
                                    {ui::Rect{w.left, inner.bottom, w.right, w.bottom}, around},
                                    {ui::Rect{w.left, inner.top, inner.left, inner.bottom}, around},
                                    {ui::Rect{inner.right, inner.top, w.right, inner.bottom}, around}};
  dc.FillSolidRects(bands);
  dc.FillSolidRect(r, PlotBackground());
}

void LyrTrendTrendAreaView::OnDraw(draw::Dc& dc) {
  // Draws the whole graph onto dc: background, base line and column edges, then in a pass the time
  // grid and the values, then value texts, zero line and printed unit; it draws the back bitmap
  // and, through PrintGraph, paper.
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return;
  const ui::Rect whole = Printing() ? printRect_ : GetClientRect();
  const ui::Rect& r = Area();
  FillBackground(dc, whole, r);
  DrawBaseLine(dc, Printing() ? r.left : 0, r.right, r.bottom);
  // The edges are made before BeginPass so the pass can reuse them, and even when no item is
  // plotted, so columnX_ matches the table.
  CreateTrendWndPosTbl();
  // Without a loaded document or an item for this graph only the background and base line are
  // drawn.
  if (DocumentLoaded == 0 || TrendItemOfGraph(graphNo_).category == 0) return;
  // RestoreDC at the end undoes the pen, font, mix and background mode set below.
  const int saved = dc.SaveDC();
  dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
  dc.SelectFont(Printing() ? PrintFont() : ScreenFont());
  dc.SetROP2(draw::R2_COPYPEN);
  dc.SetBkMode(draw::TRANSPARENT);
  firstEpoch_ = container_->GetEpoch(0);
  const int n = container_->TableSize();
  const int count = EpochCount();
  const bool last = IsLastGraph();
  // firstEpoch_ is set first because BeginPass makes a plain pass only when it matches the table's
  // first epoch.
  BeginPass(dc);
  if (!Printing()) {
    timeLabelRects_.clear();
    timeLabelTexts_.clear();
  }
  // The time scale first, so that the values lie over its grid.
  for (const LyrTrendTool::TimeScaleTick& tick : TimeScaleTicks()) {
    DrawTimeGrid(dc, tick);
    if (last) DrawTimeLabel(dc, tick);
  }
  // Items of one value an epoch are drawn a run at a time.
  const bool runs = pass_.plain && OneValuePerEpoch(pass_.item);
  const std::int32_t end = firstEpoch_ + n;
  for (std::int32_t e = firstEpoch_; e < end;) {
    if (runs) {
      // At most kRunEpochs at a time, so that what the values were read from is still at
      // hand for the colours.
      constexpr std::int32_t kRunEpochs = 1024;
      const std::int32_t stop = std::min(end, e + kRunEpochs);
      // Epochs from EpochCount on are not drawn: with 50 epochs recorded, the run 0 to 1024 plots
      // 0 to 49 and later runs draw nothing.
      PlotRunInPass(dc, e, std::min(stop, count));
      e = stop;
      continue;
    }
    if (e < count) DrawEpoch(dc, e, 1);
    ++e;
  }
  // The bar fill still open after the last epoch is drawn while the pass is active.
  FlushFill(dc);
  // From here PlotValue and DrawEpoch ask for their state themselves again.
  pass_.active = false;
  DrawValueTexts(dc);
  // The zero line comes after the values so bars do not cover it.
  DrawZeroLine(dc);
  DrawPrintTitle(dc);
  dc.RestoreDC(saved);
}

void LyrTrendTrendAreaView::DrawTimeGrid(draw::Dc& dc, const LyrTrendTool::TimeScaleTick& tick, int gridFromX) {
  // Draws one tick's dotted grid line over the plot, only where x is at or right of gridFromX,
  // and, on screen with no screening running, a solid tick half a text height long under the plot;
  // DC state is restored.
  const ui::Rect& r = Area();
  const int x = tick.x;
  // Grid lines stay inside the plot (not on the frame pixel left of it).
  if (x < r.left || x > r.right) return;
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_DOT, 1, GridColour()});
  const int rop = dc.SetROP2(draw::R2_COPYPEN);
  const int bk = dc.SetBkMode(draw::TRANSPARENT);
  if (x >= gridFromX) {
    dc.MoveTo(x, r.top);
    dc.LineTo(x, r.bottom - 1);
  }
  if (PrintTarget == 0 && ScreeningRunning == 0) {
    dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, TimeScaleColour()});
    dc.MoveTo(x, r.bottom);
    dc.LineTo(x, r.bottom + textHeight_ / 2);
  }
  dc.SetBkMode(bk);
  dc.SetROP2(rop);
  dc.SelectPen(old);
}

void LyrTrendTrendAreaView::DrawTimeLabel(draw::Dc& dc, const LyrTrendTool::TimeScaleTick& tick) {
  // Writes one tick's label half a text height below the plot in black.
  const ui::Rect& r = Area();
  const int x = tick.x;
  if (x < r.left || x > r.right) return;
  const char* text = tick.label.c_str();
  const draw::Font old = dc.SelectFont(Printing() ? PrintFont() : ScreenFont());
  const int bk = dc.SetBkMode(draw::TRANSPARENT);
  const draw::ColorRef colour = dc.SetTextColor(kBlack);
  const draw::Size size = dc.GetTextExtent(text);
  const int h = size.cy;
  // On screen a label that would run into the one before it, or past the pane's right edge,
  // is left out (its tick stays).
  const bool fits = Printing() || ((timeLabelRects_.empty() || x >= timeLabelRects_.back().right + size.cx / 5) &&
                                   x + size.cx <= GetClientRect().right);
  if (fits) {
    dc.TextOut(x, r.bottom + h / 2, text);
    if (!Printing()) {
      // Kept labels' rectangles and texts are recorded on screen, which also gives the next label
      // its spacing test; OnDraw and scrolling clear them first.
      timeLabelRects_.push_back(ui::Rect{x, r.bottom + h / 2, x + size.cx, r.bottom + h / 2 + h});
      timeLabelTexts_.push_back(tick.label);
    }
  }
  dc.SetTextColor(colour);
  dc.SetBkMode(bk);
  dc.SelectFont(old);
}

void LyrTrendTrendAreaView::DrawEpoch(draw::Dc& dc, std::int32_t e, int redraw) {
  // Routes one epoch: position samples, breath amplitudes and breath intervals for the special
  // items, only for screened epochs; PlotInPass in a plain pass; PlotValue otherwise.
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return;
  const TrendItemKey item = pass_.active && pass_.plain ? pass_.item : TrendItemOfGraph(graphNo_);
  // The cached scale serves any pass, the cached item only a plain one.
  const TrendGraphScale scale = pass_.active ? pass_.scale : GetScale();
  const bool analysed = e <= doc->LastScreenedEpoch;
  if (item.category == 17 && item.sub == 0) {
    if (analysed) DrawPositionSamples(dc, e, redraw, scale);
  } else if (item.category >= 14 && item.category <= 16 && item.sub == 0) {
    if (analysed) DrawBreathAmplitudes(dc, e, redraw, scale);
  } else if (item.category >= 14 && item.category <= 16 && (item.sub == 2 || item.sub == 4)) {
    if (analysed) DrawBreathIntervals(dc, e, redraw, scale);
  } else if (pass_.active && pass_.plain) {
    PlotInPass(dc, e, pass_.values->GetTrendValue(e));
  } else {
    PlotValue(dc, e, redraw, Values().GetTrendValue(e), scale);
  }
}

void LyrTrendTrendAreaView::ScrollPicture(draw::Dc& dc, const ui::Rect& r, double ppe) {
  // The plot moves left by the first column's width; the frame pixel left of it stays.
  const int shift = columnX_.size() > 1 ? columnX_[1] : static_cast<int>(ppe);
  const ui::Rect c = GetClientRect();
  // The copy spans the whole height, so the time scale under the plot moves with it.
  if (shift > 0) dc.BitBlt(r.left, 0, r.right - r.left - shift, c.Height(), &dc, r.left + shift, 0, draw::SRCCOPY);
  // The frame column left of the plot and its piece of base line are restored after the copy.
  dc.FillSolidRect(ui::Rect{0, 0, r.left, c.Height()}, TrendWindowColor());
  DrawBaseLine(dc, 0, r.left, r.bottom);
  // The strip is one pixel wider than ppe rounded down; inside a clip to it the window colour,
  // plot background and base line are redrawn.
  const int width = static_cast<int>(ppe) + 1;
  const ui::Rect strip{r.right - width, 0, r.right, c.Height()};
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(strip);
  dc.FillSolidRect(strip, TrendWindowColor());
  dc.FillSolidRect(r, PlotBackground());
  DrawBaseLine(dc, 0, r.right, r.bottom);
  dc.RestoreDC(saved);
}

void LyrTrendTrendAreaView::DrawZeroLine(draw::Dc& dc) {
  const TrendGraphScale scale = GetScale();
  // A degenerate scale gets no zero line.
  if (scale.Degenerate()) return;
  const ui::Rect& r = Area();
  const int y = ValueToY(0.0);
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, PrintColour(kZeroLine)});
  const int rop = dc.SetROP2(draw::R2_COPYPEN);
  dc.MoveTo(r.left, y);
  dc.LineTo(r.right, y);
  dc.SetROP2(rop);
  dc.SelectPen(old);
}

void LyrTrendTrendAreaView::DrawTitle(draw::Dc& dc) {
  CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr) return;
  const TrendItemKey item = TrendItemOfGraph(graphNo_);
  const TrendItemSource src = TrendItemSourceOf(*doc);
  // The title is the item name, then after two spaces the full name and the sub-item name where
  // these are not empty.
  std::string text = GetTrendItemName(src, item.category);
  if (const std::string full = GetTrendItemFullName(src, item.category, item.sub); !full.empty()) text += "  " + full;
  if (const std::string sub = GetTrendSubItemName(src, item.category, item.sub, item.third); !sub.empty())
    text += "  " + sub;
  const draw::Font old = dc.SelectFont(Printing() ? PrintFont() : TrendGraphTitleFont());
  // On screen the title stands on the plot's background over whatever the bars drew there,
  // so that a tall bar does not hide it.
  const int bk = dc.SetBkMode(Printing() ? draw::TRANSPARENT : draw::OPAQUE);
  const draw::ColorRef bkColour = dc.SetBkColor(PlotBackground());
  const draw::ColorRef colour = dc.SetTextColor(kBlack);
  // On paper the title stands in the label column, the unit at the graph's left.
  if (Printing()) dc.TextOut(0, printRect_.top + 1, text);
  else dc.TextOut(dc.GetTextExtent("M").cx, 1, text);
  dc.SetTextColor(colour);
  dc.SetBkColor(bkColour);
  dc.SetBkMode(bk);
  dc.SelectFont(old);
}

void LyrTrendTrendAreaView::DrawPrintTitle(draw::Dc& dc) {
  CQLM2_AnalyzerDoc* doc = Doc();
  // On paper the item's unit is written at the graph's top left; nothing when it is empty.
  if (!Printing() || doc == nullptr) return;
  const TrendItemKey item = TrendItemOfGraph(graphNo_);
  const std::string unit = GetTrendItemUnit(TrendItemSourceOf(*doc), item.category, item.sub, item.third);
  if (unit.empty()) return;
  const draw::Font old = dc.SelectFont(PrintFont());
  dc.TextOut(printRect_.left + 1, printRect_.top + 1, unit);
  dc.SelectFont(old);
}

void LyrTrendTrendAreaView::DrawValueTexts(draw::Dc& dc) {
  // Writes texts just above the plotted points: in display mode 1 the values, in mode 2 position
  // names for category 17 sub 1; nothing without a screened epoch or an available item.
  CQLM2_AnalyzerDoc* doc = Doc();
  const int display = TrendItem.word5[static_cast<std::size_t>(graphNo_)];
  if (doc == nullptr || (display != 1 && display != 2) || doc->LastScreenedEpoch < 0 || IsTrendItemAvailable() == 0)
    return;
  const TrendItemKey item = TrendItemOfGraph(graphNo_);
  const ui::Rect& r = Area();
  // last is the last shown epoch that exists in the recording; the pixels an epoch are spread over
  // the shown epochs up to it.
  const std::int32_t last = std::min(firstEpoch_ + container_->TableSize() - 1, EpochCount() - 1);
  if (last < firstEpoch_) return;
  const double ppe = static_cast<double>(r.right - r.left) / (last - firstEpoch_ + 1);
  if (!(ppe > 0.0)) return;
  const draw::Font old = dc.SelectFont(Printing() ? PrintFont() : TrendGraphTitleFont());
  const int bk = dc.SetBkMode(draw::TRANSPARENT);
  const draw::ColorRef colour = dc.SetTextColor(kBlack);
  const int left = Printing() ? r.left : 0;
  LyrTrendGraphValues& values = Values();
  if (display == 1) {
    // One label every step epochs, step being the epochs a six-letter text spans plus one: 60
    // pixels at 4 an epoch gives 16, so epochs 0, 16, 32 … are labelled; counting from epoch 0
    // keeps labels on their epochs as the table moves.
    const int step = static_cast<int>(dc.GetTextExtent("MMMMMM").cx / ppe) + 1;
    for (std::int32_t e = firstEpoch_; e <= last && e <= doc->LastScreenedEpoch; ++e) {
      if (e % step != 0) continue;
      const TrendValue v = values.GetTrendValue(e);
      char text[48];
      if (v.isFloat != 0) std::snprintf(text, sizeof text, "%.3f", v.floatValue);
      else std::snprintf(text, sizeof text, "%d", v.value);
      // The text's bottom lies one pixel above the value's y.
      const int y = ValueToY(v.Number()) - dc.GetTextExtent(text).cy - 1;
      dc.TextOut(static_cast<int>((e - firstEpoch_) * ppe) + left, y, text);
    }
  } else if (item.category == 17 && item.sub == 1 && PositionClassCount(*doc) > 0) {
    const int classes = PositionClassCount(*doc);
    int w = 0;
    // The widest position name sets the spacing.
    for (int i = 0; i < classes; ++i) w = std::max(w, dc.GetTextExtent(GetPositionName(doc->Params.sleepDstrb, i)).cx);
    const int step = static_cast<int>(w / ppe) + 1;
    for (std::int32_t e = firstEpoch_; e <= last && e <= doc->LastScreenedEpoch; ++e) {
      if (e % step != 0) continue;
      const TrendValue v = values.GetMainPositionValue(e);
      // Main position values count from 1; values outside the known classes are skipped.
      const int index = (v.isFloat != 0 ? static_cast<int>(v.floatValue) : v.value) - 1;
      if (index < 0 || index >= classes) continue;
      const std::string name = GetPositionName(doc->Params.sleepDstrb, index);
      // The name stands just above its class's points (class index + 1).
      const int y = ValueToY(index + 1) - dc.GetTextExtent(name).cy - 1;
      dc.TextOut(static_cast<int>((e - firstEpoch_) * ppe) + left, y, name);
    }
  }
  dc.SetTextColor(colour);
  dc.SetBkMode(bk);
  dc.SelectFont(old);
}

void LyrTrendTrendAreaView::DrawOverlay(draw::Dc& dc) {
  // Title and logic lines go over the composed picture or the print DC, never into the back
  // bitmap.
  DrawTitle(dc);
  DrawLogicLines(dc);
}

void LyrTrendTrendAreaView::PlotNewEpoch(std::int32_t epoch, int redraw) {
  // Draws one new epoch into the back bitmap, clipped to the window, with the zero line redrawn
  // over it; the shown picture is marked for composing and a paint is asked for.
  if (!backDC_ || backBitmap_.IsNull() || Doc() == nullptr || DocumentLoaded == 0) return;
  if (TrendItemOfGraph(graphNo_).category == 0) return;
  const ui::Rect c = GetClientRect();
  backDC_->SelectClipRgn(nullptr);
  backDC_->IntersectClipRect(c);
  // An epoch outside the recording draws nothing, but the zero line and paint still follow.
  if (epoch >= 0 && epoch < EpochCount()) DrawEpoch(*backDC_, epoch, redraw);
  DrawZeroLine(*backDC_);
  backDC_->SelectClipRgn(nullptr);
  // The shown picture is made again when it is next shown or drawn on.
  composeDirty_ = true;
  Present();
}

void LyrTrendTrendAreaView::PrintGraph(draw::Dc* dc) {
  // A null dc means the window's own DC, through a second call.
  if (dc == nullptr) {
    ui::ClientDc window(*this);
    PrintGraph(&window.dc());
    return;
  }
  // The text height is measured in the font for this DC, used by OnDraw and the overlay drawn
  // straight onto dc, and restored after.
  const int savedHeight = textHeight_;
  const draw::Font old = dc->SelectFont(Printing() ? PrintFont() : ScreenFont());
  textHeight_ = dc->GetTextExtent("MM").cy;
  dc->SelectFont(old);
  OnDraw(*dc);
  DrawOverlay(*dc);
  textHeight_ = savedHeight;
}
