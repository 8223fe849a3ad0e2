// The application object, the toolkit set-up, the posted-message queue, idle processing and
// the translation of input events into pre-translated messages.
#include "platform/ui/app.h"
#include "platform/ui/wait_cursor_depth.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QElapsedTimer>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QPointer>
#include <QPalette>
#include <QProxyStyle>
#include <QSocketNotifier>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/draw/dc_qt.h"
#include "platform/res/resource_store.h"
#include "platform/ui/document.h"
#include "platform/ui/frame.h"
#include "platform/ui/message_state.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/user_stand_in.h"

namespace ui {

namespace {
UserStandIn* g_standIn = nullptr;
}  // namespace

UserStandIn* SetUserStandIn(UserStandIn* standIn) { return std::exchange(g_standIn, standIn); }
UserStandIn* InstalledUserStandIn() { return g_standIn; }
bool StandInAnswers() { return g_standIn != nullptr && g_standIn->AnswersInPlace(); }

namespace {

App* g_app = nullptr;
int g_argc = 1;
std::vector<std::string> g_argStore{"QLM2_Analyzer"};
// What the toolkit is given: the command line, and the platform the program chose for it.
std::vector<std::string> g_toolkitArgStore;
std::vector<char*> g_argv;
QApplication* g_qapp = nullptr;
bool g_haveArgs = false;
bool g_quitRequested = false;
int g_exitCode = 0;
bool g_haveEventModifiers = false;
Qt::KeyboardModifiers g_eventModifiers;

struct Posted {
  Window* target = nullptr;
  std::uint32_t msg = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::function<void()> task;
};
// Posting is allowed from any thread (a library's callback thread); handling is on the
// user-interface thread only.
std::deque<Posted> g_posted;
std::recursive_mutex g_postedLock;

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 811);

// The posted message being delivered now (null: none); a loop run inside its handling may
// deliver another, so each delivery puts back the one it found.
const Message* g_postedInDelivery = nullptr;
// Nested calls of PumpPendingMessages running now.
int g_pumpDepth = 0;

// Delivers one posted entry per wake event, in order.
class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() != kWakeEvent) return QObject::event(e);
    DeliverOne();
    return true;
  }
  static bool DeliverOne() {
    Posted p;
    {
      std::lock_guard lock(g_postedLock);
      if (g_posted.empty()) return false;
      p = std::move(g_posted.front());
      g_posted.pop_front();
    }
    if (p.task) {
      const HandlingScope handling;
      p.task();
    } else if (p.target) {
      Message m{p.target, p.msg, p.wParam, p.lParam, {}, 0};
      struct InDelivery {
        const Message* outer;
        explicit InDelivery(const Message* m) : outer(std::exchange(g_postedInDelivery, m)) {}
        ~InDelivery() { g_postedInDelivery = outer; }
      } inDelivery(&m);
      DispatchQueued(m);
    }
    return true;
  }
};
Dispatcher* g_dispatcher = nullptr;

std::map<int, IdleHandler>& IdleHandlers() {
  static std::map<int, IdleHandler> handlers;
  return handlers;
}
int g_nextIdleToken = 1;
bool g_inIdle = false;

// The control that the key being pre-translated was typed into.
QPointer<QWidget> g_keyReceiver;

// The mouse taken from the program's windows: a modal window blocks a top-level window (the
// toolkit tells its window-system window), or a menu pops up over all of them. The release of
// a button held now goes there, so the windows hear of it at once, not at their next event.
void TakeMouseFromWindows(QObject* obj, QEvent::Type type) {
  if (type == QEvent::WindowBlocked) {
    if (!obj->isWindowType()) return;  // (the toolkit hands it on to the widgets too)
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == obj) CancelMouseModes(top);
    return;
  }
  auto* popup = qobject_cast<QWidget*>(obj);
  if (popup == nullptr || !popup->isWindow() || popup->windowType() != Qt::Popup) return;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top != popup && top->windowType() != Qt::Popup && top->isVisible()) CancelMouseModes(top);
}

// Offers input events to the pre-translation chain of the window they are meant for.
class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (EscapeOfAClosedPopup(e)) return true;
    NoteWindowSystemEvent(obj, e);
    if (e->type() == QEvent::Shortcut) return MenuLetter(obj, static_cast<QShortcutEvent*>(e));
    switch (e->type()) {
      case QEvent::WindowBlocked: case QEvent::Show:
        TakeMouseFromWindows(obj, e->type());
        return false;
      case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Wheel:
      case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
        break;
      default: return false;
    }
    auto* widget = qobject_cast<QWidget*>(obj);
    if (!widget) return false;
    // Open menus and the toolkit's own boxes run loops of their own, as the system's do.
    QWidget* top = widget->window();
    if (qobject_cast<QMenu*>(top) || (qobject_cast<QDialog*>(top) && !top->property("qlmWindow").isValid()))
      return false;
    // Qt offers an ignored event to each parent in turn; pre-translate it once. An event at
    // the same address may be a new one (they live on the stack), so the same time stamp and
    // a receiver above the last one are asked too.
    auto* input = static_cast<QInputEvent*>(e);
    bool repeat = e == lastEvent_ && e->type() == lastType_ && input->timestamp() == lastStamp_ && lastReceiver_ &&
                  widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_);
    lastEvent_ = e;
    lastType_ = e->type();
    lastStamp_ = input->timestamp();
    lastReceiver_ = widget;
    if (repeat) return false;
    Window* win = WindowOfWidget(widget);
    if (!win) return false;
    Message m;
    m.window = win;
    m.controlId = ControlIdOfWidget(widget);
    QPoint cursor = QCursor::pos();
    m.pt = {cursor.x(), cursor.y()};
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
      auto* k = static_cast<QKeyEvent*>(e);
      // A held key's repeats that the window system made while the last press of that key
      // was still being handled waited in the queue: they are dropped, as the system folds
      // them into one, so that the key does nothing more once it is let go.
      if (k->isAutoRepeat() && k->key() == held_.key && k->timestamp() >= held_.stamp &&
          k->timestamp() < held_.stamp + held_.busyMs)
        return true;
      QElapsedTimer handling;
      handling.start();
      struct HeldKeyNote {
        InputFilter* filter;
        QKeyEvent* event;
        QElapsedTimer* timer;
        ~HeldKeyNote() {
          if (event->type() == QEvent::KeyPress)
            filter->held_ = {event->key(), event->timestamp(), static_cast<quint64>(timer->elapsed())};
        }
      } note{this, k, &handling};
      std::uint32_t vk = VirtualKeyOf(k);
      const QPointer<QWidget> outerReceiver = g_keyReceiver;
      g_keyReceiver = widget;
      struct RestoreReceiver {
        QPointer<QWidget> before;
        ~RestoreReceiver() { g_keyReceiver = before; }
      } restore{outerReceiver};
      bool down = e->type() == QEvent::KeyPress;
      bool alt = k->modifiers() & Qt::AltModifier;
      std::intptr_t l = 1 | (k->isAutoRepeat() ? (1 << 30) : 0) | (down ? 0 : (1u << 31));
      bool consumed = false;
      g_haveEventModifiers = true;
      g_eventModifiers = k->modifiers();
      if (vk) {
        m.message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        m.wParam = vk;
        m.lParam = l;
        consumed = PreTranslateChain(m);
      }
      // The character follows its key-down, as the system's translation posts it.
      if (!consumed && down && !k->text().isEmpty() && k->text().at(0).isPrint()) {
        Message c = m;
        c.message = alt ? WM_SYSCHAR : WM_CHAR;
        c.wParam = k->text().at(0).unicode();
        c.lParam = l;
        consumed = PreTranslateChain(c);
      }
      g_haveEventModifiers = false;
      return consumed;
    }
    if (e->type() == QEvent::Wheel) {
      auto* w = static_cast<QWheelEvent*>(e);
      QPoint g = w->globalPosition().toPoint();
      m.message = WM_MOUSEWHEEL;
      m.wParam = MakeLong(static_cast<std::uint16_t>(MouseKeyFlags(w->modifiers(), w->buttons())),
                          static_cast<std::uint16_t>(static_cast<std::int16_t>(w->angleDelta().y())));
      m.lParam = static_cast<std::intptr_t>(MakeLong(static_cast<std::uint16_t>(g.x()), static_cast<std::uint16_t>(g.y())));
      return PreTranslateChain(m);
    }
    auto* me = static_cast<QMouseEvent*>(e);
    bool right = me->button() == Qt::RightButton;
    if (e->type() == QEvent::MouseButtonPress) m.message = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    else if (e->type() == QEvent::MouseButtonRelease) m.message = right ? WM_RBUTTONUP : WM_LBUTTONUP;
    else m.message = right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    QPoint p = me->position().toPoint();
    m.wParam = MouseKeyFlags(me->modifiers(), me->buttons());
    m.lParam = static_cast<std::intptr_t>(MakeLong(static_cast<std::uint16_t>(p.x()), static_cast<std::uint16_t>(p.y())));
    return PreTranslateChain(m);
  }

 private:
  // Alt with a menu title's letter where two menu bars of one window (the frame's and a docked
  // window's) both use that letter: the toolkit would take turns between them, one press
  // opening the frame's menu and the next the docked window's. The menu bar of the window
  // that holds the keyboard focus takes it, else the frame's own.
  static bool MenuLetter(QObject* receiver, QShortcutEvent* e) {
    if (!e->isAmbiguous() || qobject_cast<QMenuBar*>(receiver) == nullptr) return false;
    QWidget* top = static_cast<QWidget*>(receiver)->window();
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus != nullptr && focus->window() == top ? focus : top; w != nullptr; w = w->parentWidget()) {
      auto* main = qobject_cast<QMainWindow*>(w);
      auto* bar = main != nullptr ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
      if (bar == nullptr || !bar->isVisible()) continue;
      for (QAction* a : bar->actions()) {
        if (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == e->key()) {
          bar->setActiveAction(a);
          return true;
        }
      }
    }
    return false;
  }

  // The last key press handled: its key, time stamp and how long it took (milliseconds).
  struct HeldKey {
    int key = 0;
    quint64 stamp = 0;
    quint64 busyMs = 0;
  } held_;
  const QEvent* lastEvent_ = nullptr;
  QEvent::Type lastType_ = QEvent::None;
  quint64 lastStamp_ = 0;
  QPointer<QWidget> lastReceiver_;
};
InputFilter* g_filter = nullptr;

bool IsTextEntry(const QWidget* w) {
  for (; w != nullptr; w = w->parentWidget()) {
    if (qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
        qobject_cast<const QTextEdit*>(w) != nullptr || qobject_cast<const QPlainTextEdit*>(w) != nullptr)
      return true;
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    // The editor of a text-entry control is a child of it; a window is as far as it goes.
    if (w->property("qlmCtrlId").isValid() || w->isWindow()) return false;
  }
  return false;
}

void RunIdle() {
  if (g_inIdle) return;
  g_inIdle = true;
  if (g_app) {
    for (long count = 0; count < 8 && g_app->OnIdle(count); ++count) {
    }
  }
  // Copy: a handler may remove itself.
  std::vector<IdleHandler> handlers;
  for (auto& [token, h] : IdleHandlers()) handlers.push_back(h);
  for (auto& h : handlers) h();
  g_inIdle = false;
}

}  // namespace

// Modifiers of the key being handled (set while an input event or a test key is delivered).
Qt::KeyboardModifiers CurrentModifiers() {
  if (g_haveEventModifiers) return g_eventModifiers;
  return QGuiApplication::keyboardModifiers();
}

void SetEventModifiers(bool have, Qt::KeyboardModifiers mods) {
  g_haveEventModifiers = have;
  g_eventModifiers = mods;
}

int WorkPumpDepth() { return g_pumpDepth; }

bool DeliverOnePosted() { return Dispatcher::DeliverOne(); }

bool IsPostedMessage(const Message& msg) { return g_postedInDelivery != nullptr && &msg == g_postedInDelivery; }

void ForgetPostedFor(Window* w) {
  std::lock_guard lock(g_postedLock);
  for (auto& p : g_posted)
    if (p.target == w) p.target = nullptr;
}

namespace {
// Tool bars and docks take their places at once rather than sliding there: a window is still
// when it shows and when its bars change.
class StillStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_Widget_Animation_Duration) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// A window keeps its colours when it gains or loses the focus (the inactive colours are the
// active ones), so activating the main window or a dialog repaints none of its controls.
void SetStillLook() {
  // The menu bar stays in its window: a desktop that gathers menus elsewhere does not take it
  // (nor is its message bus asked whether it would).
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  QApplication::setStyle(new StillStyle);
  QPalette palette = QApplication::palette();
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
  }
  QApplication::setPalette(palette);
}
}  // namespace

namespace {
// The platform the program runs on when the user chose none (the toolkit's variable or its
// "-platform" argument): X wherever an X server is named, a Wayland desktop's too (XWayland);
// Wayland when that server cannot be reached. Without an X server the toolkit chooses, Wayland
// included. On X and on Wayland alike a lost connection is seen and the work kept
// (SetLostDisplayHandler).
const char* ChosenPlatform() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen != nullptr && *chosen != '\0') return nullptr;
  for (std::size_t i = 1; i < g_argStore.size(); ++i)
    if (g_argStore[i] == "-platform" || g_argStore[i] == "--platform") return nullptr;
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0' ? "xcb;wayland" : nullptr;
}
}  // namespace

void EnsureToolkit() {
  if (QApplication::instance()) {
    if (!g_dispatcher) {
      SetStillLook();
      res::SetLanguageObserver(&ApplyToolkitLanguage);
      ApplyToolkitLanguage(res::CurrentLanguage());
      g_dispatcher = new Dispatcher;
      g_filter = new InputFilter;
      QApplication::instance()->installEventFilter(g_filter);
      // Every top-level window shows through one routine (asked before the input filter).
      InstallTopLevelRoutine();
      if (auto* d = QAbstractEventDispatcher::instance())
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] { RunIdle(); });
    }
    return;
  }
  if (!g_haveArgs) {
    draw::EnsureQtApp();
  } else {
    g_argv.clear();
    g_toolkitArgStore = g_argStore;
    if (const char* platform = ChosenPlatform())
      g_toolkitArgStore.insert(g_toolkitArgStore.begin() + 1, {"-platform", platform});
    for (auto& a : g_toolkitArgStore) g_argv.push_back(a.data());
    g_argv.push_back(nullptr);
    g_argc = static_cast<int>(g_toolkitArgStore.size());
    g_qapp = new QApplication(g_argc, g_argv.data());
  }
  EnsureToolkit();
}

void PostQuitMessage(int code) {
  g_quitRequested = true;
  g_exitCode = code;
  if (QCoreApplication::instance()) QCoreApplication::exit(code);
}

bool QuitRequested() { return g_quitRequested; }

void MarkQuitRequested() {
  g_quitRequested = true;
  g_exitCode = 1;
}

bool PumpPendingMessages() {
  // The events of a display that is gone are not read: the toolkit would end the process.
  if (DisplayLost()) return false;
  EnsureToolkit();
  ++g_pumpDepth;
  struct Leave {
    ~Leave() { --g_pumpDepth; }
  } leave;
  // Bounded: messages posted while pumping wait for the next call.
  std::size_t budget = PendingMessageCount() + 64;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (PendingMessageCount() > 0 && budget-- > 0) Dispatcher::DeliverOne();
  QCoreApplication::sendPostedEvents();
  return !g_quitRequested;
}

bool RemoveOnePendingMessage() {
  std::lock_guard lock(g_postedLock);
  while (!g_posted.empty()) {
    bool real = g_posted.front().target || g_posted.front().task;
    g_posted.pop_front();
    if (real) return true;
  }
  return false;
}

bool RemovePendingKeyMessage(std::uint32_t msg, std::uint32_t key) {
  for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
    if (it->target != nullptr && it->msg == msg && it->wParam == key) {
      g_posted.erase(it);
      return true;
    }
  }
  return false;
}

namespace {
int g_endRequestPipe[2] = {-1, -1};
std::function<void(int)> g_endRequestHandler;

// Only what a signal handler may do: the signal's number goes down the pipe.
void OnEndSignal(int signalNumber) {
  const int saved = errno;
  const unsigned char n = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(g_endRequestPipe[1], &n, 1);
  errno = saved;
}
}  // namespace

void SetEndRequestHandler(std::function<void(int signalNumber)> handler) {
  EnsureToolkit();
  g_endRequestHandler = std::move(handler);
  if (!g_endRequestHandler) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ::signal(signalNumber, SIG_DFL);
    return;
  }
  if (g_endRequestPipe[0] >= 0) {
    struct sigaction again {};
    again.sa_handler = &OnEndSignal;
    sigemptyset(&again.sa_mask);
    again.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signalNumber, &again, nullptr);
    return;
  }
  if (::pipe2(g_endRequestPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_endRequestPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    unsigned char n = 0;
    while (::read(g_endRequestPipe[0], &n, 1) == 1) {
      if (g_endRequestHandler) g_endRequestHandler(n);
    }
  });
  struct sigaction action {};
  action.sa_handler = &OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
}

bool KeyGoesToTextEntry() {
  if (!QApplication::instance()) return false;
  return IsTextEntry(g_keyReceiver ? g_keyReceiver.data() : QApplication::focusWidget());
}

std::size_t PendingMessageCount() {
  std::lock_guard lock(g_postedLock);
  return static_cast<std::size_t>(std::count_if(g_posted.begin(), g_posted.end(),
                                                 [](const Posted& p) { return p.target || p.task; }));
}

namespace {
void Wake() {
  EnsureToolkit();
  QCoreApplication::postEvent(g_dispatcher, new QEvent(kWakeEvent));
}
}  // namespace

bool Window::PostMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  {
    std::lock_guard lock(g_postedLock);
    g_posted.push_back({this, msg, wParam, lParam, {}});
  }
  Wake();
  return true;
}

void PostTask(std::function<void()> task) {
  {
    std::lock_guard lock(g_postedLock);
    g_posted.push_back({nullptr, 0, 0, 0, std::move(task)});
  }
  Wake();
}

int AddIdleHandler(IdleHandler handler) {
  int token = g_nextIdleToken++;
  IdleHandlers()[token] = std::move(handler);
  return token;
}

void RemoveIdleHandler(int token) { IdleHandlers().erase(token); }
void RunIdleNow() { RunIdle(); }

namespace {
int g_handlingDepth = 0;
int g_nextAfterToken = 1;
std::map<int, IdleHandler>& AfterHandlingHandlers() {
  static std::map<int, IdleHandler> handlers;
  return handlers;
}
}  // namespace

int AddAfterHandlingHandler(IdleHandler handler) {
  const int token = g_nextAfterToken++;
  AfterHandlingHandlers()[token] = std::move(handler);
  return token;
}

void RemoveAfterHandlingHandler(int token) { AfterHandlingHandlers().erase(token); }

namespace {
void RunAfterHandlingHandlers() {
  // Not inside an open menu: the command chosen from it is handled once it has closed.
  if (qApp != nullptr && QApplication::activePopupWidget() != nullptr) return;
  std::vector<IdleHandler> handlers;
  for (auto& [token, h] : AfterHandlingHandlers()) handlers.push_back(h);
  for (auto& h : handlers) {
    try {
      h();
    } catch (...) {
    }
  }
}
}  // namespace

HandlingScope::HandlingScope() { ++g_handlingDepth; }

HandlingScope::~HandlingScope() {
  // The handlers run as a handling of their own: what they send to windows runs none again.
  if (g_handlingDepth == 1) RunAfterHandlingHandlers();
  --g_handlingDepth;
}

void MessageBeep(std::uint32_t type) {
  if (g_standIn != nullptr) g_standIn->Beeped(type);
  if (!StandInAnswers()) QApplication::beep();
}

namespace {
int g_waitCursors = 0;
}  // namespace

int WaitCursorDepth() { return g_waitCursors; }

WaitCursor::WaitCursor() {
  ++g_waitCursors;
  EnsureToolkit();
  // Before a window is on the screen (the recording named at the start opens before the main
  // window's first paint) there is nothing to show it over.
  const QWidgetList tops = QApplication::topLevelWidgets();
  shown_ = std::any_of(tops.begin(), tops.end(), [](const QWidget* w) {
    return w->isVisible() && w->windowHandle() != nullptr && w->windowHandle()->isExposed();
  });
  if (shown_) QApplication::setOverrideCursor(Qt::WaitCursor);
}
WaitCursor::~WaitCursor() {
  --g_waitCursors;
  if (shown_) QApplication::restoreOverrideCursor();
}

// --- App ----------------------------------------------------------------------------------

struct App::Impl {
  std::vector<std::string> args{"QLM2_Analyzer"};
  DocTemplate tmpl;
  std::unique_ptr<Document> document;
  std::unique_ptr<Frame> frame;
  CreateContext context;
};

App::App() : impl_(std::make_unique<Impl>()) {
  g_app = this;
  // A program starts with no end asked for (a test starts several, one after the other).
  g_quitRequested = false;
}

App::~App() {
  // Windows ended and waiting go first: no loop runs any more.
  RunWaitingEnds(true);
  // The frame goes before the document its views point to.
  impl_->frame.reset();
  impl_->document.reset();
  RunWaitingEnds(true);
  if (g_app == this) g_app = nullptr;
}

App* App::Current() { return g_app; }

int App::ExitInstance() { return g_exitCode; }

bool App::OnIdle(long count) {
  if (count == 0 && mainWnd_ && mainWnd_->IsWindow()) mainWnd_->UpdateControlBars();
  return false;
}

int App::Run() {
  EnsureToolkit();
  // An end asked for before the loop ran (a signal handled while the start pumped messages).
  if (g_quitRequested) return g_exitCode;
  g_exitCode = QApplication::exec();
  return g_exitCode;
}

const std::vector<std::string>& App::Arguments() const { return impl_->args; }
void App::SetArguments(std::vector<std::string> args) { impl_->args = std::move(args); }

std::string App::CommandLineText() const {
  std::string out;
  for (std::size_t i = 1; i < impl_->args.size(); ++i) {
    if (i > 1) out += ' ';
    out += impl_->args[i];
  }
  return out;
}

void App::SetDocTemplate(DocTemplate tmpl) { impl_->tmpl = std::move(tmpl); }
Document* App::GetDocument() const { return impl_->document.get(); }

bool App::OnFileNew() {
  Impl& d = *impl_;
  if (!d.document) {
    if (!d.tmpl.makeDocument || !d.tmpl.makeFrame) return false;
    d.document = d.tmpl.makeDocument();
    d.frame = d.tmpl.makeFrame();
    d.context.currentDocument = d.document.get();
    d.context.makeView = d.tmpl.makeView;
    if (!d.frame->LoadFrame(d.tmpl.resourceId, &d.context)) {
      d.frame.reset();
      d.document.reset();
      return false;
    }
    mainWnd_ = d.frame.get();
    if (!d.document->OnNewDocument()) return false;
    d.document->ContentsReplaced();
    // The start-up show command serves this first showing only.
    const int firstShow = showCommand_;
    showCommand_ = -1;
    d.frame->InitialUpdateFrame(d.document.get(), firstShow);
    return true;
  }
  if (!d.document->SaveModified()) return false;
  // The contents are let go of once: by the document as it goes on (a window opened after that
  // works on the new contents), else here.
  const std::uint64_t before = DocumentContentsGeneration();
  if (!d.document->OnNewDocument()) return false;
  if (DocumentContentsGeneration() == before) d.document->ContentsReplaced();
  // Shown where hidden; a window the user minimised stays so (a batch opens one recording after
  // another), and nothing of a shown window's state or size is asked.
  if (d.frame) d.frame->InitialUpdateFrame(d.document.get(), SW_SHOW);
  return true;
}

Document* App::OpenDocumentFile(const std::string& path, bool addToRecent) {
  Impl& d = *impl_;
  if (!d.document && !OnFileNew()) return nullptr;
  if (!path.empty() && d.document->GetPathName() == path) {
    if (d.frame) d.frame->ActivateFrame();
    return d.document.get();
  }
  if (!d.document->SaveModified()) return nullptr;
  // The main window is painted once, when the opened document is in place.
  Window::DeferredPaints paintOnce(d.frame.get());
  const std::uint64_t before = DocumentContentsGeneration();
  if (!d.document->OnOpenDocument(path)) return nullptr;
  if (DocumentContentsGeneration() == before) d.document->ContentsReplaced();
  d.document->SetPathName(path, addToRecent);
  if (d.frame) d.frame->InitialUpdateFrame(d.document.get(), SW_SHOW);
  return d.document.get();
}

void App::AddToRecentFileList(const std::string& path) {
  if (path.empty()) return;
  recent_.erase(std::remove(recent_.begin(), recent_.end(), path), recent_.end());
  recent_.insert(recent_.begin(), path);
  if (recent_.size() > maxRecent_) recent_.resize(maxRecent_);
}

void App::SetRecentFiles(std::vector<std::string> files, std::size_t maxEntries) {
  maxRecent_ = maxEntries;
  recent_ = std::move(files);
  if (recent_.size() > maxRecent_) recent_.resize(maxRecent_);
}

int RunApplication(App& app, int argc, char** argv) {
  // Nothing the program writes to ends it when its reader is gone (an error output piped into a
  // logger that ended, a socket closed at the other end): the write fails and the program goes
  // on, or keeps its work at an end it did not choose. The programs it starts get the default
  // back (sys::StartProcess).
  ::signal(SIGPIPE, SIG_IGN);
  g_argStore.clear();
  for (int i = 0; i < argc; ++i) g_argStore.emplace_back(argv[i] ? argv[i] : "");
  if (g_argStore.empty()) g_argStore.emplace_back("QLM2_Analyzer");
  g_haveArgs = true;
  app.SetArguments(g_argStore);
  EnsureToolkit();
  if (app.InitInstance()) app.Run();
  return app.ExitInstance();
}

}  // namespace ui
