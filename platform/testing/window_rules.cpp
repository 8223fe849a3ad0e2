// The rules every window of its own keeps as it shows, checked while the testing hooks stand in
// for the user (under the offscreen platform, and on a real display once a test asks): a visible
// window of the program owns it, its title names it in the user's language and shows whole, and
// its frame lies inside the work area. A run that breaks one stops, so the test that broke it
// fails; so does a dialog with an edit field that no declaration names.
#include <QApplication>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <unordered_set>

#include "platform/draw/dc.h"
#include "platform/res/resource_store.h"
#include "platform/res/ui_resource.h"
#include "platform/testing/script_state.h"
#include "platform/testing/ui_testing.h"
#include "platform/ui/app.h"
#include "platform/ui/frame.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_internal.h"
#include "platform/ui/window_titles.h"

namespace testhooks {
namespace {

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
      add(ui::MenuTextWithoutMnemonic(n.text));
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

}  // namespace

std::string TitleProblem(const QWidget* w) {
  const QString title = w->windowTitle().trimmed();
  if (title.isEmpty()) return "has no title of its own";
  if (LooksLikeClassName(title)) return "is titled with a class's name";
  if (!w->property("qlmTitleInOneLanguage").toBool()) {
    const res::Language lang = res::CurrentLanguage();
    if (lang == res::Language::English && HasJapaneseCharacters(title)) return "is not titled in English";
    if (lang == res::Language::Japanese && IsAscii(title) && ResourceTexts(lang).count(ui::U(title)) == 0 &&
        ui::U(title) != ui::MessageBoxCaption())
      return "is not titled in Japanese";
  }
  // Its width, title bar included, once shown: at least what its layout and limits allow.
  const QMargins frame = ui::FrameMarginsOf(w);
  const int width = ui::WidthAsShown(w) + frame.left() + frame.right();
  const int need = std::min(ui::TitleBarWidthFor(title), ui::ScreenWorkArea().Width());
  if (width < need)
    return "is " + std::to_string(width) + " pixels wide, too narrow for its title (" + std::to_string(need) + ")";
  return {};
}

namespace {

QWidget* MainWindowWidget() {
  ui::App* app = ui::App::Current();
  return app != nullptr && app->GetMainWnd() != nullptr ? ui::WidgetOf(app->GetMainWnd()) : nullptr;
}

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

int g_checked = 0;
bool g_checkedOnDisplay = false;
// (Set at any time, even as the programs' libraries load: made on first use.)
std::function<void(const std::string&)>& BreachHandler() {
  static std::function<void(const std::string&)> handler = StopOnWindowRuleBreach;
  return handler;
}

bool RulesChecked() { return g_checkedOnDisplay || AnswersInPlace(); }

void Breach(const std::string& what) {
  // A copy: the handler may put another in its place.
  const std::function<void(const std::string&)> told = BreachHandler();
  told(what);
}

// A program that links the hooks stops on an undeclared field, and says at its end how many
// windows it showed (and so checked).
[[maybe_unused]] const bool kArmed = [] {
  ui::UndeclaredFieldFallback() = StopOnUndeclaredField;
  std::atexit([] {
    if (g_checked > 0) std::fprintf(stderr, "windows shown through the window routine: %d\n", g_checked);
  });
  return true;
}();

}  // namespace

void SetRuleBreachHandler(std::function<void(const std::string&)> handler) {
  BreachHandler() = handler ? std::move(handler) : StopOnWindowRuleBreach;
}
void CheckRulesOnDisplay(bool on) { g_checkedOnDisplay = on; }
int WindowsChecked() { return g_checked; }

void CheckShownWindow(const QWidget* w, const QWidget* owner) {
  if (!RulesChecked()) return;
  ++g_checked;
  QWidget* main = MainWindowWidget();
  const std::string name = "\"" + ui::U(w->windowTitle()) + "\"";
  if (w != main) {
    bool anyShows = ui::ActiveProgramWindow(w) != nullptr;
    for (const QPointer<QWidget>& r : ui::DialogsAnsweredInPlace())
      if (r && r.data() != w && !w->isAncestorOf(r.data())) anyShows = true;
    if (owner == nullptr ? anyShows : !ui::StandsOnScreen(owner))
      Breach(name + " shows without a visible window of the program owning it");
  }
  // Its title names it for the user, in the user's language, whole in its title bar (a
  // window of the program: one that shows while the program's main window exists).
  if (w != main && main != nullptr)
    if (const std::string problem = TitleProblem(w); !problem.empty()) {
      const ui::Window* win = ui::WindowOfWidget(w);
      const auto* dialog = dynamic_cast<const ui::Dialog*>(win);
      const std::string what = dialog != nullptr && dialog->TemplateId() != 0 ? "dialog " + std::to_string(dialog->TemplateId())
                               : win != nullptr ? std::string(typeid(*win).name())
                                                : std::string(w->metaObject()->className());
      Breach(name + " (" + what + ") " + problem);
    }
  if (!ui::PlacementApplies() || w == main) return;
  const ui::Rect area = ui::ScreenWorkArea();
  const QMargins frame = ui::FrameMarginsOf(w);
  const QRect outer = w->geometry().marginsAdded(frame);
  const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
  // A window that cannot be made as small as the area keeps its top-left corner inside.
  const bool fits = least.width() + frame.left() + frame.right() <= area.Width() &&
                    least.height() + frame.top() + frame.bottom() <= area.Height();
  const bool inside = outer.left() >= area.left && outer.top() >= area.top &&
                      (!fits || (outer.right() + 1 <= area.right && outer.bottom() + 1 <= area.bottom));
  if (!inside)
    Breach(name + " lies outside the work area: frame (" + std::to_string(outer.left()) + ", " +
           std::to_string(outer.top()) + ", " + std::to_string(outer.right() + 1) + ", " +
           std::to_string(outer.bottom() + 1) + "), area (" + std::to_string(area.left) + ", " +
           std::to_string(area.top) + ", " + std::to_string(area.right) + ", " + std::to_string(area.bottom) + ")");
}

void CheckBoxAnsweredInPlace(ui::Window* given, const std::string& caption) {
  if (!RulesChecked()) return;
  ++g_checked;
  QWidget* opener = ui::WidgetOf(given);
  QWidget* owner = nullptr;
  const auto& answered = ui::DialogsAnsweredInPlace();
  if (!answered.empty() && answered.back()) owner = answered.back()->window();
  else if (opener != nullptr && ui::StandsOnScreen(opener->window())) owner = opener->window();
  else owner = ui::ActiveProgramWindow(nullptr);
  if (owner == nullptr && ui::ActiveProgramWindow(nullptr) != nullptr)
    Breach("the message \"" + caption + "\" shows without a visible window of the program owning it");
}

void SetWindowRuleBreachHandler(std::function<void(const std::string& what)> handler) {
  SetRuleBreachHandler(std::move(handler));
}
void CheckWindowRules(bool on) { CheckRulesOnDisplay(on); }
int WindowsShownThroughRoutine() { return WindowsChecked(); }

}  // namespace testhooks
