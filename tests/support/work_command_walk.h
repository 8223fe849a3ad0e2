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
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/testing/ui_testing.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/messages.h"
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
};

struct Walk {
  int commands = 0;  // menu commands walked
  int run = 0;       // of them, run (Acts)
  int buttons = 0;   // dialog buttons walked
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
  return walk;
}

}  // namespace workwalk
