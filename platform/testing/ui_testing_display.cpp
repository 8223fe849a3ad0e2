// Testing hooks of real displays (a window system such as Xvfb with a window manager): the
// top-level windows as the window system shows them, their owners, waiting for the window system,
// and boxes answered as they show.
#include <QAbstractButton>
#include <QPushButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/testing/script_state.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/messages.h"
#include "platform/ui/qt_internal.h"

namespace testhooks {

// While on, a timer polls every 50 ms rather than hooking the box's showing, so a box may stand
// for up to one period before it is answered. Turning it off deletes the timer; turning it on
// twice keeps the first timer.
void AcceptMessageBoxes(bool on) {
  static QTimer* timer = nullptr;
  if (!on) {
    delete timer;
    timer = nullptr;
    return;
  }
  if (timer != nullptr) return;
  // The toolkit is set up before the timer is made, so the timer has an application whose event
  // loops fire it.
  ui::EnsureToolkit();
  timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [] {
    // Only the innermost modal window is looked at: a box that is not that window, or is not
    // visible yet, is skipped until a later tick.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    QAbstractButton* button = box->defaultButton();
    // With no default button, the first of the box's buttons in its own order is pressed; a box
    // without buttons is left standing.
    if (button == nullptr && !box->buttons().isEmpty()) button = box->buttons().front();
    if (button != nullptr) button->click();
  });
  timer->start(50);
}


// Empty when no application exists. Popups, tool tips and the desktop widget are left out, so
// menus and completion lists never appear here.
std::vector<TopLevelWindow> ShownTopLevelWindows() {
  std::vector<TopLevelWindow> out;
  if (QApplication::instance() == nullptr) return out;
  ui::App* app = ui::App::Current();
  // Null when there is no application object or no main window, and then no entry is marked as the
  // main one.
  QWidget* main = app != nullptr && app->GetMainWnd() != nullptr ? ui::WidgetOf(app->GetMainWnd()) : nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const Qt::WindowType t = w->windowType();
    if (!w->isVisible() || t == Qt::Popup || t == Qt::ToolTip || t == Qt::Desktop) continue;
    TopLevelWindow top;
    // The handle is checked first because winId() would otherwise create a native window for a
    // widget that has none; such a widget reports 0.
    top.nativeId = w->windowHandle() != nullptr ? static_cast<std::uint64_t>(w->winId()) : 0;
    top.title = ui::U(w->windowTitle());
    // The widget property holds a pointer to the program's window; it is kept only if that window
    // still lives, so a deleted window leaves the field null.
    const QVariant v = w->property("qlmWindow");
    if (v.isValid()) {
      auto* win = static_cast<ui::Window*>(v.value<void*>());
      if (ui::IsLiveWindow(win)) top.window = win;
    }
    top.isMain = w == main;
    top.ownedKind = t == Qt::Dialog || t == Qt::Sheet || t == Qt::Tool || t == Qt::Drawer;
    const QRect r = w->frameGeometry();
    // The rectangle is stored as left, top, right, bottom with right and bottom one past the edge:
    // a frame at (10,20) of 300x200 gives {10,20,310,220}.
    top.frame = ui::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    top.mapped = w->windowHandle() != nullptr && w->windowHandle()->isVisible();
    out.push_back(std::move(top));
  }
  return out;
}

namespace {
// Visible, enabled, non-separator actions in menu order. ShownPopupMenu and ChooseInShownPopupMenu
// both index this list, so their indexes agree: actions [Cut, separator, Copy (disabled), Paste]
// give [Cut, Paste], and index 1 is Paste.
std::vector<QAction*> PopupItems(QMenu* menu) {
  std::vector<QAction*> items;
  for (QAction* a : menu->actions())
    if (a->isVisible() && a->isEnabled() && !a->isSeparator()) items.push_back(a);
  return items;
}
}  // namespace

std::optional<std::vector<std::string>> ShownPopupMenu() {
  // Nothing when the active popup is not a menu (a combo's or completer's list) or is hidden; a
  // menu with no enabled item gives an empty list.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr || !menu->isVisible()) return std::nullopt;
  std::vector<std::string> texts;
  for (QAction* a : PopupItems(menu)) texts.push_back(ui::U(a->text()));
  return texts;
}

bool PopupShows() {
  // Any popup widget counts here, not only menus.
  const QWidget* popup = QApplication::activePopupWidget();
  return popup != nullptr && popup->isVisible();
}

bool ChooseInShownPopupMenu(int index) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr || !menu->isVisible()) return false;
  if (index < 0) {
    // Every negative index means Escape. The menu is hidden directly when the key leaves it open,
    // and the call reports success either way.
    ui::SendUserKey(menu, Qt::Key_Escape, Qt::NoModifier, {});
    if (menu->isVisible()) menu->hide();
    return true;
  }
  const std::vector<QAction*> items = PopupItems(menu);
  if (index >= static_cast<int>(items.size())) return false;
  QAction* a = items[static_cast<std::size_t>(index)];
  // A sub-menu opens by its arrow key, where the pointer would rest on its item.
  if (a->menu() != nullptr) {
    // Choosing a sub-menu's item only opens that sub-menu and chooses nothing; the next call then
    // finds the sub-menu as the active popup and indexes its items.
    menu->setActiveAction(a);
    ui::SendUserKey(menu, Qt::Key_Right, Qt::NoModifier, {});
    return true;
  }
  // The click lands on the middle of the item's rectangle, as the pointer would.
  ui::SendUserClick(menu, menu->actionGeometry(a).center());
  return true;
}

std::uint64_t ActiveModalNativeId() {
  QWidget* w = QApplication::activeModalWidget();
  // 0 also when the modal window is hidden or has no native window, so winId() never creates one.
  return w != nullptr && w->isVisible() && w->windowHandle() != nullptr ? static_cast<std::uint64_t>(w->winId()) : 0;
}

bool SendKeyToTopLevel(std::uint64_t nativeId, std::uint32_t vk, bool ctrl, bool shift, bool alt) {
  QWidget* top = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowHandle() != nullptr && static_cast<std::uint64_t>(w->winId()) == nativeId) top = w;
  if (top == nullptr) return false;
  ui::KeyStroke k;
  // False when the key has no toolkit equivalent; nothing has been sent then.
  if (!ui::KeyStrokeOf(vk, ctrl, shift, alt, k)) return false;
  // A menu title's letter opens the menu of the active window, as the keyboard's window is.
  if (alt && QApplication::activeWindow() != top) {
    top->activateWindow();
    // The wait is bounded to a second and its result is ignored: the key is sent even when the
    // window never became active.
    WaitUntil([top] { return QApplication::activeWindow() == top; }, 1000);
  }
  // A key with no character (arrows, function keys) is sent with empty text.
  ui::SendUserKey(top, k.key, k.modifiers, k.text != 0 ? QString(QChar(k.text)) : QString());
  return true;
}

namespace {
// The first visible top-level widget whose native id matches; null when none matches, including
// for id 0, since widgets without a native handle are skipped.
QWidget* ShownTopLevel(std::uint64_t nativeId) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowHandle() != nullptr && static_cast<std::uint64_t>(w->winId()) == nativeId) return w;
  return nullptr;
}
}  // namespace

bool TypeIntoTopLevel(std::uint64_t nativeId, std::string_view text) {
  // The window typed into is the active one, as the keyboard's window is (the offscreen
  // platform activates none by itself; a control that has the focus then also holds it).
  if (QWidget* top = ShownTopLevel(nativeId); top != nullptr && QApplication::activeWindow() != top) {
    top->activateWindow();
    WaitUntil([top] { return QApplication::activeWindow() == top; }, 1000);
  }
  // One key per UTF-16 unit of the converted text.
  for (const QChar c : ui::Q(text)) {
    // (Looked up again for each key: a key may end the window.)
    QWidget* top = ShownTopLevel(nativeId);
    if (top == nullptr) return false;
    // The toolkit's key for a printable ASCII character is its upper-case code.
    const int key = c.unicode() < 0x7F ? c.toUpper().unicode() : 0;
    ui::SendUserKey(top, key, Qt::NoModifier, QString(c));
  }
  // The result is whether the window still shows after the last key; with an empty text, whether
  // it shows at all.
  return ShownTopLevel(nativeId) != nullptr;
}

std::optional<std::vector<std::string>> FileDialogListing(std::uint64_t nativeId, const std::string& folder) {
  auto* dlg = qobject_cast<QFileDialog*>(ShownTopLevel(nativeId));
  auto* model = dlg != nullptr ? dlg->findChild<QFileSystemModel*>() : nullptr;
  if (model == nullptr) return std::nullopt;
  std::vector<std::string> names;
  // The index is invalid for a folder the model has not reached, which gives an empty list rather
  // than nothing. Rows are those already fetched: rowCount does not ask for more.
  const QModelIndex parent = model->index(ui::Q(folder));
  if (!parent.isValid()) return names;
  for (int row = 0; row < model->rowCount(parent); ++row)
    names.push_back(ui::U(model->index(row, 0, parent).data(QFileSystemModel::FileNameRole).toString()));
  return names;
}

bool IsToolkitPrintDialog(std::uint64_t nativeId) {
  QWidget* top = ShownTopLevel(nativeId);
  return top != nullptr && top->inherits("QPrintDialog");
}

bool PrintToFileInPrintDialog(std::uint64_t nativeId, const std::string& path) {
  QWidget* top = ShownTopLevel(nativeId);
  // All the dialog's parts are found before anything changes, so a false result leaves the dialog
  // as it was.
  if (top == nullptr || !top->inherits("QPrintDialog")) return false;
  auto* printers = top->findChild<QComboBox*>(QStringLiteral("printers"));
  auto* file = top->findChild<QLineEdit*>(QStringLiteral("filename"));
  auto* buttons = top->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  QPushButton* print = buttons != nullptr ? buttons->button(QDialogButtonBox::Ok) : nullptr;
  if (printers == nullptr || file == nullptr || print == nullptr || printers->count() == 0) return false;
  // The PDF file is the list's last entry.
  printers->setCurrentIndex(printers->count() - 1);
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    WaitUntil([top] { return QApplication::activeWindow() == top; }, 1000);
  }
  // The field takes the focus and its text is selected, so the first typed key replaces the old
  // name.
  file->setFocus(Qt::MouseFocusReason);
  file->selectAll();
  // False also when the id now names a different window, or none, after the typing.
  if (!TypeIntoTopLevel(nativeId, path) || ShownTopLevel(nativeId) != top) return false;
  // (The completion list the typing opened is left, as a click elsewhere leaves it.)
  if (QCompleter* completer = file->completer(); completer != nullptr && completer->popup() != nullptr)
    completer->popup()->hide();
  print->click();
  return true;
}

// Unlike PrintToFileInPrintDialog, the field is emptied at once; the printer is still switched,
// and the focus set, when the result is false because the field is disabled.
bool FocusOutputFileInPrintDialog(std::uint64_t nativeId) {
  QWidget* top = ShownTopLevel(nativeId);
  if (top == nullptr || !top->inherits("QPrintDialog")) return false;
  auto* printers = top->findChild<QComboBox*>(QStringLiteral("printers"));
  auto* file = top->findChild<QLineEdit*>(QStringLiteral("filename"));
  if (printers == nullptr || file == nullptr || printers->count() == 0) return false;
  printers->setCurrentIndex(printers->count() - 1);
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    WaitUntil([top] { return QApplication::activeWindow() == top; }, 1000);
  }
  file->setFocus(Qt::MouseFocusReason);
  file->clear();
  return file->isEnabled();
}

bool PressBrowseInPrintDialog(std::uint64_t nativeId) {
  QWidget* top = ShownTopLevel(nativeId);
  auto* browse = top != nullptr ? top->findChild<QAbstractButton*>(QStringLiteral("fileBrowser")) : nullptr;
  if (browse == nullptr || !browse->isEnabled()) return false;
  // The click is queued for the next event loop turn, so this call returns before the browse
  // dialog runs its own loop. Tying the task to the button drops it if the button is destroyed
  // first.
  QTimer::singleShot(0, browse, [browse] { browse->click(); });
  return true;
}

std::string TypeWaitingForListings(std::uint64_t nativeId, std::string_view text, int waitMs) {
  QWidget* top = ShownTopLevel(nativeId);
  if (top == nullptr) return "the window is not shown";
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    WaitUntil([top] { return QApplication::activeWindow() == top; }, 1000);
  }
  // The selection makes the first key replace the text of a field that already has the focus in
  // this window.
  if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()); field != nullptr && field->window() == top)
    field->selectAll();
  const QString typed = ui::Q(text);
  // (Each stretch up to a '/' typed a key at a time.)
  for (qsizetype from = 0; from < typed.size();) {
    const qsizetype slash = typed.indexOf(QLatin1Char('/'), from);
    // Each piece runs up to and including the next '/', the last up to the end. For
    // "/tmp/a/b.pdf": "/" (folder "/"), "tmp/" (folder "/tmp"), "a/" (folder "/tmp/a"), then
    // "b.pdf" with no wait. With a trailing '/', the loop ends after that folder's wait.
    const qsizetype at = slash < 0 ? typed.size() - 1 : slash;
    if (!TypeIntoTopLevel(nativeId, ui::U(typed.mid(from, at + 1 - from)))) return "the window ended while it was typed into";
    from = at + 1;
    if (slash < 0) break;
    const QString folder = at == 0 ? QStringLiteral("/") : typed.left(at);
    // The file list the focused field completes from, else the window's own.
    QFileSystemModel* model = nullptr;
    // The field's completer model is used only if it is a file-system model; otherwise the first
    // file-system model found in the window.
    if (auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget()); field != nullptr && field->completer())
      model = qobject_cast<QFileSystemModel*>(field->completer()->model());
    if (model == nullptr && ShownTopLevel(nativeId) != nullptr) model = ShownTopLevel(nativeId)->findChild<QFileSystemModel*>();
    if (model == nullptr) return "no file list completes the field typed into";
    // Running events may delete the model; the guarded pointer then reads null, the wait ends at
    // once, and the window is reported as ended.
    const QPointer<QFileSystemModel> watched(model);
    const bool listed = WaitUntil(
        [&] {
          if (watched.isNull()) return true;
          const QModelIndex index = watched->index(folder);
          // A folder counts as listed only with at least one row, so an empty folder waits the
          // whole bound and is reported as never listed.
          return index.isValid() && watched->rowCount(index) > 0;
        },
        waitMs);
    if (watched.isNull() || ShownTopLevel(nativeId) == nullptr) return "the window ended while it listed " + ui::U(folder);
    if (!listed) return "the folder " + ui::U(folder) + " was never listed";
  }
  return {};
}

std::uint64_t NativeWindowId(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  // 0 for a window without a widget or without a native top-level window.
  if (w == nullptr || w->window()->windowHandle() == nullptr) return 0;
  return static_cast<std::uint64_t>(w->window()->winId());
}

std::uint64_t ActiveNativeWindowId() {
  QWidget* w = QApplication::activeWindow();
  return w != nullptr && w->windowHandle() != nullptr ? static_cast<std::uint64_t>(w->winId()) : 0;
}

namespace {
// What the waits of a test program took, by their bound: how many its condition ended, the
// longest of those, and how many ran to the bound. Told at the program's end, so that a run on
// a busy machine shows how much room each bound leaves.
struct WaitRecord {
  // Per bound: how many waits their condition ended, how many ran out, and the longest time among
  // those that ended.
  int ended = 0, ranOut = 0;
  long longestMs = 0;
};
std::map<int, WaitRecord>& Waits() {
  // The map is allocated on first use and never freed, so it still exists when the exit handler
  // registered here reads it. The handler prints one line per bound, in ascending order.
  static auto* record = [] {
    auto* r = new std::map<int, WaitRecord>;
    std::atexit([] {
      for (const auto& [bound, w] : Waits())
        std::fprintf(stderr, "waits bounded by %d ms: %d ended by their condition (the longest in %ld ms), %d ran to the "
                             "bound\n",
                     bound, w.ended, w.longestMs, w.ranOut);
    });
    return r;
  }();
  return *record;
}
}  // namespace

bool WaitUntil(const std::function<bool()>& done, int maxMs) {
  QElapsedTimer clock;
  clock.start();
  // The condition is checked before every turn: one already true counts as ended at about 0 ms. A
  // bound of 0 or less fails at once when it is not.
  while (!done()) {
    if (clock.elapsed() >= maxMs) {
      ++Waits()[maxMs].ranOut;
      return false;
    }
    // A short turn of the event loop: what the window system sends is handled as it comes.
    QEventLoop turn;
    QTimer::singleShot(5, &turn, &QEventLoop::quit);
    turn.exec();
  }
  WaitRecord& w = Waits()[maxMs];
  ++w.ended;
  w.longestMs = std::max(w.longestMs, static_cast<long>(clock.elapsed()));
  return true;
}

void CloseTopLevel(std::uint64_t nativeId) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowHandle() != nullptr && static_cast<std::uint64_t>(w->winId()) == nativeId) {
      // close() sends the window a close event, which the window may refuse; an id that matches no
      // shown window does nothing.
      w->close();
      return;
    }
}

ui::Window* OwnerOfWindow(ui::Window& window) {
  QWidget* w = ui::WidgetOf(&window);
  if (w == nullptr || w->window()->windowHandle() == nullptr) return nullptr;
  // The owner is the native window this one is kept above. It is mapped back to a top-level
  // widget, and then to the program's window, which may be null.
  const QWindow* owner = w->window()->windowHandle()->transientParent();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (owner != nullptr && top->windowHandle() == owner) return ui::WindowOfWidget(top);
  return nullptr;
}

void SetRepeatingTask(int ms, std::function<void()> task) {
  static QTimer* timer = nullptr;
  // Each call deletes the previous timer, so at most one repeating task exists; an empty task only
  // clears it.
  delete timer;
  timer = nullptr;
  if (!task) return;
  ui::EnsureToolkit();
  timer = new QTimer;
  // The timer fires in whatever event loop runs on this thread, modal loops included, every `ms`
  // milliseconds.
  QObject::connect(timer, &QTimer::timeout, std::move(task));
  timer->start(ms);
}

}  // namespace testhooks
