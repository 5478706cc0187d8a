/*
 * Checks the texts made from points and the weight made from a slider position. Hand-picked cases
 * fix the layout, and a large set of repeatable pseudo-random values is compared with
 * std::to_chars.
 */
#include "evaluation/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace draftcore {
namespace {

TEST(PointsText, RoundsToTwoDecimalsAndDropsTrailingZeros) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {2.5, "2.5"},   {4.0, "4"},     {0.004, "0"},      {1.239, "1.24"}, {100.0, "100"},
      {0.125, "0.13"},  // halves away from zero
      {-0.125, "-0.13"}, {-4.0, "-4"}, {0.1 + 0.2, "0.3"}, {1234.5678, "1234.57"},
  };
  // 0.125 is exact in binary and so a true tie: points_text gives 0.13, where the correctly
  // rounded fixed_text below gives 0.12.
  for (const auto& c : cases) EXPECT_EQ(std::string_view(points_text(c.value)), c.text) << c.value;
}

TEST(FixedText, WritesExactDecimals) {
  EXPECT_EQ(std::string_view(fixed_text(3.0, 2)), "3.00");
  EXPECT_EQ(std::string_view(fixed_text(1.3636363636, 2)), "1.36");
  EXPECT_EQ(std::string_view(fixed_text(45.4545, 1)), "45.5");
  EXPECT_EQ(std::string_view(fixed_text(54.9, 0)), "55");
  EXPECT_EQ(std::string_view(format_points(4.0, PointsFormat::Short)), "4");
  EXPECT_EQ(std::string_view(format_points(4.0, PointsFormat::TwoDecimals)), "4.00");
}

// Short fixed texts take an integer road; it must agree with general
// correctly rounded formatting, ties included.
TEST(FixedText, AgreesWithGeneralFormatting) {
  std::uint64_t state = 7;
  auto next = [&] { return state = state * 6364136223846793005u + 1442695040888963407u; };
  // The longest value here, -1e300 with three decimals, takes 306 characters, so 400 are enough.
  auto expected = [](double v, int decimals) {
    char buffer[400];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals).ptr);
  };
  std::vector<double> values = {0.0,   -0.0,   0.125,  0.375,   2.5,    3.5,    -2.5, 0.005,
                                1.005, 1e-300, 5e-324, -4e-320, 0x1p52, 0x1p53, 1e20, -1e300};
  for (int i = 0; i < 20000; ++i) {
    double v;
    const std::uint64_t bits = next();
    std::memcpy(&v, &bits, sizeof v);
    int exponent = 0;
    // Keeps the random digits but brings the magnitude between 2^-41 and 2^39; raw bit patterns
    // would mostly be huge or tiny.
    if (std::isfinite(v)) values.push_back(std::ldexp(std::frexp(v, &exponent) , static_cast<int>(next() % 80) - 40));
    // Eighths tie at zero, one and two decimals: .5, .25 and .125.
    values.push_back(static_cast<double>(next() % 100000) / 8.0);  // many exact ties
  }
  for (double v : values)
    for (int decimals = 0; decimals <= 3; ++decimals) ASSERT_EQ(std::string_view(fixed_text(v, decimals)), expected(v, decimals)) << v;
}

// The weight is 10^((v - 5) / 2.5), so 7.5 gives 10 and 2.5 gives 0.1. Zero and below switch it
// off: 0 gives 0, not 0.01.
TEST(SliderWeight, IsTenToThePowerOfTheDistanceFromFiveOverTwoAndAHalf) {
  EXPECT_EQ(slider_weight(5.0), 1.0);
  EXPECT_NEAR(slider_weight(7.5), 10.0, 1e-12);
  EXPECT_NEAR(slider_weight(10.0), 100.0, 1e-10);
  EXPECT_NEAR(slider_weight(2.5), 0.1, 1e-15);
  EXPECT_EQ(slider_weight(0.0), 0.0);
  EXPECT_EQ(slider_weight(-3.0), 0.0);
  EXPECT_FALSE(std::signbit(slider_weight(-0.0)));
}

}  // namespace
}  // namespace draftcore
