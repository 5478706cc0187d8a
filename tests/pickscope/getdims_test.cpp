/*
 * Checks three steps that run one after another: a window's normal placement is scaled by its DPI,
 * the scaled size picks a layout row, and a measured width is turned into a capture request. The
 * scaling cases compare every field of the result, the truncated size as well as the rounded one,
 * because layout selection tries them in that order. The selection cases feed the output of
 * scale_placement straight into select_layout, so a change in rounding shows up there too. The
 * tests share no state beyond constants.
 */
#include "getdims.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace pickscope {
namespace {

// One row of the scaling table. The input is given as edges in the order left, top, right, bottom,
// while the expected result is a position and a size: edges {-8, -8, 1928, 1088} give a width of
// 1928 + 8 = 1936.
struct PlacementCase {
  const char* what;
  EdgeRect normal_position;
  std::uint32_t dpi;
  WindowDims expected;
};

// At 192 DPI the scale is 2, so both limits leave the int32 range once scaled, and so does the
// difference of about 4 * 2^31 between them. The results must clamp to these limits, since
// converting an out-of-range float to an integer is undefined in C++.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class ScalePlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(ScalePlacementTest, GivesDifferencesOfScaledEdgesTruncatedAndRounded) {
  const PlacementCase& c = GetParam();
  // The generated test names hold only an index, so this trace is what puts the description of the
  // case into a failure message.
  SCOPED_TRACE(c.what);
  const WindowDims dims = scale_placement(c.normal_position, c.dpi);
  EXPECT_EQ(dims.x, c.expected.x);
  EXPECT_EQ(dims.y, c.expected.y);
  EXPECT_EQ(dims.width, c.expected.width);
  EXPECT_EQ(dims.height, c.expected.height);
  // Compared as a whole, apart from width and height, because the two sizes may differ: a scaled
  // width of 1707.5 is 1707 above but 1708 here.
  EXPECT_EQ(dims.rounded, c.expected.rounded);
}

// The scale is DPI / 96, so 120 gives 1.25 and 144 gives 1.5. In the last row 4294967295 / 96 is
// about 44739242.67, and floats of that size lie 4 apart, which makes the scale 44739244. The name
// generator uses the index because the descriptions contain spaces, which GoogleTest does not
// accept in test names.
INSTANTIATE_TEST_SUITE_P(
    WorkedCases, ScalePlacementTest,
    testing::Values(
        PlacementCase{"125 percent turns 1536x864 into 1920x1080", {0, 0, 1536, 864}, 120, {0, 0, 1920, 1080, WindowSize{1920, 1080}}},
        PlacementCase{"150 percent turns 1280x720 into 1920x1080", {0, 0, 1280, 720}, 144, {0, 0, 1920, 1080, WindowSize{1920, 1080}}},
        PlacementCase{"96 DPI keeps the placement, frame overhang included", {-8, -8, 1928, 1088}, 96, {-8, -8, 1936, 1096, WindowSize{1936, 1096}}},
        // 1366 * 1.25 = 1707.5: the half is dropped, and rounded up.
        PlacementCase{"fractions are truncated", {0, 0, 1366, 768}, 120, {0, 0, 1707, 960, WindowSize{1708, 960}}},
        // 1.5 and 3.0: the width is 3.0 - 1.5 = 1.5 -> 1, whereas truncating
        // the edges first would give 3 - 1 = 2.
        PlacementCase{"width is the difference of the scaled edges", {1, 1, 2, 2}, 144, {1, 1, 1, 1, WindowSize{2, 2}}},
        // -3 * 1.25 = -3.75 -> -3; 5 * 1.25 = 6.25, 6.25 + 3.75 = 10.
        PlacementCase{"negative values truncate toward zero", {-3, -3, 5, 5}, 120, {-3, -3, 10, 10, WindowSize{10, 10}}},
        // -2.5 rounds away from zero.
        PlacementCase{"a negative width rounds away from zero", {3, 0, 1, 2}, 120, {3, 0, -2, 2, WindowSize{-3, 3}}},
        PlacementCase{"DPI 0 of an invalid window gives zeros", {10, 20, 1930, 1100}, 0, {0, 0, 0, 0, WindowSize{0, 0}}},
        // 2^24 + 1 has no single-precision form; it rounds to 2^24.
        PlacementCase{"the arithmetic is single precision", {16777217, 0, 16777219, 3}, 96, {16777216, 0, 4, 3, WindowSize{4, 3}}},
        PlacementCase{"values beyond int32 saturate",
                      {kMin, kMin, kMax, kMax}, 192, {kMin, kMin, kMax, kMax, WindowSize{kMax, kMax}}},
        PlacementCase{"a huge DPI is rounded to a float scale", {-1, -1, 1, 1}, 4294967295u,
                      {-44739244, -44739244, 89478488, 89478488, WindowSize{89478488, 89478488}}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return "Case" + std::to_string(info.index); });

// Which layout row a window placed at the origin selects at a DPI, and by
// which size: the truncated size first, the rounded one only when that has no
// row.
TEST(SelectLayoutTest, TruncatedSizeFirstThenTheRoundedOne) {
  const struct {
    const char* what;
    std::int32_t logical_width;
    std::int32_t logical_height;
    std::uint32_t dpi;
    // An empty value means that neither the truncated nor the rounded size has a row.
    std::optional<WindowSize> selected;
  } cases[] = {
      {"exact at 125 percent", 1536, 864, 120, WindowSize{1920, 1080}},
      {"exact at 150 percent", 1280, 720, 144, WindowSize{1920, 1080}},
      {"2560.5 truncates to the row", 1707, 960, 144, WindowSize{2560, 1440}},  // rounded: 2561
      {"96 DPI", 1366, 768, 96, WindowSize{1366, 768}},
      // 1097 * 1.75 = 1919.75 and 617 * 1.75 = 1079.75: 1919x1079 has no row.
      {"175 percent loses a pixel of 1920x1080", 1097, 617, 168, WindowSize{1920, 1080}},
      {"175 percent loses a pixel of 3840x2160", 2194, 1234, 168, WindowSize{3840, 2160}},  // 3839.5x2159.5
      {"125 percent loses a pixel of 1366x768", 1093, 614, 120, WindowSize{1366, 768}},     // 1366.25x767.5
      {"the rounded size may select 1536x864", 1229, 691, 120, WindowSize{1536, 864}},      // 1536.25x863.75
      // 1707.5x960 and 1708x960: neither has a row.
      {"1366x768 at 125 percent is unsupported", 1366, 768, 120, std::nullopt},
      {"1920x1080 at 125 percent is unsupported", 1920, 1080, 120, std::nullopt},
      {"DPI 0", 1920, 1080, 0, std::nullopt},
  };
  const LayoutTable table = build_layout_table();
  for (const auto& c : cases) {
    const WindowDims dims = scale_placement({0, 0, c.logical_width, c.logical_height}, c.dpi);
    const std::optional<SelectedLayout> selected = select_layout(table, dims);
    // Must be an ASSERT: the lines below dereference both optionals, which is valid only once they
    // are known to agree and to hold a value.
    ASSERT_EQ(selected.has_value(), c.selected.has_value()) << c.what;
    if (!selected) continue;
    EXPECT_EQ(selected->size, *c.selected) << c.what;
    // Looking the row up again by the expected size proves that the layout belongs to the reported
    // size. The dereference relies on each expected size having a row in the table.
    EXPECT_EQ(selected->layout, *find_layout(table, size_key(c.selected->width, c.selected->height))) << c.what;
  }
}

TEST(SelectLayoutTest, WithoutARoundedSizeOnlyTheMeasuredSizeCounts) {
  const LayoutTable table = build_layout_table();
  // The rounded size keeps its default here. 1919x1079 therefore finds nothing, while the 175
  // percent case above reaches 1920x1080 from the same truncated size through its rounded one.
  WindowDims dims;
  dims.width = 1919;
  dims.height = 1079;
  EXPECT_FALSE(select_layout(table, dims).has_value());
  dims.width = 1920;
  dims.height = 1080;
  ASSERT_TRUE(select_layout(table, dims).has_value());
  EXPECT_EQ(select_layout(table, dims)->size, (WindowSize{1920, 1080}));
}

TEST(CaptureRequestTest, WidthOf1536IsCapturedAs1920OthersUnchanged) {
  // The neighbours 1535 and 1537 and the negative -1536 show that the replacement needs an exact
  // match, not a range or an absolute value.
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
