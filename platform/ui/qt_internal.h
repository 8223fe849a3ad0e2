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
  std::map<std::uint32_t, std::unique_ptr<QTimer>> timers;
  // What ClientDc drew, shown under OnPaint's drawing.
  std::unique_ptr<draw::Image> surface;
};

// Whether a window object exists (constructed and not yet destroyed): controls whose widgets
// outlive their window (deleted later) check it before they send to it.
bool IsLiveWindow(const Window* w);

// Widget of a Window, found through the "qlmWindow" property on it or its ancestors.
Window* WindowOfWidget(const QWidget* w);
// The QWidget of a window (null before Create).
QWidget* WidgetOf(const Window* w);
// Control id of a dialog control widget ("qlmCtrlId" property), 0 when none.
int ControlIdOfWidget(const QWidget* w);

// Offers a queued message to the pre-translation chain and, when nobody consumed it, to the
// target's WindowProc. Returns the WindowProc result (0 when consumed).
std::intptr_t DispatchQueued(Message& msg);
// Whether the window is one of its own on the screen (a frame, a dialog, a floating frame), not
// a child inside another.
bool IsOwnWindow(const Window* w);
// Runs only the pre-translation chain; true when a window consumed the message.
bool PreTranslateChain(Message& msg);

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
// The visible window that owns a window of its own (null for the main window and when none
// shows).
QWidget* OwnerWindowOf(const QWidget* w);

// The flags of a frame or floating frame that has an owner: a window the window system keeps
// above its owner, with a title bar, the system menu, minimise, maximise and close boxes.
inline constexpr Qt::WindowFlags kOwnedFrameFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// The one way a top-level window shows: called (by an application-wide filter) as any window
// of its own is about to show, the toolkit's boxes and common dialogs included. It gives the
// window its owner (the modal dialog that runs, else the window that opened it, else the main
// window; never a hidden or destroyed one), places it with its frame inside the work area and
// makes sure it closes by Escape or its own control. In test runs it stops the test when a
// window would show without a visible owner or outside the work area.
void PresentTopLevel(QWidget* w);
// Installs the filter that runs PresentTopLevel (with the toolkit).
void InstallTopLevelRoutine();
// The same for a modal dialog that a script drives in place of showing (begins: its script
// starts; else it has ended), and for a message box answered by script.
void PresentScriptedDialog(QWidget* w, bool begins);
void NoteScriptedBox(Window* given, const std::string& caption);
// Who is told of a broken rule: the rules are checked only while a handler is installed (a
// program that drives the windows by script installs one), under the offscreen platform, or on
// a real display too once CheckTopLevelRules is on; the count is that of the windows checked.
void SetTopLevelRuleBreachHandler(std::function<void(const std::string&)> handler);
void CheckTopLevelRules(bool on);
int TopLevelWindowsShown();
// The frame the window system gives the window: its own once it has been framed, else the main
// window's, else a title bar of 20 pixels.
QMargins FrameMarginsOf(const QWidget* w);

// Titles (platform/ui/window_titles.cpp). The width a window needs, frame included, for its
// title bar to show the title whole.
int TitleBarWidthFor(const QString& title);
// A window of its own is made as wide as its title needs, where the work area allows (message
// boxes size themselves: they get the room in their layout).
void WidenForTitle(QWidget* w);
// What is wrong with a window's title (empty: nothing): none, a class's name, not in the
// user's language (unless declared in one language only), or cut by the window's width.
std::string TitleProblem(const QWidget* w);

// True when modal loops must not run: the dialogs, boxes and menus take scripted answers. Only
// a program that has turned the scripted answers on (SetScriptedAnswers) runs so, and only
// under the offscreen platform, where nobody could answer a modal loop; any other program runs
// its modal loops as on a screen.
bool ScriptedUi();
void SetScriptedAnswers(bool on);

// Who is told of an edit field of a template that no declaration names when the field rules
// name nobody (FieldRules::undeclared): without either, the field goes unchecked.
std::function<void(int templateId, int controlId)>& UndeclaredFieldFallback();

}  // namespace ui
