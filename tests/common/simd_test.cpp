#include "simd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "common/simd_twins.h"

namespace {

using simd::Bytes16;
using simd_tests::answers;

// Sixteen bytes: the text, then spaces.
std::string block(std::string_view text) {
  std::string bytes(text);
  bytes.resize(16, ' ');
  return bytes;
}

// Which bytes a string cannot hold plain, and which are digits.
TEST(Bytes16, MarksSpecialBytesAndDigits) {
  const struct {
    std::string bytes;
    unsigned special;
    unsigned digits;
  } cases[] = {
      {block("plain ASCII text"), 0, 0},
      {block("~ / 0x7F: \x7F"), 0, 1u << 4 | 1u << 6},
      {block("a \"quote\""), 1u << 2 | 1u << 8, 0},
      {block("back\\slash"), 1u << 4, 0},
      {block("tab\tnewline\n"), 1u << 3 | 1u << 11, 0},
      {block(std::string_view("nul\0", 4)), 1u << 3, 0},
      {block("\x1F \x20"), 1u << 0, 0},
      {block("caf\xC3\xA9"), 1u << 3 | 1u << 4, 0},
      {block("\x80\xFF"), 1u << 0 | 1u << 1, 0},
      {block("0123456789"), 0, 0x3FF},
      {block("12.5,/:"), 0, 1u << 0 | 1u << 1 | 1u << 3},
      {block("\xB0\xB9 9"), 1u << 0 | 1u << 1, 1u << 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Bytes16 bytes = Bytes16::load(c.bytes.data());
    EXPECT_EQ(bytes.special_string_bytes(), c.special);
    EXPECT_EQ(bytes.digit_bytes(), c.digits);
  }
}

// The first `Count` of the bytes as code units, then the '#' they were
// written over.
template <std::size_t Count>
std::u16string widened(const std::string& bytes) {
  std::u16string units(17, u'#');
  Bytes16::load(bytes.data()).widen_first<Count>(units.data());
  return units;
}

TEST(Bytes16, WidensOnlyTheBytesAskedFor) {
  const std::string bytes = "0123456789abc\x7F\x80\xFF";
  EXPECT_EQ(widened<4>(bytes), u"0123#############");
  EXPECT_EQ(widened<8>(bytes), u"01234567#########");
  EXPECT_EQ(widened<16>(bytes), u"0123456789abc\x7F\x80\xFF#");
}

// Sixteen units are narrowed only when every one is ASCII, and then all of
// them; otherwise nothing is written.
TEST(Units16, NarrowsOnlyWhollyAsciiUnits) {
  const struct {
    std::u16string units;
    bool narrowed;
  } cases[] = {
      {u"plain ASCII text", true},
      {u"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F", true},
      {u"caf\u00E9 au lait, s'", false},
      {u"fifteen plain, \x80", false},
      {u"\u0100: above Latin-1", false},
      {u"surrogates \xD83D\xDE00 ..", false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.units.size(), 16u);
    std::string bytes(17, '#');
    EXPECT_EQ(simd::Units16::load(c.units.data()).narrow_ascii(bytes.data()), c.narrowed);
    const std::string expected = c.narrowed ? std::string(c.units.begin(), c.units.end()) + "#" : std::string(17, '#');
    EXPECT_EQ(bytes, expected);
  }
}

#if defined(__SSE2__)

std::string hex(const std::string& bytes) {
  std::string out;
  char digits[4];
  for (const char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x ", static_cast<unsigned char>(c));
    out += digits;
  }
  return out;
}

void expect_twins_agree(const std::string& bytes) {
  SCOPED_TRACE(hex(bytes));
  EXPECT_TRUE(answers<simd::PlainBytes16>(bytes.data()) == answers<simd::Sse2Bytes16>(bytes.data()));
}

// Every byte value in every place, among plain bytes and among special ones,
// then blocks of random bytes.
TEST(Bytes16, PlainTwinAnswersAsSse2) {
  for (const char background : {'a', '5', '"', '\x80'}) {
    for (int value = 0; value < 256; ++value) {
      for (std::size_t at = 0; at < 16; ++at) {
        std::string bytes(16, background);
        bytes[at] = static_cast<char>(value);
        expect_twins_agree(bytes);
      }
    }
  }
  std::mt19937 random(20261231);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 10000; ++i) {
    std::string bytes(16, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    expect_twins_agree(bytes);
  }
}

// Every unit value of interest in every place among ASCII units, then
// blocks of random units, each mostly ASCII.
TEST(Units16, PlainTwinAnswersAsSse2) {
  const auto agree = [](const std::u16string& units) {
    EXPECT_TRUE(simd_tests::unit_answers<simd::PlainUnits16>(units.data()) ==
                simd_tests::unit_answers<simd::Sse2Units16>(units.data()));
  };
  for (const char16_t value : {0x00, 0x41, 0x7F, 0x80, 0xFF, 0x100, 0x7F7F, 0x807F, 0xD800, 0xFFFF}) {
    for (std::size_t at = 0; at < 16; ++at) {
      std::u16string units(16, u'a');
      units[at] = value;
      agree(units);
    }
  }
  std::mt19937 random(20261231);
  std::uniform_int_distribution<int> unit(0, 0x9F);
  for (int i = 0; i < 10000; ++i) {
    std::u16string units(16, u'\0');
    for (char16_t& c : units) c = static_cast<char16_t>(unit(random));
    agree(units);
  }
}

#endif

}  // namespace
