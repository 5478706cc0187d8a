#include "png.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "crc32.h"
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

std::uint8_t* put_u32(std::uint8_t* out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) *out++ = static_cast<std::uint8_t>(value >> shift);
  return out;
}

// Fills a chunk whose length field is at `chunk` and whose type and data
// end before `end`: its length and the CRC behind it. Gives the end of the CRC.
std::uint8_t* close_chunk(std::uint8_t* chunk, std::uint8_t* end) {
  const auto length = static_cast<std::uint32_t>(end - chunk - 8);
  put_u32(chunk, length);
  return put_u32(end, crc32({chunk + 4, length + 4}));
}

std::uint8_t* put_bytes(std::uint8_t* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// The zlib stream of the image data: filter "none" before each row and the
// rows as stored (uncompressed) deflate blocks. Filters and compression only
// pay for files kept; a scan rewrites its twelve files on every run and only
// a person checking a scan reads them, so storing wins: a 3840-wide strip
// deflates in milliseconds and stores in a fraction of one. Each block's
// bytes are added to the Adler-32 while still in cache.
class StoredZlib {
 public:
  static constexpr std::size_t kMaxBlock = 65535;

  // The stream's size for `raw` (at least one) bytes of filtered rows.
  static std::size_t size(std::size_t raw) { return 2 + block_count(raw) * 5 + raw + 4; }

  StoredZlib(std::uint8_t* out, std::size_t raw) : out_(out), raw_left_(raw) {
    *out_++ = 0x78;  // deflate, 32K window
    *out_++ = 0x01;  // no preset dictionary, fastest level; 0x7801 is a multiple of 31
  }

  void append(const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
      if (block_left_ == 0) open_block();
      const std::size_t take = std::min(length, block_left_);
      std::memcpy(out_, bytes, take);
      adler_.update(out_, take);
      out_ += take, bytes += take, length -= take, block_left_ -= take;
    }
  }

  // Writes the checksum; gives the end of the stream.
  std::uint8_t* finish() { return put_u32(out_, adler_.value()); }

 private:
  static std::size_t block_count(std::size_t raw) { return (raw + kMaxBlock - 1) / kMaxBlock; }

  void open_block() {
    const std::size_t size = std::min(kMaxBlock, raw_left_);
    raw_left_ -= size;
    *out_++ = raw_left_ == 0 ? 1 : 0;  // BFINAL on the last, BTYPE 00
    *out_++ = static_cast<std::uint8_t>(size);
    *out_++ = static_cast<std::uint8_t>(size >> 8);
    *out_++ = static_cast<std::uint8_t>(~size);
    *out_++ = static_cast<std::uint8_t>(~size >> 8);
    block_left_ = size;
  }

  std::uint8_t* out_;
  std::size_t raw_left_;
  std::size_t block_left_ = 0;
  Adler32 adler_;
};

}  // namespace

std::vector<std::uint8_t> encode_png(const Image& image) {
  if (image.width == 0 || image.height == 0) {
    throw FatalError("Failed to encode PNG", "the image has no pixels");
  }
  const std::size_t row = std::size_t{image.width} * 4;
  const std::size_t raw = (1 + row) * image.height;
  const std::size_t zlib = StoredZlib::size(raw);
  // A chunk holds at most 2^31 - 1 bytes, and this writer makes one IDAT.
  if (zlib > 0x7FFFFFFF) throw FatalError("Failed to encode PNG", "the image is too large");

  std::vector<std::uint8_t> png(8 + 25 + (12 + zlib) + 12);
  std::uint8_t* out = put_bytes(png.data(), "\x89PNG\r\n\x1A\n");

  std::uint8_t* chunk = out;
  out = put_bytes(chunk + 4, "IHDR");
  out = put_u32(out, image.width);
  out = put_u32(out, image.height);
  // 8 bits per channel, RGBA, deflate, adaptive filtering, no interlace.
  out = put_bytes(out, std::string_view("\x08\x06\x00\x00\x00", 5));
  out = close_chunk(chunk, out);

  chunk = out;
  StoredZlib stream(put_bytes(chunk + 4, "IDAT"), raw);
  constexpr std::uint8_t kFilterNone = 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    stream.append(&kFilterNone, 1);
    stream.append(image.rgba.data() + y * row, row);
  }
  out = close_chunk(chunk, stream.finish());

  chunk = out;
  out = close_chunk(chunk, put_bytes(chunk + 4, "IEND"));
  return png;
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
