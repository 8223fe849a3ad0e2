// Message boxes: recorded for the tests, answered by script under the offscreen platform.
#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QSpacerItem>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>

#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/script_state.h"

namespace ui {
namespace {

InformationCollector*& CurrentCollector() {
  static InformationCollector* current = nullptr;
  return current;
}

std::string& Caption() {
  static std::string caption = "QLM2_Analyzer";
  return caption;
}

struct ButtonSpec {
  int id;
  QMessageBox::StandardButton button;
};

std::vector<ButtonSpec> ButtonsOf(std::uint32_t type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, QMessageBox::Abort}, {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}};
    case MB_YESNOCANCEL: return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_YESNO: return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
    case MB_RETRYCANCEL: return {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}};
    default: return {{IDOK, QMessageBox::Ok}};
  }
}

// The answer that loses nothing when nobody answers: Cancel, else No, else OK.
int SafeAnswer(const std::vector<ButtonSpec>& buttons) {
  for (int pref : {IDCANCEL, IDNO, IDIGNORE, IDOK})
    for (const auto& b : buttons)
      if (b.id == pref) return pref;
  return buttons.front().id;
}

}  // namespace

InformationCollector::InformationCollector() : previous_(CurrentCollector()) { CurrentCollector() = this; }
InformationCollector::~InformationCollector() { CurrentCollector() = previous_; }
InformationCollector* InformationCollector::Current() { return CurrentCollector(); }

void SetMessageBoxCaption(std::string caption) { Caption() = std::move(caption); }
const std::string& MessageBoxCaption() { return Caption(); }

int MessageBox(std::string_view text, std::uint32_t type, std::string_view caption) {
  // Owned by the window the user works in (the dialog that raises it), found as it shows.
  return MessageBox(nullptr, text, caption, type);
}

int MessageBoxId(std::uint32_t stringId, std::uint32_t type) { return MessageBox(res::LoadString(stringId), type); }

namespace {

// The box as the user sees it.
void BuildBox(QMessageBox& box, const std::string& cap, std::string_view text, std::uint32_t type,
              const std::vector<ButtonSpec>& buttons) {
  box.setWindowTitle(Q(cap));
  box.setText(Q(text));
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  QMessageBox::StandardButtons set;
  for (const auto& b : buttons) set |= b.button;
  box.setStandardButtons(set);
  std::size_t def = (type & MB_DEFMASK) >> 8;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].button);
  for (const auto& b : buttons)
    if (b.id == IDCANCEL || (buttons.size() == 1)) box.setEscapeButton(b.button);
  // The box is as wide as its title needs (a short text must not cut the program's name in the
  // title bar), where the work area allows: the room goes into its layout, which the box
  // sizes itself by.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const QMargins frame = FrameMarginsOf(&box);
    const QMargins inner = grid->contentsMargins();
    const int most = ScreenWorkArea().Width() - frame.left() - frame.right();
    const int need = std::min(TitleBarWidthFor(box.windowTitle()) - frame.left() - frame.right(), most) -
                     inner.left() - inner.right();
    if (need > 0)
      grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                    std::max(grid->columnCount(), 1));
  }
}

// A picture of the box asked for by a test or a screenshot tool.
// Draws the box into a PNG file; returns whether its whole text shows inside it and it lies on
// the screen, and tells whether its title shows whole in its title bar (in the user's language).
bool SavePicture(Window* owner, const std::string& cap, std::string_view text, std::uint32_t type,
                 const std::vector<ButtonSpec>& buttons, const ScriptState::BoxPicture& picture, Rect* where, bool* titleFits) {
  QMessageBox box(OwnerWidgetFor(owner));
  BuildBox(box, cap, text, type, buttons);
  box.show();
  QCoreApplication::processEvents();
  if (picture.wholeScreen) {
    // Until the window system has placed and drawn it (a window manager answers in its time).
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000 && (box.windowHandle() == nullptr || !box.windowHandle()->isExposed())) {
      QEventLoop turn;
      QTimer::singleShot(5, &turn, &QEventLoop::quit);
      turn.exec();
    }
    for (int i = 0; i < 10; ++i) {
      QEventLoop turn;
      QTimer::singleShot(10, &turn, &QEventLoop::quit);
      turn.exec();
    }
  }
  bool fits = true;
  if (const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    fits = label->isVisible() && (label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                    : label->sizeHint().width() <= label->width());
  }
  if (const QScreen* screen = box.screen()) fits = fits && screen->availableGeometry().contains(box.frameGeometry());
  *titleFits = TitleProblem(&box).empty();
  if (picture.wholeScreen) {
    if (QScreen* screen = box.screen()) screen->grabWindow(0).save(Q(picture.path), "PNG");
  } else {
    box.grab().toImage().save(Q(picture.path), "PNG");
  }
  const QRect outer = box.geometry().marginsAdded(FrameMarginsOf(&box));
  *where = Rect{outer.left(), outer.top(), outer.right() + 1, outer.bottom() + 1};
  box.hide();
  return fits;
}

}  // namespace

int MessageBox(Window* owner, std::string_view text, std::string_view caption, std::uint32_t type) {
  std::string cap = caption.empty() ? Caption() : std::string(caption);
  std::vector<ButtonSpec> buttons = ButtonsOf(type);
  if (InformationCollector* collector = InformationCollector::Current();
      collector != nullptr && (type & MB_TYPEMASK) == MB_OK) {
    collector->Add(std::string(text));
    return IDOK;
  }
  ScriptState& s = Script();
  ShownBox shown{std::string(text), cap, type, 0, false, true, true, {}};
  if (s.boxWatcher) s.boxWatcher(shown.text);
  const bool pictured = !s.boxPictures.empty();
  if (pictured) {
    shown.textFits = SavePicture(owner, cap, text, type, buttons, s.boxPictures.front(), &shown.frame, &shown.titleFits);
    s.boxPictures.pop_front();
  }
  if (ScriptedUi() || pictured) {
    if (ScriptedUi()) NoteScriptedBox(owner, cap);
    if (!s.boxAnswers.empty()) {
      shown.answer = s.boxAnswers.front();
      shown.scripted = true;
      s.boxAnswers.pop_front();
    } else {
      shown.answer = SafeAnswer(buttons);
      ++s.unanswered;
    }
    s.shownBoxes.push_back(shown);
    return shown.answer;
  }
  // The window that raised the box gets the keyboard back when it closes (the window system
  // gives it to the box's owner).
  QPointer<QWidget> raiser = OwnerWidgetFor(owner);
  QMessageBox box(raiser.data());
  BuildBox(box, cap, text, type, buttons);
  int pressed = box.exec();
  if (raiser && raiser->window()->isVisible()) {
    raiser->window()->raise();
    raiser->window()->activateWindow();
  }
  shown.answer = SafeAnswer(buttons);
  for (const auto& b : buttons)
    if (pressed == b.button) shown.answer = b.id;
  s.shownBoxes.push_back(shown);
  return shown.answer;
}

}  // namespace ui
