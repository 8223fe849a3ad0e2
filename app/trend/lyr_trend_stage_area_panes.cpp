// The hypnogram's panes: the axis of stage names and the line view that draws the stages
// and takes the mouse.
#include "app/trend/lyr_trend_stage_area.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/raw/raw_dummy_view.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "app/trend/lyr_trend_hypno_print.h"
#include "platform/ui/message_box.h"
#include "app/trend/lyr_trend_stage_area_parts.h"

using namespace stage_area_parts;

namespace {

// Width in pixels of the label strip at the axis pane's left. The line view is placed to the right
// of it, and on screen the axis line and the row ticks are drawn at this x.
constexpr int kLabelStrip = 40;

}  // namespace

// ---- Axis pane ---------------------------------------------------------------------------

LyrTrendStageAreaAxisView::LyrTrendStageAreaAxisView() = default;

// The child line view's window is destroyed here if it still exists, before the unique_ptr frees
// the object.
LyrTrendStageAreaAxisView::~LyrTrendStageAreaAxisView() {
  if (lineView_ && lineView_->IsWindow()) lineView_->DestroyWindow();
}

// Epochs per line is the line's minutes times 60 divided by the epoch length, and at least 1. For
// example, a 60-minute line with 30-second epochs gives 120. A zero epoch length takes the held
// setting instead, which also avoids dividing by zero.
void LyrTrendStageAreaAxisView::SetEpochTime(std::int32_t seconds) {
  epochTime_ = seconds;
  epochsPerLine_ = seconds != 0 ? std::max(1, lineMinutes_ * 60 / seconds) : EpochsPerLineHeld();
}

// Stored as 16 bits, so values outside that range wrap. It is forwarded to the line view once that
// view exists.
void LyrTrendStageAreaAxisView::SetLineCount(int n) {
  lineCount_ = static_cast<std::uint16_t>(n);
  if (lineView_) lineView_->SetLineCount(n);
}

void LyrTrendStageAreaAxisView::ResetEpochsPerLine() {
  epochsPerLine_ = EpochsPerLineHeld();
  if (lineView_) lineView_->ResetEpochsPerLine();
}

// Builds the line view child and copies this pane's line settings into it before its window is
// created. The order matters: SetLineTime must come before SetEpochTime, because the line view
// derives epochs per line from its line minutes. SetLineCount must come after, because the line
// view's SetEpochTime overwrites its line count. Failures only raise a message box, and 0 is
// returned in every case.
int LyrTrendStageAreaAxisView::OnCreate() {
  try {
    lineView_ = std::make_unique<LyrTrendStageAreaView>();
    lineView_->Container = Container;
    lineView_->SetStartEpoch(lineNo_ * epochsPerLine_);
    lineView_->SetLineNo(lineNo_);
    lineView_->SetFileNo(fileNo_);
    lineView_->SetUtilityMode(utilityMode_);
    lineView_->SetLineTime(lineMinutes_);
    lineView_->SetEpochTime(epochTime_);
    lineView_->SetLineCount(lineCount_);
    ui::CreateContext ctx;
    ctx.currentDocument = GetDocument();
    if (!lineView_->CreateView(this, 0, ctx)) ui::MessageBox("LyrTrendStageAreaDummyView::OnCreate");
    lineView_->SetWindowText("LyrTrendStageAreaView");
  } catch (const std::exception&) {
    ui::MessageBox("LyrTrendStageAreaDummyView::OnCreate");
  }
  return 0;
}

// The line view fills the pane minus the label strip, with its width clamped at 0. Its OnSize is
// also called directly, so its draw rect and position table are rebuilt at the new size.
void LyrTrendStageAreaAxisView::OnSize(std::uint32_t, int cx, int cy) {
  if (!lineView_ || !lineView_->IsWindow()) return;
  lineView_->MoveWindow(draw::RectFromSize(kLabelStrip, 0, std::max(0, cx - kLabelStrip), cy));
  lineView_->OnSize(0, std::max(0, cx - kLabelStrip), cy);
}

// With a device context the pane draws straight into it (as when printing); with none it only asks
// its own window to repaint.
void LyrTrendStageAreaAxisView::Redraw(draw::Dc* dc) {
  if (dc != nullptr) {
    OnDraw(*dc);
  } else if (IsWindow()) {
    RedrawWindow();
  }
}

void LyrTrendStageAreaAxisView::OnDraw(draw::Dc& dc) {
  if (Container == nullptr) return;
  // Nothing is drawn when neither this view nor the container has a document, except in utility
  // mode, where stages come from the utility window's file.
  if (GetDocument() == nullptr && Container->Doc() == nullptr && utilityMode_ == 0) return;
  try {
    const bool printing = PrintingTrend();
    // When printing without colour the pen is black; otherwise it uses the axis colour.
    const draw::Pen oldPen = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, printing && PrintInColor == 0 ? 0 : kAxisPen});
    // When printing, the area is labelRect_, set from outside this file; on screen it is the
    // client rect, whose origin is 0.
    const ui::Rect r = printing ? labelRect_ : GetClientRect();
    const draw::Font oldFont = dc.SelectFont(PaneFont());
    dc.FillSolidRect(r, draw::GetSysColor(draw::COLOR_WINDOW));
    const int oldBk = dc.SetBkMode(draw::OPAQUE);
    const int oldRop = dc.SetROP2(draw::R2_COPYPEN);
    // The extent of "MM" gives both the text height and the width unit used to place ticks and
    // centre labels.
    const draw::Size mm = dc.GetTextExtent("MM");
    const int th = mm.cy, labelWidth = mm.cx;
    // Two text lines are kept free at the bottom for the line view's time scale, and rows are
    // spaced h/(n+1) apart. For example, h=300 and n=5 give a spacing of 50, with rows at 50, 100,
    // … 250.
    const int h = r.bottom - 2 * th - r.top;
    if (utilityMode_ != 0) {
      if (Container->Link.utility != nullptr) Container->Link.utility->GetStageTypeParam(fileNo_, stageType_);
    } else if (const CQLM2_AnalyzerDoc* doc = Container->Doc()) {
      stageType_ = doc->Params.stageType;
    }
    // The screen hit rects are rebuilt on every screen paint; printing leaves the last screen set
    // in place.
    if (!printing) stageLabelRects_.clear();
    if (Container->IsLoaded()) {
      int normal = 0, extra = 0;
      const int n = LyrTrendTool::GetStageRowCount(normal, extra, stageType_);
      std::vector<std::string> labels;
      if (n > 0 && LyrTrendTool::GetStageLabels(n, extra, stageType_, labels) != 0) {
        // Rows closer than a text line: on screen the letters step down to a smaller size that
        // fits the rows (the layout of the trend window leaves room for the smallest readable
        // one); a label that would still run into the one above it is left out (its tick
        // stays), so that the labels drawn stay readable.
        int lh = th;
        if (!printing) {
          // The font step is chosen so that its height fits the row spacing h/(n+1).
          const LetterFont& letters = LetterFontFor(LetterFontSteps(ScreenFont(6).GetLogFont()), h / (n + 1));
          dc.SelectFont(letters.font);
          lh = letters.height;
        }
        // freeFrom is the first y below the last label drawn. It starts at the lowest int, so the
        // first label always fits.
        int freeFrom = std::numeric_limits<int>::min();
        for (int i = 1; i <= n && i <= static_cast<int>(labels.size()); ++i) {
          // When printing, the print area does not start at y=0, so r.top is added; on screen
          // client coordinates already start at 0.
          const int y = h / (n + 1) * i + (printing ? r.top : 0);
          const std::string& label = labels[static_cast<std::size_t>(i - 1)];
          const int w = dc.GetTextExtent(label).cx;
          // A label fits when its top is at or below freeFrom. For example, with lh=12 and a row
          // spacing of 10: row 1 at y=10 has its top at 4 and fits, so freeFrom becomes 16. Row 2
          // has its top at 14, which is below 16, so it is skipped. Row 3 has its top at 24 and
          // fits.
          const bool fits = y - lh / 2 >= freeFrom;
          if (fits) freeFrom = y - lh / 2 + lh;
          if (printing) {
            // Printed ticks run left from the area's right edge for half a label width; the text
            // is centred one label width further left.
            dc.MoveTo(r.right - 1, y);
            dc.LineTo(r.right - labelWidth / 2, y);
            if (fits) dc.TextOut(r.right - w / 2 - labelWidth, y - th / 2, label);
          } else {
            dc.MoveTo(kLabelStrip, y);
            dc.LineTo(kLabelStrip - labelWidth / 2, y);
            if (fits) {
              // On screen the text is centred on x = labelWidth, and its rect is kept in
              // stageLabelRects_.
              dc.TextOut(labelWidth - w / 2, y - lh / 2, label);
              stageLabelRects_.push_back(draw::Rect{labelWidth - w / 2, y - lh / 2, labelWidth - w / 2 + w, y - lh / 2 + lh});
            }
          }
        }
      }
    }
    if (printing) {
      dc.MoveTo(r.right - 1, r.top);
      dc.LineTo(r.right - 1, r.bottom - 2 * th);
    } else {
      dc.MoveTo(kLabelStrip, r.top);
      dc.LineTo(kLabelStrip, h + 1);
    }
    // The old drawing state is restored in the reverse order of selection.
    dc.SetROP2(oldRop);
    dc.SetBkMode(oldBk);
    dc.SelectFont(oldFont);
    dc.SelectPen(oldPen);
  } catch (const std::exception&) {
    ui::MessageBox("LyrTrendStageAreaView::OnDraw");
  }
}

// ---- Line view ---------------------------------------------------------------------------

LyrTrendStageAreaView::LyrTrendStageAreaView() = default;
LyrTrendStageAreaView::~LyrTrendStageAreaView() = default;

void LyrTrendStageAreaView::ResetEpochsPerLine() { epochsPerLine_ = EpochsPerLineHeld(); }

// Besides epochs per line, this also sets the line count: the held values when the epoch length is
// zero, otherwise HypnogramSettingWord clamped to 1..12. A later SetLineCount call is therefore
// needed for any other count to take effect.
void LyrTrendStageAreaView::SetEpochTime(std::int32_t seconds) {
  epochTime_ = seconds;
  if (seconds == 0) {
    epochsPerLine_ = EpochsPerLineHeld();
    lineCount_ = static_cast<std::uint16_t>(HypnogramLinesHeld());
  } else {
    epochsPerLine_ = std::max(1, lineMinutes_ * 60 / seconds);
    lineCount_ = static_cast<std::uint16_t>(std::clamp<int>(HypnogramSettingWord, 1, 12));
  }
}

bool LyrTrendStageAreaView::Printing() const { return PrintingTrend(); }

// With a device context the context's current font is measured. Without one, PaneFont is measured
// on a 1×1 scratch image, so the height is available before any painting.
int LyrTrendStageAreaView::TextHeight(draw::Dc* dc) const {
  if (dc != nullptr) return dc->GetTextExtent("MM").cy;
  draw::Image probe(1, 1, 32);
  draw::Dc measure(probe);
  measure.SelectFont(PaneFont());
  return measure.GetTextExtent("MM").cy;
}

// The print area ends two text lines above the given bottom, leaving room for the time scale.
void LyrTrendStageAreaView::SetDrawRect(int left, int top, int right, int bottom) {
  printRect_ = draw::Rect{left, top, right, bottom - 2 * TextHeight(nullptr)};
}

// A null context only repaints the window. On screen, printRect_ is reset from the client rect
// before drawing.
void LyrTrendStageAreaView::DrawToDC(draw::Dc* dc) {
  if (dc == nullptr) {
    if (IsWindow()) RedrawWindow();
    return;
  }
  const draw::Font old = dc->SelectFont(PaneFont());
  const int th = TextHeight(dc);
  if (!Printing()) {
    const ui::Rect c = GetClientRect();
    printRect_ = draw::Rect{c.left, c.top, c.right, c.bottom - 2 * th};
  }
  OnDraw(*dc);
  dc->SelectFont(old);
}

bool LyrTrendStageAreaView::IsLoaded() const {
  return utilityMode_ != 0 ? UtilityHypnogramLoaded != 0 : DocumentLoaded != 0;
}

// out is left unchanged when there is no container, utility link or document.
void LyrTrendStageAreaView::StageSettings(StageTypeParam& out) const {
  if (Container == nullptr) return;
  if (utilityMode_ != 0) {
    if (Container->Link.utility != nullptr) Container->Link.utility->GetStageTypeParam(fileNo_, out);
    return;
  }
  if (const CQLM2_AnalyzerDoc* doc = Container->Doc()) out = doc->Params.stageType;
}

// Returns the stage code of an epoch, or 0 for a negative epoch, a missing source, or (in document
// mode) an epoch at or past the document's epoch count. In utility mode the count is left to the
// utility window.
int LyrTrendStageAreaView::StageOf(std::int32_t epoch) const {
  if (Container == nullptr || epoch < 0) return 0;
  const int mode = stages_.stageType;
  if (utilityMode_ != 0)
    return Container->Link.utility != nullptr ? Container->Link.utility->GetStage(fileNo_, mode, epoch, 0) : 0;
  const CQLM2_AnalyzerDoc* doc = Container->Doc();
  if (doc == nullptr || epoch >= Container->DocEpochCount()) return 0;
  return doc->EpochTables.GetStage(mode, epoch, 0);
}

int LyrTrendStageAreaView::EpochCount() const { return Container != nullptr ? Container->DocEpochCount() : 0; }

// mode picks the marker. OnPaint uses 0; DrawCursor also draws 1, and a zoom click clears 1. The
// result is -1 when there is no source.
std::int32_t LyrTrendStageAreaView::GetCursorEpoch(int mode) const {
  if (Container == nullptr) return -1;
  if (utilityMode_ != 0)
    return Container->Link.utility != nullptr ? Container->Link.utility->GetEpochMarker(fileNo_, mode) : -1;
  const LyrTrendDummyView* host = TrendHost(Container->Link);
  return host != nullptr ? host->GetCursorEpoch(mode) : -1;
}

// The utility window needs the file number as well as the line; the trend host needs only the
// line.
void LyrTrendStageAreaView::SetCursorEpoch(std::int32_t epoch) {
  if (Container == nullptr) return;
  if (utilityMode_ != 0) {
    if (Container->Link.utility != nullptr) Container->Link.utility->SetCursorEpoch(fileNo_, lineNo_, epoch);
  } else if (LyrTrendDummyView* host = TrendHost(Container->Link)) {
    host->SetCursorEpoch(lineNo_, epoch);
  }
}

void LyrTrendStageAreaView::ResetCursorEpoch(int mode) {
  if (Container == nullptr) return;
  if (utilityMode_ != 0) {
    if (Container->Link.utility != nullptr) Container->Link.utility->ClearEpochMarkers(mode);
  } else if (LyrTrendDummyView* host = TrendHost(Container->Link)) {
    host->ResetCursorEpoch(mode);
  }
}

// Repaints the cursors through the owner, so every line of the hypnogram is updated, not just this
// one.
void LyrTrendStageAreaView::DrawCursorAll() {
  if (Container == nullptr) return;
  if (utilityMode_ != 0) {
    if (Container->Link.utility != nullptr) Container->Link.utility->RedrawStageAreas();
  } else if (LyrTrendDummyView* host = TrendHost(Container->Link)) {
    host->DrawCursor();
  }
}

// Tick x values are spread across the area's width and shifted by the print area's left edge when
// printing.
std::vector<LyrTrendTool::TimeScaleTick> LyrTrendStageAreaView::TimeScaleTicks() const {
  if (Container == nullptr) return {};
  const draw::Rect& r = Area();
  const double origin = Printing() ? printRect_.left : 0.0;
  const int stepMinutes = LyrTrendTool::GetTimeScaleStep(SpanMinutes());
  if (utilityMode_ != 0) {
    // The utility window's file gives the clock of the line's first epoch.
    if (Container->Link.utility == nullptr) return {};
    std::int32_t start = 0, end = 0;
    Container->Link.utility->GetTimeScaleStart(fileNo_, std::max(firstEpoch_, 0), start, end);
    // The span in seconds is epochs per line times the epoch length. For example, 120 epochs of 30
    // s span 3600 s; the step is passed in seconds.
    return LyrTrendTool::TimeScaleTicks(start, static_cast<std::int64_t>(epochsPerLine_) * SpanEpochSeconds(),
                                        stepMinutes * 60, origin, r.right - r.left);
  }
  const LyrTrendDummyView* host = TrendHost(Container->Link);
  return host != nullptr ? host->TimeScaleTicks(firstEpoch_, epochsPerLine_, stepMinutes, origin, r.right - r.left)
                         : std::vector<LyrTrendTool::TimeScaleTick>{};
}

int LyrTrendStageAreaView::SpanMinutes() const { return utilityMode_ != 0 ? lineMinutes_ : MinutesPerLineHeld(); }
int LyrTrendStageAreaView::SpanEpochSeconds() const {
  // Clamped to at least 1 so the span can never be zero.
  return std::max(1, utilityMode_ != 0 ? epochTime_ : EpochSeconds);
}

// Returns the left edge of an epoch: the area width divided by epochs per line, times the offset
// from the line's first epoch. For example, with a width of 600 and 120 epochs each epoch is 5 px,
// so first+10 lies at 50. A negative epoch lands on the left edge.
double LyrTrendStageAreaView::X(std::int32_t epoch) const {
  const draw::Rect& r = Area();
  if (epoch < 0) return Printing() ? printRect_.left : 0.0;
  const double x = static_cast<double>(r.right - r.left) / std::max(epochsPerLine_, 1) * (epoch - firstEpoch_);
  return Printing() ? x + printRect_.left : x;
}

// Row 0 means the code has no row, and -1 tells callers to draw no bar. The spacing uses
// rowCount_, so CreateStageTable must have run first; OnDraw calls it before LookUpCodes, which
// calls this.
int LyrTrendStageAreaView::StageY(int code) const {
  const int row = LyrTrendTool::GetStageRowNumber(code, stages_);
  if (row == 0) return -1;
  const draw::Rect& r = Area();
  const int y = (r.bottom - r.top) / (rowCount_ + 1) * row;
  return Printing() ? y + printRect_.top : y;
}

void LyrTrendStageAreaView::CreatePosTable() {
  // One entry per epoch slot, with at least one slot.
  posTbl_.assign(static_cast<std::size_t>(std::max(epochsPerLine_, 1)), 0);
  // The first epoch is taken from the container's first slot, so an epoch before the recording
  // maps to the left edge.
  const std::int32_t first = Container != nullptr ? Container->GetEpochAt(0) : firstEpoch_;
  // X() of each epoch of the line, with its terms taken out of the loop (the table is rebuilt
  // on every size change, and a line can hold a day of epochs).
  const draw::Rect& r = Area();
  const bool printing = Printing();
  const double left = printing ? printRect_.left : 0.0;
  const double step = static_cast<double>(r.right - r.left) / std::max(epochsPerLine_, 1);
  for (std::size_t i = 0; i < posTbl_.size(); ++i) {
    const std::int32_t epoch = first + static_cast<std::int32_t>(i);
    const double x = step * static_cast<std::int32_t>(i);
    posTbl_[i] = static_cast<std::int32_t>(epoch < 0 ? left : (printing ? x + left : x));
  }
}

// Keeps one column per pixel of the area width (plus one), each holding one flag per stage row.
// DrawEpoch uses these flags to draw an epoch only once per row and pixel column. rowCount_ is set
// here.
void LyrTrendStageAreaView::CreateStageTable() {
  const draw::Rect r = Printing() ? printRect_ : GetClientRect();
  stageTblWidth_ = std::max(0, r.right - r.left + 1);
  int normal = 0, extra = 0;
  rowCount_ = static_cast<std::int16_t>(LyrTrendTool::GetStageRowCount(normal, extra, stages_));
  stageTbl_.assign(static_cast<std::size_t>(stageTblWidth_), std::vector<std::uint8_t>(static_cast<std::size_t>(rowCount_), 0));
}

int LyrTrendStageAreaView::OnCreate() { return 0; }

void LyrTrendStageAreaView::OnSize(std::uint32_t, int, int) {
  // Like OnDraw, this leaves two text lines under the draw rect, resets the container's zoom steps
  // and rebuilds the x table for the new width.
  const int th = TextHeight(nullptr);
  const ui::Rect c = Printing() ? printRect_ : GetClientRect();
  drawRect_ = draw::Rect{1, 0, c.Width(), c.Height() - 2 * th};
  if (Container != nullptr) Container->ResetZoomSteps(1);
  CreatePosTable();
}

void LyrTrendStageAreaView::OnPaint(draw::Dc& dc) {
  OnDraw(dc);
  // No recording, no cursor: the positions it would take are those of the recording before.
  if (Container == nullptr || !IsLoaded()) return;
  // The cursor is drawn only when the current marker falls inside this line's epochs.
  const std::int32_t cursor = GetCursorEpoch(0);
  const std::int32_t first = Container->GetEpochAt(0) + lineNo_ * epochsPerLine_;
  if (cursor >= first && cursor < first + epochsPerLine_) DrawCursor(dc, true);
}

// The epoch argument is ignored; the whole view is repainted.
void LyrTrendStageAreaView::DrawNow(std::int32_t) {
  if (IsWindow()) RedrawWindow();
}

// Returns -1 when the epoch lies outside this line's first and last slots, otherwise that slot's x
// from posTbl_.
int LyrTrendStageAreaView::CursorX(std::int32_t epoch) const {
  if (Container == nullptr || epoch < 0) return -1;
  const std::int32_t first = Container->GetEpochAt(lineNo_ * epochsPerLine_);
  const std::int32_t last = Container->GetEpochAt((lineNo_ + 1) * epochsPerLine_ - 1);
  if (epoch < first || epoch > last) return -1;
  const std::size_t slot = static_cast<std::size_t>(epoch - first);
  return slot < posTbl_.size() ? posTbl_[slot] : -1;
}

void LyrTrendStageAreaView::DrawCursor(draw::Dc& dc, bool currentOnly) {
  // Under R2_NOT the pixels are inverted whatever the pen colour, so drawing again at the same x
  // restores them.
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, ScreenColour(1) ^ ScreenColour(5)});
  const int oldRop = dc.SetROP2(draw::R2_NOT);
  auto line = [&](std::int32_t epoch) {
    const int x = CursorX(epoch);
    dc.MoveTo(x, drawRect_.top);
    dc.LineTo(x, drawRect_.bottom - 1);
  };
  // A full draw adds the mode-1 marker; currentOnly draws just the current one.
  if (!currentOnly) line(GetCursorEpoch(1));
  line(GetCursorEpoch(0));
  dc.SetROP2(oldRop);
  dc.SelectPen(old);
}

void LyrTrendStageAreaView::OnDraw(draw::Dc& dc) {
  const bool printing = Printing();
  if (!printing) {
    const ui::Rect c = GetClientRect();
    const int th = TextHeight(nullptr);
    drawRect_ = draw::Rect{1, 0, c.Width(), c.Height() - 2 * th};
    dc.FillSolidRect(c, TrendWindowColor());
    dc.FillSolidRect(drawRect_, ScreenColour(5));
    // A one-pixel black line under the area serves as the time scale's baseline.
    dc.FillSolidRect(draw::Rect{0, drawRect_.bottom, drawRect_.right, drawRect_.bottom + 1}, 0);
  } else {
    // Without colour the backgrounds print white (only the drawing turns black).
    dc.FillSolidRect(printRect_, PrintInColor == 0 ? 0xFFFFFF : TrendWindowColor());
    dc.FillSolidRect(printRect_, PrintInColor == 0 ? 0xFFFFFF : ScreenColour(5));
    dc.FillSolidRect(draw::Rect{printRect_.left, printRect_.bottom, printRect_.right, printRect_.bottom + 1}, 0);
  }
  // Nothing loaded means only the backgrounds are painted, before any table is built.
  if (!IsLoaded() || Container == nullptr) return;
  // The order is required: the stage settings feed CreateStageTable's row count, which StageY
  // needs inside LookUpCodes.
  StageSettings(stages_);
  CreatePosTable();
  CreateStageTable();
  const draw::Pen oldPen = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, 0});
  const draw::Font oldFont = dc.SelectFont(PaneFont());
  const int oldRop = dc.SetROP2(draw::R2_COPYPEN);
  const int th = dc.GetTextExtent("MM").cy;

  firstEpoch_ = Container->GetEpochAt(0) + lineNo_ * epochsPerLine_;
  // Cleared so that the line's first epoch gets no connector from an epoch drawn earlier.
  prevLineFlag_ = 0;
  const int count = EpochCount();
  LookUpCodes();
  pendingBar_ = false;
  // The time scale first, so that the bars lie over its grid.
  const std::vector<LyrTrendTool::TimeScaleTick> ticks = TimeScaleTicks();
  if (!printing) timeLabels_.clear();
  // Only labels actually drawn on screen are kept in timeLabels_.
  for (const LyrTrendTool::TimeScaleTick& tick : ticks)
    if (DrawTimeTick(dc, tick, th) && !printing) timeLabels_.push_back(tick);
  for (std::int32_t e = firstEpoch_; e < firstEpoch_ + epochsPerLine_; ++e)
    if (utilityMode_ != 0 || e < count) DrawEpoch(dc, e, true);
  // The last merged bar is still pending after the loop and must be filled here.
  FlushBar(dc);
  PrintFileName(dc);
  PrintDateTime(dc);
  PrintHeader(dc);
  dc.SetROP2(oldRop);
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
}

// On screen a dotted grid line crosses the area; a tick then runs half a text line below it with
// the label under that. Returns whether the label was drawn.
bool LyrTrendStageAreaView::DrawTimeTick(draw::Dc& dc, const LyrTrendTool::TimeScaleTick& tick, int th) {
  const draw::Rect& r = Area();
  const int xt = tick.x;
  if (!Printing()) {
    const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_DOT, 1, ScreenColour(3)});
    dc.MoveTo(xt, r.top);
    dc.LineTo(xt, r.bottom - 1);
    dc.SelectPen(old);
  }
  const draw::Pen old = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, Ink(TrendTimeScaleColor())});
  dc.MoveTo(xt, r.bottom);
  dc.LineTo(xt, r.bottom + th / 2);
  dc.SelectPen(old);
  // On the screen a label that would pass the pane's right edge is left out whole; its tick
  // stays.
  if (!Printing() && xt + dc.GetTextExtent(tick.label).cx > GetClientRect().right) return false;
  const int oldBk = dc.SetBkMode(draw::TRANSPARENT);
  const draw::ColorRef oldText = dc.SetTextColor(0);
  dc.TextOut(xt, r.bottom + th / 2, tick.label);
  dc.SetTextColor(oldText);
  dc.SetBkMode(oldBk);
  return true;
}

void LyrTrendStageAreaView::DrawEpoch(draw::Dc& dc, std::int32_t epoch, bool) {
  if (Container == nullptr || !IsLoaded() || lineNo_ >= lineCount_) return;
  // GetEpochAt gives -1 for a slot with no epoch, and then nothing is drawn.
  firstEpoch_ = Container->GetEpochAt(lineNo_ * epochsPerLine_);
  if (firstEpoch_ == -1) return;
  // A shift during a screening run draws the whole line anew: with whole-pixel epochs the
  // picture is the shifted one, and the newest epoch stands at the right end.
  if (Container->GetScrollFlag(lineNo_) != 0) Container->ClearScrollFlag(lineNo_);
  if (epoch < firstEpoch_ || epoch >= firstEpoch_ + epochsPerLine_) return;
  const int code = StageOf(epoch);
  // Codes index the 256-entry table by their low byte.
  const CodeLook& look = codes_[static_cast<std::size_t>(code & 0xFF)];
  const int y = look.y;
  // Epoch 0 has no predecessor, so both prev and prevCode stay empty for it.
  const CodeLook* prev = epoch != 0 ? &codes_[static_cast<std::size_t>(StageOf(epoch - 1) & 0xFF)] : nullptr;
  const int prevCode = epoch != 0 ? StageOf(epoch - 1) : 0;
  const std::size_t slot = static_cast<std::size_t>(epoch - firstEpoch_);
  const double x1 = X(epoch);
  // posTbl_ takes the x actually used, which CursorX and the next epoch's column check read.
  posTbl_[slot] = static_cast<std::int32_t>(x1);
  if (!look.hasRecord) return;
  const double x2 = X(epoch + 1);
  const int half = look.half;
  const int r = look.row - 1;
  const int ix1 = static_cast<int>(x1);
  // Each bar is at least one pixel wide. For example, 1000 epochs over 500 px is 0.5 px each;
  // x1=10.0 and x2=10.5 give xe=11.
  const int xe = std::max(static_cast<int>(x2), ix1 + 1);
  if (slot > 0 && r >= 0) {
    const int column = ix1 - (Printing() ? printRect_.left : 0);
    if (column >= 0 && column < stageTblWidth_) {
      auto& marks = stageTbl_[static_cast<std::size_t>(column)];
      // When this epoch starts in the same pixel column as the previous slot and this row is
      // already marked there, it is skipped. For example, at 0.5 px per epoch, two epochs of one
      // stage in column 10 are drawn once.
      if (ix1 <= posTbl_[slot - 1] && marks[static_cast<std::size_t>(r)] != 0) return;
      marks[static_cast<std::size_t>(r)] = 1;
    }
  }
  // Hidden or rowless stages draw no bar, but their column mark and x were already recorded above.
  if (look.show == 0 || y < 0) return;
  // A vertical connector runs from the previous bar's bottom to this bar's top. It is drawn only
  // when both epochs show and both allow the connector; the pending bar is filled first so fills
  // stay in drawing order.
  if (prevCode != 0 && look.lineBetween != 0 && prevLineFlag_ != 0 && prev->hasRecord && prev->show != 0 &&
      prev->y >= 0) {
    const int top = std::min(y - half, prev->y + prev->half), bottom = std::max(y - half, prev->y + prev->half);
    FlushBar(dc);
    dc.FillSolidRect(draw::Rect{ix1, top, ix1 + 1, bottom}, Ink(TrendStageLineColor()));
  }
  // The early returns above skip this line, so the flag keeps the value of the last epoch that
  // reached it.
  prevLineFlag_ = look.lineBetween;
  // Bars of one stage that touch are filled as one (the same pixels, far fewer fills).
  const draw::Rect bar{ix1, y - half, xe, y + half};
  const draw::ColorRef colour = Ink(look.colour);
  // Bars merge when they have the same colour and height and the new one starts at or before the
  // pending right edge. For example, [10,11) and [11,12) become [10,12).
  if (pendingBar_ && pendingColour_ == colour && bar.top == pendingRect_.top && bar.bottom == pendingRect_.bottom &&
      bar.left <= pendingRect_.right) {
    pendingRect_.right = std::max(pendingRect_.right, bar.right);
  } else {
    FlushBar(dc);
    pendingBar_ = true;
    pendingRect_ = bar;
    pendingColour_ = colour;
  }
  // Codes 20 and above also get a strip across the top of the area, 2*half+5 pixels high.
  if (code >= 20) {
    FlushBar(dc);
    const draw::Rect& a = Area();
    dc.FillSolidRect(draw::Rect{ix1, a.top, xe, a.top + 2 * half + 5}, Ink(ScreenColour(0)));
  }
}

void LyrTrendStageAreaView::FlushBar(draw::Dc& dc) {
  if (!pendingBar_) return;
  dc.FillSolidRect(pendingRect_, pendingColour_);
  pendingBar_ = false;
}

// Precomputes the drawing details for all 256 codes, so DrawEpoch makes no table lookups per
// epoch. It needs stages_ and rowCount_ to be current. Codes without a record get a half height of
// 1 and are not shown.
void LyrTrendStageAreaView::LookUpCodes() {
  for (int code = 0; code < 256; ++code) {
    CodeLook& look = codes_[static_cast<std::size_t>(code)];
    StageRecord record{};
    look.hasRecord = LyrTrendTool::GetStageRow(code, stages_, &record) != 0;
    look.row = LyrTrendTool::GetStageRowNumber(code, stages_);
    look.y = StageY(code);
    look.half = look.hasRecord ? std::max(1, static_cast<int>(record.lineWeight) / 2) : 1;
    look.colour = record.colour;
    look.show = look.hasRecord ? record.showInHypnogram : 0;
    look.lineBetween = look.hasRecord ? record.lineBetweenStages : 0;
  }
}

// Works from drawRect_'s width per epoch. For example, a width of 600 with 120 epochs gives 5 px,
// so x=53 gives first+10. When firstEpoch_ is -1 the line's start is worked out from the container
// instead.
std::int32_t LyrTrendStageAreaView::EpochAtX(int x) const {
  const draw::Rect& r = drawRect_;
  const double width = static_cast<double>(r.right - r.left) / std::max(epochsPerLine_, 1);
  std::int32_t e = 0;
  if (firstEpoch_ == -1 && Container != nullptr)
    e = Container->GetEpochAt(0) + static_cast<std::int32_t>(x / width) + lineNo_ * epochsPerLine_;
  else
    e = static_cast<std::int32_t>(x / width + firstEpoch_);
  // A click past the last epoch stands on the last epoch.
  const int count = EpochCount();
  // With no epochs only the lower bound of 0 applies.
  if (count > 0) e = std::clamp<std::int32_t>(e, 0, count - 1);
  return std::max(e, 0);
}

void LyrTrendStageAreaView::OnMouseMove(std::uint32_t, ui::Point) {
  // The cross shape marks a pending zoom; it applies only in trend mode and while no screening run
  // is going.
  if (ScreeningRunning == 0 && TrendZoomState != 0 && utilityMode_ == 0) SetCursorShape(ui::Window::Cursor::Cross);
  else SetCursorShape(ui::Window::Cursor::Arrow);
}

void LyrTrendStageAreaView::OnLButtonDown(std::uint32_t, ui::Point client) {
  if (!IsLoaded() || ScreeningRunning == 1 || Container == nullptr) return;
  const std::int32_t e = EpochAtX(client.x);
  if (utilityMode_ != 0) {
    SetCursorEpoch(e);
    DrawCursorAll();
    return;
  }
  LyrTrendDummyView* host = TrendHost(Container->Link);
  // Zoom states 1 to 4 set the span for that state, move the cursor, clear the mode-1 marker, zoom
  // the host onto the epoch and end the zoom.
  if (TrendZoomState >= 1 && TrendZoomState <= 4) {
    SetTrendTimeScale(ZoomSpanMinutes(TrendZoomState));
    SetCursorEpoch(e);
    ResetCursorEpoch(1);
    if (host != nullptr) host->ZoomToEpoch(e);
    TrendZoomState = 0;
    return;
  }
  SetCursorEpoch(e);
  DrawCursorAll();
  // Only when ScrollDirection is 0 does a click also move the main frame to the epoch, refresh row
  // 2's stage labels in the raw view and update the frame bar's time.
  if (ScrollDirection == 0) {
    if (CMainFrame* frame = CQLM2_AnalyzerDoc::MainFrame()) {
      frame->JumpToEpoch(e, 1);
      if (LyrRawDummyView* raw = frame->RawView())
        if (LyrRawFrame* middle = raw->Row(2); middle != nullptr && middle->AreaView() != nullptr)
          middle->AreaView()->RedrawStageLabels();
      frame->UpdateFrameBarTime();
    }
  }
}

void LyrTrendStageAreaView::OnRButtonUp(std::uint32_t, ui::Point client) {
  if (ScreeningRunning == 1 || utilityMode_ != 0) return;
  // A right click while a zoom is pending cancels it instead of opening the menu.
  if (TrendZoomState != 0) {
    TrendZoomState = 0;
    return;
  }
  ui::Menu popup;
  // The menu lists span rows 0 to kHypnogramSpanFree-1.
  for (int row = 0; row < kHypnogramSpanFree; ++row)
    popup.AppendItem(HypnogramSpanTable[static_cast<std::size_t>(row)].command, HypnogramSpanText(row));
  const ui::Point screen = ClientToScreen(client);
  ui::TrackPopupMenu(popup, ui::PopupPosition{screen.x, screen.y}, this);
}

bool LyrTrendStageAreaView::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  // Commands that map to no span row go to the base view.
  const int row = HypnogramSpanRowOfCommand(ui::LowWord(wParam));
  if (row < 0) return ui::View::OnCommand(wParam, lParam);
  ApplySpan(row);
  return true;
}

void LyrTrendStageAreaView::ApplySpan(int row) {
  // The held line settings are read after the time scale is set, so any change it makes to them
  // reaches the frame.
  SetTrendTimeScale(HypnogramSpanTable[static_cast<std::size_t>(row)].minutes);
  LyrTrendDummyView* host = Container != nullptr ? TrendHost(Container->Link) : nullptr;
  if (host != nullptr && host->Frame() != nullptr)
    host->Frame()->ApplyDisplaySetting(HypnogramLinesHeld(), MinutesPerLineHeld(), TrendGraphCountHeld());
}

// ---- Printing extras ---------------------------------------------------------------------

void LyrTrendStageAreaView::PrintFileName(draw::Dc& dc) {
  // File names are printed only for utility-mode printing, just above the print area.
  if (!Printing() || utilityMode_ == 0 || Container == nullptr || Container->Link.utility == nullptr) return;
  const std::string name = Container->Link.utility->FileNameOf(fileNo_);
  const draw::Size size = dc.GetTextExtent(name);
  if (size.cx > 0) dc.TextOut(printRect_.left, printRect_.top - size.cy, name);
}

void LyrTrendStageAreaView::PrintDateTime(draw::Dc& dc) {
  // The current local time is printed, with the locale's date format, at the top right of the
  // first line only.
  if (!Printing() || lineNo_ != 0) return;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%x  %H:%M:%S", &tm);
  const int oldBk = dc.SetBkMode(draw::TRANSPARENT);
  dc.TextOut(printRect_.right - dc.GetTextExtent(text).cx, 0, text);
  dc.SetBkMode(oldBk);
}

void LyrTrendStageAreaView::PrintHeader(draw::Dc& dc) {
  // The record header is printed only for the first line in trend mode, from the document's record
  // info.
  if (!Printing() || utilityMode_ != 0 || lineNo_ != 0 || Container == nullptr) return;
  const CQLM2_AnalyzerDoc* doc = Container->Doc();
  if (doc == nullptr) return;
  // Lines are wrapped to the area width minus five "M" widths.
  const int width = printRect_.right - dc.GetTextExtent("MMMMM").cx;
  const std::vector<std::string> lines = TrendPrintHeaderLines(
      doc->RecordInfo, [&dc](const std::string& s) { return dc.GetTextExtent(s).cx; }, width);
  int y = 0;
  const int oldBk = dc.SetBkMode(draw::TRANSPARENT);
  for (const std::string& line : lines) {
    const std::size_t tab = line.find('\t');
    // When a line holds a tab, the text after it is printed 20 px after the part before it, or at
    // x=0 when that part is empty.
    if (tab != std::string::npos) {
      const std::string sex = line.substr(0, tab);
      dc.TextOut(0, y, sex);
      dc.TextOut(sex.empty() ? 0 : dc.GetTextExtent(sex).cx + 20, y, line.substr(tab + 1));
    } else {
      dc.TextOut(0, y, line);
    }
    // Each header line moves down by the text height plus 2 pixels.
    y += dc.GetTextExtent("MM").cy + 2;
  }
  dc.SetBkMode(oldBk);
}
