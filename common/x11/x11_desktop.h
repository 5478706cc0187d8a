// Finding and measuring top-level windows on an X11 display through libxcb,
// shared by the scanner and the window probe.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace x11 {

// libxcb hands replies and errors over in malloc'd memory.
struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// A connection to the display that DISPLAY names, closed when destroyed.
class Display {
 public:
  // Throws std::runtime_error naming the display when it cannot be opened.
  Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  xcb_connection_t* connection() const { return connection_; }
  // The screen that DISPLAY names.
  const xcb_screen_t& screen() const { return *screen_; }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};

// "BadWindow (3): no such window": the X error's name and code, and its
// usual cause for a vanished window.
std::string describe_error(const xcb_generic_error_t& error);

// The error of a request whose reply did not come: the server's error, or the
// connection's own when it broke.
std::string describe_failure(const Display& display, const xcb_generic_error_t* error);

// The atom of a name that exists on the server, or XCB_ATOM_NONE.
xcb_atom_t existing_atom(const Display& display, std::string_view name);

// The first top-level window titled exactly `title` (UTF-8): the window
// manager's clients from the topmost down (_NET_CLIENT_LIST_STACKING), then
// the root window's children from the topmost down, which are the top-level
// windows when no window manager runs. A window's title is its UTF-8
// _NET_WM_NAME, or else its legacy WM_NAME (Latin-1 when of type STRING).
// Throws std::runtime_error when the connection broke during the search.
std::optional<xcb_window_t> find_window(const Display& display, std::string_view title);

// Where a window's contents lie: the root-window coordinates of its top left
// inner corner and its size without the border.
struct Geometry {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Nothing when the window no longer exists; throws std::runtime_error when
// the connection broke, as find_window does.
std::optional<Geometry> window_geometry(const Display& display, xcb_window_t window);

// The widths of the frame that the window manager draws around a window.
struct FrameExtents {
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  std::uint32_t top = 0;
  std::uint32_t bottom = 0;
};

// The window manager's _NET_FRAME_EXTENTS; none without a frame.
FrameExtents frame_extents(const Display& display, xcb_window_t window);

}  // namespace x11
