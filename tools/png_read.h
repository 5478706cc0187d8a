// Reading PNG files into RGBA images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "image.h"

namespace pickscope {

// The widest and highest picture decoded: an 8192 × 8192 one takes 256 MiB
// as RGBA. Checked from the PNG header, before anything is decoded.
inline constexpr std::uint32_t kMaxPngSide = 8192;

// The file's picture as 8-bit RGBA (grey, palette and 16-bit PNGs are
// converted), or nothing with the reason in `error`.
std::optional<Image> read_png(const std::filesystem::path& path, std::string& error);

// The same for the bytes of a PNG file already in memory.
std::optional<Image> decode_png(std::string_view bytes, std::string& error);

}  // namespace pickscope
