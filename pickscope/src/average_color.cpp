#include "average_color.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "fatal.h"

namespace pickscope {
namespace {

constexpr std::size_t kChannels = 4;

// sinc(t) × sinc(t / 3) for |t| < 3, in single precision. The sine is taken
// in double precision and rounded to single once, which gives the same value
// with every platform's maths library (their single-precision sines differ in
// the last bit now and then).
float lanczos3(float t) {
  const auto sinc = [](float x) {
    if (x == 0.0f) return 1.0f;
    const float a = x * 3.14159265f;
    return static_cast<float>(std::sin(static_cast<double>(a))) / a;
  };
  return std::fabs(t) < 3.0f ? sinc(t) * sinc(t / 3.0f) : 0.0f;
}

// The input positions that feed one output position, and their normalised
// weights.
struct Taps {
  std::uint32_t first = 0;
  std::vector<float> weights;
};

Taps taps_for(std::uint32_t input_length, std::uint32_t output_length, std::uint32_t output_index) {
  const float scale = static_cast<float>(input_length) / static_cast<float>(output_length);
  const float widening = std::max(1.0f, scale);
  const float support = 3.0f * widening;
  const float centre = (static_cast<float>(output_index) + 0.5f) * scale;
  // At least one input position contributes, even at the edges.
  const std::int64_t first =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(centre - support)), 0, std::int64_t{input_length} - 1);
  const std::int64_t end =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(centre + support)), first + 1, input_length);
  // Input pixel j covers [j, j + 1): its offset from the centre is j + 0.5 - centre.
  const float left_edge = centre - 0.5f;
  Taps taps{static_cast<std::uint32_t>(first), {}};
  float sum = 0.0f;
  for (std::int64_t j = first; j < end; ++j) {
    const float weight = lanczos3((static_cast<float>(j) - left_edge) / widening);
    taps.weights.push_back(weight);
    sum += weight;
  }
  for (float& weight : taps.weights) weight /= sum;
  return taps;
}

// Rounds half away from zero after clamping to the 8-bit range.
std::uint8_t to_channel(float value) { return static_cast<std::uint8_t>(std::round(std::clamp(value, 0.0f, 255.0f))); }

}  // namespace

FittedSize fit_into_8x8(std::uint32_t width, std::uint32_t height) {
  const double ratio = std::min(8.0 / width, 8.0 / height);
  const auto fit = [ratio](std::uint32_t side) {
    return static_cast<std::uint32_t>(std::max(1.0, std::round(side * ratio)));
  };
  return {fit(width), fit(height)};
}

Image resample_lanczos3(const Image& image, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t source_width = image.width;

  // Vertical pass: source_width × height, single precision, unclamped.
  std::vector<float> columns(std::size_t{source_width} * height * kChannels, 0.0f);
  for (std::uint32_t y = 0; y < height; ++y) {
    const Taps taps = taps_for(image.height, height, y);
    float* out = columns.data() + std::size_t{y} * source_width * kChannels;
    for (std::size_t i = 0; i < taps.weights.size(); ++i) {
      const std::uint8_t* in = image.rgba.data() + (taps.first + i) * source_width * kChannels;
      for (std::size_t v = 0; v < std::size_t{source_width} * kChannels; ++v) out[v] += in[v] * taps.weights[i];
    }
  }

  // Horizontal pass: width × height, clamped and rounded to 8 bits.
  Image result{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * kChannels)};
  for (std::uint32_t x = 0; x < width; ++x) {
    const Taps taps = taps_for(source_width, width, x);
    for (std::uint32_t y = 0; y < height; ++y) {
      const float* row = columns.data() + std::size_t{y} * source_width * kChannels;
      for (std::size_t c = 0; c < kChannels; ++c) {
        float sum = 0.0f;
        for (std::size_t i = 0; i < taps.weights.size(); ++i) sum += row[(taps.first + i) * kChannels + c] * taps.weights[i];
        result.rgba[(std::size_t{y} * width + x) * kChannels + c] = to_channel(sum);
      }
    }
  }
  return result;
}

std::vector<std::uint64_t> strip_average_colors(const Image& portrait, std::uint32_t strip_count) {
  if (portrait.width == 0 || portrait.height == 0) {
    throw FatalError("Portrait too small for colour strips", "it has no pixels");
  }
  const FittedSize fitted = fit_into_8x8(portrait.width, portrait.height);
  if (strip_count == 0 || fitted.width < strip_count) {
    throw FatalError("Portrait too small for colour strips",
                     std::to_string(fitted.width) + " columns for " + std::to_string(strip_count) + " strips");
  }
  const Image small = fitted == FittedSize{portrait.width, portrait.height}
                          ? portrait
                          : resample_lanczos3(portrait, fitted.width, fitted.height);

  const std::uint32_t strip_width = small.width / strip_count;
  std::vector<std::uint64_t> sums(std::size_t{strip_count} * 3, 0);
  std::vector<std::uint64_t> pixel_counts(strip_count, 0);
  for (std::uint32_t y = 0; y < small.height; ++y) {
    for (std::uint32_t x = 0; x < small.width; ++x) {
      const std::uint32_t strip = std::min(strip_count - 1, x / strip_width);
      const std::uint8_t* pixel = small.rgba.data() + (std::size_t{y} * small.width + x) * kChannels;
      for (std::size_t c = 0; c < 3; ++c) sums[strip * 3 + c] += pixel[c];
      ++pixel_counts[strip];
    }
  }
  // The last strip takes the columns left over by the integer strip width, so
  // each strip is divided by its own pixel count.
  for (std::size_t i = 0; i < sums.size(); ++i) sums[i] /= pixel_counts[i / 3];
  return sums;
}

}  // namespace pickscope
