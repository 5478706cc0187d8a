#include "stored_window.h"

#include <algorithm>

namespace pickscope {

std::optional<WindowDims> StoredWindowSystem::get_dims(std::string_view /*title*/) {
  if (!window_) return std::nullopt;
  return scale_placement(window_->normal_position, window_->dpi);
}

std::optional<WindowHandle> StoredWindowSystem::find_game_window(std::string_view /*title*/) {
  if (!window_) return std::nullopt;
  return WindowHandle{1};
}

CapturedPixels StoredWindowSystem::capture_window_area(WindowHandle /*window*/, const CaptureRequest& request) {
  const auto non_negative = [](std::int32_t v) { return static_cast<std::uint32_t>(std::max(v, 0)); };
  Image area = crop(window_->content, {non_negative(request.x), non_negative(request.y), non_negative(request.width),
                                       non_negative(request.height)});
  // The stored picture is all client area, and all of it can be read.
  const Rect whole{0, 0, area.width, area.height};
  return {area.width, area.height, std::move(area.rgba), whole, whole};
}

}  // namespace pickscope
