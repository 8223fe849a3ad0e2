// Trend graph drawing: the values of one epoch or a run of epochs, as lines, bars or marks, with
// the positions and the breaths drawn one mark a sample.
#include "app/trend/lyr_trend_graph_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/stored_settings/frame_globals.h"
#include "app/trend/resp_peak_lists.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"

namespace {

// Pen colour of the segments the line draw type joins.
constexpr draw::ColorRef kBlack = 0;

}  // namespace

bool LyrTrendTrendAreaView::OneValuePerEpoch(const TrendItemKey& item) {
  // DrawEpoch's special items (several values an epoch) are the others.
  if (item.category == 17 && item.sub == 0) return false;
  // These tests must match DrawEpoch's branches for its special items; an item that met one and
  // not the other would be plotted by the run path, once an epoch, from GetTrendValues.
  if (item.category >= 14 && item.category <= 16 && (item.sub == 0 || item.sub == 2 || item.sub == 4)) return false;
  return true;
}

// Draws epochs from to to-1 of a plain pass in one batch, for each epoch the shapes PlotInPass
// draws; OnDraw calls it in runs of at most 1024 epochs, and a bar fill left open by one run is
// carried into the next.
void LyrTrendTrendAreaView::PlotRunInPass(draw::Dc& dc, std::int32_t from, std::int32_t to) {
  if (to <= from) return;
  // pass_.columnLeft holds n+1 edges for n columns, the last being the right edge of the last
  // column, so column k reads left[k] and left[k+1].
  const int n = static_cast<int>(pass_.columnLeft.size()) - 1;
  // A run reaching outside the columns, or a view without a document, goes epoch by epoch through
  // DrawEpoch, which checks each epoch itself; inside, left[k0 + count] is the last edge read.
  if (from < firstEpoch_ || to > firstEpoch_ + n || Doc() == nullptr) {
    for (std::int32_t e = from; e < to; ++e) DrawEpoch(dc, e, 1);
    return;
  }
  const int count = to - from;
  LyrTrendGraphValues& source = *pass_.values;
  // runValues, runColours, runY, runFills and runLines live in pass_ and are resized or cleared
  // here, so each run reuses the buffers of the one before.
  std::vector<TrendValue>& values = pass_.runValues;
  values.resize(static_cast<std::size_t>(count));
  // The values in the order the epochs ask for them: a line asks for the value left of
  // its epoch right after the epoch's own (later epochs ask again for values already
  // asked for, which leaves the running range as it is).
  const bool line = pass_.drawType == 3 && pass_.available;
  source.GetTrendValues(from, 1, values.data());
  TrendValue before;
  if (line && from > 0) before = source.GetTrendValue(from - 1);
  // With count 1 this reads nothing; values[0] came from the first call.
  source.GetTrendValues(from + 1, count - 1, values.data() + 1);
  const std::int32_t* left = pass_.columnLeft.data();
  const int k0 = from - firstEpoch_;
  const int shown = static_cast<int>(columnX_.size());
  // Each column's left edge goes to columnX_, as PlotInPass and PlotValue record it, but only for
  // the columns columnX_ has room for.
  for (int k = k0; k < k0 + count && k < shown; ++k) columnX_[static_cast<std::size_t>(k)] = left[k];
  // An unavailable item records its columns and draws nothing, as in PlotInPass.
  if (!pass_.available) return;
  std::vector<std::uint32_t>& colours = pass_.runColours;
  colours.resize(static_cast<std::size_t>(count));
  source.GetEpochColors(from, count, colours.data());
  auto number = [&values](int i) {
    const TrendValue& v = values[static_cast<std::size_t>(i)];
    // Integer values are widened to double, so one conversion to y serves both kinds.
    return v.isFloat != 0 ? static_cast<double>(v.floatValue) : static_cast<double>(v.value);
  };
  auto yOf = [this](double value) {
    int y = 0;
    // FastPassValueToY may decline by returning false; then the full conversion through the pass's
    // scale is used.
    if (!FastPassValueToY(value, y)) y = PassValueToY(value);
    return y;
  };
  std::vector<int>& ys = pass_.runY;
  // Bars need a y only for the extremes of each group of columns, so ys stays empty for them and
  // holds one y an epoch for every other type.
  ys.resize(static_cast<std::size_t>(pass_.drawType == 2 ? 0 : count));
  for (int i = 0; i < count && pass_.drawType != 2; ++i) ys[static_cast<std::size_t>(i)] = yOf(number(i));
  const ui::Rect& r = Area();
  const int rl = r.left, rt = r.top, rr = r.right, rb = r.bottom;
  std::vector<draw::SolidFill>& fills = pass_.runFills;
  fills.clear();
  switch (pass_.drawType) {
    case 0: {
      // A bar fill still open from an earlier call is drawn first, so it lies under this run's
      // marks as drawing order puts it.
      FlushFill(dc);
      // Dot size 0 or less gives one pixel, otherwise min(dotSize, 2) + 1 pixels square: dotSize 1
      // gives 2, any size from 2 up gives 3.
      const int side = pass_.dotSize <= 0 ? 1 : std::min(pass_.dotSize, 2) + 1;
      for (int i = 0; i < count; ++i) {
        const int x = left[k0 + i];
        const int y = ys[static_cast<std::size_t>(i)];
        // A dot is drawn only where its corner pixel lies inside the plot area and y is not
        // negative.
        if (!(y >= 0 && x >= rl && x < rr && y >= rt && y < rb)) continue;
        fills.push_back({ui::Rect{x, y, x + side, y + side}, colours[static_cast<std::size_t>(i)]});
      }
      // All dots of the run go to the DC in one call.
      dc.FillSolidRects(fills);
      break;
    }
    case 1: {
      FlushFill(dc);
      for (int i = 0; i < count; ++i) {
        const int x = left[k0 + i];
        int x2 = left[k0 + i + 1];
        // A column without width (more epochs than pixels) still gets one pixel: edges 10 and 10
        // give 10 to 11.
        if (x2 == x) x2 = x + 1;
        const int xl = std::max(x, rl);
        const int y = ys[static_cast<std::size_t>(i)];
        // The crossbar is two pixels high, from y-1 to y+1, starts no further left than the plot,
        // and is skipped when that leaves no width.
        if (y >= 0 && x >= rl && x < rr && y >= rt && y < rb && x2 > xl)
          fills.push_back({ui::Rect{xl, y - 1, x2, y + 1}, colours[static_cast<std::size_t>(i)]});
      }
      dc.FillSolidRects(fills);
      break;
    }
    case 2: {
      // Columns of one colour on the same pixels join into one fill (see PlotInPass); the
      // last one stays open for the next run.
      Pass::Fill f = pass_.fill;
      const int y0 = pass_.y0;
      // join widens the open fill when the next stretch has its left, right and colour; otherwise
      // it queues the open fill in this run's batch and opens a new one.
      auto join = [&f, &fills](int xl, int x2, int yTop, int yBottom, draw::ColorRef colour) {
        if (f.valid && f.left == xl && f.right == x2 && f.colour == colour) {
          f.top = std::min(f.top, yTop);
          f.bottom = std::max(f.bottom, yBottom);
          return;
        }
        if (f.valid) fills.push_back({ui::Rect{f.left, f.top, f.right, f.bottom}, f.colour});
        f = Pass::Fill{true, xl, yTop, x2, yBottom, colour};
      };
      // The epochs in a row on the same pixels in one colour reach from the zero line to
      // their highest and their lowest value together; y grows or falls with the value, so
      // only the extreme values need a y (values that are not finite take the long way).
      for (int i = 0; i < count;) {
        // Example: width 100 over 300 epochs gives edges 0, 0, 0, 1, …, so epochs 0, 1 and 2 all
        // cover pixels 0 to 1 and, in one colour, form one group.
        const int x = left[k0 + i];
        int x2 = left[k0 + i + 1];
        if (x2 == x) x2 = x + 1;
        const int xl = std::max(x, rl);
        const draw::ColorRef colour = colours[static_cast<std::size_t>(i)];
        double low = number(i), high = low;
        bool finite = std::isfinite(low);
        int j = i + 1;
        for (; j < count; ++j) {
          const int xj = left[k0 + j];
          int x2j = left[k0 + j + 1];
          if (x2j == xj) x2j = xj + 1;
          // A group ends at the first epoch with other clamped edges or another colour.
          if (x2j != x2 || std::max(xj, rl) != xl || colours[static_cast<std::size_t>(j)] != colour) break;
          const double v = number(j);
          finite = finite && std::isfinite(v);
          low = std::min(low, v);
          high = std::max(high, v);
        }
        // A group whose right edge is not right of the plot's left side draws nothing.
        if (x2 > xl) {
          if (finite) {
            const int ya = yOf(low), yb = yOf(high);
            // Example: values at y 40 and 70, the zero line at 100 and the plot from 0 to 200 give
            // one bar from 40 to 100; both ends are clamped to the plot.
            const int yTop = std::max(std::min(std::min(ya, yb), y0), rt);
            const int yBottom = std::min(std::max(std::max(ya, yb), y0), rb);
            // A value on the zero line, or a bar clamped away, leaves an empty span and draws
            // nothing.
            if (yBottom > yTop) join(xl, x2, yTop, yBottom, colour);
          } else {
            // When any value of the group is not finite, each epoch goes through join alone with
            // its own y.
            for (int m = i; m < j; ++m) {
              const int y = yOf(number(m));
              const int yTop = std::max(std::min(y, y0), rt);
              const int yBottom = std::min(std::max(y, y0), rb);
              if (yBottom > yTop) join(xl, x2, yTop, yBottom, colour);
            }
          }
        }
        i = j;
      }
      // The last fill stays open in pass_.fill for the next run to widen or for FlushFill to draw.
      pass_.fill = f;
      // The closed fills are drawn here, before the open one, which keeps their left-to-right
      // order.
      dc.FillSolidRects(fills);
      break;
    }
    case 3: {
      FlushFill(dc);
      std::vector<draw::Point>& ends = pass_.runLines;
      ends.clear();
      for (int i = 0; i < count; ++i) {
        const std::int32_t e = from + i;
        // Epoch 0 has nothing before it and gets no segment; so with from 0, before is never used.
        if (e <= 0) continue;
        const int k = k0 + i;
        // The epoch left of the first shown one stands at the plot's left edge.
        const int xPrev = k > 0 ? left[k - 1] : left[0];
        int yPrev = 0;
        // Inside the run the previous y is already in ys; the run's first epoch uses the value
        // read before the run.
        if (i > 0) {
          yPrev = ys[static_cast<std::size_t>(i) - 1];
        } else {
          yPrev = PassValueToY(before.isFloat != 0 ? before.floatValue : static_cast<double>(before.value));
        }
        ends.push_back({xPrev, yPrev});
        // Each segment runs from the previous column's left edge at the previous value to one
        // pixel left of this column's edge at this value; the pairs go to LineSegments as separate
        // segments.
        ends.push_back({left[k] - 1, ys[static_cast<std::size_t>(i)]});
      }
      if (ends.empty()) break;
      // The pen is selected once for the whole run and then restored.
      const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
      dc.LineSegments(ends);
      dc.SelectPen(old);
      break;
    }
    // Other draw types draw nothing but still close the open fill.
    default: FlushFill(dc); break;
  }
}

// Plots the position samples of epoch e, two a second (a 30-second epoch gives 60), each through
// PlotValue as an integer value equal to the sample's class.
void LyrTrendTrendAreaView::DrawPositionSamples(draw::Dc& dc, std::int32_t e, int redraw, const TrendGraphScale& scale) {
  const int samples = static_cast<int>(EpochSeconds / 0.5);
  LyrTrendGraphValues& values = Values();
  for (int i = 0; i < samples; ++i) {
    float signal = 0.0f;
    int cls = 0;
    values.GetPositionValue(e, i, signal, cls);
    PlotValue(dc, e, redraw, TrendValue{0, static_cast<std::int16_t>(cls), 0.0f}, scale);
  }
}

// Plots through PlotValue, as a float value, each breath entry of the list for the graph's
// category whose point lies in epoch e; without a document or such a list nothing is drawn.
void LyrTrendTrendAreaView::DrawBreathAmplitudes(draw::Dc& dc, std::int32_t e, int redraw, const TrendGraphScale& scale) {
  CQLM2_AnalyzerDoc* doc = Doc();
  const RespPeakTable* list = doc != nullptr ? trendresp::RespList(*doc, TrendItemOfGraph(graphNo_).category) : nullptr;
  if (list == nullptr) return;
  // Points count quarter seconds: a 30-second epoch spans 120, so epoch 2 covers points 240 to
  // 359.
  const long long n = static_cast<long long>(EpochSeconds / 0.25);
  const long long first = e * n, last = (e + 1) * n - 1;
  const auto entries = trendresp::Entries(*list);
  // lower_bound needs the entries sorted by point; it finds the first one at or after the epoch's
  // first point.
  auto it = std::lower_bound(entries.begin(), entries.end(), first,
                             [](const RespPeakEntry& p, long long v) { return p.point < v; });
  for (; it != entries.end() && it->point <= last; ++it) PlotValue(dc, e, redraw, TrendValue{1, 0, it->value}, scale);
}

// Plots for epoch e the time between breaths in seconds, or with sub 4 the breaths a minute,
// through PlotValue.
void LyrTrendTrendAreaView::DrawBreathIntervals(draw::Dc& dc, std::int32_t e, int redraw, const TrendGraphScale& scale) {
  CQLM2_AnalyzerDoc* doc = Doc();
  const TrendItemKey item = TrendItemOfGraph(graphNo_);
  const RespPeakTable* list = doc != nullptr ? trendresp::RespList(*doc, item.category) : nullptr;
  if (list == nullptr) return;
  const long long n = static_cast<long long>(EpochSeconds / 0.25);
  const long long first = e * n, last = (e + 1) * n - 1;
  const auto entries = trendresp::Entries(*list);
  // The first breath of the list has no breath before it: it gives no interval.
  for (std::size_t i = 2; i < entries.size(); i += 2) {
    const long long p = entries[i].point;
    if (p < first) continue;
    if (p > last) break;
    // Example: points 240 and 256 lie 16 quarter seconds apart, 4 seconds; with sub 4 that gives
    // 60 / 4 = 15.
    const double interval = (p - entries[i - 2].point) * 0.25;
    double v = interval;
    if (item.sub == 4) {
      // Two entries on one point would divide by zero; they are skipped.
      if (interval == 0.0) continue;
      v = 60.0 / interval;
    }
    PlotValue(dc, e, redraw, TrendValue{1, 0, static_cast<float>(v)}, scale);
  }
}

// Maps a value to y with the pass's cached scale; the slow path adds pass_.top, the plot's top on
// paper and 0 on screen.
int LyrTrendTrendAreaView::PassValueToY(double value) const {
  int y = 0;
  if (FastPassValueToY(value, y)) return y;
  const ui::Rect& r = Area();
  return TrendValueToY(value, r.top, r.bottom, pass_.scale) + pass_.top;
}

// Draws one epoch inside a plain pass with PlotValue's draw types, but from the pass's cached
// item, scale, availability, value table and column edges; an epoch outside the shown columns is
// ignored.
void LyrTrendTrendAreaView::PlotInPass(draw::Dc& dc, std::int32_t e, const TrendValue& v) {
  const int n = static_cast<int>(pass_.columnLeft.size()) - 1;
  const int k = e - firstEpoch_;
  if (k < 0 || k >= n) return;
  const ui::Rect& r = Area();
  const double value = v.isFloat != 0 ? v.floatValue : static_cast<double>(v.value);
  const int y = PassValueToY(value);
  const int x = pass_.columnLeft[static_cast<std::size_t>(k)];
  int x2 = pass_.columnLeft[static_cast<std::size_t>(k) + 1];
  if (x2 == x) x2 = x + 1;
  // The column is recorded before the availability check, so columnX_ stays current even for an
  // item that draws nothing.
  if (k < static_cast<int>(columnX_.size())) columnX_[static_cast<std::size_t>(k)] = x;
  if (!pass_.available) return;
  const draw::ColorRef colour = pass_.values->GetEpochColor(e);
  const int xl = std::max(x, static_cast<int>(r.left));
  switch (pass_.drawType) {
    case 0:
      FlushFill(dc);
      if (!(y >= 0 && x >= r.left && x < r.right && y >= r.top && y < r.bottom)) break;
      // Same dot sizes as in PlotRunInPass.
      if (pass_.dotSize <= 0) dc.SetPixel(x, y, colour);
      else {
        const int side = std::min(pass_.dotSize, 2) + 1;
        dc.FillSolidRect(ui::Rect{x, y, x + side, y + side}, colour);
      }
      break;
    case 1:
      FlushFill(dc);
      if (y >= 0 && x >= r.left && x < r.right && y >= r.top && y < r.bottom && x2 > xl)
        dc.FillSolidRect(ui::Rect{xl, y - 1, x2, y + 1}, colour);
      break;
    case 2: {
      const int yTop = std::max(std::min(y, pass_.y0), r.top);
      const int yBottom = std::min(std::max(y, pass_.y0), r.bottom);
      if (yBottom <= yTop || x2 <= xl) break;
      Pass::Fill& f = pass_.fill;
      // Bars merge as in PlotRunInPass: the same edges and colour widen the open fill, anything
      // else draws it and opens a new one.
      if (f.valid && f.left == xl && f.right == x2 && f.colour == colour) {
        f.top = std::min(f.top, yTop);
        f.bottom = std::max(f.bottom, yBottom);
        break;
      }
      FlushFill(dc);
      f = Pass::Fill{true, xl, yTop, x2, yBottom, colour};
      break;
    }
    case 3: {
      FlushFill(dc);
      if (e <= 0) break;
      // The epoch left of the first shown one stands at the plot's left edge.
      const int xPrev = k > 0 ? pass_.columnLeft[static_cast<std::size_t>(k) - 1] : pass_.columnLeft[0];
      // The previous epoch's value is read again for each epoch.
      const TrendValue p = pass_.values->GetTrendValue(e - 1);
      const double pv = p.isFloat != 0 ? p.floatValue : static_cast<double>(p.value);
      const int yPrev = PassValueToY(pv);
      const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
      dc.MoveTo(xPrev, yPrev);
      dc.LineTo(x - 1, y);
      dc.SelectPen(old);
      break;
    }
    default: FlushFill(dc); break;
  }
}

// Draws one value for epoch e in or outside a pass, for the live path and the special items: it
// checks the document, table and clip, may scroll the picture one column, keeps columnX_ in step,
// and draws with the graph's draw type and the given scale.
void LyrTrendTrendAreaView::PlotValue(draw::Dc& dc, std::int32_t e, int redraw, const TrendValue& v,
                                      const TrendGraphScale& scale) {
  if (DocumentLoaded == 0 || Doc() == nullptr || graphNo_ >= TrendGraphCountHeld()) return;
  const int n = container_->TableSize();
  if (n == 0) return;
  const bool scrolling = container_->GetScrollFlag(graphNo_) != 0;
  // While the graph's scroll flag is set the value goes to the last shown epoch, whatever e was
  // asked for.
  if (scrolling) e = container_->GetEpoch(n - 1);
  // firstEpoch_ is refreshed here, so EpochToX below measures from the table's current first
  // epoch.
  firstEpoch_ = container_->GetEpoch(0);
  // -1 means no epoch is shown; outside scrolling an epoch past the last column is dropped.
  if (firstEpoch_ == -1 || e < firstEpoch_ || (!scrolling && e >= firstEpoch_ + n)) return;
  // In a pass the empty-clip answer from BeginPass stands; otherwise the clip box is asked for
  // each value.
  if (pass_.active ? pass_.clipEmpty : false) return;
  if (!pass_.active) {
    draw::Rect clip;
    const int type = dc.GetClipBox(&clip);
    if (type == draw::RGN_ERROR || type == draw::NULLREGION) return;
  }
  const ui::Rect& r = Area();
  const double value = v.isFloat != 0 ? v.floatValue : static_cast<double>(v.value);
  // On paper the plot's top is added to every y; on screen y counts from the window's top.
  const int top = Printing() ? r.top : 0;
  const int drawType = TrendItem.word4[static_cast<std::size_t>(graphNo_)];
  const int y = TrendValueToY(value, r.top, r.bottom, scale) + top;
  const int y0 = drawType == 2 ? TrendValueToY(0.0, r.top, r.bottom, scale) + top : 0;
  // Pixels an epoch, which size the column ScrollPicture shifts and clears.
  const double ppe = static_cast<double>(r.right - r.left) / n;
  const int x = static_cast<int>(EpochToX(r, e));
  int x2 = static_cast<int>(EpochToX(r, e + 1));
  if (x2 == x) x2 = x + 1;
  const int xPrev = drawType == 3 && e > 0 ? static_cast<int>(EpochToX(r, e - 1)) : 0;
  if (scrolling) {
    // The flag is cleared before drawing, so the next value lands without another scroll.
    container_->ClearScrollFlag(graphNo_);
    ScrollPicture(dc, r, ppe);
    if (redraw == 1) {
      // The last graph also clears from below the plot to the window's bottom, where the time
      // labels stand.
      if (IsLastGraph()) {
        const ui::Rect c = GetClientRect();
        dc.FillSolidRect(ui::Rect{0, r.bottom + 1, r.right, c.bottom}, TrendWindowColor());
      }
      // The grid lines moved with the picture; the ticks and labels under it are new, and
      // so are the grid lines in the cleared strip at the right.
      const int stripLeft = r.right - (static_cast<int>(ppe) + 1);
      timeLabelRects_.clear();
      timeLabelTexts_.clear();
      for (const LyrTrendTool::TimeScaleTick& tick : TimeScaleTicks()) {
        DrawTimeGrid(dc, tick, stripLeft);
        if (IsLastGraph()) DrawTimeLabel(dc, tick);
      }
    }
    // Example: columnX_ {0, 3, 6, 10} rotates to {3, 6, 10, 0}, loses 3 from its first three
    // entries to {0, 3, 7, 0}, and ends with the new column's x; a columnX_ of another size is
    // left alone.
    if (static_cast<int>(columnX_.size()) == n && n > 0) {
      std::rotate(columnX_.begin(), columnX_.begin() + 1, columnX_.end());
      const std::int32_t base = columnX_[0];
      for (int k = 0; k < n - 1; ++k) columnX_[static_cast<std::size_t>(k)] -= base;
      columnX_[static_cast<std::size_t>(n - 1)] = x;
    }
  } else if (e - firstEpoch_ < static_cast<int>(columnX_.size())) {
    columnX_[static_cast<std::size_t>(e - firstEpoch_)] = x;
  }
  LyrTrendGraphValues& values = Values();
  const draw::ColorRef colour = values.GetEpochColor(e);
  // In a pass the cached availability is used, otherwise it is asked for.
  if (pass_.active ? !pass_.available : IsTrendItemAvailable() == 0) return;
  const int dotSize = TrendItem.word6[static_cast<std::size_t>(graphNo_)];
  const bool inside = y >= 0 && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  // Crossbars and columns stay inside the plot across too (the first column starts on the
  // frame pixel left of it).
  const int xl = std::max(x, static_cast<int>(r.left));
  // Every other type first closes an open bar fill, keeping it under this mark.
  if (drawType != 2) FlushFill(dc);
  switch (drawType) {
    case 0:
      if (!inside) break;
      if (dotSize <= 0) dc.SetPixel(x, y, colour);
      else dc.FillSolidRect(ui::Rect{x, y, x + std::min(dotSize, 2) + 1, y + std::min(dotSize, 2) + 1}, colour);
      break;
    case 1:
      if (inside && x2 > xl) dc.FillSolidRect(ui::Rect{xl, y - 1, x2, y + 1}, colour);
      break;
    case 2: {
      const int yTop = std::max(std::min(y, y0), r.top);
      const int yBottom = std::min(std::max(y, y0), r.bottom);
      if (yBottom <= yTop || x2 <= xl) break;
      // Columns of one colour that fall on the same pixels join into one fill: each reaches
      // the zero line, so together they cover one unbroken stretch.
      Pass::Fill& f = pass_.fill;
      // Bars merge only in a pass and not while scrolling; otherwise each is filled at once.
      if (pass_.active && !scrolling) {
        if (f.valid && f.left == xl && f.right == x2 && f.colour == colour) {
          f.top = std::min(f.top, yTop);
          f.bottom = std::max(f.bottom, yBottom);
          break;
        }
        FlushFill(dc);
        f = Pass::Fill{true, xl, yTop, x2, yBottom, colour};
        break;
      }
      dc.FillSolidRect(ui::Rect{xl, yTop, x2, yBottom}, colour);
      break;
    }
    case 3: {
      if (e <= 0) break;
      const TrendValue p = values.GetTrendValue(e - 1);
      const double pv = p.isFloat != 0 ? p.floatValue : static_cast<double>(p.value);
      // The previous value is converted with the given scale, and the segment ends one pixel left
      // of this column.
      const int yPrev = TrendValueToY(pv, r.top, r.bottom, scale) + top;
      const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
      dc.MoveTo(xPrev, yPrev);
      dc.LineTo(x - 1, y);
      dc.SelectPen(old);
      break;
    }
    default: break;
  }
}
