// Testing hooks of the window framework.
#include "platform/testing/ui_testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSpinBox>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

#include "platform/draw/dc.h"
#include "platform/draw/dc_qt.h"
#include "platform/system/key_state.h"
#include "platform/system/program_folder.h"
#include "platform/testing/system_stand_ins.h"
#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/script_state.h"

namespace ui {
void SetEventModifiers(bool have, Qt::KeyboardModifiers mods);
bool ClickControlOf(Window& host, int id);
int NextUserInputStamp();
}

// The window system's own entry point, as the toolkit's test library uses it.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace testhooks {

using ui::Script;

void AnswerMessageBox(int answer) { Script().boxAnswers.push_back(answer); }
void WatchMessageBoxes(std::function<void(const std::string& text)> watcher) { Script().boxWatcher = std::move(watcher); }
void RenderNextMessageBoxToPng(std::string path) { Script().boxPictures.push_back({std::move(path), false}); }
void RenderNextMessageBoxOnScreenToPng(std::string path) { Script().boxPictures.push_back({std::move(path), true}); }
const std::vector<ShownBox>& ShownMessageBoxes() { return Script().shownBoxes; }
const std::vector<std::uint32_t>& Beeps() { return Script().beeps; }

void ScriptDialog(int templateId, std::function<void(ui::Dialog&)> script) {
  Script().dialogs.push_back({templateId, std::move(script)});
}
const std::vector<int>& ShownDialogs() { return Script().shownDialogs; }
const std::vector<std::uint32_t>& ColorDialogStarts() { return Script().colorStarts; }
const std::vector<ShownWindow>& ShownWindows() { return Script().shownWindows; }

void ScriptEveryDialog(std::function<void(ui::Dialog&)> script) { Script().everyDialog = std::move(script); }

std::vector<ui::Window*> VisibleWindows() {
  std::vector<ui::Window*> out;
  ui::App* app = ui::App::Current();
  QWidget* main = app != nullptr && app->GetMainWnd() != nullptr ? ui::WidgetOf(app->GetMainWnd()) : nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == main || !w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
    const QVariant v = w->property("qlmWindow");
    if (!v.isValid()) continue;
    auto* win = static_cast<ui::Window*>(v.value<void*>());
    if (ui::IsLiveWindow(win)) out.push_back(win);
  }
  return out;
}

void AnswerFileDialog(int result, std::vector<std::string> paths) {
  ui::CommonAnswer a;
  a.kind = ui::CommonAnswer::Kind::File;
  a.result = result;
  a.paths = std::move(paths);
  Script().commonAnswers.push_back(std::move(a));
}

void AnswerFileDialogWithProposal() {
  ui::CommonAnswer a;
  a.kind = ui::CommonAnswer::Kind::File;
  a.result = ui::IDOK;
  a.takeProposal = true;
  Script().commonAnswers.push_back(std::move(a));
}

const std::vector<FileDialogStart>& FileDialogStarts() { return Script().fileStarts; }

void AnswerFolderDialog(int result, std::string folder) {
  ui::CommonAnswer a;
  a.kind = ui::CommonAnswer::Kind::Folder;
  a.result = result;
  a.paths = {std::move(folder)};
  Script().commonAnswers.push_back(std::move(a));
}

void AnswerColorDialog(int result, std::uint32_t colorref) {
  ui::CommonAnswer a;
  a.kind = ui::CommonAnswer::Kind::Color;
  a.result = result;
  a.color = colorref;
  Script().commonAnswers.push_back(std::move(a));
}

void AnswerPrintDialog(int result, std::string pdfPath, std::string printerName) {
  ui::CommonAnswer a;
  a.kind = ui::CommonAnswer::Kind::Print;
  a.result = result;
  if (!pdfPath.empty()) a.paths.push_back(std::move(pdfPath));
  a.printer = std::move(printerName);
  Script().commonAnswers.push_back(std::move(a));
}

void AnswerFontDialog(int result, int height, int weight, std::string face) {
  ui::CommonAnswer a;
  a.kind = ui::CommonAnswer::Kind::Font;
  a.result = result;
  a.fontHeight = height;
  a.fontWeight = weight;
  a.fontFace = std::move(face);
  Script().commonAnswers.push_back(std::move(a));
}

void AnswerPopupMenu(std::uint32_t command) { Script().popupAnswers.push_back(command); }

int UnansweredCount() { return Script().unanswered; }

void Reset() {
  ui::ScriptState& s = Script();
  s.boxAnswers.clear();
  s.boxPictures.clear();
  s.boxWatcher = nullptr;
  s.shownBoxes.clear();
  s.beeps.clear();
  s.dialogs.clear();
  s.shownDialogs.clear();
  s.shownWindows.clear();
  s.everyDialog = nullptr;
  s.shownWindowKeys.clear();
  s.commonAnswers.clear();
  s.popupAnswers.clear();
  s.colorStarts.clear();
  s.fileStarts.clear();
  s.unanswered = 0;
  s.menuCommands.clear();
  s.clickPopupMenus = false;
  s.lastPopupCommands.clear();
  s.popupChoices.clear();
}

const std::vector<MenuCommandRun>& MenuCommandsRun() { return Script().menuCommands; }

bool FireTimer(ui::Window& window, std::uint32_t id) {
  if (!window.IsTimerArmed(id)) return false;
  ui::Message m{&window, ui::WM_TIMER, id, 0, {}, 0};
  ui::DispatchQueued(m);
  return true;
}

bool ClickControl(ui::Window& dialogOrBar, int controlId) {
  return ui::ClickControlOf(dialogOrBar, controlId);
}

void PressKey(ui::Window& target, std::uint32_t vk, bool down) {
  Qt::KeyboardModifiers mods;
  if (sys::IsKeyDown(sys::VirtualKey::Control)) mods |= Qt::ControlModifier;
  if (sys::IsKeyDown(sys::VirtualKey::Shift)) mods |= Qt::ShiftModifier;
  ui::SetEventModifiers(true, mods);
  ui::Message m{&target, down ? ui::WM_KEYDOWN : ui::WM_KEYUP, vk, down ? 1 : static_cast<std::intptr_t>(1u | (1u << 31)), {}, 0};
  ui::DispatchQueued(m);
  ui::SetEventModifiers(false, {});
}

void SendToolkitKey(ui::Window& target, std::uint32_t vk, bool ctrl, bool alt) {
  QWidget* w = ui::WidgetOf(&target);
  if (!w) return;
  int key = 0;
  QString text;
  Qt::KeyboardModifiers mods;
  if (ctrl) mods |= Qt::ControlModifier;
  if (alt) mods |= Qt::AltModifier;
  if (vk >= '0' && vk <= '9') {
    key = Qt::Key_0 + static_cast<int>(vk - '0');
    text = QChar(static_cast<char16_t>(vk));
  } else if (vk >= 'A' && vk <= 'Z') {
    key = Qt::Key_A + static_cast<int>(vk - 'A');
    text = QChar(static_cast<char16_t>(vk - 'A' + 'a'));
  } else if (vk >= ui::VK_NUMPAD0 && vk <= ui::VK_NUMPAD9) {
    key = Qt::Key_0 + static_cast<int>(vk - ui::VK_NUMPAD0);
    text = QChar(static_cast<char16_t>('0' + vk - ui::VK_NUMPAD0));
    mods |= Qt::KeypadModifier;
  } else if (vk >= ui::VK_F1 && vk <= ui::VK_F12) {
    key = Qt::Key_F1 + static_cast<int>(vk - ui::VK_F1);
  } else {
    switch (vk) {
      case ui::VK_LEFT: key = Qt::Key_Left; break;
      case ui::VK_RIGHT: key = Qt::Key_Right; break;
      case ui::VK_UP: key = Qt::Key_Up; break;
      case ui::VK_DOWN: key = Qt::Key_Down; break;
      case ui::VK_PRIOR: key = Qt::Key_PageUp; break;
      case ui::VK_NEXT: key = Qt::Key_PageDown; break;
      case ui::VK_SPACE: key = Qt::Key_Space; text = " "; break;
      case ui::VK_ESCAPE: key = Qt::Key_Escape; break;
      default: return;
    }
  }
  if (ctrl) text.clear();
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

namespace {
int QtKeyOf(std::uint32_t vk) {
  switch (vk) {
    case ui::VK_LEFT: return Qt::Key_Left;
    case ui::VK_RIGHT: return Qt::Key_Right;
    case ui::VK_UP: return Qt::Key_Up;
    case ui::VK_DOWN: return Qt::Key_Down;
    case ui::VK_PRIOR: return Qt::Key_PageUp;
    case ui::VK_NEXT: return Qt::Key_PageDown;
    case ui::VK_RETURN: return Qt::Key_Return;
    case ui::VK_ESCAPE: return Qt::Key_Escape;
    default: return 0;
  }
}
}  // namespace

void QueueHeldKey(ui::Window& target, std::uint32_t vk, int repeats, unsigned long firstStampMs) {
  QWidget* w = ui::WidgetOf(&target);
  const int key = QtKeyOf(vk);
  if (!w || key == 0) return;
  QWidget* to = w->focusWidget() != nullptr ? w->focusWidget() : w;
  auto post = [&](QEvent::Type type, bool repeat, unsigned long stamp) {
    auto* e = new QKeyEvent(type, key, Qt::NoModifier, QString(), repeat);
    e->setTimestamp(stamp);
    QCoreApplication::postEvent(to, e);
  };
  post(QEvent::KeyPress, false, firstStampMs);
  for (int i = 1; i <= repeats; ++i) {
    // The window system sends each repeat as a release and a press of the held key.
    post(QEvent::KeyRelease, true, firstStampMs + static_cast<unsigned long>(i));
    post(QEvent::KeyPress, true, firstStampMs + static_cast<unsigned long>(i));
  }
  post(QEvent::KeyRelease, false, firstStampMs + static_cast<unsigned long>(repeats) + 1);
}

bool SendToolkitKeyToControl(ui::Window& window, int controlId, std::uint32_t vk) {
  QWidget* w = ui::WidgetOf(&window);
  const int key = QtKeyOf(vk);
  if (!w || key == 0) return false;
  QWidget* control = nullptr;
  for (QWidget* c : w->findChildren<QWidget*>())
    if (c->property("qlmCtrlId").toInt() == controlId) control = c;
  if (control == nullptr) return false;
  // Keys go to the control's own editor when it has one (an editable combo's line).
  QWidget* to = control->focusProxy() != nullptr ? control->focusProxy() : control;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(to, &release);
  return true;
}

bool ChooseMenuCommand(ui::Frame& frame, const std::vector<int>& path, std::uint32_t command) {
  auto* mw = qobject_cast<QMainWindow*>(ui::WidgetOf(&frame));
  if (!mw || path.empty()) return false;
  std::vector<QPointer<QMenu>> opened;
  QList<QAction*> actions = mw->menuBar()->actions();
  for (int index : path) {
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
  for (auto it = opened.rbegin(); it != opened.rend(); ++it)
    if (*it) (*it)->hide();
  const bool found = allOpened && (command == 0 || chosen);
  if (found && chosen) chosen->trigger();
  // What the menus let go of goes now, as the running message loop deletes it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return found;
}

}  // namespace testhooks


namespace testhooks {
namespace {

QMenuBar* MenuBarOf(ui::Frame& frame) {
  auto* mw = qobject_cast<QMainWindow*>(ui::WidgetOf(&frame));
  return mw != nullptr ? mw->menuBar() : nullptr;
}

// Closes whatever popups are open, as Escape does.
void CloseOpenPopups() {
  for (int i = 0; i < 8; ++i) {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) return;
    ui::SendUserKey(popup, Qt::Key_Escape, Qt::NoModifier, {});
  }
}

QAction* ItemOf(QMenu* menu, std::uint32_t command) {
  for (QAction* a : menu->actions())
    if (a->menu() == nullptr && !a->isSeparator() && a->data().toUInt() == command) return a;
  return nullptr;
}

// What the loop does after the click: posted messages, timers due now, deletions.
void SettleAfterInput() {
  ProcessMessages();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

bool ClickMenuCommand(ui::Frame& frame, const std::vector<int>& path, std::uint32_t command) {
  QMenuBar* bar = MenuBarOf(frame);
  if (bar == nullptr || path.empty()) return false;
  const QList<QAction*> tops = bar->actions();
  if (path[0] < 0 || path[0] >= tops.size() || tops[path[0]]->menu() == nullptr) return false;
  ui::SendUserClick(bar, bar->actionGeometry(tops[path[0]]).center());
  QPointer<QMenu> menu = tops[path[0]]->menu();
  for (std::size_t i = 1; i < path.size() && menu && menu->isVisible(); ++i) {
    const QList<QAction*> items = menu->actions();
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
  QAction* item = menu && menu->isVisible() ? ItemOf(menu, command) : nullptr;
  if (item == nullptr || !item->isEnabled()) {
    CloseOpenPopups();
    SettleAfterInput();
    return command == 0 && menu && !menu.isNull();
  }
  ui::SendUserClick(menu, menu->actionGeometry(item).center());
  SettleAfterInput();
  return true;
}

bool KeyMenuCommand(ui::Frame& frame, const std::vector<int>& path, std::uint32_t command) {
  QMenuBar* bar = MenuBarOf(frame);
  if (bar == nullptr || path.empty()) return false;
  const QList<QAction*> tops = bar->actions();
  if (path[0] < 0 || path[0] >= tops.size() || tops[path[0]]->menu() == nullptr) return false;
  const QString title = tops[path[0]]->text();
  const qsizetype amp = title.indexOf(QLatin1Char('&'));
  if (amp < 0 || amp + 1 >= title.size()) return false;
  const QChar letter = title.at(amp + 1).toUpper();
  QWidget* top = bar->window();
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
    if (path[i] < 0 || path[i] >= items.size() || items[path[i]]->menu() == nullptr || !moveTo(items[path[i]])) {
      menu = nullptr;
      break;
    }
    ui::SendUserKey(menu, Qt::Key_Right, Qt::NoModifier, {});
    menu = items[path[i]]->menu();
  }
  QAction* item = menu && menu->isVisible() ? ItemOf(menu, command) : nullptr;
  if (item == nullptr || !item->isEnabled() || !moveTo(item)) {
    const bool opened = command == 0 && menu && menu->isVisible();
    CloseOpenPopups();
    SettleAfterInput();
    return opened;
  }
  ui::SendUserKey(menu, Qt::Key_Return, Qt::NoModifier, {});
  SettleAfterInput();
  return true;
}

void ClickPopupMenus(bool on) { Script().clickPopupMenus = on; }

const std::vector<std::uint32_t>& LastPopupMenuCommands() { return Script().lastPopupCommands; }
const std::vector<std::uint32_t>& PopupMenuChoices() { return Script().popupChoices; }

void RightClick(ui::Window& window, ui::Point at) {
  if (QWidget* w = ui::WidgetOf(&window)) {
    ui::SendUserClick(w, QPoint(at.x, at.y), true);
    SettleAfterInput();
  }
}

void DragWithMouse(ui::Window& window, ui::Point from, ui::Point to) {
  QWidget* w = ui::WidgetOf(&window);
  QWindow* top = w != nullptr ? w->window()->windowHandle() : nullptr;
  if (top == nullptr) return;
  QPointer<QWindow> guard(top);
  const auto send = [&](ui::Point p, Qt::MouseButtons state, QEvent::Type type) {
    if (!guard) return;
    const QPoint at(p.x, p.y);
    qt_handleMouseEvent(top, QPointF(w->mapTo(w->window(), at)), QPointF(w->mapToGlobal(at)), state, Qt::LeftButton,
                        type, Qt::NoModifier, ui::NextUserInputStamp());
  };
  send(from, Qt::LeftButton, QEvent::MouseButtonPress);
  // Half way first: a drag is told by the move, the release comes where the move ended.
  send(ui::Point{(from.x + to.x) / 2, (from.y + to.y) / 2}, Qt::LeftButton, QEvent::MouseMove);
  send(to, Qt::LeftButton, QEvent::MouseMove);
  send(to, Qt::NoButton, QEvent::MouseButtonRelease);
  SettleAfterInput();
}

void RunModalLoopTurn() {
  ProcessMessages();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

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
  for (const QChar ch : ui::Q(text)) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(field, &release);
  }
  return true;
}

namespace {
QWidget* ControlWidget(ui::Window& host, int controlId) {
  QWidget* top = ui::WidgetOf(&host);
  if (!top) return nullptr;
  for (QWidget* c : top->findChildren<QWidget*>())
    if (c->property("qlmCtrlId").isValid() && ui::ControlIdOfWidget(c) == controlId) return c;
  return nullptr;
}
}  // namespace

bool ClickControlWithMouse(ui::Window& host, int controlId) {
  QWidget* control = ControlWidget(host, controlId);
  if (control == nullptr || !control->isEnabled() || !control->isVisible()) return false;
  ui::SendUserClick(control, control->rect().center());
  SettleAfterInput();
  return true;
}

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
  if (arrow.isEmpty()) return false;
  const QPointF at = arrow.center();
  const QPointF global = spin->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(spin, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(spin, &release);
  return true;
}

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
  frame.SendMessage(ui::WM_DROPFILES, 0, reinterpret_cast<std::intptr_t>(&paths));
}

void ProcessMessages() {
  for (int i = 0; i < 8 && ui::PendingMessageCount() > 0; ++i) ui::PumpPendingMessages();
  ui::PumpPendingMessages();
}

void SetVirtualScreen(int widthPx, int heightPx, int widthMm, int heightMm) {
  if (widthPx <= 0) {
    draw::OverrideScreenMetrics(nullptr);
    return;
  }
  draw::ScreenMetrics m;
  m.widthPx = widthPx;
  m.heightPx = heightPx;
  m.widthMm = widthMm;
  m.heightMm = heightMm;
  if (widthMm > 0) m.dpiX = static_cast<int>(widthPx * 25.4 / widthMm + 0.5);
  if (heightMm > 0) m.dpiY = static_cast<int>(heightPx * 25.4 / heightMm + 0.5);
  draw::OverrideScreenMetrics(&m);
}

namespace {
bool Grab(ui::Window& window, QImage& image) {
  QWidget* w = ui::WidgetOf(&window);
  if (!w) return false;
  if (w->size().isEmpty()) w->adjustSize();
  image = QImage(w->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  w->render(&image);
  return true;
}
}  // namespace

draw::Image RenderWindow(ui::Window& window) {
  QImage image;
  if (!Grab(window, image)) return {};
  return draw::ImageFromQt(image);
}

bool RenderWindowToPng(ui::Window& window, const std::string& path) {
  QImage image;
  return Grab(window, image) && image.save(ui::Q(path), "PNG");
}

draw::Image ShownImage(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  if (w == nullptr || !w->isVisible()) return {};
  ProcessMessages();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QWidget* top = w->window();
  QWindow* handle = top->windowHandle();
  if (handle == nullptr || handle->screen() == nullptr) return {};
  const QPoint at = w->mapTo(top, QPoint(0, 0));
  const QPixmap shot = handle->screen()->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height());
  if (shot.isNull()) return {};
  return draw::ImageFromQt(shot.toImage().convertToFormat(QImage::Format_RGB32));
}

void RunLater(int ms, std::function<void()> task) { QTimer::singleShot(ms, qApp, std::move(task)); }

void CloseByTitleBar(ui::Window& window) {
  if (QWidget* w = ui::WidgetOf(&window)) w->close();
}

void CloseActiveModal() {
  if (QWidget* w = QApplication::activeModalWidget()) w->close();
}

bool RenderScreenToPng(const std::string& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return false;
  const QPixmap shot = screen->grabWindow(0);
  return !shot.isNull() && shot.save(ui::Q(path), "PNG");
}

TempProgramFolder::TempProgramFolder() {
  QTemporaryDir dir(QDir::tempPath() + "/qlm2-test-XXXXXX");
  dir.setAutoRemove(false);
  path_ = ui::U(dir.path());
  PlaceProgramFolder(path_);
  // The user's data folder stays put when a test points the program folder elsewhere.
  PlaceUserDataFolder(path_ + "/user-data");
}

TempProgramFolder::~TempProgramFolder() {
  PlaceProgramFolder({});
  PlaceUserDataFolder({});
  if (!path_.empty()) QDir(ui::Q(path_)).removeRecursively();
}

std::string TempProgramFolder::WriteFile(const std::string& name, const std::string& content) const {
  std::string full = path_ + "/" + name;
  QFile f(ui::Q(full));
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(content.data(), static_cast<qint64>(content.size()));
  return full;
}

}  // namespace testhooks

// --- Layout -----------------------------------------------------------------------------------

namespace testhooks {
namespace {

ui::Rect ToRect(const QRect& r) { return ui::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Lays a window out as showing it would, without waiting for the event loop.
void SettleLayout(QWidget* w) {
  w->ensurePolished();
  for (QWidget* c : w->findChildren<QWidget*>()) c->ensurePolished();
  if (QLayout* l = w->layout()) l->activate();
  if (!w->isVisible() && w->isWindow()) w->adjustSize();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  if (QLayout* l = w->layout()) l->activate();
}

// The text a control shows, without the mnemonic marks.
QString Shown(QString text) {
  text.replace(QLatin1String("&&"), QLatin1String("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

int TextWidth(const QFontMetrics& fm, const QString& text) {
  int width = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) width = std::max(width, fm.horizontalAdvance(line));
  return width;
}

int TextHeight(const QFontMetrics& fm, const QString& text) {
  return fm.height() + static_cast<int>(text.count(QLatin1Char('\n'))) * fm.lineSpacing();
}

void CheckControl(QWidget* c, int id, std::vector<FitProblem>& out) {
  const QFontMetrics fm(c->font());
  auto cut = [&](const QString& text, const std::string& what) { out.push_back({id, ui::U(text), what}); };
  if (auto* l = qobject_cast<QLabel*>(c)) {
    if (l->text().isEmpty() || l->wordWrap()) return;
    const QRect room = l->contentsRect();
    if (room.width() < TextWidth(fm, l->text()) || room.height() < TextHeight(fm, l->text()))
      cut(l->text(), "text cut");
  } else if (auto* b = qobject_cast<QPushButton*>(c)) {
    const QString text = Shown(b->text());
    if (text.isEmpty()) return;
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    if (b->width() < TextWidth(fm, text) + 2 * frame + 2 || b->height() < TextHeight(fm, text))
      cut(text, "text cut");
  } else if (auto* a = qobject_cast<QAbstractButton*>(c)) {
    if (a->text().isEmpty()) return;
    if (a->width() < a->sizeHint().width() || a->height() < TextHeight(fm, a->text())) cut(Shown(a->text()), "text cut");
  } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
    const QString text = Shown(g->title());
    if (!text.isEmpty() && g->width() < TextWidth(fm, text) + 12) cut(text, "title cut");
  } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    // A list of choices shows whichever entry the user picks: each of them must fit. Entries
    // longer than the widest list the dialogs allow (paths) are cut on purpose.
    QStringList entries{combo->currentText()};
    if (!combo->isEditable())
      for (int i = 0; i < combo->count(); ++i) entries.push_back(combo->itemText(i));
    for (const QString& text : entries) {
      if (text.isEmpty() || combo->width() >= combo->maximumWidth()) continue;
      if (field.width() < fm.horizontalAdvance(text)) {
        cut(text, text == combo->currentText() ? "shown entry cut" : "entry cut when chosen");
        break;
      }
    }
  } else if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i)
      if (!bar->rect().contains(bar->tabRect(i))) cut(bar->tabText(i), "tab outside its strip");
  } else if (auto* bar = qobject_cast<QTabBar*>(c)) {
    for (int i = 0; i < bar->count(); ++i)
      if (!bar->rect().contains(bar->tabRect(i)))
        cut(bar->tabText(i), "tab outside its strip (" + std::to_string(bar->tabRect(i).right()) + "," +
                                 std::to_string(bar->tabRect(i).bottom()) + " in " + std::to_string(bar->width()) +
                                 "x" + std::to_string(bar->height()) + ")");
  } else if (auto* tree = qobject_cast<QTreeWidget*>(c)) {
    if (tree->isHeaderHidden() || !tree->headerItem()) return;
    const QFontMetrics hfm(tree->header()->font());
    for (int col = 0; col < tree->columnCount(); ++col) {
      const QString title = tree->headerItem()->text(col);
      if (!title.isEmpty() && tree->header()->sectionSize(col) < hfm.horizontalAdvance(title) + 8)
        cut(title, "column title cut");
      // The rows' texts show whole too (the first rows: lists hold rows of alike texts).
      const int rows = std::min(tree->topLevelItemCount(), 200);
      for (int r = 0; r < rows; ++r) {
        const QString text = tree->topLevelItem(r)->text(col);
        if (!text.isEmpty() && tree->header()->sectionSize(col) < fm.horizontalAdvance(text) + 8) {
          cut(text, "column " + std::to_string(col) + " cuts its row");
          break;
        }
      }
    }
  }
}

}  // namespace

ui::Size MinimumWindowSize(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  if (!w) return {};
  SettleLayout(w);
  const QSize s = w->minimumSizeHint().expandedTo(w->minimumSize());
  return ui::Size{s.width(), s.height()};
}

ui::Rect RectInWindow(ui::Window& child, ui::Window& ancestor) {
  QWidget* c = ui::WidgetOf(&child);
  QWidget* a = ui::WidgetOf(&ancestor);
  if (!c || !a) return {};
  SettleLayout(a);
  return ToRect(QRect(c->mapTo(a, QPoint(0, 0)), c->size()));
}

bool ShowsAt(ui::Window& child, ui::Window& ancestor, ui::Point point) {
  QWidget* c = ui::WidgetOf(&child);
  QWidget* a = ui::WidgetOf(&ancestor);
  if (!c || !a || !c->isVisible()) return false;
  SettleLayout(a);
  const QPoint at = c->mapTo(a, QPoint(point.x, point.y));
  for (QWidget* w = a->childAt(at); w != nullptr; w = w->parentWidget()) {
    if (w == c) return true;
    if (w == a) break;
  }
  return false;
}

namespace {

void CollectMenuTexts(const QList<QAction*>& actions, QStringList& out) {
  for (QAction* a : actions) {
    out << a->text();
    if (QMenu* m = a->menu()) CollectMenuTexts(m->actions(), out);
  }
}

// True when one of the font's families has a glyph for the character.
bool Drawable(const QFont& font, char32_t c) {
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  for (const QString& family : families) {
    QFont f(font);
    f.setFamilies({family});
    if (QFontMetrics(f).inFontUcs4(c)) return true;
  }
  return false;
}

}  // namespace

std::u32string MissingGlyphs(ui::Window& window) {
  std::u32string missing;
  QWidget* top = ui::WidgetOf(&window);
  if (!top) return missing;
  auto check = [&](const QFont& font, const QString& text) {
    for (char32_t c : text.toUcs4())
      if (c > U' ' && !Drawable(font, c) && missing.find(c) == std::u32string::npos) missing.push_back(c);
  };
  for (QMenuBar* bar : top->findChildren<QMenuBar*>()) {
    QStringList texts;
    CollectMenuTexts(bar->actions(), texts);
    for (const QString& t : texts) check(bar->font(), t);
  }
  for (QWidget* c : top->findChildren<QWidget*>()) {
    if (!c->property("qlmCtrlId").isValid()) continue;
    if (auto* l = qobject_cast<QLabel*>(c)) check(l->font(), l->text());
    else if (auto* b = qobject_cast<QAbstractButton*>(c)) check(b->font(), b->text());
    else if (auto* g = qobject_cast<QGroupBox*>(c)) check(g->font(), g->title());
  }
  return missing;
}

namespace {

// A control that shows something: not an empty text standing in for room, nor the room a
// dialog's pages lie over.
bool Shows(QWidget* c) {
  if (c->property("qlmRoom").toBool()) return false;
  if (auto* l = qobject_cast<QLabel*>(c))
    return !l->text().isEmpty() || l->frameShape() != QFrame::NoFrame || c->property("qlmCtrlId").toInt() > 0;
  return true;
}

QString Describe(QWidget* c) {
  if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return Shown(b->text());
  if (auto* g = qobject_cast<QGroupBox*>(c)) return Shown(g->title());
  return c->metaObject()->className();
}

}  // namespace

std::vector<FitProblem> FindUnfittedControls(ui::Window& window) {
  std::vector<FitProblem> out;
  QWidget* top = ui::WidgetOf(&window);
  if (!top) return out;
  SettleLayout(top);
  const QRect inside = top->rect();
  std::vector<QWidget*> shown;
  for (QWidget* c : top->findChildren<QWidget*>()) {
    const QVariant id = c->property("qlmCtrlId");
    if (!id.isValid() || !c->isVisibleTo(top)) continue;
    const QRect r(c->mapTo(top, QPoint(0, 0)), c->size());
    if (!inside.contains(r)) out.push_back({id.toInt(), ui::U(c->objectName()), "outside its window"});
    CheckControl(c, id.toInt(), out);
    if (Shows(c)) shown.push_back(c);
  }
  // No control lies on another of the same window part.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      QWidget* a = shown[i];
      QWidget* b = shown[j];
      if (a->parentWidget() != b->parentWidget() || !a->geometry().intersects(b->geometry())) continue;
      out.push_back({a->property("qlmCtrlId").toInt(), ui::U(Describe(a)),
                     "lies on control " + std::to_string(b->property("qlmCtrlId").toInt()) + " \"" +
                         ui::U(Describe(b)) + "\""});
    }
  }
  return out;
}

void AcceptMessageBoxes(bool on) {
  static QTimer* timer = nullptr;
  if (!on) {
    delete timer;
    timer = nullptr;
    return;
  }
  if (timer != nullptr) return;
  ui::EnsureToolkit();
  timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    QAbstractButton* button = box->defaultButton();
    if (button == nullptr && !box->buttons().isEmpty()) button = box->buttons().front();
    if (button != nullptr) button->click();
  });
  timer->start(50);
}

}  // namespace testhooks

namespace testhooks {

std::vector<TopLevelWindow> ShownTopLevelWindows() {
  std::vector<TopLevelWindow> out;
  if (QApplication::instance() == nullptr) return out;
  ui::App* app = ui::App::Current();
  QWidget* main = app != nullptr && app->GetMainWnd() != nullptr ? ui::WidgetOf(app->GetMainWnd()) : nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType t = w->windowType();
    if (!w->isVisible() || t == Qt::Popup || t == Qt::ToolTip || t == Qt::Desktop) continue;
    TopLevelWindow top;
    top.nativeId = w->windowHandle() != nullptr ? static_cast<std::uint64_t>(w->winId()) : 0;
    top.title = ui::U(w->windowTitle());
    const QVariant v = w->property("qlmWindow");
    if (v.isValid()) {
      auto* win = static_cast<ui::Window*>(v.value<void*>());
      if (ui::IsLiveWindow(win)) top.window = win;
    }
    top.isMain = w == main;
    top.ownedKind = t == Qt::Dialog || t == Qt::Sheet || t == Qt::Tool || t == Qt::Drawer;
    const QRect r = w->frameGeometry();
    top.frame = ui::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    top.mapped = w->windowHandle() != nullptr && w->windowHandle()->isVisible();
    out.push_back(std::move(top));
  }
  return out;
}

std::uint64_t NativeWindowId(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  if (w == nullptr || w->window()->windowHandle() == nullptr) return 0;
  return static_cast<std::uint64_t>(w->window()->winId());
}

std::uint64_t ActiveNativeWindowId() {
  QWidget* w = QApplication::activeWindow();
  return w != nullptr && w->windowHandle() != nullptr ? static_cast<std::uint64_t>(w->winId()) : 0;
}

bool WaitUntil(const std::function<bool()>& done, int maxMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= maxMs) return false;
    // A short turn of the event loop: what the window system sends is handled as it comes.
    QEventLoop turn;
    QTimer::singleShot(5, &turn, &QEventLoop::quit);
    turn.exec();
  }
  return true;
}

void CloseTopLevel(std::uint64_t nativeId) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowHandle() != nullptr && static_cast<std::uint64_t>(w->winId()) == nativeId) {
      w->close();
      return;
    }
}

namespace {

// A run that breaks a window rule stops, so the test that broke it fails.
void StopOnWindowRuleBreach(const std::string& what) {
  std::fprintf(stderr, "window rule broken: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// A dialog with an edit field that no declaration names stops the run, so a new dialog cannot
// forget one.
void StopOnUndeclaredField(int templateId, int controlId) {
  std::fprintf(stderr, "Dialog template %d: typed field %d is not declared\n", templateId, controlId);
  std::fflush(stderr);
  std::abort();
}

// A program that links the hooks runs scripted under the offscreen platform, with the stops
// above, and says at its end how many windows it showed (and so checked).
[[maybe_unused]] const bool kArmed = [] {
  ui::SetScriptedAnswers(true);
  ui::SetTopLevelRuleBreachHandler(StopOnWindowRuleBreach);
  ui::UndeclaredFieldFallback() = StopOnUndeclaredField;
  std::atexit([] {
    if (const int shown = ui::TopLevelWindowsShown(); shown > 0)
      std::fprintf(stderr, "windows shown through the window routine: %d\n", shown);
  });
  return true;
}();

}  // namespace

void SetWindowRuleBreachHandler(std::function<void(const std::string& what)> handler) {
  if (handler) ui::SetTopLevelRuleBreachHandler(std::move(handler));
  else ui::SetTopLevelRuleBreachHandler(StopOnWindowRuleBreach);
}
void CheckWindowRules(bool on) { ui::CheckTopLevelRules(on); }

ui::Window* OwnerOfWindow(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  if (w == nullptr || w->window()->windowHandle() == nullptr) return nullptr;
  const QWindow* owner = w->window()->windowHandle()->transientParent();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (owner != nullptr && top->windowHandle() == owner) return ui::WindowOfWidget(top);
  return nullptr;
}
int WindowsShownThroughRoutine() { return ui::TopLevelWindowsShown(); }

void SetRepeatingTask(int ms, std::function<void()> task) {
  static QTimer* timer = nullptr;
  delete timer;
  timer = nullptr;
  if (!task) return;
  ui::EnsureToolkit();
  timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, std::move(task));
  timer->start(ms);
}

}  // namespace testhooks
