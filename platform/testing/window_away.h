#pragma once
// Test hooks for a top-level window that the window system stops showing and shows again (an
// unmap for another desktop, a minimise), under the offscreen platform, where no window manager
// takes a window away.
namespace ui {
class Window;
}

namespace testhooks {

// The top-level window holding `window` is no longer shown: no longer exposed, and handed the
// expose that says so, as the window system's unmap gives it (a desktop switched, a minimise,
// the desktop shown). The window stays open and visible to the program.
void TakeWindowFromScreen(ui::Window& window);
// The window system's word that that window is minimised (nothing unmaps it here).
void MinimiseAsTheWindowSystem(ui::Window& window);
// That window shown again: in its normal state, exposed, and handed the expose.
void ShowWindowAgain(ui::Window& window);

}  // namespace testhooks
