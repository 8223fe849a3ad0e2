#pragma once
// Internal to the testing hooks: the stand-in for the user that the hooks install in every
// program that links them, with its queued answers and its records of what was shown.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/shown_records.h"
#include "platform/ui/user_stand_in.h"

class QPoint;
class QString;
class QWidget;

namespace ui {
class Dialog;
// Input as the window system delivers it (the whole path: popups, grabs, shortcuts). A click is
// a press and a release of the left button at a point of the widget; a key is a press and a
// release sent to the window the widget lies in (the focus and any open popup take it there).
void SendUserClick(QWidget* widget, const QPoint& at, bool rightButton = false);
void SendUserKey(QWidget* widget, int key, int modifiers, const QString& text);
// The time stamp of the next input so sent (far apart: never a double click).
int NextUserInputStamp();
// A key code of the program as the window system types it on a keyboard: the toolkit's key, the
// modifiers held (Ctrl, Shift, Alt; the keypad's for VK_NUMPAD0..9) and the character it types
// (0: none; none with Ctrl held, an upper-case letter with Shift, Backtab for Shift+Tab).
struct KeyStroke {
  int key = 0;
  int modifiers = 0;
  char16_t text = 0;
};
// False for a key outside the table: digits, letters, VK_NUMPAD0..9, VK_F1..F12, arrows, page
// keys, Home, End, Return, Escape, Tab, Space, Backspace, Delete.
bool KeyStrokeOf(std::uint32_t vk, bool ctrl, bool shift, bool alt, KeyStroke& out);
}  // namespace ui

namespace testhooks {

struct ScriptedDialog {
  int templateId = 0;
  std::function<void(ui::Dialog&)> script;
};

struct CommonAnswer {
  ui::CommonDialogStart::Kind kind = ui::CommonDialogStart::Kind::File;
  ui::CommonDialogAnswer answer;
  bool takeProposal = false;  // a file dialog's OK on the folder and name it proposes
};

struct ScriptState {
  std::deque<int> boxAnswers;
  // PNG files the next boxes are drawn into (they are then answered as by the script).
  struct BoxPicture {
    std::string path;
    bool wholeScreen = false;  // the screen with the box over its owner, not the box alone
  };
  std::deque<BoxPicture> boxPictures;
  // Told of every box as it shows, before it is answered.
  std::function<void(const std::string& text)> boxWatcher;
  std::vector<ShownBox> shownBoxes;
  std::vector<std::uint32_t> beeps;
  std::deque<ScriptedDialog> dialogs;
  std::function<void(ui::Dialog&)> everyDialog;  // for dialogs without a script of their own
  std::vector<int> shownDialogs;
  std::vector<ShownWindow> shownWindows;
  std::vector<const void*> shownWindowKeys;  // the widget of each entry of shownWindows
  std::deque<CommonAnswer> commonAnswers;
  // Answers the common dialogs no queued answer answers (on every platform).
  std::function<ui::CommonDialogAnswer(const ui::CommonDialogStart&)> commonChooser;
  // File and folder dialogs without a queued answer show as the toolkit's own and wait for input.
  bool toolkitFileDialogs = false;
  // Message boxes without a queued answer show and wait for input.
  bool boxesWait = false;
  // Print dialogs without a queued answer show as the toolkit's own and wait for input.
  bool toolkitPrintDialogs = false;
  std::deque<std::uint32_t> popupAnswers;
  // Told of every context menu as it opens, before it is answered.
  std::function<void()> popupWatcher;
  std::vector<std::uint32_t> colorStarts;  // the colour each colour dialog opened on
  std::vector<FileDialogStart> fileStarts;  // what each file dialog proposed
  int unanswered = 0;
  std::vector<MenuCommandRun> menuCommands;
  bool clickPopupMenus = false;  // context menus show and take their answer as a click
  std::vector<std::uint32_t> lastPopupCommands;  // the enabled commands the last popup offered
  std::vector<std::uint32_t> popupChoices;       // what each popup returned (0: none)
};

ScriptState& Script();

// Whether the dialogs, boxes and menus take the queued answers in place of modal loops: under
// the offscreen platform, where nobody could answer a modal loop.
bool AnswersInPlace();

// The window rules (platform/testing/window_rules.cpp): who is told of a broken rule (the stop
// of the run unless a test put another in its place), whether the rules are checked on a real
// display too, and how many windows were checked.
void SetRuleBreachHandler(std::function<void(const std::string&)> handler);
void CheckRulesOnDisplay(bool on);
int WindowsChecked();
// Checks a window as it shows (owner: the window that owns it, null for none) and a box
// answered in place (given: the window its caller gave).
void CheckShownWindow(const QWidget* w, const QWidget* owner);
void CheckBoxAnsweredInPlace(ui::Window* given, const std::string& caption);
// What is wrong with a window's title (empty: nothing): none, a class's name, not in the
// user's language (unless declared in one language only), or cut by the window's width.
std::string TitleProblem(const QWidget* w);

}  // namespace testhooks
