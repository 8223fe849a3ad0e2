#pragma once
// The X window system as a user's tools read it (xprop), and keys and clicks given as a user's
// keyboard and mouse give them (xdotool), for the tests run by under_window_manager.sh.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace xdesk {

inline std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    ::pclose(p);
  }
  return out;
}

inline std::string Hex(std::uint64_t id) {
  std::ostringstream s;
  s << "0x" << std::hex << id;
  return s.str();
}

// The window ids an xprop line lists ("... window id # 0x1e00003, 0x2200007").
inline std::vector<std::uint64_t> WindowIds(const std::string& line) {
  std::vector<std::uint64_t> ids;
  for (std::size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2))
    ids.push_back(std::strtoull(line.c_str() + at, nullptr, 16));
  return ids;
}

inline std::uint64_t TransientFor(std::uint64_t id) {
  const auto ids = WindowIds(Output("xprop -id " + Hex(id) + " WM_TRANSIENT_FOR"));
  return ids.empty() ? 0 : ids.front();
}

inline std::vector<std::uint64_t> StackingBottomToTop() {
  return WindowIds(Output("xprop -root _NET_CLIENT_LIST_STACKING"));
}

inline std::uint64_t ManagerActiveWindow() {
  const auto ids = WindowIds(Output("xprop -root _NET_ACTIVE_WINDOW"));
  return ids.empty() ? 0 : ids.front();
}

// The window manager's frame around the window: left, right, top, bottom (empty while it has
// not framed it).
inline std::vector<int> FrameExtents(std::uint64_t id) {
  const std::string line = Output("xprop -id " + Hex(id) + " _NET_FRAME_EXTENTS");
  std::vector<int> v;
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return v;
  std::istringstream in(line.substr(eq + 1));
  for (std::string n; std::getline(in, n, ',');) v.push_back(std::atoi(n.c_str()));
  return v.size() == 4 ? v : std::vector<int>{};
}

// What xwininfo says of the window, and a number of it after `label` ("Width:", "Absolute
// upper-left X:"; -1 when it says none).
inline std::string WindowInfo(std::uint64_t id) { return Output("xwininfo -id " + Hex(id)); }
inline int WindowInfoNumber(const std::string& info, const std::string& label) {
  const std::size_t at = info.find(label);
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

// Where the server has a window and what the window manager says of its state.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  bool maximised = false;
  bool minimised = false;
  bool operator==(const Placement&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Placement& p) {
  return out << p.width << "x" << p.height << "+" << p.x << "+" << p.y << (p.maximised ? " maximised" : "")
             << (p.minimised ? " minimised" : "");
}

inline Placement PlacementOf(std::uint64_t id) {
  const std::string info = WindowInfo(id);
  const std::string state = Output("xprop -id " + Hex(id) + " _NET_WM_STATE");
  Placement p;
  p.x = WindowInfoNumber(info, "Absolute upper-left X:");
  p.y = WindowInfoNumber(info, "Absolute upper-left Y:");
  p.width = WindowInfoNumber(info, "Width:");
  p.height = WindowInfoNumber(info, "Height:");
  p.maximised = state.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos &&
                state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
  p.minimised = state.find("_NET_WM_STATE_HIDDEN") != std::string::npos;
  return p;
}

// How many windows show on the screen now, the window manager's passing words (the desktop's
// name as it switches) among them.
inline std::size_t ShownWindowCount() {
  std::istringstream ids(Output("timeout 60 xdotool search --onlyvisible --class ''"));
  std::size_t count = 0;
  for (std::string line; std::getline(ids, line);) count += line.empty() ? 0 : 1;
  return count;
}

// The map state the server gives the window ("IsViewable", "IsUnMapped", "IsUnviewable").
inline std::string MapState(std::uint64_t id) {
  const std::string info = WindowInfo(id);
  const std::size_t at = info.find("Map State: ");
  if (at == std::string::npos) return {};
  const std::size_t end = info.find('\n', at);
  return info.substr(at + 11, end - at - 11);
}

// The title the window manager shows for the window (_NET_WM_NAME, UTF-8; empty when none).
inline std::string WindowTitle(std::uint64_t id) {
  const std::string line = Output("LC_ALL=C.UTF-8 xprop -notype -id " + Hex(id) + " _NET_WM_NAME");
  const std::size_t open = line.find('"');
  const std::size_t close = line.rfind('"');
  if (open == std::string::npos || close == open) return {};
  // xprop writes the bytes it does not print as \ooo, a quote or backslash as \" and \\.
  std::string title;
  for (std::size_t i = open + 1; i < close; ++i) {
    if (line[i] == '\\' && i + 3 < close && line[i + 1] >= '0' && line[i + 1] <= '7') {
      title += static_cast<char>((line[i + 1] - '0') * 64 + (line[i + 2] - '0') * 8 + (line[i + 3] - '0'));
      i += 3;
    } else if (line[i] == '\\' && i + 1 < close) {
      title += line[++i];
    } else {
      title += line[i];
    }
  }
  return title;
}

// One xdotool command ("mousemove 10 20 mousedown 1", "key Escape", "set_desktop 1").
// A minute bounds a "--sync" that waits for what never comes (a window manager gone), not a
// time the tests count on.
inline void Xdo(const std::string& args) { std::system(("timeout 60 xdotool " + args + " >/dev/null 2>&1").c_str()); }
inline void TypeKey(const std::string& key) { Xdo("key " + key); }
inline void ClickScreenAt(int x, int y) { Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"); }
// A click at (x, y) of the window `id` where the X server has it, which a busy program may not
// know yet while the window manager places the window.
inline void ClickWindowAt(std::uint64_t id, int x, int y) {
  std::system(("timeout 60 xdotool mousemove --window " + Hex(id) + " " + std::to_string(x) + " " + std::to_string(y) +
               " click 1 >/dev/null 2>&1").c_str());
}

// Whether a window manager runs on the display (under_window_manager.sh --no-window-manager
// starts none).
inline bool WindowManagerRuns() {
  return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
}

}  // namespace xdesk
