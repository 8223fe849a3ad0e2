// The trend window on the scored night: the information column with the thresholds of the
// graphs' items, the value at the cursor and the ten-key pad.
#include <cstdio>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/stored_settings/frame_globals.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_info_area_view.h"
#include "app/trend/trend_dummy_view.h"
#include "platform/testing/ui_testing.h"
#include "shots.h"

namespace {

bool ShootTrend(ShotContext& c) {
  LyrTrendDummyView* trend = c.frame.TrendView();
  if (trend == nullptr || trend->Frame() == nullptr) return false;
  // Three graphs: EMG integral, Delta %Time, SpO2 minimum.
  const int items[3][2] = {{8, 0}, {1, 0}, {18, 1}};
  for (int g = 0; g < 3; ++g) {
    TrendItem.category[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][0]);
    TrendItem.subItem[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][1]);
  }
  if (ResultModifiedState == 0) ResultModifiedState = 1;
  c.doc.LastScreenedEpoch = c.doc.EpochTables.EpochCount() - 1;
  c.frame.WorkspaceTabs.CurrentPane = 4;  // the Logic pane enables the threshold edits
  trend->Frame()->ApplyDisplaySetting(3, 120, 3);
  trend->SetCursorEpoch(-1, c.doc.CurrentEpoch);
  for (int g = 0; g < 3; ++g) {
    const TrendValue v = trend->TrendArea.Values[static_cast<std::size_t>(g)].GetTrendValue(c.doc.CurrentEpoch);
    trend->SetGraphMark(g, v.isFloat, v.value, v.floatValue);
  }
  trend->DrawCursor();
  testhooks::ProcessMessages();
  const std::string path = c.out + "/trend_window.png";
  const bool ok = testhooks::RenderWindowToPng(*trend, path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  c.frame.WorkspaceTabs.CurrentPane = 0;
  return ok;
}

const ShotRegistrar kTrend("trend", ShootTrend);

}  // namespace

namespace {

// The information column at four graphs in a 1280 x 860 window, as the program lays it out
// at its first start: each row's value readable; edits only where a row has room for them.
bool ShootInfoColumnAtFourGraphs(ShotContext& c) {
  LyrTrendDummyView* trend = c.frame.TrendView();
  if (trend == nullptr || trend->Frame() == nullptr) return false;
  const int items[4][2] = {{8, 0}, {1, 0}, {2, 0}, {18, 1}};
  for (int g = 0; g < 4; ++g) {
    TrendItem.category[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][0]);
    TrendItem.subItem[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][1]);
  }
  if (ResultModifiedState == 0) ResultModifiedState = 1;
  c.doc.LastScreenedEpoch = c.doc.EpochTables.EpochCount() - 1;
  c.frame.WorkspaceTabs.CurrentPane = 4;
  PaneRowRatio = 0.5;
  PaneColumnRatio = 0.6;
  TrendSplitRatio1 = 0.4;
  TrendSplitRatio2 = 0.7;
  c.frame.MoveWindow(ui::Rect{0, 0, 1280, 860});
  c.frame.LayoutPanes();
  testhooks::ProcessMessages();
  trend->Frame()->ApplyDisplaySetting(1, 60, 4);
  trend->FollowRawCurrentEpoch(c.doc.CurrentEpoch);
  testhooks::ProcessMessages();
  bool ok = testhooks::RenderWindowToPng(*trend, c.out + "/trend_info_4graphs.png");
  ok = testhooks::RenderWindowToPng(c.frame, c.out + "/frame_1280x860_4graphs.png") && ok;
  std::printf("%s/trend_info_4graphs.png: %s\n", c.out.c_str(), ok ? "written" : "FAILED");
  c.frame.WorkspaceTabs.CurrentPane = 0;
  c.frame.MoveWindow(ui::Rect{0, 0, 1600, 1000});
  testhooks::ProcessMessages();
  return ok;
}

const ShotRegistrar kInfoColumn("trend_info_4graphs", ShootInfoColumnAtFourGraphs);

}  // namespace
