#pragma once
// Stand-ins for what the system gives the program, installed through the program's own seams:
// where its folders and files lie (sys::ProgramPlaces) and which keys are held
// (sys::KeyStateSource).
#include <functional>
#include <string>

#include "platform/system/key_state.h"

namespace testhooks {

// Each sets one of the program's places and keeps the others; an empty path gives that one back
// to the usual rule.
void PlaceProgramFolder(const std::string& folder);
void PlaceUserDataFolder(const std::string& folder);
void PlaceRegistryFile(const std::string& path);

// Holds (or releases) a key for sys::IsKeyDown until ReleaseHeldKeys(); the keys not named here
// are read from the keyboard.
void HoldKey(sys::VirtualKey key, bool down);
void ReleaseHeldKeys();
// Told of every key the program asks sys::IsKeyDown about, before it is answered (an empty
// function stops it): a page read asks once a page whether Shift is held.
void WatchKeyReads(std::function<void(sys::VirtualKey)> watcher);

}  // namespace testhooks
