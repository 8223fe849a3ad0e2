#include "platform/draw/program_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>

#include "platform/draw/dc_qt.h"

namespace draw {

ProgramFont ProgramFontOf(res::Language language) {
  if (language == res::Language::Japanese) return {"IPAPGothic", "IPAGothic", 12, "fonts-ipafont-gothic"};
  return {"DejaVu Sans Condensed", "DejaVu Sans Mono", 11, "fonts-dejavu-extra"};
}

ProgramFont CurrentProgramFont() { return ProgramFontOf(res::CurrentLanguage()); }

std::string ProgramFontProblem(res::Language language) {
  EnsureQtApp();
  const ProgramFont chosen = ProgramFontOf(language);
  std::string problem;
  for (const std::string_view family : {chosen.family, chosen.fixedFamily}) {
    const QString name = QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
    // A family the font database holds is the one a font asked for by that name gets (its
    // name may read in the user's language: "IPA Pゴシック").
    if (QFontDatabase::hasFamily(name)) continue;
    QFont f;
    f.setFamilies({name});
    f.setPixelSize(chosen.pixelSize);
    if (!problem.empty()) problem += "; ";
    problem += "the font \"" + std::string(family) + "\" is not installed (" + QFontInfo(f).family().toStdString() +
               " stands in)";
  }
  if (!problem.empty()) problem += ": install the package " + std::string(chosen.package);
  return problem;
}

}  // namespace draw
