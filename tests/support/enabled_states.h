#pragma once
// Whether each control and command of every window that shows is offered (enabled) or greyed,
// read from the program's own windows: each frame's menu commands through its update routing,
// the buttons of its tool bars, and every control of every bar, form view and modeless dialog
// in the window trees of the frames given and of every window of its own that shows. The tests
// compare what a work leaves when it ends with what a fresh start shows for the same
// recording and results.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/command.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/running_work.h"
#include "tests/support/menu_commands.h"

namespace enabledstates {

// "<window>: <what>" -> enabled.
using States = std::map<std::string, bool>;

namespace detail {

inline std::string ClassName(const ui::Window& w) {
  int status = 0;
  char* plain = abi::__cxa_demangle(typeid(w).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && plain != nullptr ? plain : typeid(w).name();
  std::free(plain);
  return name;
}

// The controls of a window and of the windows inside it (not those of its own).
inline void ControlsOf(ui::Window& window, ui::Window& top, const std::string& where, States& out) {
  if (!window.IsWindow()) return;
  const std::string name = where + (&window == &top ? "" : " > " + ClassName(window));
  if (auto* bar = dynamic_cast<ui::ToolBar*>(&window)) {
    for (int i = 0; i < bar->GetButtonCount(); ++i)
      if (const std::uint32_t id = bar->GetButtonId(i); id != 0)
        out[name + ": button " + std::to_string(id)] = bar->IsButtonEnabled(id);
  }
  if (auto* host = dynamic_cast<ui::ControlHost*>(&window)) {
    for (const int id : host->ControlIds())
      out[name + ": control " + std::to_string(id)] = host->Item(id).IsEnabled();
  }
  for (ui::Window* child : window.Children())
    if (child != nullptr && child->GetTopLevel() == &top) ControlsOf(*child, top, name, out);
}

}  // namespace detail

// The states after the message loop has gone idle (as the user sees them).
inline States Read(std::vector<ui::Frame*> frames) {
  testhooks::ProcessMessages();
  ui::RunIdleNow();
  States out;
  std::vector<ui::Window*> tops;
  for (ui::Frame* f : frames)
    if (f != nullptr) tops.push_back(f);
  for (ui::Window* w : testhooks::VisibleWindows())
    if (std::find(tops.begin(), tops.end(), w) == tops.end()) tops.push_back(w);
  for (ui::Window* top : tops) {
    const std::string name = detail::ClassName(*top);
    if (auto* frame = dynamic_cast<ui::Frame*>(top))
      for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(*frame))
        out[name + ": menu " + c.name] = ui::QueryCommandState(*frame, c.id).IsEnabled();
    // (A docked frame's bars and views lie in the window it is docked in.)
    detail::ControlsOf(*top, *top->GetTopLevel(), name, out);
  }
  return out;
}

// What differs, one line each: "<window>: <what>: greyed (a fresh start offers it)" or the other
// way; a control that only one of them shows is told too.
inline std::vector<std::string> Differences(const States& now, const States& fresh) {
  std::vector<std::string> out;
  for (const auto& [what, enabled] : now) {
    const auto f = fresh.find(what);
    if (f == fresh.end()) out.push_back(what + ": shows, a fresh start has no such control");
    else if (f->second != enabled)
      out.push_back(what + (enabled ? ": offered (a fresh start greys it)" : ": greyed (a fresh start offers it)"));
  }
  for (const auto& [what, enabled] : fresh)
    if (now.count(what) == 0) out.push_back(what + ": missing, a fresh start shows it");
  return out;
}

}  // namespace enabledstates

namespace workend {

// The first command of a frame's menus that the running work holds, given as its key would
// give it: it must be refused with one word. Its name, for the faults.
inline std::string RefuseAHeldCommand(ui::Frame& frame) {
  for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(frame)) {
    if (ui::CommandDuringWork(c.id) != ui::DuringWork::Held) continue;
    const std::size_t boxes = testhooks::ShownMessageBoxes().size();
    frame.SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(c.id), 1), 0);
    if (testhooks::ShownMessageBoxes().size() != boxes + 1) ADD_FAILURE() << c.name << ": not refused with one word";
    return c.name;
  }
  ADD_FAILURE() << "no command is held by the work";
  return {};
}

}  // namespace workend
