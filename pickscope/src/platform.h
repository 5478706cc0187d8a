// The three steps of a scan that talk to the window system. The scan's main
// flow (scan.h) is written against this interface; Windows and X11 implement
// it for real (windows_system.h, x11_system.h), the tools and tests with a
// stored picture (stored_window.h) or in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "image.h"

namespace pickscope {

// A window size in pixels.
struct WindowSize {
  std::int32_t width = 0;
  std::int32_t height = 0;

  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The game window's position and size after DPI scaling.
struct WindowDims {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;  // truncated: the size that names the layout row
  std::int32_t height = 0;
  // The scaled size rounded to nearest; absent where nothing is scaled.
  // Windows hands a DPI-unaware process rounded logical coordinates at some
  // scales (175 %), so truncating can lose a pixel that rounding restores.
  std::optional<WindowSize> rounded = std::nullopt;
};

// The part of the window's client area to capture.
struct CaptureRequest {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Captured pixels: rows top to bottom, bytes R, G, B, A per pixel.
struct CapturedPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
  // In the capture's coordinates: the part that shows the window's client
  // area, and the part of that whose pixels could be read. Everything else
  // is zero. The scan judges these against the portraits it must cut.
  Rect client_area{};
  Rect read_area{};
};

// An opaque window handle (an HWND on Windows).
using WindowHandle = std::uintptr_t;

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Measures the window with this exact title; nothing when it is not found or
  // its placement cannot be read.
  virtual std::optional<WindowDims> get_dims(std::string_view title) = 0;
  // Looks the window up again for its handle; nothing when it is not found.
  virtual std::optional<WindowHandle> find_game_window(std::string_view title) = 0;
  // Captures the requested area of the window's client area. Throws FatalError
  // (fatal.h) carrying the failing call's error code.
  virtual CapturedPixels capture_window_area(WindowHandle window, const CaptureRequest& request) = 0;
};

}  // namespace pickscope
