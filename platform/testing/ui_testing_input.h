#pragma once
// Testing hooks that deliver mouse and keyboard input to the toolkit's own widgets, as the
// window system does: the control under the pointer gets the press, the moves and the release
// and reacts as it would to the user (a scroll bar's arrow, trough and thumb; a time field's
// sections).
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ui/scroll_bar.h"
#include "platform/ui/window.h"

namespace testhooks {

// A left-button press and release at a point of a window's client area, delivered to the
// innermost widget there. False when the window has no widget or the point lies outside it.
bool MouseClick(ui::Window& window, ui::Point point);
// A left-button press at `from`, moves in a few steps with the button held, and the release at
// `to` (client points of the window), all to the widget the press went to.
bool MouseDrag(ui::Window& window, ui::Point from, ui::Point to);
// A left-button press and release on the middle of a tool bar's button for a command, as the
// user clicks it (the button sends the command to its frame). False when the bar shows no such
// button or it is greyed.
bool ClickToolBarButton(ui::Window& toolBar, std::uint32_t command);

// A turn of the mouse wheel (`delta` in the system's units: 120 a notch, negative towards the
// user) with the pointer at a point of a window's client area, handed to the window system as
// the user's turn is: the toolkit finds the window and the widget under the pointer and the
// turn takes the program's whole input path (pre-translation, the widget, its parents). False
// when the window is not shown or the point lies outside it.
bool TurnWheel(ui::Window& window, ui::Point point, int delta);
// The same turn with the pointer on the middle of a control of a dialog or bar (a list, ...).
bool TurnWheelOverControl(ui::Window& host, int controlId, int delta);

// The parts of a horizontal scroll bar that a click reaches.
enum class ScrollBarPart { LeftArrow, RightArrow, TroughLeft, TroughRight, Thumb };
// The middle of a part in the bar's client coordinates, as the toolkit lays it out now;
// {-1, -1} when the bar has no such part (no room, or no trough on that side of the thumb).
ui::Point ScrollBarPartPoint(ui::ScrollBar& bar, ScrollBarPart part);

// The middle of the part of control `controlId` of `host` that acts again while the left button
// holds it, in `host`'s client coordinates, as the toolkit lays it out now: a slider's groove
// right of its thumb, a spin box's up arrow, the down arrow of a list's scroll bar, a tab
// strip's right scroll arrow. Nothing when the control shows no such part.
std::optional<ui::Point> RepeatingPartOf(ui::Window& host, int controlId);

// The time the toolkit's controls keep while a button holds them: each timer that the sliders,
// scroll bars, spin boxes and repeating buttons inside a window (or inside its control
// `controlId`, 0 for the whole window) have armed runs out once, as its expiry would (a held
// groove or arrow repeats by one step). How many were armed.
int RunOutControlTimers(ui::Window& host, int controlId = 0);
// How many such timers are armed now (none runs out).
int ArmedControlTimers(ui::Window& host, int controlId = 0);

// Keys to a time or date field (a date-time control) of a shown dialog, as the user gives them:
// the dialog's window made active, a click at the left of the field's text, with selectAll
// Ctrl+A, one key per character of the text (":" with Shift), then Return when `commit`; all
// through the window system's input path (shortcuts, focus, the focused control). False when
// no such control is shown or the window went away while typing.
bool TypeIntoTimeField(ui::Window& host, int controlId, std::string_view text, bool selectAll, bool commit = false);

}  // namespace testhooks
