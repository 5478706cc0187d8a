/*
 * Pins down how the text of a hash library becomes entries, and how the hash text of an entry
 * becomes bytes. Both steps report bad input by throwing FatalError, so the rejection tests run
 * each call through one helper that turns the exception into a string and then check its wording.
 * The comparison and printing functions at the top let GoogleTest compare whole vectors of entries
 * and show them when they differ. Parsing and decoding are tested apart because the parser accepts
 * hash texts that the decoder would refuse.
 */
#include "hash_library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fatal.h"

namespace pickscope {

// Stands outside the unnamed namespace on purpose. The comparison of two vectors happens inside
// the standard library, which finds this operator by argument-dependent lookup in the namespace of
// the type, and that lookup does not reach into unnamed namespaces.
bool operator==(const ImportedHash& a, const ImportedHash& b) {
  return std::tie(a.name, a.hash, a.avg_color) == std::tie(b.name, b.hash, b.avg_color);
}

// GoogleTest finds this by the same lookup and calls it for each entry of a vector it prints;
// without it a failure would show raw bytes.
void PrintTo(const ImportedHash& entry, std::ostream* out) {
  *out << "{" << entry.name << ", " << entry.hash << ", [";
  for (std::uint64_t value : entry.avg_color) *out << value << " ";
  *out << "]}";
}

namespace {

// The largest 64-bit value, 2^64 - 1, must be accepted. The rejection table below holds the next
// integer, which must not wrap to 0.
constexpr std::uint64_t kMaxColor = 18446744073709551615u;

// The message of the fatal error that `action` throws, or "(no error)".
template <class Action>
std::string failure_of(Action action) {
  // Only FatalError is caught, so an exception of another type escapes and fails the test. The
  // message is copied into the returned string because what() points into the exception object,
  // which is gone after the handler.
  try {
    action();
  } catch (const FatalError& error) {
    return error.what();
  }
  return "(no error)";
}

TEST(ParseHashLibrary, AcceptsEveryPermittedForm) {
  // An entry is either an object, with keys in any order and unknown keys skipped, or an array of
  // exactly name, hash and colours in that order. Order and duplicate names survive. Colours may
  // exceed 255, and a hash such as "h" passes although it is not decodable, since parsing leaves
  // the text alone.
  const std::pair<std::string_view, std::vector<ImportedHash>> cases[] = {
      {"[]", {}},
      {" \t\r\n[ \n ] \r\n\t", {}},
      {R"([{"name": "axe.png", "hash": "AAAAAAAAAAA", "avg_color": [1, 2, 3]}])",
       {{"axe.png", "AAAAAAAAAAA", {1, 2, 3}}}},
      {R"([{"avg_color": [], "hash": "h", "name": "n"}])", {{"n", "h", {}}}},
      {R"([{"name": "n", "comment": {"x": [1, null, true, "\u00e9"]}, "hash": "h", "avg_color": [300]}])",
       {{"n", "h", {300}}}},
      {R"([["lion-2.png", "AAECAwQFBgc", [0, 18446744073709551615]]])",
       {{"lion-2.png", "AAECAwQFBgc", {0, kMaxColor}}}},
      {R"([{"name": "b", "hash": "", "avg_color": [255]}, ["a", "x", [7]], {"hash": "y", "avg_color": [], "name": "a"}])",
       {{"b", "", {255}}, {"a", "x", {7}}, {"a", "y", {}}}},
      {R"([{"name": "caf\u00e9 \"1\".png", "hash": "\/", "avg_color": [0]}])", {{"caf\xC3\xA9 \"1\".png", "/", {0}}}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_hash_library(text), expected) << text;
}

TEST(ParseHashLibrary, RejectsEverythingElse) {
  // Each reason is a fragment of the expected message. Whole numbers written as 1.0 or 1e2 count
  // as floating point and are refused. The last row checks the position: on the third line the
  // minus sign of -1 is the 20th character, counting from 1.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "EOF while parsing a value"},
      {"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
      {"{}", "invalid type: map, expected a sequence"},
      {"null", "invalid type: null, expected a sequence"},
      {"[", "EOF while parsing a list"},
      {"[] x", "trailing characters"},
      {"[],", "trailing characters"},
      {"[]\f", "trailing characters"},
      {R"([{"name": "n", "hash": "h", "avg_color": []},])", "trailing comma"},
      {R"([{"hash": "h", "avg_color": []}])", "missing field `name`"},
      {R"([{"name": "n", "avg_color": []}])", "missing field `hash`"},
      {R"([{"name": "n", "hash": "h"}])", "missing field `avg_color`"},
      {R"([{}])", "missing field `name`"},
      {R"([{"name": "a", "name": "b", "hash": "h", "avg_color": []}])", "duplicate field `name`"},
      {R"([{"name": "a", "hash": "h", "avg_color": [], "avg_color": []}])", "duplicate field `avg_color`"},
      {R"([["n", "h"]])", "invalid length 2, expected struct ImportedHash with 3 elements"},
      {R"([["n", "h", [], 1]])", "invalid length 4, expected struct ImportedHash with 3 elements"},
      {R"([[]])", "invalid length 0, expected struct ImportedHash with 3 elements"},
      {R"([{"name": "n", "hash": "h", "avg_color": [12.5]}])", "invalid type: floating point `12.5`, expected u64"},
      {R"([{"name": "n", "hash": "h", "avg_color": [-1]}])", "invalid value: integer `-1`, expected u64"},
      {R"([{"name": "n", "hash": "h", "avg_color": [1e2]}])", "invalid type: floating point `1e2`, expected u64"},
      {R"([{"name": "n", "hash": "h", "avg_color": [1.0]}])", "invalid type: floating point `1.0`, expected u64"},
      {R"([{"name": "n", "hash": "h", "avg_color": [18446744073709551616]}])",
       "invalid value: integer `18446744073709551616`, expected u64"},
      {R"([{"name": "n", "hash": "h", "avg_color": ["1"]}])", R"(invalid type: string "1", expected u64)"},
      {R"([{"name": "n", "hash": "h", "avg_color": null}])", "invalid type: null, expected a sequence"},
      {R"([{"name": 5, "hash": "h", "avg_color": []}])", "invalid type: integer `5`, expected a string"},
      {R"([{"name": "n", "hash": ["h"], "avg_color": []}])", "invalid type: sequence, expected a string"},
      {R"([{"name": "n", "hash": "h", "avg_color": [], "x": tru}])", "expected ident"},
      {R"(["n"])", R"(invalid type: string "n", expected struct ImportedHash)"},
      {"[{\"name\": \"n\",\n  \"hash\": \"h\",\n  \"avg_color\": [0, -1]}]",
       "invalid value: integer `-1`, expected u64 at line 3 column 20"},
  };
  for (const auto& [text, reason] : cases) {
    std::string message = failure_of([&] { parse_hash_library(text); });
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(message.rfind("Failed to deserialize: ", 0), 0u) << text << "\n" << message;
    EXPECT_NE(message.find(reason), std::string::npos) << text << "\nexpected: " << reason << "\ngot: " << message;
    EXPECT_NE(message.find(" at line "), std::string::npos) << message;
  }
}

TEST(DecodeHashText, DecodesStrictUnpaddedBase64) {
  // Each symbol carries 6 bits. Eleven symbols give 66 bits, which is 8 bytes and 2 unused bits;
  // "Zg" gives 12 bits, which is the byte 0x66 and 4 unused bits.
  const std::pair<std::string_view, std::vector<std::uint8_t>> cases[] = {
      {"AAAAAAAAAAA", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"AAECAwQFBgc", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"////////////", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"+/8", {0xFB, 0xFF}},
      {"Zg", {0x66}},
      {"Zm8", {0x66, 0x6F}},
      {"Zm9v", {0x66, 0x6F, 0x6F}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(decode_hash_text(text), expected) << text;
}

TEST(DecodeHashText, RejectsEveryFault) {
  // Symbols are reported by their decimal byte value, 61 being '=', at an offset counted from 0.
  // Lengths 1, 5 and 9 leave a single symbol over, whose 6 bits cannot fill a byte. In "Zh" the
  // last symbol is 33, binary 100001, and its low 4 bits should be zero but are 0001.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"AAAAAAAAAA=", "invalid symbol 61 at offset 10"},
      {"AAAAAAAAAAA=", "invalid symbol 61 at offset 11"},
      {"Zg==", "invalid symbol 61 at offset 2"},
      {"AAAA AAAAAA", "invalid symbol 32 at offset 4"},
      {"AAAAAAAAAA\n", "invalid symbol 10 at offset 10"},
      {"AAAAAAAAA-_", "invalid symbol 45 at offset 9"},
      {"\xC3\xA9", "invalid symbol 195 at offset 0"},
      {"A", "invalid length 1"},
      {"AAAAA", "invalid length 5"},
      {"AAAAAAAAA", "invalid length 9"},
      {"Zh", "non-zero unused bits in the last symbol at offset 1"},
      {"Zm9", "non-zero unused bits in the last symbol at offset 2"},
      {"AAAAAAAAAAB", "non-zero unused bits in the last symbol at offset 10"},
  };
  for (const auto& [text, reason] : cases) {
    std::string message = failure_of([&] { decode_hash_text(text); });
    // The whole message is compared here, unlike the parser test, which looks for a fragment.
    EXPECT_EQ(message, "couldn't re-hash: " + std::string(reason)) << text;
  }
}

}  // namespace
}  // namespace pickscope
