// The end of windows (platform/ui/window_end.h): a window, and its toolkit window, are deleted
// only when no loop runs inside them and nothing refers to them.
#include "platform/ui/window_end.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/window.h"

namespace ui {
namespace {

std::vector<LoopInside*>& Loops() {
  static std::vector<LoopInside*> loops;
  return loops;
}

// A window ended and not yet deleted: its object and the widget it had.
struct WaitingWindow {
  Window* window;
  QPointer<QWidget> widget;
};
std::vector<WaitingWindow>& WaitingWindows() {
  static std::vector<WaitingWindow> waiting;
  return waiting;
}

// A widget let go of by its window whose deletion waits for a loop inside it to end. The raw
// pointer keeps it reachable until then.
struct WaitingWidget {
  QWidget* raw;
  QPointer<QWidget> alive;
};
std::vector<WaitingWidget>& WaitingWidgets() {
  static std::vector<WaitingWidget> waiting;
  return waiting;
}

// Whether `inner` is `outer` or lies in it, or in a window it owns (parents of every kind).
bool Within(const QWidget* inner, const QWidget* outer) {
  for (const QWidget* w = inner; w != nullptr; w = w->parentWidget())
    if (w == outer) return true;
  return false;
}

bool LoopRunsIn(const QWidget* w) {
  if (w == nullptr) return false;
  return std::any_of(Loops().begin(), Loops().end(),
                     [w](const LoopInside* l) { return l->widget() != nullptr && Within(l->widget(), w); });
}

bool LoopRunsFor(const Window* window) {
  return std::any_of(Loops().begin(), Loops().end(), [window](const LoopInside* l) { return l->window() == window; });
}

bool InUse(const Window* window, const QWidget* widget) {
  if (IsLiveWindow(window) && (window->impl()->inUse > 0 || LoopRunsFor(window))) return true;
  return LoopRunsIn(widget);
}

// The waiting ends are looked at again at the next turn of whatever loop runs.
void CheckSoon() {
  if (WaitingWindows().empty() && WaitingWidgets().empty()) return;
  PostTask([] { RunWaitingEnds(false); });
}

}  // namespace

LoopInside::LoopInside(const Window* window, QWidget* widget) : window_(window), widget_(widget) {
  Loops().push_back(this);
}

LoopInside::~LoopInside() {
  std::erase(Loops(), this);
  CheckSoon();
}

WindowInUseScope::WindowInUseScope(Window* window) : window_(window) { ++window_->impl()->inUse; }

WindowInUseScope::~WindowInUseScope() {
  // A window deleted by its own handler (which nothing of the program does) is left alone.
  if (!IsLiveWindow(window_)) return;
  if (--window_->impl()->inUse == 0 && window_->impl()->ending) CheckSoon();
}

bool WindowInUse(const Window* window) { return IsLiveWindow(window) && InUse(window, WidgetOf(window)); }

bool WindowWaitsForUser() {
  // Every modal loop of the program runs under a LoopInside; a menu of a bar runs in the loop
  // that turns now, as a popup.
  if (!Loops().empty()) return true;
  if (qApp == nullptr) return false;
  if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) return true;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && dynamic_cast<const Dialog*>(WindowOfWidget(top)) != nullptr) return true;
  return false;
}

std::vector<std::string> ShownModelessTitles() {
  std::vector<std::string> titles;
  if (qApp == nullptr) return titles;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* dialog = dynamic_cast<Dialog*>(WindowOfWidget(top)); dialog != nullptr && top->isVisible() && !dialog->IsModal())
      titles.push_back(dialog->GetWindowText());
  return titles;
}

void EndWindow(Window* window) {
  if (!IsLiveWindow(window) || window->impl()->ending) return;
  window->impl()->ending = true;
  // Off the screen at once, and nothing of its own runs any more.
  window->impl()->timers.clear();
  QWidget* widget = WidgetOf(window);
  if (widget != nullptr) widget->hide();
  WaitingWindows().push_back({window, widget});
  CheckSoon();
}

void EndWidget(QWidget* w, bool now) {
  if (w == nullptr) return;
  if (!LoopRunsIn(w)) {
    if (now) delete w;
    else w->deleteLater();
    return;
  }
  w->hide();
  WaitingWidgets().push_back({w, w});
}

void ForgetFocusInside(QWidget* w) {
  if (w == nullptr || QApplication::instance() == nullptr) return;
  // Each widget above remembers which widget below it had the keyboard last; moved away, the
  // widgets of `w` must not stay remembered there (nor be found after they are deleted).
  for (QWidget* above = w->parentWidget(); above != nullptr; above = above->parentWidget())
    if (QWidget* f = above->focusWidget(); f != nullptr && Within(f, w)) f->clearFocus();
}

void ForgetEndOf(const Window* window) {
  std::erase_if(WaitingWindows(), [window](const WaitingWindow& e) { return e.window == window; });
}

void RunWaitingEnds(bool all) {
  // One at a time: deleting a window may end others.
  for (;;) {
    auto& windows = WaitingWindows();
    const auto it = std::find_if(windows.begin(), windows.end(), [all](const WaitingWindow& e) {
      return all || !IsLiveWindow(e.window) || !InUse(e.window, e.widget.data());
    });
    if (it == windows.end()) break;
    Window* window = it->window;
    windows.erase(it);
    if (!IsLiveWindow(window)) continue;
    if (window->IsWindow()) window->DestroyWindow();
    delete window;
  }
  for (;;) {
    auto& widgets = WaitingWidgets();
    const auto it = std::find_if(widgets.begin(), widgets.end(),
                                 [all](const WaitingWidget& e) { return all || e.alive.isNull() || !LoopRunsIn(e.alive); });
    if (it == widgets.end()) break;
    QPointer<QWidget> w = it->alive;
    widgets.erase(it);
    if (w.isNull()) continue;
    if (all) delete w.data();
    else w->deleteLater();
  }
}

}  // namespace ui
