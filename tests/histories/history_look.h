#pragma once
// What the main window shows of a run: the picture of every pane and bar (floating ones too),
// the state of every command of the main window's, the trend window's and the workspace's
// menus, of the tool-bar buttons and of the video transport bar, and where each floating pane
// stands. Two looks are compared name by name.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/lyr_frame_bar.h"
#include "app/frame/main_frame.h"
#include "app/trend/lyr_trend_frame.h"
#include "app/trend/trend_dummy_view.h"
#include "app/video/lyr_workspace_video_frame.h"
#include "app/workspace/lyr_workspace_frame.h"
#include "app/workspace/workspace_dummy_view.h"
#include "platform/draw/image.h"
#include "tests/support/picture_difference.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dialog.h"
#include "tests/support/menu_commands.h"

namespace history {

struct Look {
  std::map<std::string, draw::Image> pictures;
  std::map<std::string, std::string> states;
};

inline std::string CommandState(ui::CommandTarget& target, std::uint32_t id) {
  ui::CmdUI c(id);
  target.OnCmdMsg(id, ui::CmdMode::Update, &c);
  std::ostringstream s;
  s << (c.IsEnabled() ? "enabled" : "greyed") << ", check " << c.Checked() << ", \"" << c.Text() << "\"";
  return s.str();
}

using pictures::Difference;

inline void AddMenuStates(Look& look, ui::Frame& frame, const std::string& owner) {
  for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(frame)) {
    // The recently used files are kept across runs by design.
    if (c.id >= ui::ID_FILE_MRU_FILE1 && c.id < ui::ID_FILE_MRU_FILE1 + 16) continue;
    look.states[owner + c.name] = CommandState(frame, c.id);
  }
}

inline void AddBarControls(Look& look, ui::DialogBar& bar, const std::string& owner) {
  if (!bar.IsWindow()) return;
  for (int id : bar.ControlIds()) {
    const ui::Control item = bar.Item(id);
    std::ostringstream s;
    s << (item.IsVisible() ? "shown" : "hidden") << ", " << (item.IsEnabled() ? "enabled" : "greyed") << ", check "
      << item.GetCheck() << ", \"" << item.GetText() << "\"";
    look.states[owner + "control " + std::to_string(id)] = s.str();
  }
}

inline std::string RectText(const ui::Rect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

inline Look Capture(CMainFrame& f) {
  Look look;
  testhooks::ProcessMessages();
  // As when the user opens a menu.
  f.OnInitMenu(f.GetMenu());
  LyrTrendDummyView* trend = f.TrendView();
  LyrWorkspaceDummyView* ws = f.WorkspaceView();
  LyrTrendFrame* trendFrame = trend != nullptr ? trend->Frame() : nullptr;
  LyrWorkspaceFrame* wsFrame = ws != nullptr ? ws->Frame() : nullptr;
  const std::pair<const char*, ui::Window*> panes[] = {
      {"wave page", f.RawView()},        {"trend pane", trend},          {"trend window", trendFrame},
      {"workspace pane", ws},            {"workspace", wsFrame},         {"standard bar", f.StandardBar},
      {"epoch bar", f.EpochBar},         {"parameter bar", f.ParameterBar}};
  for (const auto& [name, window] : panes)
    look.pictures[name] = window != nullptr ? testhooks::ShownImage(*window) : draw::Image{};
  AddMenuStates(look, f, "");
  if (trendFrame != nullptr) {
    trendFrame->OnInitMenu(trendFrame->GetMenu());
    AddMenuStates(look, *trendFrame, "[trend window] ");
    look.states["[trend window] floating"] = trendFrame->IsDocked() ? "docked" : "floating";
  }
  if (wsFrame != nullptr) {
    wsFrame->OnInitMenu(wsFrame->GetMenu());
    AddMenuStates(look, *wsFrame, "[workspace] ");
    look.states["[workspace] floating"] = wsFrame->IsDocked() ? "docked" : "floating";
  }
  if (auto* bar = dynamic_cast<ui::ToolBar*>(f.StandardBar))
    for (int i = 0; i < bar->GetButtonCount(); ++i)
      if (const std::uint32_t id = bar->GetButtonId(i); id != 0)
        look.states["[tool bar] button " + std::to_string(id)] =
            std::string(bar->IsButtonEnabled(id) ? "enabled" : "greyed") + (bar->IsButtonChecked(id) ? ", pressed" : "");
  if (ws != nullptr) {
    // The video pane as a user brings its tab forward: its window, transport bar and clock.
    LyrWorkspaceVideoFrame& video = ws->VideoPane;
    look.states["[video pane] window"] = video.IsWindow() ? "made" : "none";
    look.states["[video pane] floating"] = video.Docked != 0 ? "docked" : "floating";
    look.pictures["video pane"] = video.IsWindow() ? testhooks::RenderWindow(video) : draw::Image{};
    look.states["[video pane] playing"] = video.Playing ? "playing" : "stopped";
    look.states["[video pane] file open"] = video.FileOpen ? "yes" : "no";
    look.states["[video pane] video"] = ws->Video.IsVideoAttached() ? "attached" : "none";
    AddBarControls(look, video.Bar(), "[video pane] ");
    if (LyrWorkspaceVideoTimeView* clock = video.TimeBar()) look.states["[video pane] clock"] = clock->LastText;
  }
  return look;
}

// The differences of a look after a history from a fresh program's, one a line. With
// QLM_SCREENSHOT_DIR set, the two pictures of each difference go there, named from `stem`.
inline std::vector<std::string> Compare(const Look& after, const Look& fresh, const std::string& stem = {}) {
  std::vector<std::string> out;
  for (const auto& [name, picture] : fresh.pictures) {
    const auto it = after.pictures.find(name);
    const draw::Image none;
    const draw::Image& mine = it != after.pictures.end() ? it->second : none;
    const std::string d = Difference(mine, picture);
    if (d.empty()) continue;
    out.push_back("the " + name + " differs from a fresh program's: " + d);
    if (const char* dir = std::getenv("QLM_SCREENSHOT_DIR"); dir != nullptr && !stem.empty()) {
      std::string file = std::string(dir) + "/" + stem + " " + name;
      for (char& ch : file)
        if (ch == ' ') ch = '_';
      if (!mine.IsNull()) mine.SavePng(file + "_after.png");
      if (!picture.IsNull()) picture.SavePng(file + "_fresh.png");
    }
  }
  for (const auto& [name, state] : fresh.states) {
    const auto it = after.states.find(name);
    if (it == after.states.end() || it->second != state)
      out.push_back(name + " is " + (it == after.states.end() ? "missing" : it->second) + " after the history, " +
                    state + " in a fresh program");
  }
  for (const auto& [name, state] : after.states)
    if (fresh.states.count(name) == 0) out.push_back(name + " is only there after the history (" + state + ")");
  return out;
}

}  // namespace history
