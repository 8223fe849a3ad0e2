// Windows over Qt widgets: creation, geometry, messages, timers and event translation.
#include "platform/ui/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWindow>
#include <QMimeData>
#include <QUrl>
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <unordered_set>

#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/script_state.h"

#include "platform/draw/dc.h"
#include "platform/draw/dc_qt.h"

namespace ui {
namespace {

Window* g_capture = nullptr;

std::intptr_t PackPoint(int x, int y) {
  return static_cast<std::intptr_t>(MakeLong(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
}

void KeepOnScreen(QWidget* w);

// A widget that forwards to its window until the window lets go of it.
class ForwardingOwner {
 public:
  virtual ~ForwardingOwner() = default;
  virtual void Detach() = 0;
};

// Forwards the widget's events to the window's message procedure.
template <class Base>
class Forwarding : public Base, public ForwardingOwner {
 public:
  Forwarding(Window* owner, QWidget* parent) : Base(parent), owner_(owner) {
    this->setProperty("qlmWindow", QVariant::fromValue(static_cast<void*>(owner)));
    this->setMouseTracking(true);
  }
  void Detach() override { owner_ = nullptr; }

 protected:
  // A window of its own (a dialog, a floating frame) stays inside the screen's work area
  // wherever the program shows, moves or sizes it; where the user drags it is the user's.
  bool event(QEvent* e) override {
    const QEvent::Type t = e->type();
    const bool done = Base::event(e);
    // (Showing goes through PresentTopLevel.) A move or size while a mouse button is held is
    // the user's drag.
    const bool placed = (t == QEvent::Move || t == QEvent::Resize) && QGuiApplication::mouseButtons() == Qt::NoButton;
    if (placed && this->isWindow() && this->isVisible()) KeepOnScreen(this);
    return done;
  }
  void paintEvent(QPaintEvent* e) override {
    Base::paintEvent(e);
    if (!owner_) return;
    QPainter painter(this);
    if (const draw::Image* surface = owner_->impl()->surface.get()) painter.drawImage(0, 0, draw::QtImage(*surface));
    std::unique_ptr<draw::Dc> dc = draw::MakeDcForPainter(&painter);
    owner_->OnPaint(*dc);
  }
  void resizeEvent(QResizeEvent* e) override {
    Base::resizeEvent(e);
    if (!owner_) return;
    std::uint32_t type = this->isMaximized() ? SIZE_MAXIMIZED : this->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
    owner_->SendMessage(WM_SIZE, type, PackPoint(this->width(), this->height()));
  }
  void keyPressEvent(QKeyEvent* e) override { Key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override { Key(e, false); }
  void mousePressEvent(QMouseEvent* e) override {
    std::uint32_t msg = e->button() == Qt::RightButton ? WM_RBUTTONDOWN
                        : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    Mouse(msg, e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    std::uint32_t msg = e->button() == Qt::RightButton ? WM_RBUTTONUP
                        : e->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
    Mouse(msg, e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    Mouse(e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK, e);
  }
  void mouseMoveEvent(QMouseEvent* e) override { Mouse(WM_MOUSEMOVE, e); }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_) return Base::wheelEvent(e);
    int delta = e->angleDelta().y();
    QPoint g = e->globalPosition().toPoint();
    std::uintptr_t w = MakeLong(static_cast<std::uint16_t>(MouseKeyFlags(e->modifiers(), e->buttons())),
                                static_cast<std::uint16_t>(static_cast<std::int16_t>(delta)));
    // The window procedure hands an unhandled turn to the parents itself.
    owner_->SendMessage(WM_MOUSEWHEEL, w, PackPoint(g.x(), g.y()));
    e->accept();
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (owner_ && e->mimeData()->hasUrls()) e->acceptProposedAction();
    else Base::dragEnterEvent(e);
  }
  void dropEvent(QDropEvent* e) override {
    if (!owner_ || !e->mimeData()->hasUrls()) return Base::dropEvent(e);
    std::vector<std::string> paths;
    for (const QUrl& url : e->mimeData()->urls())
      if (url.isLocalFile()) paths.push_back(U(url.toLocalFile()));
    e->acceptProposedAction();
    if (!paths.empty()) owner_->SendMessage(WM_DROPFILES, 0, reinterpret_cast<std::intptr_t>(&paths));
  }
  void closeEvent(QCloseEvent* e) override {
    if (!owner_) return Base::closeEvent(e);
    // The window decides in OnClose; it destroys itself when it agrees.
    e->ignore();
    owner_->SendMessage(WM_CLOSE);
  }

 private:
  void Key(QKeyEvent* e, bool down) {
    if (!owner_) return down ? Base::keyPressEvent(e) : Base::keyReleaseEvent(e);
    std::uint32_t vk = VirtualKeyOf(e);
    bool alt = e->modifiers() & Qt::AltModifier;
    std::intptr_t l = 1 | (e->isAutoRepeat() ? (1 << 30) : 0) | (down ? 0 : (1u << 31));
    if (vk) owner_->SendMessage(alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP), vk, l);
    if (down && !e->text().isEmpty() && e->text().at(0).isPrint())
      owner_->SendMessage(alt ? WM_SYSCHAR : WM_CHAR, e->text().at(0).unicode(), l);
  }
  void Mouse(std::uint32_t msg, QMouseEvent* e) {
    if (!owner_) return;
    QPoint p = e->position().toPoint();
    owner_->SendMessage(msg, MouseKeyFlags(e->modifiers(), e->buttons()), PackPoint(p.x(), p.y()));
  }
  Window* owner_;
};

class DialogWidget : public Forwarding<QDialog> {
 public:
  using Forwarding<QDialog>::Forwarding;

 protected:
  // Enter and Esc become the OK and Cancel commands, decided by the dialog's handlers.
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Escape) {
      if (Window* w = WindowOfWidget(this)) w->SendMessage(WM_COMMAND, MakeLong(IDCANCEL, BN_CLICKED), 0);
      return;
    }
    // Return that the field or list with the focus left unused presses the default button.
    const bool enter = (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                       (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && !this->isWindow()) {
      // A page or panel: the dialog it lies in decides.
      if (QWidget* top = this->window(); dynamic_cast<DialogWidget*>(top) != nullptr) {
        e->ignore();
        return;
      }
    }
    if (enter && this->isWindow()) {
      PressDefaultButton();
      return;
    }
    Forwarding<QDialog>::keyPressEvent(e);
  }
  void reject() override {
    if (Window* w = WindowOfWidget(this)) w->SendMessage(WM_COMMAND, MakeLong(IDCANCEL, BN_CLICKED), 0);
  }
  void accept() override {
    if (Window* w = WindowOfWidget(this)) w->SendMessage(WM_COMMAND, MakeLong(IDOK, BN_CLICKED), 0);
  }

 private:
  // The push button with the focus, else the default button, else OK where the dialog has one.
  void PressDefaultButton() {
    if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        focused != nullptr && focused->window() == this && focused->isVisible()) {
      if (focused->isEnabled()) focused->click();
      return;
    }
    for (QPushButton* b : this->findChildren<QPushButton*>()) {
      if (!b->isDefault() || !b->isVisible()) continue;
      if (b->isEnabled()) b->click();
      return;
    }
    if (Window* w = WindowOfWidget(this); w != nullptr && Control(w, IDOK).Exists())
      w->SendMessage(WM_COMMAND, MakeLong(IDOK, BN_CLICKED), 0);
  }
};

}  // namespace

QWidget* MakeWidget(Window* owner, WindowKind kind, QWidget* parent) {
  switch (kind) {
    case WindowKind::Frame: {
      auto* w = new Forwarding<QMainWindow>(owner, parent);
      w->setAttribute(Qt::WA_DeleteOnClose, false);
      return w;
    }
    case WindowKind::Dialog: return new DialogWidget(owner, parent);
    case WindowKind::TopLevel: {
      auto* w = new Forwarding<QWidget>(owner, nullptr);
      w->setWindowFlag(Qt::Window, true);
      return w;
    }
    default: return new Forwarding<QWidget>(owner, parent);
  }
}

Window* WindowOfWidget(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    QVariant v = w->property("qlmWindow");
    if (v.isValid()) return static_cast<Window*>(v.value<void*>());
  }
  return nullptr;
}

QWidget* WidgetOf(const Window* w) { return w ? w->impl()->widget.data() : nullptr; }

int ControlIdOfWidget(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (w->property("qlmWindow").isValid()) return 0;
    QVariant v = w->property("qlmCtrlId");
    if (v.isValid()) return v.toInt();
  }
  return 0;
}

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string U(const QString& s) { return s.toStdString(); }

bool IsOwnWindow(const Window* w) {
  const QWidget* widget = WidgetOf(w);
  return widget != nullptr && widget->isWindow();
}

bool PreTranslateChain(Message& msg) {
  bool keyboard = msg.message >= WM_KEYDOWN && msg.message <= 0x0108;  // the keyboard messages
  for (Window* w = msg.window; w; w = w->GetParent()) {
    if (w->PreTranslateMessage(msg)) return true;
    // A dialog keeps the keys of its controls to itself (Tab, Enter, arrows in edits).
    if (keyboard && dynamic_cast<Dialog*>(w)) return false;
    // The mouse over a window of its own (a dialog, a floating frame) is that window's: a click
    // or a wheel turn there never reaches the window behind it.
    if (!keyboard && IsOwnWindow(w)) return false;
  }
  return false;
}

std::intptr_t DispatchQueued(Message& msg) {
  if (!msg.window) return 0;
  if (PreTranslateChain(msg)) return 0;
  return msg.window->SendMessage(msg.message, msg.wParam, msg.lParam);
}

std::uint32_t MouseKeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  std::uint32_t f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

std::uint32_t VirtualKeyOf(const QKeyEvent* e) {
  int k = e->key();
  bool keypad = e->modifiers() & Qt::KeypadModifier;
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return (keypad ? VK_NUMPAD0 : 0x30) + static_cast<std::uint32_t>(k - Qt::Key_0);
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return 0x41 + static_cast<std::uint32_t>(k - Qt::Key_A);
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + static_cast<std::uint32_t>(k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return keypad ? VK_MULTIPLY : 0;
    case Qt::Key_Plus: return keypad ? VK_ADD : 0xBB;
    case Qt::Key_Minus: return keypad ? VK_SUBTRACT : 0xBD;
    case Qt::Key_Period: return keypad ? VK_DECIMAL : 0xBE;
    case Qt::Key_Slash: return keypad ? VK_DIVIDE : 0xBF;
    default: return 0;
  }
}

// --- Window -----------------------------------------------------------------------------

Window::Window() : Window(WindowKind::Plain) {}

namespace {
// Every window object alive now.
std::unordered_set<const Window*>& LiveWindows() {
  static std::unordered_set<const Window*> live;
  return live;
}
}  // namespace

bool IsLiveWindow(const Window* w) { return w != nullptr && LiveWindows().count(w) != 0; }

Window::Window(WindowKind kind) : impl_(std::make_unique<Impl>()) {
  LiveWindows().insert(this);
  impl_->self = this;
  impl_->kind = kind;
}

Window::~Window() {
  LiveWindows().erase(this);
  impl_->timers.clear();
  if (g_capture == this) g_capture = nullptr;
  extern void ForgetPostedFor(Window*);
  ForgetPostedFor(this);
  if (QWidget* w = impl_->widget.data()) {
    w->setProperty("qlmWindow", QVariant());
    impl_->widget.clear();
    delete w;
  }
}

bool Window::Create(Window* parent, int id, const Rect& rect, bool visible) {
  EnsureToolkit();
  if (IsWindow()) return false;
  QWidget* parentWidget = parent ? WidgetOf(parent) : nullptr;
  if (parent && !parentWidget) return false;
  impl_->parent = parent;
  impl_->id = id;
  QWidget* w = MakeWidget(this, impl_->kind, parentWidget);
  impl_->widget = w;
  // A window of its own besides the main window (a frame, a picture window) is one the window
  // system keeps above its owner, with the title bar buttons of a frame.
  if (parent == nullptr && impl_->kind != WindowKind::Dialog && App::Current() != nullptr &&
      App::Current()->GetMainWnd() != nullptr && App::Current()->GetMainWnd() != this)
    w->setWindowFlags(kOwnedFrameFlags);
  if (!rect.IsEmpty()) w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  if (parent) parent->OnChildCreated(this);
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  if (visible && parent) w->show();
  return true;
}

void Window::UpdateSizeLimits() {
  QWidget* w = WidgetOf(this);
  if (w == nullptr) return;
  MinMaxInfo info;
  info.maxTrackWidth = QWIDGETSIZE_MAX;
  info.maxTrackHeight = QWIDGETSIZE_MAX;
  SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&info));
  // A maximised or full-screen window keeps its size by its state. Limits told to the window
  // manager would make it give that state up (a window of one fixed size cannot be maximised)
  // and leave the window where the state had put its client, its title bar off the screen.
  const bool keptByState = (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
  const bool limited = !keptByState && (info.minTrackWidth > 0 || info.minTrackHeight > 0 ||
                                        info.maxTrackWidth < QWIDGETSIZE_MAX || info.maxTrackHeight < QWIDGETSIZE_MAX);
  // Sizes are only touched while limits apply and once when they are lifted again.
  if (!limited && !w->property("qlmSizeLimited").toBool()) return;
  w->setProperty("qlmSizeLimited", limited);
  w->setMinimumSize(std::max(info.minTrackWidth, 0), std::max(info.minTrackHeight, 0));
  w->setMaximumSize(std::clamp(info.maxTrackWidth, 0, QWIDGETSIZE_MAX), std::clamp(info.maxTrackHeight, 0, QWIDGETSIZE_MAX));
}

void Window::DestroyWindow() {
  if (!impl_->widget || impl_->destroying) return;
  impl_->destroying = true;
  // Children first, as their windows go with this one.
  for (Window* child : Children()) child->DestroyWindow();
  OnDestroy();
  impl_->timers.clear();
  if (g_capture == this) g_capture = nullptr;
  QWidget* w = impl_->widget.data();
  impl_->widget.clear();
  if (w) {
    w->setProperty("qlmWindow", QVariant());
    // Events still queued for the widget must not reach the window object, which may be
    // gone before the widget is deleted.
    if (auto* f = dynamic_cast<ForwardingOwner*>(w)) f->Detach();
    w->hide();
    w->deleteLater();
  }
  impl_->destroying = false;
  PostNcDestroy();
}

bool Window::IsWindow() const { return !impl_->widget.isNull(); }
int Window::GetDlgCtrlID() const { return impl_->id; }
void Window::SetDlgCtrlID(int id) { impl_->id = id; }
Window* Window::GetParent() const { return IsWindow() ? impl_->parent : nullptr; }

std::vector<Window*> Window::Children() const {
  std::vector<Window*> out;
  QWidget* w = impl_->widget.data();
  if (!w) return out;
  // Direct children in the window sense: the nearest windows below this one.
  std::vector<QWidget*> stack;
  for (QObject* o : w->children())
    if (auto* cw = qobject_cast<QWidget*>(o)) stack.push_back(cw);
  while (!stack.empty()) {
    QWidget* c = stack.front();
    stack.erase(stack.begin());
    QVariant v = c->property("qlmWindow");
    if (v.isValid()) {
      auto* win = static_cast<Window*>(v.value<void*>());
      if (win->impl()->parent == this) out.push_back(win);
      continue;
    }
    for (QObject* o : c->children())
      if (auto* cw = qobject_cast<QWidget*>(o)) stack.push_back(cw);
  }
  return out;
}

Window* Window::GetChild(int id) const {
  for (Window* c : Children())
    if (c->GetDlgCtrlID() == id) return c;
  return nullptr;
}

Frame* Window::GetParentFrame() const {
  for (Window* w = GetParent(); w; w = w->GetParent())
    if (auto* f = dynamic_cast<Frame*>(w)) return f;
  return nullptr;
}

Window* Window::GetTopLevel() {
  Window* w = this;
  while (w->GetParent()) w = w->GetParent();
  return w;
}

std::intptr_t Window::SendMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
  return WindowProc(msg, wParam, lParam);
}

std::uint32_t Window::SetTimer(std::uint32_t id, std::uint32_t elapseMs) {
  if (id == 0) return 0;
  EnsureToolkit();
  auto& slot = impl_->timers[id];
  if (!slot) {
    slot = std::make_unique<QTimer>();
    QObject::connect(slot.get(), &QTimer::timeout, [this, id] {
      Message m{this, WM_TIMER, id, 0, {}, 0};
      DispatchQueued(m);
    });
  }
  slot->start(static_cast<int>(std::min<std::uint32_t>(elapseMs, 0x7FFFFFFF)));
  return id;
}

bool Window::KillTimer(std::uint32_t id) { return impl_->timers.erase(id) != 0; }
bool Window::IsTimerArmed(std::uint32_t id) const { return impl_->timers.count(id) != 0; }
int Window::TimerPeriod(std::uint32_t id) const {
  auto it = impl_->timers.find(id);
  return it == impl_->timers.end() ? -1 : it->second->interval();
}

Rect Window::GetClientRect() const {
  QWidget* w = impl_->widget.data();
  if (!w) return {};
  return {0, 0, w->width(), w->height()};
}

Rect Window::GetWindowRect() const {
  QWidget* w = impl_->widget.data();
  if (!w) return {};
  QPoint g = w->mapToGlobal(QPoint(0, 0));
  return {g.x(), g.y(), g.x() + w->width(), g.y() + w->height()};
}

void Window::MoveWindow(const Rect& r, bool repaint) {
  if (QWidget* w = impl_->widget.data()) {
    w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    if (repaint) w->update();
  }
}

Point Window::ClientToScreen(Point p) const {
  QWidget* w = impl_->widget.data();
  if (!w) return p;
  QPoint g = w->mapToGlobal(QPoint(p.x, p.y));
  return {g.x(), g.y()};
}

Point Window::ScreenToClient(Point p) const {
  QWidget* w = impl_->widget.data();
  if (!w) return p;
  QPoint c = w->mapFromGlobal(QPoint(p.x, p.y));
  return {c.x(), c.y()};
}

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

// Modal dialogs whose script runs now (offscreen): they stand where the user would see them.
std::vector<QPointer<QWidget>>& ScriptedRunning() {
  static std::vector<QPointer<QWidget>> running;
  return running;
}

bool StandsOnScreen(const QWidget* w) {
  if (w == nullptr) return false;
  if (w->isVisible() && !w->isMinimized()) return true;
  for (const QPointer<QWidget>& r : ScriptedRunning())
    if (r.data() == w) return true;
  return false;
}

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
  const std::vector<QPointer<QWidget>>& scripted = ScriptedRunning();
  for (auto it = scripted.rbegin(); it != scripted.rend(); ++it)
    if (MayOwn(w, it->data())) return it->data()->window();
  if (QApplication::instance() != nullptr)
    if (QWidget* modal = QApplication::activeModalWidget(); MayOwn(w, modal)) return modal->window();
  QWidget* opener = given != nullptr ? given->window() : nullptr;
  if (MayOwn(w, opener) && opener != main) return opener;
  if (auto it = RememberedOwners().find(w); it != RememberedOwners().end() && MayOwn(w, it->second.data()))
    return it->second.data();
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

int g_shownThroughRoutine = 0;
bool g_rulesChecked = false;  // on a real display, armed by the testing hooks
std::function<void(const std::string&)> g_breachHandler;

bool RulesChecked() { return g_rulesChecked || ScriptedUi(); }

void Breach(const std::string& what) {
  if (g_breachHandler) {
    g_breachHandler(what);
    return;
  }
  std::fprintf(stderr, "window rule broken: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

bool PlacementApplies() { return !ScriptedUi() || draw::IsScreenMetricsOverridden(); }

QRect OuterRect(const QWidget* w) { return w->geometry().marginsAdded(FrameMarginsOf(w)); }

void NoteShownWindow(const QWidget* w) {
  if (!ScriptedUi()) return;
  const Window* win = WindowOfWidget(w);
  const auto* dialog = dynamic_cast<const Dialog*>(win);
  const QRect r = OuterRect(w);
  RecordShownWindow(w, dialog != nullptr ? dialog->TemplateId() : 0, U(w->windowTitle()),
                    Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
}

// In test runs: the window has a visible owner and lies inside the work area with its frame.
void CountShownWindow() {
  // The test program says at its end how many windows it showed (and so checked).
  if (g_shownThroughRoutine++ == 0)
    std::atexit([] { std::fprintf(stderr, "windows shown through the window routine: %d\n", g_shownThroughRoutine); });
}

void CheckShownWindow(const QWidget* w, const QWidget* owner) {
  if (!RulesChecked()) return;
  CountShownWindow();
  const std::string name = "\"" + U(w->windowTitle()) + "\"";
  if (w != MainWindowWidget()) {
    bool anyShows = ActiveProgramWindow(w) != nullptr;
    for (const QPointer<QWidget>& r : ScriptedRunning())
      if (r && r.data() != w && !w->isAncestorOf(r.data())) anyShows = true;
    if (owner == nullptr ? anyShows : !StandsOnScreen(owner))
      Breach(name + " shows without a visible window of the program owning it");
  }
  if (!PlacementApplies() || w == MainWindowWidget()) return;
  const Rect area = ScreenWorkArea();
  const QRect outer = OuterRect(w);
  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
  // A window that cannot be made as small as the area keeps its top-left corner inside.
  const bool fits = least.width() + FrameMarginsOf(w).left() + FrameMarginsOf(w).right() <= area.Width() &&
                    least.height() + FrameMarginsOf(w).top() + FrameMarginsOf(w).bottom() <= area.Height();
  const bool inside = outer.left() >= area.left && outer.top() >= area.top &&
                      (!fits || (outer.right() + 1 <= area.right && outer.bottom() + 1 <= area.bottom));
  if (!inside)
    Breach(name + " lies outside the work area: frame (" + std::to_string(outer.left()) + ", " +
           std::to_string(outer.top()) + ", " + std::to_string(outer.right() + 1) + ", " +
           std::to_string(outer.bottom() + 1) + "), area (" + std::to_string(area.left) + ", " +
           std::to_string(area.top) + ", " + std::to_string(area.right) + ", " + std::to_string(area.bottom) + ")");
}

bool g_keepingOnScreen = false;

// The main window places itself (maximised or as stored); every other window of its own is
// moved in where the program's place for it would cut it.
void KeepOnScreen(QWidget* w) {
  if (g_keepingOnScreen || !IsOwnWindowType(w) || w == MainWindowWidget()) return;
  g_keepingOnScreen = true;
  FitIntoWorkArea(w, false);
  g_keepingOnScreen = false;
  NoteShownWindow(w);
}

// Once the window system has framed a window, its frame may differ from the one assumed: the
// window is moved in again if the real frame reaches out of the work area.
void RecheckWhenFramed(QWidget* w) {
  if (ScriptedUi()) return;
  QPointer<QWidget> guard(w);
  for (int ms : {40, 150, 400, 1000, 2500})
    QTimer::singleShot(ms, w, [guard] {
      if (guard && guard->isVisible() && QGuiApplication::mouseButtons() == Qt::NoButton) KeepOnScreen(guard.data());
    });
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
      if (owned->windowModality() == Qt::NonModal && !ScriptedUi() && live(owned.data())) {
        owned->hide();
        QTimer::singleShot(150, owned.data(), [owned, live] {
          // Unless the program has ended or destroyed it meanwhile.
          if (owned && !owned->isVisible() && live(owned.data())) owned->show();
        });
      }
    });
  }
}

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
  if (w == MainWindowWidget()) {
    CheckShownWindow(w, nullptr);
    return;
  }
  QWidget* owner = ResolveOwner(w, GivenOpener(w));
  if (owner != nullptr) {
    RememberOwner(w, owner);
    if (QWindow* handle = w->windowHandle(); handle != nullptr && owner->windowHandle() != nullptr)
      handle->setTransientParent(owner->windowHandle());
  }
  // Placed inside the work area, frame included.
  KeepOnScreen(w);
  RecheckWhenFramed(w);
  // It takes the keyboard as it opens, also where no window manager gives it.
  if (!ScriptedUi() && !w->testAttribute(Qt::WA_ShowWithoutActivating)) {
    QPointer<QWidget> guard(w);
    QTimer::singleShot(0, w, [guard] {
      if (!guard || !guard->isVisible()) return;
      // While a modal dialog runs, only it and the windows it owns take the keyboard.
      QWidget* modal = QApplication::activeModalWidget();
      const bool free = modal == nullptr || modal == guard.data() || guard->windowModality() != Qt::NonModal ||
                        (guard->windowHandle() != nullptr && modal->windowHandle() != nullptr &&
                         guard->windowHandle()->transientParent() == modal->windowHandle());
      if (free) guard->activateWindow();
    });
  }
  CheckShownWindow(w, owner);
}

void PresentScriptedDialog(QWidget* w, bool begins) {
  auto& running = ScriptedRunning();
  if (!begins) {
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [w](const QPointer<QWidget>& r) { return r.isNull() || r.data() == w; }),
                  running.end());
    return;
  }
  QWidget* owner = ResolveOwner(w, GivenOpener(w));
  if (owner != nullptr) RememberOwner(w, owner);
  if (PlacementApplies()) {
    w->adjustSize();
    FitIntoWorkArea(w, true);
    NoteShownWindow(w);
  }
  CheckShownWindow(w, owner);
  running.emplace_back(w);
}

void NoteScriptedBox(Window* given, const std::string& caption) {
  if (!RulesChecked()) return;
  CountShownWindow();
  QWidget* opener = WidgetOf(given);
  QWidget* owner = nullptr;
  const auto& scripted = ScriptedRunning();
  if (!scripted.empty() && scripted.back()) owner = scripted.back()->window();
  else if (opener != nullptr && StandsOnScreen(opener->window())) owner = opener->window();
  else owner = ActiveProgramWindow(nullptr);
  if (owner == nullptr && ActiveProgramWindow(nullptr) != nullptr)
    Breach("the message \"" + caption + "\" shows without a visible window of the program owning it");
}

void SetTopLevelRuleBreachHandler(std::function<void(const std::string&)> handler) {
  g_breachHandler = std::move(handler);
}
void CheckTopLevelRules(bool on) { g_rulesChecked = on; }
int TopLevelWindowsShown() { return g_shownThroughRoutine; }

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

void FitIntoWorkArea(QWidget* w, bool centre) {
  if (!w || !w->isWindow()) return;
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
  QSize size = w->size();
  if (!w->testAttribute(Qt::WA_Resized) && w->layout()) size = w->sizeHint().expandedTo(w->minimumSizeHint());
  // The window keeps at least its layout's smallest size.
  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
  // The title bar and borders the window system adds go inside the work area too (known once
  // the window system has framed it; assumed before).
  const QMargins frame = FrameMarginsOf(w);
  const QSize edges(frame.left() + frame.right(), frame.top() + frame.bottom());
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

void Window::ShowWindow(int cmd) {
  QWidget* w = impl_->widget.data();
  if (!w) return;
  // A top-level window opens inside the screen's work area.
  if (cmd != SW_HIDE && w->isWindow() && !w->isVisible()) FitIntoWorkArea(w, false);
  switch (cmd) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMAXIMIZED:
      // A fixed virtual screen has no window system behind it: the window takes the screen's
      // work area itself.
      if (draw::IsScreenMetricsOverridden() && w->isWindow()) {
        const Rect area = ScreenWorkArea();
        w->show();
        // The window's frame (title bar, borders) goes inside the work area too.
        const QRect outer = w->frameGeometry();
        const QRect inner = w->geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        w->setGeometry(QRect(area.left, area.top, area.Width(), area.Height()).marginsRemoved(frame));
      } else {
        w->showMaximized();
      }
      break;
    case SW_SHOWMINIMIZED: w->showMinimized(); break;
    case SW_RESTORE: w->showNormal(); break;
    default: w->show(); break;
  }
}

bool Window::IsWindowVisible() const { return impl_->widget && impl_->widget->isVisible(); }

void Window::BringToFront() {
  QWidget* w = impl_->widget.data();
  if (!w) return;
  QWidget* top = w->window();
  if (top->isMinimized()) top->showNormal();
  else if (!top->isVisible()) ShowWindow(SW_SHOW);
  top->raise();
  top->activateWindow();
}

bool Window::IsActiveWindow() const { return impl_->widget && impl_->widget->window()->isActiveWindow(); }
void Window::EnableWindow(bool enable) {
  if (impl_->widget) impl_->widget->setEnabled(enable);
}
bool Window::IsWindowEnabled() const { return impl_->widget && impl_->widget->isEnabled(); }

void Window::SetFocus() {
  if (QWidget* w = impl_->widget.data()) {
    if (w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::StrongFocus);
    w->setFocus(Qt::OtherFocusReason);
  }
}

bool Window::HasFocus() const { return GetFocus() == this; }

void Window::SetWindowText(std::string_view text) {
  if (QWidget* w = impl_->widget.data()) w->setWindowTitle(Q(text));
}
void Window::SetIcon(const draw::Image& icon) {
  QWidget* w = impl_->widget.data();
  if (!w) return;
  if (icon.IsNull()) {
    w->setWindowIcon(QIcon());
  } else {
    w->setWindowIcon(QIcon(QPixmap::fromImage(draw::QtImage(icon))));
  }
}
bool Window::HasIcon() const {
  const QWidget* w = impl_->widget.data();
  return w && !w->windowIcon().isNull();
}
void Window::SetTopMost(bool on) {
  QWidget* w = impl_->widget.data();
  if (!w) return;
  const bool visible = w->isVisible();
  w->setWindowFlag(Qt::WindowStaysOnTopHint, on);
  // Changing a window flag hides the window; it comes back as it was.
  if (visible) w->show();
}
bool Window::IsTopMost() const {
  const QWidget* w = impl_->widget.data();
  return w && (w->windowFlags() & Qt::WindowStaysOnTopHint) != 0;
}
std::string Window::GetWindowText() const { return impl_->widget ? U(impl_->widget->windowTitle()) : std::string{}; }

void Window::Invalidate(bool) {
  if (impl_->widget) impl_->widget->update();
}
void Window::InvalidateRect(const Rect& r, bool) {
  if (impl_->widget) impl_->widget->update(r.left, r.top, r.Width(), r.Height());
}
namespace {
const QWidget* g_deferredTop = nullptr;  // the top-level window whose paints wait
}  // namespace

Window::DeferredPaints::DeferredPaints(const Window* top) : previous_(g_deferredTop) {
  if (top != nullptr && top->impl_->widget) g_deferredTop = top->impl_->widget->window();
}
Window::DeferredPaints::~DeferredPaints() { g_deferredTop = static_cast<const QWidget*>(previous_); }

void Window::UpdateWindow() {
  QWidget* w = impl_->widget.data();
  if (!w || !w->isVisible()) return;
  if (g_deferredTop != nullptr && w->window() == g_deferredTop) {
    w->update();
    return;
  }
  w->repaint();
}
void Window::RedrawWindow() {
  Invalidate();
  UpdateWindow();
}

void Window::SetCapture() {
  g_capture = this;
  if (impl_->widget) impl_->widget->grabMouse();
}

void Window::ReleaseCapture() {
  if (g_capture && g_capture->impl_->widget) g_capture->impl_->widget->releaseMouse();
  g_capture = nullptr;
}

Window* Window::GetCapture() { return g_capture; }

Window* Window::GetFocus() {
  if (!QApplication::instance()) return nullptr;
  return WindowOfWidget(QApplication::focusWidget());
}

int Window::GetFocusControlId() {
  if (!QApplication::instance()) return 0;
  return ControlIdOfWidget(QApplication::focusWidget());
}

bool Window::PreTranslateMessage(Message&) { return false; }

void Window::SetCursorShape(Cursor cursor) {
  QWidget* w = impl_->widget.data();
  if (!w) return;
  static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor,   Qt::CrossCursor,   Qt::IBeamCursor,
                                            Qt::WaitCursor,    Qt::SizeHorCursor, Qt::SizeVerCursor,
                                            Qt::SizeAllCursor, Qt::PointingHandCursor, Qt::ForbiddenCursor};
  w->setCursor(kShapes[static_cast<int>(cursor)]);
}

// --- ClientDc ------------------------------------------------------------------------------

struct ClientDc::Impl {
  QPointer<QWidget> widget;
  draw::Image scratch;  // drawing target when the window does not exist
  std::unique_ptr<draw::Dc> dc;
};

ClientDc::ClientDc(Window& window) : impl_(std::make_unique<Impl>()) {
  QWidget* w = WidgetOf(&window);
  draw::Image* target = &impl_->scratch;
  if (w) {
    impl_->widget = w;
    auto& surface = window.impl()->surface;
    int width = std::max(1, w->width()), height = std::max(1, w->height());
    if (!surface || surface->Width() != width || surface->Height() != height) {
      // A new size keeps what was drawn where it still fits.
      auto fresh = std::make_unique<draw::Image>(width, height, 32);
      fresh->Fill(draw::Rgb(255, 255, 255));
      if (surface) {
        QPainter p(&draw::QtImage(*fresh));
        p.drawImage(0, 0, draw::QtImage(*surface));
      }
      surface = std::move(fresh);
    }
    target = surface.get();
  } else {
    impl_->scratch = draw::Image(1, 1, 32);
  }
  impl_->dc = std::make_unique<draw::Dc>(*target);
}

ClientDc::~ClientDc() {
  impl_->dc.reset();
  if (impl_->widget) impl_->widget->update();
}

draw::Dc& ClientDc::dc() { return *impl_->dc; }
bool ClientDc::IsValid() const { return !impl_->widget.isNull(); }

void Window::OnPaint(draw::Dc&) {}

bool Window::OnCommand(std::uintptr_t wParam, std::intptr_t) {
  return OnCmdMsg(LowWord(wParam), CmdMode::Execute, nullptr);
}

void Window::OnClose() { DestroyWindow(); }

std::intptr_t Window::WindowProc(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  switch (msg) {
    case WM_SIZE: OnSize(static_cast<std::uint32_t>(w), LowWord(static_cast<std::uint64_t>(l)), HighWord(static_cast<std::uint64_t>(l))); return 0;
    case WM_TIMER: OnTimer(static_cast<std::uint32_t>(w)); return 0;
    case WM_KEYDOWN: OnKeyDown(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(l & 0xFFFF), static_cast<std::uint32_t>(static_cast<std::uint64_t>(l) >> 16)); return 0;
    case WM_KEYUP: OnKeyUp(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(l & 0xFFFF), static_cast<std::uint32_t>(static_cast<std::uint64_t>(l) >> 16)); return 0;
    case WM_CHAR: OnChar(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(l & 0xFFFF), static_cast<std::uint32_t>(static_cast<std::uint64_t>(l) >> 16)); return 0;
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: {
      Point p{LowSigned(static_cast<std::uint64_t>(l)), HighSigned(static_cast<std::uint64_t>(l))};
      auto f = static_cast<std::uint32_t>(w);
      if (msg == WM_MOUSEMOVE) OnMouseMove(f, p);
      else if (msg == WM_LBUTTONDOWN) OnLButtonDown(f, p);
      else if (msg == WM_LBUTTONUP) OnLButtonUp(f, p);
      else if (msg == WM_LBUTTONDBLCLK) OnLButtonDblClk(f, p);
      else if (msg == WM_RBUTTONDOWN) OnRButtonDown(f, p);
      else OnRButtonUp(f, p);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      Point p{LowSigned(static_cast<std::uint64_t>(l)), HighSigned(static_cast<std::uint64_t>(l))};
      if (OnMouseWheel(LowWord(w), HighSigned(w), p)) return 1;
      // Not handled: a child window's parent gets the turn, as the system passes it on; a
      // window of its own keeps it, so a turn over a dialog never moves the window behind.
      if (Window* parent = GetParent(); parent != nullptr && !IsOwnWindow(this)) return parent->SendMessage(msg, w, l);
      return 0;
    }
    case WM_COMMAND: return OnCommand(w, l) ? 1 : 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_COPYDATA: {
      const auto* cd = reinterpret_cast<const CopyData*>(l);
      return cd != nullptr ? OnCopyData(reinterpret_cast<Window*>(w), *cd) : 0;
    }
    default: return DefWindowProc(msg, w, l);
  }
}

std::intptr_t Window::DefWindowProc(std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

}  // namespace ui
