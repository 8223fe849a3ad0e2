/*
 * Keeps one process-wide rule, replaced whole by SetHeldDataRule, whose callbacks name the window
 * holding a command's or an output's data; the Refuse calls report true when one does, letting the
 * rule's refuse callback tell the user. An empty callback means nothing is held.
 */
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
  if (refuse) refuse(*holder, from, id);
  return true;
}

Window* WindowHoldingOutput(std::uint32_t data) {
  const HeldDataRule& rule = Rule();
  // Data 0 is never held.
  return data != 0 && rule.holderOfData ? rule.holderOfData(data) : nullptr;
}

bool RefuseOutputIfHeld(std::uint32_t data, Window* from) {
  Window* holder = WindowHoldingOutput(data);
  if (holder == nullptr) return false;
  const auto refuse = Rule().refuseOutput;
  if (refuse) refuse(*holder, from);
  return true;
}

void GreyHeldData(Menu& popup) {
  // Without holderOf nothing is held, so the popup is left as is.
  if (Rule().holderOf) popup.GreyCommands([](std::uint32_t id) { return WindowHoldingDataOf(id) != nullptr; });
}

}  // namespace ui
