// Input as the window system delivers it: a press and release handed to the toolkit at the
// window's level, so popups, grabs, shortcuts and the focus take it as they take the user's.
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "platform/testing/script_state.h"
#include "platform/ui/messages.h"

// The window system's own entry points, through which the toolkit takes input from it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace ui {
// Returns 1000, 2000, 3000 and so on in turn. ClicksAt and ClickListRowTimes put their tightly
// spaced stamps between two of these.
int NextUserInputStamp() {
  // Far apart: two clicks are never taken for a double click.
  static int stamp = 0;
  stamp += 1000;
  return stamp;
}

// Goes through the window system's entry point at the top-level window, so popups and grabs see
// the click. The press reports the button as held and the release reports none held.
void SendUserClick(QWidget* widget, const QPoint& at, bool rightButton) {
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  if (window == nullptr) return;
  const QPointF local = QPointF(widget->mapTo(top, at));
  const QPointF global = QPointF(widget->mapToGlobal(at));
  QPointer<QWindow> guard(window);
  const Qt::MouseButton button = rightButton ? Qt::RightButton : Qt::LeftButton;
  qt_handleMouseEvent(window, local, global, button, button, QEvent::MouseButtonPress, Qt::NoModifier, NextUserInputStamp());
  // The press may close the window, as a click outside a popup can, and then no release is sent.
  if (!guard) return;
  qt_handleMouseEvent(window, local, global, Qt::NoButton, button, QEvent::MouseButtonRelease, Qt::NoModifier,
                      NextUserInputStamp());
}

// Maps a key code to the toolkit's key and the text it types. Letters are lower case unless Shift
// is held, and digits ignore Shift. For example, VK_NUMPAD0 + 5 gives Key_5 with text "5" and the
// keypad modifier. Arrows and F keys type no text.
bool KeyStrokeOf(std::uint32_t vk, bool ctrl, bool shift, bool alt, KeyStroke& out) {
  KeyStroke k;
  if (vk >= '0' && vk <= '9') {
    k.key = Qt::Key_0 + static_cast<int>(vk - '0');
    k.text = static_cast<char16_t>(vk);
  } else if (vk >= 'A' && vk <= 'Z') {
    k.key = Qt::Key_A + static_cast<int>(vk - 'A');
    k.text = static_cast<char16_t>(shift ? vk : vk - 'A' + 'a');
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    k.key = Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
    k.text = static_cast<char16_t>('0' + vk - VK_NUMPAD0);
    k.modifiers |= Qt::KeypadModifier;
  } else if (vk >= VK_F1 && vk <= VK_F12) {
    k.key = Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  } else {
    switch (vk) {
      case VK_LEFT: k.key = Qt::Key_Left; break;
      case VK_RIGHT: k.key = Qt::Key_Right; break;
      case VK_UP: k.key = Qt::Key_Up; break;
      case VK_DOWN: k.key = Qt::Key_Down; break;
      case VK_PRIOR: k.key = Qt::Key_PageUp; break;
      case VK_NEXT: k.key = Qt::Key_PageDown; break;
      case VK_HOME: k.key = Qt::Key_Home; break;
      case VK_END: k.key = Qt::Key_End; break;
      case VK_RETURN: k.key = Qt::Key_Return; k.text = u'\r'; break;
      case VK_ESCAPE: k.key = Qt::Key_Escape; k.text = 27; break;
      case VK_TAB: k.key = shift ? Qt::Key_Backtab : Qt::Key_Tab; k.text = u'\t'; break;
      case VK_SPACE: k.key = Qt::Key_Space; k.text = u' '; break;
      case VK_BACK: k.key = Qt::Key_Backspace; k.text = 8; break;
      case VK_DELETE: k.key = Qt::Key_Delete; k.text = 127; break;
      // An unknown code returns false and leaves `out` untouched.
      default: return false;
    }
  }
  if (ctrl) {
    k.modifiers |= Qt::ControlModifier;
    // With Control held no text is typed. For example, 'C' with Control gives Key_C and text 0.
    k.text = 0;
  }
  if (shift) k.modifiers |= Qt::ShiftModifier;
  if (alt) k.modifiers |= Qt::AltModifier;
  out = k;
  return true;
}

// Sends a press and then, only if the window still exists, a release. Both go in at the window's
// level, so shortcuts and the focus route them.
void SendUserKey(QWidget* widget, int key, int modifiers, const QString& text) {
  QWindow* window = widget->window()->windowHandle();
  if (window == nullptr) return;
  QPointer<QWindow> guard(window);
  const auto mods = Qt::KeyboardModifiers(modifiers);
  qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, text, false, 1);
  if (guard) qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, text, false, 1);
}

}  // namespace ui
