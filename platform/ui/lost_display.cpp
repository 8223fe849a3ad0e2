// The display connection lost under the program. The toolkit's X11 platform ends the process
// itself when it finds its connection broken: it writes a warning ("The X11 connection broke
// ...", from its event reading or from Xlib's input/output error handler) and calls exit(1),
// from inside whatever loop turns. The warning goes through the message handler installed here,
// which asks the connection itself whether it is broken, and then runs the program's keeping
// there and then: no loop turns after it, no box shows, and the process ends with status 1
// without running the static destructors under the threads that still work. An exit() reached
// without the warning (Xlib's own handler) runs the keeping from the handler at exit. The warning
// is written once the work is kept, so an error output that takes nothing holds nothing back.
// On a Wayland desktop the program shows on its X server (RunApplication): the compositor that
// ends takes that server with it, and the loss comes here as any lost X display does.
#include <dlfcn.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/system/key_state.h"
#include "platform/ui/app.h"
#include "platform/ui/qt_internal.h"

namespace ui {

namespace {

using ConnectionHasError = int (*)(void*);

std::mutex g_handlerLock;
std::function<void()> g_handler;
QtMessageHandler g_previousHandler = nullptr;
bool g_installed = false;
// The X connection and libxcb's test of it, taken on the user-interface thread while the toolkit
// is whole (null on any other platform).
std::atomic<void*> g_connection{nullptr};
std::atomic<ConnectionHasError> g_hasError{nullptr};
// 0 nothing found, 1 keeping, 2 kept. The thread that keeps.
std::atomic<int> g_state{0};
std::atomic<std::thread::id> g_keeper{};

bool ConnectionBroken() {
  void* connection = g_connection.load();
  const ConnectionHasError hasError = g_hasError.load();
  return connection != nullptr && hasError != nullptr && hasError(connection) != 0;
}

[[noreturn]] void EndNow() {
  std::fflush(nullptr);
  ::_exit(1);
}

// What the toolkit warns of while the keeping runs on its thread, written once the work is kept:
// an error output that cannot take it (a pipe whose reader stopped reading) holds nothing back.
std::string g_heldMessages;

void WriteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previousHandler != nullptr) g_previousHandler(type, context, message);
  else std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  g_heldMessages += qFormatLogMessage(type, context, message).toLocal8Bit().toStdString();
  g_heldMessages += '\n';
}

// Keeps once, then ends the process. A second thread that finds the loss meanwhile waits for the
// end; the keeping thread itself, warned again by what it calls, goes on.
void KeepAndEnd() {
  int expected = 0;
  if (!g_state.compare_exchange_strong(expected, 1)) {
    if (g_keeper.load() == std::this_thread::get_id()) return;
    for (;;) ::pause();
  }
  g_keeper = std::this_thread::get_id();
  // No key is held on a display that is gone, and no loop or box starts any more.
  sys::SetKeyStateSource([](sys::VirtualKey) { return std::optional<bool>(false); });
  MarkQuitRequested();
  std::function<void()> handler;
  {
    std::lock_guard lock(g_handlerLock);
    handler = g_handler;
  }
  if (handler) handler();
  g_state = 2;
  // A write that cannot be made fails quietly: the program ignores SIGPIPE.
  if (!g_heldMessages.empty()) std::fputs(g_heldMessages.c_str(), stderr);
  EndNow();
}

bool KeepingHere() { return g_state.load() == 1 && g_keeper.load() == std::this_thread::get_id(); }

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (KeepingHere()) return HoldMessage(type, context, message);
  // The user-interface thread finds the loss as it reads the display, between two messages it
  // handles: the keeping runs there, and nothing else changes the work meanwhile.
  const bool lost = g_state.load() != 0 || ConnectionBroken();
  const bool onWindowThread = QCoreApplication::instance() != nullptr &&
                              QThread::currentThread() == QCoreApplication::instance()->thread();
  bool armed = false;
  if (lost && onWindowThread) {
    std::lock_guard lock(g_handlerLock);
    armed = static_cast<bool>(g_handler);
  }
  if (!lost || !onWindowThread || !(armed || g_state.load() != 0)) return WriteMessage(type, context, message);
  // The work is kept first, whatever becomes of the warning.
  HoldMessage(type, context, message);
  KeepAndEnd();
}

void OnExit() {
  bool armed = false;
  {
    std::lock_guard lock(g_handlerLock);
    armed = static_cast<bool>(g_handler);
  }
  if (armed && (g_state.load() != 0 || ConnectionBroken())) KeepAndEnd();
}

}  // namespace

bool DisplayLost() { return g_state.load() != 0; }

void SetLostDisplayHandler(std::function<void()> handler) {
  EnsureToolkit();
  {
    std::lock_guard lock(g_handlerLock);
    g_handler = std::move(handler);
  }
  if (g_installed) return;
  g_installed = true;
  if (auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    // libxcb is loaded by the toolkit's X11 platform, which is the one that has this interface.
    g_hasError = reinterpret_cast<ConnectionHasError>(::dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
    g_connection = static_cast<void*>(x11->connection());
  }
  g_previousHandler = qInstallMessageHandler(&OnToolkitMessage);
  std::atexit(&OnExit);
}

}  // namespace ui
