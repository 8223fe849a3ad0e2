// The toolkit's own side of the user interface language: the program's font of the language
// and, in Japanese, the toolkit's translations of its standard dialogs and buttons.
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "platform/draw/program_fonts.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"

namespace ui {
namespace {

QTranslator* g_translator = nullptr;
bool g_toldMissingFont = false;

QString QtName(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The program's font of the language (platform/draw/program_fonts.h) for every widget: the
// family asked for by its exact name, at its size in pixels, with the other language's family
// behind it for the characters it lacks, so the system's font configuration picks nothing.
void ApplyProgramFont(res::Language language) {
  const draw::ProgramFont own = draw::ProgramFontOf(language);
  const draw::ProgramFont other = draw::ProgramFontOf(
      language == res::Language::Japanese ? res::Language::English : res::Language::Japanese);
  for (const auto& [family, behind] : {std::pair{own.family, other.family}, std::pair{other.family, own.family},
                                       std::pair{own.fixedFamily, own.family}})
    if (!QFont::substitutes(QtName(family)).contains(QtName(behind)))
      QFont::insertSubstitution(QtName(family), QtName(behind));
  QFont font = QApplication::font();
  font.setFamilies({QtName(own.family), QtName(other.family)});
  font.setPixelSize(own.pixelSize);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  // The hinting asked for here, not the machine's font configuration's (its hinting style
  // changes a text's width), and full, so that stems stay crisp on the pixels.
  font.setHintingPreference(QFont::PreferFullHinting);
  // (Without a class name every widget class takes it, menus and lists too.)
  if (font != QApplication::font()) QApplication::setFont(font);
  for (const char* cls : {"QMenu", "QMenuBar", "QMessageBox", "QTabBar", "QListView", "QHeaderView"})
    if (QApplication::font(cls) != font) QApplication::setFont(font, cls);
  // A machine without the family shows the windows in whatever stands in: they may then not
  // fit the screen, which the user is told once.
  if (g_toldMissingFont) return;
  if (const std::string problem = draw::ProgramFontProblem(language); !problem.empty()) {
    g_toldMissingFont = true;
    std::fprintf(stderr, "QLM2_Analyzer: %s; windows may not fit the screen.\n", problem.c_str());
  }
}

}  // namespace

void ApplyToolkitLanguage(res::Language language) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr) return;
  if (language == res::Language::Japanese) {
    if (g_translator == nullptr) {
      auto* t = new QTranslator(app);
      if (t->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(t);
        g_translator = t;
      } else {
        delete t;
      }
    }
  } else if (g_translator != nullptr) {
    QApplication::removeTranslator(g_translator);
    delete g_translator;
    g_translator = nullptr;
  }
  ApplyProgramFont(language);
}

std::string TranslateToolkitText(const char* context, const char* text) {
  return QCoreApplication::translate(context, text).toStdString();
}

}  // namespace ui
