// Number texts used in reasons' sentences, and the slider weight.
#pragma once

#include <string>

namespace draftcore {

// The two ways a factor writes its points into a sentence.
enum class PointsFormat {
  Short,      // points_text: two decimals at most, trailing zeros dropped
  TwoDecimals // exactly two decimals
};

// v rounded to two decimals (halves away from zero), written without trailing
// zeros or a trailing point: 2.5 -> "2.5", 4 -> "4", 1.239 -> "1.24".
std::string points_text(double v);

// v in fixed notation with exactly `decimals` decimals, correctly rounded.
std::string fixed_text(double v, int decimals);

// The number as `format` writes it.
std::string format_points(double v, PointsFormat format);

// 0 at or below 0, else 10 to the power (v - 5) / 2.5.
double slider_weight(double v);

}  // namespace draftcore
