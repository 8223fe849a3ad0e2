/*
 * Draws rows of a frequency spectrum page: a label column, the spectrum bars and, optionally, a
 * strip of per-band bars, with a frequency axis below. RowLayout splits the client area into those
 * rectangles. RowMaxima and GainFor turn a row's largest value into a pixel scale that fills 90%
 * of the row height, and the drawing functions paint into the rectangles. Bins run from 0 Hz in
 * steps of rate/points, up to the shown range or the Nyquist bin. Bands are half-open frequency
 * ranges, and at most six of them count. DrawBars also fills per-column bin and value arrays for
 * read-outs.
 */
#include "app/workspace/spectrum_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/document/display_fonts.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_page_geometry.h"

namespace spectrum {
namespace {

constexpr draw::ColorRef kBlack = draw::Rgb(0, 0, 0);
constexpr draw::ColorRef kGrey = draw::Rgb(128, 128, 128);

// NaN gives 0; other values are clamped to ±1e6 and truncated toward zero before conversion to
// int.
int Trunc(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -1.0e6, 1.0e6));
}

// Gives the bin spacing in hertz, or 0 when there are no points.
double Df(double rateHz, int points) { return points > 0 ? rateHz / points : 0.0; }

// A bin exactly at a band's upper edge is not in that band.
bool InBand(const FrequencyBand& b, double hz) { return b.fromHz <= hz && hz < b.toHz; }

// Caps the band count at the six sums that BandSums returns.
int BandCount(const FFTPageParam& fp) { return std::clamp<int>(fp.bandCount, 0, 6); }

std::string Format(const char* format, double v, const std::string& unit) {
  char text[96];
  std::snprintf(text, sizeof text, format, v, unit.c_str());
  return text;
}

void Line(draw::Dc& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

}  // namespace

int ShownBins(double rangeHz, double rateHz, int points) { return rawpage::ShownBins(rangeHz, rateHz, points); }

// half = points/2+1 bins span 0 Hz to Nyquist, and n counts the bins from 0 Hz up to rangeHz. When
// n reaches half or is under 2, all half bins share the width. For width 700, rate 200 and 400
// points, df is 0.5: a 30 Hz range gives n 61 and 11.48 px per bar, while 150 Hz gives n 301 ≥
// 201, so 700/201.
double BarWidth(int width, double rangeHz, double rateHz, int points) {
  const int half = points / 2 + 1;
  const double df = Df(rateHz, points);
  const int n = df > 0.0 ? Trunc(rangeHz / df) + 1 : 0;
  if (n >= half || n < 2) return static_cast<double>(width) / half;
  return static_cast<double>(width) / n;
}

// When bands overlap, the last matching band's colour wins; a bin in no band takes the outside
// colour.
std::uint32_t BinColour(const FFTPageParam& fp, double hz) {
  std::uint32_t colour = fp.outsideColour;
  bool found = false;
  for (int b = 0; b < BandCount(fp); ++b) {
    if (InBand(fp.bands[static_cast<std::size_t>(b)], hz)) {
      colour = fp.bandColours[static_cast<std::size_t>(b)];
      found = true;
    }
  }
  return found ? colour : fp.outsideColour;
}

// Each bin up to the first of Nyquist, the values' size and limit is added into every band that
// contains it, so overlapping bands both count it. Percentages divide by the sum over the content
// range, not over the bands, and are skipped when that sum is 0.
std::array<double, 6> BandSums(const FFTPageParam& fp, std::span<const float> values, int points, double df, int limit,
                               bool percentage) {
  std::array<double, 6> sums{};
  const int end = std::min({points / 2 + 1, static_cast<int>(values.size()), limit});
  double total = 0.0;
  for (int i = 0; i < end; ++i) {
    const double hz = i * df;
    for (int b = 0; b < BandCount(fp); ++b)
      if (InBand(fp.bands[static_cast<std::size_t>(b)], hz)) sums[static_cast<std::size_t>(b)] += values[static_cast<std::size_t>(i)];
    if (fp.contentFromHz <= hz && hz < fp.contentToHz) total += values[static_cast<std::size_t>(i)];
  }
  if (percentage && total != 0.0)
    for (double& s : sums) s = s / total * 100.0;
  return sums;
}

// Both maxima start at the most negative float and stay there when there are no values or no
// bands. The band sums used here are absolute, never percentages.
Maxima RowMaxima(const FFTPageParam& fp, std::span<const float> values, int points, double df, int shown) {
  Maxima m{-3.4028235e38, -3.4028234663852886e38};
  const int end = std::min(shown, static_cast<int>(values.size()));
  for (int i = 0; i < end; ++i) m.spectrum = std::max<double>(m.spectrum, values[static_cast<std::size_t>(i)]);
  const std::array<double, 6> sums = BandSums(fp, values, points, df, shown, false);
  for (int b = 0; b < BandCount(fp); ++b) m.content = std::max(m.content, sums[static_cast<std::size_t>(b)]);
  return m;
}

// For example, height 100 and maximum 50 give gain 1.8. A maximum of 0 or less gives gain 0, so
// the bars are drawn flat.
double GainFor(double height, double maximum) { return maximum > 0.0 ? 0.9 * height / maximum : 0.0; }

// Returns 1.2 times the height of an "M" in font 6, then restores the font that was selected
// before.
int AxisStrip(draw::Dc& dc) {
  const draw::Font old = dc.SelectFont(draw::Font(LookFont(6)));
  const int h = dc.GetTextExtent("M").cy;
  dc.SelectFont(old);
  return Trunc(1.2 * h);
}

// Splits the client height above the axis strip evenly among the rows: with 300 px and 4 rows, row
// 1 spans 75 to 150. The spectrum takes all the width right of kLabelWidth, or 70% of it when band
// bars take the right 30%. Without band bars, the band rectangle has zero width at the right edge.
// With no rows, default rectangles are returned.
RowRects RowLayout(const draw::Rect& client, int axis, int rows, int r, bool bandBars) {
  RowRects out;
  if (rows <= 0) return out;
  const int usableBottom = client.bottom - axis;
  const int usableRight = client.right - 1;
  const int height = usableBottom - client.top;
  const int top = client.top + height * r / rows;
  const int bottom = client.top + height * (r + 1) / rows;
  const int left = client.left + kLabelWidth;
  const int w = usableRight - left;
  out.label = draw::Rect{client.left, top, left, bottom};
  out.spectrum = draw::Rect{left, top, left + w * (bandBars ? 70 : 100) / 100, bottom};
  if (bandBars) out.band = draw::Rect{usableRight - w * 30 / 100, top, usableRight, bottom};
  else out.band = draw::Rect{usableRight, top, usableRight, bottom};
  return out;
}

void DrawGrid(draw::Dc& dc, const draw::Rect& area, double rangeHz, double rateHz) {
  // The grid stops at the lower of the shown range and Nyquist.
  const double r = rateHz / 2.0 >= rangeHz ? rangeHz : rateHz / 2.0;
  if (!(r > 0.0)) return;
  // step is the number of pixels per 5 Hz, so there is one dotted line every 5 Hz: 600 px over 30
  // Hz gives lines at 100, 200, 300, 400 and 500.
  const double step = (area.right - area.left) * 5.0 / r;
  if (!(step > 0.0)) return;
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_DOT, 1, LookColour(3)});
  for (int k = 1;; ++k) {
    const int x = area.left + Trunc(k * step);
    if (x >= area.right) break;
    Line(dc, x, area.top, x, area.bottom);
  }
  dc.SelectPen(old);
}

void DrawBars(draw::Dc& dc, const draw::Rect& area, const FFTPageParam& fp, const BarInput& in,
              std::span<int> binPerColumn, std::span<float> valuePerColumn) {
  const int half = in.points / 2 + 1;
  const double df = Df(in.rateHz, in.points);
  const int shown = ShownBins(in.rangeHz, in.rateHz, in.points);
  const double w = BarWidth(area.right - area.left + 1, in.rangeHz, in.rateHz, in.points);
  const int end = std::min({half, static_cast<int>(in.values.size()), shown});
  // SaveDC and RestoreDC undo the clip to the area.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(area);
  for (int i = 0; i < end; ++i) {
    const float v = in.values[static_cast<std::size_t>(i)];
    // Bar i covers columns trunc(w*i) to trunc(w*(i+1)), so neighbouring bars share a column, and
    // the read-out arrays give that column to the later bin.
    const int x0 = area.left + Trunc(w * i);
    const int x1 = area.left + Trunc(w * (i + 1));
    const int y0 = area.bottom - Trunc(v * in.gain);
    const draw::Rect bar = rawpage::ClampRectToShort(draw::Rect{x0, y0, x1, area.bottom});
    const draw::ColorRef colour = BinColour(fp, i * df);
    // Bars under 3 px are drawn column by column, bars under 5 px are filled, and wider bars are
    // filled with a black outline.
    if (w < 3.0) {
      const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, colour});
      for (int x = bar.left; x <= bar.right; ++x) Line(dc, x, bar.top, x, bar.bottom);
      dc.SelectPen(old);
    } else if (w < 5.0) {
      dc.FillSolidRect(bar, colour);
    } else {
      const draw::Pen oldPen = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
      const draw::Brush oldBrush = dc.SelectBrush(draw::Brush::Solid(colour));
      dc.Rectangle(bar);
      dc.SelectBrush(oldBrush);
      dc.SelectPen(oldPen);
    }
    // Columns left of the area map to index 0, and columns beyond the arrays' sizes are skipped.
    for (int x = x0; x <= x1; ++x) {
      const std::size_t off = static_cast<std::size_t>(std::max(x - area.left, 0));
      if (off < binPerColumn.size()) binPerColumn[off] = i;
      if (off < valuePerColumn.size()) valuePerColumn[off] = v;
    }
  }
  dc.RestoreDC(saved);
}

// Each band gets an equal share of the strip, inset 1 px at each side, with its value written at
// the bar's right edge.
void DrawBandBars(draw::Dc& dc, const draw::Rect& band, const FFTPageParam& fp, const std::array<double, 6>& sums,
                  double gain, const std::string& unit) {
  const int count = BandCount(fp);
  if (count == 0) return;
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(band);
  draw::Rect area = band;
  area.left += 1;
  area.right -= 1;
  const double v = static_cast<double>(area.right - area.left + 1) / count;
  draw::LogFont lf = LookFont(1);
  // These values are tenths of a degree, so the text runs at 270°.
  lf.escapement = 2700;
  lf.orientation = 2700;
  const draw::Font oldFont = dc.SelectFont(draw::Font(lf));
  const int oldMode = dc.SetBkMode(draw::OPAQUE);
  const draw::ColorRef oldBk = dc.SetBkColor(LookColour(5));
  const draw::ColorRef oldText = dc.SetTextColor(kBlack);
  for (int b = 0; b < count; ++b) {
    const double sum = sums[static_cast<std::size_t>(b)];
    const int right = area.left + Trunc(v * (b + 1));
    const draw::Rect bar = rawpage::ClampRectToShort(
        draw::Rect{area.left + Trunc(v * b), area.bottom - Trunc(sum * gain), right, area.bottom});
    dc.FillSolidRect(bar, fp.bandColours[static_cast<std::size_t>(b)]);
    std::string text;
    // Percentages are shown when contentMode is non-zero; otherwise the value is shown with its
    // unit, squared when fp.unit is 0.
    if (fp.contentMode != 0) text = Format(" %.1f%%", sum, "");
    else text = Format(fp.unit != 0 ? " %.1f%s" : " %.1f%s^2", sum, unit);
    dc.TextOut(right, area.top + 2, text);
  }
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBk);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  const draw::Pen oldPen = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
  Line(dc, area.left, area.bottom - 1, area.right, area.bottom - 1);
  dc.SelectPen(oldPen);
  dc.RestoreDC(saved);
}

// Draws a 2-px black border, then 1-px grey lines just inside it; with band bars it adds a
// separator at the band's left edge.
void DrawFrame(draw::Dc& dc, const RowRects& row, bool bandBars) {
  const draw::Rect& s = row.spectrum;
  draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 2, kBlack});
  dc.MoveTo(s.left, s.top);
  dc.LineTo(s.right, s.top);
  dc.LineTo(s.right, s.bottom);
  dc.LineTo(s.left, s.bottom);
  dc.LineTo(s.left, s.top);
  dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kGrey});
  Line(dc, s.left + 1, s.top + 1, s.left + 1, s.bottom);
  Line(dc, s.left + 1, s.bottom, s.right, s.bottom);
  Line(dc, s.right, s.top + 1, s.right, s.bottom);
  Line(dc, s.left + 1, s.top + 1, s.right, s.top + 1);
  if (bandBars) Line(dc, row.band.left + 1, row.band.top, row.band.left + 1, row.band.bottom);
  dc.SelectPen(old);
}

void DrawChannelName(draw::Dc& dc, const RowRects& row, const std::string& name, std::uint32_t colour) {
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(row.label);
  dc.SelectFont(draw::Font(LookFont(2)));
  dc.SetBkMode(draw::TRANSPARENT);
  dc.SetTextColor(colour);
  // The name is drawn at x 5 and clipped to the label rectangle.
  dc.TextOut(5, row.label.top, name);
  dc.RestoreDC(saved);
}

// A bracket at x 115 to 125 runs from 10% down the label to its bottom, with a tick halfway down
// the remaining 90%: with height 100, the top is at 10 and the tick at 55. The maximum is
// right-aligned 5 px inside kLabelWidth, level with the bracket's top.
void DrawScaleLabel(draw::Dc& dc, const RowRects& row, double maximum, const std::string& unit, bool power,
                    std::uint32_t colour) {
  const draw::Rect& l = row.label;
  const int height = l.bottom - l.top;
  const int t = height * 10 / 100;
  const int saved = dc.SaveDC();
  dc.SelectFont(draw::Font(LookFont(6)));
  dc.SetBkMode(draw::TRANSPARENT);
  dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
  dc.MoveTo(115, l.top + t);
  dc.LineTo(125, l.top + t);
  dc.LineTo(125, l.bottom - 1);
  dc.LineTo(115, l.bottom - 1);
  const int middle = l.top + (height * 90 / 100) / 2 + t;
  Line(dc, 120, middle, 125, middle);
  dc.IntersectClipRect(l);
  dc.SetTextColor(colour);
  const std::string text = Format(power ? "%.2f%s^2" : "%.2f%s", maximum, unit);
  dc.TextOut(kLabelWidth - dc.GetTextExtent(text).cx - 5, l.top + t, text);
  dc.RestoreDC(saved);
}

// Gives the frequency of the last shown bin, capped at Nyquist. A 30.3 Hz range with df 0.5 gives
// 60 bins and 30.0 Hz; 150 Hz with 400 points gives min(300, 200)*0.5 = 100 Hz.
double AxisEndHz(double rangeHz, double df, int points) {
  if (!(df > 0.0)) return 0.0;
  return std::min(Trunc(rangeHz / df), points / 2) * df;
}

// Draws a bracket 3 to 13 px below the spectrum with a half-way tick, labelled 0 Hz at the left
// and endHz right-aligned at the right.
void DrawFrequencyAxis(draw::Dc& dc, const draw::Rect& s, double endHz) {
  const int saved = dc.SaveDC();
  dc.SelectFont(draw::Font(LookFont(6)));
  dc.SetBkMode(draw::TRANSPARENT);
  dc.SetTextColor(kBlack);
  dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, kBlack});
  dc.MoveTo(s.left, s.bottom + 13);
  dc.LineTo(s.left, s.bottom + 3);
  dc.LineTo(s.right, s.bottom + 3);
  dc.LineTo(s.right, s.bottom + 13);
  const int middle = s.left + (s.right - s.left) / 2;
  Line(dc, middle, s.bottom + 3, middle, s.bottom + 8);
  dc.TextOut(s.left + 1, s.bottom + 4, " 0.0Hz");
  const std::string end = Format("%.2fHz", endHz, "");
  dc.TextOut(s.right - dc.GetTextExtent(end).cx - 1, s.bottom + 4, end);
  dc.RestoreDC(saved);
}

// The fixed width keeps read-out texts aligned.
std::string FrequencyText(double hz) { return Format("%7.3fHz", hz, ""); }

std::string ValueText(double value, const std::string& unit, bool power) {
  return Format(power ? "%9.3f%s^2" : "%9.3f%s", value, unit);
}

// Indices are reversed over six colours: index 5 reads element 0 and index 0 reads element 5, and
// out-of-range indices are clamped.
std::uint32_t LookColour(int index) { return DisplayColors[static_cast<std::size_t>(std::clamp(5 - index, 0, 5))]; }

// Indices are reversed in the same way: index 9 reads the first font, and the result is clamped to
// the table.
draw::LogFont LookFont(int index) {
  return DisplayFonts[static_cast<std::size_t>(std::clamp(9 - index, 0, kDisplayFontCount - 1))];
}

}  // namespace spectrum
