/*
 * Keeps the test-set state of the three modifier keys in atomics and lends it to sys::IsKeyDown
 * through one key-state source. That source is installed on the first HoldKey or WatchKeyReads
 * call; a slot left at 0 falls through to the keyboard. Each Place* setter reads the program's
 * current places, changes one field and writes them all back.
 */
#include "platform/testing/system_stand_ins.h"

#include <atomic>
#include <functional>
#include <utility>
#include <optional>

#include "platform/system/program_folder.h"

namespace testhooks {
namespace {
// Per key (Shift, Control, Menu): 0 read from the keyboard, 1 released, 2 held.
std::atomic<int> gHeld[3] = {0, 0, 0};
std::function<void(sys::VirtualKey)>& Watcher() {
  static std::function<void(sys::VirtualKey)> watcher;
  return watcher;
}

// Maps Shift, Control and Menu to slots 0 to 2, counting on their order in sys::VirtualKey; any
// other key lands outside 0..2.
int Slot(sys::VirtualKey key) { return static_cast<int>(key) - static_cast<int>(sys::VirtualKey::Shift); }

void InstallKeySource() {
  // The static installs the source once; the watcher is told of every key before the answer, held
  // or not.
  static const bool installed = [] {
    sys::SetKeyStateSource([](sys::VirtualKey key) -> std::optional<bool> {
      if (Watcher()) Watcher()(key);
      const int slot = Slot(key);
      if (slot < 0 || slot > 2) return std::nullopt;
      const int held = gHeld[slot].load();
      if (held == 0) return std::nullopt;
      return held == 2;
    });
    return true;
  }();
  (void)installed;
}

template <class Set>
void Place(Set set) {
  sys::ProgramPlaces places = sys::CurrentProgramPlaces();
  set(places);
  sys::SetProgramPlaces(places);
}
}  // namespace

void PlaceProgramFolder(const std::string& folder) {
  Place([&](sys::ProgramPlaces& p) { p.programFolder = folder; });
}

void PlaceUserDataFolder(const std::string& folder) {
  Place([&](sys::ProgramPlaces& p) { p.userDataFolder = folder; });
}

void PlaceRegistryFile(const std::string& path) {
  Place([&](sys::ProgramPlaces& p) { p.registryFile = path; });
}

void HoldKey(sys::VirtualKey key, bool down) {
  const int slot = Slot(key);
  if (slot < 0 || slot > 2) return;
  InstallKeySource();
  gHeld[slot].store(down ? 2 : 1);
}

void ReleaseHeldKeys() {
  for (auto& held : gHeld) held.store(0);
}

void WatchKeyReads(std::function<void(sys::VirtualKey)> watcher) {
  InstallKeySource();
  Watcher() = std::move(watcher);
}

}  // namespace testhooks
