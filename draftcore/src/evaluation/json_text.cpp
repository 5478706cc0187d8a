#include "evaluation/json_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <dragonbox/dragonbox.h>

namespace draftcore {

ResultTooLong::ResultTooLong(std::size_t longest)
    : std::length_error("the result would be longer than " + std::to_string(longest) + " characters"),
      longest(longest) {}

namespace {

// A positive finite double as its shortest round-trip digits d1..dn, with
// v = 0.d1..dn x 10^point.
struct ShortestDigits {
  static constexpr int kMostDigits = 17;
  // Room past the digits for a copy of kMostDigits from any place up to the
  // 17th (see put_digits); zeros there, so that no copy reads an
  // indeterminate byte.
  char digits[2 * kMostDigits] = {};
  int count = 0;
  int point = 0;
};

// The eight decimal digits of v < 10^8, leading zeros included, as byte
// values 0 to 9, the first digit in the lowest byte. Each step splits every
// lane of the word at once (halves of four digits, pairs, digits) by a
// multiplication and a shift, exact for the lane's range: far fewer
// instructions than converting two digits at a time (re-count with
// draftcore-profile under callgrind; the figure is in docs/design.md,
// "JSON").
std::uint64_t eight_digits(std::uint64_t v) {
  std::uint64_t lanes = v / 10000 | (v % 10000) << 32;
  const std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007Fu;  // lane / 100, lanes below 10^4
  lanes = hundreds | (lanes - hundreds * 100) << 16;
  const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000Fu;  // lane / 10, lanes below 100
  return tens | (lanes - tens * 10) << 8;
}

// Writes the digits of v (1 <= v < 10^17, the range of a double's shortest
// significand) at `out` in groups of eight, the first without its leading
// zeros; returns their count. Writes zeros past the digits up to the eighth
// byte.
int put_significand(char* out, std::uint64_t v) {
  static_assert(std::endian::native == std::endian::little, "the first digit must store lowest");
  constexpr std::uint64_t kGroup = 100000000;
  constexpr std::uint64_t kAscii = 0x3030303030303030u;
  const auto store = [](char* at, std::uint64_t bytes) { std::memcpy(at, &bytes, sizeof bytes); };
  const std::uint64_t lead = v < kGroup ? v : v < kGroup * kGroup ? v / kGroup : v / (kGroup * kGroup);
  const std::uint64_t lead_digits = eight_digits(lead);
  const int leading_zeros = std::countr_zero(lead_digits) / 8;
  store(out, (lead_digits + kAscii) >> (8 * leading_zeros));
  int count = 8 - leading_zeros;
  if (v >= kGroup * kGroup) {
    store(out + count, eight_digits(v / kGroup % kGroup) + kAscii);
    count += 8;
  }
  if (v >= kGroup) {
    store(out + count, eight_digits(v % kGroup) + kAscii);
    count += 8;
  }
  return count;
}

ShortestDigits shortest_digits(double v) {
  // Dragonbox gives the digits as an integer without trailing zeros and its
  // decimal exponent, faster than std::to_chars's scientific text, which
  // would then have to be taken apart again (re-measure with
  // bench/draftcore-ab.js; the figure is in docs/design.md, "JSON").
  ShortestDigits out;
  const auto decimal = jkj::dragonbox::to_decimal(v, jkj::dragonbox::policy::sign::ignore);
  out.count = put_significand(out.digits, decimal.significand);
  out.point = out.count + decimal.exponent;
  return out;
}

// Puts `count` digits from place `from` at `out`; returns the end. The copy
// is of fixed size, a few moves where one of the exact size calls memmove,
// and writes past the end what the caller overwrites or leaves past the
// number's end (kNumberRoom allows for it).
char* put_digits(char* out, const ShortestDigits& shortest, int from, int count) {
  std::memcpy(out, shortest.digits + from, ShortestDigits::kMostDigits);
  return out + count;
}

}  // namespace

char* write_json_number(char* out, double v) {
  const auto put = [&](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
  if (!std::isfinite(v)) {
    put("null");
    return out;
  }
  if (std::signbit(v)) *out++ = '-';
  v = std::fabs(v);
  if (v == 0.0) {
    put("0.0");
    return out;
  }

  // Lay the digits out as 0.d1..dn x 10^kk.
  const ShortestDigits shortest = shortest_digits(v);
  const int n = shortest.count;
  const int kk = shortest.point;

  if (n <= kk && kk <= 16) {
    out = put_digits(out, shortest, 0, n);
    out = std::fill_n(out, kk - n, '0');
    put(".0");
  } else if (0 < kk && kk <= 16) {
    out = put_digits(out, shortest, 0, kk);
    *out++ = '.';
    out = put_digits(out, shortest, kk, n - kk);
  } else if (-5 < kk && kk <= 0) {
    put("0.");
    out = std::fill_n(out, -kk, '0');
    out = put_digits(out, shortest, 0, n);
  } else {
    *out++ = shortest.digits[0];
    if (n > 1) {
      *out++ = '.';
      out = put_digits(out, shortest, 1, n - 1);
    }
    *out++ = 'e';
    out = std::to_chars(out, out + 8, kk - 1).ptr;
  }
  return out;
}

void append_json_number(std::string& out, double v) {
  char text[kNumberRoom];
  out.append(text, write_json_number(text, v));
}

void append_json_string(std::string& out, std::string_view s) {
  Utf8Output output(out);
  write_json_string(output, s);
}

}  // namespace draftcore
