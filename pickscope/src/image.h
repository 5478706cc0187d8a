// Pictures and rectangles of pixels, and the crop rule: the bottom of the
// scanner, below the capture interface (platform.h), the cutting of the bar
// (image_ops.h), the PNG files (png.h) and the fingerprints (hero_matcher.h,
// average_color.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pickscope {

// 8-bit RGBA pixels, rows top to bottom.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4 bytes

  friend bool operator==(const Image&, const Image&) = default;
};

// A rectangle of pixels.
struct Rect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  bool empty() const { return width == 0 || height == 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The crop rule: the requested rectangle clamped to an image of the given
// size. The origin moves to at most the image's edge and the size shrinks to
// what is left, so the result may be empty but never reaches outside.
Rect clamp_crop(std::uint32_t image_width, std::uint32_t image_height, const Rect& requested);

// The overlap of two rectangles; empty when they do not meet.
Rect intersect(const Rect& a, const Rect& b);

// An independent copy of the image's pixels inside clamp_crop(requested).
Image crop(const Image& image, const Rect& requested);

// A size as messages write it: "1920×1080".
std::string size_text(std::uint32_t width, std::uint32_t height);

}  // namespace pickscope
