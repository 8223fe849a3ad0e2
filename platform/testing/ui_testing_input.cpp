// Mouse and keyboard input to the toolkit's widgets for tests.
#include "platform/testing/ui_testing_input.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QExposeEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "platform/ui/qt_internal.h"
#include "platform/testing/script_state.h"
#include "platform/testing/ui_testing.h"

// The window system's entry point for keys, as the toolkit's test library uses it.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

// The window system's entry point for wheel turns (the toolkit's own platform plug-ins call it).
class QWindowSystemInterface {
 public:
  // Only declared here; the definition comes from the toolkit's GUI library, and TurnWheelAt is
  // its one caller in this file.
  static bool handleWheelEvent(QWindow* window, const QPointF& local, const QPointF& global, QPoint pixelDelta,
                               QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
                               Qt::MouseEventSource source);
};

namespace testhooks {
namespace {

// Finds the deepest child of `top` under `point` and rewrites `point` into that child's
// coordinates: a child at (10, 20) in `top` and a point (15, 25) give the child and point (5, 5).
// Returns `top` with the point unchanged when no child covers it, and null when `top` is null or
// the point lies outside its rect.
QWidget* InnermostAt(QWidget* top, QPoint& point) {
  if (top == nullptr || !top->rect().contains(point)) return nullptr;
  QWidget* child = top->childAt(point);
  if (child == nullptr) return top;
  point = child->mapFrom(top, point);
  return child;
}

// Delivers one mouse event synchronously, so the widget has reacted before this returns. `button`
// is the button that changed and `held` the buttons down after the event: a press passes
// LeftButton twice, a release LeftButton and NoButton, a move NoButton and LeftButton.
void SendMouse(QWidget* w, QEvent::Type type, const QPoint& local, Qt::MouseButton button, Qt::MouseButtons held) {
  const QPointF global = w->mapToGlobal(QPointF(local));
  QMouseEvent e(type, QPointF(local), global, button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

// `point` is in the window widget's coordinates; InnermostAt turns `at` into the target's
// coordinates before both events use it.
bool MouseClick(ui::Window& window, ui::Point point) {
  QPoint at(point.x, point.y);
  QWidget* target = InnermostAt(ui::WidgetOf(&window), at);
  if (target == nullptr) return false;
  SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  SendMouse(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  return true;
}

// Scans every descendant of the bar for a qlmCommandId equal to `command`. The first match
// decides: a hidden or disabled one returns false at once, without looking for another button with
// that command.
bool ClickToolBarButton(ui::Window& toolBar, std::uint32_t command) {
  QWidget* bar = ui::WidgetOf(&toolBar);
  if (bar == nullptr) return false;
  for (QWidget* button : bar->findChildren<QWidget*>()) {
    const QVariant id = button->property("qlmCommandId");
    if (!id.isValid() || id.toUInt() != command) continue;
    if (!button->isVisible() || !button->isEnabled()) return false;
    const QPoint at = button->rect().center();
    SendMouse(button, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(button, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    return true;
  }
  return false;
}

namespace {

// Hands the turn to the window system instead of sending it to `w`, so the toolkit itself picks
// the widget under the pointer. The position goes in the top-level window's coordinates, and the
// system pointer is moved to the same global point first so pointer and turn agree. False when `w`
// is null or hidden, the point is outside it, or its window has no native handle.
bool TurnWheelAt(QWidget* w, QPoint local, int delta) {
  if (w == nullptr || !w->isVisible() || !w->rect().contains(local)) return false;
  QWidget* top = w->window();
  QWindow* handle = top->windowHandle();
  if (handle == nullptr) return false;
  const QPoint global = w->mapToGlobal(local);
  QCursor::setPos(global);
  QWindowSystemInterface::handleWheelEvent(handle, QPointF(w->mapTo(top, local)), QPointF(global), QPoint(),
                                           QPoint(0, delta), Qt::NoModifier, Qt::NoScrollPhase,
                                           Qt::MouseEventNotSynthesized);
  // The window system interface may queue the turn; processing events here delivers it, so the
  // widget has scrolled before this returns.
  QCoreApplication::processEvents();
  return true;
}

}  // namespace

bool TurnWheel(ui::Window& window, ui::Point point, int delta) {
  return TurnWheelAt(ui::WidgetOf(&window), QPoint(point.x, point.y), delta);
}

// The first descendant carrying qlmCtrlId whose id matches gets the turn at its centre; false when
// none matches or TurnWheelAt refuses it.
bool TurnWheelOverControl(ui::Window& host, int controlId, int delta) {
  QWidget* top = ui::WidgetOf(&host);
  if (top == nullptr) return false;
  for (QWidget* c : top->findChildren<QWidget*>()) {
    if (!c->property("qlmCtrlId").isValid() || ui::ControlIdOfWidget(c) != controlId) continue;
    return TurnWheelAt(c, c->rect().center(), delta);
  }
  return false;
}

// Every event goes to the widget under `from`; `to` is mapped from the window's coordinates into
// that widget's and may lie outside it. A window without a widget makes InnermostAt return null,
// hence false.
bool MouseDrag(ui::Window& window, ui::Point from, ui::Point to) {
  QWidget* top = ui::WidgetOf(&window);
  QPoint at(from.x, from.y);
  QWidget* target = InnermostAt(top, at);
  if (target == nullptr) return false;
  const QPoint end = target->mapFrom(top, QPoint(to.x, to.y));
  SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    // Evenly spaced moves ending on `end`: from (0, 0) to (8, 4) they land at (2, 1), (4, 2), (6,
    // 3) and (8, 4), so the release follows a move to the same point.
    const QPoint p = at + (end - at) * i / kSteps;
    SendMouse(target, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
  }
  SendMouse(target, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
  return true;
}

namespace {

// The style's description of a slider or scroll bar as it stands (read as a scroll bar reads its
// direction).
QStyleOptionSlider SliderOption(const QAbstractSlider* s) {
  // Filled from the live control so the style computes the sub-control rectangles it paints;
  // sliderPosition can differ from value while the thumb is dragged.
  QStyleOptionSlider o;
  o.initFrom(s);
  // No sub-control pressed or hovered, so the layout is that of an idle control.
  o.subControls = QStyle::SC_None;
  o.activeSubControls = QStyle::SC_None;
  o.orientation = s->orientation();
  o.minimum = s->minimum();
  o.maximum = s->maximum();
  o.sliderPosition = s->sliderPosition();
  o.sliderValue = s->value();
  o.singleStep = s->singleStep();
  o.pageStep = s->pageStep();
  o.upsideDown = s->invertedAppearance();
  if (o.orientation == Qt::Horizontal) o.state |= QStyle::State_Horizontal;
  return o;
}

}  // namespace

// The first QScrollBar under the host widget is measured. The part's rectangle comes from the
// style with the bar's current range and position, and its centre is mapped into the host's
// coordinates.
ui::Point ScrollBarPartPoint(ui::ScrollBar& bar, ScrollBarPart part) {
  QWidget* host = ui::WidgetOf(&bar);
  QScrollBar* qbar = host != nullptr ? host->findChild<QScrollBar*>() : nullptr;
  if (qbar == nullptr) return {-1, -1};
  const QStyleOptionSlider option = SliderOption(qbar);
  QStyle::SubControl control = QStyle::SC_ScrollBarSlider;
  switch (part) {
    // SubLine is the arrow towards the minimum and AddLine towards the maximum; SubPage and
    // AddPage are the trough before and after the thumb.
    case ScrollBarPart::LeftArrow: control = QStyle::SC_ScrollBarSubLine; break;
    case ScrollBarPart::RightArrow: control = QStyle::SC_ScrollBarAddLine; break;
    case ScrollBarPart::TroughLeft: control = QStyle::SC_ScrollBarSubPage; break;
    case ScrollBarPart::TroughRight: control = QStyle::SC_ScrollBarAddPage; break;
    case ScrollBarPart::Thumb: control = QStyle::SC_ScrollBarSlider; break;
  }
  const QRect r = qbar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, qbar);
  if (r.width() <= 0 || r.height() <= 0) return {-1, -1};
  const QPoint centre = qbar->mapTo(host, r.center());
  return {centre.x(), centre.y()};
}

bool TypeIntoTimeField(ui::Window& host, int controlId, std::string_view text, bool selectAll, bool commit) {
  QWidget* top = ui::WidgetOf(&host);
  if (top == nullptr) return false;
  // Every matching field is visited, so the last one found wins.
  QDateTimeEdit* field = nullptr;
  for (auto* d : top->findChildren<QDateTimeEdit*>())
    if (ui::ControlIdOfWidget(d) == controlId && d->property("qlmCtrlId").isValid()) field = d;
  QLineEdit* edit = field != nullptr ? field->findChild<QLineEdit*>() : nullptr;
  if (edit == nullptr || !field->isVisible()) return false;
  QWidget* window = field->window();
  QWindow* handle = window->windowHandle();
  if (handle == nullptr) return false;
  // The user's window is the active one; a click at the left of the text gives the field the
  // focus and puts it at its first section.
  window->activateWindow();
  // activateWindow asks the window system; setting the application's active window as well makes
  // the toolkit treat it as active at once.
  QApplication::setActiveWindow(window);
  // Two pixels in from the left edge, halfway down, in the line edit's coordinates.
  ui::SendUserClick(edit, QPoint(2, edit->height() / 2));
  // Tracks the native window, which handling a key may destroy; each event below is sent only
  // while it lives.
  QPointer<QWindow> guard(handle);
  // Each key as the keyboard sends it: a press and a release to the window, with its text;
  // ":" is Shift and the key of ";", the Shift key arriving first and leaving last.
  const auto key = [&guard](int code, Qt::KeyboardModifiers mods, const QString& chars) {
    if (guard) qt_handleKeyEvent(guard, QEvent::KeyPress, code, mods, chars, false, 1);
    if (guard) qt_handleKeyEvent(guard, QEvent::KeyRelease, code, mods, chars, false, 1);
  };
  if (selectAll) key(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  for (const QChar ch : ui::Q(text)) {
    if (ch == u':') {
      // The Shift press already reports ShiftModifier and its release NoModifier, as modifier
      // state reads once the key has changed it.
      if (guard) qt_handleKeyEvent(guard, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, {}, false, 1);
      key(Qt::Key_Colon, Qt::ShiftModifier, QString(ch));
      if (guard) qt_handleKeyEvent(guard, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, {}, false, 1);
    } else {
      // A digit goes as its own key code: '7' gives Qt::Key_0 + 7, which is Qt::Key_7. Any other
      // character goes with key code 0 and only its text.
      key(ch.isDigit() ? Qt::Key_0 + (ch.unicode() - u'0') : 0, Qt::NoModifier, QString(ch));
    }
  }
  if (commit) key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  // True only when the window outlived every key.
  return static_cast<bool>(guard);
}

namespace {

// The timers the held controls of a window (or of its control `controlId`) have armed, each run
// out once when `runOut`. How many were armed.
int ControlTimers(ui::Window& host, int controlId, bool runOut) {
  // A zero `controlId` means the whole window; otherwise the last descendant with that id is the
  // root, and no match returns 0.
  QWidget* top = ui::WidgetOf(&host);
  if (top == nullptr) return 0;
  QWidget* within = top;
  if (controlId != 0) {
    within = nullptr;
    for (QWidget* c : top->findChildren<QWidget*>())
      if (c->property("qlmCtrlId").isValid() && ui::ControlIdOfWidget(c) == controlId) within = c;
    if (within == nullptr) return 0;
  }
  // The root and all its descendants, held by QPointer so a control that a timer event deletes
  // reads null instead of dangling.
  std::vector<QPointer<QWidget>> controls{within};
  for (QWidget* c : within->findChildren<QWidget*>()) controls.emplace_back(c);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  int armed = 0;
  // Only sliders (scroll bars included), spin boxes and buttons count; timers of any other widget
  // are neither counted nor fired.
  for (const QPointer<QWidget>& c : controls) {
    if (c == nullptr || (qobject_cast<QAbstractSlider*>(c) == nullptr && qobject_cast<QAbstractSpinBox*>(c) == nullptr &&
                         qobject_cast<QAbstractButton*>(c) == nullptr))
      continue;
    for (const QAbstractEventDispatcher::TimerInfo& t : dispatcher->registeredTimers(c)) {
      ++armed;
      if (!runOut) continue;
      // A QTimerEvent with the timer's id, sent straight to the control, acts as that timer's
      // expiry now; the timer itself stays registered.
      QTimerEvent expiry(t.timerId);
      QCoreApplication::sendEvent(c, &expiry);
      // A control deleted by its own expiry stops here; its remaining timers are neither fired nor
      // counted.
      if (c == nullptr) break;
    }
  }
  // Lets the work the expiries posted run before the count is returned.
  if (runOut) ProcessMessages();
  return armed;
}

}  // namespace

// The last descendant carrying qlmCtrlId with the wanted id is examined; hidden or missing gives
// nothing. Sliders, spin boxes, scroll areas and tab strips are tried in that order, any other
// control gives nothing, and each point is a part's centre mapped into `host`'s coordinates.
std::optional<ui::Point> RepeatingPartOf(ui::Window& host, int controlId) {
  QWidget* top = ui::WidgetOf(&host);
  if (top == nullptr) return std::nullopt;
  QWidget* control = nullptr;
  for (QWidget* c : top->findChildren<QWidget*>())
    if (c->property("qlmCtrlId").isValid() && ui::ControlIdOfWidget(c) == controlId) control = c;
  if (control == nullptr || !control->isVisible()) return std::nullopt;
  const auto inHost = [top](QWidget* w, QPoint p) -> std::optional<ui::Point> {
    const QPoint at = w->mapTo(top, p);
    return ui::Point{at.x(), at.y()};
  };
  if (auto* slider = qobject_cast<QSlider*>(control)) {
    QStyleOptionSlider o = SliderOption(slider);
    // (A slider turns a vertical one over.)
    o.upsideDown = slider->invertedAppearance() != (slider->orientation() == Qt::Vertical);
    const QRect thumb = slider->style()->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, slider);
    // A groove under about four pixels right of the thumb counts as absent. Otherwise the point is
    // halfway between the thumb's right edge and the slider's: thumb right 40 in a slider 100 wide
    // gives x 70.
    if (thumb.right() + 4 >= slider->width()) return std::nullopt;
    return inHost(slider, {(thumb.right() + slider->width()) / 2, thumb.center().y()});
  }
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
    QStyleOptionSpinBox o;
    o.initFrom(spin);
    o.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    o.buttonSymbols = spin->buttonSymbols();
    o.frame = spin->hasFrame();
    // Both steps enabled so the style lays out the arrows whatever the current value is.
    o.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = spin->style()->subControlRect(QStyle::CC_SpinBox, &o, QStyle::SC_SpinBoxUp, spin);
    if (up.isEmpty()) return std::nullopt;
    return inHost(spin, up.center());
  }
  if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
    // Only the vertical bar is used; its AddLine part is the arrow towards the maximum.
    QScrollBar* bar = area->verticalScrollBar();
    if (bar == nullptr || !bar->isVisible()) return std::nullopt;
    const QStyleOptionSlider o = SliderOption(bar);
    const QRect down = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarAddLine, bar);
    if (down.isEmpty()) return std::nullopt;
    return inHost(bar, down.center());
  }
  // A tab widget is measured through its own tab bar.
  QTabBar* tabs = qobject_cast<QTabBar*>(control);
  if (auto* pages = qobject_cast<QTabWidget*>(control)) tabs = pages->tabBar();
  if (tabs != nullptr) {
    // The strip's scroll arrows are tool buttons inside the tab bar; the first visible, enabled
    // one pointing right is used.
    for (QToolButton* arrow : tabs->findChildren<QToolButton*>())
      if (arrow->isVisible() && arrow->arrowType() == Qt::RightArrow && arrow->isEnabled())
        return inHost(arrow, arrow->rect().center());
  }
  return std::nullopt;
}

int RunOutControlTimers(ui::Window& host, int controlId) { return ControlTimers(host, controlId, true); }

int ArmedControlTimers(ui::Window& host, int controlId) { return ControlTimers(host, controlId, false); }

// Sends the native top-level window an expose event over its whole area, then processes messages
// so the repaint it asks for runs before returning. Nothing happens when there is no widget or
// native handle.
void ExposeAgain(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  QWindow* top = w != nullptr ? w->window()->windowHandle() : nullptr;
  if (top == nullptr) return;
  QExposeEvent e(QRegion(QRect(QPoint(0, 0), top->size())));
  QCoreApplication::sendEvent(top, &e);
  ProcessMessages();
}

}  // namespace testhooks
