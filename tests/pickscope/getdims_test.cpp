#include "getdims.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace pickscope {
namespace {

struct PlacementCase {
  const char* what;
  EdgeRect normal_position;
  std::uint32_t dpi;
  WindowDims expected;
};

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class ScalePlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(ScalePlacementTest, GivesDifferencesOfScaledEdgesTruncated) {
  const PlacementCase& c = GetParam();
  SCOPED_TRACE(c.what);
  const WindowDims dims = scale_placement(c.normal_position, c.dpi);
  EXPECT_EQ(dims.x, c.expected.x);
  EXPECT_EQ(dims.y, c.expected.y);
  EXPECT_EQ(dims.width, c.expected.width);
  EXPECT_EQ(dims.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedCases, ScalePlacementTest,
    testing::Values(
        PlacementCase{"125 percent turns 1536x864 into 1920x1080", {0, 0, 1536, 864}, 120, {0, 0, 1920, 1080}},
        PlacementCase{"150 percent turns 1280x720 into 1920x1080", {0, 0, 1280, 720}, 144, {0, 0, 1920, 1080}},
        PlacementCase{"96 DPI keeps the placement, frame overhang included", {-8, -8, 1928, 1088}, 96, {-8, -8, 1936, 1096}},
        // 1366 * 1.25 = 1707.5: the half is dropped.
        PlacementCase{"fractions are truncated", {0, 0, 1366, 768}, 120, {0, 0, 1707, 960}},
        // 1.5 and 3.0: the width is 3.0 - 1.5 = 1.5 -> 1, whereas truncating
        // the edges first would give 3 - 1 = 2.
        PlacementCase{"width is the difference of the scaled edges", {1, 1, 2, 2}, 144, {1, 1, 1, 1}},
        // -3 * 1.25 = -3.75 -> -3; 5 * 1.25 = 6.25, 6.25 + 3.75 = 10.
        PlacementCase{"negative values truncate toward zero", {-3, -3, 5, 5}, 120, {-3, -3, 10, 10}},
        PlacementCase{"DPI 0 of an invalid window gives zeros", {10, 20, 1930, 1100}, 0, {0, 0, 0, 0}},
        // 2^24 + 1 has no single-precision form; it rounds to 2^24.
        PlacementCase{"the arithmetic is single precision", {16777217, 0, 16777219, 3}, 96, {16777216, 0, 4, 3}},
        PlacementCase{"values beyond int32 saturate",
                      {kMin, kMin, kMax, kMax}, 192, {kMin, kMin, kMax, kMax}},
        PlacementCase{"a huge DPI is rounded to a float scale", {-1, -1, 1, 1}, 4294967295u, {-44739244, -44739244, 89478488, 89478488}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return "Case" + std::to_string(info.index); });

TEST(CaptureRequestTest, WidthOf1536IsCapturedAs1920OthersUnchanged) {
  struct Case {
    std::int32_t measured_width;
    std::int32_t capture_width;
  } cases[] = {{1536, 1920}, {1535, 1535}, {1537, 1537}, {1920, 1920}, {-1536, -1536}};
  for (const Case& c : cases) {
    const CaptureRequest request = capture_request_for(c.measured_width);
    EXPECT_EQ(request.x, 0);
    EXPECT_EQ(request.y, 0);
    EXPECT_EQ(request.width, c.capture_width) << c.measured_width;
    EXPECT_EQ(request.height, 200) << c.measured_width;
  }
}

}  // namespace
}  // namespace pickscope
