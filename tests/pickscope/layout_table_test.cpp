/*
 * Checks the table that maps a window size to the layout of its hero bar. A size is written as a
 * text key and looked up by exact match, and the layout found is turned into ten portrait
 * rectangles. The tests compare those rectangles with literal coordinates instead of recomputing
 * them, so a changed layout number shows up as a moved cut.
 */
#include <gtest/gtest.h>

#include "image_ops.h"
#include "layout_table.h"

namespace pickscope {
namespace {

// The resulting geometry of every row, as documented for the supported
// sizes: team strip width, portrait cut size, and the x of the five cuts of
// each team in bar-image coordinates.
struct Geometry {
  const char* key;
  // Not always the width in the key: the 1536x864 row is captured 1920 wide.
  std::uint32_t capture_width;
  std::uint32_t strip_width;
  std::uint32_t cut_width;
  std::uint32_t cut_height;
  std::array<std::uint32_t, 5> left_x;
  std::array<std::uint32_t, 5> right_x;
};

// Cuts of a team are evenly spaced. In the 2560x1080 row, 559, 683 and 807 lie 124 apart on the
// left, as do 1451, 1575 and 1699 on the right.
const Geometry kGeometry[] = {
    {"2560x1080", 2560, 601, 55, 41, {559, 683, 807, 931, 1055}, {1451, 1575, 1699, 1823, 1947}},
    {"3840x2160", 3840, 1212, 112, 78, {476, 726, 976, 1226, 1476}, {2260, 2510, 2760, 3010, 3260}},
    {"5120x1440", 5120, 796, 67, 42, {1602, 1769, 1936, 2103, 2270}, {2787, 2954, 3121, 3288, 3455}},
    {"3840x1080", 3840, 600, 50, 38, {1197, 1323, 1449, 1575, 1701}, {2087, 2213, 2339, 2465, 2591}},
    {"1834x786", 1834, 436, 40, 25, {389, 479, 569, 659, 749}, {1039, 1129, 1219, 1309, 1399}},
    {"1920x1200", 1920, 666, 60, 38, {131, 269, 407, 545, 683}, {1176, 1314, 1452, 1590, 1728}},
    {"1680x1050", 1680, 582, 53, 38, {118, 238, 358, 478, 598}, {1029, 1149, 1269, 1389, 1509}},
    {"1600x1024", 1600, 566, 53, 36, {96, 212, 328, 444, 560}, {986, 1102, 1218, 1334, 1450}},
    {"1920x1080", 1920, 601, 55, 39, {238, 362, 486, 610, 734}, {1130, 1254, 1378, 1502, 1626}},
    {"1536x864", 1920, 601, 55, 39, {238, 362, 486, 610, 734}, {1130, 1254, 1378, 1502, 1626}},
    {"2560x1440", 2560, 802, 74, 47, {318, 483, 648, 813, 978}, {1506, 1671, 1836, 2001, 2166}},
    {"1920x1440", 1920, 672, 63, 45, {129, 267, 405, 543, 681}, {1174, 1312, 1450, 1588, 1726}},
    {"1366x768", 1366, 432, 40, 30, {168, 257, 346, 435, 524}, {803, 892, 981, 1070, 1159}},
    {"1600x900", 1600, 503, 48, 31, {200, 303, 406, 509, 612}, {941, 1044, 1147, 1250, 1353}},
};

TEST(LayoutTable, EveryRowCutsWhereDocumented) {
  const LayoutTable table = build_layout_table();
  // With equal sizes and every key below found, a row added to the table also needs its geometry
  // here.
  EXPECT_EQ(table.size(), std::size(kGeometry));
  for (const Geometry& row : kGeometry) {
    SCOPED_TRACE(row.key);
    const std::optional<BarLayout> layout = find_layout(table, row.key);
    ASSERT_TRUE(layout);
    EXPECT_EQ(team_strip_width(*layout), row.strip_width);
    // The capture is 200 rows high; the bar is its top bar_height rows.
    const auto rects = portrait_rects(row.capture_width, std::min(200u, layout->bar_height), *layout, 0);
    for (std::size_t k = 0; k < 5; ++k) {
      // Indexes 0 to 4 are the left team and 5 to 9 the right team, each from left to right.
      EXPECT_EQ(rects[k], (Rect{row.left_x[k], layout->cut_top, row.cut_width, row.cut_height})) << "left " << k;
      EXPECT_EQ(rects[5 + k], (Rect{row.right_x[k], layout->cut_top, row.cut_width, row.cut_height})) << "right " << k;
    }
    // Both strips lie inside the capture and every cut is wider than high.
    EXPECT_LE(layout->right_team_x + row.strip_width, row.capture_width);
    EXPECT_GT(row.cut_width, row.cut_height);
  }
}

TEST(LayoutTable, ScaledWindowRowRepeatsFullHd) {
  const LayoutTable table = build_layout_table();
  // Two failed lookups would also compare equal, so the next line pins the actual values.
  EXPECT_EQ(find_layout(table, "1536x864"), find_layout(table, "1920x1080"));
  EXPECT_EQ(find_layout(table, "1920x1080"), (BarLayout{105, 46, 19, 7, 25, 50, 213, 1105}));
}

TEST(LayoutTable, KeysMatchOnlyExactly) {
  const LayoutTable table = build_layout_table();
  // Near misses: swapped sides, a leading zero, a trailing space, a capital X, and sizes that
  // share only their width with a row. None may fall back to a similar row.
  for (const char* key : {"1080x1920", "01920x1080", "1920x1080 ", "1600x1050", "1536x960", "", "1920X1080"}) {
    EXPECT_FALSE(find_layout(table, key)) << key;
  }
  EXPECT_TRUE(find_layout(table, "1600x1024"));
}

TEST(LayoutTable, SizeKeyIsSignedDecimal) {
  EXPECT_EQ(size_key(1920, 1080), "1920x1080");
  EXPECT_EQ(size_key(-8, 0), "-8x0");
  // The smallest int is written as a subtraction, because 2147483648 does not fit an int and its
  // negation would have a wider type.
  EXPECT_EQ(size_key(2147483647, -2147483647 - 1), "2147483647x-2147483648");
}

}  // namespace
}  // namespace pickscope
