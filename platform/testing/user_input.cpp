// Input as the window system delivers it: a press and release handed to the toolkit at the
// window's level, so popups, grabs, shortcuts and the focus take it as they take the user's.
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QWindow>

#include "platform/testing/script_state.h"

// The window system's own entry points, through which the toolkit takes input from it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace ui {
int NextUserInputStamp() {
  // Far apart: two clicks are never taken for a double click.
  static int stamp = 0;
  stamp += 1000;
  return stamp;
}

void SendUserClick(QWidget* widget, const QPoint& at, bool rightButton) {
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  if (window == nullptr) return;
  const QPointF local = QPointF(widget->mapTo(top, at));
  const QPointF global = QPointF(widget->mapToGlobal(at));
  QPointer<QWindow> guard(window);
  const Qt::MouseButton button = rightButton ? Qt::RightButton : Qt::LeftButton;
  qt_handleMouseEvent(window, local, global, button, button, QEvent::MouseButtonPress, Qt::NoModifier, NextUserInputStamp());
  if (!guard) return;
  qt_handleMouseEvent(window, local, global, Qt::NoButton, button, QEvent::MouseButtonRelease, Qt::NoModifier,
                      NextUserInputStamp());
}

void SendUserKey(QWidget* widget, int key, int modifiers, const QString& text) {
  QWindow* window = widget->window()->windowHandle();
  if (window == nullptr) return;
  QPointer<QWindow> guard(window);
  const auto mods = Qt::KeyboardModifiers(modifiers);
  qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, text, false, 1);
  if (guard) qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, text, false, 1);
}

}  // namespace ui
