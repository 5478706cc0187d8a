// The window system of an X11 desktop (or of XWayland under a Wayland
// session): finds, measures and captures the game window through libxcb.
#pragma once

#include <memory>

#include "platform.h"

namespace x11 {
class Display;
}

namespace pickscope {

class X11System final : public WindowSystem {
 public:
  // Connects to the display on first use: a missing display is a fatal error
  // of the scan, not an absent window.
  X11System();
  X11System(const X11System&) = delete;
  X11System& operator=(const X11System&) = delete;
  ~X11System() override;

  // The first top-level window with the exact title (x11::find_window),
  // measured by its own size in pixels at its root-window position. X11 does
  // not virtualise DPI, so the scale is 1.
  std::optional<WindowDims> get_dims(std::string_view title) override;

  // The same lookup.
  std::optional<WindowHandle> find_game_window(std::string_view title) override;

  // Reads the requested area from the off-screen pixmap that a compositing
  // manager keeps for the window (or for the frame around it), so a covered
  // window is captured too; without one, from the window itself, where only
  // what is on screen can be read. Pixels read have alpha 255 (24-bit visuals
  // carry none); the rest of the request stays zero, as on Windows where the
  // copy does not reach. Which part shows the window and which part was read
  // is told with the pixels; reading nothing is not an error here.
  CapturedPixels capture_window_area(WindowHandle window, const CaptureRequest& request) override;

 private:
  const x11::Display& display();

  std::unique_ptr<x11::Display> display_;
};

}  // namespace pickscope
