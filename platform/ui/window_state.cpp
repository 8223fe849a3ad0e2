// The one routine that knows a top-level window's state: the size limits follow the state the
// window system gives (none while maximised or full screen), the program's own sizes and places
// wait for the normal state, and a change the user makes with the window system's boxes is
// asked of the window's procedure (WM_SYSCOMMAND) and put back when it refuses.
//
// On Wayland the compositor checks every frame against the state it configured; the toolkit
// bounds the size it configures by the window's limits, and applies it before the program learns
// of the state. A window there holds a least size only (a greatest or fixed size is dropped as it
// is set): a state the compositor imposes by its own keys, buttons or tiling finds nothing to
// contradict it. The least size is lifted as soon as a maximised or full-screen state is asked or
// told, and put back only once the window system has brought the window back to normal.
//
// A state the window system applies despite the hints while the window keeps its state
// (KeepWindowState) is put back once; applied again, it is taken, and nothing more is put back
// while the state is kept. On X a window the manager sizes below its least size (a manager that
// leaves a state it imposed by a size of its own, the state still named) takes the normal state
// at its normal size, once until it is seen at a usable size again; a window that keeps its
// state takes that as the state imposed.
#include "platform/ui/window_state.h"

#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/messages.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

constexpr Qt::WindowStates kSizedByState = Qt::WindowMaximized | Qt::WindowFullScreen;

// What the routine keeps of one top-level window.
struct StateRecord {
  // The state the program and the window's procedure agree to; a change of the window system's
  // that differs is put back to it.
  Qt::WindowStates agreed = Qt::WindowNoState;
  // The limits taken away while the window is maximised or full screen, and its layout's rule.
  std::optional<std::pair<QSize, QSize>> heldLimits;
  std::optional<QLayout::SizeConstraint> heldConstraint;
  // The state the window system last reported (the toolkit's own state also holds what was asked
  // and is not yet answered).
  Qt::WindowStates reported = Qt::WindowNoState;
  // A maximised or full-screen state was asked and the window system has not yet reported one:
  // a report of the normal state meanwhile is older than the answer, which is still to come.
  bool sizedStateAsked = false;
  // The state last asked of the window system (by the program, the toolkit's title bar or a
  // state put back) and not yet reported by it.
  std::optional<Qt::WindowStates> askedUnanswered;
  // The change of state now told is the window system's report; `staleReport`: one that differs
  // from the state asked since (its answer to an older request), which neither the window's
  // procedure is asked about nor the agreed state follows (it is put back once applied).
  bool reporting = false;
  bool staleReport = false;
  // Sizes and places waiting for the normal state.
  std::vector<std::function<void()>> whenNormal;
  // KeepWindowState: the flags the window had before its boxes were taken away.
  bool kept = false;
  std::optional<Qt::WindowFlags> flagsBeforeKept;
  // While kept: the state the window system imposed and the program put back (its one put-back),
  // and whether an imposed state has been taken (nothing more is put back until kept ends).
  std::optional<Qt::WindowStates> putBackFrom;
  bool imposedTaken = false;
  // On X: the window was brought back from a size below its least one, and has not been seen
  // at a usable size since.
  bool broughtBack = false;
};

std::map<const QWidget*, StateRecord>& Records() {
  // (Kept past the end of the program's statics: widgets may go after them.)
  static auto* records = new std::map<const QWidget*, StateRecord>;
  return *records;
}

// The record of a window, made as the routine first meets it and dropped as the window goes.
StateRecord& RecordOf(QWidget* top) {
  auto& records = Records();
  auto it = records.find(top);
  if (it != records.end()) return it->second;
  StateRecord& r = records[top];
  r.agreed = top->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  r.reported = r.agreed;
  QObject::connect(top, &QObject::destroyed, [top] { Records().erase(top); });
  return r;
}

int g_programSetsState = 0;
bool g_sysCommandDefaulted = false;

Qt::WindowStates StatesOf(const QWidget* w) {
  return w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

Qt::WindowStates WindowStatesOf(const QWindow* handle) {
  return handle->windowStates() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

// Whether a window system answers the state asked later (X, Wayland); the toolkit's own screens
// (offscreen) take it at once.
bool StateAnsweredLater() { return OnWayland() || OnX(); }

bool HasLimits(const QWidget* w) {
  return w->minimumWidth() > 0 || w->minimumHeight() > 0 || w->maximumWidth() < QWIDGETSIZE_MAX ||
         w->maximumHeight() < QWIDGETSIZE_MAX;
}

void LiftLimits(QWidget* w, StateRecord& r) {
  // A layout that limits its window would set them again at its next request: it sets none
  // while the state gives the size.
  if (QLayout* l = w->layout(); l != nullptr && l->sizeConstraint() != QLayout::SetNoConstraint) {
    if (!r.heldConstraint) r.heldConstraint = l->sizeConstraint();
    l->setSizeConstraint(QLayout::SetNoConstraint);
  }
  // (Limits set anew while they are lifted are the ones kept for the normal state.)
  if (!HasLimits(w)) return;
  r.heldLimits = std::make_pair(w->minimumSize(), w->maximumSize());
  w->setMinimumSize(0, 0);
  w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void PutLimitsBack(QWidget* w, StateRecord& r) {
  if (r.heldConstraint) {
    if (QLayout* l = w->layout()) l->setSizeConstraint(*r.heldConstraint);
    r.heldConstraint.reset();
  }
  if (r.heldLimits) {
    const auto [least, most] = *r.heldLimits;
    r.heldLimits.reset();
    w->setMinimumSize(least);
    w->setMaximumSize(most);
  }
  KeepLeastSizeOnly(w);
}

// The least size the window keeps at its normal state (held while a state gives the size).
QSize LeastSizeOf(const QWidget* w, const StateRecord& r) {
  return r.heldLimits ? r.heldLimits->first : w->minimumSize();
}

// The toolkit's Wayland title bar offers minimise and maximise whatever the flags say: a kept
// window at its normal size shows without it (its client area keeps its size and contents).
void ApplyKept(QWidget* w, StateRecord& r) {
  QWindow* handle = w->windowHandle();
  if (handle == nullptr) return;
  // While the window keeps its state, the title bar changes only while the window system holds
  // the window normal (a state it imposed and the window took keeps the title bar it found).
  // Once the window no longer keeps its state the title bar comes back whatever the state.
  const bool sized = ((WindowStatesOf(handle) | r.reported) & kSizedByState) != 0;
  if (sized && r.kept) return;
  // Nor is it taken away while a maximised or full-screen state is agreed: the window is normal
  // only until the state it keeps is put back (a change its procedure refused).
  const bool takeAway = r.kept && (r.agreed & kSizedByState) == 0;
  Qt::WindowFlags flags = w->windowFlags();
  if (takeAway && !r.flagsBeforeKept) {
    r.flagsBeforeKept = flags;
    // A window that names no boxes has those of its kind: they are named, less the two.
    if (!(flags & Qt::CustomizeWindowHint))
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    if (OnWayland()) flags |= Qt::FramelessWindowHint;
  } else if (!takeAway && r.flagsBeforeKept) {
    flags = *r.flagsBeforeKept;
    r.flagsBeforeKept.reset();
  } else {
    return;
  }
  // Told to the window system without the widget being made again (that would hide it).
  const QSize frame = handle->frameGeometry().size();
  w->overrideWindowFlags(flags);
  handle->setFlags(flags);
  // On Wayland the title bar is drawn in the window's own frame, which a maximised or
  // full-screen state holds at the size the compositor configured: the client area gives the
  // title bar its room before the next frame is drawn.
  if (sized && OnWayland()) {
    const QSize client = frame.shrunkBy(handle->frameMargins());
    if (client.isValid() && client != handle->size()) handle->resize(client);
  }
}

// The window's procedure asked whether it takes a change of state the window system made or is
// about to make; a toolkit's window (a box) takes every one.
bool ProcedureTakes(QWidget* w, Qt::WindowStates from, Qt::WindowStates to) {
  Window* win = WindowOfWidget(w);
  if (win == nullptr || WidgetOf(win) != w || !IsLiveWindow(win)) return true;
  std::uintptr_t command = SC_RESTORE;
  if (to & Qt::WindowMinimized) command = SC_MINIMIZE;
  else if ((to & kSizedByState) != 0 && (from & kSizedByState) == 0) command = SC_MAXIMIZE;
  g_sysCommandDefaulted = false;
  win->SendMessage(WM_SYSCOMMAND, command, 0);
  const bool taken = g_sysCommandDefaulted;
  g_sysCommandDefaulted = false;
  return taken;
}

void PutBack(QWidget* w, Qt::WindowStates agreed) {
  const ProgramSetsState own;
  const Qt::WindowStates states = (w->windowState() & ~(Qt::WindowMinimized | kSizedByState)) | agreed;
  if (states != w->windowState()) w->setWindowState(states);
  // Asked again where the toolkit holds it asked already (an answer to an older request may have
  // come in between, and the toolkit asks only for what differs from the state it has applied).
  else if (QWindow* handle = w->windowHandle()) handle->setWindowStates(states & ~Qt::WindowActive);
  if ((agreed & Qt::WindowMinimized) == 0 && !w->isVisible()) w->show();
}

// A state the window system imposed on a window that keeps its state is taken: agreed from now
// on, with no more put back or asked of the window's procedure until the window no longer keeps it.
void TakeImposedState(QWidget* w, StateRecord& r, Qt::WindowStates imposed) {
  r.agreed = imposed;
  r.imposedTaken = true;
  r.putBackFrom.reset();
  ApplyKept(w, r);
}

// The smallest size a window can be used and left at: its least size (held while a state gives
// the size), never less than a title bar's room, and never more than the work area.
QSize UsableLeast(const QWidget* w, const StateRecord& r) {
  QSize least = LeastSizeOf(w, r).expandedTo(QSize(64, 32));
  if (const QScreen* screen = w->screen()) least = least.boundedTo(screen->availableSize());
  return least;
}

// A window the window manager sized below what it can be used at, on X (a manager that gives up
// a maximised state it imposed by sizing the window to its own idea of the normal size, and
// keeps the state named): the window takes the normal state and its normal size, at least its
// least. A window that keeps its state takes it for good (nothing more is put back).
void BringBackFromUnusableSize(QWidget* w) {
  if (!w->isVisible() || (w->windowState() & Qt::WindowMinimized) != 0) return;
  StateRecord& r = RecordOf(w);
  const QSize least = UsableLeast(w, r);
  if (w->width() >= least.width() && w->height() >= least.height()) return;
  // Once, until the window has been seen at a usable size again: a manager that holds it small
  // whatever is asked is not fought.
  if (r.broughtBack) return;
  r.broughtBack = true;
  QRect normal = w->normalGeometry();
  if (!normal.isValid()) normal = QRect(w->pos(), least);
  normal.setSize(normal.size().expandedTo(least));
  const Qt::WindowStates states = StatesOf(w) | (w->windowHandle() != nullptr ? WindowStatesOf(w->windowHandle()) : Qt::WindowStates{});
  if (r.kept) {
    r.imposedTaken = true;
    r.putBackFrom.reset();
  }
  r.agreed = states & ~kSizedByState;
  if ((states & kSizedByState) != 0) {
    const ProgramSetsState own;
    w->setWindowState(w->windowState() & ~kSizedByState);
  }
  PutLimitsBack(w, r);
  w->setGeometry(normal);
}

// Follows the sizes the window system gives a top-level window.
class SizesGiven : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::Resize || !e->spontaneous() || !obj->isWidgetType() || !OnX()) return false;
    auto* w = static_cast<QWidget*>(obj);
    const auto it = Records().find(w);
    if (it == Records().end()) return false;
    const QSize least = UsableLeast(w, it->second);
    const QSize size = static_cast<QResizeEvent*>(e)->size();
    if (size.width() >= least.width() && size.height() >= least.height()) {
      it->second.broughtBack = false;
      return false;
    }
    // Taken up once the window system's events of the moment are all told.
    QPointer<QWidget> guard(w);
    QTimer::singleShot(0, w, [guard] {
      if (guard) BringBackFromUnusableSize(guard.data());
    });
    return false;
  }
};

// The state of the window changed: asked by the program, by the toolkit's own title bar, or
// applied by the window system.
void StateChanged(QWidget* w) {
  StateRecord& r = RecordOf(w);
  // The window's own state: the widget learns it only after this is told.
  const Qt::WindowStates now = w->windowHandle() != nullptr ? WindowStatesOf(w->windowHandle()) : StatesOf(w);
  if (now & kSizedByState) {
    LiftLimits(w, r);
    // Asked, unless the window system has reported it already.
    if ((r.reported & kSizedByState) == 0) r.sizedStateAsked = true;
  }
  const bool report = r.reporting;
  const bool stale = report && r.staleReport;
  r.reporting = false;
  r.staleReport = false;
  if (!report) r.askedUnanswered = now;
  if (g_programSetsState > 0 || (r.kept && r.imposedTaken)) {
    r.agreed = now;
  } else if (now != r.agreed && !stale) {
    if (ProcedureTakes(w, r.agreed, now)) r.agreed = now;
  }
  ApplyKept(w, r);
}

}  // namespace

ProgramSetsState::ProgramSetsState() { ++g_programSetsState; }
ProgramSetsState::~ProgramSetsState() { --g_programSetsState; }

void NoteSysCommandDefaulted() { g_sysCommandDefaulted = true; }

bool KeptByWindowState(const QWidget* w) {
  if (w == nullptr) return false;
  const Qt::WindowStates mask = Qt::WindowMinimized | kSizedByState;
  if (w->windowState() & mask) return true;
  const QWindow* handle = w->windowHandle();
  return handle != nullptr && (handle->windowStates() & mask) != 0;
}

void WatchWindowState(QWidget* top) {
  if (top == nullptr || !top->isWindow()) return;
  KeepLeastSizeOnly(top);
  QWindow* handle = top->windowHandle();
  if (handle == nullptr || handle->property("qlmStateWatched").toBool()) return;
  handle->setProperty("qlmStateWatched", true);
  RecordOf(top);
  top->installEventFilter(new SizesGiven(top));
  QPointer<QWidget> guard(top);
  QObject::connect(handle, &QWindow::windowStateChanged, top, [guard](Qt::WindowState) {
    if (guard) StateChanged(guard.data());
  });
}

void WindowStateApplied(QWindow* handle) {
  QWidget* w = nullptr;
  for (auto& [widget, record] : Records())
    if (widget->windowHandle() == handle) w = const_cast<QWidget*>(widget);
  if (w == nullptr) return;
  // The report: the toolkit's state is the reported one as it is told.
  StateRecord& record = RecordOf(w);
  record.reported = WindowStatesOf(handle);
  if (record.reported & kSizedByState) record.sizedStateAsked = false;
  record.reporting = true;
  record.staleReport = record.askedUnanswered && *record.askedUnanswered != record.reported;
  const bool stale = record.staleReport;
  if (!record.staleReport) record.askedUnanswered.reset();
  // Taken up once the window has the state too (the toolkit tells the window first).
  QPointer<QWidget> guard(w);
  QTimer::singleShot(0, w, [guard, stale] {
    if (!guard || guard->windowHandle() == nullptr) return;
    auto it = Records().find(guard.data());
    if (it == Records().end()) return;
    StateRecord& r = it->second;
    // (A report that changed nothing the window had is over too.)
    r.reporting = false;
    r.staleReport = false;
    const Qt::WindowStates applied = r.reported;
    // What the window is to have: the state agreed, normal while sizes wait for it.
    Qt::WindowStates wanted = r.agreed;
    if (!r.whenNormal.empty()) wanted &= ~(Qt::WindowMinimized | kSizedByState);
    // A change the window's procedure refused is put back once the window system has made it
    // (before that the toolkit would ask it for nothing); so is a state the window system
    // reports after the program asked for another.
    if (applied != wanted) {
      // A window that keeps its state puts an imposed one back once; imposed again, it is taken.
      if (r.kept && !stale && r.whenNormal.empty() && (r.imposedTaken || r.putBackFrom)) {
        TakeImposedState(guard.data(), r, applied);
        return;
      }
      if (r.kept && !stale && r.whenNormal.empty()) r.putBackFrom = applied;
      PutBack(guard.data(), wanted);
      return;
    }
    if ((applied & (Qt::WindowMinimized | kSizedByState)) != 0 || r.sizedStateAsked) return;
    PutLimitsBack(guard.data(), r);
    ApplyKept(guard.data(), r);
    std::vector<std::function<void()>> waiting;
    waiting.swap(r.whenNormal);
    for (auto& size : waiting) size();
  });
}

bool SizedByState(QWidget* w) {
  auto it = Records().find(w);
  if (it == Records().end() || w->windowHandle() == nullptr) return false;
  if ((WindowStatesOf(w->windowHandle()) & kSizedByState) == 0 && !it->second.sizedStateAsked) return false;
  LiftLimits(w, it->second);
  return true;
}

void LimitsAskedUnderState(QWidget* w) {
  auto it = Records().find(w);
  if (it != Records().end()) it->second.heldLimits.reset();
}

void AfterBackToNormal(QWidget* top, std::function<void()> then) {
  StateRecord& r = RecordOf(top);
  QPointer<QWidget> guard(top);
  r.whenNormal.push_back([guard, then = std::move(then)] {
    if (guard) then();
  });
  const ProgramSetsState own;
  top->setWindowState(top->windowState() & ~(Qt::WindowMinimized | kSizedByState));
  // A window not shown, or one the toolkit's own screen shows, has no window system to wait for.
  if (top->windowHandle() == nullptr || !top->isVisible() || !StateAnsweredLater()) {
    std::vector<std::function<void()>> waiting;
    waiting.swap(r.whenNormal);
    for (auto& size : waiting) size();
  }
}

// (On the toolkit's own offscreen screen nothing holds the state against a size: the window takes
// the place at once, as it always did there.)
void PlaceTopLevel(QWidget* top, const QRect& r) {
  const Qt::WindowStates states = StatesOf(top) | (top->windowHandle() != nullptr ? WindowStatesOf(top->windowHandle()) : Qt::WindowStates{});
  if (top->isVisible() && (states & kSizedByState) != 0 && StateAnsweredLater()) {
    QPointer<QWidget> guard(top);
    AfterBackToNormal(top, [guard, r] {
      if (guard) guard->setGeometry(r);
    });
    return;
  }
  top->setGeometry(r);
}

bool IsMaximisedOrFullScreen(const Window& w) {
  const QWidget* widget = WidgetOf(&w);
  if (widget == nullptr) return false;
  const QWidget* top = widget->window();
  return (StatesOf(top) & kSizedByState) != 0 ||
         (top->windowHandle() != nullptr && (WindowStatesOf(top->windowHandle()) & kSizedByState) != 0);
}

bool SizeAfterBackToNormal(Window& w, std::function<void()> size) {
  QWidget* widget = WidgetOf(&w);
  if (widget == nullptr || !IsMaximisedOrFullScreen(w)) return false;
  QWidget* top = widget->window();
  WatchWindowState(top);
  AfterBackToNormal(top, std::move(size));
  return true;
}

void KeepWindowState(Window& w, bool keep) {
  QWidget* widget = WidgetOf(&w);
  if (widget == nullptr) return;
  QWidget* top = widget->window();
  WatchWindowState(top);
  StateRecord& r = RecordOf(top);
  if (r.kept != keep) {
    r.putBackFrom.reset();
    r.imposedTaken = false;
  }
  r.kept = keep;
  ApplyKept(top, r);
}

bool OnX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool WindowSystemHoldsSizeLimits() { return !OnWayland(); }

void KeepLeastSizeOnly(QWidget* w) {
  if (w == nullptr || !w->isWindow() || !OnWayland()) return;
  // A layout that fixes its window's size asks a least size of it instead.
  if (QLayout* l = w->layout(); l != nullptr && l->sizeConstraint() == QLayout::SetFixedSize)
    l->setSizeConstraint(QLayout::SetMinimumSize);
  if (w->maximumWidth() < QWIDGETSIZE_MAX || w->maximumHeight() < QWIDGETSIZE_MAX)
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

}  // namespace ui
