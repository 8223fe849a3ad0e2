#pragma once
// What the stand-in for the user of the testing hooks keeps of a run: the boxes, windows and
// file dialogs shown and the menu commands run, for the test that drives the run to read.
#include <cstdint>
#include <string>

#include "platform/ui/geometry.h"

namespace testhooks {

struct ShownBox {
  std::string text;
  std::string caption;
  std::uint32_t type = 0;  // MB_* flags as given
  int answer = 0;          // what the caller got
  bool scripted = false;   // false: no answer was queued (safe answer used)
  // Boxes drawn into a picture: the whole text shows inside the box, and the box on the screen.
  bool textFits = true;
  // Its title names it in the user's language and shows whole in its title bar: under a window
  // manager as the title bar draws it, else as wide as the program's estimate.
  bool titleFits = true;
  ui::Rect frame;  // where the drawn box lay on the screen, title bar and borders included
};

// A window of its own (dialogs, floating windows; not the main window) with where it lies on
// the screen: a modal dialog as its script starts, any other the last place it was shown.
struct ShownWindow {
  int templateId = 0;  // 0: not built from a template
  std::string title;
  ui::Rect rect;
};

// The folder and file name a file dialog opened on.
struct FileDialogStart {
  std::string folder;
  std::string fileName;
};

// A command chosen from a frame's menu, with whether the item, its menu and the menus above it
// still existed when the command returned.
struct MenuCommandRun {
  std::uint32_t command = 0;
  bool sourcesKept = false;
};

}  // namespace testhooks
