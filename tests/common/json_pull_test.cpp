/*
 * Feeds short JSON texts to PullReader and compares the decoded value, or the reason, line and
 * column of the ParseError it throws. Most tests are tables of input and expected outcome, and
 * error_of turns a throwing read into a value that can be compared. The tests of faster or shorter
 * reads instead run the same text down two roads and demand the same outcome, so the plain road
 * serves as the reference. Reads follow the reader's protocol: begin_array or begin_object first,
 * then next_element or next_key before each value, and finish at the end where leftover bytes
 * matter.
 */
#include "json_pull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace json {
namespace {

// Reads a whole document as a generic value, as a caller skipping unknown
// keys does.
void read_document(std::string_view text) {
  PullReader in(text);
  // skip_value takes exactly one value and finish then refuses anything but whitespace behind it.
  // A ParseError from either passes through to the caller, which is what the EXPECT_NO_THROW
  // checks rely on.
  in.skip_value();
  in.finish();
}

// The error a read throws, or an empty reason when it succeeds.
template <class Read>
ParseError error_of(std::string_view text, Read read) {
  try {
    PullReader in(text);
    read(in);
    // Inside the try, so bytes left over after a successful read count as a failure too: "[]]"
    // reads as an empty list and is then refused at column 3.
    in.finish();
  } catch (const ParseError& error) {
    return error;
  }
  // Line and column 0 cannot be mistaken for a real place, since places count from 1. A text that
  // is accepted against expectation therefore fails the comparison of its place as well as of its
  // reason.
  return ParseError("", 0, 0, 0);
}

// One refused text and the place of its error. Lines and columns start at 1, and columns count
// bytes, not characters.
struct SyntaxCase {
  std::string_view text;
  std::string_view reason;
  std::size_t line;
  std::size_t column;
};

TEST(PullReader, ReportsSyntaxErrorsWithTheirPlace) {
  // When the text ends too early the place is one past the last byte, so the four bytes of "[1,2"
  // give column 5. Otherwise it is the first byte that cannot continue: "trux" fails at its x in
  // column 4, "01" at the digit after the zero, and a trailing comma at the closing bracket behind
  // it. Only a line feed starts a new line; the carriage return before it belongs to the line it
  // ends.
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value", 1, 1},
      {"  \n ", "EOF while parsing a value", 2, 2},
      {"[1,2", "EOF while parsing a list", 1, 5},
      {"[1,", "EOF while parsing a list", 1, 4},
      {"{\"a\":1", "EOF while parsing an object", 1, 7},
      {"{\"a\"", "EOF while parsing an object", 1, 5},
      {"\"abc", "EOF while parsing a string", 1, 5},
      {"\"ab\\u00", "EOF while parsing a string", 1, 8},
      {"[1 2]", "expected `,` or `]`", 1, 4},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}`", 1, 8},
      {"{\"a\" 1}", "expected `:`", 1, 6},
      {"{1:2}", "key must be a string", 1, 2},
      {"{\"a\":1,}", "trailing comma", 1, 8},
      {"[1,]", "trailing comma", 1, 4},
      {"[1,\n  2,\n  x]", "expected value", 3, 3},
      {"[\r\n1,\r\n x]", "expected value", 3, 2},
      {"tru", "EOF while parsing a value", 1, 4},
      {"trux", "expected ident", 1, 4},
      {"nul", "EOF while parsing a value", 1, 4},
      {"[nil]", "expected ident", 1, 3},
      {"01", "invalid number", 1, 2},
      {"-", "EOF while parsing a value", 1, 2},
      {"-a", "invalid number", 1, 2},
      {"1.", "EOF while parsing a value", 1, 3},
      {"1.e5", "invalid number", 1, 3},
      {"1e", "EOF while parsing a value", 1, 3},
      {"1e+", "EOF while parsing a value", 1, 4},
      {"[1e+x]", "invalid number", 1, 5},
      {".5", "expected value", 1, 1},
      {"+1", "expected value", 1, 1},
      {"1 2", "trailing characters", 1, 3},
      {"[] x", "trailing characters", 1, 4},
      {"{}\n\n  }", "trailing characters", 3, 3},
      {"[]]", "trailing characters", 1, 3},
      {"\xEF\xBB\xBF[]", "expected value", 1, 1},
      {"\f[]", "expected value", 1, 1},
      {"\v[]", "expected value", 1, 1},
      {"\xC2\xA0[]", "expected value", 1, 1},
      {"['a']", "expected value", 1, 2},
      {"[\"a\tb\"]", "control character (\\u0000-\\u001F) found while parsing a string", 1, 4},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string", 1, 3},
      {"\"\\x\"", "invalid escape", 1, 3},
      {"\"\\u12G4\"", "invalid escape", 1, 6},
      {"\"\\U0041\"", "invalid escape", 1, 3},
      {"{\"a\":[1,{\"b\":tru]}", "expected ident", 1, 17},
  };
  for (const SyntaxCase& c : cases) {
    // skip_value hands no value back, yet it has to apply the full grammar, down to escapes,
    // number syntax and nested containers.
    ParseError error = error_of(c.text, [](PullReader& in) { in.skip_value(); });
    EXPECT_EQ(error.reason(), c.reason) << c.text;
    EXPECT_EQ(error.line(), c.line) << c.text;
    EXPECT_EQ(error.column(), c.column) << c.text;
  }
}

TEST(PullReader, DescriptionNamesReasonLineAndColumn) {
  // The stray brace stands where a value must follow the comma, so the reason is "expected value"
  // and not a complaint about brackets.
  ParseError error = error_of("[\n  1,\n  }", [](PullReader& in) { in.skip_value(); });
  EXPECT_EQ(error.description(), "expected value at line 3 column 3");
  EXPECT_STREQ(error.what(), "expected value at line 3 column 3");
}

TEST(PullReader, DescriptionKeepsEverythingAfterANul) {
  const ParseError error(std::string("a\0b", 3), 2, 7, 12);
  EXPECT_EQ(error.description(), std::string("a\0b at line 2 column 7", 22));
}

TEST(Escaped, WritesTextAsTheBodyOfAJsonString) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain `text` \"quoted\"", "plain `text` \"quoted\""},
      {std::string_view("a\0b", 3), "a\\u0000b"},
      {"1\n2\r3\t4\b5\f6", "1\\n2\\r3\\t4\\b5\\f6"},
      {"\x01\x1F\x7F", "\\u0001\\u001f\\u007f"},
      {"back\\slash", "back\\\\slash"},
      {"h\xC3\xA9 \xE2\x82\xAC", "h\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(escaped(text), expected) << text;
}

TEST(PullReader, AcceptsJsonWhitespaceAroundTokens) {
  // Space, tab, carriage return and line feed may stand before and after every kind of token,
  // including the colon and the end of the document.
  EXPECT_NO_THROW(read_document(" \t\r\n[ 1 ,\t{ \"a\" :\r\n null } , \"x\" ]\r\n\t "));
  EXPECT_NO_THROW(read_document("[true,false,null,-0,0,1e0,1E+2,1e-2,0.5,[],{},\"\"]"));
}

TEST(PullReader, DecodesEscapes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"("plain")", "plain"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("a\u0041\u00e9\u20AC")", "aA\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
      {R"("x\u0000y")", std::string_view("x\0y", 3)},
      {"\"h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"", "h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
  };
  for (const auto& [text, expected] : cases) {
    PullReader in(text);
    EXPECT_EQ(in.string(), expected) << text;
    EXPECT_NO_THROW(in.finish());
  }
}

TEST(PullReader, KeepsEachStringIntactUntilTheNextOne) {
  // Key and value with escapes come first and plain ones after them, so text left over from
  // decoding would show in the later strings. Each result is compared before the next read, so
  // nothing here relies on a string outliving that read.
  PullReader in(R"({"k\u0031": "v\n", "k2": "plain"})");
  in.begin_object();
  EXPECT_EQ(in.next_key(), "k1");
  EXPECT_EQ(in.string(), "v\n");
  EXPECT_EQ(in.next_key(), "k2");
  EXPECT_EQ(in.string(), "plain");
  // nullopt means that the closing brace has been read. Until then next_key also takes the commas
  // and colons, so the value can be read straight after it.
  EXPECT_EQ(in.next_key(), std::nullopt);
}

TEST(PullReader, RejectsLoneSurrogatesAndMalformedUtf8) {
  // A leading surrogate must be followed at once by an escaped trailing one; the end of the
  // string, a plain character, another escape or a second leading surrogate all break the pair.
  // The last case is different: E2 82 is a good start of a three-byte sequence, so running out of
  // text there is an early end and not invalid UTF-8.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"("\ud83d")", "lone leading surrogate in hex escape"},
      {R"("\ud83dx")", "lone leading surrogate in hex escape"},
      {R"("\ud83d\u0041")", "lone leading surrogate in hex escape"},
      {R"("\ud83d\ud83d")", "lone leading surrogate in hex escape"},
      {R"("\ude00")", "lone trailing surrogate in hex escape"},
      {R"("\ude00\ud83d")", "lone trailing surrogate in hex escape"},
      {"\"\xC3\"", "invalid UTF-8 in string"},
      {"\"\x80\"", "invalid UTF-8 in string"},
      {"\"\xC0\xAF\"", "invalid UTF-8 in string"},          // overlong '/'
      {"\"\xE0\x80\xAF\"", "invalid UTF-8 in string"},      // overlong '/'
      {"\"\xED\xA0\x80\"", "invalid UTF-8 in string"},      // encoded surrogate
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8 in string"},  // above U+10FFFF
      {"\"\xF5\x80\x80\x80\"", "invalid UTF-8 in string"},
      {"\"\xE2\x82", "EOF while parsing a string"},
  };
  for (const auto& [text, reason] : cases) {
    EXPECT_EQ(error_of(text, [](PullReader& in) { in.string(); }).reason(), reason) << text;
  }
}

// The JSON Parsing Test Suite's documents that hold raw bytes which are not
// UTF-8: its JavaScript form carries them as U+FFFD, so they are checked here
// byte for byte. Every one is refused, at the offending byte.
TEST(PullReader, RejectsTheSuitesInvalidUtf8Documents) {
  // The column is the byte that breaks the sequence, not always its first. E9 starts a three-byte
  // sequence, so the quote after it is at fault, in column 4. FA can start none and is itself the
  // culprit, in column 8. A byte order mark is not skipped but refused as the start of a value.
  const SyntaxCase cases[] = {
      {"[\"\xE6\x97\xA5\xD1\x88\xFA\"]", "invalid UTF-8 in string", 1, 8},  // i_string_UTF-8_invalid_sequence
      {"[\"\xED\xA0\x80\"]", "invalid UTF-8 in string", 1, 4},                 // i_string_UTF8_surrogate_U+D800
      {"[\"\xFF\"]", "invalid UTF-8 in string", 1, 3},                           // i_string_invalid_utf-8
      {"[\"\xE9\"]", "invalid UTF-8 in string", 1, 4},                           // i_string_iso_latin_1
      {"[\"\x81\"]", "invalid UTF-8 in string", 1, 3},                           // i_string_lone_utf8_continuation_byte
      {"[\"\xF4\xBF\xBF\xBF\"]", "invalid UTF-8 in string", 1, 4},              // i_string_not_in_unicode_range
      {"[\"\xC0\xAF\"]", "invalid UTF-8 in string", 1, 3},                       // i_string_overlong_sequence_2_bytes
      {"[\"\xFC\x83\xBF\xBF\xBF\xBF\"]", "invalid UTF-8 in string", 1, 3},      // i_string_overlong_sequence_6_bytes
      {"[\"\xFC\x80\x80\x80\x80\x80\"]", "invalid UTF-8 in string", 1, 3},      // i_string_overlong_sequence_6_bytes_null
      {"[\"\xE0\xFF\"]", "invalid UTF-8 in string", 1, 4},                       // i_string_truncated-utf-8
      {"\xFF\xFE[\0\"\0\xE9\0\"\0]\0", "expected value", 1, 1},                // i_string_UTF-16LE_with_BOM
      {std::string_view("\0[\0\"\0\xE9\0\"\0]", 10), "expected value", 1, 1},      // i_string_utf16BE_no_BOM
      {std::string_view("[\0\"\0\xE9\0\"\0]\0", 10), "expected value", 1, 2},      // i_string_utf16LE_no_BOM
      {"\xEF\xBB\xBF{}", "expected value", 1, 1},                                // i_structure_UTF-8_BOM_empty_object
      {"[\xFF]", "expected value", 1, 2},                                         // n_array_invalid_utf8
      {"[\"\\\xE5\"]", "invalid escape", 1, 4},                                   // n_string_invalid_utf8_after_escape
      {"\xEF\xBB\xBF", "expected value", 1, 1},                                  // n_structure_UTF8_BOM_no_data
  };
  for (const SyntaxCase& c : cases) {
    ParseError error = error_of(c.text, [](PullReader& in) { in.skip_value(); });
    EXPECT_EQ(error.reason(), c.reason) << c.text;
    EXPECT_EQ(error.line(), c.line) << c.text;
    EXPECT_EQ(error.column(), c.column) << c.text;
  }
}

TEST(PullReader, ReadsRealsExactly) {
  // EXPECT_EQ on doubles demands the exact value, with no tolerance. 9007199254740993 is 2^53 + 1,
  // halfway between two doubles, and goes to the one with the even mantissa. Numbers too small for
  // a double read as zero instead of failing, and a zero stays zero whatever its exponent.
  const std::pair<std::string_view, double> cases[] = {
      {"0.1", 0.1},
      {"0.30000000000000004", 0.30000000000000004},
      {"1e308", 1e308},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
      {"5e-324", std::numeric_limits<double>::denorm_min()},
      {"1E+2", 100.0},
      {"-12.5e-1", -1.25},
      {"7", 7.0},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"9007199254740993", 9007199254740992.0},  // ties to even
      {"0e999999999999999999", 0.0},
      {"1e-400", 0.0},
      {"0.0000000000000000000000000000000000000000000000000001e-300", 0.0},
  };
  for (const auto& [text, expected] : cases) {
    PullReader in(text);
    EXPECT_EQ(in.f64(), expected) << text;
  }
}

// Short decimals take a faster road than the others; both must agree with
// a correctly rounded conversion.
TEST(PullReader, ShortDecimalsReadLikeAnyOtherNumber) {
  // The fixed seed makes each run produce the same numbers, so a failure can be repeated. The
  // multiplication wraps modulo 2^64 by design of such a generator, whose low bits repeat soonest;
  // that is why the draws below shift the high bits down.
  std::uint64_t state = 42;
  auto next = [&] { return state = state * 6364136223846793005u + 1442695040888963407u; };
  auto digits = [&](int count) {
    std::string text;
    for (int d = 0; d < count; ++d) text += static_cast<char>('0' + (next() >> 32) % 10);
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    // Up to 8 integer digits (no leading zero) and up to 23 decimals: both
    // sides of the 15-digit and 22-decimal limits.
    std::string integer = digits(1 + static_cast<int>(next() >> 61));
    // A number such as "07" would be refused for its leading zero, so the first digit is replaced.
    // A lone "0" is valid and stays, which keeps numbers below one in the mix.
    if (integer.size() > 1 && integer[0] == '0') integer[0] = '1';
    const std::string fraction = digits(static_cast<int>((next() >> 32) % 24));
    // Without decimals the point has to go as well, since "5." is not a JSON number.
    const std::string text = ((next() >> 63) ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction);
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    // Alone, and with enough bytes behind it for the eight-byte steps.
    PullReader in(text);
    const double value = in.f64();
    ASSERT_EQ(value, expected) << text;
    // 0.0 and -0.0 compare equal, so the check above would miss a lost sign on a text such as
    // "-0.0".
    ASSERT_EQ(std::signbit(value), std::signbit(expected)) << text;
    const std::string array = "[" + text + ",          1]";
    PullReader in_array(array);
    in_array.begin_array();
    in_array.next_element();
    ASSERT_EQ(in_array.f64(), expected) << text;
    // Succeeds only if f64 stopped right at the comma; a read that took a byte too many or too few
    // would fail here or on the 1 that follows.
    ASSERT_TRUE(in_array.next_element()) << text;
    ASSERT_EQ(in_array.f64(), 1.0) << text;
  }
}

TEST(PullReader, RealsThatLeaveTheFastPathAreReadOrRefusedInFull) {
  const std::pair<std::string_view, double> read[] = {
      {"[0.12345678, 0]", 0.12345678}, {"[0.123456789012, 0]", 0.123456789012}, {"[1234567890123.25, 0]", 1234567890123.25},
      {"[12.5e1, 0]", 125.0},          {"[0.5E-1, 0]", 0.05},                    {"[-0.25, 0]", -0.25},
      {"[7, 0]", 7.0},                  {"[0, 0]", 0.0},                          {"[1234567890123456789, 0]", 1234567890123456789.0},
  };
  for (const auto& [text, expected] : read) {
    PullReader in(text);
    in.begin_array();
    in.next_element();
    EXPECT_EQ(in.f64(), expected) << text;
  }
  // The spaces behind the short arrays keep enough bytes after the number for the faster steps to
  // be tried. In "[1.5.5, 0]" the number 1.5 is read in full, and the second point, in column 5,
  // is refused where a comma or bracket has to follow.
  const std::pair<std::string_view, std::size_t> refused[] = {
      {"[01.5, 0]", 3}, {"[1., 0]     ", 4}, {"[1.x, 0]     ", 4}, {"[.5, 0]       ", 2}, {"[1.5.5, 0]    ", 5},
  };
  for (const auto& [text, column] : refused) {
    const ParseError error = error_of(text, [](PullReader& in) {
      in.begin_array();
      while (in.next_element()) in.f64();
    });
    // An accepted text yields column 0 from error_of, so this one comparison also catches a number
    // that should have been refused.
    EXPECT_EQ(error.column(), column) << text << ": " << error.description();
  }
}

// skip_f64 drops the value but must take and refuse exactly what f64 does.
TEST(PullReader, SkippingARealAcceptsAndRefusesWhatReadingDoes) {
  // The list mixes plain decimals, numbers with exponents, malformed ones and values of other
  // types. 1e309 matters most: skipping must still notice that the number is out of range,
  // although nobody gets the value.
  const std::string_view numbers[] = {
      "0.4523", "12.5", "0", "7", "-0.25", "0.12345678", "1234567890123456", "12.5e1", "1e-400",
      "1e309",  "01.5", "1.",  ".5", "1.5.5", "-",       "null",             "\"0.5\"", "[]",
  };
  for (std::string_view number : numbers) {
    // Alone at the end of the text, and in an array with bytes behind it.
    std::string in_array("[");
    in_array.append(number).append(",          7]");
    for (const std::string& text : {std::string(number), in_array}) {
      // Boils one reading down to a text, either how far it came or the description of the error,
      // so that skipping and reading can be compared in a single step.
      const auto read = [&](bool skip) -> std::string {
        try {
          PullReader in(text);
          // The value "[]" starts with a bracket itself, so the second condition keeps it from
          // being taken for the wrapping array. Both of its texts are then read from the outermost
          // bracket, which f64 and skip_f64 must refuse alike.
          const bool array = text.front() == '[' && number.front() != '[';
          if (array) {
            in.begin_array();
            in.next_element();
          }
          if (skip) {
            in.skip_f64();
          } else {
            in.f64();
          }
          if (!array) return "read";
          in.next_element();
          // Reading the 7 shows that skip_f64 leaves the reader at the same place as f64, not just
          // that it accepts the same number.
          return "read, then " + std::to_string(in.f64());
        } catch (const ParseError& error) {
          return error.description();
        }
      };
      EXPECT_EQ(read(true), read(false)) << text;
    }
  }
}

TEST(PullReader, KeepsTheSignOfZero) {
  // -1e-400 is too small for a double and becomes a zero, which must still be negative. Only
  // signbit can tell, as -0.0 equals 0.0.
  for (std::string_view text : {"-0.0", "-0", "-1e-400"}) {
    PullReader in(text);
    double value = in.f64();
    EXPECT_EQ(value, 0.0) << text;
    EXPECT_TRUE(std::signbit(value)) << text;
  }
}

TEST(PullReader, RejectsRealsBeyondRange) {
  // Digits and exponent count together: 1000e306 is 1e309, although its exponent alone would fit.
  // One exponent here does not even fit in 64 bits. The error points at the start of the number,
  // column 1, because no single byte of it is wrong.
  for (std::string_view text : {"1e309", "-1.8e308", "1e99999999999999999999", "1000e306"}) {
    ParseError error = error_of(text, [](PullReader& in) { in.f64(); });
    EXPECT_EQ(error.reason(), "number out of range") << text;
    EXPECT_EQ(error.column(), 1u) << text;
  }
}

TEST(PullReader, ReadsUnsignedIntegersWithinRange) {
  EXPECT_EQ(PullReader("0").u32(), 0u);
  EXPECT_EQ(PullReader("4294967295").u32(), 4294967295u);
  EXPECT_EQ(PullReader("18446744073709551615").u64(), std::numeric_limits<std::uint64_t>::max());

  // Every length of number, with every kind of end, with fewer and with more
  // than eight bytes to read after its start.
  const std::string_view digits = "12345678909876543210";
  // The longest number, all 20 digits, is 12345678909876543210 and still below the 64-bit maximum
  // of 18446744073709551615, so no length overflows.
  for (std::size_t length = 1; length <= digits.size(); ++length) {
    std::uint64_t expected = 0;
    std::from_chars(digits.data(), digits.data() + length, expected);
    for (std::string_view after : {"", "]", ",1", " ", "]        "}) {
      std::string text = "[";
      text.append(digits.substr(0, length)).append(after);
      // Endings that start with a bracket have closed the array already; the others get one here.
      if (after.empty() || after[0] != ']') text += "]";
      PullReader in(text);
      in.begin_array();
      ASSERT_TRUE(in.next_element());
      EXPECT_EQ(in.u64(), expected) << text;
    }
  }
}

// The fast array path must accept, refuse and place faults exactly as the
// element-by-element reading it stands in for, and leave the reader ready for
// what follows the array.
TEST(PullReader, UnsignedArrayReadsAsElementByElement) {
  using Read = void (*)(PullReader&, std::vector<std::uint64_t>&);
  const Read fast = [](PullReader& in, std::vector<std::uint64_t>& out) { in.u64_array(out); };
  const Read general = [](PullReader& in, std::vector<std::uint64_t>& out) {
    in.begin_array();
    while (in.next_element()) out.push_back(in.u64());
  };
  auto outcome = [](std::string_view array, Read read) {
    // The array under test becomes the first element of an outer one, so the 7 behind it shows
    // where the reader stopped. It also means that an unclosed "[1" takes the 7 for its own
    // element and only then runs out of text.
    const std::string text = "[" + std::string(array) + ", 7]";
    std::vector<std::uint64_t> values;
    const ParseError error = error_of(text, [&](PullReader& in) {
      in.begin_array();
      in.next_element();
      read(in, values);
      if (!in.next_element()) in.fail("the 7 is missing");
      values.push_back(in.u32());
      if (in.next_element()) in.fail("more than the 7");
    });
    // The values read before an error are part of the outcome. For "[1,,2]" the loop has stored
    // the 1 before it fails, so u64_array must leave the same 1 in the vector.
    return std::pair{values, error.description()};
  };
  for (std::string_view array :
       {"[]", "[ ]", "[0]", "[1,2,3]", "[ 1, 2 ,3 ]", "[10,20\n,30]", "[18446744073709551615,0]",
        "[18446744073709551616]", "[1234567890123456789,12345678901234567890]", "[01]", "[0,00]",
        "[1.5]", "[1e2]", "[-1]", "[1,]", "[1,,2]", "[1 2]", "[\"1\"]", "[null]", "[1", "[1,",
        "[[1]]", "{}", "5"}) {
    EXPECT_EQ(outcome(array, fast), outcome(array, general)) << array;
  }
}

// Expecting a key changes nothing but how fast it is found: the same keys,
// the same faults at the same places, and `expected` only for the expected
// text (which, written with escapes, may come as not expected).
TEST(PullReader, ExpectedKeysReadAsAnyKey) {
  const auto keys = [](std::string_view object, std::optional<std::string_view> expected, bool with_expectation) {
    std::string found;
    const ParseError error = error_of(object, [&](PullReader& in) {
      in.begin_object();
      for (;;) {
        std::optional<std::string_view> key;
        if (with_expectation) {
          const std::optional<PullReader::Key> read = in.next_key(expected);
          if (read) {
            key = read->text;
            found += read->expected ? "+" : "-";
            // A mark on any other text is an error, and so is any mark when nothing was expected,
            // as a key never equals an empty optional. The opposite, an expected key without its
            // mark, is let through here.
            if (read->expected && read->text != expected) in.fail("wrongly expected");
          }
        } else {
          key = in.next_key();
        }
        if (!key) break;
        found += std::string(*key) + "=" + std::to_string(in.u32()) + ";";
      }
    });
    return std::pair{found, error.description()};
  };
  const auto without_marks = [](std::string text) {
    // Neither the keys nor the unsigned values in these objects contain a plus or minus, so only
    // the marks are removed.
    std::erase_if(text, [](char c) { return c == '+' || c == '-'; });
    return text;
  };
  for (std::string_view object :
       {"{}", "{\"ab\":1}", "{ \"ab\" : 1 , \"ab\":2}", "{\"a\":1,\"ab\":2,\"abc\":3}", "{\"a\\u0062\":1}",
        "{\"\":1}", "{\"ab", "{\"ab\"", "{\"ab\" 1}", "{\"ab\":1,}", "{\"ab\":1 \"ab\":2}", "{ab:1}",
        "{\"a\xC3\xA4\":1}", "{\"a\xC3\":1}", "{\"ab\":1.5}"}) {
    for (std::optional<std::string_view> expected :
         {std::optional<std::string_view>(), std::optional<std::string_view>("ab"),
          std::optional<std::string_view>(""), std::optional<std::string_view>("a\xC3\xA4")}) {
      auto [with, with_error] = keys(object, expected, true);
      auto [plain, plain_error] = keys(object, expected, false);
      EXPECT_EQ(without_marks(with), plain) << object;
      EXPECT_EQ(with_error, plain_error) << object;
    }
  }
  // A repeated key is reported and marked each time it comes, not refused or merged.
  EXPECT_EQ(keys("{\"ab\":1,\"a\":2,\"ab\":3}", "ab", true).first, "+ab=1;-a=2;+ab=3;");
}

// An expected key is recognised only when every byte matches, whatever its
// length: a key that differs from the expected text in any one byte, or is a
// byte shorter or longer, is read as it stands and not marked expected.
TEST(PullReader, ExpectedKeysMatchInEveryByteAtEveryLength) {
  for (std::size_t length = 1; length <= 24; ++length) {
    std::string expected;
    for (std::size_t at = 0; at < length; ++at) expected += static_cast<char>('a' + at);
    // The same text, one byte shorter and one byte longer. At length 1 the shorter key is the
    // empty one.
    std::vector<std::string> keys = {expected, expected.substr(1), expected + "z"};
    for (std::size_t at = 0; at < length; ++at) keys.push_back(std::string(expected).replace(at, 1, "#"));
    for (const std::string& key : keys) {
      // The key is tried right after the opening brace and again after a comma, the two places
      // where next_key can find one.
      for (const bool first : {true, false}) {
        const std::string text = first ? "{\"" + key + "\":1}" : "{\"x\":0,\"" + key + "\":1}";
        PullReader in(text);
        in.begin_object();
        if (!first) {
          ASSERT_TRUE(in.next_key(std::nullopt));
          in.u32();
        }
        const std::optional<PullReader::Key> read = in.next_key(expected);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(read->text, key) << text;
        // None of these keys contains an escape, so here the mark must be present for an exact
        // match as well as absent otherwise.
        EXPECT_EQ(read->expected, key == expected) << text;
        EXPECT_EQ(in.u32(), 1u) << text;
      }
    }
  }
}

// Passing number members takes only members that next_key and skip_f64
// would take, and leaves the rest to them: the same members are read, and
// the same faults found at the same places, with or without it.
TEST(PullReader, PassingNumberMembersTakesWhatReadingWould) {
  // An empty text stops the passing.
  const std::vector<std::string_view> keys = {"a", "bb", "", "ccc", "Hero 12", "Keeper of the Light", "d"};
  const auto members = [&](std::string_view object, bool passing) {
    std::string found;
    std::size_t passed_at_once = 0;
    const ParseError error = error_of(object, [&](PullReader& in) {
      in.begin_object();
      for (std::size_t next = 0;;) {
        if (passing) {
          // Returns the index of the first key it did not pass, or next itself when it passed
          // none. Whatever stopped it is then met by next_key below.
          const std::size_t passed = in.skip_number_members(keys, next);
          passed_at_once = std::max(passed_at_once, passed - next);
          // Passed members are noted by name, just as the reading below notes them, so that both
          // ways build the same text.
          for (; next < passed; ++next) found += std::string(keys[next]) + ";";
        }
        std::optional<std::string_view> expected;
        if (next < keys.size() && !keys[next].empty()) expected = keys[next];
        const std::optional<PullReader::Key> key = in.next_key(expected);
        if (!key) break;
        found += std::string(key->text) + ";";
        in.skip_f64();
        // Goes on behind the key just read, wherever it stands in the list. An unknown key gives
        // the size of the list plus one, so nothing is expected from then on.
        next = static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key->text) - keys.begin()) + 1;
      }
    });
    return std::tuple{found, error.description(), passed_at_once};
  };
  // Padding behind the object gives the passing the bytes it looks at.
  const std::string padding(24, ' ');
  for (std::string_view object :
       {R"({"a":0.5,"bb":12,"ccc":0.25,"Hero 12":1,"Keeper of the Light":0.1234567,"d":3})",
        R"({"a":0,"bb":0.0001})", R"({"a":01,"bb":1})", R"({"a":0.,"bb":1})", R"({"a":.5})", R"({"a":1.5e3,"bb":2})",
        R"({"a":-1,"bb":2})", R"({"a":1 ,"bb":2})", R"({"a": 1,"bb":2})", R"({ "a":1,"bb":2})",
        R"({"a":1,"bb":2,})", R"({"a":1"bb":2})", R"({"bb":1,"a":2})", R"({"a":1,"a":2})",
        R"({"a":12345678901234,"bb":123456789012345,"ccc":1})", R"({"a":0.1234567890123,"bb":1})",
        R"({"a":1.5.5})", R"({"a":"x","bb":1})", R"({"a":null})", R"({"ab":1})", R"({"ab":1,"bb":2})",
        R"({"a":1,"bb":2]})", R"({"a":1,"bb":2}x)", R"({"a":1,"bb")", R"({"a":1)"}) {
    for (const std::string& text : {std::string(object), std::string(object) + padding}) {
      const auto [passing, passing_error, passed_at_once] = members(text, true);
      const auto [reading, reading_error, unused] = members(text, false);
      EXPECT_EQ(passing, reading) << text;
      EXPECT_EQ(passing_error, reading_error) << text;
    }
  }
  // The usual form is passed a run at a time: "a" and "bb", then "Hero 12"
  // to "d" after "ccc", which the empty text left to next_key.
  const std::string table = R"({"a":0.5,"bb":12,"ccc":0.25,"Hero 12":1,"Keeper of the Light":0.1234567,"d":3})" + padding;
  // The second run covers indices 4 to 6, so passed - next is 7 - 4 = 3 against 2 for the first.
  // The comparisons above would also hold if nothing were ever passed; this check would not.
  EXPECT_EQ(std::get<2>(members(table, true)), 3u);
}

TEST(PullReader, TextsThatStringsHoldWithoutEscapes) {
  using namespace std::string_view_literals;
  for (std::string_view text : {""sv, "Hero 12"sv, "K\xC3\xA4rl"sv, "\xE2\x86\x92"sv})
    EXPECT_TRUE(holds_without_escapes(text)) << text;
  // The sv suffix keeps the length of the literal, so "\0"sv is one NUL byte. As a C string it
  // would be empty, and the empty text is among those that need no escapes.
  for (std::string_view text : {"a\"b"sv, "a\\b"sv, "a\nb"sv, "\0"sv, "\x1F"sv})
    EXPECT_FALSE(holds_without_escapes(text)) << text;
}

TEST(PullReader, NamesTheValueFoundAndTheTypeExpected) {
  // An integer that does not fit is an invalid value, anything else an invalid type. The spelling
  // decides, not the size: 1.0 and 1e2 count as floating point though they are whole, and -0 is
  // refused for its sign. The message repeats the number as written.
  const std::pair<std::string_view, std::string_view> u32_cases[] = {
      {"4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"-1", "invalid value: integer `-1`, expected u32"},
      {"-0", "invalid value: integer `-0`, expected u32"},
      {"1.0", "invalid type: floating point `1.0`, expected u32"},
      {"1e2", "invalid type: floating point `1e2`, expected u32"},
      {"\"5\"", "invalid type: string \"5\", expected u32"},
      {"null", "invalid type: null, expected u32"},
      {"true", "invalid type: boolean `true`, expected u32"},
      {"[5]", "invalid type: sequence, expected u32"},
      {"{}", "invalid type: map, expected u32"},
  };
  for (const auto& [text, reason] : u32_cases)
    EXPECT_EQ(error_of(text, [](PullReader& in) { in.u32(); }).reason(), reason) << text;

  EXPECT_EQ(error_of("18446744073709551616", [](PullReader& in) { in.u64(); }).reason(),
            "invalid value: integer `18446744073709551616`, expected u64");
  EXPECT_EQ(error_of("5", [](PullReader& in) { in.string(); }).reason(),
            "invalid type: integer `5`, expected a string");
  EXPECT_EQ(error_of("\"x\"", [](PullReader& in) { in.f64(); }).reason(),
            "invalid type: string \"x\", expected f64");
  EXPECT_EQ(error_of("false", [](PullReader& in) { in.begin_array(); }).reason(),
            "invalid type: boolean `false`, expected a sequence");
  EXPECT_EQ(error_of("[]", [](PullReader& in) { in.begin_object(); }).reason(),
            "invalid type: sequence, expected a map");
}

TEST(PullReader, PointsTypeErrorsAtTheValue) {
  ParseError error = error_of("[1,\n   \"x\"]", [](PullReader& in) {
    in.begin_array();
    while (in.next_element()) in.f64();
  });
  EXPECT_EQ(error.description(), "invalid type: string \"x\", expected f64 at line 2 column 4");
}

TEST(PullReader, FailPointsAtTheTokenJustRead) {
  ParseError at_key = error_of("{\n  \"k\": 1}", [](PullReader& in) {
    in.begin_object();
    in.next_key();
    in.fail("boom");
  });
  EXPECT_EQ(at_key.description(), "boom at line 2 column 3");

  // The last next_element returns false after taking the closing bracket, so that bracket, in
  // column 7, is the token just read and not the 2 before it.
  ParseError at_close = error_of("[1, 2 ]", [](PullReader& in) {
    in.begin_array();
    while (in.next_element()) in.f64();
    in.fail("boom");
  });
  EXPECT_EQ(at_close.description(), "boom at line 1 column 7");
}

TEST(PullReader, NullLeavesOtherValuesUnread) {
  PullReader in("[null, 5]");
  in.begin_array();
  ASSERT_TRUE(in.next_element());
  EXPECT_TRUE(in.null());
  ASSERT_TRUE(in.next_element());
  // A false answer takes nothing, so the same 5 can still be read as a number without another
  // next_element.
  EXPECT_FALSE(in.null());
  EXPECT_EQ(in.f64(), 5.0);
  EXPECT_FALSE(in.next_element());
  EXPECT_NO_THROW(in.finish());
}

TEST(PullReader, LimitsNesting) {
  auto nested = [](std::size_t depth, std::string_view open, std::string_view close, std::string_view core = "") {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += core;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  EXPECT_NO_THROW(read_document(nested(PullReader::kMaxDepth, "[", "]")));
  // One list around kMaxDepth - 1 objects reaches the limit exactly, which shows that lists and
  // objects count together. The innermost object needs the 0, as a key must have a value.
  EXPECT_NO_THROW(read_document("[" + nested(PullReader::kMaxDepth - 1, "{\"a\":", "}", "0") + "]"));

  ParseError too_deep = error_of(nested(PullReader::kMaxDepth + 1, "[", "]"), [](PullReader& in) { in.skip_value(); });
  EXPECT_EQ(too_deep.reason(), "recursion limit exceeded");
  // On a single line of brackets the column equals the depth, so the error sits on the first
  // bracket beyond the limit.
  EXPECT_EQ(too_deep.column(), PullReader::kMaxDepth + 1);

  // These brackets are never closed, so the reason shows that reading stops at the limit and does
  // not go on to the end of the text.
  EXPECT_EQ(error_of(std::string(1'000'000, '['), [](PullReader& in) { in.skip_value(); }).reason(),
            "recursion limit exceeded");
  EXPECT_EQ(error_of(nested(200'000, "{\"a\":", "}", "0"), [](PullReader& in) { in.skip_value(); }).reason(),
            "recursion limit exceeded");
}

TEST(PullReader, NestingDepthRecoversAsContainersClose) {
  // Many sibling containers never add up to a deep one.
  std::string text = "[";
  // Each round opens and closes three containers inside the outer list, so 3,000 of them pass
  // while the nesting stays at four. The "[]" added afterwards gives the last comma an element to
  // precede.
  for (int i = 0; i < 1000; ++i) text += "[[{}]],";
  text += "[]]";
  EXPECT_NO_THROW(read_document(text));
}

}  // namespace
}  // namespace json
