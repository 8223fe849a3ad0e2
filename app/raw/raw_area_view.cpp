// Drawing of one raw page (the upper pane of a raw row).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/stage_names.h"
#include "app/raw/lyr_raw_dlg_data_processing.h"
#include "app/frame/main_frame.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/frame/stage_history_field.h"
#include "app/raw/page_epoch_values.h"
#include "app/raw/page_overlays.h"
#include "app/raw/raw_dummy_view.h"
#include "app/raw/raw_page_geometry.h"
#include "app/raw/recognition_binding.h"
#include "app/raw/wave_recognition.h"
#include "app/trend/trend_dummy_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "common/draw/fyn_draw_wave.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/res/resource_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/splitter.h"
#include "platform/ui/window.h"

namespace {

// Draws one row's raw page into an off-screen image and copies it to the window. Each page gets
// its background, time grid, epoch labels, waves read from the document's page buffer, value and
// level labels, scale bars, channel names, stage names and history, the current-epoch frame and a
// deferred ECG note. OnDraw sets pictureOnly_ while a screening run stands, so a repaint draws the
// page but does not write the run's results. DrawPage's per-channel loop also feeds wave
// recognition, the respiration transaction and the epoch values; on the middle row it drives the
// trend window, the parameter bar and auto-staging. SavePageImage keeps the page before its stage
// labels and frame go on, so RestorePageImage can put it back and the client-DC methods at the end
// can draw them again.
constexpr int kMiddleRow = 2;
// String resource ids of the labels put before the second and third stage-history entries in
// DrawStageHistory.
constexpr std::uint32_t kStageHistoryText2nd = 9611;
constexpr std::uint32_t kStageHistoryText3rd = 9612;

// Null when the view has no document or its document is of another type, since this is a
// dynamic_cast.
const CQLM2_AnalyzerDoc* Doc(const ui::View& view) { return dynamic_cast<const CQLM2_AnalyzerDoc*>(view.GetDocument()); }

// Printing means a print target is set. Monochrome can only hold on paper, so the screen is never
// drawn in black only.
bool Printing() { return PrintTarget != 0; }
bool Monochrome() { return Printing() && PrintInColor == 0; }

// Colours named by their address slot, 1 stage in artifact, 2 stage, 3 event, 4 grid and
// epoch number, 5 current epoch, 6 background; DisplayColors holds them the other way
// round, background first (the Screen Item list's order).
draw::ColorRef DisplayColour(int slot) { return DisplayColors[static_cast<std::size_t>(6 - slot)]; }

// Colour of a drawing element: black on paper without colour.
draw::ColorRef InkOf(draw::ColorRef c) { return Monochrome() ? draw::Rgb(0, 0, 0) : c; }

// The ten screen-item fonts in their stored order, named by the Screen Item list's rows
// (their default heights in pixels).
enum ScreenFont : std::size_t {
  kScaleFont = 0,          // 12
  kChannelNumberFont = 1,  // 10
  kChannelCharFont = 2,    // 18
  kEventFont = 3,          // 12
  kStageFont = 4,          // 80
  kGridFont = 5,           // 36: grid and epoch numbers
  kArtifactStageFont = 6,  // 48, underlined
  kChannelNameFont = 7,    // 20, bold
  kValueFont = 8,          // 12
  kMarkNameFont = 9,       // 24
};

// Builds a font from the stored log font at the enum's index.
draw::Font DisplayFont(ScreenFont font) { return draw::Font(DisplayFonts[font]); }

// The font of every text on paper: about 9 points at the printer's resolution.
draw::Font PrintFont(const draw::Dc& dc) {
  // Face and style come from the stored font at index 2, and only the height changes. A negative
  // height asks for a character height in device pixels: at 600 dpi, 600 / 8 = 75 pixels, one
  // eighth of an inch, or 9 points. Below 64 dpi the floor of 8 pixels holds.
  draw::LogFont lf = DisplayFonts[2];
  lf.height = -std::max(8, dc.GetDeviceCaps(draw::LOGPIXELSY) / 8);
  return draw::Font(lf);
}

// Fallback sizes in millimetres for a stored screen size that is unset or not positive.
double ScreenHeightMmOrDefault() { return ScreenHeightMm > 0.0 ? ScreenHeightMm : 260.0; }
double ScreenWidthMmOrDefault() { return ScreenWidthMm > 0.0 ? ScreenWidthMm : 360.0; }

// On paper the printer's dots per inch are turned into dots per cm, e.g. 600 / 2.54 ≈ 236.2. On
// screen the pixel height is divided by the height in cm, e.g. 1080 px over the default 26 cm ≈
// 41.5 px per cm.
double VerticalPixelsPerCm(const draw::Dc* dc) {
  if (Printing() && dc != nullptr) return dc->GetDeviceCaps(draw::LOGPIXELSY) / 2.54;
  return draw::GetScreenMetrics().heightPx / (ScreenHeightMmOrDefault() / 10.0);
}

// Same as the vertical figure, across: 1920 px over the default 36 cm ≈ 53.3 px per cm.
double HorizontalPixelsPerCm(const draw::Dc* dc) {
  if (Printing() && dc != nullptr) return dc->GetDeviceCaps(draw::LOGPIXELSX) / 2.54;
  return draw::GetScreenMetrics().widthPx / (ScreenWidthMmOrDefault() / 10.0);
}

// E is the number of epochs per page, F this row's first epoch, N the recording's epoch count, and
// rowPage the page number shown in this row.
struct PageNumbers {
  int epochsPerPage = 0;      // E
  std::int64_t firstEpoch = 0;  // F
  std::int64_t epochCount = 0;  // N
  std::int64_t rowPage = 0;
};

// Row kMiddleRow shows the current page, and the other rows show the pages before and after it.
// With CurrentPage 10, row 0 gives page 8, and with 3 epochs per page its first epoch is 24. Near
// the start rowPage and firstEpoch go negative, and callers skip negative epochs. N uses integer
// division and is 0 when EpochSeconds is not positive. Without a document only E is set.
PageNumbers Numbers(const CQLM2_AnalyzerDoc* doc, int row) {
  PageNumbers n;
  n.epochsPerPage = rawpage::EpochsPerPage(PageSeconds, EpochSeconds);
  if (doc == nullptr) return n;
  n.rowPage = static_cast<std::int64_t>(doc->CurrentPage) + row - kMiddleRow;
  n.firstEpoch = n.rowPage * n.epochsPerPage;
  n.epochCount = EpochSeconds > 0 ? doc->RecordSeconds / EpochSeconds : 0;
  return n;
}

// The count is bounded by both the recorded channel count and the ChInfo table. A negative channel
// count gives an empty list.
std::vector<std::uint16_t> EnabledFlags(const CQLM2_AnalyzerDoc& doc) {
  const int count = std::clamp(doc.RecordInfo.channelCount, 0, static_cast<int>(doc.ChInfo.size()));
  std::vector<std::uint16_t> flags(static_cast<std::size_t>(count));
  for (int c = 0; c < count; ++c) flags[c] = doc.ChInfo[c].show;
  return flags;
}

// Display-type words of a channel record.
bool WaveFlag(const LyrChInfo& ch) { return ch.displayTypeWords[0] != 0; }
// Word 1 goes unchanged to rawpage::BaselineInBand as the baseline's place in the band. Words 0,
// 2, 3 and 4 switch the wave, value labels, level labels and a two-pixel line. Word 5, read in
// DrawChannelValueLabels, gives the decimals.
int BaseLinePosition(const LyrChInfo& ch) { return ch.displayTypeWords[1]; }
bool ValueLabelFlag(const LyrChInfo& ch) { return ch.displayTypeWords[2] != 0; }
bool LevelLabelFlag(const LyrChInfo& ch) { return ch.displayTypeWords[3] != 0; }
bool BoldFlag(const LyrChInfo& ch) { return ch.displayTypeWords[4] != 0; }

// The format must take one double. Output longer than 63 characters is cut short by snprintf.
std::string Format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

// A channel's name on the page, followed by the filter its wave went through.
std::string ChannelLabel(const LyrChInfo& ch) {
  // ChannelFilterText returning empty gives the bare name, with no trailing blank.
  const std::string filter = ChannelFilterText(ch);
  return filter.empty() ? ch.name : ch.name + " " + filter;
}

}  // namespace

LyrRawAreaView::LyrRawAreaView() { MapRangeCommands(); }
LyrRawAreaView::~LyrRawAreaView() = default;

// Nothing is painted in the window while a print target is set.
void LyrRawAreaView::OnDraw(draw::Dc& dc) {
  if (PrintTarget != 0) return;
  // The page is drawn off screen, so that its image can be kept, then shown in one copy.
  const ui::Rect c = GetClientRect();
  // An empty client area gets no image.
  if (c.Width() <= 0 || c.Height() <= 0) return;
  // The off-screen image is kept from paint to paint while the size stays.
  if (frame_.Width() != c.Width() || frame_.Height() != c.Height()) {
    // A new compatible image is made on the first paint or after a resize. Otherwise the kept
    // image is cleared to black, and DrawPage then fills it with the background colour.
    frame_ = draw::Image::CreateCompatible(dc, c.Width(), c.Height());
  } else {
    frame_.Fill(draw::Rgb(0, 0, 0));
  }
  {
    // The page goes into frame_ through a memory DC that lives only for this block.
    draw::Dc memory(frame_);
    // While a screening run stands the page is shown as the run screens it; the run's own
    // step recognises and stages the page, a repaint only draws it.
    pictureOnly_ = ScreeningRunning == 1;
    // pictureOnly_ is true only during this call, so any other call of DrawPage runs as the run's
    // pass.
    DrawPage(memory);
    pictureOnly_ = false;
  }
  const draw::Rect r{0, 0, c.Width(), c.Height()};
  dc.DrawImage(r, frame_, r);
  // DrawMarkings draws straight on the window's DC after the copy, so its marks are not part of
  // frame_.
  DrawMarkings(dc);
}

// On paper the page is printRect_. On screen it is the client area, with its top moved below the
// stage-history strip; the clamp keeps that top between 0 and the bottom. With actual size on, the
// right edge is worked out again from the printer's or the screen's pixels per inch. When printing
// without a DC, the right edge stays as printRect_ gives it.
draw::Rect LyrRawAreaView::GetPageRect(const draw::Dc* dc) const {
  draw::Rect r;
  const bool printing = Printing();
  if (printing) {
    r = printRect_;
  } else {
    const ui::Rect c = GetClientRect();
    r = draw::Rect{0, 0, c.Width(), c.Height()};
    // The stage-history strip sits above the page.
    StageHistoryField field;
    if (ShowStageHistory != 0 && GetStageHistoryField(CQLM2_AnalyzerDoc::MainFrame(), &field)) {
      r.top = std::clamp(field.height, 0, std::max(r.bottom, 0));
    }
  }
  if (DrawActualSize != 0) {
    if (printing && dc != nullptr) {
      r.right = rawpage::ActualSizeRight(true, r.left, dc->GetDeviceCaps(draw::LOGPIXELSX), 0, 0.0);
    } else if (!printing) {
      r.right = rawpage::ActualSizeRight(false, r.left, 0, draw::GetScreenMetrics().widthPx, ScreenWidthMm);
    }
  }
  return r;
}

// Bands come from the page rectangle without a DC, the enabled flags and whether trigger marks
// exist. The result is false without a document, for an index outside the bands, or for a channel
// with no band. Either out pointer may be null.
bool LyrRawAreaView::GetChannelBand(int channel, int* top, int* bottom) const {
  const CQLM2_AnalyzerDoc* doc = Doc(*this);
  if (doc == nullptr) return false;
  const auto flags = EnabledFlags(*doc);
  const auto bands = rawpage::ChannelBands(GetPageRect(nullptr), flags, doc->Params.markType.triggerCount > 0);
  if (channel < 0 || channel >= static_cast<int>(bands.size()) || !bands[channel]) return false;
  if (top != nullptr) *top = bands[channel]->top;
  if (bottom != nullptr) *bottom = bands[channel]->bottom;
  return true;
}

// Returns -1 when the channel has no band. Otherwise the baseline is placed in the band by display
// word 1.
int LyrRawAreaView::GetChannelBaseline(int channel) const {
  int top = 0;
  int bottom = 0;
  if (!GetChannelBand(channel, &top, &bottom)) return -1;
  return rawpage::BaselineInBand({top, bottom}, BaseLinePosition(Doc(*this)->ChInfo[channel]));
}

// The row's page times the page length: page 8 of 30-second pages starts at 240 s. Rows before
// page 0 give negative seconds.
std::int64_t LyrRawAreaView::GetPageStartSec() const {
  return Numbers(Doc(*this), rowIndex_).rowPage * PageSeconds;
}

// x0 is the print rectangle's left edge on paper and 0 on screen. One-pixel dotted lines are drawn
// at the grid positions. Epoch boundaries get a two-pixel pen, solid except on monochrome paper.
// The caller's pen is put back at the end.
void LyrRawAreaView::DrawTimeGrid(draw::Dc& dc, const draw::Rect& page) const {
  const int x0 = Printing() ? printRect_.left : 0;
  const int width = page.right - page.left;
  const draw::ColorRef ink = InkOf(DisplayColour(4));
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_DOT, 1, ink});
  for (int x : rawpage::GridLinesX(x0, width, PageSeconds)) {
    dc.MoveTo(x, page.top);
    dc.LineTo(x, page.bottom);
  }
  dc.SelectPen(draw::Pen{Monochrome() ? draw::PS_DOT : draw::PS_SOLID, 2, ink});
  for (int x : rawpage::EpochLinesX(x0, width, PageSeconds, EpochSeconds)) {
    dc.MoveTo(x, page.top);
    dc.LineTo(x, page.bottom);
  }
  dc.SelectPen(old);
}

void LyrRawAreaView::DrawEpochLabels(draw::Dc& dc, const draw::Rect& page) const {
  const PageNumbers n = Numbers(Doc(*this), rowIndex_);
  // Labels are drawn only when a mode is chosen and a page holds 1 to 30 epochs.
  if (ShowEpochMode == 0 || n.epochsPerPage <= 0 || n.epochsPerPage >= 31) return;
  const int width = page.right - page.left;
  const int cell = rawpage::CellWidth(width, n.epochsPerPage);
  const draw::Font oldFont = dc.SelectFont(DisplayFont(kGridFont));
  const draw::ColorRef oldColour = dc.SetTextColor(DisplayColour(4));
  const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
  // The height of "0" in the grid font sets the bottom line; a date goes one such line higher.
  const int textHeight = dc.GetTextExtent("0").cy;
  for (int k = 0; k < n.epochsPerPage; ++k) {
    const std::int64_t e = n.firstEpoch + k;
    // Epochs before 0 are skipped, and the loop stops at the first epoch past the recording's end.
    if (e < 0) continue;
    if (e >= n.epochCount) break;
    std::string line;
    std::string date;
    // Mode 1 writes the epoch number; any other mode asks the document for the epoch's time text.
    if (ShowEpochMode == 1) {
      line = std::to_string(e);
    } else {
      // The epoch's time text; a clock time "date time" shows its date one line higher.
      const_cast<CQLM2_AnalyzerDoc*>(Doc(*this))->GetEpochTimeString(static_cast<unsigned>(e), line);
      // Text is split at its last blank: the part before it goes on the upper line, the rest on
      // the bottom line. Text without a blank stays on one line.
      const std::size_t blank = line.rfind(' ');
      if (blank != std::string::npos) {
        date = line.substr(0, blank);
        line = line.substr(blank + 1);
      }
    }
    // Cell k spans cell pixels from the page's left plus k cells.
    const int left = page.left + k * cell;
    draw::Rect r{left, page.bottom - textHeight, left + cell, page.bottom};
    dc.DrawText(line, &r, draw::DT_CENTER | draw::DT_BOTTOM | draw::DT_SINGLELINE);
    if (!date.empty()) {
      draw::Rect d{left, page.bottom - 2 * textHeight, left + cell, page.bottom - textHeight};
      dc.DrawText(date, &d, draw::DT_CENTER | draw::DT_BOTTOM | draw::DT_SINGLELINE);
    }
  }
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectFont(oldFont);
}

void LyrRawAreaView::DrawScaleBar(draw::Dc& dc, int channel, int base, double pixelsPerUnit,
                                  const draw::Rect& page) const {
  const LyrChInfo& ch = Doc(*this)->ChInfo[channel];
  const draw::Font oldFont = dc.SelectFont(Printing() ? PrintFont(dc) : DisplayFont(kScaleFont));
  // A bar too short to see is drawn at a longer value, which its label gives.
  const double value = rawpage::DrawnScaleValue(pixelsPerUnit, ch.gain, ch.scaleValue, dc.GetTextExtent("8").cy);
  // Half the bar's length in pixels, centred on the channel's baseline.
  const int half = rawpage::ScaleBarHalf(pixelsPerUnit, ch.gain, value);
  const int y1 = base - half;
  const int y2 = base + half;
  const draw::ColorRef c = ch.colour;
  // Each colour component is raised by 40 and capped at 255: (230, 100, 0) becomes (255, 140, 40).
  // On monochrome paper the bar is black.
  const draw::ColorRef ink = InkOf(draw::Rgb(std::min(255, draw::GetRValue(c) + 40),
                                             std::min(255, draw::GetGValue(c) + 40),
                                             std::min(255, draw::GetBValue(c) + 40)));
  const draw::Pen oldPen = dc.SelectPen(draw::Pen{draw::PS_SOLID, 3, ink});
  const draw::ColorRef oldColour = dc.SetTextColor(ink);
  const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
  // Two decimals and the unit: 50 with unit "uV" gives "50.00uV".
  const std::string text = Format("%04.2f", value) + ch.unit;
  const draw::Size size = dc.GetTextExtent(text);
  if (!Printing()) {
    // On screen the bar stands one "8888.88MM" width left of the page's right edge, with 10-pixel
    // ticks pointing right at both ends.
    const int x = page.right - dc.GetTextExtent("8888.88MM").cx;
    dc.MoveTo(x, y1);
    dc.LineTo(x, y2);
    for (int y : {y1, y2}) {
      dc.MoveTo(x + 10, y);
      dc.LineTo(x, y);
    }
    // The label box is right-aligned 10 px from the page edge. Its top is half a line below the
    // bar's lower end.
    const draw::Rect box{page.right - size.cx - 10, y2 + size.cy / 2, page.right - 10, y2 + size.cy / 2 + size.cy};
    // The overlap test is strict, so boxes that only touch count as apart. The label is dropped
    // when it overlaps a label already placed on this page, or leaves the page's left or the
    // client height. The bar is still drawn.
    const bool apart = std::none_of(ScaleLabelBoxes.begin(), ScaleLabelBoxes.end(), [&box](const draw::Rect& r) {
      return box.left < r.right && r.left < box.right && box.top < r.bottom && r.top < box.bottom;
    });
    if (apart && box.left >= page.left && box.top >= 0 && box.bottom <= GetClientRect().Height()) {
      dc.TextOut(box.left, box.top, text);
      ScaleLabelBoxes.push_back(box);
    }
  } else {
    // On paper the bar stands half an "M" width left of the page, with ticks reaching a full "M"
    // width left. The label ends at the bar, with its top at the lower end.
    const int m = dc.GetTextExtent("M").cx / 2;
    const int x = page.left - m;
    dc.MoveTo(x, y1);
    dc.LineTo(x, y2);
    for (int y : {y1, y2}) {
      dc.MoveTo(x, y);
      dc.LineTo(page.left - 2 * m, y);
    }
    dc.TextOut(page.left - size.cx - m, y2, text);
  }
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
}

void LyrRawAreaView::DrawChannelName(draw::Dc& dc, int channel, const draw::Rect& page) const {
  // Nothing is drawn when names are off or the channel has no band.
  if (ShowChannelName == 0) return;
  int top = 0;
  if (!GetChannelBand(channel, &top, nullptr)) return;
  const LyrChInfo& ch = Doc(*this)->ChInfo[channel];
  const draw::Font oldFont = dc.SelectFont(Printing() ? PrintFont(dc) : DisplayFont(kChannelNameFont));
  const draw::ColorRef oldColour = dc.SetTextColor(InkOf(ch.colour));
  const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
  const std::string label = ChannelLabel(ch);
  if (Printing()) {
    // On paper the name starts at the label margin, one text height above the band's top.
    dc.TextOut(labelMargin_, top + page.top - printRect_.top - dc.GetTextMetrics().height, label);
  } else {
    // On screen the name starts 5 px right of the page's left, at the band's top.
    dc.TextOut(page.left + 5, top, label);
  }
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectFont(oldFont);
}

// Returns the stored name font with no boxes when names are off, the list is empty, or any listed
// channel has no band. Callers check the box count against the channel count. bandHeight ends as
// the smallest band among the channels.
LyrRawAreaView::NameLayout LyrRawAreaView::LayOutChannelNames(draw::Dc& dc, const std::vector<int>& channels,
                                                             const draw::Rect& page) const {
  NameLayout layout;
  layout.font = DisplayFonts[kChannelNameFont];
  if (ShowChannelName == 0 || channels.empty()) return layout;
  const CQLM2_AnalyzerDoc* doc = Doc(*this);
  std::vector<int> tops;
  int bandHeight = std::numeric_limits<int>::max();
  for (int c : channels) {
    int top = 0, bottom = 0;
    if (!GetChannelBand(c, &top, &bottom)) return layout;
    tops.push_back(top);
    bandHeight = std::min(bandHeight, bottom - top);
  }
  // The name font: its cell and the box's margins (2 pixels above and below) fit the
  // channels' bands, down to the smallest legible size, whatever the language's font.
  draw::LogFont& lf = layout.font;
  const draw::Font oldFont = dc.SelectFont(draw::Font(lf));
  // "Mg" measures a cell with both ascent and descent.
  const int ownHeight = dc.GetTextExtent("Mg").cy;
  // The target leaves 2 px above and below in the smallest band. The font only ever shrinks: a
  // target at or above the stored font's cell keeps that font.
  const int wanted = rawpage::ChannelNamePixels(ownHeight, bandHeight - 4);
  if (wanted < ownHeight) {
    // Cell heights: the largest font whose cell fits.
    lf.height = wanted;
    dc.SelectFont(draw::Font(lf));
    for (int px = wanted; px > rawpage::kMinChannelNamePixels && dc.GetTextExtent("Mg").cy > wanted; --px) {
      lf.height = -px;
      dc.SelectFont(draw::Font(lf));
    }
  }
  layout.textHeight = dc.GetTextExtent("Mg").cy;
  std::vector<draw::Size> sizes;
  for (int c : channels) sizes.push_back(dc.GetTextExtent(ChannelLabel(doc->ChInfo[static_cast<std::size_t>(c)])));
  // Boxes are placed from each band's top and each label's text size, in the order of channels.
  layout.boxes = rawpage::PlaceChannelNames(page, tops, sizes);
  dc.SelectFont(oldFont);
  return layout;
}

void LyrRawAreaView::DrawChannelNames(draw::Dc& dc, const std::vector<int>& channels, const draw::Rect& page) const {
  // NameBoxes is emptied first, so a failed layout leaves no boxes behind.
  NameBoxes.clear();
  const NameLayout layout = LayOutChannelNames(dc, channels, page);
  if (layout.boxes.size() != channels.size()) return;
  const CQLM2_AnalyzerDoc* doc = Doc(*this);
  const draw::Font oldFont = dc.SelectFont(draw::Font(layout.font));
  const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
  const draw::ColorRef oldColour = dc.GetTextColor();
  for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
    const draw::Rect& box = layout.boxes[i];
    const LyrChInfo& ch = doc->ChInfo[static_cast<std::size_t>(channels[i])];
    // Each box is filled with the background colour, so the name stands on its own ground over the
    // waves.
    dc.FillSolidRect(box, DisplayColour(6));
    dc.SetTextColor(ch.colour);
    // A box cut short by the band below keeps the text centred in it as far as it goes.
    const int inset = std::clamp((box.Height() - layout.textHeight) / 2, 0, 2);
    dc.TextOut(box.left + 2, box.top + inset, ChannelLabel(ch));
  }
  // The drawn boxes and text height are kept in NameBoxes and NameTextHeight after the names are
  // drawn.
  NameBoxes = layout.boxes;
  NameTextHeight = layout.textHeight;
  dc.SetTextColor(oldColour);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}

// Labels are tried once per second of samples, stepping the index by the rate: 200 Hz gives
// samples 0, 200, 400 and so on. The loop stops at the first sample GetDrawPt cannot place. A
// label is skipped when it would start within 10 px of the previous label's end.
void LyrRawAreaView::DrawChannelValueLabels(draw::Dc& dc, const FynDrawWave& wave, int channel,
                                            const float* samples, std::uint32_t count) const {
  const CQLM2_AnalyzerDoc* doc = Doc(*this);
  const LyrChInfo& ch = doc->ChInfo[channel];
  // A rate of 0 would step the loop by nothing, so such channels get no labels.
  if (ch.rate <= 0) return;
  const auto& sd = doc->Params.sleepDstrb;
  const bool bodyPosition = sd.positionChannel == channel;
  const bool values = ValueLabelFlag(ch);
  const bool levels = LevelLabelFlag(ch) || bodyPosition;
  // Word 5 picks 0 to 7 decimals. Any other value gives empty text, which draws nothing.
  static constexpr const char* kFormats[8] = {"%.0f ", "%.1f ", "%.2f ", "%.3f ", "%.4f ", "%.5f ", "%.6f ", "%.7f "};
  const int decimals = ch.displayTypeWords[5];
  // On paper the painter's x positions are moved right by the print rectangle's left edge.
  const int shift = Printing() ? printRect_.left : 0;
  const draw::Font oldFont = dc.SelectFont(Printing() ? PrintFont(dc) : DisplayFont(kValueFont));
  const draw::ColorRef oldColour = dc.SetTextColor(InkOf(ch.colour));
  const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
  int valueEnd = 0;
  int levelEnd = 0;
  bool firstValue = true;
  bool firstLevel = true;
  for (std::uint32_t i = 0; i < count; i += static_cast<std::uint32_t>(ch.rate)) {
    draw::Point pt;
    if (wave.GetDrawPt(0, i, &pt) != 0) break;
    const float v = samples[i];
    const int x = pt.x + shift;
    // A level label written with a value at the same sample follows the value, not over it.
    int levelX = x;
    if (values) {
      const std::string text = (decimals >= 0 && decimals <= 7) ? Format(kFormats[decimals], v) : std::string();
      if (firstValue || x > valueEnd + 10) {
        dc.TextOut(x, pt.y, text);
        valueEnd = x + dc.GetTextExtent(text).cx;
        levelX = valueEnd;
        firstValue = false;
      }
    }
    if (levels) {
      std::string text;
      if (bodyPosition) {
        // Only the positions in use, bounded by the table's size, are searched. The first one
        // whose range [from, to) holds the value names it.
        const int used = std::clamp(sd.positionsInUse, 0, static_cast<int>(sd.positions.size()));
        for (int k = 0; k < used; ++k) {
          const auto& p = sd.positions[static_cast<std::size_t>(k)];
          if (p.from <= v && v < p.to) {
            text = p.name;
            break;
          }
        }
      } else {
        text = ch.LevelLabelOf(v);
      }
      if (!text.empty() && (firstLevel || levelX > levelEnd + 10)) {
        dc.TextOut(levelX, pt.y, text);
        levelEnd = levelX + dc.GetTextExtent(text).cx;
        firstLevel = false;
        // The next value keeps clear of this label too.
        if (values) valueEnd = std::max(valueEnd, levelEnd);
      }
    }
  }
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColour);
  dc.SelectFont(oldFont);
}

// Stage names are drawn only when they are on and a page holds 1 to 30 epochs. The text's middle
// line is half the page's bottom plus the offset chosen by StagePosition.
void LyrRawAreaView::DrawStageNames(draw::Dc& dc, const draw::Rect& page) const {
  const CQLM2_AnalyzerDoc* doc = Doc(*this);
  const PageNumbers n = Numbers(doc, rowIndex_);
  if (ShowStageName == 0 || n.epochsPerPage <= 0 || n.epochsPerPage >= 31) return;
  const int width = page.right - page.left;
  const int cell = rawpage::CellWidth(width, n.epochsPerPage);
  const int height = page.bottom - page.top;
  const int middle = page.bottom / 2 + rawpage::StageNameOffset(height, StagePosition);
  const int mode = doc->Params.stageType.stageType;
  const draw::Font oldFont = dc.SelectFont(DisplayFont(kStageFont));
  const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
  const draw::ColorRef oldColour = dc.GetTextColor();
  for (int k = 0; k < n.epochsPerPage; ++k) {
    const std::int64_t e = n.firstEpoch + k;
    if (e < 0) continue;
    if (e >= n.epochCount) break;
    // Level 0 is the main stage; code 0 means the epoch is not staged and is skipped.
    const int code = doc->EpochTables.GetStage(mode, static_cast<int>(e), 0);
    if (code == 0) continue;
    const std::string name = GetStageName(doc->Params.stageType, code);
    // Codes of 20 and above use the artifact-stage font and colour slot 1. A marker goes above the
    // middle ("-" from 100 up, "*" below 100) with the name under it. Other codes are centred on
    // the middle in the stage font.
    const bool marked = code >= 20;
    dc.SelectFont(DisplayFont(marked ? kArtifactStageFont : kStageFont));
    dc.SetTextColor(DisplayColour(marked ? 1 : 2));
    const int left = page.left + k * cell;
    const int h = dc.GetTextExtent("M").cy;
    if (marked) {
      draw::Rect mr{left, middle - h, left + cell, middle};
      dc.DrawText(code >= 100 ? "-" : "*", &mr, draw::DT_CENTER | draw::DT_BOTTOM | draw::DT_SINGLELINE);
      draw::Rect nr{left, middle, left + cell, middle + h};
      dc.DrawText(name, &nr, draw::DT_CENTER | draw::DT_SINGLELINE);
    } else {
      draw::Rect nr{left, middle - h / 2, left + cell, middle - h / 2 + h};
      dc.DrawText(name, &nr, draw::DT_CENTER | draw::DT_SINGLELINE);
    }
  }
  dc.SetTextColor(oldColour);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}

// Nothing is drawn without a document, with the history off, during a screening run, outside 1 to
// 30 epochs per page, or when the frame gives no strip. Entries go at y 0, in the strip that
// GetPageRect keeps above the page.
void LyrRawAreaView::DrawStageHistory(draw::Dc& dc, const draw::Rect& page) const {
  const CQLM2_AnalyzerDoc* doc = Doc(*this);
  const PageNumbers n = Numbers(doc, rowIndex_);
  if (doc == nullptr || ShowStageHistory == 0 || ScreeningRunning == 1) return;
  if (n.epochsPerPage <= 0 || n.epochsPerPage >= 31) return;
  StageHistoryField field;
  if (!GetStageHistoryField(CQLM2_AnalyzerDoc::MainFrame(), &field)) return;
  const int cell = rawpage::CellWidth(page.right - page.left, n.epochsPerPage);
  const int mode = doc->Params.stageType.stageType;
  const std::string labels[2] = {res::LoadString(kStageHistoryText2nd), res::LoadString(kStageHistoryText3rd)};
  const draw::Font oldFont = dc.SelectFont(draw::Font(field.font));
  const int oldMode = dc.SetBkMode(draw::TRANSPARENT);
  const draw::ColorRef oldColour = dc.GetTextColor();
  for (int k = 0; k < n.epochsPerPage; ++k) {
    const std::int64_t e = n.firstEpoch + k;
    if (e < 0) continue;
    if (e >= n.epochCount) break;
    // Levels 1 and 2 are written as "label:name". The second starts half a cell right of the
    // first.
    for (int j = 1; j <= 2; ++j) {
      const int code = doc->EpochTables.GetStage(mode, static_cast<int>(e), j);
      // Code 0 and exactly 20 are not shown. Codes above 20 get a trailing "*" and colour slot 1.
      if (code == 0 || code == 20) continue;
      std::string text = labels[j - 1] + ":" + GetStageName(doc->Params.stageType, code);
      if (code >= 20) text += "*";
      dc.SetTextColor(DisplayColour(code >= 20 ? 1 : 2));
      dc.TextOut(page.left + k * cell + 5 + (cell / 2) * (j - 1), 0, text);
    }
  }
  dc.SetTextColor(oldColour);
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
}

// The frame is drawn only on the middle row. k is the current epoch's column: CurrentEpoch 25 on
// page 8 with 3 epochs per page gives 1. No columns are returned when the epoch is off the page.
void LyrRawAreaView::DrawCurrentEpochFrame(draw::Dc& dc, const draw::Rect& page) const {
  const CQLM2_AnalyzerDoc* doc = Doc(*this);
  if (rowIndex_ != kMiddleRow || doc == nullptr) return;
  const PageNumbers n = Numbers(doc, rowIndex_);
  if (n.epochsPerPage <= 0) return;
  const int k = static_cast<int>(doc->CurrentEpoch - static_cast<std::int64_t>(doc->CurrentPage) * n.epochsPerPage);
  const auto span = rawpage::CurrentEpochColumns(k, page.right - page.left, n.epochsPerPage);
  if (!span) return;
  const int x1 = span->x1;
  const int x2 = span->x2;
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 2, DisplayColour(5)});
  // Copy-pen mode makes the frame replace the pixels under it rather than mix with them. The four
  // two-pixel sides sit 1 px inside the page's top and bottom.
  const int oldRop = dc.SetROP2(draw::R2_COPYPEN);
  dc.MoveTo(x1, page.top + 1);
  dc.LineTo(x1, page.bottom - 1);
  dc.MoveTo(x1, page.bottom - 1);
  dc.LineTo(x2, page.bottom - 1);
  dc.MoveTo(x2, page.top + 1);
  dc.LineTo(x2, page.bottom - 1);
  dc.MoveTo(x1, page.top + 1);
  dc.LineTo(x2, page.top + 1);
  dc.SetROP2(oldRop);
  dc.SelectPen(old);
  // The parameter bar is refreshed by the frame's navigation, not from inside a paint.
  // The trend window follows a page whose epoch moved; a page that is only painted again
  // (uncovered, or the window activated) leaves the hypnogram where the user scrolled it.
  if (ScreeningRunning != 1) {
    if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) {
      LyrTrendDummyView* trend = frame->TrendView();
      if (trend != nullptr && trend->CursorEpoch() != doc->CurrentEpoch) trend->FollowRawCurrentEpoch(doc->CurrentEpoch);
    }
  }
}

// ctx is taken by value, so the areas added here belong to this note only. Every in-recording
// epoch's stage area is kept clear, as tall as the taller stage font above and below the middle
// line. Two grid-font lines at the bottom are kept clear for epoch labels. Thin strips along the
// current epoch frame's sides are kept clear where possible. Then the note is drawn.
void LyrRawAreaView::DrawNoteLast(draw::Dc& dc, const draw::Rect& page, SleepDstrbPageContext ctx,
                                  const EcgDoubtNote& note) const {
  const CQLM2_AnalyzerDoc* doc = Doc(*this);
  const PageNumbers n = Numbers(doc, rowIndex_);
  const bool labelled = n.epochsPerPage > 0 && n.epochsPerPage < 31;
  const int cell = labelled ? rawpage::CellWidth(page.right - page.left, n.epochsPerPage) : 0;
  // Where a stage name or digit stands or may stand once the epoch is staged (the stage names
  // are written again over the page as epochs are staged), marked ones on two lines.
  if (ShowStageName != 0 && labelled) {
    const int middle = page.bottom / 2 + rawpage::StageNameOffset(page.bottom - page.top, StagePosition);
    const draw::Font oldFont = dc.SelectFont(DisplayFont(kStageFont));
    int h = dc.GetTextExtent("M").cy;
    dc.SelectFont(DisplayFont(kArtifactStageFont));
    h = std::max(h, dc.GetTextExtent("M").cy);
    dc.SelectFont(oldFont);
    for (int k = 0; k < n.epochsPerPage; ++k) {
      const std::int64_t e = n.firstEpoch + k;
      if (e < 0 || e >= n.epochCount) continue;
      const int left = page.left + k * cell;
      ctx.noteKeepClear.push_back(draw::Rect{left, middle - h, left + cell, middle + h});
    }
  }
  if (ShowEpochMode != 0 && labelled) {
    const draw::Font oldFont = dc.SelectFont(DisplayFont(kGridFont));
    const int h = dc.GetTextExtent("0").cy;
    dc.SelectFont(oldFont);
    ctx.noteKeepClear.push_back(draw::Rect{page.left, page.bottom - 2 * h, page.right, page.bottom});
  }
  // The current epoch's frame, where the page leaves room beside it.
  if (rowIndex_ == kMiddleRow && doc != nullptr && n.epochsPerPage > 0) {
    const int k = static_cast<int>(doc->CurrentEpoch - static_cast<std::int64_t>(doc->CurrentPage) * n.epochsPerPage);
    if (const auto span = rawpage::CurrentEpochColumns(k, page.right - page.left, n.epochsPerPage)) {
      ctx.noteRatherClear.push_back(draw::Rect{span->x1 - 1, page.top, span->x1 + 2, page.bottom});
      ctx.noteRatherClear.push_back(draw::Rect{span->x2 - 1, page.top, span->x2 + 2, page.bottom});
      ctx.noteRatherClear.push_back(draw::Rect{span->x1, page.top, span->x2, page.top + 3});
      ctx.noteRatherClear.push_back(draw::Rect{span->x1, page.bottom - 3, span->x2, page.bottom});
    }
  }
  ctx.dc = &dc;
  DrawEcgDoubtNote(ctx, note);
}

// Gathers everything the overlay painters need for this row's page. On paper the label, event and
// mark-name fonts are all the one print font. enabledChannels counts the nonzero show flags.
PageDrawContext LyrRawAreaView::OverlayContext(draw::Dc& dc, const draw::Rect& page) const {
  CQLM2_AnalyzerDoc* doc = const_cast<CQLM2_AnalyzerDoc*>(Doc(*this));
  const PageNumbers n = Numbers(doc, rowIndex_);
  PageDrawContext ctx;
  ctx.doc = doc;
  ctx.dc = &dc;
  ctx.page = page;
  ctx.printing = Printing();
  ctx.monochrome = Monochrome();
  ctx.x0 = ctx.printing ? printRect_.left : 0;
  ctx.screening = ScreeningRunning == 1;
  ctx.epochSeconds = EpochSeconds;
  ctx.pageSeconds = PageSeconds;
  ctx.epochsPerPage = n.epochsPerPage;
  ctx.firstEpoch = n.firstEpoch;
  ctx.epochCount = n.epochCount;
  ctx.pageStartSeconds = n.rowPage * PageSeconds;
  if (doc != nullptr) {
    for (std::uint16_t flag : EnabledFlags(*doc)) ctx.enabledChannels += flag != 0 ? 1 : 0;
  }
  ctx.labelFont = ctx.printing ? PrintFont(dc) : DisplayFont(kValueFont);
  ctx.eventFont = ctx.printing ? PrintFont(dc) : DisplayFont(kEventFont);
  ctx.markNameFont = ctx.printing ? PrintFont(dc) : DisplayFont(kMarkNameFont);
  ctx.eventColour = DisplayColour(3);
  ctx.markNameColour = DisplayColors[6];
  ctx.markLineWidth = MarkLineWidth;
  ctx.showMarkName = ShowMarkName != 0;
  return ctx;
}

void LyrRawAreaView::DrawPage(draw::Dc& dc) {
  CQLM2_AnalyzerDoc* doc = const_cast<CQLM2_AnalyzerDoc*>(Doc(*this));
  const bool printing = Printing();
  const draw::Rect page = GetPageRect(&dc);
  // On screen the whole client area gets the background, and the scale labels placed on the last
  // page are forgotten. Paper gets no fill.
  if (!printing) {
    const ui::Rect c = GetClientRect();
    dc.FillSolidRect(draw::Rect{0, 0, c.Width(), c.Height()}, DisplayColour(6));
    ScaleLabelBoxes.clear();
  }
  DrawTimeGrid(dc, page);
  DrawEpochLabels(dc, page);
  // Grid and epoch labels are drawn even without a document. Beyond this point rowIndex_ must
  // index one of the page buffers.
  if (doc == nullptr || rowIndex_ < 0 || rowIndex_ >= LyrRecordInfo::kPageBufferCount) return;
  const std::vector<float>& buffer = doc->RecordInfo.pageBuffers[static_cast<std::size_t>(rowIndex_)];
  const PageNumbers n = Numbers(doc, rowIndex_);
  const bool screening = ScreeningRunning == 1;
  // Waves are drawn except during a screening run with raw display off.
  const bool drawWaves = !(screening && ShowScreeningRaw == 0);
  // The run's pass writes the page's results; a picture of the page during the run does not,
  // and without the raw shown it has nothing of the page's waves to draw.
  const bool pictureOnly = screening && pictureOnly_;
  const bool runPass = screening && !pictureOnly;
  const PageDrawContext overlays = OverlayContext(dc, page);
  // The page's note that its R peaks are in doubt, and how the pass would write it.
  EcgDoubtNote ecgNote;
  SleepDstrbPageContext noteContext;
  // The channel work runs only with samples and epochs per page, and not for a picture-only
  // repaint with waves hidden.
  if (!buffer.empty() && n.epochsPerPage > 0 && !(pictureOnly && !drawWaves)) {
    if (drawWaves) {
      DrawMarkStrips(overlays);
      DrawMarkNames(overlays);
    }
    const auto flags = EnabledFlags(*doc);
    const auto bands = rawpage::ChannelBands(page, flags, doc->Params.markType.triggerCount > 0);
    const double yPixelsPerCm = VerticalPixelsPerCm(&dc);
    const double xScale = rawpage::HorizontalScale(DrawActualSize != 0, HorizontalPixelsPerCm(&dc),
                                                   page.right - page.left, PageSeconds);
    const int pageWidth = page.right - page.left;
    bool readXReported = false;
    bool eventsDrawn = false;
    std::vector<int> namedChannels;
    // Spans are counted for every channel, skipped or not, so later channels stay aligned. At 30
    // s, a 200 Hz channel takes 6001 samples, so a 100 Hz channel after it starts at 6001 and
    // takes 3001.
    std::size_t offset = 0;  // channel spans follow each other in the page buffer
    // Recognition of the page's wave forms runs for every channel, drawn or not.
    WaveRecognitionContext recognitionCtx =
        WaveRecognitionContextForRow(*doc, CQLM2_AnalyzerDoc::MainFrame(), rowIndex_);
    recognitionCtx.dc = &dc;
    recognitionCtx.printOffsetX = printing ? printRect_.left : 0;
    // Drawn as a repaint draws it: the marks, no per-epoch record of the run.
    if (pictureOnly) recognitionCtx.screening = false;
    // The recognition object is made on the first page with samples and kept from paint to paint.
    if (!recognition_) recognition_ = std::make_unique<RawPageRecognition>();
    recognition_->GetWFRAnaAlloc(recognitionCtx);
    SleepDstrbPageContext respiration = SleepDstrbContextForRow(*doc, rowIndex_);
    respiration.dc = &dc;
    respiration.ecgTickColour = doc->Params.sleepDstrb.eventColours[5];
    respiration.arousalTickColour = doc->Params.sleepDstrb.eventColours[6];
    respiration.notePage = page;
    respiration.noteBackground = printing ? 0xFFFFFF : DisplayColour(6);
    // The note in the ECG's own colour, as its name stands over the wave on the same ground.
    const int ecgChannel = doc->Params.sleepDstrb.ecgChannel;
    // An ECG channel index outside the table falls back to the grid colour.
    respiration.noteColour = ecgChannel >= 0 && static_cast<std::size_t>(ecgChannel) < doc->ChInfo.size()
                                 ? InkOf(doc->ChInfo[static_cast<std::size_t>(ecgChannel)].colour)
                                 : InkOf(DisplayColour(4));
    // The pass leaves its note for the end of the page, where it is written over everything else.
    respiration.deferredNote = &ecgNote;
    // The names are laid out for the channels that will show a wave: those with a band, a positive
    // rate and a known scale. Notes start 2 px right of the rightmost name box.
    if (!printing && drawWaves && ShowChannelName != 0) {
      // Notes on the page start right of the channel names that go over the waves at the end,
      // and keep clear of them.
      std::vector<int> named;
      for (std::size_t c = 0; c < flags.size(); ++c) {
        const LyrChInfo& ch = doc->ChInfo[c];
        if (bands[c] && ch.rate > 0 && rawpage::VerticalScale(yPixelsPerCm, ch.unitsPerCm, ch.gain, false))
          named.push_back(static_cast<int>(c));
      }
      for (const draw::Rect& box : LayOutChannelNames(dc, named, page).boxes) {
        respiration.noteLeft = std::max(respiration.noteLeft, box.right + 2);
        respiration.noteKeepClear.push_back(box);
      }
    }
    PageEpochValues epochValues = PageEpochValuesForRow(*doc, CQLM2_AnalyzerDoc::MainFrame(), rowIndex_);
    std::vector<float> recordedSamples;
    for (std::size_t c = 0; c < flags.size(); ++c) {
      LyrChInfo& ch = doc->ChInfo[c];
      // Every channel holds rate x page seconds + 1 samples of the buffer (one for a rate of 0).
      const std::size_t span = static_cast<std::size_t>(std::max(ch.rate, 0)) * PageSeconds + 1;
      const std::size_t start = offset;
      offset += span;
      // The offset has already moved past a skipped channel.
      if (ch.rate <= 0 || start >= buffer.size()) continue;
      // The painter reads no sample beyond the channel's span, nor beyond the buffer.
      const std::int64_t wanted = rawpage::PageSampleCount(ch.rate, PageSeconds, EpochSeconds, n.firstEpoch,
                                                           n.epochsPerPage, n.epochCount);
      // The count is bounded by the samples wanted, the channel's span and what remains of the
      // buffer. An empty result skips the channel.
      const std::size_t count = std::min<std::size_t>({static_cast<std::size_t>(wanted), span, buffer.size() - start});
      if (count < 1) continue;
      const auto yScale = rawpage::VerticalScale(yPixelsPerCm, ch.unitsPerCm, ch.gain, ch.displayInvert != 0);
      // A channel without a band gets baseline 0.
      const int base = bands[c] ? rawpage::BaselineInBand(*bands[c], BaseLinePosition(ch)) : 0;
      std::int32_t baseLine = base;
      // A channel with a sensitivity of 0 units per cm is not drawn (its scale is unknown).
      const std::int16_t show = static_cast<std::int16_t>(yScale ? ch.show : 0);
      const std::uint32_t colour = InkOf(ch.colour);
      const double yScaleValue = yScale.value_or(0.0);
      // Draw mode and reduction step come from the rate and page length.
      const rawpage::DrawModeChoice mode = rawpage::ChooseDrawMode(ch.rate, PageSeconds);
      // The painter takes per-channel arrays. Here each one points at a single local, so these
      // locals must outlive wave.
      _FynDrawWaveParam p;
      p.dc = &dc;
      p.chNum = 1;
      p.showFlags = &show;
      p.data = buffer.data() + start;
      p.firstIndex = 0;
      p.lastIndex = static_cast<std::uint32_t>(count - 1);
      p.sampFreq = ch.rate;
      p.baseLines = &baseLine;
      p.xScale = xScale;
      p.yScales = &yScaleValue;
      p.drawMode = mode.mode;
      p.reduceStep = mode.factor;
      p.colors = &colour;
      p.rect = page;
      const bool drawn = bands[c] && drawWaves && yScale;
      // Column indexes are used only for a drawn wave on the middle row on screen, with one entry
      // per pixel column plus one. GetReadX resizes the table when its size differs. A failure is
      // reported once per page and counted in readXReports_, and the wave is then drawn without a
      // column index. A table in use is zeroed on every page.
      if (drawn && rowIndex_ == kMiddleRow && !printing && WaveFlag(ch)) {
        const int columns = pageWidth + 1;
        if (ch.readX.size() != static_cast<std::size_t>(columns) && !ch.GetReadX(columns)) {
          // One report per page, not one per channel.
          if (!readXReported) {
            ++readXReports_;
            ui::MessageBox("LyrChInfo::GetReadX");
            readXReported = true;
          }
        } else {
          std::fill(ch.readX.begin(), ch.readX.end(), 0);
          p.columnIndex = reinterpret_cast<std::uint32_t*>(ch.readX.data());
        }
      }
      FynDrawWave wave(&p);
      WaveChannelPage channelPage;
      channelPage.samples = std::span<const float>(p.data, count);
      channelPage.rate = ch.rate;
      channelPage.enabled = ch.show != 0;
      // Negative indices are mapped as index 0, and the painter's return code is passed through.
      channelPage.map = [&wave](int index, draw::Point* point) {
        return static_cast<int>(wave.GetDrawPt(0, static_cast<unsigned long>(std::max(index, 0)), point));
      };
      BindRecordedTiming(*doc, rowIndex_, static_cast<int>(c), channelPage, recordedSamples);
      // The respiration transaction runs on screen for every channel outside a picture-only
      // repaint, whether or not its wave is drawn.
      if (!printing && !pictureOnly) WaveFormRespirationTransaction(respiration, static_cast<int>(c), channelPage);
      if (drawn) {
        if (WaveFlag(ch)) {
          // The line width is set on a copy, so wave, used below for labels, events and overlays,
          // keeps its own.
          FynDrawWave copy(wave);
          copy.SetLineWidth(BoldFlag(ch) ? 2 : 1);
          copy.DrawWave();
        }
        if (ValueLabelFlag(ch) || LevelLabelFlag(ch) ||
            doc->Params.sleepDstrb.positionChannel == static_cast<int>(c)) {
          DrawChannelValueLabels(dc, wave, static_cast<int>(c), p.data, static_cast<std::uint32_t>(count));
        }
        // Pixels per unit are pixels per cm over units per cm: 40 px per cm at 50 units per cm
        // gives 0.8.
        if (ch.scaleMode != 0) DrawScaleBar(dc, static_cast<int>(c), base, yPixelsPerCm / ch.unitsPerCm, page);
        // Events are drawn once per page, against the first drawn channel's wave. The flag is set
        // even with events off.
        if (!eventsDrawn && ShowEvent != 0) DrawEvents(overlays, wave, ch.rate, static_cast<std::int64_t>(count));
        eventsDrawn = true;
        // On the screen the names go over all waves once they are drawn.
        if (printing) DrawChannelName(dc, static_cast<int>(c), page);
        else namedChannels.push_back(static_cast<int>(c));
        if (!screening) {
          DrawSleepDstrbOverlays(overlays, static_cast<int>(c), base, wave);
          DrawSpO2LevelBoxes(overlays, static_cast<int>(c), base, wave);
        }
      }
      // Recognition sees every channel with samples. Epoch values are computed except in a
      // picture-only repaint.
      recognition_->WaveFormRecognitionTransaction(recognitionCtx, static_cast<int>(c), channelPage);
      if (!pictureOnly) CalcChannelEpochValues(epochValues, static_cast<int>(c));
    }
    // On paper no channel is collected here, so this only empties NameBoxes.
    DrawChannelNames(dc, namedChannels, page);
    // The respiration context is kept for the note drawn at the end of the page.
    if (ecgNote.due) noteContext = respiration;
    recognition_->CountEyeMovements(recognitionCtx);
    // The current page's values are in the frame's arrays: the parameter bar shows them.
    if (rowIndex_ == kMiddleRow && !printing && !pictureOnly)
      if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) frame->PageValuesComputed();
    if (!printing) DrawWaveDetectRanges(overlays);
    // In the run's own pass on the middle row, staging ends at the page's last epoch, or at the
    // recording's last epoch if that comes first. With CurrentEpoch 24, 3 epochs per page and 25
    // epochs, that is min(26, 24) = 24. The auto-staging hook is then called if one is set.
    if (runPass && rowIndex_ == kMiddleRow) {
      doc->StagingEndEpoch = static_cast<std::int32_t>(
          std::min<std::int64_t>(doc->CurrentEpoch + n.epochsPerPage - 1, n.epochCount - 1));
      if (PageAutoStagingTransaction) PageAutoStagingTransaction(*doc, epochValues);
    }
  }
  // A page outside the recording shows only its background, grid and epoch labels.
  if (buffer.empty()) return;
  if (!printing) {
    // The page is kept before the stage names, history, frame and note go on, and not during
    // screening.
    if (!screening) SavePageImage(dc);
    DrawStageNames(dc, page);
    DrawStageHistory(dc, page);
    DrawCurrentEpochFrame(dc, page);
    // The note last of the page, on its own ground, so that nothing drawn on the page hides it;
    // only the video position mark goes over it, which the player moves by drawing it again.
    if (ecgNote.due) DrawNoteLast(dc, page, noteContext, ecgNote);
    // The video position mark, when a video is bound.
    if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) {
      if (LyrWorkspaceDummyView* ws = frame->WorkspaceView()) ws->DrawVideoCursor(13, &dc);
    }
  } else {
    // On paper the time labels are written in the print font.
    DrawPrintTimeLabels(overlays, PrintFont(dc));
  }
}

void LyrRawAreaView::SavePageImage(draw::Dc& dc) {
  // Only an off-screen surface is read back; a window's would have to be painted again.
  if (dc.Kind() != draw::DcKind::Memory) return;
  const ui::Rect c = GetClientRect();
  // The whole client area is read into pageImage_.
  dc.CaptureImageInto(draw::Rect{0, 0, c.Width(), c.Height()}, pageImage_);
}

int LyrRawAreaView::RestorePageImage(draw::Dc& dc) {
  // Returns 0 when no page was kept and 1 after drawing it.
  if (pageImage_.IsNull()) return 0;
  const draw::Rect r{0, 0, pageImage_.Width(), pageImage_.Height()};
  dc.DrawImage(r, pageImage_, r);
  return 1;
}

int LyrRawAreaView::RestorePageImage() {
  ui::ClientDc client(*this);
  // Returns 0 when no window DC could be had.
  return client.IsValid() ? RestorePageImage(client.dc()) : 0;
}

// Stage names and history are drawn straight on the window, over whatever is there, without
// clearing it.
void LyrRawAreaView::RedrawStageLabels() {
  ui::ClientDc client(*this);
  if (!client.IsValid()) return;
  const draw::Rect page = GetPageRect(nullptr);
  DrawStageNames(client.dc(), page);
  DrawStageHistory(client.dc(), page);
}

// The current epoch's frame is drawn straight on the window. Outside a screening run this also
// lets the trend window follow.
void LyrRawAreaView::DrawCurrentEpochFrame() {
  ui::ClientDc client(*this);
  if (!client.IsValid()) return;
  DrawCurrentEpochFrame(client.dc(), GetPageRect(nullptr));
}
