#pragma once
#include <string>
#include <vector>
// The end of windows. A window is deleted only when no loop runs inside it and nothing refers
// to it; this routine makes that so for every window of the program:
//
// - A window is in use while a message of it is being handled (its WindowProc runs) and while
//   a modal loop runs inside it: its own (a modal dialog), or one of a window it holds or owns
//   (a dialog or message box opened over it, a file, folder, colour, font or print dialog, a
//   context menu). A loop run by a stand-in for the user in place of the real one counts too.
// - Ending a window takes it off the screen at once (hidden, its timers stopped); the window
//   object and its toolkit window are deleted at the next turn of the event loop at which it
//   is no longer in use, whatever loop turns then (a message box's own loop included).
// - Window::DestroyWindow and ~Window hand their toolkit window to the same routine: it is
//   deleted only once no loop runs inside it.
// - A window moved into another window or out of one (docked, floated) leaves no memory of
//   itself behind: the windows it leaves forget that it held their keyboard focus, so no
//   window refers to it once it is deleted.
namespace ui {

class Window;

// Ends a window made with new: hidden and stopped now, deleted (with its toolkit window) once
// it is no longer in use. The caller forgets the pointer. Ending a window twice ends it once.
void EndWindow(Window* window);

// Whether the window is in use now (see above).
bool WindowInUse(const Window* window);

// Whether a window of the program waits for the user now: a modal one (a dialog, a message box,
// a file, folder, colour, font or print dialog, a menu: a context menu, or one a menu bar or a
// button opened), shown or answered by a stand-in for the user, or a dialog shown as a window of
// its own (modeless). What arrives from outside the program while one is open (a request of
// another program) finds the user in the middle of something.
bool WindowWaitsForUser();
// The titles of the dialogs shown now as windows of their own (modeless), in the order the
// toolkit lists them: what a refusal names.
std::vector<std::string> ShownModelessTitles();

}  // namespace ui
