/*
 * Keeps twenty axis panes, each owning its graph, and a shared table of epoch numbers that every
 * shown graph draws from entry 0 on. ResetEpochTable, PageTo, FillFrom, SetCenterEpoch, ShowFrom
 * and ZoomAround rewrite the table, and most of them then hand its first epoch to the graphs as
 * their start epoch. tableFill_ counts epochs advanced while the table is kept. During screening,
 * AdvanceEpoch scrolls the table by one once it is full and raises every graph's scroll flag;
 * ClearScrollFlag takes a graph's flag down again. ApplyGraphCount rebuilds the flags, the table
 * and the pane layout whenever the number of graphs changes.
 */
#include "app/trend/lyr_trend_graph_container.h"

#include <algorithm>
#include <exception>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "platform/draw/dc.h"
#include "platform/ui/message_box.h"

namespace {

// The number of epochs in the recording, as the document divides it by EpochSeconds; 0 with no
// document or no epoch length, so callers then fill nothing past the identity table.
int EpochCountOf(const LyrTrendTrendAreaDummyView& c) {
  const auto* doc = dynamic_cast<const CQLM2_AnalyzerDoc*>(c.GetDocument());
  return doc != nullptr && EpochSeconds > 0 ? doc->GetDivNum(EpochSeconds) : 0;
}

}  // namespace

LyrTrendTrendAreaDummyView::LyrTrendTrendAreaDummyView() {
  // Lower starts at +FLT_MAX and upper at -FLT_MAX, the empty range that means no logic condition
  // applies to a graph yet.
  LogicLower.fill(3.402823466e+38f);
  LogicUpper.fill(-3.402823466e+38f);
  // Each values block learns its own graph number, matching its index.
  for (int g = 0; g < 20; ++g) Values[static_cast<std::size_t>(g)].SetGraph(g);
}

LyrTrendTrendAreaDummyView::~LyrTrendTrendAreaDummyView() {
  // The panes' windows go before the container's.
  for (auto& axis : axisViews_)
    if (axis) axis->DestroyWindow();
}

int LyrTrendTrendAreaDummyView::OnCreate() {
  try {
    CreateAxisViews();
  } catch (const std::exception&) {
    ui::MessageBox("LyrTrendTrendAreaDummyView::OnCreate");
  }
  return 0;
}

// Only missing panes are made, so a second call keeps the existing windows. Each pane gets child
// id 100 + g, its graph number, and the container's document. The scroll flags are sized by the
// graph count only after the panes exist.
void LyrTrendTrendAreaDummyView::CreateAxisViews() {
  ResetEpochTable();
  ui::CreateContext context;
  context.currentDocument = GetDocument();
  for (int g = 0; g < 20; ++g) {
    auto& axis = axisViews_[static_cast<std::size_t>(g)];
    if (axis) continue;
    axis = std::make_unique<LyrTrendTrendAreaAxisView>(this);
    axis->SetLineNo(g);
    axis->CreateView(this, 100 + g, context);
    axis->SetWindowText("LyrTrendTrendAreaAxisView");
  }
  AllocScrollFlags();
}

// Null outside 0..19 and for panes not yet created, so callers may pass any graph number.
LyrTrendTrendAreaAxisView* LyrTrendTrendAreaDummyView::AxisView(int graph) const {
  return graph >= 0 && graph < 20 ? axisViews_[static_cast<std::size_t>(graph)].get() : nullptr;
}

LyrTrendTrendAreaView* LyrTrendTrendAreaDummyView::GraphView(int graph) const {
  const LyrTrendTrendAreaAxisView* axis = AxisView(graph);
  return axis != nullptr ? axis->Graph() : nullptr;
}

void LyrTrendTrendAreaDummyView::OnSize(std::uint32_t, int, int) { LayoutAxisViews(); }

void LyrTrendTrendAreaDummyView::OnDraw(draw::Dc& dc) {
  const ui::Rect r = GetClientRect();
  dc.FillSolidRect(draw::RectFromSize(0, 0, r.Width(), r.Height()), TrendWindowColor());
}

// Each shown pane gets the height (H - 18) / N, and the last pane runs to the bottom. For example,
// H 418 and N 4 give h 100: panes at 0, 100 and 200, and the last at 300 with height 118, so
// lastPaneExtra_ is 18. Panes from N to 19 are moved to an empty rectangle.
void LyrTrendTrendAreaDummyView::LayoutAxisViews() {
  const ui::Rect client = GetClientRect();
  const int count = TrendGraphCountHeld();
  const int h = (client.Height() - kTrendTimeLabelStrip) / count;
  for (int g = 0; g < 20; ++g) {
    LyrTrendTrendAreaAxisView* axis = AxisView(g);
    if (axis == nullptr || !axis->IsWindow()) continue;
    if (g < count - 1) {
      axis->MoveWindow(draw::RectFromSize(0, g * h, client.Width(), h));
    } else if (g == count - 1) {
      const int height = client.Height() - g * h;
      lastPaneExtra_ = height - h;
      axis->MoveWindow(draw::RectFromSize(0, g * h, client.Width(), height));
    } else {
      axis->MoveWindow(ui::Rect{-1, -1, -1, -1});
    }
  }
}

// Fills the table with 0, 1, …, ShownEpochs()-1 and forgets every advance.
void LyrTrendTrendAreaDummyView::ResetEpochTable() {
  tableFill_ = 0;
  epochTable_.assign(static_cast<std::size_t>(ShownEpochs()), 0);
  for (std::size_t k = 0; k < epochTable_.size(); ++k) epochTable_[k] = static_cast<std::int32_t>(k);
}

void LyrTrendTrendAreaDummyView::FreeEpochTable() { epochTable_.clear(); }

std::int32_t LyrTrendTrendAreaDummyView::GetEpoch(int k) const {
  // Out-of-range k gives 0, the same value an unfilled entry holds.
  return k >= 0 && k < TableSize() ? epochTable_[static_cast<std::size_t>(k)] : 0;
}

// Rounds down to a whole page of n epochs. With n 30 and epoch 75, first is 60 and the table holds
// 60..89. A negative epoch divides toward 0 and the max keeps first at 0.
void LyrTrendTrendAreaDummyView::PageTo(std::int32_t epoch) {
  const int n = TableSize();
  if (n == 0) return;
  const std::int32_t first = std::max(0, epoch / n * n);
  for (int k = 0; k < n; ++k) epochTable_[static_cast<std::size_t>(k)] = first + k;
}

// Only the first N graphs repaint, each starting from the table's entry 0.
void LyrTrendTrendAreaDummyView::RedrawGraphs() {
  const int count = TrendGraphCountHeld();
  for (int g = 0; g < count; ++g) {
    LyrTrendTrendAreaView* view = GraphView(g);
    if (view == nullptr) continue;
    view->SetStartEpoch(GetEpoch(0));
    view->Redraw();
  }
}

void LyrTrendTrendAreaDummyView::RefreshAll(std::int32_t epoch) {
  // Nothing happens before the first AdvanceEpoch, so an empty view is not paged.
  if (tableFill_ <= 0) return;
  PageTo(epoch);
  RedrawGraphs();
}

void LyrTrendTrendAreaDummyView::ScrollToEpoch(int relative, std::int32_t epoch, int redraw) {
  ScrollMode = relative;
  ScrollEpoch = epoch;
  ScrollFlag = redraw;
  const auto* doc = dynamic_cast<const CQLM2_AnalyzerDoc*>(GetDocument());
  const std::int32_t page = doc != nullptr ? doc->CurrentPage : 0;
  // The document's page turned into epochs. With page 2, PageSeconds 30 and EpochSeconds 30, first
  // is 2; relative 0 then adds epoch to it.
  const std::int32_t first = EpochSeconds > 0 ? static_cast<std::int32_t>(
                                                    static_cast<long long>(page) * PageSeconds / EpochSeconds)
                                              : 0;
  const std::int32_t target = relative == 0 ? first + epoch : epoch;
  // On the first page the table starts again with the recording's first epoch only: a reset
  // at every epoch of a page of several epochs would leave the table behind the run.
  if (first == 0 && target == 0) ResetEpochTable();
  AdvanceEpoch(target);
  SetCursor(target, redraw);
}

// Counts one more epoch. During screening, once more than n have come, the table drops its first
// entry and appends last+1. For example, n 4 and table 0..3 become 1..4 on the fifth call, and the
// fill goes back to 4. Outside screening, the table only pages when the epoch falls outside
// [front, front+n).
void LyrTrendTrendAreaDummyView::AdvanceEpoch(std::int32_t epoch) {
  const int n = TableSize();
  if (n == 0) return;
  ++tableFill_;
  if (tableFill_ > n && ScreeningRunning != 0) {
    // The picture scrolls: every graph shifts by one column on its next value.
    const std::int32_t last = epochTable_.back();
    std::rotate(epochTable_.begin(), epochTable_.begin() + 1, epochTable_.end());
    epochTable_.back() = last + 1;
    tableFill_ = n;
    // Every graph now owes a one-column shift on its next value.
    std::fill(scrollFlags_.begin(), scrollFlags_.end(), 1);
  }
  if (ScreeningRunning == 0 && (epoch < epochTable_.front() || epoch >= epochTable_.front() + n)) RefreshAll(epoch);
}

// Entries past the recording's end keep their identity value k, so a first epoch beyond the
// recording leaves the table at 0..n-1.
void LyrTrendTrendAreaDummyView::FillFrom(std::int32_t first) {
  const int n = TableSize();
  for (int k = 0; k < n; ++k) epochTable_[static_cast<std::size_t>(k)] = k;
  first = std::max(first, 0);
  const int count = EpochCountOf(*this);
  for (int k = 0; k < n && first + k < count; ++k) epochTable_[static_cast<std::size_t>(k)] = first + k;
}

// Puts the epoch in the middle of the table. With n 20 and epoch 50, first is 40. When first lies
// past the end it is pulled back to count - n, and the max keeps it from going negative. Entries
// past the end stay 0. Graphs only get the new start and are not repainted here.
void LyrTrendTrendAreaDummyView::SetCenterEpoch(std::int32_t epoch) {
  const int n = TableSize();
  const int count = EpochCountOf(*this);
  std::int32_t first = epoch - n / 2;
  if (first >= count) first = count - n;
  first = std::max(first, 0);
  std::fill(epochTable_.begin(), epochTable_.end(), 0);
  for (int k = 0; k < n && first + k < count; ++k) epochTable_[static_cast<std::size_t>(k)] = first + k;
  for (int g = 0; g < TrendGraphCountHeld(); ++g)
    if (LyrTrendTrendAreaView* view = GraphView(g)) view->SetStartEpoch(first);
}

void LyrTrendTrendAreaDummyView::ShowFrom(std::int32_t first, int size) {
  // A new size rebuilds the table but keeps tableFill_, so resizing does not count as a restart.
  if (size != TableSize()) {
    const int fill = tableFill_;
    epochTable_.assign(static_cast<std::size_t>(std::max(size, 0)), 0);
    tableFill_ = fill;
  }
  FillFrom(first);
  const std::int32_t start = GetEpoch(0);
  for (int g = 0; g < 20; ++g)
    if (LyrTrendTrendAreaView* view = GraphView(g)) view->SetStartEpoch(start);
}

bool LyrTrendTrendAreaDummyView::ShowsFrom(std::int32_t first, int size) const {
  if (size != TableSize()) return false;
  if (size == 0) return true;
  // FillFrom starts at 0 when the first epoch lies past the recording.
  const std::int32_t start = GetEpoch(0);
  // Mirrors FillFrom: a negative first or one past the recording yields entry 0 equal to 0.
  const std::int32_t expected = first > 0 && first < EpochCountOf(*this) ? first : 0;
  if (start != expected) return false;
  for (int g = 0; g < TrendGraphCountHeld(); ++g)
    if (const LyrTrendTrendAreaView* view = GraphView(g); view != nullptr && view->StartEpoch() != start) return false;
  return true;
}

// The span is the zoom length in epochs. With 10 minutes and 30-second epochs, span is 20, and
// with zoomSteps_ 0 the table starts 10 epochs before the epoch. The negative initial zoomSteps_
// counts as 0. tableFill_ survives the reset, so screening keeps its count.
void LyrTrendTrendAreaDummyView::ZoomAround(std::int32_t epoch) {
  const int minutes = ZoomSpanMinutes(TrendZoomState);
  if (minutes == 0 || EpochSeconds <= 0) return;
  const std::int32_t span = minutes * 60 / EpochSeconds;
  const std::int32_t first = std::max(0, epoch - (2 * std::max(zoomSteps_, 0) + 1) * (span / 2));
  const int fill = tableFill_;
  ResetEpochTable();
  tableFill_ = fill;
  for (int k = 0; k < TableSize(); ++k) epochTable_[static_cast<std::size_t>(k)] = first + k;
  RedrawGraphs();
}

// Records the cursor and lets each live, created graph plot that epoch.
void LyrTrendTrendAreaDummyView::SetCursor(std::int32_t epoch, int redraw) {
  CursorEpoch = epoch;
  const int count = TrendGraphCountHeld();
  for (int g = 0; g < count; ++g)
    if (LyrTrendTrendAreaView* view = GraphView(g); view != nullptr && view->IsWindow()) view->PlotNewEpoch(epoch, redraw);
}

void LyrTrendTrendAreaDummyView::RedrawCategory(int category) {
  // Categories 11 and 12 form one group, so an edit in either repaints graphs of both. Categories
  // 20, 23 and 24 repaint only their own graphs. Any other category does nothing.
  const bool respiratory = category == 11 || category == 12;
  if (!respiratory && category != 20 && category != 23 && category != 24) return;
  const int count = TrendGraphCountHeld();
  for (int g = 0; g < count; ++g) {
    const int c = TrendItemOfGraph(g).category;
    const bool match = respiratory ? (c == 11 || c == 12) : c == category;
    if (!match) continue;
    if (LyrTrendTrendAreaView* view = GraphView(g)) view->Redraw();
  }
}

void LyrTrendTrendAreaDummyView::ResetZoomMarks(int) { zoomSteps_ = 0; }

// Flags and table are freed before the clamped count is stored and made again after it. The table
// restarts from epoch 0 and the panes are laid out again before the graphs repaint.
void LyrTrendTrendAreaDummyView::ApplyGraphCount(int count) {
  FreeScrollFlags();
  FreeEpochTable();
  TrendSettingWord2 = static_cast<std::uint16_t>(std::clamp(count, 1, kMaxTrendGraphs));
  AllocScrollFlags();
  ResetEpochTable();
  FillFrom(0);
  LayoutAxisViews();
  RedrawGraphs();
}

void LyrTrendTrendAreaDummyView::AllocScrollFlags() {
  scrollFlags_.assign(static_cast<std::size_t>(TrendGraphCountHeld()), 0);
}

void LyrTrendTrendAreaDummyView::FreeScrollFlags() { scrollFlags_.clear(); }

// Graphs outside the flag array read as 0, and ClearScrollFlag ignores them likewise.
int LyrTrendTrendAreaDummyView::GetScrollFlag(int graph) const {
  return graph >= 0 && graph < static_cast<int>(scrollFlags_.size()) ? scrollFlags_[static_cast<std::size_t>(graph)]
                                                                      : 0;
}

void LyrTrendTrendAreaDummyView::ClearScrollFlag(int graph) {
  if (graph >= 0 && graph < static_cast<int>(scrollFlags_.size())) scrollFlags_[static_cast<std::size_t>(graph)] = 0;
}
