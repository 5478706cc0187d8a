/*
 * Pins the text side of the scanner: how a library file name becomes a hero name, which characters
 * count as decimal digits, and how names are written as one line of JSON. Each test runs a table
 * of inputs through a pure function and compares whole strings or truth values. The cases need no
 * shared state and no order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decimal_digits.h"
#include "hero_names.h"

namespace pickscope {
namespace {

// One ".png" goes first, then one hyphen with its digits at the end, and neither step repeats. So
// "name-2-3.png" becomes "name-2-3" and then "name-2".
TEST(CleanHeroName, DropsPngThenNumberSuffix) {
  const struct {
    std::string library_name;
    std::string hero;
  } cases[] = {
      {"name.png", "name"},
      {"name-2.png", "name"},
      {"name-12", "name"},
      {"two-part.png", "two-part"},
      {"name-2-3.png", "name-2"},
      {"name.PNG", "name.PNG"},
      {"name-2.png.png", "name-2.png"},
      {"-7.png", ""},
      {"name-", "name-"},
      {"name2.png", "name2"},
      {"name--12", "name-"},
      {".png", ""},
      {"png", "png"},
      {"", ""},
      {"name-2a", "name-2a"},
      {"name-2\n", "name-2\n"},  // the digits must run to the very end
      // Any Unicode decimal digits: Arabic-Indic three, fullwidth seven,
      // Devanagari four and five, mathematical bold eight (four bytes).
      {"axe-\xD9\xA3.png", "axe"},
      {"axe-\xEF\xBC\x97", "axe"},
      {"axe-\xE0\xA5\xAA\xE0\xA5\xAB", "axe"},
      {"axe-\xF0\x9D\x9F\x96", "axe"},
      // Other numbers are not decimal digits: superscript two, roman twelve.
      {"axe-\xC2\xB2", "axe-\xC2\xB2"},
      {"axe-\xE2\x85\xAB", "axe-\xE2\x85\xAB"},
      {"\xC3\xA9p\xC3\xA9\x65-3.png", "\xC3\xA9p\xC3\xA9\x65"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_hero_name(c.library_name), c.hero) << c.library_name;
}

// The samples sit on both sides of range borders: U+0660 and U+0669 are in, U+065F and U+066A are
// out.
TEST(DecimalDigits, RangeEdges) {
  // Spot checks against the Unicode character database.
  for (char32_t c : {U'0', U'9', U'\u0660', U'\u0669', U'\u06F0', U'\u0966', U'\uFF10', U'\uFF19', U'\U0001D7CE',
                     U'\U0001D7FF', U'\U0001FBF9'}) {
    EXPECT_TRUE(is_decimal_digit(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
  // 0x10FFFF is the last Unicode code point, so a lookup that runs past the final range must still
  // answer false.
  for (char32_t c : {U'/', U':', U'a', U'\u00B2', U'\u065F', U'\u066A', U'\u2160', U'\uFF1A', U'\U0001D7CD',
                     U'\U0001FBFA', char32_t{0x10FFFF}}) {
    EXPECT_FALSE(is_decimal_digit(c)) << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST(ResultLine, EscapesOnlyWhatJsonNeeds) {
  const struct {
    std::string name;
    std::string written;
  } cases[] = {
      {"axe", R"("axe")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x0b", R"("\u000b")"},
      {"del\x7f", "\"del\x7f\""},
      {"/", R"("/")"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x9C\x93", "\"\xC3\xA9t\xC3\xA9 \xE2\x9C\x93\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json_string(c.name), c.written) << c.name;
}

TEST(ResultLine, CompactArrayWithLineFeed) {
  // The empty third name must still be written as "", so that the names after it keep their
  // positions.
  const std::vector<std::string> names = {"a", "b\"", "", "d", "e", "f", "g", "h", "i", "j"};
  EXPECT_EQ(result_line(names), "[\"a\",\"b\\\"\",\"\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\"]\n");
}

}  // namespace
}  // namespace pickscope
