#pragma once
// The fonts the program draws its windows in: one family and one size per language, chosen here
// and nowhere else. Dialogs, lists, tab strips, menus and every place that asks for the system's
// menu, message or dialog font take them, so a window measures the same on every machine the
// set-up ran on, whatever other fonts the machine has or its font configuration prefers. Fonts
// the user picks for the page keep the user's family; the program's families stand behind them
// for the characters they lack.
#include <string>
#include <string_view>

#include "platform/draw/gdi.h"
#include "platform/res/resource_store.h"

namespace draw {

struct ProgramFont {
  std::string_view family;       // windows, lists, tab strips, the page's default texts
  std::string_view fixedFamily;  // where a font of fixed pitch is asked for
  int pixelSize = 0;             // character height in pixels
  std::string_view package;      // the Debian package the set-up installs both families from
};

// English: a narrow humanist sans serif in the place of the templates' 8-point dialog font;
// Japanese: the proportional IPA Gothic.
ProgramFont ProgramFontOf(res::Language language);
// Of the language in use.
ProgramFont CurrentProgramFont();

// The font record of the language's font for a system font (the menu, message and dialog fonts
// alike; the fixed-pitch family for Fixed), its height in pixels: what GetSystemLogFont gives
// for the language in use.
LogFont ProgramLogFont(SystemFont which, res::Language language);

// Empty when the language's families are installed and a font asked for by each name is that
// family; else what is missing and the package that brings it.
std::string ProgramFontProblem(res::Language language);

}  // namespace draw
