// A window system that serves one stored picture as the game window, for the
// maintainer tools and the tests.
#pragma once

#include <optional>

#include "getdims.h"
#include "image_ops.h"
#include "platform.h"

namespace pickscope {

struct StoredWindow {
  EdgeRect normal_position;  // the restored window rectangle, before DPI scaling
  std::uint32_t dpi = 96;
  Image content;  // what the client area shows, from its top-left corner
};

class StoredWindowSystem : public WindowSystem {
 public:
  // Without a window, every lookup finds nothing.
  explicit StoredWindowSystem(std::optional<StoredWindow> window) : window_(std::move(window)) {}

  std::optional<WindowDims> get_dims(std::string_view title) override;
  std::optional<WindowHandle> find_game_window(std::string_view title) override;
  // The requested area of the content by the crop rule: what lies outside
  // the content is left out, and all that is given was read.
  CapturedPixels capture_window_area(WindowHandle window, const CaptureRequest& request) override;

 private:
  std::optional<StoredWindow> window_;
};

}  // namespace pickscope
