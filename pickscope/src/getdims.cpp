/*
 * Turns a window rectangle into scaled dimensions, picks a layout row by them, and works out which
 * part of an area a capture covers. scale_placement yields a truncated and a rounded size, and
 * select_layout tries them in that order. Nothing here keeps state; results pass from step to step
 * as values.
 */
#include "getdims.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pickscope {
namespace {

// Truncation toward zero that saturates at the int32 range; NaN gives 0.
std::int32_t saturating_trunc(float v) {
  if (std::isnan(v)) return 0;
  // Casting an out-of-range float to an integer is undefined, so the limits are tested first.
  // 2147483648.0f is 2^31, one past the int32 maximum; -2^31 itself fits, hence the strict
  // comparison below.
  if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::optional<SelectedLayout> layout_of(const LayoutTable& table, WindowSize size) {
  const std::optional<BarLayout> layout = find_layout(table, size_key(size.width, size.height));
  if (!layout) return std::nullopt;
  return SelectedLayout{size, *layout};
}

}  // namespace

WindowDims scale_placement(const EdgeRect& normal_position, std::uint32_t dpi) {
  const float scale = static_cast<float>(dpi) / 96.0f;
  const float left = static_cast<float>(normal_position.left) * scale;
  const float top = static_cast<float>(normal_position.top) * scale;
  const float right = static_cast<float>(normal_position.right) * scale;
  const float bottom = static_cast<float>(normal_position.bottom) * scale;
  // Subtracts the scaled edges before any truncation. At dpi 120, edges 0 and 1230 become 0 and
  // 1537.5: width 1537, rounded 1538.
  const float width = right - left;
  const float height = bottom - top;
  return {saturating_trunc(left), saturating_trunc(top), saturating_trunc(width), saturating_trunc(height),
          WindowSize{saturating_trunc(std::round(width)), saturating_trunc(std::round(height))}};
}

std::optional<SelectedLayout> select_layout(const LayoutTable& table, const WindowDims& dims) {
  if (auto selected = layout_of(table, {dims.width, dims.height})) return selected;
  if (dims.rounded) return layout_of(table, *dims.rounded);
  return std::nullopt;
}

CaptureRequest capture_request_for(std::int32_t measured_width) {
  constexpr std::int32_t kBarCaptureHeight = 200;
  return {0, 0, measured_width == 1536 ? 1920 : measured_width, kBarCaptureHeight};
}

Rect capture_part(const CaptureRequest& request, std::int64_t left, std::int64_t top, std::int64_t width,
                  std::int64_t height) {
  // Intersects in 64 bits, so request.x + request.width cannot overflow. For a request of 1920 by
  // 200 at the origin, a 100 by 100 area at (1900, 150) gives {1900, 150, 20, 50}.
  const std::int64_t x0 = std::max<std::int64_t>(left, request.x);
  const std::int64_t y0 = std::max<std::int64_t>(top, request.y);
  const std::int64_t x1 = std::min<std::int64_t>(left + width, std::int64_t{request.x} + request.width);
  const std::int64_t y1 = std::min<std::int64_t>(top + height, std::int64_t{request.y} + request.height);
  // Must precede the casts: a negative extent would wrap to a huge unsigned value.
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<std::uint32_t>(x0 - request.x), static_cast<std::uint32_t>(y0 - request.y),
          static_cast<std::uint32_t>(x1 - x0), static_cast<std::uint32_t>(y1 - y0)};
}

}  // namespace pickscope
