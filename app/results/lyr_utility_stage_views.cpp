/*
 * Lays out and drives the two columns of the comparison window, sharing the frame's file set as
 * their only source of counts, epochs and names. The left column owns one band per slot, each band
 * a stack of trend line panes. All bands share one scroll bar whose position is in epochs of the
 * file with the longest epoch and is converted to each file's own epochs. The right column owns
 * one stage graph per slot, placed with the same band-height formula so that the rows of the two
 * columns line up. A band is listed in the frame's StageAreas while it exists and is taken out of
 * that list before it is destroyed.
 */
#include "app/results/lyr_utility_stage_views.h"

#include <algorithm>
#include <cstdlib>

#include "app/stored_settings/frame_globals.h"
#include "app/stored_settings/program_settings.h"
#include "app/results/hypnogram_printing.h"
#include "app/results/lyr_utility_hypnogram_frame.h"
#include "app/trend/lyr_trend_hypno_print.h"
#include "app/workspace/lyr_workspace_stage_graph_view.h"
#include "app/workspace/workspace_settings.h"
#include "platform/draw/dc.h"
#include "platform/draw/image.h"
#include "platform/res/resource_store.h"
#include "platform/system/file_system.h"
#include "platform/ui/message_box.h"

namespace {
// The pen for screen and colour printing; a black-and-white print uses 0 instead.
constexpr draw::ColorRef kTextPen = 0x010000;  // red 0, green 0, blue 1

// Height and width of "MM" in a font.
draw::Size MmExtent(const draw::Font& font) {
  // Measures on a 1x1 image, so the extent depends only on the font and no window is needed.
  draw::Image probe(1, 1, 32);
  draw::Dc dc(probe);
  dc.SelectFont(font);
  return dc.GetTextExtent("MM");
}
}  // namespace

// ---- A file's band -----------------------------------------------------------------------------

int LyrUtilityStageAreaDummyView::OnCreate() {
  // The axis and line panes must exist before their window texts can be set.
  CreateAxisViews();
  for (int i = 0; i < kLineSlots; ++i) {
    if (LyrTrendStageAreaAxisView* axis = AxisView(i); axis != nullptr && axis->IsWindow())
      axis->SetWindowText("LyrUtilityStageAreaAxisView");
    if (LyrTrendStageAreaView* line = LineView(i); line != nullptr && line->IsWindow())
      line->SetWindowText("LyrUtilityStageAreaView");
  }
  return 0;
}

void LyrUtilityStageAreaDummyView::OnSize(std::uint32_t, int, int) { LayoutLines(); }

void LyrUtilityStageAreaDummyView::LayoutLines() {
  if (!IsWindow()) return;
  const ui::Rect r = GetClientRect();
  // A line count of 0 or less still gives one line, so the height is never divided by zero.
  // Example: height 300 and 4 lines give h 75, with lines at y 0, 75, 150 and 225.
  const int lines = std::clamp(LineCount(), 1, kLineSlots);
  const int h = r.Height() / lines;
  for (int i = 0; i < kLineSlots; ++i) {
    LyrTrendStageAreaAxisView* axis = AxisView(i);
    if (axis == nullptr || !axis->IsWindow()) continue;
    // Unused line panes are moved to a degenerate rectangle instead of being destroyed, so a
    // larger line count can reuse them.
    if (i < lines) axis->MoveWindow(draw::RectFromSize(0, i * h, r.Width(), h));
    else axis->MoveWindow(ui::Rect{-1, -1, -1, -1});
    // Each pane is resized directly, with a zero size for the unused ones.
    axis->OnSize(0, i < lines ? r.Width() : 0, i < lines ? h : 0);
  }
}

// ---- Scroll bar --------------------------------------------------------------------------------

void LyrUtilityHypnogramScrollBar::OnReflectedScroll(unsigned code, int thumbPos) {
  // The arrows stay disabled: only page moves and the thumb scroll.
  if (code == ui::SB_LINELEFT || code == ui::SB_LINERIGHT) return;
  // The arrows are disabled again after the base class has handled the scroll.
  LyrUtilityScrollBar::OnReflectedScroll(code, thumbPos);
  EnableScrollBarArrows(ui::ESB_DISABLE_BOTH);
}

void LyrUtilityHypnogramScrollBar::OnScrollChanged(unsigned code, std::int32_t) {
  if (Host == nullptr) return;
  // Thumb tracking is ignored, so the bands refill only on a page move or when the thumb is
  // released.
  if (code != ui::SB_PAGELEFT && code != ui::SB_PAGERIGHT && code != ui::SB_THUMBPOSITION) return;
  Host->ScrollTo(Info().nPos);
}

// ---- Left column -------------------------------------------------------------------------------

LyrUtilityStageDummyView::~LyrUtilityStageDummyView() { RemoveAllFileLines(); }

int LyrUtilityStageDummyView::OnCreate() {
  MenuFont = draw::Font(draw::GetSystemLogFont(draw::SystemFont::Menu));
  ScrollBar.Host = this;
  // Arrows are disabled only when the bar was created.
  if (ScrollBar.CreateBar(nullptr, ui::Rect{}, this) != 0) ScrollBar.EnableScrollBarArrows(ui::ESB_DISABLE_BOTH);
  return 0;
}

void LyrUtilityStageDummyView::OnSize(std::uint32_t, int, int) { LayoutFileLines(); }

// One and a half times the "MM" height, e.g. 16 gives 24.
int LyrUtilityStageDummyView::TitleHeight() const { return MmExtent(MenuFont).cy * 3 / 2; }

int LyrUtilityStageDummyView::BandHeight() const {
  const int count = Owner != nullptr ? Owner->Files.Count() : 0;
  // No file: no band, and nothing to divide by.
  if (count <= 0 || !IsWindow()) return 0;
  // Example: a client height of 450 with 3 files gives (450 - 18) / 3 = 144 per band, title strip
  // included.
  return (GetClientRect().Height() - kBottomStrip) / count;
}

LyrUtilityStageAreaDummyView* LyrUtilityStageDummyView::Band(int slot) const {
  return slot >= 0 && slot < kUtilityFileSlots ? bands_[static_cast<std::size_t>(slot)].get() : nullptr;
}

void LyrUtilityStageDummyView::AddFileLines(int fileNo, int minutes, int epochTime, int epochCount) {
  // fileNo counts from 1, slots from 0.
  const int slot = fileNo - 1;
  if (slot < 0 || slot >= kUtilityFileSlots || Owner == nullptr) return;
  (void)epochCount;
  // An earlier band in the slot is replaced rather than kept.
  RemoveFileLines(slot);
  auto band = std::make_unique<LyrUtilityStageAreaDummyView>();
  band->Link.utility = Owner;
  band->SetUtilityMode(1);
  band->SetFileNo(slot);
  band->SetLineTime(minutes);
  band->SetEpochTime(epochTime);
  // On failure the new band is freed and the slot stays empty, and the frame's list is left
  // unchanged.
  if (!band->CreateView(this, 100 + slot, ui::CreateContext{})) {
    ui::MessageBox("LyrUtilityStageDummyView::AddFileLines");
    return;
  }
  band->SetWindowText("LyrUtilityStageAreaDummyView");
  // The frame keeps only a plain pointer while bands_ owns the band, so RemoveFileLines must erase
  // it from the list before freeing the band.
  Owner->StageAreas.push_back(band.get());
  bands_[static_cast<std::size_t>(slot)] = std::move(band);
  LayoutFileLines();
}

void LyrUtilityStageDummyView::RemoveFileLines(int slot) {
  auto* band = Band(slot);
  if (band == nullptr) return;
  if (Owner != nullptr) std::erase(Owner->StageAreas, static_cast<ui::Window*>(band));
  if (band->IsWindow()) band->DestroyWindow();
  bands_[static_cast<std::size_t>(slot)].reset();
}

void LyrUtilityStageDummyView::RemoveAllFileLines() {
  for (int slot = 0; slot < kUtilityFileSlots; ++slot) RemoveFileLines(slot);
}

void LyrUtilityStageDummyView::RebuildFileLines(int minutes) {
  // The display minutes are passed only when a band is created, so every band is rebuilt and the
  // view returns to the start.
  RemoveAllFileLines();
  if (Owner == nullptr) return;
  for (int slot = 0; slot < Owner->Files.Count(); ++slot) {
    const UtilityResultFileRec* f = Owner->Files.File(slot);
    AddFileLines(slot + 1, minutes, f->epochTime, f->epochCount);
  }
  ScrollPosition = 0;
  ScrollTo(0);
}

void LyrUtilityStageDummyView::LayoutFileLines() {
  if (!IsWindow()) return;
  const ui::Rect r = GetClientRect();
  const draw::Size mm = MmExtent(MenuFont);
  if (ScrollBar.IsWindow()) {
    // The day under the bands stays readable left of the bar.
    const int x = std::max(2 * mm.cx + 1, DayTitleWidth() + 10);
    // The bar sits in the bottom strip, 17 high, right of the day title. Example: an "M" width of
    // 20 and a title of 150 give x 160. The right edge is never left of x.
    ScrollBar.MoveWindow(ui::Rect{x, r.bottom - kBottomStrip, std::max(x, r.right), r.bottom - kBottomStrip + 17});
  }
  const int band = BandHeight();
  const int t = TitleHeight();
  for (int slot = 0; slot < kUtilityFileSlots; ++slot) {
    LyrUtilityStageAreaDummyView* b = Band(slot);
    if (b == nullptr || !b->IsWindow()) continue;
    // The band starts below its title strip and its height is band minus title, at least 0. With
    // no files the bands are not moved.
    if (band > 0) b->MoveWindow(draw::RectFromSize(0, slot * band + t, r.Width(), std::max(0, band - t)));
    b->LayoutLines();
  }
  // Repaints the file names and the day title drawn by OnDraw.
  Invalidate(false);
}

std::string LyrUtilityStageDummyView::DayTitle() const {
  LyrUtilityStageAreaDummyView* first = Band(0);
  if (first == nullptr) return {};
  // Uses the first band's first shown epoch, so the date follows the scroll.
  return res::LoadString(kStrDay) + " " + first->GetEpochTimeText(first->GetEpochAt(0));
}

int LyrUtilityStageDummyView::DayTitleWidth() const {
  const std::string title = DayTitle();
  if (title.empty()) return 0;
  draw::Image probe(1, 1, 32);
  draw::Dc dc(probe);
  dc.SelectFont(MenuFont);
  return dc.GetTextExtent(title).cx;
}

void LyrUtilityStageDummyView::UpdateScrollRange() {
  if (Owner == nullptr) return;
  const UtilityResultFiles& files = Owner->Files;
  int e = 0;
  long long d = 0;
  ScrollFile = 0;
  for (int slot = 0; slot < files.Count(); ++slot) {
    const UtilityResultFileRec* f = files.File(slot);
    // The strict comparison makes the first file with the longest epoch the scroll file.
    if (f->epochTime > e) {
      e = f->epochTime;
      ScrollFile = slot;
    }
    // Length in seconds, computed in long long so that epoch time times count cannot overflow int.
    d = std::max<long long>(d, static_cast<long long>(f->epochTime) * f->epochCount);
  }
  // No files, or no positive epoch time: empty range and nothing to divide by.
  if (e <= 0) {
    ScrollLength = 0;
    ScrollBar.SetBarRange(0, 1, 0);
    ScrollBar.EnableScrollBarArrows(ui::ESB_DISABLE_BOTH);
    return;
  }
  // Example: files of 30 s x 960 and 20 s x 1800 give e 30, d max(28800, 36000) = 36000, and a
  // length of 1200 scroll-file epochs.
  ScrollLength = static_cast<int>(d / e);
  const int lines = std::clamp<int>(HypnogramSettingWord, 1, LyrTrendStageAreaDummyView::kLineSlots);
  // Epochs per line times lines. Example: 60 minutes, 30 s and 4 lines give 120 * 4 = 480. The
  // division happens before the multiplication.
  const int page = Owner->m_TimeScaleMinutes * 60 / e * lines;
  ScrollBar.SetBarRange(ScrollLength - 1, page, ScrollPosition);
  ScrollBar.EnableScrollBarArrows(ui::ESB_DISABLE_BOTH);
}

void LyrUtilityStageDummyView::ScrollTo(int position) {
  if (Owner == nullptr) return;
  // Negative positions are clamped to 0. There is no upper clamp here.
  ScrollPosition = std::max(position, 0);
  const UtilityResultFiles& files = Owner->Files;
  int e = 0;
  for (int slot = 0; slot < files.Count(); ++slot) e = std::max(e, files.File(slot)->epochTime);
  for (int slot = 0; slot < files.Count(); ++slot) {
    LyrUtilityStageAreaDummyView* b = Band(slot);
    const int own = files.File(slot)->epochTime;
    if (b == nullptr || own <= 0) continue;
    // Converts the position to this file's epochs through the same time. Example: position 100, e
    // 30 and own 20 give 150, both 3000 s.
    b->FillFrom(static_cast<std::int32_t>(static_cast<long long>(ScrollPosition) * e / own));
  }
  RedrawLines();
  // The layout pass also invalidates the column, so the day title follows the new first epoch.
  LayoutFileLines();
}

void LyrUtilityStageDummyView::RedrawLines() {
  for (int slot = 0; slot < kUtilityFileSlots; ++slot) {
    LyrUtilityStageAreaDummyView* b = Band(slot);
    if (b == nullptr) continue;
    for (int i = 0; i < LyrTrendStageAreaDummyView::kLineSlots; ++i) {
      if (LyrTrendStageAreaAxisView* axis = b->AxisView(i); axis != nullptr && axis->IsWindow()) axis->Invalidate(false);
      if (LyrTrendStageAreaView* line = b->LineView(i); line != nullptr && line->IsWindow()) line->Invalidate(false);
    }
  }
}

void LyrUtilityStageDummyView::OnDraw(draw::Dc& dc) {
  // When printing, the background is not filled, file names are skipped, the print font is used
  // and the scroll range is left alone.
  const bool printing = PrintTarget == 2;
  const ui::Rect r = GetClientRect();
  const int count = Owner != nullptr ? Owner->Files.Count() : 0;
  // With no file only the background is drawn, and the scroll range is reset to empty.
  if (count == 0) {
    if (!printing) dc.FillSolidRect(r, draw::GetSysColor(draw::COLOR_WINDOW));
    UpdateScrollRange();
    return;
  }
  if (!printing) dc.FillSolidRect(r, draw::GetSysColor(draw::COLOR_BTNFACE));
  const draw::Pen oldPen = dc.SelectPen(draw::Pen{draw::PS_SOLID, 1, printing && PrintInColor == 0 ? 0 : kTextPen});
  const draw::Font oldFont = dc.SelectFont(printing ? PrintFont() : MenuFont);
  const int oldBk = dc.SetBkMode(draw::TRANSPARENT);
  const int th = dc.GetTextExtent("MM").cy;
  // The day title sits at the bottom left, 5 px in from both edges.
  dc.TextOut(r.left + 5, r.bottom - 5 - th, DayTitle());
  if (!printing) {
    const int band = BandHeight();
    const int t = TitleHeight();
    for (int slot = 0; slot < count; ++slot)
      dc.TextOut(r.left + 5, slot * band + t - th * 5 / 4, Owner->FileNameOf(slot));
  }
  dc.SetBkMode(oldBk);
  dc.SelectFont(oldFont);
  dc.SelectPen(oldPen);
  if (!printing) UpdateScrollRange();
}

// ---- Right column ------------------------------------------------------------------------------

LyrUtilityStageGraphDummyView::~LyrUtilityStageGraphDummyView() {
  for (int slot = 0; slot < kUtilityFileSlots; ++slot) RemoveStageGraph(slot);
}

LyrWorkspaceStageGraphView* LyrUtilityStageGraphDummyView::Graph(int slot) const {
  return slot >= 0 && slot < kUtilityFileSlots ? graphs_[static_cast<std::size_t>(slot)].get() : nullptr;
}

int LyrUtilityStageGraphDummyView::TitleHeight() const {
  const draw::LogFont lf = draw::GetSystemLogFont(draw::SystemFont::Menu);
  // The font height is taken absolutely because a logical font height can be negative.
  return std::abs(lf.height) * 3 / 2;
}

void LyrUtilityStageGraphDummyView::BindViews() {
  if (Owner == nullptr) return;
  for (int slot = 0; slot < kUtilityFileSlots; ++slot) {
    LyrWorkspaceStageGraphView* g = Graph(slot);
    UtilityResultFileRec* f = Owner->Files.File(slot);
    if (g == nullptr || f == nullptr) continue;
    // Every value and callback is tied to the slot, not to a file record, so this must run again
    // after graphs or files change slots.
    g->UtilitySlot = slot;
    g->Utility.stageType = &f->stageType;
    g->Utility.epochSeconds = f->epochTime;
    g->Utility.lastEpoch = f->epochCount - 1;
    LyrUtilityHypnogramFrame* owner = Owner;
    // Reads the stage type on each call, so a changed setup applies without rebinding.
    g->Utility.stageOf = [owner, slot](int e) {
      StageTypeParam st;
      owner->GetStageTypeParam(slot, st);
      return owner->GetStage(slot, st.stageType, e, 0);
    };
    g->Utility.epochLabel = [owner, slot](int e) { return owner->GetEpochTimeString(slot, e); };
    g->Utility.epochMoment = [owner, slot](int e) { return owner->GetEpochMoment(slot, e); };
  }
}

void LyrUtilityStageGraphDummyView::AddStageGraph(int slot) {
  if (slot < 0 || slot >= kUtilityFileSlots || Owner == nullptr) return;
  const UtilityResultFileRec* f = Owner->Files.File(slot);
  if (f == nullptr) return;
  RemoveStageGraph(slot);
  auto g = std::make_unique<LyrWorkspaceStageGraphView>();
  g->UtilityMode = 1;
  g->FirstEpoch = 0;
  // A new graph spans all of the file's epochs until SetEpochRange narrows it.
  g->LastEpoch = f->epochCount;
  bool any = false;
  // Stage choices come from the stored stage-graph setting.
  for (int i = 0; i < kStageGraphItems; ++i) {
    g->StageItemFlags[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(StageGraphStageFlag(i));
    any = any || g->StageItemFlags[static_cast<std::size_t>(i)] != 0;
  }
  // Nothing chosen yet: every stage of the file's type, so that the graph shows something.
  if (!any)
    for (int i = 0; i < StageGraphItemCount(f->stageType.stageType); ++i) g->StageItemFlags[static_cast<std::size_t>(i)] = 1;
  // On failure the slot stays empty, since any older graph was already removed.
  if (!g->CreateView(this, 100 + slot, ui::CreateContext{})) {
    ui::MessageBox("LyrUtilityStageGraphDummyView::AddStageGraph");
    return;
  }
  g->SetWindowText("LyrWorkspaceStageGraphView");
  graphs_[static_cast<std::size_t>(slot)] = std::move(g);
  // Rebinds every slot, not only the new one, and then lays out all graphs.
  BindViews();
  LayoutStageGraphs();
}

void LyrUtilityStageGraphDummyView::RemoveStageGraph(int slot) {
  LyrWorkspaceStageGraphView* g = Graph(slot);
  if (g == nullptr) return;
  if (g->IsWindow()) g->DestroyWindow();
  graphs_[static_cast<std::size_t>(slot)].reset();
}

// Example: closing slot 1 of three files passes {0, -1, 1, ...}, so graph 2 moves to slot 1 and
// graph 1 is destroyed.
void LyrUtilityStageGraphDummyView::MoveStageGraphs(const std::array<int, kUtilityFileSlots>& moves) {
  std::array<std::unique_ptr<LyrWorkspaceStageGraphView>, kUtilityFileSlots> moved;
  for (int slot = 0; slot < kUtilityFileSlots; ++slot) {
    const int to = moves[static_cast<std::size_t>(slot)];
    auto& g = graphs_[static_cast<std::size_t>(slot)];
    if (to >= 0 && to < kUtilityFileSlots) {
      moved[static_cast<std::size_t>(to)] = std::move(g);
    } else if (g) {
      if (g->IsWindow()) g->DestroyWindow();
      g.reset();
    }
  }
  graphs_ = std::move(moved);
  BindViews();
  LayoutStageGraphs();
}

void LyrUtilityStageGraphDummyView::SetEpochRange(std::int32_t startSecond, std::int32_t endSecond,
                                                  const std::array<std::uint16_t, 20>& stageItems) {
  if (Owner == nullptr) return;
  for (int slot = 0; slot < Owner->Files.Count(); ++slot) {
    LyrWorkspaceStageGraphView* g = Graph(slot);
    const UtilityResultFileRec* f = Owner->Files.File(slot);
    if (g == nullptr || f->epochTime <= 0) continue;
    // Seconds become each file's own epochs, so every graph covers the same time. Example:
    // 3600..7200 s gives 120..240 at 30 s and 180..360 at 20 s. Both ends are capped at the epoch
    // count.
    g->FirstEpoch = std::min(startSecond / f->epochTime, f->epochCount);
    g->LastEpoch = std::min(endSecond / f->epochTime, f->epochCount);
    g->StageItemFlags = stageItems;
    if (g->IsWindow()) g->Invalidate(false);
  }
}

void LyrUtilityStageGraphDummyView::LayoutStageGraphs() {
  if (!IsWindow() || Owner == nullptr) return;
  const ui::Rect r = GetClientRect();
  const int count = Owner->Files.Count();
  // Uses the left column's formula, so each graph lines up with its file's band.
  const int band = count > 0 ? (r.Height() - LyrUtilityStageDummyView::kBottomStrip) / count : 0;
  const int t = TitleHeight();
  for (int slot = 0; slot < kUtilityFileSlots; ++slot) {
    LyrWorkspaceStageGraphView* g = Graph(slot);
    // With no files the graphs are left where they are.
    if (g == nullptr || !g->IsWindow() || band <= 0) continue;
    g->MoveWindow(draw::RectFromSize(0, slot * band + t, r.Width(), std::max(0, band - t)));
    g->OnSize(0, r.Width(), std::max(0, band - t));
  }
  Invalidate(false);
}

void LyrUtilityStageGraphDummyView::OnSize(std::uint32_t, int, int) { LayoutStageGraphs(); }

void LyrUtilityStageGraphDummyView::OnDraw(draw::Dc& dc) {
  const ui::Rect r = GetClientRect();
  // Graphs cover each band below its title, so only the title strips are painted in button colour.
  dc.FillSolidRect(r, draw::GetSysColor(draw::COLOR_WINDOW));
  const int count = Owner != nullptr ? Owner->Files.Count() : 0;
  if (count <= 0) return;
  const int band = (r.Height() - LyrUtilityStageDummyView::kBottomStrip) / count;
  const int t = TitleHeight();
  for (int slot = 0; slot < count; ++slot)
    dc.FillSolidRect(draw::RectFromSize(0, slot * band, r.Width(), t), draw::GetSysColor(draw::COLOR_BTNFACE));
}
