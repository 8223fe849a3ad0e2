#pragma once
// Internal to the platform layer: whoever stands in for the user at the screen. The program
// installs none: its boxes, dialogs and menus wait for the user, and nothing of what it shows is
// kept. A program that is driven by another (the tests, the picture tools) installs one; it is
// told of every box, beep, window, dialog and context menu as it shows, and may answer each in
// place of the user.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QMessageBox;
class QWidget;

namespace ui {

class Dialog;
class Menu;
class Window;

// A message box about to show.
struct BoxFacts {
  std::string_view text;
  std::string_view caption;
  std::uint32_t type = 0;  // MB_* flags as given
  int safeAnswer = 0;      // the answer that loses nothing (Cancel, else No, else OK)
  Window* owner = nullptr; // the window the caller gave, if any
};

// A common dialog about to show, with what it opens on.
struct CommonDialogStart {
  enum class Kind { File, Folder, Color, Font, Print } kind = Kind::File;
  std::string folder;      // file dialogs: the folder and name proposed, and the extension a
  std::string fileName;    // name without one is given
  std::string defaultExt;
  std::uint32_t color = 0;  // colour dialogs: the colour (COLORREF) it opens on
  bool saving = false;      // file dialogs: one that names a file to write, not one to read
};

// An answer to a common dialog: IDOK with what was chosen, or IDCANCEL.
struct CommonDialogAnswer {
  int result = 0;
  std::vector<std::string> paths;  // files, the folder, or the PDF file of a print dialog
  std::uint32_t color = 0;
  int fontHeight = 0;
  int fontWeight = 400;
  std::string fontFace;
  std::string printer;
};

class UserStandIn {
 public:
  virtual ~UserStandIn() = default;

  // True while it answers modal dialogs, boxes and menus itself, so that no modal loop runs;
  // windows are then neither raised nor activated, nor placed on a screen that stands for none.
  virtual bool AnswersInPlace() { return false; }

  // A message box, built and not yet shown: the button it answers with (IDOK, IDYES...), or
  // none to let the box show and wait.
  virtual std::optional<int> AnswerBox(const BoxFacts& /*box*/, QMessageBox& /*built*/) { return {}; }
  // What the box gave its caller, answered here or by the user.
  virtual void BoxClosed(const BoxFacts& /*box*/, int /*answer*/) {}
  virtual void Beeped(std::uint32_t /*type*/) {}

  // A modal dialog from a template whose controls are set up, while it answers in place: it
  // drives the dialog (sets fields, presses buttons) as the user would in its modal loop. A
  // dialog it leaves open is cancelled.
  virtual void AnswerDialog(Dialog& /*dialog*/) {}

  // A common dialog about to show: its answer, or none to let it show.
  virtual std::optional<CommonDialogAnswer> AnswerCommonDialog(const CommonDialogStart& /*start*/) { return {}; }

  // A context menu, built and not yet shown: the command it chooses (0: none), or none to let the
  // menu show (it may then act on the shown menu as the user would).
  virtual std::optional<std::uint32_t> AnswerPopupMenu(const Menu& /*offered*/, QMenu& /*built*/) { return {}; }
  // What the menu returned (0: closed without a choice).
  virtual void PopupMenuClosed(std::uint32_t /*command*/) {}
  // A command chosen from a frame's menu has returned: sourcesKept tells whether the item, its
  // menu and the menus above it all still existed then.
  virtual void MenuCommandRan(std::uint32_t /*command*/, bool /*sourcesKept*/) {}

  // A window of its own shows, placed and given its owner (null: none); the main window too.
  virtual void WindowShown(QWidget* /*window*/, QWidget* /*owner*/) {}
  // A window of its own (not the main window) now lies where it is on the screen.
  virtual void WindowPlaced(QWidget* /*window*/) {}
};

// Installs the stand-in (null: none, as in the program), returning the one it replaces.
UserStandIn* SetUserStandIn(UserStandIn* standIn);
UserStandIn* InstalledUserStandIn();
// Whether an installed stand-in answers in place of the modal loops now.
bool StandInAnswers();

}  // namespace ui
