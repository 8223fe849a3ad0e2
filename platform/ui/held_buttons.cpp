// Which mouse buttons are held, asked of the window system; the presses of a window that stops
// being shown, ended on the window system's word that it is gone (never on a toolkit's timer or
// a late frame); and the presses whose release went elsewhere, ended when a window of the
// program shows again.
#include <dlfcn.h>

#include <QApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui/qt_internal.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

std::mutex g_sourceLock;
std::function<std::optional<std::uint32_t>()> g_source;

// On Wayland: the pointer left the program's windows while the toolkit counted a button held.
// The compositor keeps the pointer on the surface a button went down on until its release, so
// it leaves only when the compositor takes it (a workspace switch, a binding of its own), and the
// release is never sent. Cleared by the next mouse event the program gets.
bool g_releaseTakenByCompositor = false;

// libxcb is loaded by the toolkit's X11 platform, the one that has the X11 native interface.
using GetSetup = const xcb_setup_t* (*)(xcb_connection_t*);
using RootsIterator = xcb_screen_iterator_t (*)(const xcb_setup_t*);
using QueryPointer = xcb_query_pointer_cookie_t (*)(xcb_connection_t*, xcb_window_t);
using QueryPointerReply = xcb_query_pointer_reply_t* (*)(xcb_connection_t*, xcb_query_pointer_cookie_t,
                                                         xcb_generic_error_t**);
struct XcbCalls {
  GetSetup getSetup = nullptr;
  RootsIterator roots = nullptr;
  QueryPointer query = nullptr;
  QueryPointerReply reply = nullptr;
  bool Ready() const { return getSetup != nullptr && roots != nullptr && query != nullptr && reply != nullptr; }
};

const XcbCalls& Xcb() {
  static const XcbCalls calls = [] {
    XcbCalls c;
    c.getSetup = reinterpret_cast<GetSetup>(::dlsym(RTLD_DEFAULT, "xcb_get_setup"));
    c.roots = reinterpret_cast<RootsIterator>(::dlsym(RTLD_DEFAULT, "xcb_setup_roots_iterator"));
    c.query = reinterpret_cast<QueryPointer>(::dlsym(RTLD_DEFAULT, "xcb_query_pointer"));
    c.reply = reinterpret_cast<QueryPointerReply>(::dlsym(RTLD_DEFAULT, "xcb_query_pointer_reply"));
    return c;
  }();
  return calls;
}

// The X server's own state of the pointer's buttons; nothing where the program is not on X.
std::optional<std::uint32_t> ServerButtons() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  const XcbCalls& xcb = Xcb();
  if (connection == nullptr || !xcb.Ready()) return std::nullopt;
  const xcb_setup_t* setup = xcb.getSetup(connection);
  if (setup == nullptr) return std::nullopt;
  const xcb_screen_t* screen = xcb.roots(setup).data;
  if (screen == nullptr) return std::nullopt;
  xcb_query_pointer_reply_t* answer = xcb.reply(connection, xcb.query(connection, screen->root), nullptr);
  if (answer == nullptr) return std::nullopt;  // (a lost display: nothing is held)
  const std::uint16_t mask = answer->mask;
  std::free(answer);
  std::uint32_t flags = 0;
  if ((mask & XCB_BUTTON_MASK_1) != 0) flags |= MK_LBUTTON;
  if ((mask & XCB_BUTTON_MASK_2) != 0) flags |= MK_MBUTTON;
  if ((mask & XCB_BUTTON_MASK_3) != 0) flags |= MK_RBUTTON;
  return flags;
}

// Whether `window` is `gone` or owned by it, however far down: an owner that leaves the screen
// takes the windows it owns with it (every window manager hides or minimises them together, in
// an order of its own).
bool GoesWith(const QWindow* window, const QWindow* gone) {
  return window != nullptr && (window == gone || gone->isAncestorOf(window, QWindow::IncludeTransients));
}

// The window system stopped showing `gone` (unmapped for another desktop, minimised, put away
// for the desktop): every press held in it and in the windows it owns ends, whatever the button
// does, so nothing steps or drags on while the user cannot see it.
void EndPressesOfWindowGone(const QWindow* gone) {
  if (gone->parent() != nullptr || gone->type() == Qt::Popup || gone->type() == Qt::ToolTip) return;
  std::vector<QPointer<QWidget>> tops;
  // (A window the program hides or ends itself is left alone: it is on its way out, and no
  // press of the user's is under way in it.)
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowType() != Qt::Popup && top->isVisible() && !top->isHidden() &&
        top->testAttribute(Qt::WA_WState_Created) && GoesWith(top->windowHandle(), gone))
      tops.emplace_back(top);
  for (const QPointer<QWidget>& top : tops)
    if (top != nullptr) CancelMouseModes(top);
}

}  // namespace

void Window::SetHeldButtonsSource(std::function<std::optional<std::uint32_t>()> source) {
  std::lock_guard lock(g_sourceLock);
  g_source = std::move(source);
}

std::uint32_t Window::HeldMouseButtons() {
  std::function<std::optional<std::uint32_t>()> source;
  {
    std::lock_guard lock(g_sourceLock);
    source = g_source;
  }
  if (source) {
    if (const std::optional<std::uint32_t> held = source()) return *held;
  }
  if (qGuiApp == nullptr) return 0;
  if (const std::optional<std::uint32_t> held = ServerButtons()) return *held;
  if (g_releaseTakenByCompositor) return 0;
  return MouseKeyFlags(Qt::NoModifier, QGuiApplication::mouseButtons());
}

void NoteWindowSystemEvent(QObject* obj, QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove: case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease:
      g_releaseTakenByCompositor = false;
      return;
    case QEvent::Leave:
      // (Only the window system's windows: the toolkit's leaves between widgets do not count.)
      if (obj->isWindowType() && QGuiApplication::mouseButtons() != Qt::NoButton && OnWayland() &&
          !g_releaseTakenByCompositor) {
        g_releaseTakenByCompositor = true;
        EndPressesReleasedElsewhere();
      }
      return;
    case QEvent::Expose: {
      if (!obj->isWindowType()) return;
      const auto* window = static_cast<const QWindow*>(obj);
      if (window->type() == Qt::Popup || window->type() == Qt::ToolTip) return;
      if (!window->isExposed()) {
        // On X the toolkit says so only as the server unmaps the window (another desktop, a
        // minimise, the desktop shown). On Wayland it says so also when the compositor's call
        // for the next frame comes later than the toolkit waits for it, the window still shown:
        // there the compositor's own words end a press (the release it hands over through its
        // grab, the pointer's leave, a minimise the program asked for).
        if (!OnWayland()) EndPressesOfWindowGone(window);
        return;
      }
      EndPressesReleasedElsewhere();
      return;
    }
    case QEvent::WindowStateChange:
      if (obj->isWindowType() && static_cast<const QWindow*>(obj)->windowStates().testFlag(Qt::WindowMinimized))
        EndPressesOfWindowGone(static_cast<const QWindow*>(obj));
      return;
    default: return;
  }
}

void EndPressesReleasedElsewhere() {
  if ((Window::HeldMouseButtons() & MK_LBUTTON) != 0) return;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowType() != Qt::Popup && top->isVisible()) CancelMouseModes(top);
}

}  // namespace ui
