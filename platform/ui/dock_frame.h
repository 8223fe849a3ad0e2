#pragma once
// A frame window that lives inside a host window (docked: a child filling the host's client
// area and following its size) or on its own (floating: a top-level window with a title bar).
// It keeps its menu bar, accelerators and client panes in both states; the host never changes.
//
// Floating, the frame is owned by the main window and lies where it lay docked (below the main
// window's bars); its close box and Escape dock it (OnDockRequest), or hide it when
// SetCloseEnabled(true); keys that its own windows leave unhandled are offered to the host's
// top-level window (the main frame), as they are while docked.
#include <cstdint>
#include <string>

#include "platform/ui/frame.h"

namespace ui {

class DockFrame : public Frame {
 public:
  DockFrame();
  ~DockFrame() override;

  // Creates the frame docked in host, with the menu, accelerators and title of resourceId
  // (0: none) and no status bar; OnCreate and OnCreateClient run as for LoadFrame. False when
  // host has no window or the creation failed.
  bool CreateDocked(Window* host, std::uint32_t resourceId, CreateContext* context = nullptr);

  // Makes the frame a child of the host at (0, 0) with the host's client size.
  void Dock();
  // Makes the frame a top-level window, shown: where it floated last, else over the place the
  // host has on the screen, with the host's client size (at least 100 x 100), title bar
  // included. A frame with a menu bar is titled as the bar reads ("Analysis / Video").
  void Float();
  // The names of its menu bar's menus, as a title shows them ("Hypnogram / Trend graph"; empty
  // without a menu bar).
  std::string NameOfMenuBar() const;
  // The floating frame's close box or Escape: the owner docks it its own way (the states that
  // follow the docking); the default docks it.
  virtual void OnDockRequest() { Dock(); }
  bool IsDocked() const { return docked_; }
  Window* Host() const { return host_; }

  // Whether the floating frame's close box hides it instead of docking it (default: no).
  void SetCloseEnabled(bool enable);
  bool IsCloseEnabled() const { return closeEnabled_; }

  void OnClose() override;
  bool PreTranslateMessage(Message& msg) override;

  // Platform internal: the docked frame follows the host's size.
  void FitToHost();

 private:
  Window* host_ = nullptr;
  bool docked_ = true;
  bool closeEnabled_ = false;
  Rect floatedAt_{};  // the floating window's place when it last docked (empty: never floated)
  struct Follower;
  Follower* follower_ = nullptr;  // owned
};

}  // namespace ui
