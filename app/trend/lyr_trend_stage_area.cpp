/*
 * Keeps the hypnogram strip's shown-epoch table and lays out its panes. The container builds one
 * axis pane for each of the 12 line slots and sizes those within the line count evenly over the
 * client height, above an 18-pixel bottom strip that holds the day label and the scroll bar. Its
 * fill, centre, page, advance and zoom routines rewrite the epoch table, and line views take their
 * start epoch from it at slot i × epochs per line. A scroll-bar move refills and redraws both this
 * strip and the trend graphs from the new first epoch. In utility mode, epoch counts, stage sets
 * and day texts come from one file of the utility window instead of the document.
 */
#include "app/trend/lyr_trend_stage_area.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/document/display_fonts.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/raw/raw_dummy_view.h"
#include "app/results/hypnogram_printing.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_tool.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "app/trend/lyr_trend_hypno_print.h"
#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/ui/menu.h"
#include "platform/ui/messages.h"
#include "platform/ui/message_box.h"
#include "app/trend/lyr_trend_stage_area_parts.h"

namespace stage_area_parts {

draw::ColorRef TrendStageLineColor() { return TrendColors[0]; }
draw::ColorRef TrendTimeScaleColor() { return TrendColors[2]; }
bool PrintingTrend() { return PrintTarget == 2; }
// Every colour is black when a hypnogram window is printed without colour.
draw::ColorRef Ink(draw::ColorRef c) { return PrintingTrend() && PrintInColor == 0 ? 0 : c; }

// The screen colours and fonts as this window numbers them: colour entry i is DisplayColors
// slot 5 - i, font entry i is DisplayFonts slot 9 - i.
draw::ColorRef ScreenColour(int entry) { return DisplayColors[static_cast<std::size_t>(5 - entry)]; }
draw::Font ScreenFont(int entry) { return draw::Font(DisplayFonts[static_cast<std::size_t>(9 - entry)]); }

// While printing this is the print font; otherwise it is screen entry 6, which is DisplayFonts
// slot 9 - 6 = 3.
draw::Font PaneFont() { return PrintingTrend() ? PrintFont() : ScreenFont(6); }

// The smallest stage letter still read at a glance: the text height of "MM", in pixels.
constexpr int kLeastLetterHeight = 7;

// A pane font and its smaller sizes, one pixel of text height apart, down to the least
// readable letter; largest first (the font alone when it is no larger than that). Measured
// once per font.
const std::vector<LetterFont>& LetterFontSteps(const draw::LogFont& base) {
  // The cache holds one font only, so a call with another base font clears and refills the same
  // vector that earlier callers got a reference to.
  static draw::LogFont measuredFor{};
  static std::vector<LetterFont> steps;
  if (!steps.empty() && measuredFor == base) return steps;
  measuredFor = base;
  steps.clear();
  // A 1×1 image gives a device context for measuring text without any window.
  draw::Image probe(1, 1, 32);
  draw::Dc dc(probe);
  draw::LogFont lf = base;
  // The guard caps the stepping at 256 sizes, so a font whose height never reaches the limit still
  // ends the loop.
  for (int guard = 0; guard < 256; ++guard) {
    const draw::Font font(lf);
    const draw::Font old = dc.SelectFont(font);
    const int h = dc.GetTextExtent("MM").cy;
    dc.SelectFont(old);
    // The first size is always kept, so the vector is never empty. Later sizes are kept only when
    // strictly smaller than the last kept one and at least 7, so measured heights 13, 13, 12 keep
    // 13 and 12.
    if (steps.empty() || (h < steps.back().height && h >= kLeastLetterHeight)) steps.push_back(LetterFont{font, h});
    // A base font already 7 pixels or less yields just itself.
    if (h <= kLeastLetterHeight) break;
    // One unit smaller in the record's own sense (positive: cell height, negative: character
    // height, 0: the default size, taken as its measured cell height).
    if (lf.height == 0) lf.height = h;
    // Example: a default height of 0 measuring 15 becomes 15 and then 14. Heights of 1 or -1 end
    // the loop, because one more step would reach 0.
    if (lf.height > 1) --lf.height;
    else if (lf.height < -1) ++lf.height;
    else break;
  }
  return steps;
}

// The largest of the steps whose letters fit a row spacing; the smallest when none does.
const LetterFont& LetterFontFor(const std::vector<LetterFont>& steps, int spacing) {
  // The steps are ordered largest first, so the first fit is the largest. With heights 13, 12, 11,
  // 10, 9 and spacing 10 the result is 10; with spacing 5 it is 9.
  for (const LetterFont& step : steps)
    if (step.height <= spacing) return step;
  return steps.back();
}

LyrTrendDummyView* TrendHost(const HypnogramLink& link) {
  // An explicit host in the link wins; otherwise the main frame's trend view is used, or null when
  // there is no main frame.
  if (link.host != nullptr) return link.host;
  CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame();
  return frame != nullptr ? frame->TrendView() : nullptr;
}

}  // namespace stage_area_parts

using namespace stage_area_parts;

namespace {

int StageRowsOf(const StageTypeParam& stages) {
  int normal = 0, extra = 0;
  // The normal and extra counts are filled by the call and dropped; only the returned row count
  // matters here.
  return LyrTrendTool::GetStageRowCount(normal, extra, stages);
}

}  // namespace

int HypnogramSpanRowOfCommand(std::uint32_t command) {
  // The scan stops at the first row with minutes -1, so rows after that end marker are never
  // matched.
  for (std::size_t i = 0; i < HypnogramSpanTable.size() && HypnogramSpanTable[i].minutes != -1; ++i)
    if (HypnogramSpanTable[i].command == command) return static_cast<int>(i);
  return -1;
}

// ---- Scroll bar -------------------------------------------------------------------------

void LyrTrendScrollBar::OnScrollChanged(unsigned, std::int32_t) {
  // Without a host view there is nothing to refill, and the move is ignored.
  if (Host == nullptr) return;
  // The bar's own position after the move: the message's thumb position is 0 for the
  // arrows and the trough.
  const std::int32_t pos = Info().nPos;
  // With a multiplier each bar unit stands for that many epochs (position 3, multiplier 10 gives
  // epoch 30); 0 means one epoch per unit.
  const int first = PageMultiplier > 0 ? pos * PageMultiplier : pos;
  // Both strips are refilled from the same first epoch before either redraws, so lines and graphs
  // show one span.
  Host->StageArea.FillFrom(first);
  Host->TrendArea.FillFrom(first);
  Host->StageArea.RedrawLines(first);
  Host->TrendArea.RedrawGraphs();
  // Resets the multiplier to 0 and sets the range anew from the refilled table.
  Host->StageArea.UpdateScrollBar();
  // The cursor stays on its epoch, drawn where the new span shows it.
  Host->DrawCursor();
}

// ---- Container ---------------------------------------------------------------------------

LyrTrendStageAreaDummyView::LyrTrendStageAreaDummyView()
    : epochsPerLine_(EpochsPerLineHeld()), lineCount_(static_cast<std::int16_t>(HypnogramLinesHeld())) {
  // Sized from the line count read by the initializer.
  AllocScrollFlags();
}

LyrTrendStageAreaDummyView::~LyrTrendStageAreaDummyView() {
  // Only panes that still have a window are destroyed here; the unique pointers free the objects
  // afterwards.
  for (auto& axis : axisViews_)
    if (axis && axis->IsWindow()) axis->DestroyWindow();
}

CQLM2_AnalyzerDoc* LyrTrendStageAreaDummyView::Doc() const {
  if (Link.doc != nullptr) return Link.doc;
  // Without a linked document, the view's document is used when it is an analyzer document;
  // otherwise the result is null.
  return dynamic_cast<CQLM2_AnalyzerDoc*>(GetDocument());
}

int LyrTrendStageAreaDummyView::DocEpochCount() const {
  const CQLM2_AnalyzerDoc* doc = Doc();
  if (utilityMode_ != 0) {
    return Link.utility != nullptr ? Link.utility->EpochCount(fileNo_) : 0;
  }
  // Zero without a document or with an epoch length that is not positive.
  return doc != nullptr && EpochSeconds > 0 ? doc->GetDivNum(EpochSeconds) : 0;
}

LyrTrendStageAreaView* LyrTrendStageAreaDummyView::LineView(int i) const {
  // AxisView indexes without a check, so i must lie in 0 to 11.
  const auto* axis = AxisView(i);
  return axis != nullptr ? axis->LineView() : nullptr;
}

int LyrTrendStageAreaDummyView::OnCreate() {
  // Reallocated because the line count may have changed since construction.
  AllocScrollFlags();
  CreateAxisViews();
  try {
    ScrollBar.CreateBar(Doc(), ui::Rect{}, this);
  } catch (const std::exception&) {
    ui::MessageBox("LyrTrendStageAreaDummyView::OnCreate");
  }
  return 0;
}

void LyrTrendStageAreaDummyView::CreateAxisViews() {
  // The table is sized from the current line count and epochs per line before any pane exists.
  AllocEpochTable();
  ui::CreateContext ctx;
  ctx.currentDocument = GetDocument();
  // All 12 slots get a pane, not just those within the line count. Slots that already hold one are
  // skipped, so a second call only fills gaps.
  for (int i = 0; i < kLineSlots; ++i) {
    auto& axis = axisViews_[static_cast<std::size_t>(i)];
    if (axis) continue;
    try {
      axis = std::make_unique<LyrTrendStageAreaAxisView>();
      axis->Container = this;
      axis->SetLineNo(i);
      axis->SetFileNo(fileNo_);
      axis->SetUtilityMode(utilityMode_);
      // A utility window uses the container's own line minutes; the trend window uses the held
      // setting.
      axis->SetLineTime(utilityMode_ != 0 ? lineMinutes_ : MinutesPerLineHeld());
      axis->SetEpochTime(epochTime_);
      axis->SetLineCount(lineCount_);
      // A pane whose window fails to be created is reported but stays in its slot.
      if (!axis->CreateView(this, 0, ctx)) ui::MessageBox("LyrTrendStageAreaDummyView::OnCreate");
      axis->SetWindowText("LyrTrendStageAreaAxisView");
    } catch (const std::exception&) {
      ui::MessageBox("LyrTrendStageAreaDummyView::OnCreate");
    }
  }
}

void LyrTrendStageAreaDummyView::OnSize(std::uint32_t, int cx, int cy) {
  LayoutAxisViews();
  // Only the trend window resets the host's cursor after a resize.
  if (utilityMode_ == 0) ResetTrendCursor(1);
  draw::Image probe(1, 1, 32);
  draw::Dc dc(probe);
  dc.SelectFont(ScreenFont(2));
  const int labelWidth = dc.GetTextExtent("MM").cx;
  // The bar keeps clear of the day label of the bottom strip (a two-digit day), whatever
  // the fonts and the language.
  dc.SelectFont(ScreenFont(6));
  // Example: if "Day 00" measures 40 pixels, the right edge is 5 + 40 + 4 = 49. The 5 matches the
  // label's x offset in OnDraw.
  const int dayRight = 5 + dc.GetTextExtent(res::LoadString(kStrDay) + " 00").cx + 4;
  const int x = std::max(2 * labelWidth + 1, dayRight);
  // The right edge is held at least at x so the rectangle never inverts. The bar fills the bottom
  // strip up to one pixel above the bottom.
  if (ScrollBar.IsWindow()) ScrollBar.MoveWindow(ui::Rect{x, cy - kBottomStrip, std::max(x, cx), cy - 1});
}

void LyrTrendStageAreaDummyView::LayoutAxisViews() {
  if (!IsWindow()) return;
  const ui::Rect r = GetClientRect();
  // Clamped to 1 through 12, so the division below never divides by zero.
  const int lines = std::clamp<int>(lineCount_, 1, kLineSlots);
  // Example: 378 pixels of client height with 4 lines gives (378 - 18) / 4 = 90 pixels per pane.
  const int h = std::max(0, (r.Height() - kBottomStrip) / lines);
  for (int i = 0; i < kLineSlots; ++i) {
    LyrTrendStageAreaAxisView* axis = AxisView(i);
    if (axis == nullptr || !axis->IsWindow()) continue;
    if (i < lines) axis->MoveWindow(draw::RectFromSize(0, i * h, r.Width(), h));
    else axis->MoveWindow(ui::Rect{-1, -1, -1, -1});
    // The line follows at once, also while the window is not shown yet.
    axis->OnSize(0, i < lines ? r.Width() : 0, i < lines ? h : 0);
  }
}

void LyrTrendStageAreaDummyView::AllocEpochTable() {
  tableFill_ = 0;
  // At least one slot. The table starts as 0, 1, 2, … and the fill count restarts at 0.
  epochTable_.assign(static_cast<std::size_t>(std::max(ShownSlots(), 1)), 0);
  for (std::size_t k = 0; k < epochTable_.size(); ++k) epochTable_[k] = static_cast<std::int32_t>(k);
}

std::int32_t LyrTrendStageAreaDummyView::GetEpochAt(int k) const {
  // Out of range this gives 0, which reads the same as epoch 0.
  return k >= 0 && k < TableSize() ? epochTable_[static_cast<std::size_t>(k)] : 0;
}

void LyrTrendStageAreaDummyView::FillFrom(std::int32_t first) {
  if (epochTable_.empty()) AllocEpochTable();
  for (std::size_t k = 0; k < epochTable_.size(); ++k) epochTable_[k] = static_cast<std::int32_t>(k);
  first = std::max(first, 0);
  // A loaded file past its end shows nothing: its slots hold epochs it does not have.
  const int count = utilityMode_ != 0 ? std::numeric_limits<int>::max() : DocEpochCount();
  // Slots past the document's end keep their own index. Example: 100 epochs, 40 slots, first 80
  // gives slots 0–19 = 80–99, while slots 20–39 keep 20–39.
  for (std::size_t k = 0; k < epochTable_.size() && first + static_cast<std::int32_t>(k) < count; ++k)
    epochTable_[k] = first + static_cast<std::int32_t>(k);
  for (int i = 0; i < kLineSlots; ++i)
    if (LyrTrendStageAreaView* line = LineView(i)) line->SetStartEpoch(epochsPerLine_ * i);
}

void LyrTrendStageAreaDummyView::SetCenterEpoch(std::int32_t epoch) {
  if (epochTable_.empty()) AllocEpochTable();
  const int shown = TableSize();
  const int count = DocEpochCount();
  std::int32_t first = epoch - shown / 2;
  // Example: 40 slots and epoch 30 give first 10. With 100 epochs, epoch 150 gives 130, which is
  // pulled back to 60. Epoch 110 gives 90, and slots 10 onward then stay 0.
  if (first >= count) first = count - shown;
  first = std::max(first, 0);
  std::fill(epochTable_.begin(), epochTable_.end(), 0);
  for (std::size_t k = 0; k < epochTable_.size() && first + static_cast<std::int32_t>(k) < count; ++k)
    epochTable_[k] = first + static_cast<std::int32_t>(k);
  for (int i = 0; i < kLineSlots; ++i)
    if (LyrTrendStageAreaView* line = LineView(i)) line->SetStartEpoch(epochsPerLine_ * i);
}

void LyrTrendStageAreaDummyView::PageTo(std::int32_t epoch) {
  if (epochTable_.empty()) AllocEpochTable();
  const int perLine = std::max(epochsPerLine_, 1);
  // The first epoch is chosen so that the line holding the epoch is the table's last line.
  // Example: 10 per line, 40 slots, epoch 57 gives (5 + 1) × 10 - 40 = 20, so slots hold 20–59.
  // There is no limit at the document's end.
  const std::int32_t first = std::max(0, (epoch / perLine + 1) * perLine - TableSize());
  for (std::size_t k = 0; k < epochTable_.size(); ++k) epochTable_[k] = first + static_cast<std::int32_t>(k);
}

void LyrTrendStageAreaDummyView::RefreshAll(std::int32_t epoch) {
  // A negative fill count blocks the refresh.
  if (tableFill_ < 0) return;
  PageTo(epoch);
  for (int i = 0; i < std::min<int>(lineCount_, kLineSlots); ++i) {
    if (LyrTrendStageAreaView* line = LineView(i)) {
      // Unlike FillFrom, each line reads the epoch at its first slot.
      line->SetStartEpoch(GetEpochAt(i * epochsPerLine_));
      if (line->IsWindow()) line->RedrawWindow();
    }
  }
  UpdateScrollBar();
}

void LyrTrendStageAreaDummyView::AdvanceEpoch(std::int32_t epoch) {
  if (epochTable_.empty()) AllocEpochTable();
  ++tableFill_;
  const int shown = TableSize();
  // While ScreeningRunning is 1, a full table moves on by one epoch per call whatever epoch is
  // passed. Example: 0–39 becomes 1–40, the count stays at the table size, and every line's scroll
  // flag is set.
  if (ScreeningRunning == 1) {
    if (tableFill_ > shown) {
      std::rotate(epochTable_.begin(), epochTable_.begin() + 1, epochTable_.end());
      epochTable_.back() = epochTable_.size() > 1 ? epochTable_[epochTable_.size() - 2] + 1 : epochTable_.back() + 1;
      tableFill_ = shown;
      std::fill(scrollFlags_.begin(), scrollFlags_.end(), 1);
    }
    return;
  }
  // Otherwise the table is paged only when the epoch falls outside the shown span.
  if (epoch < GetEpochAt(0) || epoch >= GetEpochAt(0) + shown) RefreshAll(epoch);
}

void LyrTrendStageAreaDummyView::ScrollToEpoch(int absolute, std::int32_t epoch, int flag) {
  ScrollMode = absolute;
  ScrollEpoch = epoch;
  ScrollFlag = flag;
  const CQLM2_AnalyzerDoc* doc = Doc();
  // The first epoch of the current raw page. Example: page 3 with 30-second pages and 30-second
  // epochs gives 3.
  const int pageStart = doc != nullptr && EpochSeconds > 0 ? doc->CurrentPage * PageSeconds / EpochSeconds : 0;
  // On the first page the table is rebuilt, which also resets the fill count to 0.
  if (pageStart == 0) AllocEpochTable();
  if (absolute != 0) {
    AdvanceEpoch(epoch);
    RedrawLines(epoch);
  } else {
    const std::int32_t target = pageStart + epoch;
    AdvanceEpoch(target);
    RedrawLines(target);
    // A relative request also redraws the following epoch when the document has one.
    if (target < DocEpochCount() - 1) RedrawLines(target + 1);
  }
  UpdateScrollBar();
}

void LyrTrendStageAreaDummyView::RedrawLines(std::int32_t epoch) {
  for (int i = 0; i < std::min<int>(lineCount_, kLineSlots); ++i)
    if (LyrTrendStageAreaView* line = LineView(i)) line->DrawNow(epoch);
}

void LyrTrendStageAreaDummyView::UpdateScrollBar() {
  if (utilityMode_ != 0) return;
  // The day under the lines follows the first shown epoch.
  if (GetEpochAt(0) != dayStripFirst_ && IsWindow()) {
    const ui::Rect r = GetClientRect();
    InvalidateRect(ui::Rect{r.left, r.bottom - kBottomStrip, r.right, r.bottom}, false);
  }
  ScrollBar.PageMultiplier = 0;
  // The range ends at the last epoch index, the page size is the table size, and the position is
  // the first shown epoch.
  ScrollBar.SetBarRange(std::max(DocEpochCount() - 1, 0), TableSize(), GetEpochAt(0));
}

void LyrTrendStageAreaDummyView::ZoomAround(std::int32_t epoch) {
  const int minutes = ZoomSpanMinutes(TrendZoomState);
  // Nothing happens without a zoom span or with an epoch length that is not positive.
  if (minutes == 0 || EpochSeconds <= 0) return;
  const int span = minutes * 60 / EpochSeconds;
  // Example: 30 minutes with 30-second epochs gives a span of 60. With zoomSteps_ at 1 the first
  // epoch is epoch - 90; at 0 it is epoch - 30.
  const std::int32_t first = std::max(0, epoch - (2 * zoomSteps_ + 1) * (span / 2));
  epochsPerLine_ = EpochsPerLineHeld();
  // The fill count survives the rebuild, which would otherwise zero it.
  const std::int32_t fill = tableFill_;
  AllocEpochTable();
  tableFill_ = fill;
  for (std::size_t k = 0; k < epochTable_.size(); ++k) epochTable_[k] = first + static_cast<std::int32_t>(k);
  for (int i = 0; i < std::min<int>(lineCount_, kLineSlots); ++i) {
    if (LyrTrendStageAreaAxisView* axis = AxisView(i)) axis->ResetEpochsPerLine();
    if (LyrTrendStageAreaView* line = LineView(i)) {
      line->SetStartEpoch(GetEpochAt(i * epochsPerLine_));
      if (line->IsWindow()) line->RedrawWindow();
    }
  }
  UpdateScrollBar();
}

void LyrTrendStageAreaDummyView::AllocScrollFlags() {
  // One flag per shown line, clamped to 1 through 12.
  scrollFlags_.assign(static_cast<std::size_t>(std::clamp<int>(lineCount_, 1, kLineSlots)), 0);
}

int LyrTrendStageAreaDummyView::GetScrollFlag(int line) const {
  return line >= 0 && line < static_cast<int>(scrollFlags_.size()) ? scrollFlags_[static_cast<std::size_t>(line)] : 0;
}

void LyrTrendStageAreaDummyView::ClearScrollFlag(int line) {
  if (line >= 0 && line < static_cast<int>(scrollFlags_.size())) scrollFlags_[static_cast<std::size_t>(line)] = 0;
}

void LyrTrendStageAreaDummyView::SetEpochTime(std::int32_t seconds) {
  epochTime_ = seconds;
  if (seconds != 0) {
    // Example: 60 line minutes with 30-second epochs gives 120 epochs per line, never fewer than
    // 1. An epoch time of 0 falls back to the held trend settings.
    epochsPerLine_ = std::max(1, lineMinutes_ * 60 / seconds);
    lineCount_ = static_cast<std::int16_t>(std::clamp<int>(HypnogramSettingWord, 1, kLineSlots));
  } else {
    epochsPerLine_ = EpochsPerLineHeld();
    lineCount_ = static_cast<std::int16_t>(HypnogramLinesHeld());
  }
  AllocScrollFlags();
}

void LyrTrendStageAreaDummyView::SetLineCount(int n) {
  // After clamping, every existing pane receives the same count.
  lineCount_ = static_cast<std::int16_t>(std::clamp(n, 1, kLineSlots));
  AllocScrollFlags();
  for (auto& axis : axisViews_)
    if (axis) axis->SetLineCount(lineCount_);
}

void LyrTrendStageAreaDummyView::ResetEpochsPerLine() {
  epochsPerLine_ = EpochsPerLineHeld();
  for (auto& axis : axisViews_)
    if (axis) axis->ResetEpochsPerLine();
}

bool LyrTrendStageAreaDummyView::IsLoaded() const {
  return utilityMode_ != 0 ? UtilityHypnogramLoaded != 0 : DocumentLoaded != 0;
}

void LyrTrendStageAreaDummyView::ApplyDisplaySetting() {
  for (auto& axis : axisViews_)
    if (axis) {
      axis->SetLineTime(MinutesPerLineHeld());
      if (axis->LineView() != nullptr) axis->LineView()->SetLineTime(MinutesPerLineHeld());
    }
  // The line count and epochs per line are set before the table is rebuilt, so its size matches;
  // layout follows the refill.
  SetLineCount(HypnogramLinesHeld());
  ResetEpochsPerLine();
  FreeEpochTable();
  AllocEpochTable();
  FillFrom(0);
  LayoutAxisViews();
  ResetTrendCursor(1);
  if (IsWindow()) RedrawWindow();
  for (int i = 0; i < kLineSlots; ++i)
    if (LyrTrendStageAreaAxisView* axis = AxisView(i); axis != nullptr && axis->IsWindow()) axis->RedrawWindow();
}

void LyrTrendStageAreaDummyView::RedrawCursor() {
  // The day under the lines follows the first shown epoch.
  if (IsWindow()) {
    const ui::Rect r = GetClientRect();
    InvalidateRect(ui::Rect{r.left, r.bottom - kBottomStrip, r.right, r.bottom}, false);
  }
  for (int i = 0; i < std::min<int>(lineCount_, kLineSlots); ++i)
    if (LyrTrendStageAreaView* line = LineView(i); line != nullptr && line->IsWindow()) line->Invalidate(false);
}

void LyrTrendStageAreaDummyView::ResetTrendCursor(int mode) {
  if (utilityMode_ != 0) return;
  // Trend mode only, and only when a host view is found.
  if (LyrTrendDummyView* host = TrendHost(Link)) host->ResetCursorEpoch(mode);
}

std::string LyrTrendStageAreaDummyView::GetEpochTimeText(std::int32_t epoch) const {
  if (utilityMode_ != 0) {
    // Only the day part of the epoch's time is returned; it is empty without a utility window or
    // host.
    return Link.utility != nullptr ? Link.utility->GetEpochTimeParts(fileNo_, epoch).day : std::string();
  }
  const LyrTrendDummyView* host = TrendHost(Link);
  return host != nullptr ? host->GetEpochDateParts(epoch).day : std::string();
}

StageTypeParam LyrTrendStageAreaDummyView::StageSet() const {
  // Stays zeroed when neither source is available.
  StageTypeParam stages{};
  if (utilityMode_ != 0) {
    if (Link.utility != nullptr) Link.utility->GetStageTypeParam(fileNo_, stages);
  } else if (const CQLM2_AnalyzerDoc* doc = Doc()) {
    stages = doc->Params.stageType;
  }
  return stages;
}

int LyrTrendStageAreaDummyView::HeightForLetters(bool smallest) const {
  const std::vector<LetterFont>& steps = LetterFontSteps(ScreenFont(6).GetLogFont());
  const int th = steps.front().height;
  const int letter = smallest ? steps.back().height : th;
  // Each line: one letter's height per stage row and one more (the rows stand at 1 .. n of
  // n + 1 equal parts), over the two text lines of its time labels.
  const int line = (StageRowsOf(StageSet()) + 1) * letter + 2 * th;
  // Four lines give 4 × 112 + 18 = 466 pixels.
  return std::clamp<int>(lineCount_, 1, kLineSlots) * line + kBottomStrip;
}

void LyrTrendStageAreaDummyView::OnDraw(draw::Dc& dc) {
  const bool printing = PrintingTrend();
  // The pen is black when printing without colour.
  const draw::Pen oldPen = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, printing && PrintInColor == 0 ? 0 : kAxisPen});
  // The print rectangle is the one last passed to SetPrintRect.
  const ui::Rect r = printing ? printRect_ : GetClientRect();
  const draw::Font oldFont = dc.SelectFont(printing ? PrintFont() : ScreenFont(6));
  const int oldBk = dc.SetBkMode(draw::TRANSPARENT);
  const int oldRop = dc.SetROP2(draw::R2_COPYPEN);
  if (IsLoaded()) {
    // Records the labelled epoch so UpdateScrollBar can tell when the strip has gone stale.
    dayStripFirst_ = GetEpochAt(0);
    const std::string text = res::LoadString(kStrDay) + " " + GetEpochTimeText(GetEpochAt(0));
    const int th = dc.GetTextExtent("MM").cy;
    // The strip is filled with the button-face colour, also when printing.
    dc.FillSolidRect(ui::Rect{r.left, r.bottom - kBottomStrip, r.right, r.bottom}, draw::GetSysColor(draw::COLOR_BTNFACE));
    dc.TextOut(r.left + 5, r.bottom - th - 3, text);
    if (!printing) {
      const draw::Size size = dc.GetTextExtent(text);
      // Kept from screen drawing only, so a print run leaves the last screen rectangle in place.
      dayLabelRect_ = draw::Rect{r.left + 5, r.bottom - th - 3, r.left + 5 + size.cx, r.bottom - th - 3 + size.cy};
    }
  }
  // In the trend window on screen, each paint with a loaded document also refreshes the bar.
  if (DocumentLoaded != 0 && utilityMode_ == 0 && !printing) UpdateScrollBar();
  // The context is restored in the reverse order of setup.
  dc.SetROP2(oldRop);
  dc.SetBkMode(oldBk);
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
}
