#pragma once
// Window titles as the user sees them in a title bar.
#include <string>
#include <string_view>

namespace ui {

class Window;

// The width a window needs, frame included, for its title bar to show `title` whole.
int TitleBarWidth(std::string_view title);
// A menu item's text as a title shows it: without its mnemonic ("&File", "ファイル(&F)") and
// its shortcut.
std::string MenuTextWithoutMnemonic(std::string_view text);
// Declares a window whose title is in one language whatever the program's (a library's own
// dialog): the check of titles does not ask for the user's language there.
void DeclareTitleInOneLanguage(Window& window);

}  // namespace ui
