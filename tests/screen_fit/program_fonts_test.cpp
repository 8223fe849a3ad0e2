// The program's fonts: one family and size per language, which the set-up installs, asked for
// by name and resolved to that family whatever fonts the machine has and its font
// configuration prefers (this program runs under two font sets); the system's menu, message
// and dialog fonts are that font.
#include <gtest/gtest.h>

#include <string>

#include "platform/draw/gdi.h"
#include "platform/draw/program_fonts.h"
#include "platform/res/resource_store.h"
#include "platform/ui/app.h"

namespace {

TEST(ProgramFonts, EachLanguageDrawsInTheFamilyTheSetUpInstalls) {
  // As the README gives them: English in the stand-in for the templates' 8-point dialog font
  // (11 pixels), Japanese in IPA P Gothic at 12 pixels.
  const struct {
    res::Language language;
    const char* family;
    int pixels;
  } expected[] = {{res::Language::English, "DejaVu Sans Condensed", 11}, {res::Language::Japanese, "IPAPGothic", 12}};
  ui::EnsureToolkit();
  for (const auto& e : expected) {
    SCOPED_TRACE(res::LanguageFolder(e.language));
    res::SetLanguage(e.language);
    EXPECT_EQ(draw::ProgramFontProblem(e.language), "");
    for (const draw::SystemFont which : {draw::SystemFont::Menu, draw::SystemFont::Message, draw::SystemFont::DefaultGui}) {
      const draw::LogFont lf = draw::GetSystemLogFont(which);
      EXPECT_EQ(lf.FaceName(), e.family);
      EXPECT_EQ(lf.height, -e.pixels);
    }
    EXPECT_EQ(draw::Font().GetLogFont().FaceName(), e.family) << "the default font of a drawing";
  }
  res::SetLanguage(res::Language::English);
}

}  // namespace
