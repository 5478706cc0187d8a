// Reading PNG files into RGBA images.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "image_ops.h"

namespace pickscope {

// The file's picture as 8-bit RGBA (grey, palette and 16-bit PNGs are
// converted), or nothing with the reason in `error`.
std::optional<Image> read_png(const std::filesystem::path& path, std::string& error);

// The same for the bytes of a PNG file already in memory.
std::optional<Image> decode_png(std::string_view bytes, std::string& error);

}  // namespace pickscope
