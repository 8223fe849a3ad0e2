#pragma once
// Every command of every shown window while work that lets events through runs (called from a
// hook the work calls at a step, or from the test's own step): each menu command of each frame
// through the frame's real routing, and each push button of each modeless dialog that is not
// the work's own.
//
// Under the usual rule (WalkRule::Held) a command that would change what the work uses must be
// greyed (the update routing) and refused with a word when it still comes (sent as a key's
// command is); the commands that end the recording or the program (File > Close, File >
// Open..., the recent files, Exit) and those the work lets through on purpose stay offered, for
// they stop the work first, and are not run here.
//
// Work that records what the user does (WalkRule::Acts) lets the commands act: each command
// offered is run (the test scripts the dialogs it opens), and after each the test's check says
// what changed under the work that must not have; windows the command left open are closed by
// their close box before the next.
//
// The mouse pass (WalkOptions::mouse) then gives every view of those windows the user's mouse
// through the window system, at a spread of points where the view itself shows (its middle, its
// quarters and the middles of its edges; a tool bar's buttons are commands, walked above): a
// click, a double click, a right click, the wheel both ways and a drag. Under Held the work's `kept`
// (the recording, the video set, the outputs) must read the same after each, no modal dialog
// may open, and a right-click menu may offer no command the rule holds (each one offered is
// chosen, to show what it would do); under Acts each command of a right-click menu is chosen
// too, and `changed` is asked after each action.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"
#include "platform/ui/command.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/running_work.h"
#include "tests/support/menu_commands.h"

namespace workwalk {

// The ids of the commands that end the recording or the program (the program's standard ids).
inline bool EndsRecordingOrProgram(std::uint32_t id) {
  return id == ui::ID_FILE_NEW || id == ui::ID_FILE_OPEN || id == ui::ID_FILE_CLOSE || id == ui::ID_APP_EXIT ||
         (id >= ui::ID_FILE_MRU_FILE1 && id <= ui::ID_FILE_MRU_LAST);
}

enum class WalkRule {
  Held,  // every command but the ending ones waits for the work
  Acts,  // every command acts; nothing may change what the work uses
};

struct WalkOptions {
  WalkRule rule = WalkRule::Held;
  // Commands the work lets through on purpose besides the ending ones (its own stop, say):
  // offered, not run.
  std::set<std::uint32_t> letThrough;
  // Acts: what changed under the work after a command ("" when nothing did).
  std::function<std::string()> changed;
  // The mouse pass over the views (after the commands and buttons).
  bool mouse = false;
  // Held: what the work keeps, as a text of parts "name: value" joined by "; " (read before and
  // after each mouse action; a part that differs is a fault).
  std::function<std::string()> kept;
};

struct Walk {
  int commands = 0;  // menu commands walked
  int run = 0;       // of them, run (Acts)
  int buttons = 0;   // dialog buttons walked
  int views = 0;          // views given the mouse
  int mouseActions = 0;   // mouse actions given
  int menuCommands = 0;   // right-click menu commands chosen
  std::vector<std::string> faults;  // what a person can follow: "<window>: <command>: what happened"
};

namespace detail {

// Acts: closes the windows that showed after `before` (a dialog or window the command left
// open), as the user would by their close box.
inline void CloseOpenedSince(const std::vector<ui::Window*>& before) {
  for (ui::Window* w : testhooks::VisibleWindows())
    if (std::find(before.begin(), before.end(), w) == before.end()) testhooks::CloseByTitleBar(*w);
  testhooks::ProcessMessages();
}

// The parts of a kept text that differ ("" when none does).
inline std::string KeptDifference(const std::string& before, const std::string& after) {
  const auto parts = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t end = std::min(text.find("; ", at), text.size());
      out.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return out;
  };
  const std::vector<std::string> a = parts(before), b = parts(after);
  std::string out;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string was = i < a.size() ? a[i] : "", now = i < b.size() ? b[i] : "";
    if (was != now) out += (out.empty() ? "" : ", ") + was + " -> " + now;
  }
  return out;
}

// A view's name for a fault: its class, as the compiler spells it.
inline std::string ViewName(const ui::Window& view) {
  std::string name = typeid(view).name();
  std::size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  return name.substr(digits);
}

// Every shown view of a window of its own, itself first, its children after it (a window of
// its own that it owns is not among them).
inline void ShownViewsOf(ui::Window& window, ui::Window& top, std::vector<ui::Window*>& out,
                         const std::vector<ui::Window*>& ownWindows) {
  if (!window.IsWindowVisible()) return;
  if (&window != &top && std::find(ownWindows.begin(), ownWindows.end(), &window) != ownWindows.end()) return;
  // A tool bar's buttons are menu commands, walked as such (its Open stops the work on purpose).
  if (dynamic_cast<const ui::ToolBar*>(&window) != nullptr) return;
  out.push_back(&window);
  for (ui::Window* child : window.Children())
    if (child != nullptr && child->GetTopLevel() == &top) ShownViewsOf(*child, top, out, ownWindows);
}

// The mouse pass: see the head of this file.
inline void MousePass(const std::vector<ui::Frame*>& frames, const std::vector<ui::Dialog*>& dialogs,
                      const WalkOptions& options, Walk& walk) {
  const bool acts = options.rule == WalkRule::Acts;
  std::vector<ui::Window*> tops;
  for (ui::Frame* f : frames)
    if (f != nullptr && std::find(tops.begin(), tops.end(), f) == tops.end()) tops.push_back(f);
  for (ui::Dialog* d : dialogs) tops.push_back(d);
  const std::vector<ui::Window*> shownBefore = testhooks::VisibleWindows();
  const auto stillShown = [](const ui::Window* w) {
    const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    return std::find(shown.begin(), shown.end(), w) != shown.end();
  };
  std::set<std::pair<std::string, std::uint32_t>> chosenOnce;
  std::set<std::string> faultsSeen;
  const auto fault = [&](const std::string& what) {
    if (faultsSeen.insert(what).second) walk.faults.push_back(what);
  };
  // One action and what it left: `act` gives the mouse; `where` names it.
  const auto check = [&](const std::string& where, const std::function<void()>& act) {
    ++walk.mouseActions;
    const std::string before = options.kept ? options.kept() : "";
    const std::size_t dialogsShown = testhooks::ShownDialogs().size();
    act();
    testhooks::ProcessMessages();
    if (acts) {
      if (options.changed)
        if (const std::string what = options.changed(); !what.empty()) fault(where + ": " + what);
    } else {
      if (options.kept)
        if (const std::string what = KeptDifference(before, options.kept()); !what.empty())
          fault(where + ": changed " + what);
      if (testhooks::ShownDialogs().size() != dialogsShown)
        fault(where + ": opened dialog " + std::to_string(testhooks::ShownDialogs().back()));
    }
    CloseOpenedSince(shownBefore);
    if (acts && options.changed)
      if (const std::string what = options.changed(); !what.empty()) fault(where + " (its windows closed): " + what);
  };
  for (ui::Window* top : tops) {
    if (!stillShown(top) && dynamic_cast<ui::Frame*>(top) == nullptr) continue;
    // (A docked frame's views are those of the window it is docked in.)
    if (top->GetTopLevel() != top) continue;
    std::vector<ui::Window*> views;
    ShownViewsOf(*top, *top, views, testhooks::VisibleWindows());
    for (ui::Window* view : views) {
      // (A command of an earlier view may have closed this one.)
      std::vector<ui::Window*> now;
      ShownViewsOf(*top, *top, now, testhooks::VisibleWindows());
      if (std::find(now.begin(), now.end(), view) == now.end()) continue;
      const ui::Rect client = view->GetClientRect();
      const int w = client.Width(), h = client.Height();
      if (w < 6 || h < 6) continue;
      std::vector<ui::Rect> covered;
      for (ui::Window* child : view->Children())
        if (child != nullptr && child->GetTopLevel() == top && child->IsWindowVisible())
          covered.push_back(testhooks::RectInWindow(*child, *view));
      bool given = false;
      const std::string name = top->GetWindowText() + ": " + ViewName(*view);
      // The middle, the quarters, and the edges' middles (where strips and scroll bars lie).
      for (const ui::Point p : {ui::Point{w / 2, h / 2}, ui::Point{w / 4, h / 4}, ui::Point{3 * w / 4, h / 4},
                                ui::Point{w / 4, 3 * h / 4}, ui::Point{3 * w / 4, 3 * h / 4}, ui::Point{w / 2, 3},
                                ui::Point{w / 2, h - 4}, ui::Point{3, h / 2}, ui::Point{w - 4, h / 2}}) {
        // Only where the view itself shows: its children are views of their own.
        if (std::any_of(covered.begin(), covered.end(), [p](const ui::Rect& r) { return r.PtInRect(p); })) continue;
        if (!testhooks::ShowsAt(*view, *top, p)) continue;
        given = true;
        const std::string where = name + " at " + std::to_string(p.x) + "," + std::to_string(p.y);
        check(where + ": click", [&] { testhooks::LeftClick(*view, p); });
        check(where + ": double click", [&] { testhooks::DoubleClick(*view, p); });
        check(where + ": wheel", [&] {
          testhooks::TurnWheel(*view, p, -120);
          testhooks::TurnWheel(*view, p, 120);
        });
        const ui::Point to{std::min(w - 2, p.x + w / 5), std::min(h - 2, p.y + h / 10)};
        check(where + ": drag", [&] { testhooks::DragWithMouse(*view, p, to); });
        std::size_t menus = testhooks::PopupMenuChoices().size();
        check(where + ": right click", [&] { testhooks::RightClick(*view, p); });
        if (testhooks::PopupMenuChoices().size() == menus) continue;
        const std::vector<std::uint32_t> offered = testhooks::LastPopupMenuCommands();
        for (const std::uint32_t id : offered) {
          if (EndsRecordingOrProgram(id) || options.letThrough.count(id) != 0) continue;
          if (!chosenOnce.insert({ViewName(*view), id}).second) continue;
          const std::string item = where + ": right-click menu command " + std::to_string(id);
          if (!acts && ui::CommandDuringWork(id) == ui::DuringWork::Held) fault(item + ": offered while the work runs");
          ++walk.menuCommands;
          menus = testhooks::PopupMenuChoices().size();
          check(item, [&] {
            testhooks::AnswerPopupMenu(id);
            testhooks::RightClick(*view, p);
          });
          // No menu took the answer (the click opened none this time): it is dropped.
          if (testhooks::PopupMenuChoices().size() == menus) testhooks::Reset();
          if (!stillShown(top) && dynamic_cast<ui::Frame*>(top) == nullptr) break;
        }
      }
      if (given) ++walk.views;
    }
  }
}

}  // namespace detail

// Walks the frames given and every frame and modeless dialog that shows on its own; `own` is
// the work's own window (its buttons act).
inline Walk WalkDuringWork(std::vector<ui::Frame*> frames, const ui::Window* own, const WalkOptions& options = {}) {
  const bool acts = options.rule == WalkRule::Acts;
  Walk walk;
  std::vector<ui::Dialog*> dialogs;
  const std::vector<ui::Window*> shownBefore = testhooks::VisibleWindows();
  for (ui::Window* w : shownBefore) {
    if (auto* f = dynamic_cast<ui::Frame*>(w)) frames.push_back(f);
    else if (auto* d = dynamic_cast<ui::Dialog*>(w); d != nullptr && !d->IsModal() && w != own) dialogs.push_back(d);
  }
  const auto changedUnder = [&](const std::string& where) {
    if (!options.changed) return;
    if (const std::string what = options.changed(); !what.empty()) walk.faults.push_back(where + ": " + what);
  };
  std::set<ui::Frame*> seen;
  for (ui::Frame* frame : frames) {
    if (frame == nullptr || !seen.insert(frame).second) continue;
    const std::string title = frame->GetWindowText();
    std::set<std::uint32_t> done;
    for (const menuwalk::MenuCommand& c : menuwalk::BarCommandsOf(*frame)) {
      if (!done.insert(c.id).second) continue;
      ++walk.commands;
      const std::string where = title + ": " + c.name;
      const bool enabled = ui::QueryCommandState(*frame, c.id).IsEnabled();
      if (EndsRecordingOrProgram(c.id) || options.letThrough.count(c.id) != 0) continue;
      if (acts) {
        if (!enabled) continue;
        ++walk.run;
        frame->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(c.id), 1), 0);
        testhooks::ProcessMessages();
        changedUnder(where);
        detail::CloseOpenedSince(shownBefore);
        changedUnder(where + " (its windows closed)");
        continue;
      }
      if (enabled) walk.faults.push_back(where + ": offered while the work runs");
      const std::size_t boxes = testhooks::ShownMessageBoxes().size();
      const std::size_t dialogsShown = testhooks::ShownDialogs().size();
      frame->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(c.id), 1), 0);
      if (testhooks::ShownDialogs().size() != dialogsShown) walk.faults.push_back(where + ": ran (opened a dialog)");
      if (testhooks::ShownMessageBoxes().size() != boxes + 1)
        walk.faults.push_back(where + ": not refused with one word (" +
                              std::to_string(testhooks::ShownMessageBoxes().size() - boxes) + " boxes)");
    }
  }
  // (A window a command or button closed is no longer among those shown.)
  const auto stillShown = [](const ui::Window* d) {
    const std::vector<ui::Window*> shown = testhooks::VisibleWindows();
    return std::find(shown.begin(), shown.end(), d) != shown.end();
  };
  for (ui::Dialog* d : dialogs) {
    if (acts && !stillShown(d)) continue;
    const std::string title = d->GetWindowText();
    for (const int id : d->ControlIds()) {
      if (d->Item(id).Kind() != ui::ControlKind::Button) continue;
      ++walk.buttons;
      const std::string where = title + ": button " + std::to_string(id);
      if (acts) {
        if (!d->Item(id).IsEnabled()) continue;
        d->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(id), ui::BN_CLICKED), 0);
        testhooks::ProcessMessages();
        changedUnder(where);
        if (!stillShown(d)) break;
        continue;
      }
      const std::size_t boxes = testhooks::ShownMessageBoxes().size();
      d->SendMessage(ui::WM_COMMAND, ui::MakeLong(static_cast<std::uint16_t>(id), ui::BN_CLICKED), 0);
      if (testhooks::ShownMessageBoxes().size() != boxes + 1)
        walk.faults.push_back(where + ": not refused with one word");
    }
  }
  if (options.mouse) detail::MousePass(frames, dialogs, options, walk);
  return walk;
}

}  // namespace workwalk
