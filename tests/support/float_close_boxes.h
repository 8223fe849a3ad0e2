#pragma once
// The windows of the main window that float on their own (the trend window, the workspace, the
// workspace's mark list, and the video window while a video shows), floated by their own command
// or button as the user floats them, and their close boxes pressed as the window system asks a
// window to close (the frame's own close event), while work runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/main_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/video/lyr_workspace_dlg_video_bar.h"
#include "app/video/lyr_workspace_video_frame.h"
#include "app/workspace/lyr_workspace_area_tab_ctrl.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/lyr_workspace_mark_view.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/res/resource_store.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/dock_frame.h"

namespace floatclose {

struct Floating {
  std::string name;
  ui::DockFrame* frame;
};

// Floats every window of the main window that floats, each through its own command or button;
// one that would not float is told in `faults`.
inline std::vector<Floating> FloatEvery(CMainFrame& main, std::vector<std::string>& faults) {
  std::vector<Floating> floats;
  const auto floated = [&](const char* name, ui::DockFrame* f) {
    testhooks::ProcessMessages();
    if (f == nullptr || f->IsDocked() || !f->IsWindowVisible()) faults.push_back(std::string(name) + ": did not float");
    else floats.push_back({name, f});
  };
  if (LyrTrendDummyView* trend = main.TrendView(); trend != nullptr && trend->Frame() != nullptr) {
    ui::ExecuteCommand(*trend->Frame(), kCmdTrendFloat);
    floated("the trend window", trend->Frame());
  }
  LyrWorkspaceDummyView* ws = main.WorkspaceView();
  if (ws != nullptr && ws->Frame() != nullptr) {
    ui::ExecuteCommand(*ws->Frame(), 32773);  // its View > Float
    floated("the workspace", ws->Frame());
  }
  if (LyrWorkspaceMarkView* marks = ws != nullptr ? ws->MarkView() : nullptr) {
    testhooks::ClickControl(*marks, LyrWorkspaceMarkView::kFloatId);
    floated("the mark list", main.WorkspaceTabs.MarkPane->MarkFrame());
  }
  if (ws != nullptr && ws->VideoPane.IsWindow() && ws->Video.IsVideoAttached()) {
    testhooks::ClickControl(ws->VideoPane.Bar(), LyrWorkspaceDlgVideoBar::kFloat);  // "F"
    floated("the video window", &ws->VideoPane);
  }
  return floats;
}

// FloatEvery, each window that would not float told as a failure of the test.
inline std::vector<Floating> FloatEveryOrFail(CMainFrame& main) {
  std::vector<std::string> faults;
  std::vector<Floating> floats = FloatEvery(main, faults);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  return floats;
}

enum class Fate {
  Held,   // it stays floating, and one word says that the program is at work
  Docks,  // it docks, as its own command does now, without a word
};

// Presses the close box of each floating window; what differs from `expected` is told in the
// faults, each as "<window>: what happened".
inline std::vector<std::string> PressCloseBoxes(const std::vector<Floating>& floats, Fate expected) {
  std::vector<std::string> faults;
  const std::string word = res::LoadString(63900);
  for (const Floating& f : floats) {
    if (f.frame->IsDocked()) {
      faults.push_back(f.name + ": docked before its close box was pressed");
      continue;
    }
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    testhooks::CloseByTitleBar(*f.frame);
    testhooks::ProcessMessages();
    const std::vector<testhooks::ShownBox>& shown = testhooks::ShownMessageBoxes();
    const std::size_t words = shown.size() - boxes;
    if (expected == Fate::Held) {
      if (f.frame->IsDocked() || !f.frame->IsWindowVisible()) faults.push_back(f.name + ": closed while the work runs");
      if (words != 1 || shown.back().text != word)
        faults.push_back(f.name + ": not held with one word (" + std::to_string(words) + " boxes" +
                         (words != 0 ? ", the last \"" + shown.back().text + "\")" : ")"));
    } else {
      if (!f.frame->IsDocked()) faults.push_back(f.name + ": did not dock");
      if (words != 0) faults.push_back(f.name + ": a word where its command acts: \"" + shown.back().text + "\"");
    }
  }
  return faults;
}

}  // namespace floatclose
