/*
 * Keeps the wanted maximum, page and position, clamped, and writes them to the control. It skips
 * the write when nothing changed and the control still holds what the last write left there. After
 * each write it stores the control's record in onControl_ and refreshes the arrows through the
 * base class.
 */
#include "app/widgets/lyr_utility_scroll_bar.h"

#include <algorithm>

int LyrUtilityScrollBar::CreateBar(CQLM2_AnalyzerDoc* doc, const ui::Rect& rect, ui::Window* parent) {
  doc_ = doc;
  if (Create(rect, parent, kControlId) == 0) return 0;
  // Range 0..0 with a page of 1 leaves nothing to scroll.
  SetBarRange(0, 1, 0);
  return 1;
}

void LyrUtilityScrollBar::SetBarRange(int maximum, int page, int position) {
  // Clamping example: (-5, 0, 9) becomes maximum 0, page 1, position 0.
  const int newMaximum = std::max(maximum, 0);
  const int newPage = std::max(page, 1);
  const int newPosition = std::clamp(position, 0, newMaximum);
  // Panes set the range from their paint: setting an unchanged range again would repaint the bar,
  // and the pane with it, without end.
  if (shown_ && newMaximum == maximum_ && newPage == page_ && newPosition == position_ && IsWindow()) {
    ui::ScrollInfo now;
    now.fMask = ui::SIF_ALL;
    GetScrollInfo(now);
    // The control is compared field by field with onControl_, so a change made to the control from
    // elsewhere forces a rewrite.
    if (now.nMax == onControl_.nMax && now.nPage == onControl_.nPage && now.nPos == onControl_.nPos) return;
  }
  maximum_ = newMaximum;
  page_ = newPage;
  position_ = newPosition;
  // Without a window, shown_ stays false, so the next call writes even with equal values.
  shown_ = false;
  if (!IsWindow()) return;
  shown_ = true;
  ui::ScrollInfo info;
  info.fMask = ui::SIF_ALL;
  info.nMin = 0;
  info.nMax = maximum_;
  info.nPage = static_cast<std::uint32_t>(page_);
  info.nPos = position_;
  SetScrollInfo(info, true);
  onControl_.fMask = ui::SIF_ALL;
  GetScrollInfo(onControl_);
  UpdateArrowState();
}
