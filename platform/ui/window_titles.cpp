// Window titles: the width a title bar needs to show a title whole, and windows made as wide as
// their titles need.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <string>

#include "platform/ui/app.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/window.h"
#include "platform/ui/window_titles.h"

namespace ui {

namespace {

// What a window manager draws beside the title text: the window's icon, its minimise,
// maximise and close boxes, and the edges between them.
constexpr int kTitleBarControlsPx = 120;

}  // namespace

int WidthAsShown(const QWidget* w) {
  const int asked = w->testAttribute(Qt::WA_Resized) || w->layout() == nullptr
                        ? w->width()
                        : std::max(w->sizeHint().width(), w->minimumSizeHint().width());
  return std::min(w->maximumWidth(), std::max(w->minimumWidth(), asked));
}

std::string MenuTextWithoutMnemonic(std::string_view text) {
  std::string s(text.substr(0, text.find('\t')));
  // "ビデオ(&V)": the mnemonic in brackets goes whole.
  if (s.size() >= 4 && s[s.size() - 4] == '(' && s[s.size() - 3] == '&' && s.back() == ')') s.resize(s.size() - 4);
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

int TitleBarWidthFor(const QString& title) {
  EnsureToolkit();
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarControlsPx;
}

int TitleBarWidth(std::string_view title) { return TitleBarWidthFor(Q(title)); }

void DeclareTitleInOneLanguage(Window& window) {
  if (QWidget* w = WidgetOf(&window)) w->setProperty("qlmTitleInOneLanguage", true);
}

void WidenForTitle(QWidget* w) {
  if (w == nullptr || qobject_cast<QMessageBox*>(w) != nullptr) return;
  const QMargins frame = FrameMarginsOf(w);
  const Rect area = ScreenWorkArea();
  const int most = area.Width() - frame.left() - frame.right();
  const int need = std::min(TitleBarWidthFor(w->windowTitle()) - frame.left() - frame.right(), most);
  // A window as wide as that already (as it will show) is left as it is.
  const int shown = WidthAsShown(w);
  if (need <= shown || need <= 0) return;
  if (w->maximumWidth() < need) w->setMaximumWidth(need);
  w->setMinimumWidth(need);
  if (w->width() < need && w->testAttribute(Qt::WA_Resized)) w->resize(need, w->height());
  // A window its opener placed keeps its middle where it was put.
  if (w->testAttribute(Qt::WA_Moved)) w->move(w->x() - (need - shown) / 2, w->y());
}

}  // namespace ui
