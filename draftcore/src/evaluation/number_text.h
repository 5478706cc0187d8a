// Number texts used in reasons' sentences, and the slider weight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace draftcore {

// A number's text, held in place: reasons' sentences write thousands of
// short numbers, which cost more in strings of their own than to format.
struct NumberText {
  static constexpr std::size_t kRoom = 400;  // any double in fixed notation, with room to spare
  char text[kRoom];
  std::size_t size = 0;

  operator std::string_view() const { return {text, size}; }
};

// The two ways a factor writes its points into a sentence.
enum class PointsFormat : std::uint8_t {
  Short,      // points_text: two decimals at most, trailing zeros dropped
  TwoDecimals // exactly two decimals
};

// v rounded to two decimals (halves away from zero), written without trailing
// zeros or a trailing point: 2.5 -> "2.5", 4 -> "4", 1.239 -> "1.24".
NumberText points_text(double v);

// v in fixed notation with exactly `decimals` decimals, correctly rounded.
NumberText fixed_text(double v, int decimals);

// The number as `format` writes it.
NumberText format_points(double v, PointsFormat format);

// 0 at or below 0, else 10 to the power (v - 5) / 2.5.
double slider_weight(double v);

}  // namespace draftcore
