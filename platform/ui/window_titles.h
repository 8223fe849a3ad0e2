#pragma once
// Window titles as the user sees them in a title bar.
#include <string>
#include <string_view>

namespace ui {

// The width a window needs, frame included, for its title bar to show `title` whole.
int TitleBarWidth(std::string_view title);
// A menu item's text as a title shows it: without its mnemonic ("&File", "ファイル(&F)") and
// its shortcut.
std::string MenuTextWithoutMnemonic(std::string_view text);

}  // namespace ui
