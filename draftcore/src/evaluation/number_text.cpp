#include "evaluation/number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace draftcore {

namespace {

// v x 10^decimals rounded to an integer, ties to even, computed exactly from
// v = m x 2^e; nothing when v is too large or not finite for this road.
// Reasons' sentences write thousands of numbers with two decimals or fewer,
// and this is several times faster than general fixed formatting.
std::optional<std::uint64_t> scaled_integer(double magnitude, int decimals) {
  static constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000};
  if (!(magnitude < 0x1p52) || decimals < 0 || decimals > 3) return std::nullopt;
  // magnitude = mantissa x 2^(exponent - 53), read from its bits (the sign
  // bit is clear); zero and subnormals round to zero at three decimals.
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased_exponent = static_cast<int>(bits >> 52);
  if (biased_exponent == 0) return 0;
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int exponent = biased_exponent - 1022;
  const std::uint64_t scaled = mantissa * kPowersOfTen[decimals];  // below 2^63
  const int shift = 53 - exponent;                                 // > 0 since magnitude < 2^52
  if (shift >= 64) return 0;  // below 2^-11: rounds to zero at three decimals
  const std::uint64_t quotient = scaled >> shift;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return quotient + ((remainder > half || (remainder == half && (quotient & 1))) ? 1 : 0);
}

// Writes v in fixed notation with `decimals` decimals at `out`, which has
// NumberText::kRoom bytes; returns the end.
char* write_fixed(char* out, double v, int decimals) {
  const std::optional<std::uint64_t> scaled = scaled_integer(std::fabs(v), decimals);
  if (!scaled) return std::to_chars(out, out + NumberText::kRoom, v, std::chars_format::fixed, decimals).ptr;
  if (std::signbit(v)) *out++ = '-';
  // The digits of v x 10^decimals with the point put in, at least one digit
  // before it: the length is known first and the digits written from the
  // last, which costs less than converting and then copying the pieces.
  std::uint64_t rest = *scaled;
  int digits = 1;
  for (std::uint64_t left = rest; left >= 10; left /= 10) ++digits;
  const int length = std::max(digits, decimals + 1) + (decimals > 0 ? 1 : 0);
  char* at = out + length;
  for (int place = 0; place < decimals; ++place, rest /= 10) *--at = static_cast<char>('0' + rest % 10);
  if (decimals > 0) *--at = '.';
  do {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (at != out);
  return out + length;
}

}  // namespace

NumberText fixed_text(double v, int decimals) {
  NumberText out;
  out.size = static_cast<std::size_t>(write_fixed(out.text, v, decimals) - out.text);
  return out;
}

NumberText points_text(double v) {
  NumberText out;
  const char* end = write_fixed(out.text, std::round(v * 100.0) / 100.0, 2);
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  out.size = static_cast<std::size_t>(end - out.text);
  return out;
}

NumberText format_points(double v, PointsFormat format) {
  return format == PointsFormat::Short ? points_text(v) : fixed_text(v, 2);
}

double slider_weight(double v) {
  constexpr double kLn10Over2p5 = 0.9210340371976183;
  return v <= 0.0 ? 0.0 : std::exp((v - 5.0) * kLn10Over2p5);
}

}  // namespace draftcore
