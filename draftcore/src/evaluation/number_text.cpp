#include "evaluation/number_text.h"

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
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);   // magnitude = fraction x 2^exponent
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // exact: 53 bits
  const std::uint64_t scaled = mantissa * kPowersOfTen[decimals];              // below 2^63
  const int shift = 53 - exponent;                                             // > 0 since magnitude < 2^52
  if (shift >= 64) return 0;  // below 2^-11: rounds to zero at three decimals
  const std::uint64_t quotient = scaled >> shift;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return quotient + ((remainder > half || (remainder == half && (quotient & 1))) ? 1 : 0);
}

}  // namespace

std::string fixed_text(double v, int decimals) {
  if (std::optional<std::uint64_t> scaled = scaled_integer(std::fabs(v), decimals)) {
    std::string digits = std::to_string(*scaled);
    const auto width = static_cast<std::size_t>(decimals);
    if (digits.size() <= width) digits.insert(0, width + 1 - digits.size(), '0');
    if (width > 0) digits.insert(digits.size() - width, 1, '.');
    return std::signbit(v) ? "-" + digits : digits;
  }
  char buffer[400];  // the widest double in fixed notation fits with room to spare
  auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

std::string points_text(double v) {
  std::string text = fixed_text(std::round(v * 100.0) / 100.0, 2);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string format_points(double v, PointsFormat format) {
  return format == PointsFormat::Short ? points_text(v) : fixed_text(v, 2);
}

double slider_weight(double v) {
  constexpr double kLn10Over2p5 = 0.9210340371976183;
  return v <= 0.0 ? 0.0 : std::exp((v - 5.0) * kLn10Over2p5);
}

}  // namespace draftcore
