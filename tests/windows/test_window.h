// A borderless top-level window that shows a picture in its client area, for
// the tests that find, measure and capture windows under Wine. Borderless, like
// the game in windowed full-screen mode, its outer rectangle is its client area
// (unless the options take the client area away).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace wintest {

// 8-bit RGBA, rows top to bottom.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// The path is UTF-8. Throws std::runtime_error when the file cannot be read as
// a PNG.
Picture load_png(const std::string& path);

struct TestWindowOptions {
  std::wstring title;
  int x = 0;  // screen position of the client area's top left corner
  int y = 0;
  int client_width = 0;
  int client_height = 0;
  Picture picture;  // drawn at the client origin; the rest of the client area is black
  // The window answers WM_NCCALCSIZE with an empty client area: its outer
  // rectangle keeps the size above, as a minimised window's restored one does.
  bool no_client_area = false;
};

// Owns a thread that creates the window and pumps its messages; the
// constructor returns once the window is shown, the destructor closes it.
class TestWindow {
 public:
  explicit TestWindow(const TestWindowOptions& options);
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow();

  HWND handle() const { return handle_; }
  // Shows another picture, as the game redraws its bar; returns once the
  // window holds it (a capture from then on sees it whole).
  void show(const Picture& picture);
  // Gives the window another size, as a player resizing the game does.
  void resize(int width, int height);

 private:
  std::thread thread_;
  HWND handle_ = nullptr;
};

}  // namespace wintest
