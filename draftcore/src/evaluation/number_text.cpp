#include "evaluation/number_text.h"

#include <charconv>
#include <cmath>

namespace draftcore {

std::string fixed_text(double v, int decimals) {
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
