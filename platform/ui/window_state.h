#pragma once
// The state the window system gives a top-level window (normal, minimised, maximised, full
// screen) and what the program may do to its size, place and limits under it
// (platform/ui/window_state.cpp).
//
// The window system owns the state: a maximised or full-screen window has the size its state
// gives it. The program never sizes, places or limits such a window against it: the re-fit into
// the work area and the size limits leave it alone, and a command of the user's that sizes a
// window first brings it back to normal. A change of state the user makes with the window
// system's boxes reaches the window's procedure as WM_SYSCOMMAND; a window that refuses it
// (returns without the default handling) is put back as it was.
#include <cstdint>
#include <functional>

namespace ui {

class Window;

// WM_SYSCOMMAND's commands for a change of state.
inline constexpr std::uintptr_t SC_MINIMIZE = 0xF020;
inline constexpr std::uintptr_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uintptr_t SC_RESTORE = 0xF120;

// Whether the top-level window that `w` lies in is maximised or full screen.
bool IsMaximisedOrFullScreen(const Window& w);

// A command of the user's that sets the size of the top-level window `w` lies in: when that
// window is maximised or full screen, it is brought back to normal and `size` runs once the
// window system has done so (true is returned); otherwise nothing is done and false returned,
// and the caller sizes the window now.
bool SizeAfterBackToNormal(Window& w, std::function<void()> size);

// While kept, the top-level window offers neither minimise nor maximise where the window system
// lets the program say so; on the toolkit's Wayland platform, whose own title bar offers both
// whatever is asked, that title bar is taken away while the window is at its normal size. A
// change of state made anyway goes to the window's procedure as ever; one the procedure refuses
// is put back once. Imposed again while kept, it is taken, and nothing more is put back until kept
// ends by `false`; so is the normal state a window the manager sized below its least size on X
// is brought back to (every window is, kept or not).
void KeepWindowState(Window& w, bool keep);

// Whether the window system keeps a window within the size limits the program tells it. On the
// toolkit's Wayland platform it does not: the compositor's keys, buttons and tiling configure any
// size, and a window there holds a least size only (UpdateSizeLimits drops the greatest).
bool WindowSystemHoldsSizeLimits();

}  // namespace ui
