/*
 * Turns the platform's held-data refusal into the output gate, and puts clipboard text only
 * through that gate.
 */
#include "app/document/data_leaving.h"

#include "platform/ui/common_dialogs.h"
#include "platform/ui/held_data.h"

bool DataMayLeave(std::uint32_t data, ui::Window* from) { return !ui::RefuseOutputIfHeld(data, from); }

bool DataToClipboard(std::string_view text, std::uint32_t data, ui::Window* from) {
  // When the gate refuses, the clipboard is never touched, because && stops before the set.
  return DataMayLeave(data, from) && ui::SetClipboardText(text);
}
