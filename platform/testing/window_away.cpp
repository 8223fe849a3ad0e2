// A top-level window taken from the screen and given back as the window system does it.
#include "platform/testing/window_away.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>
#include <qpa/qwindowsysteminterface.h>

#include "platform/testing/ui_testing.h"
#include "platform/ui/qt_internal.h"

namespace testhooks {
namespace {

QWindow* TopLevelOf(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  return w != nullptr ? w->window()->windowHandle() : nullptr;
}

// The toolkit's account of whether the window is exposed, as the window system's expose sets it,
// and the expose that tells it.
void Expose(QWindow* top, bool exposed) {
  qt_window_private(top)->exposed = exposed;
  QExposeEvent e(exposed ? QRegion(QRect(QPoint(0, 0), top->size())) : QRegion());
  QCoreApplication::sendEvent(top, &e);
  ProcessMessages();
}

}  // namespace

void TakeWindowFromScreen(ui::Window& window) {
  if (QWindow* top = TopLevelOf(window)) Expose(top, false);
}

void MinimiseAsTheWindowSystem(ui::Window& window) {
  QWindow* top = TopLevelOf(window);
  if (top == nullptr) return;
  QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(top, Qt::WindowMinimized);
  ProcessMessages();
}

void ShowWindowAgain(ui::Window& window) {
  QWindow* top = TopLevelOf(window);
  if (top == nullptr) return;
  if (top->windowStates().testFlag(Qt::WindowMinimized))
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(top, Qt::WindowNoState);
  Expose(top, true);
}

}  // namespace testhooks
