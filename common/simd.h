// Sixteen bytes, or sixteen UTF-16 code units, looked at together: the few
// questions the JSON reader and writer ask of a string's or a number's bytes
// at once, and the one the conversion from the host's UTF-16 asks of its
// units. `Bytes16` and `Units16` are SSE2 where the target has it (every
// x86-64 processor does) and the plain twins elsewhere, or everywhere when
// built with DRAFT_PORTABLE_SIMD; both give the same results, which the tests
// compare. Bit i of a mask stands for byte i.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace simd {

// The plain twin, on every target: each question asked of eight bytes at once
// in a 64-bit word. A byte's answer is worked out in its top bit from its low
// seven bits, so that no carry crosses into the next byte.
class PlainBytes16 {
 public:
  // The sixteen bytes at p.
  static PlainBytes16 load(const char* p) { return load_first<16>(p); }
  // The first `Count` (4, 8 or 16) bytes at p, zeros after them.
  template <std::size_t Count>
  static PlainBytes16 load_first(const char* p) {
    static_assert(Count == 4 || Count == 8 || Count == 16);
    PlainBytes16 out;
    std::memcpy(out.bytes_.data(), p, Count);
    return out;
  }

  // The bytes a JSON string does not hold as plain ASCII text: below the
  // space, 0x80 and above, the quotation mark and the backslash.
  unsigned special_string_bytes() const { return mask(special_tops); }
  // The decimal digits.
  unsigned digit_bytes() const { return mask(digit_tops); }
  // Stores the first `Count` (4, 8 or 16) bytes at `to` as code units.
  template <std::size_t Count>
  void widen_first(char16_t* to) const {
    for (std::size_t i = 0; i < Count; ++i) to[i] = bytes_[i];
  }

 private:
  static constexpr std::uint64_t kEach = 0x0101010101010101u;
  static constexpr std::uint64_t kLow7 = 0x7F * kEach;
  static constexpr std::uint64_t kTops = 0x80 * kEach;

  // low + (0x80 - n) sets a byte's top bit where its low seven bits are n or
  // more; (low ^ c) + 0x7F sets it where they are not c.
  static std::uint64_t special_tops(std::uint64_t word) {
    const std::uint64_t low = word & kLow7;
    const auto equal = [low](char c) { return ~((low ^ static_cast<unsigned char>(c) * kEach) + kLow7); };
    return (word | ~(low + (0x80 - 0x20) * kEach) | equal('"') | equal('\\')) & kTops;
  }
  static std::uint64_t digit_tops(std::uint64_t word) {
    const std::uint64_t low = word & kLow7;
    return (low + (0x80 - '0') * kEach) & ~(low + (0x80 - '9' - 1) * kEach) & ~word & kTops;
  }
  // Each byte's top bit, as the bit of its place.
  template <class Tops>
  unsigned mask(Tops tops) const {
    const auto gather = [](std::uint64_t t) { return static_cast<unsigned>(((t >> 7) * 0x0102040810204080u) >> 56); };
    return gather(tops(word(0))) | gather(tops(word(8))) << 8;
  }
  // The eight bytes from `at`, the first lowest.
  std::uint64_t word(std::size_t at) const {
    std::uint64_t out = 0;
    for (std::size_t i = 0; i < 8; ++i) out |= std::uint64_t{bytes_[at + i]} << (8 * i);
    return out;
  }

  std::array<unsigned char, 16> bytes_{};
};

// The plain twin for code units: sixteen units read before any is written,
// so that the bytes may go over the units themselves.
class PlainUnits16 {
 public:
  static PlainUnits16 load(const char16_t* p) {
    PlainUnits16 out;
    std::memcpy(out.units_.data(), p, sizeof out.units_);
    return out;
  }

  // Stores the units at `to` as bytes if all are ASCII; false, writing
  // nothing, if any is not.
  bool narrow_ascii(char* to) const {
    char16_t any = 0;
    for (const char16_t unit : units_) any |= unit;
    if ((any & 0xFF80) != 0) return false;
    for (std::size_t i = 0; i < units_.size(); ++i) to[i] = static_cast<char>(units_[i]);
    return true;
  }

 private:
  std::array<char16_t, 16> units_{};
};

#if defined(__SSE2__)

// SSE2: each question in a few instructions. Comparisons are signed, so
// bytes of 0x80 and above count as below the space and below '0'.
class Sse2Bytes16 {
 public:
  static Sse2Bytes16 load(const char* p) { return Sse2Bytes16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }
  template <std::size_t Count>
  static Sse2Bytes16 load_first(const char* p) {
    static_assert(Count == 4 || Count == 8 || Count == 16);
    if constexpr (Count == 16) {
      return load(p);
    } else {
      long long low = 0;
      std::memcpy(&low, p, Count);
      return Sse2Bytes16(_mm_cvtsi64_si128(low));
    }
  }

  unsigned special_string_bytes() const {
    const __m128i quote_or_backslash =
        _mm_or_si128(_mm_cmpeq_epi8(bytes_, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes_, _mm_set1_epi8('\\')));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(bytes_, _mm_set1_epi8(0x20)), quote_or_backslash)));
  }
  unsigned digit_bytes() const {
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpgt_epi8(bytes_, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes_, _mm_set1_epi8('9' + 1)))));
  }
  template <std::size_t Count>
  void widen_first(char16_t* to) const {
    static_assert(Count == 4 || Count == 8 || Count == 16);
    const __m128i low_units = _mm_unpacklo_epi8(bytes_, _mm_setzero_si128());
    if constexpr (Count == 4) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to), low_units);
    } else {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low_units);
    }
    if constexpr (Count == 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes_, _mm_setzero_si128()));
  }

 private:
  explicit Sse2Bytes16(__m128i bytes) : bytes_(bytes) {}

  __m128i bytes_;
};

class Sse2Units16 {
 public:
  static Sse2Units16 load(const char16_t* p) {
    return Sse2Units16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
  }

  bool narrow_ascii(char* to) const {
    const __m128i beyond_ascii = _mm_and_si128(_mm_or_si128(low_, high_), _mm_set1_epi16(static_cast<short>(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond_ascii, _mm_setzero_si128())) != 0xFFFF) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(low_, high_));
    return true;
  }

 private:
  Sse2Units16(__m128i low, __m128i high) : low_(low), high_(high) {}

  __m128i low_;   // units 0 to 7
  __m128i high_;  // units 8 to 15
};

#endif

#if defined(__SSE2__) && !defined(DRAFT_PORTABLE_SIMD)
using Bytes16 = Sse2Bytes16;
using Units16 = Sse2Units16;
#else
using Bytes16 = PlainBytes16;
using Units16 = PlainUnits16;
#endif

}  // namespace simd
