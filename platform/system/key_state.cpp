/*
 * Answers IsKeyDown for Shift, Control and Menu only: a source put in place is asked first, and a
 * nullopt from it falls back to the toolkit's live modifier state. The source is copied out under
 * the mutex and called after the lock is released, so a source may itself call SetKeyStateSource.
 */
#include "platform/system/key_state.h"

#include <QGuiApplication>

#include <mutex>

namespace sys {
namespace {
std::mutex gMutex;
KeyStateSource gSource;

KeyStateSource Source() {
  std::lock_guard lock(gMutex);
  return gSource;
}
}  // namespace

bool IsKeyDown(VirtualKey key) {
  if (key != VirtualKey::Shift && key != VirtualKey::Control && key != VirtualKey::Menu) return false;
  if (const KeyStateSource source = Source()) {
    if (const std::optional<bool> down = source(key)) return *down;
  }
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app == nullptr) return false;
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  switch (key) {
    case VirtualKey::Shift: return m.testFlag(Qt::ShiftModifier);
    case VirtualKey::Control: return m.testFlag(Qt::ControlModifier);
    case VirtualKey::Menu: return m.testFlag(Qt::AltModifier);
  }
  return false;
}

void SetKeyStateSource(KeyStateSource source) {
  std::lock_guard lock(gMutex);
  gSource = std::move(source);
}

}  // namespace sys
