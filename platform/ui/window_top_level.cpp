// Windows of their own: the work area, their owners, and the one routine through which each
// shows, placed inside the work area and closable.
#include <QApplication>
#include <QWindow>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <unordered_set>

#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/user_stand_in.h"


namespace ui {

Rect ScreenWorkArea() {
  if (draw::IsScreenMetricsOverridden()) {
    const draw::ScreenMetrics m = draw::GetScreenMetrics();
    return Rect{0, 0, m.widthPx, m.heightPx};
  }
  EnsureToolkit();
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QRect r = s->availableGeometry();
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  return Rect{0, 0, 1920, 1080};
}

namespace {

bool IsOwnWindowType(const QWidget* w) {
  const Qt::WindowType t = w->windowType();
  return t != Qt::Popup && t != Qt::ToolTip && t != Qt::Desktop && t != Qt::SubWindow;
}

QWidget* MainWindowWidget() {
  App* app = App::Current();
  return app != nullptr && app->GetMainWnd() != nullptr ? WidgetOf(app->GetMainWnd()) : nullptr;
}

QWidget* WidgetOfNativeWindow(const QWindow* handle) {
  if (handle == nullptr) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == handle) return top;
  return nullptr;
}

}  // namespace

QWidget* ActiveProgramWindow(const QWidget* except) {
  auto usable = [except](QWidget* w) {
    return w != nullptr && w->isWindow() && w->isVisible() && !w->isMinimized() && IsOwnWindowType(w) &&
           w != except && (except == nullptr || !except->isAncestorOf(w));
  };
  if (QApplication::instance() == nullptr) return nullptr;
  // The window the user works in now: the modal dialog that runs, else the active window,
  // else the main window.
  if (QWidget* modal = QApplication::activeModalWidget(); usable(modal)) return modal;
  if (QWidget* active = QApplication::activeWindow(); usable(active)) return active;
  if (QWidget* main = MainWindowWidget(); main != nullptr && usable(main->window())) return main->window();
  return nullptr;
}

bool MayComeForward(const QWidget* top) {
  // While a modal dialog runs, only it and the windows it owns take the keyboard.
  const QWidget* modal = QApplication::activeModalWidget();
  return modal == nullptr || modal == top || top->windowModality() != Qt::NonModal ||
         (top->windowHandle() != nullptr && modal->windowHandle() != nullptr &&
          top->windowHandle()->transientParent() == modal->windowHandle());
}

void BringForwardOrModal(QWidget* top) {
  QWidget* front = MayComeForward(top) ? top : QApplication::activeModalWidget();
  if (front == nullptr || !front->isVisible()) return;
  front->raise();
  front->activateWindow();
}

QWidget* OwnerWidgetFor(Window* given) {
  QWidget* w = WidgetOf(given);
  if (w != nullptr && w->window()->isVisible()) return w;
  return ActiveProgramWindow(nullptr);
}

// --- The one way a window of its own shows ------------------------------------------------
//
// Every top-level window (the program's dialogs, frames and floating frames, and the toolkit's
// boxes and common dialogs) passes PresentTopLevel as it is about to show: it is given its
// owner, placed inside the work area with its frame, and made closable.

namespace {

constexpr int kAssumedTitleBarPx = 20;

// Modal dialogs that a stand-in for the user answers now, without their loop: they stand where
// the user would see them.
std::vector<QPointer<QWidget>>& AnsweredInPlace() {
  static std::vector<QPointer<QWidget>> running;
  return running;
}

}  // namespace

const std::vector<QPointer<QWidget>>& DialogsAnsweredInPlace() { return AnsweredInPlace(); }

bool StandsOnScreen(const QWidget* w) {
  if (w == nullptr) return false;
  if (w->isVisible() && !w->isMinimized()) return true;
  for (const QPointer<QWidget>& r : AnsweredInPlace())
    if (r.data() == w) return true;
  return false;
}

namespace {

// The owner each window had when it last showed: a window that shows again goes back to it
// while it still shows.
std::map<const QWidget*, QPointer<QWidget>>& RememberedOwners() {
  // (Kept past the end of the program's statics: widgets may go after them.)
  static auto* owners = new std::map<const QWidget*, QPointer<QWidget>>;
  return *owners;
}

void RememberOwner(QWidget* w, QWidget* owner) {
  auto& owners = RememberedOwners();
  if (owners.find(w) == owners.end())
    QObject::connect(w, &QObject::destroyed, [w] { RememberedOwners().erase(w); });
  owners[w] = owner;
}

// The window the user's last click or key went to: the window a command came from.
QPointer<QWidget> g_inputWindow;

// Whether a window may own w: it shows (or its script runs), it is one of the program's own
// windows, and it is neither w nor one of w's.
bool MayOwn(const QWidget* w, QWidget* candidate) {
  if (candidate == nullptr) return false;
  candidate = candidate->window();
  return candidate != w && StandsOnScreen(candidate) && IsOwnWindowType(candidate) && !w->isAncestorOf(candidate);
}

// The owner of w: the modal dialog that runs, else the window that opened it (the one given,
// the one it had when it last showed, the active window), else the main window. Never a
// hidden or destroyed window; null for the main window and when no window of the program shows.
QWidget* ResolveOwner(const QWidget* w, const QWidget* given) {
  QWidget* main = MainWindowWidget();
  if (main != nullptr && w == main) return nullptr;
  const std::vector<QPointer<QWidget>>& answered = AnsweredInPlace();
  for (auto it = answered.rbegin(); it != answered.rend(); ++it)
    if (MayOwn(w, it->data())) return it->data()->window();
  if (QApplication::instance() != nullptr)
    // A window that shows while a modal dialog runs was opened from it; not so for a message
    // box, which opens nothing: a window shown then (the program's own work shows it again) keeps
    // the owner it would have, and so never lies above the box that holds the input.
    if (QWidget* modal = QApplication::activeModalWidget();
        qobject_cast<QMessageBox*>(modal) == nullptr && MayOwn(w, modal))
      return modal->window();
  QWidget* opener = given != nullptr ? given->window() : nullptr;
  if (MayOwn(w, opener) && opener != main) return opener;
  // (A floating frame that owned it may have docked since: its window is the one it lies in.)
  if (auto it = RememberedOwners().find(w); it != RememberedOwners().end() && MayOwn(w, it->second.data()))
    return it->second->window();
  if (MayOwn(w, g_inputWindow.data())) return g_inputWindow->window();
  if (QApplication::instance() != nullptr)
    if (QWidget* active = QApplication::activeWindow(); MayOwn(w, active)) return active->window();
  if (MayOwn(w, main)) return main->window();
  return nullptr;
}

QWidget* GivenOpener(const QWidget* w) {
  if (w->property("qlmOwnerImplied").toBool()) return nullptr;
  return w->parentWidget();
}

QRect OuterRect(const QWidget* w) { return w->geometry().marginsAdded(FrameMarginsOf(w)); }

// The stand-in for the user, when there is one, is told of each window as it shows and where it
// then lies.
void TellShown(QWidget* w, QWidget* owner) {
  if (UserStandIn* standIn = InstalledUserStandIn()) standIn->WindowShown(w, owner);
}
void TellPlaced(QWidget* w) {
  if (UserStandIn* standIn = InstalledUserStandIn()) standIn->WindowPlaced(w);
}

bool g_keepingOnScreen = false;
}  // namespace

// The main window places itself (maximised or as stored); every other window of its own is
// moved in where the program's place for it would cut it.
void KeepOnScreen(QWidget* w) {
  // A window minimised, maximised or full screen has the size and place its state gives it.
  if (g_keepingOnScreen || !IsOwnWindowType(w) || w == MainWindowWidget() || KeptByWindowState(w)) return;
  g_keepingOnScreen = true;
  FitIntoWorkArea(w, false);
  g_keepingOnScreen = false;
  TellPlaced(w);
}
namespace {

// Once the window system has framed a window, its frame may differ from the one assumed: the
// window is moved in again if the real frame reaches out of the work area.
// The re-fit's times run on one timer of the window's ("qlmRefitTimes"), gone once they are over.
void RecheckWhenFramed(QWidget* w) {
  if (StandInAnswers()) return;
  delete w->findChild<QTimer*>(QStringLiteral("qlmRefitTimes"), Qt::FindDirectChildrenOnly);
  auto* timer = new QTimer(w);
  timer->setObjectName(QStringLiteral("qlmRefitTimes"));
  timer->setSingleShot(true);
  static constexpr int kTimesMs[] = {40, 150, 400, 1000, 2500};
  auto step = std::make_shared<std::size_t>(0);
  QObject::connect(timer, &QTimer::timeout, w, [w, timer, step] {
    if (w->isVisible() && QGuiApplication::mouseButtons() == Qt::NoButton) KeepOnScreen(w);
    if (++*step >= std::size(kTimesMs)) {
      timer->deleteLater();
      return;
    }
    timer->start(kTimesMs[*step] - kTimesMs[*step - 1]);
  });
  timer->start(kTimesMs[0]);
}

// The windows a window owned go to another owner when it hides or goes: a window owned by a
// hidden window is kept above nothing.
void RehomeOwnedBy(QWidget* leaving) {
  QWindow* handle = leaving->windowHandle();
  if (handle == nullptr) return;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top == leaving || !top->isVisible() || top->windowHandle() == nullptr ||
        top->windowHandle()->transientParent() != handle)
      continue;
    QPointer<QWidget> owned(top);
    QPointer<QWidget> gone(leaving);
    QTimer::singleShot(0, top, [owned, gone] {
      if (!owned || !owned->isVisible() || (gone && gone->isVisible())) return;
      QWidget* owner = ResolveOwner(owned.data(), nullptr);
      if (owner == nullptr || owner->windowHandle() == nullptr) return;
      owned->windowHandle()->setTransientParent(owner->windowHandle());
      RememberOwner(owned.data(), owner);
      // The window system reads the owner as the window maps: a modeless window shows again
      // under its new owner, once the window system has let it go; a modal one stays.
      // (Only the program's own windows are modeless; without a window system nothing reads it.)
      auto live = [](const QWidget* w) {
        const Window* win = WindowOfWidget(w);
        const auto* dialog = dynamic_cast<const Dialog*>(win);
        return IsLiveWindow(win) && win->IsWindow() && (dialog == nullptr || !dialog->IsEnded());
      };
      if (owned->windowModality() == Qt::NonModal && !StandInAnswers() && live(owned.data())) {
        owned->hide();
        QTimer::singleShot(150, owned.data(), [owned, live] {
          // Unless the program has ended or destroyed it meanwhile.
          if (owned && !owned->isVisible() && live(owned.data())) owned->show();
        });
      }
    });
  }
}

// The Escape whose key went down while a popup showed: its time stamp, which the key's shortcut
// check and its press share.
std::optional<quint64> g_popupEscapeStamp;

// Escape closes a window of its own that is neither a dialog nor the main window (a frame, a
// floating frame, a picture window): its close request decides (a floating frame docks).
bool EscapeCloses(const QWidget* top) {
  return top != nullptr && top->isWindow() && top != MainWindowWidget() && qobject_cast<const QDialog*>(top) == nullptr &&
         IsOwnWindowType(top) && top->windowType() != Qt::Popup;
}

class TopLevelRoutine : public QObject {
 public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    const QEvent::Type t = e->type();
    // The window system has given a window its state.
    if (t == QEvent::WindowStateChange && obj->isWindowType() && e->spontaneous()) {
      WindowStateApplied(static_cast<QWindow*>(obj));
      return false;
    }
    if (t != QEvent::Show && t != QEvent::Hide && t != QEvent::KeyPress && t != QEvent::MouseButtonPress) return false;
    if (!obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    if ((t == QEvent::KeyPress || t == QEvent::MouseButtonPress) && IsOwnWindowType(w->window()))
      g_inputWindow = w->window();
    if (t == QEvent::MouseButtonPress) return false;
    if (t == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier || QApplication::activePopupWidget() != nullptr)
        return false;
      QWidget* top = w->window();
      if (!EscapeCloses(top)) return false;
      QPointer<QWidget> guard(top);
      QTimer::singleShot(0, top, [guard] {
        if (guard && guard->isVisible()) guard->close();
      });
      return true;
    }
    if (!w->isWindow() || e->spontaneous()) return false;
    if (t == QEvent::Hide) {
      if (IsOwnWindowType(w)) RehomeOwnedBy(w);
      return false;
    }
    PresentTopLevel(w);
    return false;
  }
};

}  // namespace

bool EscapeOfAClosedPopup(QEvent* e) {
  const QEvent::Type t = e->type();
  if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress) return false;
  const auto* k = static_cast<const QKeyEvent*>(e);
  if (k->key() != Qt::Key_Escape) return false;
  const bool popup = QApplication::activePopupWidget() != nullptr;
  if (t == QEvent::ShortcutOverride) {
    // (Offered to each widget up the chain: the first offer, while the popup still shows, says.)
    if (popup) g_popupEscapeStamp = k->timestamp();
    else if (g_popupEscapeStamp != k->timestamp()) g_popupEscapeStamp.reset();
    return false;
  }
  const bool ofAPopup = g_popupEscapeStamp == k->timestamp();
  g_popupEscapeStamp.reset();
  return ofAPopup && !popup;
}

QMargins FrameMarginsOf(const QWidget* w) {
  // The frame the window system has given it, else the one it gives the main window, else a
  // title bar.
  if (QWindow* handle = w->windowHandle(); handle != nullptr && w->isVisible()) {
    const QMargins m = handle->frameMargins();
    if (!m.isNull()) return m;
  }
  if (QWidget* main = MainWindowWidget(); main != nullptr && main != w && main->isVisible() && main->windowHandle()) {
    const QMargins m = main->windowHandle()->frameMargins();
    if (!m.isNull()) return m;
  }
  if (w->windowFlags() & Qt::FramelessWindowHint) return {};
  return QMargins(0, kAssumedTitleBarPx, 0, 0);
}

void PresentTopLevel(QWidget* w) {
  if (!IsOwnWindowType(w)) return;
  WatchWindowState(w);
  if (w == MainWindowWidget()) {
    TellShown(w, nullptr);
    return;
  }
  QWidget* owner = ResolveOwner(w, GivenOpener(w));
  if (owner != nullptr) {
    RememberOwner(w, owner);
    if (QWindow* handle = w->windowHandle(); handle != nullptr && owner->windowHandle() != nullptr)
      handle->setTransientParent(owner->windowHandle());
  }
  // A dialog nothing has placed yet (a message box) opens over its owner, where the toolkit
  // would have put it had this routine not moved it first; then it is kept inside the work area,
  // frame included.
  WidenForTitle(w);
  if (qobject_cast<QDialog*>(w) != nullptr && !w->testAttribute(Qt::WA_Moved)) FitIntoWorkArea(w, true);
  KeepOnScreen(w);
  RecheckWhenFramed(w);
  // It takes the keyboard as it opens, also where no window manager gives it.
  if (!StandInAnswers() && !w->testAttribute(Qt::WA_ShowWithoutActivating)) {
    QPointer<QWidget> guard(w);
    QTimer::singleShot(0, w, [guard] {
      if (!guard || !guard->isVisible()) return;
      if (MayComeForward(guard.data())) guard->activateWindow();
      else BringForwardOrModal(guard.data());
    });
  }
  TellShown(w, owner);
}

bool PlacementApplies() { return !StandInAnswers() || draw::IsScreenMetricsOverridden(); }

void PresentDialogAnsweredInPlace(QWidget* w, bool begins) {
  auto& running = AnsweredInPlace();
  if (!begins) {
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [w](const QPointer<QWidget>& r) { return r.isNull() || r.data() == w; }),
                  running.end());
    return;
  }
  QWidget* owner = ResolveOwner(w, GivenOpener(w));
  if (owner != nullptr) RememberOwner(w, owner);
  WidenForTitle(w);
  if (PlacementApplies()) {
    w->adjustSize();
    FitIntoWorkArea(w, true);
    TellPlaced(w);
  }
  TellShown(w, owner);
  running.emplace_back(w);
}

void InstallTopLevelRoutine() {
  static TopLevelRoutine* routine = nullptr;
  if (routine != nullptr || QApplication::instance() == nullptr) return;
  routine = new TopLevelRoutine;
  QApplication::instance()->installEventFilter(routine);
}

QWidget* OwnerWindowOf(const QWidget* w) {
  if (w == nullptr || !w->isWindow() || w == MainWindowWidget()) return nullptr;
  auto visible = [w](QWidget* o) { return o != nullptr && o != w && o->isVisible() ? o : nullptr; };
  if (QWindow* handle = w->windowHandle(); handle != nullptr && w->isVisible())
    if (QWidget* o = visible(WidgetOfNativeWindow(handle->transientParent()))) return o;
  return ResolveOwner(w, GivenOpener(w));
}

namespace {

// A window of the program's own whose controls are laid out in it (a dialog, a window of its
// own that is not a frame), not yet scrolled.
bool MayScroll(QWidget* w) {
  if (w->layout() == nullptr || qobject_cast<QMainWindow*>(w) != nullptr || w->property("qlmScrolls").toBool())
    return false;
  const Window* own = WindowOfWidget(w);
  return own != nullptr && WidgetOf(own) == w;
}

// The room a scroll area takes beside its contents for its bars and frame.
QSize ScrollBarRoom(const QScrollArea* area) {
  const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
  const int frame = 2 * area->frameWidth();
  return QSize(bar + frame, bar + frame);
}

// A window whose smallest size is larger than the room given it shows its contents in a scroll
// area instead, as large as the room allows: every control stays within the screen, reached
// by scrolling. Controls not laid out (pages) keep their places in the contents.
void ScrollWhenTooLarge(QWidget* w, const QSize& room) {
  if (!MayScroll(w)) return;
  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
  if (least.width() <= room.width() && least.height() <= room.height()) return;
  const bool shown = w->isVisible();
  auto* scroll = new QScrollArea(w);
  scroll->setObjectName(QStringLiteral("qlmScrollArea"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* contents = new QWidget(scroll->viewport());
  contents->setObjectName(QStringLiteral("qlmScrolledContents"));
  // The window's layout goes into the contents with the controls it lays out, then the controls
  // and pages it does not, where they lie now; each shown or hidden as it is.
  struct Child {
    QPointer<QWidget> widget;
    QRect at;
    bool hidden;
  };
  std::vector<Child> children;
  for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!c->isWindow() && c != scroll)
      children.push_back({c, c->geometry(), c->isHidden() && c->testAttribute(Qt::WA_WState_ExplicitShowHide)});
  QLayout* layout = w->layout();
  contents->setLayout(layout);
  for (const Child& c : children) {
    if (!c.widget) continue;
    if (c.widget->parentWidget() != contents) {
      c.widget->setParent(contents);
      c.widget->setGeometry(c.at);
    }
    if (!c.hidden) c.widget->show();
  }
  layout->activate();
  scroll->setWidget(contents);
  // Drawn on the window's own background.
  scroll->viewport()->setAutoFillBackground(false);
  contents->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(w);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  w->setProperty("qlmScrolls", true);
  // A smallest size the program set gives way to the room; the one the layout set goes with it.
  w->setMinimumSize(w->property("qlmSizeLimited").toBool() ? w->minimumSize().boundedTo(room) : QSize(0, 0));
  // As large as the contents ask, up to the room.
  const QSize wanted = layout->sizeHint().expandedTo(layout->minimumSize()) + ScrollBarRoom(scroll);
  scroll->setMinimumSize(wanted.boundedTo(room / 2));
  outer->activate();
  w->resize(wanted.boundedTo(room));
  if (shown) scroll->show();
}

}  // namespace

void FitIntoWorkArea(QWidget* w, bool centre) {
  if (!w || !w->isWindow()) return;
  // A shown window minimised, maximised or full screen has the size and place its state gives.
  if (w->isVisible() && KeptByWindowState(w)) return;
  // The offscreen platform's own screen is a stand-in: only a virtual screen fixed by the
  // testing hooks is fitted into there.
  if (!PlacementApplies()) return;
  const Rect area = ScreenWorkArea();
  if (area.IsEmpty()) return;
  // The layout first takes the size its controls need (as showing the window would), so the
  // place is worked out for the size the window will have.
  if (QLayout* l = w->layout(); l && !w->isVisible()) {
    w->ensurePolished();
    for (QWidget* c : w->findChildren<QWidget*>()) c->ensurePolished();
    l->activate();
  }
  // The title bar and borders the window system adds go inside the work area too (known once
  // the window system has framed it; assumed before).
  const QMargins frame = FrameMarginsOf(w);
  const QSize edges(frame.left() + frame.right(), frame.top() + frame.bottom());
  // A window that cannot be made small enough for the work area scrolls within it.
  ScrollWhenTooLarge(w, QSize(area.Width(), area.Height()) - edges);
  QSize size = w->size();
  if (!w->testAttribute(Qt::WA_Resized) && w->layout()) size = w->sizeHint().expandedTo(w->minimumSizeHint());
  // The window keeps at least its layout's smallest size.
  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
  size = size.boundedTo(QSize(area.Width(), area.Height()) - edges).expandedTo(least);
  const QSize outer = size + edges;
  // Where the frame's top-left corner lies now.
  QPoint at = w->geometry().topLeft() - QPoint(frame.left(), frame.top());
  if (centre) {
    // Over the window that owns it (within the main window, where it fits), else the screen.
    QRect over(area.left, area.top, area.Width(), area.Height());
    QWidget* owner = OwnerWindowOf(w);
    if (owner != nullptr) over = OuterRect(owner);
    at = over.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // A window that fits its owner keeps its left and top edges inside the owner.
    if (owner != nullptr) {
      if (outer.width() <= over.width())
        at.setX(std::max(over.x(), std::min(at.x(), over.x() + over.width() - outer.width())));
      if (outer.height() <= over.height())
        at.setY(std::max(over.y(), std::min(at.y(), over.y() + over.height() - outer.height())));
    }
  }
  at.setX(std::max(area.left, std::min(at.x(), area.right - outer.width())));
  at.setY(std::max(area.top, std::min(at.y(), area.bottom - outer.height())));
  const QRect client(at + QPoint(frame.left(), frame.top()), size);
  if (client != w->geometry()) w->setGeometry(client);
}

}  // namespace ui
