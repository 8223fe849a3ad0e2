#pragma once
// Hooks for tests of windows: scripted answers to message boxes, dialogs and common dialogs
// (queues, consumed in order), records of what was shown, fired timers, a fixed virtual
// screen, rendering of windows into images, and a temporary program folder.
//
// A program that links the hooks has them stand in for the user at the screen
// (platform/ui/user_stand_in.h, installed as the program starts): the program itself keeps no
// answer and no record. Tests run under the offscreen platform (QT_QPA_PLATFORM=offscreen),
// where no modal loop ever runs: a box or dialog without a scripted answer is recorded as
// unanswered and gets the safe answer (Cancel where offered, else No, else OK).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw/image.h"
#include "platform/ui/geometry.h"
#include "platform/testing/shown_records.h"
#include "platform/ui/user_stand_in.h"

namespace ui {
class Dialog;
class Frame;
class Splitter;
class Window;
}  // namespace ui

namespace testhooks {

// --- Message boxes ---------------------------------------------------------------
// Queues the answer (IDYES, IDNO, IDOK, IDCANCEL...) of the next box shown.
void AnswerMessageBox(int answer);

// text, caption, type (MB_* flags as given), answer (what the caller got), scripted (false: no
// answer was queued, the safe one was used), and for boxes drawn into a picture textFits, titleFits
// (its title names it in the user's language, whole in its title bar) and frame (where the box lay on the screen, title bar and borders included).
// Every box shown since the last Reset, in order.
const std::vector<ShownBox>& ShownMessageBoxes();
// The next box shown is drawn, as the user would see it, into the PNG file `path`; it is then
// answered from the queue above (or with the safe answer) instead of waiting for a press, on
// every platform. For pictures of a program's messages.
void RenderNextMessageBoxToPng(std::string path);
// The same, the picture being the whole screen once the window system shows the box over the
// window that raised it.
void RenderNextMessageBoxOnScreenToPng(std::string path);
// Runs `watcher` with the text of every box as it shows, before it is answered (until Reset):
// the test sees the windows as they stand under the box.
void WatchMessageBoxes(std::function<void(const std::string& text)> watcher);
// Until Reset, a box that no queued answer answers shows and waits for the user, under the
// offscreen platform too (its modal loop runs, and it blocks the windows behind it): a
// repeating task (SetRepeatingTask) or RunLater drives it, with SendKeyToTopLevel.
void ShowMessageBoxes(bool on);
// Beeps (MessageBeep types) since the last Reset, in order.
const std::vector<std::uint32_t>& Beeps();

// --- Modal dialogs from templates ------------------------------------------------
// Queues a script for the next modal dialog of that template id: it runs after
// OnInitDialog and drives the dialog by control id (SetText, Check, ClickButton...). When the
// script has not ended the dialog, it ends with IDCANCEL and is recorded as unanswered.
void ScriptDialog(int templateId, std::function<void(ui::Dialog&)> script);
// A script for every modal dialog that has no script of its own queued (until Reset); the
// dialog then ends as an unscripted one does unless the script ends it.
void ScriptEveryDialog(std::function<void(ui::Dialog&)> script);
// The windows of their own (not the main window) that show now.
std::vector<ui::Window*> VisibleWindows();
// The windows of their own that exist but do not show now (hidden, or not yet shown).
std::vector<ui::Window*> HiddenWindows();
// Template ids of the modal dialogs run since the last Reset, in order.
const std::vector<int>& ShownDialogs();

// Every window of its own (dialogs, floating windows; not the main window) shown since the last
// Reset, with where it lies on the screen: a modal dialog as its script starts, any other the
// last place it was shown or moved to.
const std::vector<ShownWindow>& ShownWindows();

// --- Common dialogs ---------------------------------------------------------------
// Next file, folder, colour or font dialog: IDOK with the path(s) / value, or IDCANCEL.
void AnswerFileDialog(int result, std::vector<std::string> paths = {});
void AnswerFolderDialog(int result, std::string folder = {});
void AnswerColorDialog(int result, std::uint32_t colorref = 0);
// The folder and file name each file dialog since the last Reset opened on, in order.
// Next file dialog: OK on the folder and file name it proposes (the default extension added
// to a name without one), as a user who accepts the proposal.
void AnswerFileDialogWithProposal();
const std::vector<FileDialogStart>& FileDialogStarts();
// Until Reset, every common dialog that no queued answer answers is answered by `chooser` from
// what it opens on, on every platform (a real display shows none of them then): a user who
// picks a file, a folder or a colour, or cancels.
void ChooseCommonDialogAnswers(std::function<ui::CommonDialogAnswer(const ui::CommonDialogStart&)> chooser);
// Until Reset, a file or folder dialog that no queued answer answers shows as the toolkit's own
// dialog and waits for the user, under the offscreen platform too (its modal loop runs): a
// repeating task (SetRepeatingTask) drives it with TypeIntoTopLevel, SendKeyToTopLevel and
// FileDialogListing below.
void ShowToolkitFileDialogs(bool on);
// The same for the print dialog: the toolkit's own shows and waits for the user, driven with
// IsToolkitPrintDialog and PrintToFileInPrintDialog below.
void ShowToolkitPrintDialogs(bool on);
// The colour (COLORREF) each colour dialog since the last Reset opened on, in order.
const std::vector<std::uint32_t>& ColorDialogStarts();
// The font answer is applied by the font dialog's own hook (height, weight, face).
void AnswerFontDialog(int result, int height = 0, int weight = 400, std::string face = {});
// Next print dialog: IDOK prints into the PDF file pdfPath, or with an empty path on the
// printer (empty name: the default one); IDCANCEL.
void AnswerPrintDialog(int result, std::string pdfPath = {}, std::string printerName = {});

// The command chosen in the next popup (context) menu; 0 dismisses it.
void AnswerPopupMenu(std::uint32_t command);
// Runs `watcher` as every popup (context) menu opens, before it is answered (until Reset): the
// test acts while the menu is open.
void WatchPopupMenus(std::function<void()> watcher);

// Commands chosen from frames' menus (by mouse, keys or ChooseMenuCommand) since the last Reset,
// in order, each with whether the item, its menu and the menus above it still existed when the
// command returned.
const std::vector<MenuCommandRun>& MenuCommandsRun();

// Number of shown boxes and dialogs that found no scripted answer.
int UnansweredCount();

// Clears every queue and record above.
void Reset();

// --- Timers, input, files -----------------------------------------------------------
// The Ctrl and Shift state is set in one place for the whole program:
// testhooks::HoldKey (platform/testing/system_stand_ins.h); PressKey and accelerators read it.
// Delivers WM_TIMER for an armed timer as its expiry would (pre-translation, then the window
// procedure). False when the timer is not armed.
bool FireTimer(ui::Window& window, std::uint32_t id);
// While held, a timer armed from now on with a period (not 0) never runs out on the clock: it
// waits, armed, for FireTimer (or its kill). A test so sees the same program on any machine.
void HoldClockTimers(bool hold);
// Clicks a control of a dialog or dialog bar by id (buttons, checks, radios). False when the
// control does not exist or is disabled.
bool ClickControl(ui::Window& dialogOrBar, int controlId);
// Delivers a key-down (or key-up) message through the message path of the focused window
// (pre-translation, accelerators, window procedure).
void PressKey(ui::Window& target, std::uint32_t vk, bool down = true);
// Sends a key as the toolkit delivers a real key press and release to the window (the whole
// input path: pre-translation, key-down, character). vk: digits, letters, VK_NUMPAD0..9,
// VK_F1..F12, arrows, page keys, Home, End, Return, Escape, Tab, Space, Backspace, Delete (the
// keys SendKeyToTopLevel gives too); another key is not sent.
void SendToolkitKey(ui::Window& target, std::uint32_t vk, bool ctrl = false, bool alt = false, bool shift = false);
// Queues a held key as the window system delivers it to the window's focused control: the
// press at time stamp `firstStampMs`, `repeats` auto-repeated presses 1 ms apart after it, and
// the release 1 ms after the last; ProcessMessages (or a message loop) then delivers them.
void QueueHeldKey(ui::Window& target, std::uint32_t vk, int repeats, unsigned long firstStampMs);
// Sends a key press and release, as the toolkit delivers them, to one control of a window
// (an edit box of a dialog or pane; the keys of SendToolkitKey, without Ctrl or Shift). False
// when the control does not exist or the key is not one of them.
bool SendToolkitKeyToControl(ui::Window& window, int controlId, std::uint32_t vk);
// Chooses a command from a frame's menu bar as the user does: opens the bar popup at position
// path[0], then for each further position the sub-menu there in the popup opened before (each
// popup fills itself as it opens), closes them and runs the item with the command id from the
// last popup (0: only opens and closes). False when a popup or an enabled item is missing.
bool ChooseMenuCommand(ui::Frame& frame, const std::vector<int>& path, std::uint32_t command);
// The same with real input: a press and release of the mouse on the bar's title, on each
// sub-menu's item (an arrow key opens the sub-menu at once, where the pointer would wait), then
// on the item; or by keys: Alt with the title's underlined letter, Down to each item, Right
// into a sub-menu and Enter. Whatever the command runs (its dialogs) runs inside the input, as
// for the user; the posted messages and deletions that follow are then run. False when a popup
// or an enabled item is missing (the popups are closed again).
bool ClickMenuCommand(ui::Frame& frame, const std::vector<int>& path, std::uint32_t command);
bool KeyMenuCommand(ui::Frame& frame, const std::vector<int>& path, std::uint32_t command);
// While on, a popup (context) menu shows itself and its queued answer is clicked with the mouse
// (an answer it does not offer enabled, or none, closes it with Escape).
void ClickPopupMenus(bool on);
// The enabled commands the last popup menu offered (its sub-menus' too), and what each popup
// shown since the last Reset returned (0: closed without a choice).
const std::vector<std::uint32_t>& LastPopupMenuCommands();
const std::vector<std::uint32_t>& PopupMenuChoices();
// A click of the right mouse button at a point of a window's client area, as the window system
// delivers it; what it runs (a context menu) runs inside it.
void RightClick(ui::Window& window, ui::Point at);
// A press and release of the left button at a point of a window's client area, and the same
// twice as close in time as a double click, as the window system delivers them (to whatever
// shows there); what they run runs inside them.
void LeftClick(ui::Window& window, ui::Point at);
void DoubleClick(ui::Window& window, ui::Point at);
// A press of the left button at one point of a window's client area, a move with the button
// held to another and the release there, as the window system delivers them; what the release
// runs (a context menu) runs inside it.
void DragWithMouse(ui::Window& window, ui::Point from, ui::Point to);
// The same one event at a time: the left button pressed at a point, the pointer moved there
// (with the button held or not), the button let go there. The window system's window that
// holds `window` gets each; it hands a press to whatever shows there and, while the button is
// held, moves and the release to where it went down, unless a modal window blocks it (the
// toolkit then drops the event, knowing the button's state all the same) or a menu has the
// mouse. What they run runs inside them.
void PressMouse(ui::Window& window, ui::Point at);
void MoveMouse(ui::Window& window, ui::Point at, bool leftHeld);
void ReleaseMouse(ui::Window& window, ui::Point at);
// The window system shows the top-level window that holds `window` again (as after a desktop
// switch back to it): the toolkit hears that its window is exposed, as from the window system.
void ExposeAgain(ui::Window& window);
// A press and release of the left button on the middle of a control of a dialog or bar, as the
// window system delivers them. False when the control does not exist, is disabled or hidden.
bool ClickControlWithMouse(ui::Window& host, int controlId);
// Scrolls the window a control lies in (one too large for the screen shows its contents in a
// scroll area) until the control shows whole, as the user would by its scroll bars. The part of
// the control that shows in its window then, in screen coordinates; nothing when the control
// does not exist or shows nowhere.
std::optional<ui::Rect> ScrollControlIntoView(ui::Window& host, int controlId);
// A double click of the left button on a row of a list (a report list, list box or tree) of a
// dialog or bar, the row scrolled into view first, as the window system delivers it; what the
// double click opens runs inside it. False when there is no such list or row, or the list is
// disabled or hidden.
bool DoubleClickListRow(ui::Window& host, int controlId, int row);
// The same with one click (a press and release of the left button) on the row.
bool ClickListRow(ui::Window& host, int controlId, int row);
// What a modal loop delivers while its dialog shows: posted messages, and the deletions the loop
// runs. For scripts of dialogs that stand for the user's time in them.
void RunModalLoopTurn();
// Types a text into a control (an edit, or the field of a typed combo) of a dialog or bar, one
// key press per character, as the keyboard delivers them; the control takes the focus first.
// False when the control does not exist or has no text field.
bool TypeIntoControl(ui::Window& host, int controlId, std::string_view text);
// The control of `host` (a dialog, a page or a bar) that has the focus in its window, as the
// window gives it back when it is active (also while it is not: the offscreen platform activates
// none); 0 when the focus is elsewhere.
int FocusedControlId(ui::Window& host);
// Clicks the up (or down) arrow of a spin control with the mouse, press and release, as the
// user does. False when the spin does not exist, is disabled or hidden.
bool ClickSpinArrow(ui::Window& host, int spinId, bool up);
// The text a control shows the user: for a spin, the number in its own field (empty when it is
// the arrows of an edit and shows none).
std::string ShownControlText(ui::Window& host, int controlId);
// Drops files on a frame as the desktop would.
void DropFiles(ui::Frame& frame, const std::vector<std::string>& paths);
// Runs every posted message and task now.
void ProcessMessages();
// Delivers posted messages and tasks one at a time, oldest first, as the event loop does,
// until none is queued or `most` were delivered; returns how many were.
int DeliverPostedMessages(int most);

// --- Screen and images ----------------------------------------------------------------
// Fixes the screen's size in pixels and millimetres (until reset with zeros).
void SetVirtualScreen(int widthPx, int heightPx, int widthMm, int heightMm);
// Renders a window (with its children) as it would show now: into an image (null when the
// window does not exist) or a PNG file (false on failure).
draw::Image RenderWindow(ui::Window& window);
bool RenderWindowToPng(ui::Window& window, const std::string& path);
// Whether the busy cursor (ui::WaitCursor) stands over the program's windows now: asked for by
// the work under way (the offscreen platform shows no cursor).
bool WaitCursorShown();
// What the screen shows of a window now, once its pending repaints are done: the picture its
// top-level window holds for the window system (null when none is shown). Unlike RenderWindow,
// nothing is drawn afresh, so a part left blank or stale by an earlier paint shows as it is.
draw::Image ShownImage(ui::Window& window);
// Runs `task` once after `ms` milliseconds of the event loop (also inside a modal loop that
// runs meanwhile), and closes the window that runs a modal loop now (a toolkit dialog too).
void RunLater(int ms, std::function<void()> task);
// Closes a window by its title bar's close box, as the window manager asks it to close.
void CloseByTitleBar(ui::Window& window);
void CloseActiveModal();
// The whole screen as the window system shows it now (under a display such as Xvfb; false
// where there is no screen to take).
bool RenderScreenToPng(const std::string& path);

// Under a real display (where message boxes are not scripted): while on, every message box
// that shows is answered at once with its default button (its first button when it has no
// default), so that a tool can run a command that ends with a message.
void AcceptMessageBoxes(bool on);

// --- Program folder ---------------------------------------------------------------------
// A fresh folder under the system's temporary folder, removed with the object; while it
// lives it is the program folder ("beside the program").
class TempProgramFolder {
 public:
  TempProgramFolder();
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;
  const std::string& Path() const { return path_; }
  // Writes a file in the folder; returns its full path.
  std::string WriteFile(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace testhooks

namespace testhooks {

// --- Layout ------------------------------------------------------------------------------
// The smallest size the window's layout lets it take (a frame: its bars, client and status
// bar), in pixels.
ui::Size MinimumWindowSize(ui::Window& window);
// A child window's rectangle in the coordinates of a window that contains it.
ui::Rect RectInWindow(ui::Window& child, ui::Window& ancestor);
// True when the user sees the child at a point of its own client area: no window above it
// within the ancestor covers that point (the topmost visible window there is the child or
// one of its descendants).
bool ShowsAt(ui::Window& child, ui::Window& ancestor, ui::Point point);

// The characters of the texts a window shows (its menu bar's titles and items, its controls'
// texts) that none of the fonts it draws them with has a glyph for: they would show as empty
// boxes. Empty when every text can be drawn.
std::u32string MissingGlyphs(ui::Window& window);

// A control whose text does not fit it, or that lies outside its window.
struct FitProblem {
  int controlId = 0;
  std::string text;
  std::string problem;
};
// Lays the window out as it would show and lists every visible control whose text is cut
// (static texts, buttons, checks, radios, group titles, tab titles, combo entries, list
// column titles) or whose rectangle is not inside the window.
std::vector<FitProblem> FindUnfittedControls(ui::Window& window);

}  // namespace testhooks

namespace testhooks {

// --- Real displays (a window system such as Xvfb with a window manager) ------------------
// A window of its own the program shows now (dialogs, message boxes, the toolkit's file,
// colour and font dialogs, floating windows; not menus or tool tips).
struct TopLevelWindow {
  std::uint64_t nativeId = 0;   // the window system's id of the window (0: not created)
  std::string title;
  ui::Window* window = nullptr; // the program's window, null for the toolkit's own dialogs
  bool isMain = false;
  bool ownedKind = false;       // a kind the window system keeps above an owner (dialogs)
  ui::Rect frame;               // where it lies on the screen, title bar and borders included
  bool mapped = false;          // the window system shows it (not only the toolkit's mark)
};
std::vector<TopLevelWindow> ShownTopLevelWindows();
// The enabled items of the popup (context) menu that shows now and waits for the user, as it
// reads them (none when no popup menu shows); and a click on one of them (-1: Escape closes the
// menu), as the user gives it. False when no popup menu shows or there is no such item.
std::optional<std::vector<std::string>> ShownPopupMenu();
bool ChooseInShownPopupMenu(int index);
// Whether a popup shows now and takes the keys: a menu, a combo's list, a completer's list.
bool PopupShows();
// The native id of the window that runs the innermost modal loop now (0: none).
std::uint64_t ActiveModalNativeId();
// A key press and release (with Ctrl and Shift held when asked) given to a shown top-level
// window as the window system gives it: to the control that has the focus there, through
// the shortcuts, unless a modal window blocks it. vk: the keys of SendToolkitKey (Shift+Tab
// gives the toolkit's backward tab). False when no such window shows or the key is not one of
// them.
// With Alt held (a menu title's letter) the window is made the active one first.
bool SendKeyToTopLevel(std::uint64_t nativeId, std::uint32_t vk, bool ctrl = false, bool shift = false,
                       bool alt = false);
// Types a text into a shown top-level window as the keyboard does, one key press and release
// per character through the window system's input path (the focused control takes it, an open
// completion list sees it first). False when no such window shows.
bool TypeIntoTopLevel(std::uint64_t nativeId, std::string_view text);
// The toolkit's file dialog shown as that window: the names of `folder` its file list holds now
// (what it has listed of the folder so far and shows under its type filter; nothing more is
// asked for). Nothing when the window is not a file dialog.
std::optional<std::vector<std::string>> FileDialogListing(std::uint64_t nativeId, const std::string& folder);
// Whether that window is the toolkit's print dialog.
bool IsToolkitPrintDialog(std::uint64_t nativeId);
// The toolkit's print dialog shown as that window, answered as a user prints into a PDF file:
// its printer set to the PDF file, its Output file field emptied and `path` typed into it as the
// keyboard does, then Print pressed as a click does (its checks run, and the dialog ends or
// stays). False, with nothing done, when the window is no print dialog or has no such field.
bool PrintToFileInPrintDialog(std::uint64_t nativeId, const std::string& path);
// The toolkit's print dialog shown as that window, made ready for a name typed as a user types
// it: its printer set to the PDF file, its Output file field emptied and in the focus. False
// without them.
bool FocusOutputFileInPrintDialog(std::uint64_t nativeId);
// Presses the print dialog's "..." beside its Output file as a click does, once the event at
// hand is handled (what it opens runs a loop of its own). False without the button.
bool PressBrowseInPrintDialog(std::uint64_t nativeId);
// Types `text` into that window a key at a time, as TypeIntoTopLevel does (the text of a focused
// field is replaced), and after each '/' lets the events run until the folder typed so far is
// listed by the file list that field completes from (a file dialog's own, the completion of the
// print dialog's Output file), for at most `waitMs`. Empty when done; else what went wrong (the
// window ended, no file list found, a folder never listed).
std::string TypeWaitingForListings(std::uint64_t nativeId, std::string_view text, int waitMs = 10000);
// The window system's id of the top-level window that holds `window` (0: none).
std::uint64_t NativeWindowId(ui::Window& window);
// The native id of the window the program holds active now (0: none).
std::uint64_t ActiveNativeWindowId();
// Runs the event loop (inside whatever loop runs now) until `done` says so or `maxMs` have
// passed; true when it said so.
bool WaitUntil(const std::function<bool()>& done, int maxMs);
// Closes a shown top-level window as its close box does (the window system's request).
void CloseTopLevel(std::uint64_t nativeId);
// Every top-level window shows through one routine, which tells the stand-in for the user these
// hooks install; the hooks then stop the program when a window would show without a visible
// owner, with a title that is not its own or is cut, or with its frame outside the work area. The
// handler, when given, is told instead; on a real display the rules are checked once armed
// (always under the offscreen platform). The count is that of the windows checked so far.
void SetWindowRuleBreachHandler(std::function<void(const std::string& what)> handler);
void CheckWindowRules(bool on);
int WindowsShownThroughRoutine();
// How many pixels of a window's title its title bar leaves out, as the window manager draws it
// (read off the screen): the width the title takes drawn whole, in a title bar as wide as the work
// area, less the width it takes in the window's own title bar, where a cut title is shortened and
// ends in an ellipsis. 0 (or 1: the active window's title bar may draw the text a pixel wider)
// when it shows whole; none when no title bar can be read.
std::optional<int> TitleCutPixels(std::uint64_t nativeId);
// The program's window that owns a window of its own (null: none, or not one of the program's).
ui::Window* OwnerOfWindow(ui::Window& window);
// A repeated task of the event loop, run inside every loop that runs (modal ones too) every
// `ms` milliseconds until cleared with an empty task.
void SetRepeatingTask(int ms, std::function<void()> task);

}  // namespace testhooks
