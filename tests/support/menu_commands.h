#pragma once
// The commands of a window's menus, as the tests that choose them walk them.
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/testing/ui_testing.h"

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

}  // namespace menuwalk
