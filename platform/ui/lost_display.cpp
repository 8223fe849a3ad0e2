// The display connection lost under the program. The toolkit ends the process itself when it
// finds its connection broken: its X11 platform writes a warning ("The X11 connection broke ...",
// from its event reading or from Xlib's input/output error handler) and calls exit(1), its
// Wayland platform writes one ("The Wayland connection broke ...") and calls _exit(1), from the
// user-interface thread and from its own event thread alike, from inside whatever loop turns.
// The warning goes through the message handler installed here, which asks the connection itself
// whether it is broken (libxcb's or libwayland-client's error state), and then runs the
// program's keeping there and then on the user-interface thread: no loop turns after it, no box
// shows, and the process ends with status 1 without running the static destructors under the
// threads that still work. Any other thread that meets the loss is held in the handler until the
// keeping has ended the process, so that the toolkit's own end cannot cut it short. An exit()
// reached without the warning (Xlib's own handler) runs the keeping from the handler at exit.
// Once the work is kept, what the outputs hold (the warnings held meanwhile, the standard
// streams' buffers) is written only as far as they take it at once: an output whose reader stopped
// reading (a full pipe) never holds the end back.
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qpa/qplatformnativeinterface.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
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
// The display connection and its library's test of it (libxcb's on X, libwayland-client's on
// Wayland), taken on the user-interface thread while the toolkit is whole (null on any other
// platform).
std::atomic<void*> g_connection{nullptr};
std::atomic<ConnectionHasError> g_hasError{nullptr};
// 0 nothing found, 1 keeping, 2 kept. The thread that keeps.
std::atomic<int> g_state{0};
std::atomic<std::thread::id> g_keeper{};
// A keeping asked of the user-interface thread by another thread that met the loss first.
std::atomic<bool> g_keepingAsked{false};

bool ConnectionBroken() {
  void* connection = g_connection.load();
  const ConnectionHasError hasError = g_hasError.load();
  return connection != nullptr && hasError != nullptr && hasError(connection) != 0;
}

// What the toolkit warns of once the loss is found, written once the work is kept.
std::mutex g_heldLock;
std::string g_heldMessages;

// Writes `text` to standard error, then ends the process with status 1 whatever becomes of the
// writing: the standard streams' buffers and the text go out from a thread of their own, which
// is given a moment and then left behind. A write that cannot be made fails quietly (the
// program ignores SIGPIPE); one that would wait (a full pipe whose reader does not read, a
// stopped terminal) waits in that thread, and the end does not.
[[noreturn]] void EndNow(std::string text) {
  struct Writing {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
  };
  // Never freed: the writer may still use it as the process ends.
  auto* writing = new Writing;
  try {
    std::thread([writing, text = std::move(text)] {
      std::fflush(nullptr);
      for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
      }
      std::lock_guard lock(writing->lock);
      writing->finished = true;
      writing->done.notify_all();
    }).detach();
    std::unique_lock lock(writing->lock);
    writing->done.wait_for(lock, std::chrono::milliseconds(200), [writing] { return writing->finished; });
  } catch (...) {
    // No thread to write from: nothing is written rather than anything waited for.
  }
  ::_exit(1);
}

void WriteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previousHandler != nullptr) g_previousHandler(type, context, message);
  else std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string text = qFormatLogMessage(type, context, message).toLocal8Bit().toStdString();
  std::lock_guard lock(g_heldLock);
  g_heldMessages += text;
  g_heldMessages += '\n';
}

bool Armed() {
  std::lock_guard lock(g_handlerLock);
  return static_cast<bool>(g_handler);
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
  std::string held;
  {
    std::lock_guard lock(g_heldLock);
    held = g_heldMessages;
  }
  EndNow(std::move(held));
}

bool KeepingHere() { return g_state.load() == 1 && g_keeper.load() == std::this_thread::get_id(); }

bool OnWindowThread() {
  return QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Another thread of the toolkit (its Wayland event thread) met the loss: it ends the process
// itself once this returns, so it stays here until the keeping, asked of the user-interface
// thread between two messages it handles unless that thread found the loss itself, has ended
// the process. A loss found while the keeping runs or after is held the same way.
[[noreturn]] void HoldWhileKept() {
  if (g_state.load() == 0 && QCoreApplication::instance() != nullptr && !g_keepingAsked.exchange(true)) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { KeepAndEnd(); }, Qt::QueuedConnection);
  }
  for (;;) ::pause();
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (KeepingHere()) return HoldMessage(type, context, message);
  // The user-interface thread finds the loss as it reads the display, between two messages it
  // handles: the keeping runs there, and nothing else changes the work meanwhile.
  const bool lost = g_state.load() != 0 || ConnectionBroken();
  if (!lost || !(g_state.load() != 0 || Armed())) return WriteMessage(type, context, message);
  // The work is kept first, whatever becomes of the warning.
  HoldMessage(type, context, message);
  if (!OnWindowThread()) HoldWhileKept();
  KeepAndEnd();
}

void OnExit() {
  if (Armed() && (g_state.load() != 0 || ConnectionBroken())) KeepAndEnd();
}

}  // namespace

bool DisplayLost() { return g_state.load() != 0; }

void SetLostDisplayHandler(std::function<void()> handler) {
  EnsureToolkit();
  const bool arming = static_cast<bool>(handler);
  {
    std::lock_guard lock(g_handlerLock);
    g_handler = std::move(handler);
  }
  // A thread held for a keeping not yet begun would hold the toolkit's end for ever once no
  // keeping comes: the end it was held from comes here.
  if (!arming && g_keepingAsked.load() && g_state.load() == 0) KeepAndEnd();
  if (g_installed) return;
  g_installed = true;
  if (auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    // libxcb is loaded by the toolkit's X11 platform, which is the one that has this interface.
    g_hasError = reinterpret_cast<ConnectionHasError>(::dlsym(RTLD_DEFAULT, "xcb_connection_has_error"));
    g_connection = static_cast<void*>(x11->connection());
  } else if (qGuiApp != nullptr && OnWayland()) {
    // The toolkit's Wayland platform gives its display through the platform's native interface,
    // and loads libwayland-client (as the plug-in's own, out of the global scope), whose display
    // keeps the error that broke it.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    void* library = ::dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (native != nullptr && library != nullptr) {
      g_hasError = reinterpret_cast<ConnectionHasError>(::dlsym(library, "wl_display_get_error"));
      g_connection = native->nativeResourceForIntegration(QByteArrayLiteral("wl_display"));
    }
    // (The library stays loaded with the plug-in: the reference taken here is never given back.)
  }
  g_previousHandler = qInstallMessageHandler(&OnToolkitMessage);
  std::atexit(&OnExit);
}

}  // namespace ui
