// The trend window zoomed to 20 minutes after a click on its scroll bar's right arrow: the
// hypnogram and the graphs moved on together, the cursor where the raw page is.
#include <cstdio>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/command.h"
#include "shots.h"

namespace {

bool ShootTrendZoomScroll(ShotContext& c) {
  LyrTrendDummyView* trend = c.frame.TrendView();
  if (trend == nullptr || trend->Frame() == nullptr) return false;
  const int items[4][2] = {{8, 0}, {1, 0}, {3, 0}, {18, 1}};
  for (int g = 0; g < 4; ++g) {
    TrendItem.category[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][0]);
    TrendItem.subItem[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(items[g][1]);
  }
  c.doc.LastScreenedEpoch = c.doc.EpochTables.EpochCount() - 1;
  trend->Frame()->ApplyDisplaySetting(1, 60, 4);
  trend->FollowRawCurrentEpoch(c.doc.CurrentEpoch);
  testhooks::ProcessMessages();
  // As a click on the hypnogram with the 20-minute zoom armed does it.
  ui::ExecuteCommand(*trend->Frame(), kCmdZoom20);
  SetTrendTimeScale(20);
  trend->ZoomToEpoch(c.doc.CurrentEpoch);
  TrendZoomState = 0;
  testhooks::ProcessMessages();
  LyrTrendScrollBar& bar = trend->StageArea.ScrollBar;
  const int before = trend->StageArea.GetEpochAt(0);
  const ui::Point arrow = testhooks::ScrollBarPartPoint(bar, testhooks::ScrollBarPart::RightArrow);
  if (arrow.x < 0 || !testhooks::MouseClick(bar, arrow)) return false;
  testhooks::ProcessMessages();
  std::printf("trend at 20 min: first epoch %d -> %d, cursor %d\n", before, trend->StageArea.GetEpochAt(0),
              trend->CursorEpoch());
  const std::string path = c.out + "/trend_zoom20_scrolled.png";
  const bool ok = testhooks::RenderWindowToPng(*trend, path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  trend->Frame()->ApplyDisplaySetting(1, 60, 4);
  return ok;
}

const ShotRegistrar kTrendZoomScroll("trend_zoom_scroll", ShootTrendZoomScroll);

}  // namespace
