/*
 * Checks the conversion from UTF-8 to UTF-16 and the ASCII test on the same texts.
 */
#include "evaluation/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace draftcore {
namespace {

// One unit per input byte is room enough: sequences of one to three bytes become one unit and
// those of four become two. The returned end pointer gives the length to shrink to.
std::u16string to_utf16(std::string_view utf8) {
  std::u16string out(utf8.size(), u'\0');
  out.resize(static_cast<std::size_t>(utf8_to_utf16(utf8, out.data()) - out.data()));
  return out;
}

TEST(Utf16, ConvertsEverySequenceLengthInsideAndAcrossAsciiRuns) {
  const struct {
    std::string_view utf8;
    std::u16string_view utf16;
    bool ascii;
  } cases[] = {
      {"", u"", true},
      {"plain", u"plain", true},
      {"a long ASCII run of more than eight bytes", u"a long ASCII run of more than eight bytes", true},
      {"K\xC3\xA4rl", u"K\u00E4rl", false},                                  // two bytes
      {"team: 3 \xE2\x86\x92 ideal: 7", u"team: 3 \u2192 ideal: 7", false},  // three bytes
      {"12345678\xF0\x9F\x98\x80" "12345678", u"12345678\U0001F600" "12345678", false},  // a surrogate pair
      {"\xEF\xBF\xBF\xC2\x80", u"\uFFFF\u0080", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(is_ascii(c.utf8), c.ascii) << c.utf8;
  }
  EXPECT_TRUE(is_ascii(std::string(100, 'x')));
  // The odd byte comes last, so a check that stops short of the end fails.
  EXPECT_FALSE(is_ascii(std::string(99, 'x') + "\x80"));
}

}  // namespace
}  // namespace draftcore
