/*
 * Draws a time bar for the video's analysis window and turns clicks on it into seek times. DrawBar
 * paints the whole bar: a white top, ticks every LabelInterval seconds labelled by FormatTime, and
 * then the lower half through DrawBand. UpdateBar repaints only that lower band. Each drawing
 * first copies the window from the shared controller through TakeWindow, and nothing is drawn when
 * that fails or the bar has no width. XOf maps seconds to pixels for the ranges, segments and
 * position mark.
 */
#include "app/video/lyr_workspace_video_location_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/widgets/time_point_scale.h"
#include "app/video/cvp_info_exchange.h"
#include "platform/draw/dc.h"

namespace {

constexpr draw::ColorRef kBandGrey = draw::Rgb(250, 250, 250);
constexpr draw::ColorRef kKeptRange = draw::Rgb(100, 100, 250);
constexpr draw::ColorRef kSegmentGreen = draw::Rgb(100, 250, 100);
constexpr draw::ColorRef kSegmentRed = draw::Rgb(250, 100, 100);
constexpr draw::ColorRef kPosition = draw::Rgb(250, 0, 0);

// The recording's start fields, or a fixed fallback when there is no frame or no document.
std::array<std::uint16_t, 7> RecordingStart() {
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  const CQLM2_AnalyzerDoc* doc = frame != nullptr ? frame->GetDocument() : nullptr;
  return doc != nullptr ? doc->RecordInfo.startDateTime : std::array<std::uint16_t, 7>{2002, 9, 1, 0, 0, 0, 0};
}

std::string DayHourMinute(const CalendarTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d:%02d", t.day, t.hour, t.minute);
  return text;
}

}  // namespace

// Steps down with the window length: a two-hour window (7200 s) falls in the over-3600 case and
// gets 900-second ticks, nine of them in DrawBar counting both ends.
std::int32_t LyrWorkspaceVideoLocationView::LabelInterval(double d) {
  if (d > 259200) return 86400;
  if (d > 86400) return 43200;
  if (d > 43200) return 10800;
  if (d > 21600) return 7200;
  if (d > 10800) return 3600;
  if (d > 3600) return 900;
  if (d > 1800) return 600;
  if (d > 600) return 300;
  return 60;
}

double LyrWorkspaceVideoLocationView::FirstTickOffset(std::int64_t base, std::int32_t interval, bool clockDisplay) {
  if (!clockDisplay) base = 0;
  // A base already on the interval keeps its place. Any other rounds up to the next whole hour,
  // whatever the interval: base 9100 with interval 900 gives first 10800, an offset of 1700 s.
  const std::int64_t first = interval > 0 && base % interval > 0 ? base - base % 3600 + 3600 : base;
  return clockDisplay ? static_cast<double>(first - base) : static_cast<double>(first);
}

bool LyrWorkspaceVideoLocationView::XOf(double t, double start, double end, int width, int& x) {
  const double length = end - start;
  if (width <= 0 || !(length > 0.0)) return false;
  // Floors the seconds over the seconds per pixel: a window of 0..3600 on 360 pixels puts t = 125
  // at x 12, and times before the window give a negative x.
  x = static_cast<int>(std::floor((t - start) / (length / width)));
  return true;
}

std::string LyrWorkspaceVideoLocationView::FormatTime(double offset, double windowStart, bool clockDisplay,
                                                      const std::array<std::uint16_t, 7>& start) {
  // Elapsed display counts from a fixed day 01, so an offset of 90000 s reads 02.01:00.
  if (!clockDisplay) return DayHourMinute(AddSeconds({2002, 9, 1, 0, 0, 0}, static_cast<std::int64_t>(offset)));
  CalendarTime base{start[0], start[1], start[2], start[3], start[4], start[5]};
  // Out-of-range start fields are replaced one by one before the sum, so a bad stored date still
  // yields a label.
  if (base.year < 1970 || base.year > 2037) base.year = 2002;
  if (base.month < 1 || base.month > 12) base.month = 9;
  if (base.day < 1 || base.day > 31) base.day = 1;
  return DayHourMinute(AddSeconds(base, static_cast<std::int64_t>(windowStart + offset)));
}

int LyrWorkspaceVideoLocationView::OnCreate() {
  draw::LogFont lf = draw::GetSystemLogFont(draw::SystemFont::Menu);
  lf.height = kFontHeight;
  font_ = draw::Font(lf);
  return 0;
}

bool LyrWorkspaceVideoLocationView::TakeWindow() {
  CVPInfoExchange* video = video_;
  // Every drawing and the click handler stop here when the controller is absent or unbound, or no
  // document is loaded.
  if (video == nullptr || !video->IsBound() || DocumentLoaded == 0) return false;
  WindowStart = video->AnalysisStartSeconds;
  WindowEnd = video->AnalysisEndSeconds;
  return true;
}

void LyrWorkspaceVideoLocationView::OnPaint(draw::Dc& dc) { DrawBar(dc); }

void LyrWorkspaceVideoLocationView::DrawBar(draw::Dc& dc) {
  if (!TakeWindow()) return;
  const ui::Rect client = GetClientRect();
  const int w = client.Width();
  const int h = client.Height();
  const double d = WindowEnd - WindowStart;
  // An empty bar or window has no scale: nothing is drawn.
  int probe = 0;
  if (!XOf(WindowStart, WindowStart, WindowEnd, w, probe)) return;
  const double perPixel = d / w;
  dc.FillSolidRect(client, draw::Rgb(255, 255, 255));
  dc.FillSolidRect(draw::Rect{0, h / 2, w, h}, kBandGrey);

  const std::int32_t interval = LabelInterval(d);
  const bool clock = ClockTimeDisplay == 1;
  const std::array<std::uint16_t, 7> start = RecordingStart();
  // With clock display, ticks follow the recording's time of day in seconds; with elapsed display
  // they count from zero.
  const std::int64_t base = clock ? start[3] * 3600 + start[4] * 60 + start[5] : 0;
  const double first = FirstTickOffset(base, interval, clock);
  const int ticks = static_cast<int>(d / interval) + 1;
  const int tickTop = h / 3;
  const draw::Font oldFont = dc.SelectFont(font_);
  const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
  const draw::Pen oldPen = dc.SelectPen(draw::Pen{draw::PS_SOLID, 2, draw::Rgb(0, 0, 0)});
  labelRects_.clear();
  for (int k = 0; k < ticks; ++k) {
    const double offset = first + static_cast<double>(k) * interval;
    // Tick offsets count from the window start, so x is that offset in pixels from the left edge.
    const int x = static_cast<int>(offset / perPixel);
    dc.MoveTo(x, tickTop);
    dc.LineTo(x, h / 2);
    const std::string label = FormatTime(offset, WindowStart, clock, start);
    const draw::Size extent = dc.GetTextExtent(label);
    // A label taller than the space above the tick has no room, but its tick is still drawn.
    if (extent.cy > tickTop) continue;
    // Labels start a quarter of their width left of their tick. The first label is pulled in at
    // the left edge, and a later one whose tick lies on the bar is pulled back to end at the right
    // edge.
    int left = x - extent.cx / 4;
    if (k == 0 && left < 0) left = 0;
    if (k > 0 && left + extent.cx > w && x < w) left = w - extent.cx;
    // A label that would run into the one before it, or past the bar, is left out (its tick
    // stays): a fifth of a label's width stays free between two.
    if (left + extent.cx > w) continue;
    if (!labelRects_.empty() && left < labelRects_.back().right + extent.cx / 5) continue;
    dc.TextOut(left, tickTop - extent.cy, label);
    labelRects_.push_back(ui::Rect{left, tickTop - extent.cy, left + extent.cx, tickTop});
  }
  dc.SelectPen(oldPen);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  // The ticks end where the band's top edge starts, so the band drawn here does not cover them.
  DrawBand(dc);
}

void LyrWorkspaceVideoLocationView::UpdateBar() {
  // Redraws only the band, outside a paint, so the ticks and labels stay as they were last
  // painted.
  if (!IsWindow()) return;
  ui::ClientDc client(*this);
  if (client.IsValid()) DrawBand(client.dc());
}

void LyrWorkspaceVideoLocationView::DrawBand(draw::Dc& dc) {
  if (!TakeWindow()) return;
  const ui::Rect client = GetClientRect();
  const int w = client.Width();
  const int h = client.Height();
  int x0 = 0;
  if (!XOf(WindowStart, WindowStart, WindowEnd, w, x0)) return;
  ++BandUpdates;
  const int top = h / 2;
  dc.FillSolidRect(draw::Rect{0, top, w, h}, kBandGrey);
  auto xOf = [&](double t) {
    int x = 0;
    XOf(t, WindowStart, WindowEnd, w, x);
    return x;
  };
  for (const VideoFileRecord& r : video_->Records()) {
    for (const auto& range : r.ranges) {
      const double s = r.startTime + range.first;
      const double e = r.startTime + range.second;
      // A kept range is filled when one of its ends is at or after the window start and one of its
      // ends is at or before the window end. Range times are offsets from the record's start time.
      const bool touches = (s >= WindowStart || e >= WindowStart) && (s <= WindowEnd || e <= WindowEnd);
      if (touches) dc.FillSolidRect(draw::Rect{xOf(s), top, xOf(e), h}, kKeptRange);
    }
  }
  for (const auto& [s, e] : segments_) {
    const int left = xOf(s);
    // Every segment gets at least one pixel, so a zero-length segment still shows.
    const int right = std::max(xOf(e), left + 1);
    dc.FillSolidRect(draw::Rect{left, top, right, h}, colourChoice_ != 0 ? kSegmentRed : kSegmentGreen);
  }
  const double now = video_->CurrentTime;
  if (now >= WindowStart && now <= WindowEnd) {
    const int x = xOf(now);
    dc.FillSolidRect(draw::Rect{x - 1, top, x + 2, h}, kPosition);
  }
}

void LyrWorkspaceVideoLocationView::SetSegments(std::vector<std::pair<double, double>> segments, int colourChoice) {
  segments_ = std::move(segments);
  colourChoice_ = colourChoice;
  // The new colours appear only at the next full paint, which redraws the ticks as well.
  if (IsWindow()) Invalidate(false);
}

void LyrWorkspaceVideoLocationView::OnLButtonUp(std::uint32_t, ui::Point client) {
  // Seeking needs a CanSeek callback that answers true and a current window. Seek is called only
  // when it is set.
  if (!CanSeek || !CanSeek() || !TakeWindow()) return;
  const ui::Rect r = GetClientRect();
  if (r.Width() <= 0 || client.x < 0 || client.x >= r.Width() || client.y < 0 || client.y >= r.Height()) return;
  if (!(WindowEnd > WindowStart)) return;
  // This is the inverse of XOf, without flooring: a window of 0..3600 on a 360-pixel bar maps a
  // click at x 100 to 1000 s.
  const double t = WindowStart + (WindowEnd - WindowStart) / r.Width() * client.x;
  if (Seek) Seek(t);
}
