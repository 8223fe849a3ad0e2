#pragma once
// Internal to the platform layer: the scripted answers and the records of what was shown,
// shared by the window code and the testing hooks.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/shown_records.h"

namespace ui {

class Dialog;

struct ScriptedDialog {
  int templateId = 0;
  std::function<void(Dialog&)> script;
};

struct CommonAnswer {
  enum class Kind { File, Folder, Color, Font, Print } kind = Kind::File;
  int result = 0;
  std::vector<std::string> paths;
  std::uint32_t color = 0;
  int fontHeight = 0;
  int fontWeight = 400;
  std::string fontFace;
  std::string printer;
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
  std::function<void(Dialog&)> everyDialog;  // for dialogs without a script of their own
  std::vector<int> shownDialogs;
  std::vector<ShownWindow> shownWindows;
  std::vector<const void*> shownWindowKeys;  // the widget of each entry of shownWindows
  std::deque<CommonAnswer> commonAnswers;
  std::deque<std::uint32_t> popupAnswers;
  std::vector<std::uint32_t> colorStarts;  // the colour each colour dialog opened on
  std::vector<FileDialogStart> fileStarts;  // what each file dialog proposed
  int unanswered = 0;
  std::vector<MenuCommandRun> menuCommands;
  bool clickPopupMenus = false;  // context menus show and take their answer as a click
  std::vector<std::uint32_t> lastPopupCommands;  // the enabled commands the last popup offered
  std::vector<std::uint32_t> popupChoices;       // what each popup returned (0: none)
};

ScriptState& Script();

// Notes a command chosen from a frame's menu once it has returned: kept tells whether the item,
// its menu and the menus above it all still existed then.
void NoteMenuCommandRun(std::uint32_t id, bool kept);

// Notes where a window of its own now lies on the screen (one entry per window, kept up to
// date as it moves); templateId 0 for windows not built from a template.
void RecordShownWindow(const void* key, int templateId, std::string title, const Rect& rect);

// Takes the first queued common-dialog answer of that kind; false when none is queued.
bool TakeCommonAnswer(CommonAnswer::Kind kind, CommonAnswer& out);
// Whether a common dialog of this kind takes a scripted answer instead of showing itself: always
// under the offscreen platform, and on a real display when an answer of its kind is queued (the
// picture tools script a dialog in the real window).
bool CommonDialogScripted(CommonAnswer::Kind kind);

}  // namespace ui

class QWidget;
class QPoint;
class QString;
namespace ui {
// Input as the window system delivers it (the whole path: popups, grabs, shortcuts). A click is
// a press and a release of the left button at a point of the widget; a key is a press and a
// release sent to the window the widget lies in (the focus and any open popup take it there).
void SendUserClick(QWidget* widget, const QPoint& at, bool rightButton = false);
void SendUserKey(QWidget* widget, int key, int modifiers, const QString& text);
// The time stamp of the next input so sent (far apart: never a double click).
int NextUserInputStamp();
}  // namespace ui
