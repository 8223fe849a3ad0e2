// Titles as a window manager draws them in its title bars, read off the screen: the columns of
// a title bar that change when its title is blanked are where the title's text lies. The width a
// title takes there is compared with the width it takes drawn whole, in a title bar as wide as the
// work area; a cut title is drawn shortened, ending in an ellipsis. (The title bar of the active
// window may draw the text a pixel wider than that of another.)
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <optional>

#include "platform/testing/ui_testing.h"
#include "platform/ui/qt_internal.h"

namespace testhooks {

std::optional<int> DrawnTitleShortfall(QWidget* w);

namespace {

constexpr int kSettleMs = 2000;

// The title bar of a window framed by a window manager as the screen shows it, without the
// side borders (null when it has none).
QImage TitleBarPicture(QWidget* top) {
  QWindow* handle = top->windowHandle();
  if (handle == nullptr || !top->isVisible() || handle->screen() == nullptr) return {};
  const QMargins m = handle->frameMargins();
  if (m.top() <= m.bottom()) return {};
  const QRect outer = top->frameGeometry();
  return handle->screen()
      ->grabWindow(0, outer.left() + m.left(), outer.top(), outer.width() - m.left() - m.right(), m.top())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// The title bar once the window manager has drawn it anew: two pictures alike a moment apart,
// and unlike `unlike` when that is given.
QImage SettledTitleBar(QWidget* top, const QImage* unlike) {
  QImage last = TitleBarPicture(top);
  QImage settled;
  WaitUntil(
      [&] {
        QImage now = TitleBarPicture(top);
        const bool same = !now.isNull() && now == last && (unlike == nullptr || now != *unlike);
        last = std::move(now);
        if (same) settled = last;
        return same;
      },
      kSettleMs);
  return settled;
}

// The width, in pixels, of the title's text in the window's title bar (0: no title bar, or no
// text found).
int DrawnTitleWidth(QWidget* top) {
  const QString title = top->windowTitle();
  const QImage shown = SettledTitleBar(top, nullptr);
  if (shown.isNull()) return 0;
  top->setWindowTitle(QStringLiteral(" "));
  const QImage blank = SettledTitleBar(top, &shown);
  top->setWindowTitle(title);
  WaitUntil([&] { return TitleBarPicture(top) == shown; }, kSettleMs);
  if (blank.isNull() || blank.size() != shown.size()) return 0;
  int left = -1;
  int right = -1;
  for (int x = 0; x < shown.width(); ++x)
    for (int y = 0; y < shown.height(); ++y)
      if (shown.pixel(x, y) != blank.pixel(x, y)) {
        if (left < 0) left = x;
        right = x;
        break;
      }
  return left < 0 ? 0 : right - left + 1;
}

// The same title drawn whole: in a window of its own as wide as the work area.
int WholeTitleWidth(QWidget* like) {
  const ui::Rect area = ui::ScreenWorkArea();
  QWidget reference;
  reference.setWindowTitle(like->windowTitle());
  reference.setProperty("qlmTitleInOneLanguage", like->property("qlmTitleInOneLanguage"));
  reference.setAttribute(Qt::WA_ShowWithoutActivating);
  reference.setGeometry(area.left + 20, area.top + 40, area.Width() - 40, 40);
  reference.show();
  WaitUntil([&] { return reference.windowHandle() != nullptr && reference.windowHandle()->isExposed() &&
                         reference.windowHandle()->frameMargins().top() > 0; },
            kSettleMs);
  const int width = DrawnTitleWidth(&reference);
  reference.hide();
  return width;
}

}  // namespace

std::optional<int> DrawnTitleShortfall(QWidget* w) {
  QWidget* top = w->window();
  // Once the toolkit has heard of the frame the window manager gave it.
  WaitUntil([top] { return top->windowHandle() == nullptr || !TitleBarPicture(top).isNull(); }, kSettleMs);
  if (TitleBarPicture(top).isNull()) return std::nullopt;
  const int shown = DrawnTitleWidth(top);
  const int whole = WholeTitleWidth(top);
  if (shown <= 0 || whole <= 0) return std::nullopt;
  return whole - shown;
}

std::optional<int> TitleCutPixels(std::uint64_t nativeId) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowHandle() != nullptr && static_cast<std::uint64_t>(w->winId()) == nativeId)
      return DrawnTitleShortfall(w);
  return std::nullopt;
}

}  // namespace testhooks
