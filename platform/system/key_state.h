#pragma once
// State of modifier keys at the moment of the call (for example "defaults are used while
// Ctrl is held" at start-up).
#include <functional>
#include <optional>

namespace sys {

enum class VirtualKey : int { Shift = 0x10, Control = 0x11, Menu = 0x12 };

// Whether the key is held. Without a GUI application and without a source that knows the key:
// not held.
bool IsKeyDown(VirtualKey key);

// Where the state of the keys comes from: the keyboard, through the toolkit, unless a source is
// put in its place (a replayed session, a test). The source answers the keys it knows and leaves
// the others (nullopt) to the keyboard. An empty function gives every key back to the keyboard.
using KeyStateSource = std::function<std::optional<bool>(VirtualKey key)>;
void SetKeyStateSource(KeyStateSource source);

}  // namespace sys
