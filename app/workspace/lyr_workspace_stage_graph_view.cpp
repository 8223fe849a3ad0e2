/*
 * Counts how the epochs of a span fall into stage items per time division, and shows the counts as
 * a line, bar or stacked graph, as a table, as a text file and on a printed page. Count() builds
 * the table from the document, or from the Utility callbacks when UtilityMode is set, and
 * DrawGraph, FillTable and WriteTableLines all read the result. In document mode the list occupies
 * the right four tenths of the pane and the graph the rest. In utility mode the list is hidden and
 * the graph spans the width. Printing sets the shared printing_, monochrome_ and PrintTarget
 * state, which DrawGraph and GetGraphRect read. DrawPage saves and restores the printing_ and
 * PrintTarget flags, so it can draw a page outside a print job.
 */
#include "app/workspace/lyr_workspace_stage_graph_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "app/document/analysis_param_blocks.h"
#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/results/hypnogram_printing.h"
#include "app/workspace/workspace_settings.h"
#include "app/workspace/workspace_stage_strings.h"
#include "app/workspace/workspace_text_out.h"
#include "platform/draw/dc.h"
#include "platform/draw/gdi.h"
#include "platform/draw/image.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/message_box.h"
#include "platform/ui/messages.h"

namespace {
// The PrintTarget value this view sets for its own printing. DrawGraph and GetGraphRect switch to
// the print layout only when they see it.
constexpr std::uint16_t kPrintWorkspace = 3;
constexpr draw::ColorRef kBlack = 0x000000;
constexpr draw::ColorRef kGrey = 0x808080;

std::string Printf(const char* format, long long v) {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The brush of an item's bar or band (and its legend swatch).
draw::Brush ItemBrush(int item, draw::ColorRef colour, bool monochrome) {
  // On screen, and when printing in colour, each item is a plain fill of its own colour.
  if (!monochrome) return draw::Brush::Solid(colour);
  static constexpr int kHatch[6] = {draw::HS_BDIAGONAL, draw::HS_CROSS,      draw::HS_DIAGCROSS,
                                    draw::HS_FDIAGONAL, draw::HS_HORIZONTAL, draw::HS_VERTICAL};
  static constexpr draw::ColorRef kGreys[4] = {0xFFFFFF, 0x555555, 0x000000, 0xAAAAAA};
  // In monochrome, items 0 to 5 get a distinct hatch in the item's colour, and items 6 to 9 get
  // fixed grey levels. Any other item falls back to its colour.
  if (item >= 0 && item < 6) return draw::Brush::Hatched(kHatch[item], colour);
  if (item >= 6 && item < 10) return draw::Brush::Solid(kGreys[item - 6]);
  return draw::Brush::Solid(colour);
}
}  // namespace

int LyrWorkspaceStageGraphView::OnCreate() {
  AddControl(ui::ControlKind::ReportList, kListId, {}, GetClientRect());
  // The list stays hidden until OnSize places it, so it is never seen at the wrong size.
  List().Show(false);
  // In document mode the table is filled at once, through mode 2 of OutputText.
  if (UtilityMode == 0) OutputText(2);
  return 0;
}

void LyrWorkspaceStageGraphView::OnSize(std::uint32_t, int cx, int cy) {
  if (UtilityMode == 0) {
    // The list gets the right four tenths of the pane. For example, cx 1000 puts it at x 600 with
    // width 400.
    const int left = cx * 6 / 10;
    List().Move(draw::RectFromSize(left, 0, cx - left, cy));
    List().Show(true);
  } else {
    List().Move(draw::RectFromSize(0, 0, cx, cy));
    // In utility mode the list is sized but kept hidden, and only the graph is seen.
    List().Show(false);
  }
}

const StageTypeParam* LyrWorkspaceStageGraphView::StageType() const {
  if (UtilityMode != 0) return Utility.stageType;
  const CQLM2_AnalyzerDoc* doc = Doc();
  return doc != nullptr ? &doc->Params.stageType : nullptr;
}

int LyrWorkspaceStageGraphView::EpochSecondsOf() const { return UtilityMode != 0 ? Utility.epochSeconds : EpochSeconds; }

std::string LyrWorkspaceStageGraphView::LabelOf(int epoch) const {
  if (UtilityMode != 0) return Utility.epochLabel ? Utility.epochLabel(epoch) : std::string();
  std::string label;
  if (CQLM2_AnalyzerDoc* doc = Doc()) doc->GetEpochTimeString(static_cast<unsigned>(std::max(epoch, 0)), label);
  return label;
}

std::optional<analysisclock::Moment> LyrWorkspaceStageGraphView::FirstMoment() const {
  if (UtilityMode != 0) return Utility.epochMoment ? Utility.epochMoment(FirstEpoch) : std::nullopt;
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr || ClockTimeDisplay == 0) return std::nullopt;
  return analysisclock::EpochMoment(*doc, FirstEpoch, EpochSeconds);
}

StageGraphTable LyrWorkspaceStageGraphView::Count() const {
  const StageTypeParam* block = StageType();
  const int type = block != nullptr ? block->stageType : 0;
  if (UtilityMode != 0) {
    if (!Utility.stageOf) return {};
    return CountStageGraph(Utility.stageOf, type, FirstEpoch, LastEpoch, Utility.lastEpoch, Utility.epochSeconds,
                           StageGraphTimeDivision, StageItemFlags);
  }
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (doc == nullptr || DocumentLoaded == 0) return {};
  const int seconds = EpochSeconds;
  // The last epoch index is one below the number of divisions of the given length; when the epoch
  // length is zero it is -1.
  const int last = seconds > 0 ? doc->GetDivNum(seconds) - 1 : -1;
  // Stages are read through the current stage type, so the graph follows a change of type.
  auto stageOf = [doc, type](int e) { return static_cast<int>(doc->EpochTables.GetStage(type, e, 0)); };
  return CountStageGraph(stageOf, type, FirstEpoch, LastEpoch, last, seconds, StageGraphTimeDivision, StageItemFlags);
}

int LyrWorkspaceStageGraphView::TableRows() const { return IsWindow() ? List().GetCount() : 0; }

ui::Rect LyrWorkspaceStageGraphView::GetGraphRect(const ui::Rect& area, ui::Size text, long long spanSeconds) const {
  // Below an hour of span there are three label rows (day, hour, minute), otherwise two; the same
  // number of text rows is reserved above the plot.
  const int rows = spanSeconds < 3600 ? 3 : 2;
  ui::Rect r;
  r.left = area.left + text.cx + 10;
  r.top = area.top + rows * text.cy;
  r.bottom = area.bottom - 10 - rows * text.cy;
  // The right edge leaves a 20-pixel margin in utility mode. On the printed page it runs to the
  // area's edge. On screen it also leaves the list's four tenths: area.right 1000 gives 580, left
  // of the list at 600.
  if (UtilityMode != 0)
    r.right = area.right - 20;
  else if (PrintTarget == kPrintWorkspace && printing_)
    r.right = area.right;
  else
    r.right = area.right - 20 - area.right * 4 / 10;
  return r;
}

void LyrWorkspaceStageGraphView::OnDraw(draw::Dc& dc) {
  const ui::Rect r = GetClientRect();
  // The whole client area is cleared to white before the graph is drawn, because DrawGraph paints
  // only the plot and its labels.
  dc.FillSolidRect(draw::RectFromSize(0, 0, r.Width(), r.Height()), 0xFFFFFF);
  DrawGraph(dc, draw::RectFromSize(0, 0, r.Width(), r.Height()));
}

void LyrWorkspaceStageGraphView::DrawGraph(draw::Dc& dc, const ui::Rect& area) {
  const StageGraphTable t = Count();
  const StageTypeParam* block = StageType();
  // No stage type, an empty division or no shown item leaves the white background as it is.
  if (block == nullptr || t.epochsPerDivision <= 0 || t.shownItems.empty()) return;
  const bool print = printing_ && PrintTarget == kPrintWorkspace;
  const bool monochrome = print && monochrome_;
  // The print font must be selected before the text size is measured, because every offset below
  // depends on that size.
  if (print) dc.SelectFont(PrintFont());
  const ui::Size text = dc.GetTextExtent("8888");
  const long long span = t.SpanSeconds();
  const ui::Rect g = GetGraphRect(area, text, span);
  const int width = g.right - g.left + 1;
  const int height = g.bottom - g.top + 1;
  // A plot two pixels wide or high or smaller has no room, and nothing is drawn.
  if (width <= 2 || height <= 2) return;

  // Frame: black outside, grey inside.
  dc.SelectBrush(draw::Brush::Null());
  dc.SelectPen(draw::Pen{draw::PS_SOLID, 2, kBlack});
  dc.Rectangle(g.left - 1, g.top - 1, g.right + 2, g.bottom + 2);
  dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kGrey});
  dc.Rectangle(g.left + 1, g.top + 1, g.right, g.bottom);

  const int divisions = t.Divisions();
  const int shown = static_cast<int>(t.shownItems.size());
  // xdiv is the pixel width of one division and xbar that of one item's bar within it. With width
  // 600, 6 divisions and 3 items, xdiv is 100 and xbar 33.3, so item k=1 of division 2 spans 233
  // to 266.
  const double xdiv = divisions > 0 ? static_cast<double>(width) / divisions : 0.0;
  // A division whose epochs all fall in one item reaches the top of the plot.
  const double yep = static_cast<double>(height) / t.epochsPerDivision;
  const double xbar = divisions > 0 ? static_cast<double>(width) / (divisions * shown) : 0.0;
  auto fill = [&](int item, draw::ColorRef colour, int l, int top, int rgt, int bottom) {
    if (top >= bottom) return;
    // Under 3 pixels a division is drawn as vertical lines of the item's colour. Under 5 pixels it
    // gets a plain fill. Only wider ones get an outlined, brushed rectangle, the only kind that
    // shows hatching.
    if (xdiv < 3.0) {
      dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, colour});
      for (int x = l; x <= rgt; ++x) {
        dc.MoveTo(x, top);
        dc.LineTo(x, bottom);
      }
    } else if (xdiv < 5.0) {
      dc.FillSolidRect(ui::Rect{l, top, rgt, bottom}, colour);
    } else {
      dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
      dc.SelectBrush(ItemBrush(item, colour, monochrome));
      dc.Rectangle(l, top, rgt, bottom);
    }
  };
  // The last point of each item, indexed by item and not by position, so every item's line joins
  // its own points.
  std::array<draw::Point, kStageGraphItems> previous{};
  for (int d = 0; d < divisions; ++d) {
    int base = g.bottom;
    for (int k = 0; k < shown; ++k) {
      const int item = t.shownItems[static_cast<std::size_t>(k)];
      const StageRecord* rec = StageGraphItemRecord(*block, item);
      const draw::ColorRef colour = rec != nullptr ? rec->colour : kBlack;
      const int count = t.counts[static_cast<std::size_t>(d)][static_cast<std::size_t>(item)];
      const int h = static_cast<int>(count * yep);
      // Graph type 0 joins each item's point at the middle of each division, and the first
      // division only sets the starting point. Type 1 puts the items' bars side by side. Any other
      // type stacks them.
      if (StageGraphType == 0) {
        const draw::Point p{g.left + static_cast<int>(d * xdiv + xdiv / 2), g.bottom - h};
        if (d > 0) {
          dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, colour});
          dc.MoveTo(previous[static_cast<std::size_t>(item)]);
          dc.LineTo(p);
        }
        previous[static_cast<std::size_t>(item)] = p;
      } else if (StageGraphType == 1) {
        fill(item, colour, g.left + static_cast<int>(d * xdiv + k * xbar), g.bottom - h,
             g.left + static_cast<int>(d * xdiv + (k + 1) * xbar), g.bottom);
      } else {
        fill(item, colour, g.left + static_cast<int>(d * xdiv), base - h, g.left + static_cast<int>((d + 1) * xdiv),
             base);
        // The stack's base rises by each drawn height, so the next item starts where this one
        // ends.
        base -= h;
      }
    }
  }

  // Axes and labels.
  dc.SetBkMode(draw::TRANSPARENT);
  dc.SetTextColor(kBlack);
  dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
  const std::string unit = res::LoadString(StageGraphYUnit == 0 ? IDS_SG_PERCENT : IDS_SG_MINUTES);
  dc.TextOut(g.left - dc.GetTextExtent(unit).cx - 10, g.top - 2 * text.cy, unit);
  auto yTick = [&](int y, const std::string& label) {
    dc.MoveTo(g.left - 10, y);
    dc.LineTo(g.left, y);
    dc.TextOut(g.left - 10 - dc.GetTextExtent(label).cx, y - text.cy / 2, label);
  };
  if (StageGraphYUnit == 0) {
    // Percent scale: six ticks, labelled 0 to 100 in steps of 20, each a fifth of the height
    // apart.
    for (int k = 0; k <= 5; ++k) yTick(g.bottom - static_cast<int>(k * 0.2 * height), Printf("%d", 20LL * k));
  } else {
    const int division = StageGraphTimeDivision;
    // Minute scale: the full height is one division's length. Ticks go every minute up to 5, every
    // 5 minutes up to 10, else every 10. Division 30 gives step 10 and ticks at 0, 10, 20 and 30.
    const int step = division <= 5 ? 1 : division <= 10 ? 5 : 10;
    const double steps = static_cast<double>(division) / step;
    for (int k = 0; k <= static_cast<int>(steps) && steps > 0; ++k)
      yTick(g.bottom - static_cast<int>(k * height / steps), Printf("%d", static_cast<long long>(k) * step));
  }
  const bool minutes = span < 3600;
  const int row0 = g.bottom + 10;
  dc.TextOut(area.left, row0, res::LoadString(IDS_SG_DAY));
  dc.TextOut(area.left, row0 + text.cy, res::LoadString(IDS_SG_HOUR));
  if (minutes) dc.TextOut(area.left, row0 + 2 * text.cy, res::LoadString(IDS_SG_MIN));
  // Tick spacing: 10 minutes under an hour of span, one hour under 12 hours, else 6 hours.
  const long long interval = span < 3600 ? 600 : span < 43200 ? 3600 : 21600;
  auto xTick = [&](int x, long long day, long long hour, long long minute, bool dayWide) {
    dc.MoveTo(x, g.bottom);
    dc.LineTo(x, g.bottom + 10);
    dc.TextOut(x, row0, Printf(dayWide ? "%2d" : "%d", day));
    dc.TextOut(x, row0 + text.cy, Printf("%02d", hour));
    if (minutes) dc.TextOut(x, row0 + 2 * text.cy, Printf("%02d", minute));
  };
  // The axis labels are drawn before this return, so a span of zero still gets its labelled axes,
  // but no ticks.
  if (span <= 0) return;
  if (StageGraphXAxisMode == 0) {
    // Ticks are labelled by their own time from the graph's first epoch.
    const double n = static_cast<double>(span) / interval;
    // Elapsed mode: the day is counted from 1 and the hour wraps at 24. For example, s 90000 gives
    // day 2, hour 1, minute 0.
    for (int k = 0; k <= static_cast<int>(n); ++k) {
      const long long s = k * interval;
      xTick(g.left + static_cast<int>(k * width / n), s / 86400 + 1, (s / 3600) % 24, (s % 3600) / 60, true);
    }
  } else if (const std::optional<analysisclock::Moment> first = FirstMoment()) {
    // Each tick names the moment of the recording it stands at: the day of the month, the hour
    // of the day and the minute, on the calendar from the plot's left edge.
    const long long a0 = analysisclock::SecondsOf(*first);
    // The first tick is rounded up to the next whole interval. For example, a0 3700 with interval
    // 3600 puts it at 7200, which lies 3500 seconds into the span.
    for (long long a = (a0 + interval - 1) / interval * interval; a < a0 + span; a += interval) {
      const analysisclock::Moment m = analysisclock::MomentAt(a);
      xTick(g.left + static_cast<int>((a - a0) * width / span), m.day, m.hour, m.minute, false);
    }
  } else {
    // Without clock time: counted from the analysed start, as the elapsed labels are.
    const long long a0 = static_cast<long long>(t.epochSeconds) * FirstEpoch;
    // Here the hour label is not wrapped, so it keeps counting past 24 while the day row counts
    // days from 1.
    for (long long a = (a0 + interval - 1) / interval * interval; a < a0 + span; a += interval)
      xTick(g.left + static_cast<int>((a - a0) * width / span), a / 86400 + 1, a / 3600, (a % 3600) / 60, false);
  }

  // Only the printed page gets a legend; on screen the table's column titles name the items.
  if (!print) return;
  // Legend above the plot: five entries a row.
  const std::vector<std::string> names = StageGraphItemNames(*block);
  // Five legend entries fit in each row, each a fifth of the plot's width, and further rows go
  // down one text line each.
  const int column = width / 5;
  for (int k = 0; k < shown; ++k) {
    const int item = t.shownItems[static_cast<std::size_t>(k)];
    const StageRecord* rec = StageGraphItemRecord(*block, item);
    const int x = g.left + (k % 5) * column;
    const int y = g.top - 2 * text.cy - 10 + (k / 5) * text.cy;
    dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
    dc.SelectBrush(ItemBrush(item, rec != nullptr ? rec->colour : kBlack, monochrome));
    // Each swatch is one "8888" text size in size, in the brush the item has in the graph.
    dc.Rectangle(x, y, x + text.cx, y + text.cy);
    // An item with no name still gets its swatch.
    if (item < static_cast<int>(names.size())) dc.TextOut(x + text.cx + 10, y, names[static_cast<std::size_t>(item)]);
  }
}

void LyrWorkspaceStageGraphView::FillTable(bool always) {
  if (!IsWindow()) return;
  const StageGraphTable t = Count();
  const StageTypeParam* block = StageType();
  const std::vector<std::string> names = block != nullptr ? StageGraphItemNames(*block) : std::vector<std::string>{};
  std::vector<std::string> titles{res::LoadString(IDS_SG_TIME)};
  for (int i = 0; i < kStageGraphItems; ++i)
    if (StageItemFlags[static_cast<std::size_t>(i)] != 0)
      titles.push_back(i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : std::string());
  std::vector<std::string> cells;
  std::vector<std::int32_t> starts;
  for (int div = 0; div < t.Divisions(); ++div) {
    // The first epoch of each division, kept so a click on a row can jump there.
    starts.push_back(t.DivisionFirstEpoch(div));
    cells.push_back(LabelOf(t.DivisionFirstEpoch(div)));
    for (int item : t.shownItems) cells.push_back(t.Value(div, item, StageGraphYUnit));
  }
  // DivisionStarts is replaced even when the list is left unchanged, so a click always maps to the
  // current divisions.
  DivisionStarts = std::move(starts);
  // When titles and cells equal those last shown, the list is not rebuilt; that keeps its
  // selection and scroll position. The always argument forces a rebuild.
  if (!always && titles == shownTitles_ && cells == shownCells_) return;
  ui::Control list = List();
  list.SetRedraw(false);
  list.DeleteAllItems();
  // Columns are deleted from the front until none remain or a deletion fails, so the loop cannot
  // spin forever.
  while (list.GetColumnCount() > 0 && list.DeleteColumn(0)) {
  }
  list.SetFullRowSelect(true);
  list.SetGridLines(true);
  list.InsertColumn(0, titles[0], 100);
  for (std::size_t c = 1; c < titles.size(); ++c) list.InsertColumn(static_cast<int>(c), titles[c], 30);
  list.AppendRows(cells, static_cast<int>(titles.size()));
  // Titles and cells shown whole.
  list.AutoSizeColumns();
  list.SetRedraw(true);
  shownTitles_ = std::move(titles);
  shownCells_ = std::move(cells);
}

void LyrWorkspaceStageGraphView::RefreshTable() {
  // The table belongs to document mode only; the graph is repainted along with it.
  if (UtilityMode != 0 || !IsWindow()) return;
  FillTable(false);
  Invalidate();
}

bool LyrWorkspaceStageGraphView::WriteTableLines(WorkspaceTextOut& out) {
  const StageGraphTable t = Count();
  const char d = WorkspaceDelimiter();
  for (int div = 0; div < t.Divisions(); ++div) {
    std::string line = LabelOf(t.DivisionFirstEpoch(div));
    line += d;
    // Each shown item's value follows the time label, each value followed by the delimiter.
    for (int item : t.shownItems) (line += t.Value(div, item, StageGraphYUnit)) += d;
    out.Put(line + "\n");
    ++out.Lines;
    // The maximum-line check runs after each row; a return of 0 stops the writing, and false is
    // returned.
    if (out.CheckMaxLine(TextOutputMaxLine, UtilityMode == 0 ? Doc() : nullptr, this, &OutputPath) == 0) return false;
  }
  return !out.Failed();
}

int LyrWorkspaceStageGraphView::OutputText(int mode) {
  const StageTypeParam* block = StageType();
  const std::vector<std::string> names = block != nullptr ? StageGraphItemNames(*block) : std::vector<std::string>{};
  auto nameOf = [&](int item) {
    return item < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(item)] : std::string();
  };
  if (mode == 2) {
    // TimeHeader is cleared in both paths, so a request for the start and end time block holds for
    // one call only.
    TimeHeader = 0;
    if (!IsWindow()) return 0;
    // Mode 2 writes no file: it rebuilds the on-screen table, forced.
    FillTable(true);
    return 1;
  }
  const char d = WorkspaceDelimiter();
  WorkspaceTextOut out;
  const int header = TimeHeader;
  TimeHeader = 0;
  // A table of times alone is no stage graph: the user is told and nothing is written.
  if (std::none_of(StageItemFlags.begin(), StageItemFlags.end(), [](std::uint16_t f) { return f != 0; })) {
    ui::MessageBoxId(IDS_SG_NO_STAGE, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 2;
  }
  // The utility's graph reads its own result file, not the document.
  if (!out.Open(mode, OutputPath, UtilityMode == 0 ? kHeldAll : 0)) return out.Refused() ? 2 : 0;
  out.Lines = 1;
  CQLM2_AnalyzerDoc* doc = UtilityMode == 0 ? Doc() : nullptr;
  if (doc != nullptr) {
    out.Header(*doc);
    out.Put("\n");
    ++out.Lines;
  }
  // The optional block adds three lines: start time, end time with the division length, and a
  // blank line.
  if (header == 1) {
    out.Put(std::string("Start time") + d + LabelOf(FirstEpoch) + "\n");
    out.Put(std::string("End time") + d + LabelOf(LastEpoch) + d + "Time Division(min)" + d +
            std::to_string(StageGraphTimeDivision) + "\n");
    out.Put("\n");
    out.Lines += 3;
  }
  std::string heading = "Time";
  heading += d;
  for (int i = 0; i < kStageGraphItems; ++i)
    if (StageItemFlags[static_cast<std::size_t>(i)] != 0) (heading += DelimitedField(nameOf(i), d)) += d;
  out.Put(heading + "\n");
  ++out.Lines;
  bool ok = !out.Failed();
  // The line limit is checked once before any row; a return of 0 leaves the rows unwritten.
  if (ok && out.CheckMaxLine(TextOutputMaxLine, doc, this, &OutputPath) != 0) ok = WriteTableLines(out);
  if (!out.Finish()) ok = false;
  // 1 means written, 2 means stopped, 0 means failed; a failed Finish counts as a failure even
  // after every row was written.
  return ok ? 1 : out.Stopped() ? 2 : 0;
}

void LyrWorkspaceStageGraphView::OnControlNotify(int controlId, int code) {
  if (controlId != kListId || code != ui::NM_CLICK || ScreeningRunning != 0) return;
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  for (int row : List().GetSelectedIndexes()) {
    // A row without a recorded start, which can happen while the list and DivisionStarts differ,
    // is skipped.
    if (row < 0 || row >= static_cast<int>(DivisionStarts.size())) continue;
    frame->VideoFollowsWave = 1;
    // The jump goes to the first epoch of the clicked row's division.
    frame->JumpToEpoch(DivisionStarts[static_cast<std::size_t>(row)], 1);
    if (LyrRawDummyView* raw = frame->RawView())
      if (LyrRawFrame* middle = raw->Row(2); middle != nullptr && middle->AreaView() != nullptr)
        middle->AreaView()->RedrawStageLabels();
  }
}

bool LyrWorkspaceStageGraphView::OnPreparePrinting(PrintInfo& info) {
  info.minPage = 1;
  // The graph always prints on one page.
  info.maxPage = 1;
  // The print target is set here, before the print job starts, so the print layout is in force
  // from the first page on.
  PrintTarget = kPrintWorkspace;
  return true;
}

void LyrWorkspaceStageGraphView::OnBeginPrinting(draw::Dc& dc, PrintInfo&) {
  ::OnBeginPrinting(dc);
  printing_ = true;
}

void LyrWorkspaceStageGraphView::PrintHeader(draw::Dc& dc, const ui::Rect& page) {
  const CQLM2_AnalyzerDoc* doc = Doc();
  dc.SelectFont(PrintFont());
  dc.SetBkMode(draw::TRANSPARENT);
  dc.SetTextColor(kBlack);
  const int h = dc.GetTextExtent("8888").cy;
  // The margin is two text heights, measured in the print font.
  const int margin = 2 * h;
  int y = page.top + margin;
  const int x = page.left + margin;
  auto line = [&](std::uint32_t caption, const std::string& value) {
    dc.TextOut(x, y, res::LoadString(caption) + ":" + value);
    y += h;
  };
  const LyrRecordInfo* r = doc != nullptr ? &doc->RecordInfo : nullptr;
  line(IDS_SG_FILE_NAME, r != nullptr ? sys::FileNameOf(r->path) : std::string());
  // The print date, right-aligned on the first line.
  char when[64] = "";
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // The date is in the locale's form, followed by the 24-hour time; if localtime_r fails, an empty
  // string is printed.
  if (localtime_r(&now, &tm) != nullptr) std::strftime(when, sizeof when, "%x  %H:%M:%S", &tm);
  dc.TextOut(page.right - margin - dc.GetTextExtent(when).cx, page.top + margin, when);
  if (r != nullptr) {
    // When HideSubjectName is set, the subject's name prints as one asterisk per character, so its
    // length still shows.
    line(IDS_SG_SUBJECT, HideSubjectName != 0 ? std::string(r->subjectName.size(), '*') : std::string(r->subjectName));
    // Gender 0 and 1 get their names, and any other value prints blank.
    line(IDS_SG_GENDER, r->gender == 0 ? res::LoadString(IDS_SG_MALE)
                        : r->gender == 1 ? res::LoadString(IDS_SG_FEMALE) : std::string());
    char age[96];
    std::snprintf(age, sizeof age, ":%ld%s %ld%s", static_cast<long>(r->ageYears), res::LoadString(IDS_SG_YEAR).c_str(),
                  static_cast<long>(r->ageMonths), res::LoadString(IDS_SG_MONTH).c_str());
    dc.TextOut(x, y, res::LoadString(IDS_SG_AGE) + age);
    y += h;
    line(IDS_SG_MEMO, r->memo);
    // Free comments, as many a row as fit.
    const bool landscape = page.Width() > page.Height();
    // Three comments fit in a row on a landscape page, two on a portrait one.
    const int perRow = landscape ? 3 : 2;
    const int cell = (page.Width() - 2 * margin) / perRow;
    int k = 0;
    for (const auto& item : r->freeComments) {
      // A comment with both label and text empty takes no cell.
      if (item.label.empty() && item.text.empty()) continue;
      dc.TextOut(x + (k % perRow) * cell, y, item.label + ":" + item.text);
      if (++k % perRow == 0) y += h;
    }
    // A part-filled last row still moves y down one line.
    if (k % perRow != 0) y += h;
  }
  // The graph: below the header, a twentieth of the page's width in from each side (room for
  // the scale's labels), down to three quarters of the page.
  const int side = page.Width() / 20;
  // The graph's bottom is at three quarters of the page, but at least eight text lines below the
  // header. With a page 2000 wide, it is set in 100 from each side.
  PrintRect = ui::Rect{page.left + side, y + 2 * h, page.right - side,
                       std::max(y + 8 * h, page.top + page.Height() * 3 / 4)};
}

void LyrWorkspaceStageGraphView::OnPrint(draw::Dc& dc, PrintInfo& info) {
  // Colour comes from the PrintInColor setting.
  DrawPage(dc, info.drawRect, PrintInColor != 0);
}

void LyrWorkspaceStageGraphView::DrawPage(draw::Dc& dc, const ui::Rect& page, bool colour) {
  const bool wasPrinting = printing_;
  const std::uint16_t target = PrintTarget;
  // printing_ and PrintTarget are forced for the page, so DrawGraph uses the print font, full
  // width and the legend. Both are restored after.
  printing_ = true;
  monochrome_ = !colour;
  PrintTarget = kPrintWorkspace;
  PrintHeader(dc, page);
  DrawGraph(dc, PrintRect);
  printing_ = wasPrinting;
  PrintTarget = target;
}

void LyrWorkspaceStageGraphView::OnEndPrinting(draw::Dc&, PrintInfo&) {
  ::OnEndPrinting();
  // Clearing the print state and repainting brings the screen back to its on-screen layout,
  // without the legend or the print font.
  printing_ = false;
  PrintTarget = 0;
  Invalidate();
}

// Runs the shared print command, which calls the printing methods above.
void LyrWorkspaceStageGraphView::Print() { OnFilePrint(); }
