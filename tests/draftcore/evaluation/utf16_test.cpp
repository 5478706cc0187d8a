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

std::string to_utf8(std::u16string_view utf16) {
  std::string out(3 * utf16.size(), '\0');
  out.resize(static_cast<std::size_t>(utf16_to_utf8(utf16, out.data()) - out.data()));
  return out;
}

TEST(Utf16, ConvertsBackToUtf8WithLoneSurrogatesReplaced) {
  const std::u16string run16(16, u'a');
  const std::string run(16, 'a');
  std::string wide_run;  // three bytes for every unit: the most room a text takes
  for (int i = 0; i < 40; ++i) wide_run += "\xE4\xB8\xAD";
  const struct {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"plain", "plain"},
      {run16 + u"x" + run16, run + "x" + run},  // the sixteen-unit steps and what is left
      {u"K\u00E4rl", "K\xC3\xA4rl"},
      {u"\u07FF\u0800\uFFFF", "\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {run16.substr(8) + u"\u2192" + run16, std::string(8, 'a') + "\xE2\x86\x92" + run},  // inside a step
      {u"\U0001F600|\U0010FFFF", "\xF0\x9F\x98\x80|\xF4\x8F\xBF\xBF"},
      {std::u16string(u"a\xD800" u"b\xDC00\xDBFF"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD"},  // lone ones
      {std::u16string(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a pair in the wrong order
      {std::u16string(15, u'a') + u"\U0001F600", std::string(15, 'a') + "\xF0\x9F\x98\x80"},  // across a step
      {run16 + std::u16string(40, u'\u4E2D'), run + wide_run},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_utf8(c.utf16), c.utf8) << c.utf8;
    // In place: the text as many bytes into its buffer as it has units.
    std::u16string buffer((c.utf16.size() + 1) / 2, u'\0');
    buffer += c.utf16;
    char* const start = reinterpret_cast<char*>(buffer.data());
    const std::u16string_view text(buffer.data() + (c.utf16.size() + 1) / 2, c.utf16.size());
    EXPECT_EQ(std::string(start, utf16_to_utf8(text, start)), c.utf8) << c.utf8;
  }
}

}  // namespace
}  // namespace draftcore
