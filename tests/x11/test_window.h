// A top-level X11 window that shows a picture, for the tests that find,
// measure and capture windows under Xvfb. The picture is the window's
// background pixmap, so the server itself repaints it on every exposure and
// no event loop is needed.
#pragma once

#include <xcb/xcb.h>

#include <string>

#include "image_ops.h"

namespace x11test {

struct TestWindowOptions {
  std::string title;  // UTF-8
  int x = 0;          // root position of the window's top left corner
  int y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  pickscope::Image picture;  // drawn at the origin; the rest of the window is black
  // Only the legacy WM_NAME, in Latin-1, instead of the UTF-8 _NET_WM_NAME.
  bool legacy_name_only = false;
};

// Opens its own connection; the constructor returns once the window is mapped
// and painted, the destructor closes it. Throws std::runtime_error.
class TestWindow {
 public:
  explicit TestWindow(const TestWindowOptions& options);
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow();

  xcb_window_t id() const { return window_; }
  // Shows another picture, as the game redraws its bar; returns once it is
  // painted.
  void show(const pickscope::Image& picture);
  // Destroys the window now, as a program closing it would.
  void close();

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t window_ = XCB_NONE;
  int screen_number_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

}  // namespace x11test
