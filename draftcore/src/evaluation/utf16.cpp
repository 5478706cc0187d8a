/*
 * Converts text between UTF-8 and UTF-16 and answers two questions about UTF-8 text: whether it is
 * all ASCII, and how many UTF-16 units it takes. Both converters write through a bare output
 * pointer and return its end, so the caller provides the room beforehand. Each tries a block of
 * ASCII first and falls back to one character at a time.
 */
#include "evaluation/utf16.h"

#include <cstdint>
#include <cstring>

#include "simd.h"

namespace draftcore {
namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The eight bytes at `p` when all are ASCII.
bool ascii_word(const char* p, std::uint64_t& word) {
  // Copied rather than read through a cast pointer, since `p` may have any alignment.
  std::memcpy(&word, p, sizeof word);
  return (word & kHighBits) == 0;
}

bool is_high_surrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool is_low_surrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace

bool is_ascii(std::string_view text) {
  std::size_t i = 0;
  for (std::uint64_t word; i + 8 <= text.size(); i += 8)
    if (!ascii_word(text.data() + i, word)) return false;
  // At most seven bytes are left here; empty text counts as ASCII.
  for (; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  return true;
}

std::size_t utf16_length(std::string_view utf8) {
  // A unit for every byte that starts a character, and one more for each
  // four-byte one (a surrogate pair).
  std::size_t units = 0;
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    // The bytes F0 9F 98 80 count 2 + 0 + 0 + 0, the pair D83D DE00.
    units += ((byte & 0xC0u) != 0x80u) + (byte >= 0xF0u);
  }
  return units;
}

char16_t* utf8_to_utf16(std::string_view utf8, char16_t* o) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* end = p + utf8.size();
  while (p < end) {
    // Output is mostly ASCII: widen it eight bytes at a time.
    std::uint64_t word;
    // The length test must come first: it keeps the eight-byte read inside the text.
    if (end - p >= 8 && ascii_word(reinterpret_cast<const char*>(p), word)) {
      for (int k = 0; k < 8; ++k) *o++ = static_cast<char16_t>(p[k]);
      p += 8;
      continue;
    }
    const unsigned char lead = *p;
    char32_t code;
    if (lead < 0x80) {
      code = lead;
      p += 1;
    } else if (lead < 0xE0) {
      code = (lead & 0x1Fu) << 6 | (p[1] & 0x3Fu);
      p += 2;
    } else if (lead < 0xF0) {
      code = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
      p += 3;
    } else {
      code = (lead & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
      p += 4;
    }
    if (code < 0x10000) {
      *o++ = static_cast<char16_t>(code);
    } else {
      // For 0x1F600 this leaves 0xF600, whose upper ten bits 0x3D give D83D and lower ten 0x200
      // give DE00.
      code -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
  }
  return o;
}

// At most three bytes come out per unit, as a pair's four bytes stand for two units.
char* utf16_to_utf8(std::u16string_view utf16, char* o) {
  const char16_t* p = utf16.data();
  const char16_t* const end = p + utf16.size();
  while (p < end) {
    // Drafts are mostly ASCII: narrow them sixteen units at a time.
    if (end - p >= 16 && simd::Units16::load(p).narrow_ascii(o)) {
      p += 16;
      o += 16;
      continue;
    }
    char32_t code = *p++;
    if (code < 0x80) {
      *o++ = static_cast<char>(code);
      continue;
    }
    if (code < 0x800) {
      *o++ = static_cast<char>(0xC0 | code >> 6);
      *o++ = static_cast<char>(0x80 | (code & 0x3F));
      continue;
    }
    // `p` is already past the high half, so `p < end` guards a text ending in one; the low half is
    // consumed only when it completes the pair.
    if (is_high_surrogate(code) && p < end && is_low_surrogate(*p)) {
      code = 0x10000 + ((code - 0xD800) << 10) + (*p++ - 0xDC00);
      *o++ = static_cast<char>(0xF0 | code >> 18);
      *o++ = static_cast<char>(0x80 | (code >> 12 & 0x3F));
      *o++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
      *o++ = static_cast<char>(0x80 | (code & 0x3F));
      continue;
    }
    if (is_high_surrogate(code) || is_low_surrogate(code)) code = 0xFFFD;  // a lone surrogate
    *o++ = static_cast<char>(0xE0 | code >> 12);
    *o++ = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    *o++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return o;
}

}  // namespace draftcore
