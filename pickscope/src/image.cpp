/*
 * Rectangle arithmetic and pixel copying that keep no state. The copy clamps its rectangle first,
 * so its row offsets stay inside a buffer of width × height × 4 bytes.
 */
#include "image.h"

#include <algorithm>
#include <cstring>

namespace pickscope {

Rect clamp_crop(std::uint32_t image_width, std::uint32_t image_height, const Rect& requested) {
  const std::uint32_t x = std::min(requested.x, image_width);
  const std::uint32_t y = std::min(requested.y, image_height);
  // Clamping the origin first keeps these subtractions from wrapping: in a 100-wide image, x 120
  // becomes x 100 with width 0.
  return {x, y, std::min(requested.width, image_width - x), std::min(requested.height, image_height - y)};
}

Rect intersect(const Rect& a, const Rect& b) {
  const std::uint64_t left = std::max(a.x, b.x);
  const std::uint64_t top = std::max(a.y, b.y);
  // Summed in 64 bits, because x + width near the 32-bit limit would wrap and lose the overlap.
  const std::uint64_t right = std::min(std::uint64_t{a.x} + a.width, std::uint64_t{b.x} + b.width);
  const std::uint64_t bottom = std::min(std::uint64_t{a.y} + a.height, std::uint64_t{b.y} + b.height);
  // Rectangles that only touch count as not meeting.
  if (right <= left || bottom <= top) return {};
  return {static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(right - left),
          static_cast<std::uint32_t>(bottom - top)};
}

Image crop(const Image& image, const Rect& requested) {
  constexpr std::size_t kChannels = 4;
  const Rect area = clamp_crop(image.width, image.height, requested);
  Image result{area.width, area.height, std::vector<std::uint8_t>(std::size_t{area.width} * area.height * kChannels)};
  const std::size_t row_bytes = std::size_t{area.width} * kChannels;
  for (std::uint32_t row = 0; row < area.height; ++row) {
    const std::size_t source = ((std::size_t{area.y} + row) * image.width + area.x) * kChannels;
    // An empty vector's data() may be null, which memcpy must not get even for zero bytes.
    if (row_bytes != 0) std::memcpy(result.rgba.data() + row * row_bytes, image.rgba.data() + source, row_bytes);
  }
  return result;
}

std::string size_text(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + "\u00D7" + std::to_string(height);
}

}  // namespace pickscope
