#pragma once
// What a time-point panel's time field shows, "HH:MM:SS".
#include <cstdio>
#include <string>

#include "app/widgets/lyr_dlg_time_point.h"
#include "platform/ui/dialog.h"

namespace paneltime {

inline std::string TimeText(const ui::Dialog& panel) {
  const ui::DateTime t = panel.Item(IDC_TP_TIME).GetDateTime();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

}  // namespace paneltime
