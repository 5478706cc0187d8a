// Pictures and working directories for the scanner's tests.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "image_ops.h"

namespace pickscope::testing {

using Rgba = std::array<std::uint8_t, 4>;

// A picture whose pixel (x, y) is paint(x, y).
inline Image draw(std::uint32_t width, std::uint32_t height, const std::function<Rgba(std::uint32_t, std::uint32_t)>& paint) {
  // Rows follow each other without padding, four bytes to a pixel. The width is widened first so
  // that the product is not computed in 32 bits.
  Image image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgba pixel = paint(x, y);
      std::copy(pixel.begin(), pixel.end(), image.rgba.begin() + (std::size_t{y} * width + x) * 4);
    }
  }
  return image;
}

inline Image uniform(std::uint32_t width, std::uint32_t height, const Rgba& color) {
  return draw(width, height, [&](std::uint32_t, std::uint32_t) { return color; });
}

// The caller must keep x below the width and y below the height, as the position is not checked.
inline Rgba pixel_at(const Image& image, std::uint32_t x, std::uint32_t y) {
  Rgba pixel;
  std::copy_n(image.rgba.begin() + (std::size_t{y} * image.width + x) * 4, 4, pixel.begin());
  return pixel;
}

// A fresh empty directory that is the working directory while this lives.
class ScratchDirectory {
 public:
  // The old directory is saved in the initialiser, before the body changes it.
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    std::random_device seed;
    // The random number keeps test processes that run at the same time out of each other's files.
    path_ = std::filesystem::temp_directory_path() / ("pickscope-test-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    // Leaves the directory before deleting it, since Windows does not remove a process's current
    // directory. The error code overload reports a failed removal without throwing from the
    // destructor.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the same directory a second time.
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace pickscope::testing
