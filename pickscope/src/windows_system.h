// The window system of a Windows desktop: finds, measures and captures the
// game window through user32, gdi32 and shcore.
#pragma once

#include "platform.h"

namespace pickscope {

class WindowsSystem final : public WindowSystem {
 public:
  // FindWindowA, then the window's normal (restored) placement scaled by its
  // DPI. Must run before the process declares any DPI awareness, since the
  // coordinates Windows reports depend on it.
  std::optional<WindowDims> get_dims(std::string_view title) override;

  // FindWindowW with the title in UTF-16.
  std::optional<WindowHandle> find_game_window(std::string_view title) override;

  // Prints the client area into a bitmap (PrintWindow, so a covered or
  // off-screen window is captured too), copies the requested area into a
  // bitmap of the requested size and reads it back top-down as R, G, B, A.
  // Switches the process to per-monitor DPI awareness first.
  CapturedPixels capture_window_area(WindowHandle window, const CaptureRequest& request) override;
};

}  // namespace pickscope
