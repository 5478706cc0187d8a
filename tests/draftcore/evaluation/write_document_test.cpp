#include "evaluation/write_document.h"

#include "evaluation/utf16.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <limits>
#include <vector>

namespace draftcore {
namespace {

std::string number_text(double v) {
  std::string out;
  append_json_number(out, v);
  return out;
}

// Whole numbers keep a ".0". The cases stand on both sides of each change to exponents: 0.00001 is
// written out but 0.000001 is 1e-6, and 1234567890123456.0 is written out but 1e16 is not.
// Infinities and not-a-number become null, as JSON has no number for them.
TEST(JsonNumber, ShortestRoundTripInTheFixedLayout) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {3.0, "3.0"},
      {120.0, "120.0"},
      {12.5, "12.5"},
      {-12.5, "-12.5"},
      {0.5, "0.5"},
      {0.00012, "0.00012"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {1.2345e17, "1.2345e17"},
      {1e21, "1e21"},
      {1e16, "1e16"},
      {1234567890123456.0, "1234567890123456.0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.0 / 3.0, "-0.6666666666666666"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.text;
}

// Significant digits of a number text: no sign, point, leading zeros or exponent.
std::string significant_digits(std::string_view text) {
  std::string digits;
  // Cutting at the "e" keeps exponent digits out. With the zeros at both ends gone too, "120.0"
  // and "1.2e+02" both give "12", so texts of different layouts can be compared.
  for (char c : text.substr(0, text.find('e')))
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return digits;
}

// Decimals with few places (ratios, curves and table rates are such) and their
// neighbours get exactly the digits of general shortest conversion and read
// back exactly.
TEST(JsonNumber, FewDecimalsGetTheDigitsOfGeneralConversion) {
  // Digits are written in groups of eight: the groups' edges are among them.
  std::vector<std::uint64_t> numerators = {1, 5, 9, 10, 99, 100, 101, 12345, 99999, 100000, 9999999, 10000000,
                                           99999999, 100000000, 100000001, 123456789, 9999999999999999,
                                           10000000000000000, 10000000000000001, 4503599627370495,
                                           1125899906842623, 1125899906842624, 1125899906842625, 9007199254740991};
  // A fixed seed repeats the same numbers on each run. It must not be zero, since shifts and
  // exclusive ors would then yield zero for ever.
  std::uint64_t state = 88172645463325252u;
  for (int i = 0; i < 2000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The growing shift leaves from 64 bits down to 5, so numerators of many lengths are tried.
    numerators.push_back(state >> (i % 60));
  }
  for (std::uint64_t m : numerators) {
    for (double scale : {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6}) {
      const double exact = static_cast<double>(m) / scale;
      // The neighbours are one unit in the last place away and usually need many more digits, so a
      // shortcut for short decimals that took them for the exact value would show here.
      for (double v : {exact, std::nextafter(exact, 0.0), std::nextafter(exact, 1e300), -exact}) {
        const std::string text = number_text(v);
        char general[32];
        const char* end = std::to_chars(general, general + sizeof general, v, std::chars_format::scientific).ptr;
        EXPECT_EQ(significant_digits(text), significant_digits(std::string_view(general, end - general))) << text;
        // The digits alone do not tell where the point stands; reading the text back does.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
      }
    }
  }
}

// Any finite double, subnormals and extremes included, gets the digits of
// general shortest conversion.
TEST(JsonNumber, AnyDoubleGetsTheDigitsOfGeneralConversion) {
  std::uint64_t state = 0x9e3779b97f4a7c15u;
  for (int i = 0; i < 200000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Every other value is a small one, the magnitude the scores have.
    const std::uint64_t bits = i % 2 ? state : (state >> 12) | (static_cast<std::uint64_t>(0x3f0 + i % 32) << 52);
    const double v = std::bit_cast<double>(bits);
    // Random bits can also form an infinity or not-a-number, which are written as null and have no
    // digits to compare.
    if (!std::isfinite(v)) continue;
    const std::string text = number_text(v);
    char general[32];
    const char* end = std::to_chars(general, general + sizeof general, v, std::chars_format::scientific).ptr;
    ASSERT_EQ(significant_digits(text), significant_digits(std::string_view(general, end - general))) << text;
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
}

TEST(JsonString, EscapesOnlyQuotesBackslashesAndControls) {
  const struct {
    std::string_view raw;
    const char* written;
  } cases[] = {
      {"plain", R"("plain")"},
      {"a\"b", R"("a\"b")"},
      {"a\\b", R"("a\\b")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string_view("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
      {"/\x7f", "\"/\x7f\""},
      {"K\xc3\xa4rl \xe2\x86\x92", "\"K\xc3\xa4rl \xe2\x86\x92\""},
  };
  for (const auto& c : cases) {
    std::string out;
    append_json_string(out, c.raw);
    EXPECT_EQ(out, c.written);
  }
}

Tag tag(std::string name, std::optional<double> ratio, std::optional<NameList> hero) {
  return Tag{std::move(name), ratio, std::move(hero)};
}

// Without heroes both teams still appear with all their fields: empty lists, a flat power curve
// and a win rate of 0.5. Just the enemy's type is set, as a team is a PlayerTeam by default.
TEST(WriteDocument, EmptyDraftWritesBothCompleteTeams) {
  EvaluationDocument document;
  document.teams.enemy.team_type = TeamType::EnemyTeam;
  EXPECT_EQ(write_document(document),
            R"({"heroes":[],"team1":{"members":[],"team_type":"PlayerTeam","raw_provides":[],"raw_requires":[],)"
            R"("raw_countered_by":[],"net_requires":[],"unmet_counters":[],"team_power_curve":{"laning":0.0,)"
            R"("early":0.0,"mid":0.0,"late":0.0},"net_draft_win_rate":0.5},"team2":{"members":[],"team_type":)"
            R"("EnemyTeam","raw_provides":[],"raw_requires":[],"raw_countered_by":[],"net_requires":[],)"
            R"("unmet_counters":[],"team_power_curve":{"laning":0.0,"early":0.0,"mid":0.0,"late":0.0},)"
            R"("net_draft_win_rate":0.5},"pickOutput":[0.0,0.0,0.0,0.0]})");
}

TEST(WriteDocument, CandidateWithEveryFieldInOrder) {
  HeroDetail hero;
  hero.name = "Axe";
  hero.direct_counters = {tag("Lina", std::nullopt, std::nullopt)};
  hero.provides_to_team = {tag("stun", 2.0, NameList{"Axe"})};
  hero.farm_requirement = 3;
  hero.power_curve = {1, 2, 3, 4};
  // The largest 32-bit unsigned count must come out as 4294967295, neither negative nor with a
  // ".0" like the farm requirement.
  hero.player_win_rate = PlayerWinRate{4294967295u, 7};

  ReasonMap reasons;
  // The negative zero must keep its sign and be written as -0.0.
  ScoreReason& reason = reasons.insert_or_assign(reasons.text("countered by Lina"), -0.0);
  reason.enemy_contributors.emplace_back("Lina");
  reason.label_string = "countered by Lina";
  reason.append("Loses 0 as countered by Lina");

  EvaluationDocument document;
  HeroEvaluation evaluation;
  evaluation.hero = &hero;
  evaluation.hero_global_win_rate = 0.52;
  evaluation.hero_game_win_rate = 0.5;
  // The map is moved into the score, so the reason has to be filled in before this.
  evaluation.scoring.push_back(FactorScore{"directly_countered", "Directly Countered", std::move(reasons), 0.0});
  document.heroes.push_back(std::move(evaluation));

  const std::string text = write_document(document);
  const std::string expected_hero =
      R"({"heroes":[{"hero_detail":{"name":"Axe","directCounters":[{"tagName":"Lina","ratio":null,"hero":null}],)"
      R"("providesToTeam":[{"tagName":"stun","ratio":2.0,"hero":["Axe"]}],"requiresFromTeam":[],)"
      R"("requiresFromEnemy":[],"farmRequirement":3.0,"powerCurve":[1.0,2.0,3.0,4.0],"forbiddenRoles":null,)"
      R"("playerWinRate":{"games":4294967295,"wins":7},"playerWinRateAgainst":null,"heroGlobalWinRate":0.52,)"
      R"("heroGameWinRate":0.5},"scoring":[{"id":"directly_countered","label_string":"Directly Countered",)"
      R"("raw_score":0.0,"score_reasons":{"countered by Lina":{"point_shift":-0.0,"friendly_contributors":[],)"
      R"("enemy_contributors":["Lina"],"label_string":"countered by Lina","display_string":)"
      R"("Loses 0 as countered by Lina"}}}],"total_score":0.0}],"team1":)";
  // The comparison ends where team1 begins; EmptyDraftWritesBothCompleteTeams covers the layout of
  // the teams.
  EXPECT_EQ(text.substr(0, expected_hero.size()), expected_hero);
}

// A document of `count` heroes, named by `name_of`, with a long reason each.
struct NamedHeroes {
  // The document points into this vector. Moving the struct keeps the elements where they are, but
  // a copy's document would still point to the original's heroes.
  std::vector<HeroDetail> heroes;
  EvaluationDocument document;
};

NamedHeroes named_heroes(int count, const std::function<std::string(int)>& name_of) {
  NamedHeroes out;
  // Sized once before any address is taken, since later growth would move the heroes and leave the
  // document's pointers dangling.
  out.heroes.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    HeroDetail& hero = out.heroes[static_cast<std::size_t>(i)];
    hero.name = name_of(i);
    ReasonMap reasons;
    ScoreReason& reason = reasons.insert_or_assign(reasons.text(hero.name), 0.0);
    reason.label_string = hero.name;
    // The name lands in the detail, the reason's key, its label and this sentence, so one special
    // character is met in several places. The quotes and the newline add escapes around it, and
    // the 300 plain characters a long run before it.
    reason.append(std::string(300, 'x'), " \"", hero.name, "\"\n");
    HeroEvaluation evaluation;
    evaluation.hero = &hero;
    evaluation.scoring.push_back(FactorScore{"id", "label", std::move(reasons), 1.5});
    out.document.heroes.push_back(std::move(evaluation));
  }
  return out;
}

// The expected text comes from utf8_to_utf16, which has its own test. UTF-16 never needs more
// units than UTF-8 has bytes, so the first size is enough.
std::u16string utf16_of(std::string_view utf8) {
  std::u16string out(utf8.size(), u'\0');
  out.resize(static_cast<std::size_t>(utf8_to_utf16(utf8, out.data()) - out.data()));
  return out;
}

// Names of 1 to 40 bytes holding at each place in turn a character that is
// not ASCII, one that is escaped, or a plain one; the first is not ASCII, so
// the host's text of them is UTF-16 throughout.
std::string name_with_one_of_each(int i) {
  static constexpr const char* kCharacters[] = {"\xC3\xA4", "\"", "\\", "\n", "\x1F", "b"};
  constexpr int kKinds = sizeof kCharacters / sizeof kCharacters[0];
  int place = i / kKinds;
  std::size_t length = 1;
  // Length 1 has one place, length 2 has two, and so on, and each place takes six values of i. For
  // i = 20 the kind is 20 % 6 = 2, the backslash, and place 20 / 6 = 3 less 1 and 2 leaves place 0
  // of length 3: "ABC" becomes "\BC". Lengths up to 40 thus need 6 * 820 values, the count the
  // test below passes.
  for (; place >= static_cast<int>(length); ++length) place -= static_cast<int>(length);
  std::string name;
  for (std::size_t at = 0; at < length; ++at) name += static_cast<char>('A' + at % 26);
  return name.replace(static_cast<std::size_t>(place), 1, kCharacters[i % kKinds]);
}

// The host's form holds the same text as the UTF-8 one: bytes while all of it
// is ASCII, else UTF-16 code units from the start, wherever the first other
// character stands, also when a reused result held the other form before.
TEST(WriteDocument, HostTextIsTheUtf8TextInTheEncodingItNeeds) {
  const struct {
    const char* what;
    int count;
    std::function<std::string(int)> name_of;
    bool wide;
  } cases[] = {
      {"all ASCII", 40, [](int i) { return "Hero " + std::to_string(i); }, false},
      {"first name", 40, [](int i) { return i == 0 ? "K\xC3\xA4rl" : "Hero " + std::to_string(i); }, true},
      {"late name", 40, [](int i) { return i == 37 ? "Hero \xF0\x9F\x98\x80" : "Hero " + std::to_string(i); }, true},
      {"all names", 40, [](int i) { return "\xE2\x86\x92 " + std::to_string(i); }, true},
      {"long name", 3, [](int i) { return std::string(10001, 'a') + (i == 2 ? "\xC3\xA4" : ""); }, true},
      {"every length and place", 6 * 40 * 41 / 2, name_with_one_of_each, true},
  };
  // Shared by all cases on purpose: the second round starts with the ASCII case right after a
  // UTF-16 one, so a flag or text left from the call before would show.
  DocumentText text;
  // The second round writes into the buffers the first left, of either form.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      const NamedHeroes draft = named_heroes(c.count, c.name_of);
      const std::string utf8 = write_document(draft.document);
      write_document(draft.document, text);
      EXPECT_EQ(text.wide, c.wide) << c.what;
      if (c.wide) {
        EXPECT_EQ(std::u16string(text.utf16()), utf16_of(utf8)) << c.what;
      } else {
        EXPECT_EQ(text.ascii(), utf8) << c.what;
      }
    }
  }
}

// Steady-state calls write into the buffers the result already has.
TEST(WriteDocument, HostTextReusesItsBuffers) {
  // The arrow stands at hero 100 of 200, so the switch to UTF-16 comes after much ASCII text.
  const NamedHeroes draft = named_heroes(200, [](int i) { return i == 100 ? "\xE2\x86\x92" : "Hero"; });
  DocumentText text;
  write_document(draft.document, text);
  const char16_t* const wide_buffer = text.utf16_room.data();
  const char* const narrow_buffer = text.ascii_room.data();
  // The same document needs no more room than before, so a changed address would mean a new
  // allocation.
  write_document(draft.document, text);
  EXPECT_EQ(text.utf16_room.data(), wide_buffer);
  EXPECT_EQ(text.ascii_room.data(), narrow_buffer);
}

// A text of exactly the longest length allowed is written whole; one unit
// more is refused with ResultTooLong, the buffer having grown no further than
// a step past the bound. Long names far wider in bytes than in code units
// must not be taken for longer than they are.
TEST(WriteDocument, HostTextLongerThanTheBoundIsRefused) {
  std::string wide_name;
  for (int i = 0; i < 20000; ++i) wide_name += "\xE2\x86\x92";
  for (const std::string& name : {std::string("Hero"), std::string("H\xC3\xA9ro"), wide_name}) {
    const NamedHeroes draft = named_heroes(300, [&](int) { return name; });
    DocumentText text;
    write_document(draft.document, text);
    const std::size_t units = text.size;
    const std::u16string whole = text.wide ? std::u16string(text.utf16()) : utf16_of(text.ascii());

    DocumentText bounded;
    write_document(draft.document, bounded, units);
    EXPECT_EQ(bounded.wide ? std::u16string(bounded.utf16()) : utf16_of(bounded.ascii()), whole) << name.substr(0, 9);

    DocumentText refused;
    const std::size_t longest = units / 3;
    EXPECT_THROW(write_document(draft.document, refused, longest), ResultTooLong) << name.substr(0, 9);
    EXPECT_LE(refused.ascii_room.size(), longest + 8192) << name.substr(0, 9);
    EXPECT_LE(refused.utf16_room.size(), longest + 8192) << name.substr(0, 9);
    EXPECT_THROW(write_document(draft.document, refused, units - 1), ResultTooLong) << name.substr(0, 9);
  }
}

}  // namespace
}  // namespace draftcore
