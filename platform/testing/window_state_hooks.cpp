// Test hooks for the state of top-level windows.
#include "platform/testing/window_state_hooks.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <map>

#include "platform/ui/qt_internal.h"

namespace testhooks {
namespace {

// Finds the visible top-level widget whose window-system id is nativeId, skipping any with no
// window handle; null when none matches or no application object exists yet, which each hook below
// turns into its empty answer.
QWidget* ShownTop(std::uint64_t nativeId) {
  if (QApplication::instance() == nullptr) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowHandle() != nullptr && static_cast<std::uint64_t>(w->winId()) == nativeId) return w;
  return nullptr;
}

// Counts the times the toolkit tells a top-level window it is not exposed, and the times it
// tells one of the program's own windows (no popup or tip) that a part of it is exposed.
class ExposeCounter : public QObject {
 public:
  // Only counts: it returns false on every event, so each still reaches its window.
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::Expose || !obj->isWindowType()) return false;
    const auto* window = static_cast<QWindow*>(obj);
    // Not-exposed events are counted per window, while exposures are one total across all the
    // program's windows.
    if (!window->isExposed()) ++notExposed[window];
    else if (window->type() != Qt::Popup && window->type() != Qt::ToolTip) ++exposed;
    return false;
  }
  std::map<const QWindow*, int> notExposed;
  int exposed = 0;
};

// Created and installed application-wide on the first call made once an application object exists,
// so counting starts there; a call before that returns null and tries again next time.
ExposeCounter* Exposes() {
  static ExposeCounter* counter = nullptr;
  if (counter == nullptr && QApplication::instance() != nullptr) {
    counter = new ExposeCounter;
    QApplication::instance()->installEventFilter(counter);
  }
  return counter;
}

}  // namespace

int ExposedCount() {
  const ExposeCounter* counter = Exposes();
  return counter == nullptr ? 0 : counter->exposed;
}

int NotExposedCount(std::uint64_t nativeId) {
  const ExposeCounter* counter = Exposes();
  QWidget* top = ShownTop(nativeId);
  if (counter == nullptr || top == nullptr) return 0;
  // Looked up by the handle of the window shown now, so a window that is not shown reads 0
  // whatever was counted for it.
  const auto it = counter->notExposed.find(top->windowHandle());
  return it == counter->notExposed.end() ? 0 : it->second;
}

bool RedrawWhole(std::uint64_t nativeId) {
  QWidget* top = ShownTop(nativeId);
  if (top == nullptr) return false;
  // Only schedules a paint of the whole widget; the drawing happens when the event loop runs.
  top->update();
  return true;
}

bool RefitTimesOver(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  if (w == nullptr) return true;
  // The re-fit counts as running while the top-level window has a direct child timer of that name;
  // a window with no widget counts as over.
  return w->window()->findChild<QTimer*>(QStringLiteral("qlmRefitTimes"), Qt::FindDirectChildrenOnly) == nullptr;
}

bool ClickTitleBarMaximiseBox(std::uint64_t nativeId) {
  QWidget* top = ShownTop(nativeId);
  if (top == nullptr) return false;
  QWindow* handle = top->windowHandle();
  // XOR flips only the maximised bit and keeps the others: maximised becomes normal, and normal
  // becomes maximised.
  handle->setWindowStates(handle->windowStates() ^ Qt::WindowMaximized);
  return true;
}

std::string AppliedWindowState(std::uint64_t nativeId) {
  QWidget* top = ShownTop(nativeId);
  if (top == nullptr) return {};
  const Qt::WindowStates s = top->windowHandle()->windowStates();
  // The order decides mixed states: minimised wins over full screen, and full screen over
  // maximised.
  if (s & Qt::WindowMinimized) return "minimised";
  if (s & Qt::WindowFullScreen) return "full screen";
  if (s & Qt::WindowMaximized) return "maximised";
  return "normal";
}

ui::Rect ClientAreaOf(std::uint64_t nativeId) {
  QWidget* top = ShownTop(nativeId);
  if (top == nullptr) return {};
  const QRect g = top->geometry();
  // Width and height become right and bottom edges: 800x600 at (10,20) gives {10,20,810,620}.
  return ui::Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

ui::Point FrameCornerOnScreen(std::uint64_t nativeId) {
  QWidget* top = ShownTop(nativeId);
  if (top == nullptr) return {};
  const QPoint corner = top->mapToGlobal(QPoint(0, 0));
  const QMargins m = top->windowHandle()->frameMargins();
  // Client origin minus frame margins gives the frame's corner: an origin of (100,130) with
  // margins of 5 left and 30 top gives (95,100).
  return ui::Point{corner.x() - m.left(), corner.y() - m.top()};
}

bool OffersMinimiseOrMaximise(std::uint64_t nativeId) {
  QWidget* top = ShownTop(nativeId);
  if (top == nullptr) return false;
  const Qt::WindowFlags flags = top->windowHandle()->flags();
  // A frameless window offers no boxes; otherwise explicit button hints count, and without
  // CustomizeWindowHint the default decorations count.
  if (flags & Qt::FramelessWindowHint) return false;
  return (flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) != 0 ||
         !(flags & Qt::CustomizeWindowHint);
}

}  // namespace testhooks
