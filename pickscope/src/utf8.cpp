/*
 * Checks UTF-8 and UTF-16 text and turns UTF-8 into code points with their byte offsets. Both
 * UTF-8 functions step through the text by the length that one shared decoder returns for each
 * sequence, so checking and decoding follow the same rules. Nothing is kept between calls, and
 * malformed text is reported through the return value.
 */
#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace pickscope {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes the sequence starting at `at`, or nothing when it is malformed.
std::optional<Decoded> decode_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    // `smallest` is the lowest code point that needs this length: C0 AF decodes to 0x2F, which is
    // below 0x80 and refused as overlong.
    length = 2, code_point = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // Keeps the loop below inside the view; `at` must be less than the size.
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    code_point = code_point << 6 | (byte(at + i) & 0x3F);
  }
  if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{code_point, length};
}

}  // namespace

bool is_valid_utf16(std::wstring_view text) {
  const auto high = [](wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto low = [](wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (low(text[i])) return false;
    // The increment steps onto the low half of a pair, so the loop does not meet it again as a
    // lone one.
    if (high(text[i]) && (++i == text.size() || !low(text[i]))) return false;
  }
  return true;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // Library files are almost all ASCII: skip it eight bytes at a time.
    if (text.size() - at >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, text.data() + at, 8);
      // A set top bit marks a non-ASCII byte, and the test holds in either byte order.
      if ((chunk & 0x8080808080808080u) == 0) {
        at += 8;
        continue;
      }
    }
    const auto decoded = decode_at(text, at);
    if (!decoded) return false;
    at += decoded->length;
  }
  return true;
}

std::optional<std::vector<CodePointAt>> decode_utf8(std::string_view text) {
  std::vector<CodePointAt> code_points;
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = decode_at(text, at);
    if (!decoded) return std::nullopt;
    code_points.push_back({decoded->code_point, at});
    at += decoded->length;
  }
  return code_points;
}

}  // namespace pickscope
