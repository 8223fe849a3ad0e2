/*
 * Turns page length, epoch length, pixel sizes and channel settings into pixel positions, sample
 * counts and painter scales for the raw page and its spectrum cells. Most x positions come from
 * one scale, (page width + 1) / page seconds pixels per second, truncated through Trunc. The
 * functions share no state and call no drawing code: the caller passes every number in and draws
 * with what comes back. A zero or negative count or length is caught before it is used as a
 * divisor and yields 0, an empty vector or nullopt.
 */
#include "app/raw/raw_page_geometry.h"

#include <algorithm>
#include <cmath>

namespace rawpage {

namespace {
// Converts a double to int for pixel use. NaN gives 0, and the value is clamped to ±1e9 first so
// the cast stays within int. The cast truncates toward zero, so -2.7 gives -2.
int Trunc(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}
}  // namespace

int EpochsPerPage(int pageSeconds, int epochSeconds) {
  if (epochSeconds <= 0 || pageSeconds <= 0) return 0;
  // Integer division drops any part epoch: a 100 s page of 30 s epochs gives 3.
  return pageSeconds / epochSeconds;
}

int CellWidth(int pageWidth, int epochsPerPage) {
  // Integer division again, e.g. width 999 with 4 epochs gives 1000 / 4 = 250 pixels per cell.
  return epochsPerPage > 0 ? (pageWidth + 1) / epochsPerPage : 0;
}

int CellLeft(int k, int pageWidth, int epochsPerPage) { return k * CellWidth(pageWidth, epochsPerPage); }

int GridStepSeconds(int pageSeconds) {
  if (pageSeconds <= 30) return 1;
  if (pageSeconds <= 60) return 10;
  if (pageSeconds <= 300) return 30;
  if (pageSeconds <= 3600) return 600;
  if (pageSeconds <= 43200) return 3600;
  return 21600;
}

std::vector<int> GridLinesX(int x0, int pageWidth, int pageSeconds) {
  std::vector<int> xs;
  if (pageSeconds <= 0) return xs;
  // Pixels per second. For width 599 and a 60 s page, s = 10 and the step is 10 s, so x0 + 0, 100,
  // …, 600 are pushed (seven lines).
  const double s = static_cast<double>(pageWidth + 1) / pageSeconds;
  const int step = GridStepSeconds(pageSeconds);
  // A line falls at t = pageSeconds only when the step divides it: a 45 s page with a 10 s step
  // stops at t = 40.
  for (int t = 0; t <= pageSeconds; t += step) xs.push_back(x0 + Trunc(t * s));
  return xs;
}

std::vector<int> EpochLinesX(int x0, int pageWidth, int pageSeconds, int epochSeconds) {
  std::vector<int> xs;
  // Pages of 3600 s or more get no epoch lines at all.
  if (pageSeconds <= 0 || epochSeconds <= 0 || pageSeconds >= 3600) return xs;
  const double s = static_cast<double>(pageWidth + 1) / pageSeconds;
  for (int t = 0; t <= pageSeconds; t += epochSeconds) xs.push_back(x0 + Trunc(t * s));
  return xs;
}

std::vector<std::optional<Band>> ChannelBands(const draw::Rect& page, std::span<const std::uint16_t> enabled,
                                              bool markStrip) {
  std::vector<std::optional<Band>> bands(enabled.size());
  const auto count = std::count_if(enabled.begin(), enabled.end(), [](std::uint16_t e) { return e != 0; });
  if (count == 0) return bands;
  const int height = page.bottom - page.top;
  int bottom = page.bottom;
  // Integer tenth of the height, taken off before the bands are shared out.
  if (markStrip) bottom -= height / 10;  // the strip takes the lowest tenth
  // Share per enabled channel. With top 0, bottom 399, no strip and two channels, h = 200, giving
  // bands 0..200 and 200..400; each band's bottom equals the next band's top.
  const double h = static_cast<double>(bottom - page.top + 1) / static_cast<double>(count);
  int p = 0;
  for (std::size_t c = 0; c < enabled.size(); ++c) {
    if (enabled[c] == 0) continue;
    ++p;
    bands[c] = Band{page.top + Trunc((p - 1) * h), page.top + Trunc(p * h)};
  }
  return bands;
}

int ChannelNamePixels(int fontPixels, int bandHeight) {
  const int own = std::max(fontPixels, 1);
  // Font 14 in a 6-pixel band gives min(14, max(6, 10)) = 10; font 8 in a 30-pixel band stays 8.
  return std::min(own, std::max(bandHeight, kMinChannelNamePixels));
}

std::vector<draw::Rect> PlaceChannelNames(const draw::Rect& page, std::span<const int> bandTops,
                                          std::span<const draw::Size> textSizes) {
  constexpr int kMargin = 2;
  const std::size_t n = std::min(bandTops.size(), textSizes.size());
  std::vector<draw::Rect> boxes;
  boxes.reserve(n);
  int below = page.top;  // the bottom of the name above
  for (std::size_t i = 0; i < n; ++i) {
    const int w = textSizes[i].cx + 2 * kMargin;
    const int h = textSizes[i].cy + 2 * kMargin;
    // At its band's top, inside the page, under the name above.
    const int top = std::max(below, std::max(page.top, std::min(bandTops[i], page.bottom - h)));
    int bottom = std::min(top + h, page.bottom);
    // No lower than the next band's top: the next name starts there.
    if (i + 1 < n && bandTops[i + 1] > top) bottom = std::min(bottom, bandTops[i + 1]);
    // A crowded box may end with zero height but never with a bottom above its top.
    bottom = std::max(bottom, top);
    boxes.push_back(draw::Rect{page.left + 5, top, page.left + 5 + w, bottom});
    below = bottom;
  }
  return boxes;
}

int BaselineInBand(const Band& band, int position) {
  if (position == 0) return band.top + (band.bottom - band.top) / 2;
  if (position == 1) return band.bottom;
  return band.top;
}

std::int64_t PageSampleCount(int rate, int pageSeconds, int epochSeconds, std::int64_t firstEpoch,
                             int epochsPerPage, std::int64_t epochCount) {
  if (rate <= 0 || pageSeconds <= 0) return 0;
  // Computed in 64 bits so rate × seconds cannot overflow int.
  const std::int64_t span = static_cast<std::int64_t>(rate) * pageSeconds + 1;
  std::int64_t n = span;
  // The page reaches the recording's end. Example: rate 100, 30 s epochs, a 120 s page starting at
  // epoch 8 of 10. Here 8 + 3 ≥ 10, so n = 2 × 100 × 30 = 6000, under the span of 12001.
  if (firstEpoch + epochsPerPage - 1 >= epochCount) {
    n = std::max<std::int64_t>(0, epochCount - firstEpoch) * rate * epochSeconds;
  }
  return std::clamp<std::int64_t>(n, 0, span);
}

std::optional<double> VerticalScale(double pixelsPerCm, double unitsPerCm, double gain, bool invert) {
  // A NaN sensitivity is refused like 0, so no NaN scale reaches the painter.
  if (unitsPerCm == 0.0 || std::isnan(unitsPerCm)) return std::nullopt;
  const double scale = pixelsPerCm / unitsPerCm * gain;
  return invert ? -scale : scale;
}

double HorizontalScale(bool actualSize, double horizontalPixelsPerCm, int pageWidth, int pageSeconds) {
  if (pageSeconds <= 0) return 0.0;
  // 300 mm is 30 cm of the device's horizontal pixels per cm, spread over the page's seconds.
  if (actualSize) return 300.0 * 0.1 * horizontalPixelsPerCm / pageSeconds;
  return static_cast<double>(pageWidth + 1) / pageSeconds;
}

DrawModeChoice ChooseDrawMode(int rate, int pageSeconds) {
  const std::int64_t samples = static_cast<std::int64_t>(rate) * pageSeconds;
  // Example: 200 Hz over 14400 s is 2,880,000 samples, giving mode 3 with factor 3. The factor is
  // capped at the int16 maximum.
  if (samples >= 800000 && pageSeconds >= 7200) {
    return {3, static_cast<std::int16_t>(std::min<std::int64_t>(samples / 800000, 32767))};
  }
  return {0, 0};
}

int ActualSizeRight(bool printing, int left, int logPixelsX, int screenPixelsAcross, double screenWidthMm) {
  if (printing) return left + Trunc(300.0 * logPixelsX / 25.4);
  // A non-positive screen width falls back to 360 mm.
  const double mm = screenWidthMm > 0.0 ? screenWidthMm : 360.0;
  return Trunc(300.0 * 0.1 * screenPixelsAcross / (mm * 0.1));
}

std::optional<Span> CurrentEpochColumns(int k, int pageWidth, int epochsPerPage) {
  if (epochsPerPage <= 0) return std::nullopt;
  const double w = pageWidth + 1;
  // Example: k = 1, width 999, E = 3 gives w = 1000 and columns 333..666.
  return Span{Trunc(k * w / epochsPerPage), Trunc((k + 1) * w / epochsPerPage)};
}

int ScaleBarHalf(double pixelsPerUnit, double gain, double barValue) { return Trunc(pixelsPerUnit * gain * barValue / 2); }

double DrawnScaleValue(double pixelsPerUnit, double gain, double barValue, int leastPixels) {
  // The absolute value lets an inverted (negative) scale be treated like its positive twin.
  const double perUnit = std::fabs(pixelsPerUnit * gain);
  if (!(barValue > 0.0) || !std::isfinite(barValue) || !(perUnit > 0.0) || !std::isfinite(perUnit) ||
      perUnit * barValue >= leastPixels)
    return barValue;
  const double least = leastPixels / perUnit;
  // Example: least = 37 gives decade 10; 10 and 20 are too short, so 50 is returned. Up to four
  // decades are tried before falling back to least.
  double decade = std::pow(10.0, std::floor(std::log10(least)));
  for (int guard = 0; guard < 4; ++guard, decade *= 10.0)
    for (double step : {1.0, 2.0, 5.0})
      if (step * decade >= least) return step * decade;
  return least;
}

int StageNameOffset(int pageHeight, int position) { return ((pageHeight / 2) / 50) * position; }

int PageViewHeight(int frameHeight, double share) {
  // NaN fails the > 0 test and becomes 0, so the whole height goes to the page view.
  if (!(share > 0.0)) share = 0.0;
  if (share > 1.0) share = 1.0;
  return Trunc((1.0 - share) * std::max(frameHeight, 0));
}

double SpectrumShareOf(int paneHeight, int frameHeight) {
  // Example: pane 99 in frame 399 gives 100 / 400 = 0.25.
  return (std::max(paneHeight, 0) + 1.0) / (std::max(frameHeight, 0) + 1.0);
}

draw::Rect ClampRectToShort(draw::Rect r) {
  auto c = [](int v) { return std::clamp(v, -32768, 32767); };
  return {c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

std::optional<draw::Rect> SpectrumCell(int w, int h, int j, int k, int i, int d) {
  if (k <= 0 || d <= 0) return std::nullopt;
  // Multiplying before dividing keeps cells contiguous: w 800, d 3, i 1 gives 266..533.
  return draw::Rect{w * i / d, h * j / k, w * (i + 1) / d, h * (j + 1) / k};
}

int ShownBins(double maxHz, double rate, int points) {
  if (rate <= 0.0 || points <= 0) return 0;
  // Bin width. At rate 256 and 256 points, df = 1, so maxHz 40 shows 41 bins, capped at 129.
  const double df = rate / points;
  const int nb = Trunc(maxHz / df) + 1;
  return std::clamp(nb, 0, points / 2 + 1);
}

std::optional<double> BarScale(int cellHeight, double maximum) {
  if (!(maximum > 0.0)) return std::nullopt;
  // The given maximum is drawn at nine tenths of the cell height.
  return 0.9 * cellHeight / maximum;
}

}  // namespace rawpage
