// The stand-in for the user that the testing hooks install in every program that links them: it
// answers boxes, dialogs, common dialogs and context menus from the queues the tests fill (in
// place of the modal loops under the offscreen platform, where nobody could answer them), and
// keeps what was shown for the tests to read.
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <optional>

#include "platform/testing/script_state.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/qt_internal.h"

namespace testhooks {

std::optional<int> DrawnTitleShortfall(QWidget* w);

ScriptState& Script() {
  static ScriptState state;
  return state;
}

bool AnswersInPlace() {
  ui::EnsureToolkit();
  return QGuiApplication::platformName() == QLatin1String("offscreen");
}

namespace {

// Runs the event loop for about `ms` milliseconds, in short turns.
void Wait(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QEventLoop turn;
    QTimer::singleShot(5, &turn, &QEventLoop::quit);
    turn.exec();
  }
}

// Draws a box into a PNG file; returns whether its whole text shows inside it and it lies on
// the screen, and tells where it lay and whether its title shows whole in its title bar (in the
// user's language).
bool SavePicture(QMessageBox& box, const ScriptState::BoxPicture& picture, ui::Rect* where, bool* titleFits) {
  box.show();
  QCoreApplication::processEvents();
  if (picture.wholeScreen) {
    // Until the window system has placed and drawn it (a window manager answers in its time).
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000 && (box.windowHandle() == nullptr || !box.windowHandle()->isExposed())) Wait(5);
    Wait(100);
  }
  bool fits = true;
  if (const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    fits = label->isVisible() && (label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                    : label->sizeHint().width() <= label->width());
  }
  if (const QScreen* screen = box.screen()) fits = fits && screen->availableGeometry().contains(box.frameGeometry());
  if (picture.wholeScreen) {
    if (QScreen* screen = box.screen()) screen->grabWindow(0).save(ui::Q(picture.path), "PNG");
  } else {
    box.grab().toImage().save(ui::Q(picture.path), "PNG");
  }
  *titleFits = TitleProblem(&box).empty();
  // On the screen of a window manager, the title as its title bar draws it.
  if (picture.wholeScreen && *titleFits)
    if (const std::optional<int> cut = DrawnTitleShortfall(&box)) *titleFits = *cut <= 1;
  const QRect outer = box.geometry().marginsAdded(ui::FrameMarginsOf(&box));
  *where = ui::Rect{outer.left(), outer.top(), outer.right() + 1, outer.bottom() + 1};
  box.hide();
  return fits;
}

// The queued answers, and the records of what was shown.
class AnsweringUser final : public ui::UserStandIn {
 public:
  bool AnswersInPlace() override { return testhooks::AnswersInPlace(); }

  std::optional<int> AnswerBox(const ui::BoxFacts& facts, QMessageBox& built) override {
    ScriptState& s = Script();
    ShownBox shown{std::string(facts.text), std::string(facts.caption), facts.type, 0, false, true, true, {}};
    if (s.boxWatcher) s.boxWatcher(shown.text);
    const bool pictured = !s.boxPictures.empty();
    if (pictured) {
      const ScriptState::BoxPicture picture = s.boxPictures.front();
      s.boxPictures.pop_front();
      shown.textFits = SavePicture(built, picture, &shown.frame, &shown.titleFits);
    }
    std::optional<int> answer;
    const bool waits = s.boxesWait && s.boxAnswers.empty() && !pictured;
    if ((AnswersInPlace() || pictured) && !waits) {
      if (AnswersInPlace()) CheckBoxAnsweredInPlace(facts.owner, shown.caption);
      if (!s.boxAnswers.empty()) {
        answer = s.boxAnswers.front();
        shown.scripted = true;
        s.boxAnswers.pop_front();
      } else {
        answer = facts.safeAnswer;
        ++s.unanswered;
      }
    }
    // Recorded as it closes (a box shown meanwhile closes first).
    open_.push_back(std::move(shown));
    return answer;
  }

  void BoxClosed(const ui::BoxFacts&, int answer) override {
    if (open_.empty()) return;
    ShownBox shown = std::move(open_.back());
    open_.pop_back();
    shown.answer = answer;
    Script().shownBoxes.push_back(std::move(shown));
  }

  void Beeped(std::uint32_t type) override { Script().beeps.push_back(type); }

  void AnswerDialog(ui::Dialog& dialog) override {
    ScriptState& s = Script();
    s.shownDialogs.push_back(dialog.TemplateId());
    std::function<void(ui::Dialog&)> script;
    for (auto it = s.dialogs.begin(); it != s.dialogs.end(); ++it) {
      if (it->templateId == dialog.TemplateId()) {
        script = std::move(it->script);
        s.dialogs.erase(it);
        break;
      }
    }
    if (!script && s.everyDialog) {
      // A copy: the script may run dialogs of its own.
      std::function<void(ui::Dialog&)> every = s.everyDialog;
      every(dialog);
    } else if (script) {
      script(dialog);
    }
    if (!dialog.IsEnded()) ++s.unanswered;
  }

  // Always under the offscreen platform; on a real display only when an answer of its kind is
  // queued (the picture tools answer a dialog in the real window).
  std::optional<ui::CommonDialogAnswer> AnswerCommonDialog(const ui::CommonDialogStart& start) override {
    ScriptState& s = Script();
    auto queued = s.commonAnswers.begin();
    while (queued != s.commonAnswers.end() && queued->kind != start.kind) ++queued;
    const bool fileKind =
        start.kind == ui::CommonDialogStart::Kind::File || start.kind == ui::CommonDialogStart::Kind::Folder;
    if (queued == s.commonAnswers.end() && fileKind && s.toolkitFileDialogs) return std::nullopt;
    if (queued == s.commonAnswers.end() && start.kind == ui::CommonDialogStart::Kind::Print && s.toolkitPrintDialogs)
      return std::nullopt;
    if (queued == s.commonAnswers.end() && s.commonChooser) {
      if (start.kind == ui::CommonDialogStart::Kind::File) s.fileStarts.push_back({start.folder, start.fileName});
      if (start.kind == ui::CommonDialogStart::Kind::Color) s.colorStarts.push_back(start.color);
      // A copy: the chooser may be replaced while it runs.
      const auto chooser = s.commonChooser;
      return chooser(start);
    }
    if (!AnswersInPlace() && queued == s.commonAnswers.end()) return std::nullopt;
    if (start.kind == ui::CommonDialogStart::Kind::File) s.fileStarts.push_back({start.folder, start.fileName});
    if (start.kind == ui::CommonDialogStart::Kind::Color) s.colorStarts.push_back(start.color);
    if (queued == s.commonAnswers.end()) {
      ++s.unanswered;
      ui::CommonDialogAnswer cancel;
      cancel.result = ui::IDCANCEL;
      return cancel;
    }
    CommonAnswer a = std::move(*queued);
    s.commonAnswers.erase(queued);
    if (a.takeProposal && !start.fileName.empty()) {
      std::string name = start.fileName;
      if (!start.defaultExt.empty() && name.find('.') == std::string::npos) name += "." + start.defaultExt;
      a.answer.paths = {start.folder.empty() ? name : start.folder + "/" + name};
    }
    return a.answer;
  }

  std::optional<std::uint32_t> AnswerPopupMenu(const ui::Menu& offered, QMenu& built) override {
    if (const std::function<void()> watcher = Script().popupWatcher) watcher();
    if (!AnswersInPlace()) return std::nullopt;
    ScriptState& s = Script();
    s.lastPopupCommands.clear();
    std::function<void(const ui::Menu&)> collect = [&](const ui::Menu& m) {
      for (int i = 0; i < m.GetItemCount(); ++i) {
        const ui::MenuItem& item = m.ItemAt(i);
        if (item.kind == ui::MenuItem::Kind::Command && item.enabled) s.lastPopupCommands.push_back(item.id);
        if (item.kind == ui::MenuItem::Kind::Popup && item.popup && item.enabled) collect(*item.popup);
      }
    };
    collect(offered);
    std::uint32_t answer = 0;
    if (!s.popupAnswers.empty()) {
      answer = s.popupAnswers.front();
      s.popupAnswers.pop_front();
    } else {
      ++s.unanswered;
    }
    if (!s.clickPopupMenus) return answer;
    // The answer is clicked on the shown menu, as the user would.
    QMenu* menu = &built;
    QTimer::singleShot(0, menu, [menu, answer] {
      for (QAction* a : menu->findChildren<QAction*>())
        if (answer != 0 && a->menu() == nullptr && !a->isSeparator() && a->data().toUInt() == answer && a->isEnabled()) {
          // An item of a sub-menu is reached through the sub-menu, opened by its arrow key.
          for (QObject* o : a->associatedObjects())
            if (auto* holder = qobject_cast<QMenu*>(o); holder != nullptr && holder != menu) {
              menu->setActiveAction(holder->menuAction());
              ui::SendUserKey(menu, Qt::Key_Right, Qt::NoModifier, {});
              if (holder->isVisible()) ui::SendUserClick(holder, holder->actionGeometry(a).center());
              break;
            }
          if (menu->isVisible() && menu->actions().contains(a)) ui::SendUserClick(menu, menu->actionGeometry(a).center());
          break;
        }
      if (menu->isVisible()) ui::SendUserKey(menu, Qt::Key_Escape, Qt::NoModifier, {});
      // Never left waiting: what the keys did not close closes here.
      if (menu->isVisible()) menu->hide();
    });
    return std::nullopt;
  }

  void PopupMenuClosed(std::uint32_t command) override {
    if (AnswersInPlace()) Script().popupChoices.push_back(command);
  }

  void MenuCommandRan(std::uint32_t command, bool sourcesKept) override {
    if (AnswersInPlace()) Script().menuCommands.push_back({command, sourcesKept});
  }

  void WindowShown(QWidget* window, QWidget* owner) override { CheckShownWindow(window, owner); }

  // One entry per window, kept up to date as it moves.
  void WindowPlaced(QWidget* window) override {
    if (!AnswersInPlace()) return;
    ScriptState& s = Script();
    const QRect r = window->geometry().marginsAdded(ui::FrameMarginsOf(window));
    const ui::Rect rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    for (std::size_t i = 0; i < s.shownWindowKeys.size(); ++i) {
      if (s.shownWindowKeys[i] != window) continue;
      s.shownWindows[i].rect = rect;
      return;
    }
    const auto* dialog = dynamic_cast<const ui::Dialog*>(ui::WindowOfWidget(window));
    s.shownWindowKeys.push_back(window);
    s.shownWindows.push_back({dialog != nullptr ? dialog->TemplateId() : 0, ui::U(window->windowTitle()), rect});
  }

 private:
  std::vector<ShownBox> open_;  // boxes shown and not yet closed, the innermost last
};

// Installed as the program's statics are made (kept past their end: windows may go after them).
[[maybe_unused]] const bool kInstalled = [] {
  ui::SetUserStandIn(new AnsweringUser);
  return true;
}();

}  // namespace

}  // namespace testhooks
