// Testing hooks of menus and of the user's input through the toolkit: menu commands chosen by
// mouse and keys, context menus, clicks, drags and typing into controls.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWidget>
#include <QWindow>

#include "platform/testing/script_state.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/qt_internal.h"

// The window system's own entry point, as the toolkit's test library uses it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace testhooks {

// Opens each menu on `path` with popup() rather than clicks, so every menu fills itself as it
// would for the user. It looks in the last menu for an enabled leaf item whose data equals
// `command`, hides the opened menus, and only then triggers the item. With `command` 0 it only
// checks that the whole path opens. If several items match, the last one in the list is kept.
bool ChooseMenuCommand(ui::Frame& frame, const std::vector<int>& path, std::uint32_t command) {
  auto* mw = qobject_cast<QMainWindow*>(ui::WidgetOf(&frame));
  if (!mw || path.empty()) return false;
  std::vector<QPointer<QMenu>> opened;
  QList<QAction*> actions = mw->menuBar()->actions();
  for (int index : path) {
    // A bad index or an item without a sub-menu stops the descent. For example, with path {1, 3}
    // where item 3 of menu 1 has no sub-menu, `opened` holds one menu against two indices, so
    // `allOpened` is false.
    if (index < 0 || index >= actions.size() || actions[index]->menu() == nullptr) break;
    QMenu* menu = actions[index]->menu();
    // Shown as the user opens it: the popup fills itself first.
    menu->popup(QPoint(0, 0));
    opened.emplace_back(menu);
    actions = menu->actions();
  }
  const bool allOpened = opened.size() == path.size();
  QPointer<QAction> chosen;
  if (allOpened && command != 0)
    for (QAction* a : actions)
      if (a->menu() == nullptr && a->data().toUInt() == command && a->isEnabled()) chosen = a;
  // Hides the innermost menu first. The QPointer check skips a menu that was deleted while it was
  // shown.
  for (auto it = opened.rbegin(); it != opened.rend(); ++it)
    if (*it) (*it)->hide();
  const bool found = allOpened && (command == 0 || chosen);
  // The item is triggered only after every menu is hidden, so the command's handler runs with no
  // popup open.
  if (found && chosen) chosen->trigger();
  // What the menus let go of goes now, as the running message loop deletes it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return found;
}

namespace {

// Null when the frame's widget is not a QMainWindow.
QMenuBar* MenuBarOf(ui::Frame& frame) {
  auto* mw = qobject_cast<QMainWindow*>(ui::WidgetOf(&frame));
  return mw != nullptr ? mw->menuBar() : nullptr;
}

// Closes whatever popups are open, as Escape does.
void CloseOpenPopups() {
  // Each Escape closes the topmost popup, and the loop stops as soon as none is left. A chain of
  // more than 8 nested popups keeps its deepest ones open.
  for (int i = 0; i < 8; ++i) {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return;
    ui::SendUserKey(popup, Qt::Key_Escape, Qt::NoModifier, {});
  }
}

// Returns the first leaf, non-separator item whose data as an unsigned number equals `command`.
// Disabled items are returned too, so callers check isEnabled themselves.
QAction* ItemOf(QMenu* menu, std::uint32_t command) {
  for (QAction* a : menu->actions())
    if (a->menu() == nullptr && !a->isSeparator() && a->data().toUInt() == command) return a;
  return nullptr;
}

// What the loop does after the click: posted messages, timers due now, deletions.
void SettleAfterInput() {
  // First the program's posted messages, then the toolkit's events and due timers, then the
  // deletions those steps asked for.
  ProcessMessages();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Clicks the top title in the bar, then the item of each sub-menu on the path, then the item
// itself, all as window-level input. On failure it closes every popup. With `command` 0 it returns
// true when the last menu object on the path still exists and no index was bad.
bool ClickMenuCommand(ui::Frame& frame, const std::vector<int>& path, std::uint32_t command) {
  QMenuBar* bar = MenuBarOf(frame);
  if (bar == nullptr || path.empty()) return false;
  const QList<QAction*> tops = bar->actions();
  // Only the first index is checked before anything is clicked. A bad one returns false with no
  // input sent.
  if (path[0] < 0 || path[0] >= tops.size() || tops[path[0]]->menu() == nullptr) return false;
  ui::SendUserClick(bar, bar->actionGeometry(tops[path[0]]).center());
  QPointer<QMenu> menu = tops[path[0]]->menu();
  // Stops as soon as a menu fails to show or has been deleted. `menu` then stays as it is, and the
  // check below finds no item.
  for (std::size_t i = 1; i < path.size() && menu && menu->isVisible(); ++i) {
    const QList<QAction*> items = menu->actions();
    // Every index after the first must name an item that has a sub-menu. A bad one clears `menu`,
    // so even a `command` 0 call reports false.
    if (path[i] < 0 || path[i] >= items.size() || items[path[i]]->menu() == nullptr) {
      menu = nullptr;
      break;
    }
    QAction* at = items[path[i]];
    ui::SendUserClick(menu, menu->actionGeometry(at).center());
    // A sub-menu opens after a pause under the pointer; the arrow key opens it at once.
    if (at->menu() != nullptr && !at->menu()->isVisible()) ui::SendUserKey(menu, Qt::Key_Right, Qt::NoModifier, {});
    menu = at->menu();
  }
  // ItemOf is only consulted while the last menu on the path is actually shown.
  QAction* item = menu && menu->isVisible() ? ItemOf(menu, command) : nullptr;
  if (item == nullptr || !item->isEnabled()) {
    CloseOpenPopups();
    SettleAfterInput();
    return command == 0 && menu && !menu.isNull();
  }
  // The click both closes the menus and triggers the item. Settling afterwards runs the command's
  // posted work before the call returns.
  ui::SendUserClick(menu, menu->actionGeometry(item).center());
  SettleAfterInput();
  return true;
}

// Drives the menus only by keys. Alt with the title's mnemonic letter opens the top menu, Down
// moves to each item, Right opens a sub-menu, and Return chooses. For example, "&File" gives `amp`
// 0 and letter 'F', so Key_A + 5 is Key_F, sent with text "f".
bool KeyMenuCommand(ui::Frame& frame, const std::vector<int>& path, std::uint32_t command) {
  QMenuBar* bar = MenuBarOf(frame);
  if (bar == nullptr || path.empty()) return false;
  const QList<QAction*> tops = bar->actions();
  if (path[0] < 0 || path[0] >= tops.size() || tops[path[0]]->menu() == nullptr) return false;
  const QString title = tops[path[0]]->text();
  const qsizetype amp = title.indexOf(QLatin1Char('&'));
  // A title with no '&', or with '&' as its last character, has no mnemonic to press, so the call
  // returns false with no input sent.
  if (amp < 0 || amp + 1 >= title.size()) return false;
  const QChar letter = title.at(amp + 1).toUpper();
  QWidget* top = bar->window();
  // Both calls make the bar's top-level window the active one before the key is sent, as it is
  // while the user types into it.
  top->activateWindow();
  QApplication::setActiveWindow(top);
  ui::SendUserKey(bar, Qt::Key_A + (letter.unicode() - u'A'), Qt::AltModifier, QString(letter.toLower()));
  QPointer<QMenu> menu = tops[path[0]]->menu();
  // Down through the items until the wanted one is the active one.
  auto moveTo = [&menu](QAction* target) {
    for (qsizetype n = 0; n <= 2 * menu->actions().size() && menu->activeAction() != target; ++n)
      ui::SendUserKey(menu, Qt::Key_Down, Qt::NoModifier, {});
    return menu->activeAction() == target;
  };
  for (std::size_t i = 1; i < path.size() && menu && menu->isVisible(); ++i) {
    const QList<QAction*> items = menu->actions();
    // An unreachable item clears `menu` just like a bad index.
    if (path[i] < 0 || path[i] >= items.size() || items[path[i]]->menu() == nullptr || !moveTo(items[path[i]])) {
      menu = nullptr;
      break;
    }
    // Right opens the highlighted item's sub-menu at once.
    ui::SendUserKey(menu, Qt::Key_Right, Qt::NoModifier, {});
    menu = items[path[i]]->menu();
  }
  QAction* item = menu && menu->isVisible() ? ItemOf(menu, command) : nullptr;
  // A disabled item, or one the arrows cannot reach, is never chosen.
  if (item == nullptr || !item->isEnabled() || !moveTo(item)) {
    // Read before CloseOpenPopups hides the menu. Unlike ClickMenuCommand, this requires the last
    // menu to be visible for a `command` 0 call to succeed.
    const bool opened = command == 0 && menu && menu->isVisible();
    CloseOpenPopups();
    SettleAfterInput();
    return opened;
  }
  // Return chooses the active item, which also closes the menus.
  ui::SendUserKey(menu, Qt::Key_Return, Qt::NoModifier, {});
  SettleAfterInput();
  return true;
}

// Only stores the switch in Script(). Nothing else happens here.
void ClickPopupMenus(bool on) { Script().clickPopupMenus = on; }

const std::vector<std::uint32_t>& LastPopupMenuCommands() { return Script().lastPopupCommands; }
const std::vector<std::uint32_t>& PopupMenuChoices() { return Script().popupChoices; }

// Sends a right-button press and release at `at` in the window's own coordinates, then settles. A
// window without a widget gets nothing.
void RightClick(ui::Window& window, ui::Point at) {
  if (QWidget* w = ui::WidgetOf(&window)) {
    ui::SendUserClick(w, QPoint(at.x, at.y), true);
    SettleAfterInput();
  }
}

namespace {

// Presses and releases of the left button at one point, `stepMs` apart (a double click when
// two come within the system's interval).
void ClicksAt(ui::Window& window, ui::Point at, int clicks, int stepMs) {
  // `local` is the point in the top-level window's coordinates, as qt_handleMouseEvent takes it,
  // and `global` is the point on the screen.
  QWidget* w = ui::WidgetOf(&window);
  QWindow* top = w != nullptr ? w->window()->windowHandle() : nullptr;
  if (top == nullptr) return;
  QPointer<QWindow> guard(top);
  const QPoint p(at.x, at.y);
  const QPointF local(w->mapTo(w->window(), p));
  const QPointF global(w->mapToGlobal(p));
  // A single stamp is taken, and each following event is stepMs later. For DoubleClick the events
  // carry s, s+20, s+40 and s+60, so the second press is 40 ms after the first. All of them stay
  // below the next call's stamp, s+1000.
  const int stamp = ui::NextUserInputStamp();
  int step = 0;
  for (int i = 0; i < clicks; ++i)
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // A click may close the window. From then on every remaining event is skipped, since each
      // inner round breaks at once.
      if (!guard) break;
      const bool press = type == QEvent::MouseButtonPress;
      // A press carries the left button as held and a release carries no button held, while the
      // changed button is always the left one.
      qt_handleMouseEvent(top, local, global, press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                          Qt::NoModifier, stamp + stepMs * step++);
    }
  SettleAfterInput();
}

}  // namespace

void LeftClick(ui::Window& window, ui::Point at) { ClicksAt(window, at, 1, 20); }
void DoubleClick(ui::Window& window, ui::Point at) { ClicksAt(window, at, 2, 20); }

namespace {

// One event of the left button or the pointer at a point of a window's client area, given to
// the window system's window that holds it, as the window system delivers it.
void SendLeftButtonEvent(ui::Window& window, ui::Point p, Qt::MouseButtons state, QEvent::Type type) {
  // Each event takes its own fresh stamp, 1000 ms after the last, so separate presses made through
  // here never make a double click.
  QWidget* w = ui::WidgetOf(&window);
  QWindow* top = w != nullptr ? w->window()->windowHandle() : nullptr;
  if (top == nullptr) return;
  const QPoint at(p.x, p.y);
  qt_handleMouseEvent(top, QPointF(w->mapTo(w->window(), at)), QPointF(w->mapToGlobal(at)), state,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, type, Qt::NoModifier,
                      ui::NextUserInputStamp());
}

}  // namespace

void DragWithMouse(ui::Window& window, ui::Point from, ui::Point to) {
  QPointer<QWidget> guard(ui::WidgetOf(&window));
  // The widget is checked before each event, so nothing is sent once a step has deleted it.
  const auto send = [&](ui::Point p, Qt::MouseButtons state, QEvent::Type type) {
    if (guard) SendLeftButtonEvent(window, p, state, type);
  };
  send(from, Qt::LeftButton, QEvent::MouseButtonPress);
  // Half way first: a drag is told by the move, the release comes where the move ended.
  send(ui::Point{(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::LeftButton, QEvent::MouseMove);
  send(to, Qt::LeftButton, QEvent::MouseMove);
  send(to, Qt::NoButton, QEvent::MouseButtonRelease);
  SettleAfterInput();
}

void PressMouse(ui::Window& window, ui::Point at) {
  SendLeftButtonEvent(window, at, Qt::LeftButton, QEvent::MouseButtonPress);
  SettleAfterInput();
}

// `leftHeld` picks whether the move reports the left button as held, as during a drag made with
// PressMouse and ReleaseMouse.
void MoveMouse(ui::Window& window, ui::Point at, bool leftHeld) {
  SendLeftButtonEvent(window, at, leftHeld ? Qt::LeftButton : Qt::NoButton, QEvent::MouseMove);
  SettleAfterInput();
}

void ReleaseMouse(ui::Window& window, ui::Point at) {
  SendLeftButtonEvent(window, at, Qt::NoButton, QEvent::MouseButtonRelease);
  SettleAfterInput();
}

// The same as SettleAfterInput without its extra processEvents call.
void RunModalLoopTurn() {
  ProcessMessages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Walks up from the focused widget to the first one carrying a control id. Its id counts only if
// that widget belongs to `host`; otherwise, or with no focus or no id anywhere up the chain, the
// result is 0.
int FocusedControlId(ui::Window& host) {
  QWidget* top = ui::WidgetOf(&host);
  if (!top) return 0;
  // (A combo's field is a child of the combo, which carries the id.)
  for (QWidget* w = top->window()->focusWidget(); w != nullptr; w = w->parentWidget())
    if (w->property("qlmCtrlId").isValid()) return ui::WindowOfWidget(w) == &host ? ui::ControlIdOfWidget(w) : 0;
  return 0;
}

// Finds the first matching control that has a line edit, either the control itself or an editable
// combo's field. A combo without a field is passed over, and the search goes on. Focus moves to
// the field before any key is sent.
bool TypeIntoControl(ui::Window& host, int controlId, std::string_view text) {
  QWidget* top = ui::WidgetOf(&host);
  if (!top) return false;
  QLineEdit* field = nullptr;
  for (QWidget* c : top->findChildren<QWidget*>()) {
    if (ui::ControlIdOfWidget(c) != controlId || !c->property("qlmCtrlId").isValid()) continue;
    if (auto* e = qobject_cast<QLineEdit*>(c)) field = e;
    else if (auto* combo = qobject_cast<QComboBox*>(c)) field = combo->lineEdit();
    if (field) break;
  }
  if (!field) return false;
  field->setFocus(Qt::OtherFocusReason);
  // One key per character: a character beyond the basic plane (an emoji) comes as one key with
  // both its halves, as a keyboard or input method delivers it.
  const QString typed = ui::Q(text);
  for (qsizetype i = 0; i < typed.size(); ++i) {
    // For example, "aé😀" is four UTF-16 units long, so it goes out as three key pairs: "a", "é",
    // and both halves of the emoji.
    const qsizetype n = typed[i].isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate() ? 2 : 1;
    const QString ch = typed.mid(i, n);
    // With the loop's own ++i, this steps past the low half already sent.
    i += n - 1;
    // Key code 0 with text only, sent straight to the field: the field receives the characters
    // themselves, not keys that mean something.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, ch);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, ch);
    QApplication::sendEvent(field, &release);
  }
  return true;
}

namespace {
// The first child in findChildren order that carries the property and has a matching id. Null when
// there is none.
QWidget* ControlWidget(ui::Window& host, int controlId) {
  QWidget* top = ui::WidgetOf(&host);
  if (!top) return nullptr;
  for (QWidget* c : top->findChildren<QWidget*>())
    if (c->property("qlmCtrlId").isValid() && ui::ControlIdOfWidget(c) == controlId) return c;
  return nullptr;
}
}  // namespace

// A hidden or disabled control gets no event and gives false. Otherwise its centre is clicked as
// the user would.
bool ClickControlWithMouse(ui::Window& host, int controlId) {
  QWidget* control = ControlWidget(host, controlId);
  if (control == nullptr || !control->isEnabled() || !control->isVisible()) return false;
  ui::SendUserClick(control, control->rect().center());
  SettleAfterInput();
  return true;
}

// Only the nearest QScrollArea ancestor is scrolled. The visible part is then cut down by each
// ancestor up to its window and returned in screen coordinates with exclusive right and bottom
// edges. For example, left 100 and width 50 give right 150. A control that is fully clipped gives
// nullopt.
std::optional<ui::Rect> ScrollControlIntoView(ui::Window& host, int controlId) {
  QWidget* control = ControlWidget(host, controlId);
  if (control == nullptr || !control->isVisible()) return std::nullopt;
  for (QWidget* p = control->parentWidget(); p != nullptr; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p)) {
      area->ensureWidgetVisible(control, 0, 0);
      break;
    }
  // Lets the scroll and any re-layout take effect before positions are read.
  ProcessMessages();
  // What of it its window and every widget between them leave to show.
  QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
  for (QWidget* p = control->parentWidget(); p != nullptr; p = p->isWindow() ? nullptr : p->parentWidget())
    shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
  if (shown.isEmpty()) return std::nullopt;
  return ui::Rect{shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height()};
}

namespace {
// Clicks the row's cell in column 0 under the view's root, after scrolling it into view. The point
// is mapped from the viewport, because the rows are laid out there.
bool ClickListRowTimes(ui::Window& host, int controlId, int row, int clicks) {
  auto* list = qobject_cast<QAbstractItemView*>(ControlWidget(host, controlId));
  if (list == nullptr || !list->isEnabled() || !list->isVisible() || list->model() == nullptr || row < 0 ||
      row >= list->model()->rowCount(list->rootIndex()))
    return false;
  const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
  list->scrollTo(index);
  const QRect r = list->visualRect(index);
  // An empty rect, such as a hidden row's, gives nothing to click.
  if (r.isEmpty()) return false;
  QWidget* viewport = list->viewport();
  QWidget* top = viewport->window();
  QWindow* window = top->windowHandle();
  if (window == nullptr) return false;
  const QPoint at = r.center();
  const QPointF local = QPointF(viewport->mapTo(top, at));
  const QPointF global = QPointF(viewport->mapToGlobal(at));
  QPointer<QWindow> guard(window);
  // The clicks close enough in time that two are one double click.
  const int stamp = ui::NextUserInputStamp();
  int step = 0;
  for (int click = 0; click < clicks; ++click)
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      if (!guard) break;
      const bool press = type == QEvent::MouseButtonPress;
      qt_handleMouseEvent(window, local, global, press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton, type,
                          Qt::NoModifier, stamp + 20 * step++);
    }
  SettleAfterInput();
  return true;
}
}  // namespace

bool DoubleClickListRow(ui::Window& host, int controlId, int row) { return ClickListRowTimes(host, controlId, row, 2); }

bool ClickListRow(ui::Window& host, int controlId, int row) { return ClickListRowTimes(host, controlId, row, 1); }

// Asks the widget's style where the arrow lies, then sends the press and release straight to the
// spin box instead of through the window. The result is true once they are sent, whether or not
// the value changed.
bool ClickSpinArrow(ui::Window& host, int spinId, bool up) {
  auto* spin = qobject_cast<QSpinBox*>(ControlWidget(host, spinId));
  if (!spin || !spin->isEnabled() || !spin->isVisible()) return false;
  // The arrow's centre, as the style draws it.
  QStyleOptionSpinBox opt;
  opt.initFrom(spin);
  opt.rect = spin->rect();
  opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
  opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  opt.buttonSymbols = spin->buttonSymbols();
  const QRect arrow = spin->style()->subControlRect(QStyle::CC_SpinBox, &opt,
                                                    up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, spin);
  // An empty rect means there is no arrow to click, so false is returned with nothing sent.
  if (arrow.isEmpty()) return false;
  const QPointF at = arrow.center();
  const QPointF global = spin->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(spin, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(spin, &release);
  return true;
}

// A spin box gives its inner field's text only while that field is visible within it, and a line
// edit gives its text. Any other control, or none, gives an empty string.
std::string ShownControlText(ui::Window& host, int controlId) {
  QWidget* w = ControlWidget(host, controlId);
  if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    const QLineEdit* field = spin->findChild<QLineEdit*>();
    return field != nullptr && field->isVisibleTo(spin) ? ui::U(field->text()) : std::string();
  }
  if (auto* e = qobject_cast<QLineEdit*>(w)) return ui::U(e->text());
  return {};
}

void DropFiles(ui::Frame& frame, const std::vector<std::string>& paths) {
  const ui::HandlingScope handling;
  frame.SendMessage(ui::WM_DROPFILES, 0, reinterpret_cast<std::intptr_t>(&paths));
}

namespace {
// What the program's pump does (ui::PumpPendingMessages), but not as the program's own work:
// input handled now does not come during a work of the program.
void PumpAsTheTest() {
  ui::EnsureToolkit();
  // The budget is what is pending plus 64. With 10 pending, at most 74 messages are delivered, so
  // messages posted during delivery cannot keep the loop going forever.
  std::size_t budget = ui::PendingMessageCount() + 64;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (ui::PendingMessageCount() > 0 && budget-- > 0) ui::DeliverOnePosted();
  // Delivers the toolkit events that the program's messages just posted.
  QCoreApplication::sendPostedEvents();
}
}  // namespace

void ProcessMessages() {
  // Up to 8 rounds while messages remain, then always one more. With nothing pending it pumps
  // once; at most it pumps 9 times.
  for (int i = 0; i < 8 && ui::PendingMessageCount() > 0; ++i) PumpAsTheTest();
  PumpAsTheTest();
}

// Stops at `most` or as soon as nothing is left to deliver, and returns the count. A `most` of 0
// or less delivers nothing.
int DeliverPostedMessages(int most) {
  int delivered = 0;
  while (delivered < most && ui::DeliverOnePosted()) ++delivered;
  return delivered;
}

}  // namespace testhooks
