#pragma once
// Internal to the platform layer (Qt types allowed): the Qt side of windows, the message
// queue and the event translation. Included only by platform .cpp files.
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/image.h"
#include "platform/ui/window.h"

class QTimer;
class QKeyEvent;

namespace ui {

struct Window::Impl {
  Window* self = nullptr;
  WindowKind kind = WindowKind::Plain;
  QPointer<QWidget> widget;
  Window* parent = nullptr;
  int id = 0;
  bool destroying = false;
  // Messages of the window being handled now (nested sends counted), and whether the window
  // was ended and waits to be deleted (platform/ui/window_end.cpp).
  int inUse = 0;
  bool ending = false;
  std::map<std::uint32_t, std::unique_ptr<QTimer>> timers;
  // What ClientDc drew, shown under OnPaint's drawing.
  std::unique_ptr<draw::Image> surface;
};

// A modal loop running inside a window for as long as the object lives (platform/ui/
// window_end.cpp): the window (when given) and the widget the loop runs in, with every window
// it lies in or is owned by, are not deleted meanwhile.
class LoopInside {
 public:
  LoopInside(const Window* window, QWidget* widget);
  ~LoopInside();
  LoopInside(const LoopInside&) = delete;
  LoopInside& operator=(const LoopInside&) = delete;
  const Window* window() const { return window_; }
  QWidget* widget() const { return widget_.data(); }

 private:
  const Window* window_;
  QPointer<QWidget> widget_;
};
// Counts a message of the window being handled while it lives.
class WindowInUseScope {
 public:
  explicit WindowInUseScope(Window* window);
  ~WindowInUseScope();
  WindowInUseScope(const WindowInUseScope&) = delete;
  WindowInUseScope& operator=(const WindowInUseScope&) = delete;

 private:
  Window* window_;
};
// The toolkit side of every window's end: the widget (already hidden and let go of by its
// window) is deleted once no loop runs inside it; `now` deletes it at once when none does,
// else it goes at the event loop's next turn (the toolkit's deferred deletion).
void EndWidget(QWidget* w, bool now);
// Before a widget moves to another parent (or none): the windows it leaves forget that it, or
// a widget inside it, held their keyboard focus.
void ForgetFocusInside(QWidget* w);
// Deletes the windows and widgets whose end waits and that are no longer in use; `all`
// deletes every one (the program's end).
void RunWaitingEnds(bool all);
// A window object being deleted no longer waits for its end.
void ForgetEndOf(const Window* window);

// Whether a window object exists (constructed and not yet destroyed): controls whose widgets
// outlive their window (deleted later) check it before they send to it.
bool IsLiveWindow(const Window* w);
// While set, a timer armed with a period (not 0) does not run on the clock: it stays armed until
// it is fired by hand or killed (the tests' clock that stands still).
// Every loop ends and no new one starts, the toolkit left alone (its display is gone).
void MarkQuitRequested();

void HoldClockTimers(bool hold);
bool ClockTimersHeld();

// A control of a bar that the running work holds greyed while no handler of the program gives
// its state (DialogBar::OnUpdateCmdUI): what the program sets meanwhile (Control::Enable) is
// kept for the work's end, when GiveBackControlAfterWork puts it on; false when the control was
// not held.
void HoldControlForWork(const Window* owner, int id);
bool GiveBackControlAfterWork(const Window* owner, int id);
// Once the last work has ended: the bars of every frame updated while it ran get their update
// pass again from the message loop, so what the work greyed follows the program's state
// (platform/ui/frame.cpp).
void UpdateBarsAfterWork();

// Which of its platforms the toolkit runs on: X11 (xcb), or Wayland.
bool OnX();
bool OnWayland();
// Widget of a Window, found through the "qlmWindow" property on it or its ancestors.
Window* WindowOfWidget(const QWidget* w);
// The QWidget of a window (null before Create).
QWidget* WidgetOf(const Window* w);
// Control id of a dialog control widget ("qlmCtrlId" property), 0 when none.
int ControlIdOfWidget(const QWidget* w);
// Sends WM_CANCELMODE to every window of the top-level window `top` (its own windows of their
// own excepted): the mouse was taken from it by a modal window or a menu.
void CancelMouseModes(QWidget* top);
// Ends, through CancelMouseModes, every press of the program's windows when the window system
// says the left button is up: its release went elsewhere (another program, the window manager).
void EndPressesReleasedElsewhere();
// What the window system's events tell of a press: a top-level window it stops showing (on X an
// expose with the window no longer exposed, which the unmap gives; a minimised state; never a
// late frame on Wayland, where the toolkit also says a shown window is not exposed) ends,
// through CancelMouseModes, the presses held in it and in the windows it owns, whatever the
// button does; a window of the program shown or exposed again asks the window system
// (EndPressesReleasedElsewhere); on Wayland, the pointer taken from the program's window with a
// button held counts as its release.
void NoteWindowSystemEvent(QObject* obj, QEvent* e);
// Escape that went down while a popup (a menu, a combo's list) showed belongs to the popup: the
// popup closes, and the press reaches no window behind it. True for such a press that would go
// on to another window because the popup closed before the press was delivered (on Wayland the
// keyboard stays with the window that opened the popup, and the popup closes as the toolkit
// checks the key for shortcuts); the caller drops it (platform/ui/window_top_level.cpp).
bool EscapeOfAClosedPopup(QEvent* e);

// Offers a queued message to the pre-translation chain and, when nobody consumed it, to the
// target's WindowProc. Returns the WindowProc result (0 when consumed).
std::intptr_t DispatchQueued(Message& msg);
// Whether the window is one of its own on the screen (a frame, a dialog, a floating frame), not
// a child inside another.
bool IsOwnWindow(const Window* w);
// Runs only the pre-translation chain; true when a window consumed the message.
bool PreTranslateChain(Message& msg);
// Delivers the oldest posted message or task, as the event loop does; false when none was queued.
bool DeliverOnePosted();

// Virtual key of a Qt key event (VK_*), 0 when it has none.
std::uint32_t VirtualKeyOf(const QKeyEvent* e);
// MK_* flags of the current keyboard modifiers and mouse buttons.
std::uint32_t MouseKeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);

// Qt string from UTF-8 and back.
QString Q(std::string_view s);
std::string U(const QString& s);

// Creates the widget of a kind under a parent widget (platform/ui/window.cpp).
QWidget* MakeWidget(Window* owner, WindowKind kind, QWidget* parent);

// Makes a top-level widget no larger than the screen's work area (but never smaller than its
// layout allows) and moves it inside; centre puts it over its parent (or the screen) first.
void FitIntoWorkArea(QWidget* w, bool centre);
// Moves a window of its own (not the main window) inside the work area after the program moved
// or sized it (platform/ui/window_top_level.cpp).
void KeepOnScreen(QWidget* w);

// The visible window of the program the user works in now (the running modal dialog, the
// active window or the main window), `except` and its children left out; null when none shows.
QWidget* ActiveProgramWindow(const QWidget* except);
// The widget a box or common dialog opened for `given` is owned by: given's when its window
// shows, else the active window of the program.
QWidget* OwnerWidgetFor(Window* given);
// Whether `top` may take the keyboard and come to the front now: while a modal dialog or box
// runs, only it and the windows it owns may; any other would lie over the box, which still
// holds the program's input (platform/ui/window_top_level.cpp).
bool MayComeForward(const QWidget* top);
// Brings `top` to the front with the keyboard, or the running modal dialog where `top` may not
// come forward now.
void BringForwardOrModal(QWidget* top);
// The visible window that owns a window of its own (null for the main window and when none
// shows).
QWidget* OwnerWindowOf(const QWidget* w);

// The flags of a frame or floating frame that has an owner: a window the window system keeps
// above its owner, with a title bar, the system menu, minimise, maximise and close boxes.
inline constexpr Qt::WindowFlags kOwnedFrameFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The state of top-level windows (platform/ui/window_state.cpp). Follows the state of a window
// of its own from when it shows: its limits, the sizes waiting for the normal state, and the
// changes its procedure is asked about.
void WatchWindowState(QWidget* top);
// The window system has applied a state to the window (its spontaneous state change).
void WindowStateApplied(QWindow* handle);
// Whether the window is minimised, maximised or full screen, asked or applied: the window
// system, not the program, gives it its size and place then.
bool KeptByWindowState(const QWidget* w);
// The program's own size and place for a top-level window: a maximised or full-screen one is
// brought back to normal first and placed once it is.
void PlaceTopLevel(QWidget* top, const QRect& r);
// Whether a maximised or full-screen state, applied or asked and not yet answered, gives the
// window its size (its limits are then lifted and held for the normal state).
bool SizedByState(QWidget* w);
// The limits asked while the window is maximised or full screen: none, and none held back.
void LimitsAskedUnderState(QWidget* w);
// On the toolkit's Wayland platform a top-level window holds a least size only: a layout that
// fixes its size asks a least size instead, and a greatest size is dropped (elsewhere nothing).
void KeepLeastSizeOnly(QWidget* w);
// While one lives, the state changes are the program's own (shown, restored, brought back):
// agreed without asking the window's procedure.
class ProgramSetsState {
 public:
  ProgramSetsState();
  ~ProgramSetsState();
  ProgramSetsState(const ProgramSetsState&) = delete;
  ProgramSetsState& operator=(const ProgramSetsState&) = delete;
};
// The default handling of WM_SYSCOMMAND ran: the window takes the change of state.
void NoteSysCommandDefaulted();

// The one way a top-level window shows: called (by an application-wide filter) as any window
// of its own is about to show, the toolkit's boxes and common dialogs included. It gives the
// window its owner (the modal dialog that runs, else the window that opened it, else the main
// window; never a hidden or destroyed one), places it with its frame inside the work area and
// makes sure it closes by Escape or its own control; a stand-in for the user is then told of it.
void PresentTopLevel(QWidget* w);
// Installs the filter that runs PresentTopLevel (with the toolkit).
void InstallTopLevelRoutine();
// The same for a modal dialog that a stand-in for the user answers in place of its loop (begins:
// the answering starts; else it has ended). Meanwhile it stands on the screen as if shown.
void PresentDialogAnsweredInPlace(QWidget* w, bool begins);
// The dialogs being answered so now, the innermost last.
const std::vector<QPointer<QWidget>>& DialogsAnsweredInPlace();
// Whether a window stands on the screen: shown and not minimised, or answered in place.
bool StandsOnScreen(const QWidget* w);
// Whether windows are placed on the screen: always, except while a stand-in answers in place
// on a screen that stands for none (the offscreen platform without a fixed virtual screen).
bool PlacementApplies();
// The frame the window system gives the window: its own once it has been framed, else the main
// window's, else a title bar of 20 pixels.
QMargins FrameMarginsOf(const QWidget* w);

// Titles (platform/ui/window_titles.cpp). The width a window needs, frame included, for its
// title bar to show the title whole.
int TitleBarWidthFor(const QString& title);
// A window of its own is made as wide as its title needs, where the work area allows (message
// boxes size themselves: they get the room in their layout).
void WidenForTitle(QWidget* w);
// The width the window has as it shows: its own once sized, else what its layout asks, within
// its limits.
int WidthAsShown(const QWidget* w);

// Who is told of an edit field of a template that no declaration names when the field rules
// name nobody (FieldRules::undeclared): without either, the field goes unchecked.
std::function<void(int templateId, int controlId)>& UndeclaredFieldFallback();

}  // namespace ui
