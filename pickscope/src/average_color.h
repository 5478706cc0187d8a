// The colour half of a portrait's fingerprint: the mean colour of vertical
// strips of the portrait shrunk to fit into 8 × 8 pixels. The hash half and
// the matching are in hero_matcher.h.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

namespace pickscope {

struct FittedSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const FittedSize&, const FittedSize&) = default;
};

// The largest size with the image's proportions that fits into 8 × 8 pixels,
// each side rounded half away from zero and at least 1.
FittedSize fit_into_8x8(std::uint32_t width, std::uint32_t height);

// Separable three-lobe Lanczos resampling: a vertical pass kept in single
// precision without clamping, then a horizontal pass clamped to 0 to 255 and
// rounded half away from zero. All four channels are filtered alike.
Image resample_lanczos3(const Image& image, std::uint32_t width, std::uint32_t height);

// Mean red, green and blue of each of `strip_count` vertical strips of the
// fitted portrait, from left to right: 3 × `strip_count` values. Throws
// FatalError when the fitted portrait is narrower than `strip_count` pixels
// (or `strip_count` is 0), which no portrait of the layout table is.
std::vector<std::uint64_t> strip_average_colors(const Image& portrait, std::uint32_t strip_count);

}  // namespace pickscope
