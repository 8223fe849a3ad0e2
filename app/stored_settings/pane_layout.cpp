/*
 * Converts between the two stored splitter ratios, pixel sizes and dock states. DeriveDockStates
 * and ComputePaneSizes turn the ratios into states and sizes. StoreSplitRatiosFromPanes turns
 * dragged pane sizes back into ratios, writing only those the current dock states allow.
 */
#include "app/stored_settings/pane_layout.h"

#include <cmath>

DockStates DeriveDockStates(double rowRatio, double columnRatio) {
  DockStates states;
  if (columnRatio < 0.01) states.trend = kDockHidden;
  if (columnRatio > 0.99) states.workspace = kDockHidden;
  // The row test runs last, so a row ratio above 0.99 hides both windows whatever the column ratio
  // gave.
  if (rowRatio > 0.99) {
    states.trend = kDockHidden;
    states.workspace = kDockHidden;
  }
  return states;
}

namespace {
int ScaledSize(int size, double ratio) {
  const double scaled = std::trunc(static_cast<double>(size) * ratio);
  // A ratio read from a damaged settings file must not produce a wild size.
  if (!(scaled > 0.0)) return 0;
  // A ratio above 1 is clamped to the full size: 800 at 1.5 gives 800.
  if (scaled > static_cast<double>(size)) return size > 0 ? size : 0;
  return static_cast<int>(scaled);
}
}  // namespace

PaneSizes ComputePaneSizes(int clientWidth, int clientHeight, double rowRatio, double columnRatio) {
  PaneSizes sizes;
  sizes.rawRowHeight = ScaledSize(clientHeight, rowRatio);
  sizes.trendColumnWidth = ScaledSize(clientWidth, columnRatio);
  return sizes;
}

void StoreSplitRatiosFromPanes(DockStates states, int outerWidth, int outerHeight, int rawHeight,
                               int trendWidth, double& rowRatio, double& columnRatio) {
  // Adding 1 to both sides avoids dividing by zero for a zero-sized splitter. For example, a raw
  // height of 399 in an outer height of 799 gives 0.5.
  const double row = (rawHeight + 1.0) / (outerHeight + 1.0);
  const double column = (trendWidth + 1.0) / (outerWidth + 1.0);
  const auto t = states.trend;
  const auto w = states.workspace;
  if (t == kDockShown && w == kDockShown) {
    rowRatio = row;
    columnRatio = column;
  } else if (t == kDockShown && w == kDockFloating) {
    rowRatio = row;
    columnRatio = 1.0;
  } else if ((t == kDockShown && w == kDockHidden) || (t == kDockHidden && w == kDockShown)) {
    rowRatio = row;
  } else if (t == kDockFloating && w == kDockShown) {
    columnRatio = 0.0;
    rowRatio = row;
  } else if (t == kDockFloating && w == kDockFloating) {
    rowRatio = 1.0;
    columnRatio = 0.0;
  }
}
