// CRC-32 as PNG chunks (and zlib, gzip) use it: the reflected polynomial
// 0xEDB88320, starting from and finished with all ones.
#pragma once

#include <cstdint>
#include <span>

namespace pickscope {

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace pickscope
