#pragma once
// Test hooks for the state the window system gives a top-level window and the program's re-fit
// of it (platform/ui/window_state.cpp, platform/ui/window_top_level.cpp).
#include <cstdint>
#include <string>

#include "platform/ui/geometry.h"

namespace ui {
class Window;
}

namespace testhooks {

// Whether the re-fit into the work area that follows the showing of the top-level window holding
// `window` is over (its times have all passed; true for a window never re-fitted).
bool RefitTimesOver(ui::Window& window);
// What the toolkit's own title bar does with a click on its maximise box (on the toolkit's
// Wayland platform it draws the title bar itself): the shown top-level window asks the window
// system for the maximised state, or to leave it. False when no such window shows.
bool ClickTitleBarMaximiseBox(std::uint64_t nativeId);
// The state the window system has given that window: "normal", "maximised", "full screen" or
// "minimised"; empty when no such window shows.
std::string AppliedWindowState(std::uint64_t nativeId);
// The client area of that window as the toolkit has it now, on the screen where it is known
// (empty when no such window shows).
ui::Rect ClientAreaOf(std::uint64_t nativeId);
// The corner of that window's frame (title bar included) in the screen coordinates the toolkit
// maps the window's points to (a control's place on the screen is counted from it).
ui::Point FrameCornerOnScreen(std::uint64_t nativeId);
// Whether that window shows the window system's (or the toolkit's) boxes to minimise and
// maximise it, as the program asks for them.
bool OffersMinimiseOrMaximise(std::uint64_t nativeId);
// How many times, since the first call, the toolkit has told that window it is not exposed (the
// window system's unmap; on Wayland also a frame whose call from the compositor came later than
// the toolkit waits for). The first call starts the count.
int NotExposedCount(std::uint64_t nativeId);
// How many times, since the first call, the toolkit has told a window of the program (no popup
// or tip) that a part of it is exposed, as the window system shows it or what covered it goes.
int ExposedCount();
// That window asked to draw itself whole again, as a change anywhere in it asks (false when no
// such window shows).
bool RedrawWhole(std::uint64_t nativeId);

}  // namespace testhooks
