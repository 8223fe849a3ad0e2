/*
 * Hosts the docked trend frame and keeps its hypnogram pane (StageArea) and graph pane (TrendArea)
 * on the same epochs. It holds the cursor epoch and the one before it. Moving to an epoch
 * re-centres the hypnogram only when the epoch lies outside its span, then moves the graphs to the
 * hypnogram's first epoch and redraws the cursors. Per-graph marks hold each graph's value at the
 * cursor for the information column. Epochs are turned into clock seconds, dates and time-scale
 * ticks from the recording's start time. Document events reapply the held display settings and
 * reset the information area, and printing lays out one rectangle pair per hypnogram line and per
 * graph, then draws each pane into its pair.
 */
#include "app/trend/trend_dummy_view.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/document/analysis_clock.h"
#include "app/document/epoch_table_bindings.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/hypnogram_printing.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_graph_view.h"
#include "app/trend/lyr_trend_info_area_view.h"
#include "app/trend/lyr_trend_popup_menu.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/trend_settings.h"
#include "platform/draw/dc.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_dialog.h"

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // January and February count as months of the year before, so each year runs from March and the
  // leap day falls at its end. Example 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080,
  // giving 584388 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Subtracting 399 makes the division floor for negative years.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of a March-based year: March gives 0, January (m + 9 = 10) gives (1530 + 2) / 5 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  // 719468 moves day 0 to 0000-03-01, the start of an era.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Year of the era (0..399); the three corrections remove the leap days counted in doe.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp 0 is March and mp 10 and 11 are January and February.
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the next civil year.
  y += m <= 2;
}

std::string Dec(long long v) { return std::to_string(v); }

}  // namespace

// ---- Host view ---------------------------------------------------------------------------

LyrTrendDummyView::LyrTrendDummyView() {
  // The panes reach this view through these back-pointers.
  TrendArea.Host = this;
  StageArea.ScrollBar.Host = this;
  StageArea.Link.host = this;
}

LyrTrendDummyView::~LyrTrendDummyView() {
  // The frame and its splitters go before the panes they show.
  frame_.reset();
}

// Null when there is no document or it is not a CQLM2_AnalyzerDoc.
CQLM2_AnalyzerDoc* LyrTrendDummyView::Doc() const { return dynamic_cast<CQLM2_AnalyzerDoc*>(GetDocument()); }

// Null before OnCreate has made the frame.
LyrTrendInfoAreaView* LyrTrendDummyView::InfoArea() const { return frame_ ? frame_->InfoArea() : nullptr; }

// Returns 0 in every case; a failed docking or an exception only shows a message box.
int LyrTrendDummyView::OnCreate() {
  try {
    frame_ = std::make_unique<LyrTrendFrame>(this);
    ui::CreateContext context;
    context.currentDocument = GetDocument();
    if (!frame_->CreateDocked(this, kTrendMenuId, &context)) {
      ui::MessageBox("LyrTrendDummyView::OnCreate");
      return 0;
    }
    frame_->SetWindowText("TrendFrame");
  } catch (const std::exception&) {
    ui::MessageBox("LyrTrendDummyView::OnCreate");
  }
  return 0;
}

void LyrTrendDummyView::OnInitialUpdate() {
  // The base update runs before the kept dock state is applied.
  ui::View::OnInitialUpdate();
  // Each opening and File > Close update the views: where the window stands is kept.
  if (frame_) frame_->ApplyKeptDockState();
}

void LyrTrendDummyView::OnDraw(draw::Dc&) {}

void LyrTrendDummyView::OnSize(std::uint32_t, int, int) {
  // The docked frame follows the view's size by itself (the platform's dock frame).
}

// The first argument is unused; the epoch shown so far becomes the previous one.
void LyrTrendDummyView::SetCursorEpoch(std::int32_t, std::int32_t epoch) {
  previousCursorEpoch_ = cursorEpoch_;
  cursorEpoch_ = epoch;
}

// Mode 0 clears only the current epoch, mode 1 only the previous one, and any other mode (such as
// 2) clears both.
void LyrTrendDummyView::ResetCursorEpoch(int mode) {
  if (mode != 1) cursorEpoch_ = -1;
  if (mode != 0) previousCursorEpoch_ = -1;
}

void LyrTrendDummyView::DrawCursor() {
  // Counts every cursor redraw.
  ++CursorDraws;
  StageArea.RedrawCursor();
  // Each graph draws its cursor and marks its value there for the information column.
  for (int g = 0; g < TrendGraphCountHeld(); ++g) {
    // A graph with a window draws its own cursor; otherwise the value is read here, which also
    // widens that graph's running range.
    if (LyrTrendTrendAreaView* graph = TrendArea.GraphView(g); graph != nullptr && graph->IsWindow()) {
      graph->DrawCursor(0);
    } else if (CQLM2_AnalyzerDoc* doc = Doc(); doc != nullptr && cursorEpoch_ >= 0) {
      LyrTrendGraphValues& values = TrendArea.Values[static_cast<std::size_t>(g)];
      values.SetDocument(doc);
      const TrendValue v = values.GetTrendValue(cursorEpoch_);
      SetGraphMark(g, v.isFloat, v.value, v.floatValue);
    }
  }
  // The column reads the marks just set.
  if (LyrTrendInfoAreaView* info = InfoArea()) info->ShowCursorValues();
}

void LyrTrendDummyView::FollowRawCurrentEpoch(std::int32_t epoch) {
  // The old cursor epoch becomes the previous one.
  SetCursorEpoch(-1, epoch);
  // The hypnogram decides what is shown; the graphs show the same epochs. Centring each pane
  // on its own test would leave them apart whenever one had been moved without the other.
  const std::int32_t first = StageArea.GetEpochAt(0);
  // Example: hypnogram from 100 with 48 epochs shown; epoch 150 is outside it, so the hypnogram is
  // centred on 150. Epoch 120 leaves it where it is.
  if (epoch >= 0 && (epoch < first || epoch >= first + StageArea.TableSize())) {
    StageArea.SetCenterEpoch(epoch);
    StageArea.UpdateScrollBar();
  }
  AlignGraphsWithHypnogram();
  DrawCursor();
}

bool LyrTrendDummyView::ShowsCursorAt(std::int32_t epoch) const {
  const std::int32_t first = StageArea.GetEpochAt(0);
  // True only when the cursor is on the epoch, the hypnogram shows it and the graphs show the
  // hypnogram's span.
  return cursorEpoch_ == epoch && epoch >= first && epoch < first + StageArea.TableSize() &&
         TrendArea.ShowsFrom(first, StageArea.TableSize());
}

void LyrTrendDummyView::AlignGraphsWithHypnogram() {
  const std::int32_t first = StageArea.GetEpochAt(0);
  // Already aligned: no redraw.
  if (TrendArea.ShowsFrom(first, StageArea.TableSize())) return;
  TrendArea.ShowFrom(first, StageArea.TableSize());
  TrendArea.RedrawGraphs();
}

void LyrTrendDummyView::ZoomToEpoch(std::int32_t epoch) {
  const int minutes = ZoomSpanMinutes(TrendZoomState);
  // A zoom state with no span leaves both panes unchanged.
  if (minutes == 0) return;
  {
    // The panes repaint once both are zoomed and the cursor is back on the raw page's epoch:
    // a paint of the raw page in between would find the cursor off its epoch and centre the
    // panes on the page again.
    const ui::Window::DeferredPaints deferred(this);
    StageArea.ZoomAround(epoch);
    TrendArea.ZoomAround(epoch);
    // The zoomed panes stay centred on the clicked epoch. The page did not move, so the
    // cursor stays on its epoch and shows only when the zoomed span holds it.
    const CQLM2_AnalyzerDoc* doc = Doc();
    // Only with a loaded document; ResetCursorEpoch(1) then drops the previous epoch so none is
    // erased.
    if (doc != nullptr && DocumentLoaded != 0) {
      SetCursorEpoch(-1, doc->CurrentEpoch);
      ResetCursorEpoch(1);
    }
    AlignGraphsWithHypnogram();
  }
  // Outside the block, so it runs after the deferred paints.
  DrawCursor();
}

// Every mark becomes the none value.
void LyrTrendDummyView::ClearGraphMarks() { graphMarks_.fill(TrendValue{}); }

void LyrTrendDummyView::SetGraphMark(int graph, std::uint16_t isFloat, std::int16_t value, float floatValue) {
  // Only graphs 0..19 have a mark; other indices are ignored.
  if (graph >= 0 && graph < 20) graphMarks_[static_cast<std::size_t>(graph)] = TrendValue{isFloat, value, floatValue};
}

TrendValue LyrTrendDummyView::GetGraphMark(int graph) const {
  // Out-of-range graphs read as none.
  return graph >= 0 && graph < 20 ? graphMarks_[static_cast<std::size_t>(graph)] : TrendValue{};
}

long long LyrTrendDummyView::EpochClockSeconds(std::int32_t epoch) const {
  const CQLM2_AnalyzerDoc* doc = Doc();
  // Without clock display the seconds count from the analysed start: epoch 10 of 30 s gives 300.
  long long seconds = static_cast<long long>(epoch) * EpochSeconds;
  if (ClockTimeDisplay != 0 && doc != nullptr && doc->RecordInfo.startTimeValid != 0) {
    // Epochs count from the analysed start: its moment on the recording's clock, of the day.
    const auto& t = doc->RecordInfo.startDateTime;
    // startDateTime[3..5] are hour, minute and second. The result is not wrapped, so an epoch
    // after midnight exceeds 86400.
    seconds = analysisclock::ToRecording(*doc, seconds, 1) + static_cast<long long>(t[3]) * 3600 + t[4] * 60 + t[5];
  }
  return seconds;
}

LyrTrendDummyView::DateParts LyrTrendDummyView::GetEpochDateParts(std::int32_t epoch) const {
  const CQLM2_AnalyzerDoc* doc = Doc();
  // Date used when no valid start time is shown; a shown start has its month and day clamped into
  // range.
  long long y = 2000;
  unsigned mo = 11, d = 1;
  if (ClockTimeDisplay != 0 && doc != nullptr && doc->RecordInfo.startTimeValid != 0) {
    const auto& t = doc->RecordInfo.startDateTime;
    y = t[0];
    mo = std::clamp<unsigned>(t[1], 1, 12);
    d = std::clamp<unsigned>(t[2], 1, 31);
  }
  const long long seconds = EpochClockSeconds(epoch);
  // Whole days added with floor division, so negative seconds step back a day. Example: 90000 s
  // adds 1 day and leaves 3600, giving 01:00:00.
  const long long days = DaysFromCivil(y, mo, d) + (seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400);
  // Second of day, always 0..86399.
  const long long sod = ((seconds % 86400) + 86400) % 86400;
  CivilFromDays(days, y, mo, d);
  // Fields are plain decimals without zero padding.
  return {Dec(y), Dec(mo), Dec(d), Dec(sod / 3600), Dec(sod / 60 % 60), Dec(sod % 60)};
}

std::int32_t LyrTrendDummyView::GetTimeScaleStart(std::int32_t epoch, std::int32_t& startSecond,
                                                  std::int32_t& endSecond) const {
  // Tick step in seconds, from the step for the held minutes per line.
  const int step = LyrTrendTool::GetTimeScaleStep(MinutesPerLineHeld()) * 60;
  // The clock of the epoch's start as seconds of its day.
  const long long seconds = EpochClockSeconds(epoch);
  startSecond = static_cast<std::int32_t>(((seconds % 86400) + 86400) % 86400);
  endSecond = startSecond + EpochSeconds;
  // Last tick at or before the epoch's end. Example: step 1800, start 1790, end 1820 gives 1800.
  return endSecond / step * step;
}

std::int32_t LyrTrendDummyView::GetTimeScaleOffset(int, std::int32_t epoch, int width) const {
  if (ClockTimeDisplay == 0) return 0;
  std::int32_t start = 0, end = 0;
  const std::int32_t tick = GetTimeScaleStart(epoch, start, end);
  if (end == start) return 0;
  // The tick's place scaled into the width. Example: start 1790, end 1820, tick 1800 and width 30
  // give 10; an offset of 1 is taken as 0.
  const std::int32_t offset = (tick - start) * width / (end - start);
  return offset == 1 ? 0 : offset;
}

int LyrTrendDummyView::IsTimeScaleEpoch(std::int32_t epoch) const {
  const int step = LyrTrendTool::GetTimeScaleStep(MinutesPerLineHeld()) * 60;
  std::int32_t start = 0, end = 0;
  GetTimeScaleStart(epoch, start, end);
  // Clock mode: the epoch holds a tick when a step boundary lies within it (1790 to 1820 with step
  // 1800 gives 1). Otherwise its start must fall on a step.
  if (ClockTimeDisplay != 0) return (start + EpochSeconds) / step != start / step ? 1 : 0;
  return start % step == 0 ? 1 : 0;
}

std::vector<LyrTrendTool::TimeScaleTick> LyrTrendDummyView::TimeScaleTicks(std::int32_t first, int epochs,
                                                                           int stepMinutes, double originX,
                                                                           double width) const {
  // Empty for a negative first epoch, no epochs or no epoch length.
  if (first < 0 || epochs <= 0 || EpochSeconds <= 0) return {};
  return LyrTrendTool::TimeScaleTicks(EpochClockSeconds(first), static_cast<std::int64_t>(epochs) * EpochSeconds,
                                      stepMinutes * 60, originX, width);
}

void LyrTrendDummyView::ResetInfoArea() {
  // Counts resets.
  ++InfoAreaResets;
  if (LyrTrendInfoAreaView* info = InfoArea()) {
    info->ClearUndo();
    info->SetThresholdText();
    info->EnableThresholdEdit();
  }
}

void LyrTrendDummyView::AfterResultFileOpened() {
  // Reapplies the held line count, minutes per line and graph count.
  if (frame_) frame_->ApplyDisplaySetting(HypnogramLinesHeld(), MinutesPerLineHeld(), TrendGraphCountHeld());
  if (LyrTrendInfoAreaView* info = InfoArea()) {
    info->ClearUndo();
    info->EnableThresholdEdit();
  }
}

void LyrTrendDummyView::AfterResultsCleared() {
  if (frame_) frame_->ApplyDisplaySetting(HypnogramLinesHeld(), MinutesPerLineHeld(), TrendGraphCountHeld());
  if (LyrTrendInfoAreaView* info = InfoArea()) {
    info->SetThresholdText();
    info->ClearUndo();
    info->EnableThresholdEdit();
  }
}

void LyrTrendDummyView::AfterEpochLengthChanged() {
  // Both cursor epochs are dropped before the layout is rebuilt.
  ResetCursorEpoch(2);
  if (frame_) frame_->ApplyDisplaySetting(HypnogramLinesHeld(), MinutesPerLineHeld(), TrendGraphCountHeld());
}

void LyrTrendDummyView::StartForRecording() {
  // A new recording starts unzoomed and without marks.
  TrendZoomState = 0;
  ClearGraphMarks();
  AfterEpochLengthChanged();
}

void LyrTrendDummyView::ScreeningStarted() {
  if (LyrTrendInfoAreaView* info = InfoArea()) info->ClearUndo();
}

void LyrTrendDummyView::ScreeningFinished() {
  if (LyrTrendInfoAreaView* info = InfoArea()) {
    info->SetThresholdText();
    info->PushUndo(-1);
    info->EnableThresholdEdit();
  }
}

void LyrTrendDummyView::RedrawPanes(int all) {
  // With all 0 only the graphs redraw.
  if (all != 0) StageArea.RedrawWindow();
  TrendArea.RedrawGraphs();
}

bool LyrTrendDummyView::RegisterThresholdEdit(ui::Window* host, int controlId) {
  // A null host is refused; a pair already held is accepted without adding it twice.
  if (host == nullptr || IsThresholdEdit(host, controlId)) return host != nullptr;
  // At most kThresholdEditCount pairs are held.
  if (static_cast<int>(thresholdEdits_.size()) >= kThresholdEditCount) return false;
  thresholdEdits_.emplace_back(host, controlId);
  return true;
}

void LyrTrendDummyView::UnregisterThresholdEdits(ui::Window* host) {
  // Drops every pair of the host.
  std::erase_if(thresholdEdits_, [host](const auto& e) { return e.first == host; });
}

bool LyrTrendDummyView::IsThresholdEdit(const ui::Window* host, int controlId) const {
  for (const auto& [window, id] : thresholdEdits_)
    if (window == host && id == controlId) return true;
  return false;
}

// ---- Printing ----------------------------------------------------------------------------

bool LyrTrendDummyView::OnPreparePrinting(PrintInfo& info) {
  // Always one landscape page.
  info.minPage = info.maxPage = 1;
  info.direct = false;
  info.settings->page.landscape = true;
  info.settings->page.documentName = "Trend";
  return true;
}

void LyrTrendDummyView::OnBeginPrinting(draw::Dc& dc, PrintInfo&) { ::OnBeginPrinting(dc); }

void LyrTrendDummyView::LayoutPrint(draw::Dc& dc, const ui::Rect& r) {
  const int horzSize = std::max(1, dc.GetDeviceCaps(draw::HORZSIZE));
  // HORZSIZE is millimetres and HORZRES pixels, so the label column is 70 mm wide: 4960 pixels
  // over 210 mm gives 1653.
  printLabelWidth_ = 70 * dc.GetDeviceCaps(draw::HORZRES) / horzSize;
  // Row unit: a fortieth of the longer side.
  const int unit = std::max(r.Width(), r.Height()) / 40;
  int normal = 0, extra = 0;
  const CQLM2_AnalyzerDoc* doc = Doc();
  const int stages = doc != nullptr ? LyrTrendTool::GetStageRowCount(normal, extra, doc->Params.stageType) : 0;
  // One row per stage plus one.
  const int lineHeight = (stages + 1) * unit;
  const int lines = HypnogramLinesHeld();
  const int lineWidth = (r.right - printLabelWidth_) / lines;
  StageArea.PrintRects.clear();
  for (int i = 0; i < lines; ++i) {
    // Every line has the same top, so the hypnogram lines sit side by side in one row, each
    // lineWidth wide after the label column.
    const int top = r.top + 100;
    StageArea.PrintRects.emplace_back(ui::Rect{r.left, top, r.left + printLabelWidth_, top + lineHeight},
                                      ui::Rect{r.left + printLabelWidth_ + i * lineWidth, top,
                                               r.left + printLabelWidth_ + (i + 1) * lineWidth, top + lineHeight});
  }
  const int textHeight = dc.GetTextExtent("MM").cy;
  // Graphs start 10 below the hypnogram row, whose bottom is at top + 100 + lineHeight.
  const int g0 = r.top + lineHeight + 110;
  const int count = TrendGraphCountHeld();
  // The graphs share equally the height left above one text line and an 18-unit margin.
  const int graphHeight = (r.bottom - (textHeight + 18) - g0) / count;
  TrendArea.PrintRects.clear();
  for (int i = 0; i < count; ++i) {
    const int y = g0 + i * graphHeight;
    TrendArea.PrintRects.emplace_back(ui::Rect{r.left, y, r.left + printLabelWidth_, y + graphHeight},
                                      ui::Rect{r.left + printLabelWidth_, y, r.right, y + graphHeight});
  }
}

void LyrTrendDummyView::OnPrint(draw::Dc& dc, PrintInfo& info) {
  // The panes draw for print while this is 2; OnEndPrinting sets it back to 0.
  PrintTarget = 2;
  // The old font is selected again after drawing.
  const draw::Font old = dc.SelectFont(PrintFont());
  LayoutPrint(dc, info.drawRect);
  // Each pane draws into its print rectangle: axis pane first, then the line or graph.
  for (std::size_t i = 0; i < StageArea.PrintRects.size(); ++i) {
    const auto& [axis, view] = StageArea.PrintRects[i];
    if (LyrTrendStageAreaAxisView* pane = StageArea.AxisView(static_cast<int>(i))) {
      pane->SetLabelRect(axis.left, axis.top, axis.right, axis.bottom);
      pane->Redraw(&dc);
    }
    if (LyrTrendStageAreaView* line = StageArea.LineView(static_cast<int>(i))) {
      line->SetDrawRect(view.left, view.top, view.right, view.bottom);
      line->DrawToDC(&dc);
    }
  }
  for (std::size_t g = 0; g < TrendArea.PrintRects.size(); ++g) {
    const auto& [axis, view] = TrendArea.PrintRects[g];
    LyrTrendTrendAreaAxisView* pane = TrendArea.AxisView(static_cast<int>(g));
    // An axis pane without a graph is not printed.
    if (pane == nullptr || pane->Graph() == nullptr) continue;
    pane->SetPrintRect(axis);
    pane->DrawAxis(dc);
    pane->Graph()->SetPrintRect(view);
    pane->Graph()->PrintGraph(&dc);
  }
  dc.SelectFont(old);
}

void LyrTrendDummyView::OnEndPrinting(draw::Dc&, PrintInfo&) {
  ::OnEndPrinting();
  PrintTarget = 0;
}
