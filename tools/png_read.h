// Reading PNG files into RGBA images.
#pragma once

#include <cstddef>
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

// The largest block of memory the decoder is given. stb_image inflates the
// image data into a buffer it doubles until the data ends, whatever the
// header declared, and makes room for a chunk as long as it declares, so a
// small file (whose data expands 1,000 to 1 at most) could take gigabytes.
// The largest picture read, 8192 × 8192 at 16 bits per channel with alpha,
// inflates to 512 MiB and a filter byte per row; stb guesses that size and,
// for an interlaced one a little larger, doubles it once. Any request beyond
// twice that, with 1 MiB of slack, is refused.
inline constexpr std::size_t kMaxDecodeBlock =
    2 * (std::size_t{kMaxPngSide} * kMaxPngSide * 8 + kMaxPngSide) + (std::size_t{1} << 20);

// The file's picture as 8-bit RGBA (grey, palette and 16-bit PNGs are
// converted), or nothing with the reason in `error`.
std::optional<Image> read_png(const std::filesystem::path& path, std::string& error);

// The same for the bytes of a PNG file already in memory.
std::optional<Image> decode_png(std::string_view bytes, std::string& error);

}  // namespace pickscope
