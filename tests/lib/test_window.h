// A top-level window that shows a picture, for the tests that find, measure
// and capture windows: under Wine (tests/windows/test_window.cpp: a
// borderless window, like the game in windowed full-screen mode, whose outer
// rectangle is its client area) and under Xvfb (tests/x11/test_window.cpp:
// the picture is the window's background pixmap, which the server repaints
// on every exposure).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "image.h"
#include "png_read.h"

namespace testwindow {

struct TestWindowOptions {
  std::string title;  // UTF-8
  int x = 0;          // screen position of the window's top left corner
  int y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  pickscope::Image picture;  // drawn at the origin; the rest of the window is black
  // Windows: the window answers WM_NCCALCSIZE with an empty client area, so
  // its outer rectangle keeps the size above, as a minimised window's
  // restored one does.
  bool no_client_area = false;
  // X11: only the legacy WM_NAME, in Latin-1, instead of the UTF-8 _NET_WM_NAME.
  bool legacy_name_only = false;
};

// The constructor returns once the window is shown and painted; the
// destructor closes it, as a program closing its window would. Throws
// std::runtime_error.
class TestWindow {
 public:
  explicit TestWindow(const TestWindowOptions& options);
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow();

  // The HWND, or the X11 window's id.
  std::uintptr_t handle() const;
  // Shows another picture, as the game redraws its bar; returns once the
  // window holds it whole, so that a capture from then on sees it.
  void show(const pickscope::Image& picture);

 private:
  struct Native;  // the platform's part
  std::unique_ptr<Native> native_;
};

// A PNG file's picture, for a window to show. Throws std::runtime_error.
inline pickscope::Image load_picture(const std::filesystem::path& file) {
  std::string error;
  std::optional<pickscope::Image> picture = pickscope::read_png(file, error);
  if (!picture) throw std::runtime_error("cannot read " + file.string() + ": " + error);
  return std::move(*picture);
}

}  // namespace testwindow
