// Message boxes: the toolkit's box, over the window the user works in.
#include "platform/ui/message_box.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QMessageBox>

#include <algorithm>
#include <optional>

#include "platform/res/resource_store.h"
#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/user_stand_in.h"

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

// The toolkit's box fixes its size to its text whenever its layout asks (and as it shows or its
// style changes): under a maximised or full-screen state (asked or applied; the toolkit's own
// Wayland title bar offers it whatever the box asks) the state gives the size, and the box is
// not shrunk against it. On Wayland the size it fixes is a least size only, so that a state the
// compositor imposes finds no greatest size to contradict.
class ProgramBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  bool event(QEvent* e) override {
    const bool handled = e->type() == QEvent::LayoutRequest && SizedByState(this) ? QDialog::event(e)
                                                                                    : QMessageBox::event(e);
    KeepLeastSizeOnly(this);
    return handled;
  }
};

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
  // A text too wide for the box's usual width is wrapped by the box as it shows. It takes that
  // size now, the toolkit's way (its width the larger of half the work area up to 500 and what
  // its layout needs, its height what the wrapped text needs there), so that it is placed over
  // its owner for the size it will have, not for the text's one long line.
  QLayout* layout = box.layout();
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (layout != nullptr && label != nullptr && !label->wordWrap()) {
    const int usual = std::min(ScreenWorkArea().Width() / 2, 500);
    layout->activate();
    if (layout->totalMinimumSize().width() > usual) {
      label->setWordWrap(true);
      layout->invalidate();
      layout->activate();
      const int width = std::max(usual, layout->totalMinimumSize().width());
      const int height =
          layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalMinimumSize().height();
      box.resize(width, height);
    }
  }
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
  // Nobody is there to read it once the display is gone.
  if (DisplayLost()) return SafeAnswer(buttons);
  EnsureToolkit();
  // The window that raised the box gets the keyboard back when it closes (the window system
  // gives it to the box's owner).
  QPointer<QWidget> raiser = OwnerWidgetFor(owner);
  ProgramBox box(raiser.data());
  // The box and the windows it lies over stay while it shows (its own loop may run what ends
  // one of them: they go after it).
  const LoopInside loop(owner, &box);
  BuildBox(box, cap, text, type, buttons);
  const BoxFacts facts{text, cap, type, SafeAnswer(buttons), owner};
  UserStandIn* standIn = InstalledUserStandIn();
  // Whoever stands in for the user may answer it without a loop.
  std::optional<int> answer = standIn != nullptr ? standIn->AnswerBox(facts, box) : std::nullopt;
  if (!answer) {
    const int pressed = box.exec();
    // A box of a loop further out (asked while this one showed) stays in front of it.
    if (raiser && raiser->window()->isVisible()) BringForwardOrModal(raiser->window());
    answer = facts.safeAnswer;
    for (const auto& b : buttons)
      if (pressed == b.button) answer = b.id;
  }
  if (standIn != nullptr) standIn->BoxClosed(facts, *answer);
  return *answer;
}

}  // namespace ui
