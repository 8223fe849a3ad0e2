#pragma once
// How many ui::WaitCursor instances live now: the work under way asks for the busy cursor, which
// shows once a window is on the screen to show it over. For the platform's own files and the
// testing hooks.
namespace ui {
int WaitCursorDepth();
}  // namespace ui
