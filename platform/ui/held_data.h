#pragma once
// Windows of the program that hold some of its data while they are open (they took copies to
// put back at their Cancel, or edit the data in place), and the one rule that keeps every
// command off those data. The application knows which window holds what and installs the
// rule; the platform asks it wherever a command meets the routing: every frame's
// Frame::OnCmdMsg (menus, tool bars, keys, dialog bars), and every popup menu it tracks, the
// menus whose choice their own window handles (TPM_RETURNCMD) included. A held command is
// greyed, and refused with a word naming the window when it arrives anyway.
#include <cstdint>
#include <functional>

namespace ui {

class Menu;
class Window;

struct HeldDataRule {
  // The open window that holds what command `id` would change; null when none does (a
  // window's own command, which brings it forward, is never held by it).
  std::function<Window*(std::uint32_t id)> holderOf;
  // Tells the user that command `id` from `from` (null when unknown) was refused because
  // `holder` holds what it would change or write out.
  std::function<void(Window& holder, Window* from, std::uint32_t id)> refuse;
  // The open window that holds some of `data` (kinds of data the application names, one bit
  // each), null when none does.
  std::function<Window*(std::uint32_t data)> holderOfData;
  // Tells the user that an output from `from` (null when unknown) was refused because `holder`
  // holds some of what it would write out.
  std::function<void(Window& holder, Window* from)> refuseOutput;
};

// Installs the rule (an empty rule removes it).
void SetHeldDataRule(HeldDataRule rule);
// The window that holds what command `id` would change, null when none or no rule.
Window* WindowHoldingDataOf(std::uint32_t id);
// When a window holds what command `id` would change: the user is told and true is returned
// (the caller runs nothing). False otherwise.
bool RefuseIfHeld(std::uint32_t id, Window* from);
// Where data leave the program (a file, the clipboard, a printed text): when an open window
// holds some of `data`, the user is told and true is returned (the caller writes nothing).
// False when none does, or no rule is installed.
bool RefuseOutputIfHeld(std::uint32_t data, Window* from);
// The window that holds some of `data`, null when none or no rule.
Window* WindowHoldingOutput(std::uint32_t data);
// Greys every item of `popup` (its sub-menus included) that a holding window holds.
void GreyHeldData(Menu& popup);

}  // namespace ui
