#pragma once
// The commands of a window's menus, as the tests that choose them walk them.
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "platform/ui/control_bar.h"
#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/testing/ui_testing.h"
#include "platform/testing/ui_testing_input.h"

namespace menuwalk {

struct MenuCommand {
  std::vector<int> path;  // the bar's popup, then the sub-menus (empty for an item of the menu itself)
  std::uint32_t id = 0;
  std::string text;
  std::string name;  // the titles down to the item, without mnemonics and shortcuts: "File > Open..."
};

// A menu text as the user reads it: no mnemonic marks, no shortcut.
inline std::string PlainMenuText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') break;
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    out += text[i];
  }
  // A mnemonic written after the text: "Stop(&F)" reads "Stop".
  if (out.size() > 3 && out.back() == ')' && out[out.size() - 3] == '(') out.resize(out.size() - 3);
  return out;
}

// Every command item of a menu and of its sub-menus, in the order they show.
inline void CollectMenuCommands(const ui::Menu& menu, std::vector<int>& path, const std::string& title,
                                std::vector<MenuCommand>& out) {
  for (int i = 0; i < menu.GetItemCount(); ++i) {
    const ui::MenuItem& item = menu.ItemAt(i);
    const std::string name = title.empty() ? PlainMenuText(item.text) : title + " > " + PlainMenuText(item.text);
    if (item.kind == ui::MenuItem::Kind::Popup && item.popup) {
      path.push_back(i);
      CollectMenuCommands(*item.popup, path, name, out);
      path.pop_back();
    } else if (item.kind == ui::MenuItem::Kind::Command) {
      out.push_back({path, item.id, item.text, name});
    }
  }
}

inline std::vector<MenuCommand> MenuCommandsOf(const ui::Menu& menu) {
  std::vector<MenuCommand> commands;
  std::vector<int> path;
  CollectMenuCommands(menu, path, "", commands);
  return commands;
}

// The commands a user chooses from a frame's menu bar: those of its popups (none without a menu).
inline std::vector<MenuCommand> BarCommandsOf(ui::Frame& frame) {
  std::vector<MenuCommand> commands;
  if (frame.GetMenu() == nullptr) return commands;
  for (MenuCommand& c : MenuCommandsOf(*frame.GetMenu()))
    if (!c.path.empty()) commands.push_back(std::move(c));
  return commands;
}

// The command chosen from the frame's menu bar with the mouse: the bar's title, each sub-menu,
// the item. False when the menus do not offer it (or it is greyed).
inline bool ClickBarCommand(ui::Frame& frame, std::uint32_t id) {
  for (const MenuCommand& c : BarCommandsOf(frame))
    if (c.id == id) return testhooks::ClickMenuCommand(frame, c.path, id);
  return false;
}

// A command as the user reaches it in a frame: an item of its menu bar, a button of one of its
// tool bars, or a key of its accelerator table. The walks that must meet every command of the
// program take them from here, so that a command on a tool bar or a key alone is met too.
struct FrameCommand {
  enum class Road { Menu, ToolBar, Key };
  Road road = Road::Menu;
  std::uint32_t id = 0;
  std::string name;       // "File > Open...", "tool bar 325 button 2", "key Ctrl+O"
  std::vector<int> path;  // Menu: the popups down to the item
  int barId = 0;          // ToolBar: the bar's control-bar id
  ui::Accelerator key;    // Key: the key with its modifiers
};

inline std::string KeyName(const ui::Accelerator& a) {
  std::string name;
  if (a.ctrl) name += "Ctrl+";
  if (a.shift) name += "Shift+";
  if (a.alt) name += "Alt+";
  if ((a.vk >= 'A' && a.vk <= 'Z') || (a.vk >= '0' && a.vk <= '9')) name += static_cast<char>(a.vk);
  else name += "vk" + std::to_string(a.vk);
  return name;
}

// Every command of the frame's menu bar, tool bars and keys, each road listed apart (a command on
// two roads is listed twice).
inline std::vector<FrameCommand> FrameCommandsOf(ui::Frame& frame) {
  std::vector<FrameCommand> out;
  for (MenuCommand& c : BarCommandsOf(frame)) {
    FrameCommand f;
    f.road = FrameCommand::Road::Menu;
    f.id = c.id;
    f.name = c.name;
    f.path = std::move(c.path);
    out.push_back(std::move(f));
  }
  for (ui::ControlBar* bar : frame.ControlBars()) {
    auto* tools = dynamic_cast<ui::ToolBar*>(bar);
    if (tools == nullptr) continue;
    for (int i = 0; i < tools->GetButtonCount(); ++i) {
      const std::uint32_t id = tools->GetButtonId(i);
      if (id == 0) continue;
      FrameCommand f;
      f.road = FrameCommand::Road::ToolBar;
      f.id = id;
      f.barId = tools->GetDlgCtrlID();
      f.name = "tool bar " + std::to_string(f.barId) + " button \"" + tools->GetButtonText(id) + "\"";
      out.push_back(std::move(f));
    }
  }
  for (const ui::Accelerator& a : frame.Accelerators().Entries()) {
    FrameCommand f;
    f.road = FrameCommand::Road::Key;
    f.id = a.command;
    f.key = a;
    f.name = "key " + KeyName(a);
    out.push_back(std::move(f));
  }
  return out;
}

// Runs a command as the user gives it: a mouse click through the menus, a mouse click on the tool
// bar's button, or the key pressed in the frame. False when the road does not offer it now (greyed,
// hidden or gone).
inline bool RunFrameCommand(ui::Frame& frame, const FrameCommand& c) {
  switch (c.road) {
    case FrameCommand::Road::Menu:
      return testhooks::ClickMenuCommand(frame, c.path, c.id);
    case FrameCommand::Road::ToolBar:
      for (ui::ControlBar* bar : frame.ControlBars()) {
        auto* tools = dynamic_cast<ui::ToolBar*>(bar);
        if (tools == nullptr || tools->GetDlgCtrlID() != c.barId) continue;
        frame.UpdateControlBars();
        if (!testhooks::ClickToolBarButton(*tools, c.id)) return false;
        testhooks::ProcessMessages();
        return true;
      }
      return false;
    case FrameCommand::Road::Key:
      testhooks::SendToolkitKey(frame, c.key.vk, c.key.ctrl, c.key.alt, c.key.shift);
      testhooks::ProcessMessages();
      return true;
  }
  return false;
}

}  // namespace menuwalk
