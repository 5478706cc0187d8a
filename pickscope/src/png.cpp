#include "png.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fatal.h"
#include "file_io.h"

namespace pickscope {
namespace {

// Adler-32 of the zlib stream, 32 bytes per step: a block adds its byte sum
// to a, and 32 × a plus its position-weighted sum to b, which the compiler
// vectorises.
struct Adler32 {
  std::uint32_t a = 1;
  std::uint32_t b = 0;

  void update(const unsigned char* data, std::size_t length) {
    // The most bytes after which b cannot yet have overflowed.
    constexpr std::size_t kMaxRun = 5552 / 32 * 32;
    while (length > 0) {
      std::size_t run = std::min(length, kMaxRun);
      length -= run;
      for (; run >= 32; run -= 32, data += 32) {
        std::uint32_t sum = 0, weighted = 0;
        for (std::uint32_t i = 0; i < 32; ++i) {
          sum += data[i];
          weighted += (32 - i) * data[i];
        }
        b += 32 * a + weighted;
        a += sum;
      }
      for (; run > 0; --run, ++data) {
        a += *data;
        b += a;
      }
      a %= 65521;
      b %= 65521;
    }
  }
  std::uint32_t value() const { return (b << 16) | a; }
};

// zlib stream made of stored (uncompressed) deflate blocks. Deflating a
// 4K-wide strip takes milliseconds, storing it a fraction of one, and the
// files are read by no one but a person checking a scan.
unsigned char* store_as_zlib(unsigned char* data, int data_length, int* out_length, int /*quality*/) {
  constexpr std::size_t kMaxBlock = 65535;
  const auto length = static_cast<std::size_t>(data_length);
  const std::size_t blocks = length == 0 ? 1 : (length + kMaxBlock - 1) / kMaxBlock;
  const std::size_t total = 2 + blocks * 5 + length + 4;
  auto* out = static_cast<unsigned char*>(std::malloc(total));  // stb releases it with free
  if (out == nullptr) return nullptr;
  unsigned char* o = out;
  *o++ = 0x78;  // deflate, 32K window
  *o++ = 0x01;  // no preset dictionary, fastest level; 0x7801 is a multiple of 31
  Adler32 adler;
  for (std::size_t done = 0, block = 0; block < blocks; ++block) {
    const std::size_t size = std::min(kMaxBlock, length - done);
    *o++ = block + 1 == blocks ? 1 : 0;  // BFINAL, BTYPE 00
    *o++ = static_cast<unsigned char>(size);
    *o++ = static_cast<unsigned char>(size >> 8);
    *o++ = static_cast<unsigned char>(~size);
    *o++ = static_cast<unsigned char>(~size >> 8);
    std::memcpy(o, data + done, size);
    adler.update(o, size);
    o += size;
    done += size;
  }
  for (int shift = 24; shift >= 0; shift -= 8) *o++ = static_cast<unsigned char>(adler.value() >> shift);
  *out_length = static_cast<int>(total);
  return out;
}

// CRC-32 of the PNG chunks, eight bytes per step (slicing by eight).
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CrcTables make_crc_tables() {
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t t = 1; t < 8; ++t) {
    for (std::size_t n = 0; n < 256; ++n) tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFF];
  }
  return tables;
}

constexpr CrcTables kCrcTables = make_crc_tables();

unsigned int png_crc32(unsigned char* buffer, int length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  const unsigned char* p = buffer;
  std::size_t left = static_cast<std::size_t>(length);
  for (; left >= 8; left -= 8, p += 8) {
    const std::uint32_t low = crc ^ (p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
    const std::uint32_t high = p[4] | p[5] << 8 | p[6] << 16 | static_cast<std::uint32_t>(p[7]) << 24;
    crc = kCrcTables[7][low & 0xFF] ^ kCrcTables[6][(low >> 8) & 0xFF] ^ kCrcTables[5][(low >> 16) & 0xFF] ^
          kCrcTables[4][low >> 24] ^ kCrcTables[3][high & 0xFF] ^ kCrcTables[2][(high >> 8) & 0xFF] ^
          kCrcTables[1][(high >> 16) & 0xFF] ^ kCrcTables[0][high >> 24];
  }
  for (; left > 0; --left, ++p) crc = kCrcTables[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace
}  // namespace pickscope

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_ZLIB_COMPRESS pickscope::store_as_zlib
#define STBIW_CRC32 pickscope::png_crc32
#include <stb_image_write.h>

namespace pickscope {

std::vector<std::uint8_t> encode_png(const Image& image) {
  if (image.width == 0 || image.height == 0) {
    throw FatalError("Failed to encode PNG", "the image has no pixels");
  }
  // Filters only help a compressor; with stored blocks they are wasted work.
  stbi_write_force_png_filter = 0;
  int length = 0;
  const std::unique_ptr<unsigned char, decltype(&std::free)> png(
      stbi_write_png_to_mem(image.rgba.data(), 0, static_cast<int>(image.width), static_cast<int>(image.height), 4,
                            &length),
      &std::free);
  if (!png) throw FatalError("Failed to encode PNG", "out of memory");
  return {png.get(), png.get() + length};
}

void write_png(const std::filesystem::path& path, const Image& image) {
  std::string reason;
  try {
    if (const std::error_code error = write_file(path, encode_png(image))) reason = error.message();
  } catch (const FatalError& error) {
    reason = error.what();
  }
  if (!reason.empty()) throw FatalError("Failed to write PNG file", path.string() + ": " + reason);
}

}  // namespace pickscope
