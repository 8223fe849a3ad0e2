// Control bars: the tool bar of command buttons.
#include "platform/ui/control_bar.h"
#include "platform/ui/app.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include "platform/draw/dc_qt.h"
#include "platform/res/resource_store.h"

#include "platform/ui/flow_layout.h"
#include "platform/ui/frame.h"
#include "platform/ui/qt_internal.h"

namespace ui {

ControlBar::ControlBar() : Window(WindowKind::ControlBar) {}
ControlBar::ControlBar(WindowKind kind) : Window(kind) {}

ControlBar::~ControlBar() {
  // Leave the frame's list of bars; the frame may already be gone.
  extern void ForgetControlBar(ControlBar*);
  ForgetControlBar(this);
}

struct ToolBar::Impl {
  Frame* frame = nullptr;
  struct Button {
    std::uint32_t id = 0;
    QToolButton* button = nullptr;  // null for separators
    QImage normal;
  };
  QSize buttonSize;
  QSize imageSize;
  bool textUnder = false;
  void Style(Button& b) {
    if (!b.button) return;
    if (b.normal.isNull()) b.button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else b.button->setToolButtonStyle(textUnder ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    if (imageSize.isValid()) b.button->setIconSize(imageSize);
    if (buttonSize.isValid()) b.button->setMinimumSize(buttonSize);
  }
  std::vector<Button> buttons;
};

ToolBar::ToolBar() : tb_(std::make_unique<Impl>()) {}
ToolBar::~ToolBar() = default;

// Stores the frame before anything else, since PressButton sends its commands there. The rule
// layout asks LayoutButtons for the places of the buttons. The bar joins the frame's list only
// once its layout exists.
bool ToolBar::CreateBar(Frame* frame, int barId) {
  tb_->frame = frame;
  if (!Create(frame, barId, {}, true)) return false;
  auto* layout = new RuleLayout(WidgetOf(this));
  layout->setContentsMargins(2, 1, 2, 1);
  // The layout may pass null places when it only wants the size. In that case LayoutButtons
  // collects no rectangles and only the size is returned.
  layout->SetRule([this](int length, std::vector<QRect>* places) {
    std::vector<Rect> rects;
    const Size size = LayoutButtons(length, places ? &rects : nullptr);
    if (places)
      for (const Rect& r : rects) places->push_back(QRect(r.left, r.top, r.Width(), r.Height()));
    return QSize(size.cx, size.cy);
  });
  frame->RegisterControlBar(this);
  return true;
}

// For example, with length 100 and entries of widths 40, 40, separator 6 and 40, all 24 high: x
// goes 40, 80, 86. Then 86+40 exceeds 100, so the last entry wraps to y=24 and the result is (86,
// 48). The x>0 test puts a button wider than the length alone on its own row.
Size ToolBar::LayoutButtons(int length, std::vector<Rect>* places) const {
  // Buttons at their own size, separators 6 pixels wide, wrapped at the length.
  if (places) places->clear();
  int x = 0;
  int y = 0;
  int rowHeight = 0;
  int widest = 0;
  for (const auto& b : tb_->buttons) {
    // A separator takes a 6-pixel width with no height and gets an empty Rect as its place.
    const QSize size = b.button ? b.button->sizeHint().expandedTo(b.button->minimumSize()) : QSize(6, 0);
    if (x > 0 && x + size.width() > length) {
      y += rowHeight;
      x = 0;
      rowHeight = 0;
    }
    if (places) places->push_back(b.button ? Rect{x, y, x + size.width(), y + size.height()} : Rect{});
    x += size.width();
    widest = std::max(widest, x);
    rowHeight = std::max(rowHeight, size.height());
  }
  return Size{widest, y + rowHeight};
}

// Rebuilds from nothing: the old layout items are dropped and the old buttons deleted before the
// new list is made. A separator gets a spacer in the layout but no widget in buttons.
void ToolBar::SetButtons(const std::vector<std::uint32_t>& ids, const std::vector<std::string>& tips) {
  QWidget* w = WidgetOf(this);
  if (!w) return;
  auto* layout = static_cast<RuleLayout*>(w->layout());
  while (QLayoutItem* item = layout->takeAt(0)) delete item;
  for (auto& b : tb_->buttons) delete b.button;
  tb_->buttons.clear();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Impl::Button b;
    b.id = ids[i];
    if (b.id == 0) {
      layout->addItem(new QSpacerItem(6, 0));
    } else {
      b.button = new QToolButton(w);
      b.button->setAutoRaise(true);
      // Without a tip, the command id itself is shown, so id 32771 reads "32771".
      QString tip = i < tips.size() ? Q(tips[i]) : QString::number(b.id);
      b.button->setToolTip(tip);
      b.button->setText(tip);
      b.button->setProperty("qlmCommandId", static_cast<uint>(b.id));
      std::uint32_t id = b.id;
      // The id is captured by value, so the lambda does not depend on the Button copy that is
      // pushed into the vector.
      QObject::connect(b.button, &QToolButton::clicked, b.button, [this, id] { PressButton(id); });
      layout->addWidget(b.button);
    }
    tb_->buttons.push_back(b);
  }
}

// Empty or unparsable text gives a null image. Conversion to RGB32 keeps no alpha channel.
draw::Image DecodeXpm(std::string_view text) {
  QImage img;
  if (text.empty() || !img.loadFromData(reinterpret_cast<const uchar*>(text.data()), static_cast<int>(text.size()), "XPM"))
    return {};
  return draw::ImageFromQt(img.convertToFormat(QImage::Format_RGB32));
}

draw::Image LoadIconImage(std::uint32_t id) {
  // Id 5 is looked up as "<language folder>/icons/5.xpm", then as "en/icons/5.xpm" when that text
  // is empty.
  std::string name = "/icons/" + std::to_string(id) + ".xpm";
  std::string_view text = res::FileText(std::string(res::LanguageFolder(res::CurrentLanguage())) + name);
  if (text.empty()) text = res::FileText("en" + name);
  return DecodeXpm(text);
}

// Sizes the icon to the image itself rather than to SetButtonLayout's image size. It leaves the
// stored normal image unchanged, so GetButtonImage only reports images given through
// SetButtonImages.
void ToolBar::SetButtonImage(std::uint32_t id, const draw::Image& image) {
  for (auto& b : tb_->buttons) {
    if (b.id != id || !b.button) continue;
    if (image.IsNull()) {
      b.button->setIcon(QIcon());
      b.button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
      b.button->setIcon(QIcon(QPixmap::fromImage(draw::QtImage(image))));
      b.button->setIconSize(QSize(image.Width(), image.Height()));
      b.button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
  }
}

// The hot image maps to the Active icon mode and the disabled one to Disabled. The normal image is
// kept so that Style can choose between text-only and icon looks.
void ToolBar::SetButtonImages(std::uint32_t id, const draw::Image& normal, const draw::Image& hot,
                              const draw::Image& disabled) {
  for (auto& b : tb_->buttons) {
    if (b.id != id || !b.button) continue;
    QIcon icon;
    b.normal = normal.IsNull() ? QImage() : draw::QtImage(normal);
    if (!normal.IsNull()) icon.addPixmap(QPixmap::fromImage(b.normal), QIcon::Normal);
    if (!hot.IsNull()) icon.addPixmap(QPixmap::fromImage(draw::QtImage(hot)), QIcon::Active);
    if (!disabled.IsNull()) icon.addPixmap(QPixmap::fromImage(draw::QtImage(disabled)), QIcon::Disabled);
    b.button->setIcon(icon);
    tb_->Style(b);
  }
}

// Restyles only the existing buttons. Buttons made by a later SetButtons pick up these sizes only
// when Style runs on them again.
void ToolBar::SetButtonLayout(Size button, Size image, bool textUnder) {
  tb_->buttonSize = QSize(button.cx, button.cy);
  tb_->imageSize = QSize(image.cx, image.cy);
  tb_->textUnder = textUnder;
  for (auto& b : tb_->buttons) tb_->Style(b);
}

// Does nothing before CreateBar has given the widget its layout. The other three margins are kept.
void ToolBar::SetLeadingMargin(int px) {
  if (QWidget* w = WidgetOf(this); w && w->layout()) {
    const QMargins m = w->layout()->contentsMargins();
    w->layout()->setContentsMargins(px, m.top(), m.right(), m.bottom());
  }
}

std::string ToolBar::GetButtonText(std::uint32_t id) const {
  for (auto& b : tb_->buttons)
    if (b.id == id && b.button) return U(b.button->text());
  return {};
}

draw::Image ToolBar::GetButtonImage(std::uint32_t id) const {
  for (auto& b : tb_->buttons)
    if (b.id == id && b.button && !b.normal.isNull()) return draw::ImageFromQt(b.normal);
  return {};
}

void ToolBar::SetButtonText(std::uint32_t id, std::string_view text) {
  for (auto& b : tb_->buttons)
    if (b.id == id && b.button) b.button->setText(Q(text));
}

int ToolBar::GetButtonCount() const { return static_cast<int>(tb_->buttons.size()); }

std::uint32_t ToolBar::GetButtonId(int index) const {
  // Out of range gives 0, the same id a separator has.
  if (index < 0 || index >= GetButtonCount()) return 0;
  return tb_->buttons[static_cast<std::size_t>(index)].id;
}

// Separators and unknown ids count as disabled, which also makes PressButton refuse them.
bool ToolBar::IsButtonEnabled(std::uint32_t id) const {
  for (auto& b : tb_->buttons)
    if (b.id == id && b.button) return b.button->isEnabled();
  return false;
}

bool ToolBar::IsButtonChecked(std::uint32_t id) const {
  for (auto& b : tb_->buttons)
    if (b.id == id && b.button) return b.button->isChecked();
  return false;
}

void ToolBar::SetButtonEnabled(std::uint32_t id, bool enabled) {
  for (auto& b : tb_->buttons)
    if (b.id == id && b.button) b.button->setEnabled(enabled);
}

void ToolBar::SetButtonChecked(std::uint32_t id, bool checked) {
  for (auto& b : tb_->buttons) {
    if (b.id != id || !b.button) continue;
    // A button becomes checkable on its first check, so clicks can toggle it from then on.
    b.button->setCheckable(true);
    b.button->setChecked(checked);
  }
}

bool ToolBar::PressButton(std::uint32_t id) {
  // Refuses before CreateBar has set a frame.
  if (!IsButtonEnabled(id) || !tb_->frame) return false;
  const HandlingScope handling;
  // Low word is the id cut to 16 bits, high word is BN_CLICKED, and lParam is 0, as a click routed
  // through SetButtons' lambda gives.
  tb_->frame->SendMessage(WM_COMMAND, MakeLong(static_cast<std::uint16_t>(id), BN_CLICKED), 0);
  return true;
}

void ToolBar::OnUpdateCmdUI(Frame* target) {
  for (auto& b : tb_->buttons) {
    if (!b.button) continue;
    // Each button's state comes from the frame's command route. A negative Checked() leaves the
    // button's checkability and check as they were.
    CmdUI ui = QueryCommandState(*target, b.id);
    b.button->setEnabled(ui.IsEnabled());
    if (ui.Checked() >= 0) {
      b.button->setCheckable(true);
      b.button->setChecked(ui.Checked() != 0);
    }
  }
}

}  // namespace ui
