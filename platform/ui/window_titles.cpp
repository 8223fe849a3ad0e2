// Window titles: the width a title bar needs to show a title whole, and what every window's
// title must be (its own name, in the user's language, whole in its title bar), checked where
// windows show.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <string>
#include <unordered_set>

#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/ui/app.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/window.h"
#include "platform/ui/window_titles.h"

namespace ui {

namespace {

// What a window manager draws beside the title text: the window's icon, its minimise,
// maximise and close boxes, and the edges between them.
constexpr int kTitleBarControlsPx = 120;

// The texts one language's resources hold: strings (each line apart too), dialog captions and
// menu items without their mnemonics and shortcuts.
const std::unordered_set<std::string>& ResourceTexts(res::Language lang) {
  static std::map<res::Language, std::unordered_set<std::string>> sets;
  auto [it, fresh] = sets.try_emplace(lang);
  std::unordered_set<std::string>& texts = it->second;
  if (!fresh) return texts;
  auto add = [&texts](const std::string& text) {
    if (text.empty()) return;
    texts.insert(text);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
      texts.insert(text.substr(start, end - start));
      start = end + 1;
    }
    texts.insert(text.substr(start));
  };
  const std::string folder(res::LanguageFolder(lang));
  for (std::string_view path : res::FilesUnder(folder + "/strings/")) {
    const std::string_view file = res::FileText(path);
    std::size_t at = 0;
    while (at < file.size()) {
      std::size_t end = file.find('\n', at);
      if (end == std::string_view::npos) end = file.size();
      const std::string_view line = file.substr(at, end - at);
      at = end + 1;
      std::uint32_t id = 0;
      const auto [past, error] = std::from_chars(line.data(), line.data() + line.size(), id);
      if (error == std::errc() && past != line.data() + line.size() && *past == '\t') add(res::LoadString(id, lang));
    }
  }
  for (std::string_view path : res::FilesUnder(folder + "/dialogs/"))
    if (const auto dialog = res::ParseDialog(res::FileText(path))) add(dialog->caption);
  std::function<void(const std::vector<res::MenuNode>&)> addMenu = [&](const std::vector<res::MenuNode>& nodes) {
    for (const res::MenuNode& n : nodes) {
      add(MenuTextWithoutMnemonic(n.text));
      addMenu(n.children);
    }
  };
  for (std::string_view path : res::FilesUnder(folder + "/menus/"))
    if (const auto menu = res::ParseMenu(res::FileText(path))) addMenu(*menu);
  return texts;
}

bool HasJapaneseCharacters(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
  }
  return false;
}

bool IsAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// A class's name, as the code names its windows ("WorkspaceFrame"), not a name for a user.
bool LooksLikeClassName(const QString& title) {
  static const QRegularExpression pattern(QStringLiteral(
      "^[A-Za-z][A-Za-z0-9_]*[a-z0-9](Frame|View|Wnd|Window|Dlg|Dialog|Ctrl|Pane|Bar|Box|Widget)$"));
  return pattern.match(title).hasMatch() || title.contains(QStringLiteral("::"));
}

// The width the window has as it shows: its own once sized, else what its layout asks, within
// its limits.
int ShownWidth(const QWidget* w) {
  const int asked = w->testAttribute(Qt::WA_Resized) || w->layout() == nullptr
                        ? w->width()
                        : std::max(w->sizeHint().width(), w->minimumSizeHint().width());
  return std::min(w->maximumWidth(), std::max(w->minimumWidth(), asked));
}

}  // namespace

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
  const int shown = ShownWidth(w);
  if (need <= shown || need <= 0) return;
  if (w->maximumWidth() < need) w->setMaximumWidth(need);
  w->setMinimumWidth(need);
  if (w->width() < need && w->testAttribute(Qt::WA_Resized)) w->resize(need, w->height());
  // A window its opener placed keeps its middle where it was put.
  if (w->testAttribute(Qt::WA_Moved)) w->move(w->x() - (need - shown) / 2, w->y());
}

std::string TitleProblem(const QWidget* w) {
  const QString title = w->windowTitle().trimmed();
  if (title.isEmpty()) return "has no title of its own";
  if (LooksLikeClassName(title)) return "is titled with a class's name";
  if (!w->property("qlmTitleInOneLanguage").toBool()) {
    const res::Language lang = res::CurrentLanguage();
    if (lang == res::Language::English && HasJapaneseCharacters(title)) return "is not titled in English";
    if (lang == res::Language::Japanese && IsAscii(title) && ResourceTexts(lang).count(U(title)) == 0 &&
        U(title) != MessageBoxCaption())
      return "is not titled in Japanese";
  }
  // Its width, title bar included, once shown: at least what its layout and limits allow.
  const QMargins frame = FrameMarginsOf(w);
  const int width = ShownWidth(w) + frame.left() + frame.right();
  const int need = std::min(TitleBarWidthFor(title), ScreenWorkArea().Width());
  if (width < need)
    return "is " + std::to_string(width) + " pixels wide, too narrow for its title (" + std::to_string(need) + ")";
  return {};
}

}  // namespace ui
