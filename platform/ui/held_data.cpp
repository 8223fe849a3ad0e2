#include "platform/ui/held_data.h"

#include <utility>

#include "platform/ui/menu.h"

namespace ui {

namespace {
HeldDataRule& Rule() {
  static HeldDataRule rule;
  return rule;
}
}  // namespace

void SetHeldDataRule(HeldDataRule rule) { Rule() = std::move(rule); }

Window* WindowHoldingDataOf(std::uint32_t id) {
  const HeldDataRule& rule = Rule();
  return rule.holderOf ? rule.holderOf(id) : nullptr;
}

bool RefuseIfHeld(std::uint32_t id, Window* from) {
  Window* holder = WindowHoldingDataOf(id);
  if (holder == nullptr) return false;
  // A copy: the word may open a box whose loop lets the rule be installed anew.
  const auto refuse = Rule().refuse;
  if (refuse) refuse(*holder, from);
  return true;
}

void GreyHeldData(Menu& popup) {
  if (!Rule().holderOf) return;
  for (int i = 0; i < popup.GetItemCount(); ++i) {
    const MenuItem& item = popup.ItemAt(i);
    if (item.kind == MenuItem::Kind::Popup && item.popup) GreyHeldData(*item.popup);
    else if (item.kind == MenuItem::Kind::Command && WindowHoldingDataOf(item.id) != nullptr)
      popup.EnableItem(item.id, false);
  }
}

}  // namespace ui
