// The hypnogram's 12-hour span chosen from its right-click menu with the raw page at the last
// epoch of the eight-hour night: the whole night is in view from its first epoch.
#include <cstdio>

#include "app/document/qlm2_analyzer_doc.h"
#include "app/frame/main_frame.h"
#include "app/stored_settings/program_settings.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/lyr_trend_stage_area.h"
#include "app/trend/trend_dummy_view.h"
#include "app/trend/trend_settings.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/messages.h"
#include "shots.h"

namespace {

// The command id with which the hypnogram's right-click menu is answered; AnswerPopupMenu hands it
// back in place of a user's choice.
constexpr std::uint32_t kCmdSpan12Hours = 33075;

bool ShootTrendSpanNight(ShotContext& c) {
  LyrTrendDummyView* trend = c.frame.TrendView();
  if (trend == nullptr || trend->Frame() == nullptr) return false;
  // Every epoch counts as screened: with n epochs in the tables, LastScreenedEpoch becomes n - 1.
  c.doc.LastScreenedEpoch = c.doc.EpochTables.EpochCount() - 1;
  trend->Frame()->ApplyDisplaySetting(1, 60, 4);
  // The raw page goes to the last epoch first, so the picture shows whether the 12-hour span still
  // starts at epoch 0 instead of following the page.
  c.frame.JumpToEpoch(c.doc.EpochTables.EpochCount() - 1, 1);
  testhooks::ProcessMessages();
  LyrTrendStageAreaView* line = trend->StageArea.LineView(0);
  if (line == nullptr) return false;
  // The answer has to be armed before the right-button-up is sent, since the menu opens while that
  // message is handled.
  testhooks::AnswerPopupMenu(kCmdSpan12Hours);
  line->SendMessage(ui::WM_RBUTTONUP, 0, static_cast<std::intptr_t>(ui::MakeLong(20, 10)));
  testhooks::ProcessMessages();
  std::printf("trend at 12 hours: first epoch %d, %d shown, cursor %d of %d epochs\n", trend->StageArea.GetEpochAt(0),
              trend->StageArea.TableSize(), trend->CursorEpoch(), c.doc.EpochTables.EpochCount());
  const std::string path = c.out + "/trend_span_12h_night.png";
  const bool ok = testhooks::RenderWindowToPng(*trend, path);
  std::printf("%s: %s\n", path.c_str(), ok ? "written" : "FAILED");
  // The setting applied before the click is applied again, replacing the span chosen from the
  // menu.
  trend->Frame()->ApplyDisplaySetting(1, 60, 4);
  return ok;
}

const ShotRegistrar kTrendSpanNight("trend_span_night", ShootTrendSpanNight);

}  // namespace
