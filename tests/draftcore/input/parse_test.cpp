/*
 * Checks parse_input, which turns the JSON draft description into an InputPayload or an
 * InputError. One complete document serves as the base: a first test decodes it whole, and the
 * large tables change one place of it through edited() and look at the result. Accepted edits go
 * through parsed() and a check on the payload, rejected ones are compared by error text or by
 * path. The remaining tests cover what a single edit cannot: the order in which keys arrive, the
 * array form of the whole description, and the exact position of a fault. Because the edits search
 * for literal text, changing the base document can break cases far from the change.
 */
#include "input/parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace draftcore {
namespace {

// Decoded rates as optionals, so a missing entry compares as nullopt.
std::optional<double> rate(const WinRates& rates, PairTable table, std::string_view hero, std::string_view other) {
  // The lookup returns null for a missing row as well as for a missing entry, so both come out as
  // nullopt. Tests that need to tell them apart ask row() directly.
  const double* found = rates.rate(table, hero, other);
  return found ? std::optional(*found) : std::nullopt;
}

std::optional<double> solo(const WinRates& rates, std::string_view hero) {
  // Same conversion as rate(), for the table that has one number per hero.
  const double* found = rates.solo(hero);
  return found ? std::optional(*found) : std::nullopt;
}

// A draft description in the shape the host sends: two heroes, both teams
// under way, every table filled. The cases below edit one place of it.
constexpr std::string_view kDocument = R"({
  "heroConfigs": [{
    "name": "Axe",
    "directCounters": [{"tagName": "Lion", "ratio": 0.5}],
    "providesToTeam": [{"tagName": "initiation", "hero": "Axe"}, {"tagName": "tank", "ratio": 2, "hero": ["Axe", "Lion"]}],
    "requiresFromTeam": [],
    "requiresFromEnemy": [{"tagName": "kiting", "hero": null}],
    "farmRequirement": 2.5,
    "powerCurve": [1, 2, 3, 4],
    "forbiddenRoles": ["4", "5"],
    "playerWinRate": {"games": 10, "wins": 6},
    "playerWinRateAgainst": null
  }, {
    "name": "Lion",
    "directCounters": [],
    "providesToTeam": [{"tagName": "stun", "ratio": 1.5}],
    "requiresFromTeam": [{"tagName": "tank"}],
    "requiresFromEnemy": [],
    "farmRequirement": -0.25,
    "powerCurve": [0.5, 1e1, -2, 3.125],
    "playerWinRateAgainst": {"wins": 4294967295, "games": 0}
  }],
  "playerCurrentTeam": ["Lion", "Pudge"],
  "enemyCurrentTeam": ["Axe"],
  "playerRole": "3",
  "sliders": {"counteringEnemyTags": 0, "fulfillingRequirements": 1, "teamSynergies": 2, "unsupportedByTeam": 3,
              "enemyCounterProvisions": 4, "directlyCountered": 5, "isDirectCounter": 6, "farmSensitivity": 7,
              "outOfRolePick": 8, "personalWinRate": 9, "teamWinRate": 10, "enemyWinRate": 11, "powerCurveFix": 12.5},
  "winRateAgainst": {"Axe": {"Lion": 0.48, "Pudge": 0.53}, "Lion": {"Axe": 0.52}},
  "winRateWith": {"Axe": {"Lion": 0.55}},
  "soloWr": {"Axe": 0.51, "Lion": 0.49},
  "defaultRequirements": ["stun", "initiation"]
})";

// The document with its one occurrence of `find` replaced.
std::string edited(std::string_view find, std::string_view replacement) {
  std::string text(kDocument);
  // The searched text must occur exactly once. Without a match the document would stay valid and
  // test nothing; with two matches the edit might land in the wrong record.
  std::size_t at = text.find(find);
  EXPECT_NE(at, std::string::npos) << find;
  // If the first search failed, at + 1 wraps round to 0 and this search fails as well, so just the
  // expectation above reports the fault.
  EXPECT_EQ(text.find(find, at + 1), std::string::npos) << find;
  // The expectations don't stop the function, and replace() at npos would throw, hence the test
  // before it.
  if (at != std::string::npos) text.replace(at, find.size(), replacement);
  return text;
}

// For documents that must be accepted. A rejected one is recorded as a failure together with its
// text, and the caller goes on with an empty payload.
InputPayload parsed(std::string_view text) {
  auto result = parse_input(text);
  if (auto* error = std::get_if<InputError>(&result)) {
    ADD_FAILURE() << error->description() << "\nin: " << text;
    // ASSERT_* can't be used in a function that returns a value, so the failure is added by hand
    // and a default payload returned.
    return {};
  }
  // Moving the result lets get() hand over the payload without copying its lists and tables.
  return std::get<InputPayload>(std::move(result));
}

// The counterpart of parsed() for documents that must be rejected. If parsing succeeds, the
// placeholder text matches no expected message, so the comparison in the caller fails and shows
// what happened.
std::string error_of(std::string_view text) {
  auto result = parse_input(text);
  if (auto* error = std::get_if<InputError>(&result)) return error->description();
  return "(parsed)";
}

TEST(ParseInput, DecodesEveryRecord) {
  InputPayload payload = parsed(kDocument);
  // The size checks are ASSERTs because the lines after them index into the lists.
  ASSERT_EQ(payload.hero_configs.size(), 2u);

  const HeroDetail& axe = payload.hero_configs[0];
  EXPECT_EQ(axe.name, "Axe");
  ASSERT_EQ(axe.direct_counters.size(), 1u);
  EXPECT_EQ(axe.direct_counters[0].tag_name, "Lion");
  EXPECT_EQ(axe.direct_counters[0].ratio, 0.5);
  // The tag leaves the key "hero" out, which must decode the same as the explicit null in
  // requiresFromEnemy below.
  EXPECT_EQ(axe.direct_counters[0].hero, std::nullopt);
  ASSERT_EQ(axe.provides_to_team.size(), 2u);
  EXPECT_EQ(axe.provides_to_team[0].tag_name, "initiation");
  EXPECT_EQ(axe.provides_to_team[0].ratio, std::nullopt);
  // A single string is accepted in place of a list and becomes a list of one name.
  EXPECT_EQ(axe.provides_to_team[0].hero, NameList{"Axe"});
  EXPECT_EQ(axe.provides_to_team[1].tag_name, "tank");
  EXPECT_EQ(axe.provides_to_team[1].ratio, 2.0);
  // The parentheses keep the macro from splitting its argument at the comma between the names.
  EXPECT_EQ(axe.provides_to_team[1].hero, (NameList{"Axe", "Lion"}));
  EXPECT_TRUE(axe.requires_from_team.empty());
  ASSERT_EQ(axe.requires_from_enemy.size(), 1u);
  EXPECT_EQ(axe.requires_from_enemy[0].tag_name, "kiting");
  EXPECT_EQ(axe.requires_from_enemy[0].hero, std::nullopt);
  EXPECT_EQ(axe.farm_requirement, 2.5);
  EXPECT_EQ(axe.power_curve, (std::array<double, 4>{1, 2, 3, 4}));
  EXPECT_EQ(axe.forbidden_roles, (NameList{"4", "5"}));
  ASSERT_TRUE(axe.player_win_rate.has_value());
  EXPECT_EQ(axe.player_win_rate->games, 10u);
  EXPECT_EQ(axe.player_win_rate->wins, 6u);
  // The document has an explicit null here. Lion covers the other way to leave a field empty, by
  // omitting the key.
  EXPECT_FALSE(axe.player_win_rate_against.has_value());

  const HeroDetail& lion = payload.hero_configs[1];
  EXPECT_EQ(lion.name, "Lion");
  EXPECT_TRUE(lion.direct_counters.empty());
  ASSERT_EQ(lion.provides_to_team.size(), 1u);
  EXPECT_EQ(lion.provides_to_team[0].ratio, 1.5);
  ASSERT_EQ(lion.requires_from_team.size(), 1u);
  EXPECT_EQ(lion.requires_from_team[0].tag_name, "tank");
  EXPECT_EQ(lion.farm_requirement, -0.25);
  // 1e1 is a valid number for a floating-point field and reads as 10. The same spelling is refused
  // for the integer field "games" in the rejected cases.
  EXPECT_EQ(lion.power_curve, (std::array<double, 4>{0.5, 10, -2, 3.125}));
  // Lion has neither forbiddenRoles nor playerWinRate, so both stay without a value instead of
  // failing as missing fields.
  EXPECT_FALSE(lion.forbidden_roles.has_value());
  EXPECT_FALSE(lion.player_win_rate.has_value());
  ASSERT_TRUE(lion.player_win_rate_against.has_value());
  // The record lists wins before games, so fields must be matched by key and not by position. It
  // also holds the largest 32-bit count, and more wins than games, which parsing does not
  // question.
  EXPECT_EQ(lion.player_win_rate_against->games, 0u);
  EXPECT_EQ(lion.player_win_rate_against->wins, 4294967295u);

  EXPECT_EQ(payload.player_current_team, (NameList{"Lion", "Pudge"}));
  EXPECT_EQ(payload.enemy_current_team, NameList{"Axe"});
  EXPECT_EQ(payload.player_role, Role::Pos3);
  // The thirteen values are all different, so two sliders swapped in the parser or in the struct
  // would show up here.
  EXPECT_EQ(payload.sliders, (Sliders{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.5}));
  const WinRates& rates = payload.win_rates;
  // These are exact comparisons of doubles: the parser has to arrive at the same value as the
  // compiler does for the literal 0.48.
  EXPECT_EQ(rate(rates, PairTable::Against, "Axe", "Lion"), 0.48);
  EXPECT_EQ(rate(rates, PairTable::Against, "Axe", "Pudge"), 0.53);
  EXPECT_EQ(rate(rates, PairTable::Against, "Lion", "Axe"), 0.52);
  // Lion has a row but no entry for Pudge. The next line covers the other kind of absence, a hero
  // without any row.
  EXPECT_EQ(rate(rates, PairTable::Against, "Lion", "Pudge"), std::nullopt);
  EXPECT_EQ(rates.row(PairTable::Against, "Pudge"), nullptr);
  EXPECT_EQ(rate(rates, PairTable::With, "Axe", "Lion"), 0.55);
  EXPECT_EQ(rates.row(PairTable::With, "Lion"), nullptr);
  EXPECT_EQ(solo(rates, "Axe"), 0.51);
  EXPECT_EQ(solo(rates, "Lion"), 0.49);
  // Pudge is picked but has no solo rate; the parser accepts this and leaves the entry missing.
  EXPECT_EQ(solo(rates, "Pudge"), std::nullopt);
  EXPECT_EQ(payload.default_requirements, (NameList{"stun", "initiation"}));
}

// One accepted edit of the document and what it must decode to.
struct AcceptedCase {
  std::string_view name;
  // Text that occurs once in the base document, as edited() demands. It may span a line break, in
  // which case the indentation has to match too.
  std::string_view find;
  std::string_view replacement;
  // Returns void so that a check may use ASSERT_*, which leaves just the lambda and lets the loop
  // go on to the next case.
  std::function<void(const InputPayload&)> check;
};

TEST(ParseInput, AcceptsEveryPermittedForm) {
  // Some edits turn an object into an array without touching its far end: the new array is
  // followed by an unknown key such as "ignored", which takes over the rest of the old object as
  // its value. The closing brace then still matches, and the leftover is skipped as unknown.
  const AcceptedCase cases[] = {
      {"unknown top-level key", R"("winRateWith": {)", R"("foo": {"x": [1, {"y": null}, "\u00e9"]}, "winRateWith": {)",
       [](const InputPayload& p) { EXPECT_EQ(rate(p.win_rates, PairTable::With, "Axe", "Lion"), 0.55); }},
      {"unknown keys in records", R"("ratio": 0.5})", R"("ratio": 0.5, "note": [true, false]})",
       [](const InputPayload& p) { EXPECT_EQ(p.hero_configs[0].direct_counters[0].ratio, 0.5); }},
      {"role ALL", R"("playerRole": "3")", R"("playerRole": "ALL")",
       [](const InputPayload& p) { EXPECT_EQ(p.player_role, Role::All); }},
      {"role 1", R"("playerRole": "3")", R"("playerRole": "1")",
       [](const InputPayload& p) { EXPECT_EQ(p.player_role, Role::Pos1); }},
      {"role 5", R"("playerRole": "3")", R"("playerRole": "5")",
       [](const InputPayload& p) { EXPECT_EQ(p.player_role, Role::Pos5); }},
      {"hero as an empty list", R"("hero": null)", R"("hero": [])",
       [](const InputPayload& p) { EXPECT_EQ(p.hero_configs[0].requires_from_enemy[0].hero, NameList{}); }},
      {"optional hero fields null", R"("forbiddenRoles": ["4", "5"],
    "playerWinRate": {"games": 10, "wins": 6},)",
       R"("forbiddenRoles": null, "playerWinRate": null,)",
       [](const InputPayload& p) {
         // Null must behave like a missing key for both optional fields.
         EXPECT_FALSE(p.hero_configs[0].forbidden_roles.has_value());
         EXPECT_FALSE(p.hero_configs[0].player_win_rate.has_value());
       }},
      {"ratio null", R"("ratio": 0.5)", R"("ratio": null)",
       [](const InputPayload& p) { EXPECT_FALSE(p.hero_configs[0].direct_counters[0].ratio.has_value()); }},
      {"repeated key in a rate row keeps the last", R"("Lion": 0.48,)", R"("Lion": 0.48, "Lion": 0.61,)",
       [](const InputPayload& p) { EXPECT_EQ(rate(p.win_rates, PairTable::Against, "Axe", "Lion"), 0.61); }},
      {"repeated hero in a rate table keeps the last row", R"("Lion": {"Axe": 0.52}})",
       R"("Lion": {"Axe": 0.52}, "Axe": {"Pudge": 0.4}})",
       [](const InputPayload& p) {
         // The later row for Axe replaces the earlier one as a whole. Rows are not merged, so the
         // rate against Lion, present in the first row only, is gone.
         EXPECT_EQ(rate(p.win_rates, PairTable::Against, "Axe", "Pudge"), 0.4);
         EXPECT_EQ(rate(p.win_rates, PairTable::Against, "Axe", "Lion"), std::nullopt);
       }},
      // Only picks' rates are ever looked up: rows read after both teams
      // keep no others.
      {"rates of heroes not picked", R"("Lion": {"Axe": 0.52}})",
       R"("Lion": {"Sven": 0.1, "Axe": 0.52, "Zeus": 0.2}})",
       [](const InputPayload& p) {
         // Axe is a pick and stands between two heroes that are not, so dropping an entry must not
         // disturb the ones before or after it.
         EXPECT_EQ(rate(p.win_rates, PairTable::Against, "Lion", "Axe"), 0.52);
         EXPECT_EQ(rate(p.win_rates, PairTable::Against, "Lion", "Sven"), std::nullopt);
         EXPECT_EQ(rate(p.win_rates, PairTable::Against, "Lion", "Zeus"), std::nullopt);
       }},
      {"repeated key in soloWr keeps the last", R"("Lion": 0.49})", R"("Lion": 0.49, "Axe": 0.3})",
       [](const InputPayload& p) { EXPECT_EQ(solo(p.win_rates, "Axe"), 0.3); }},
      {"any key text in the rate maps", R"("soloWr": {)", R"("soloWr": {"": 0.1, "a\"\\ \u00e9\n": 0.2, )",
       [](const InputPayload& p) {
         // The empty string is a key like any other. Neither name here belongs to a pick, so the
         // solo table, unlike the pair rows, is not narrowed to the teams.
         EXPECT_EQ(solo(p.win_rates, ""), 0.1);
         EXPECT_EQ(solo(p.win_rates, "a\"\\ \xC3\xA9\n"), 0.2);
       }},
      {"escaped names", R"("name": "Lion")", R"("name": "Li\u006Fn\/")",
       [](const InputPayload& p) { EXPECT_EQ(p.hero_configs[1].name, "Lion/"); }},
      {"two heroes with one name are both kept", R"("name": "Lion")", R"("name": "Axe")",
       [](const InputPayload& p) {
         // Names need not be unique. Both records stay in document order, and find_hero() returns
         // the first.
         ASSERT_EQ(p.hero_configs.size(), 2u);
         EXPECT_EQ(find_hero(p, "Axe"), &p.hero_configs[0]);
       }},
      {"tag as an array", R"({"tagName": "Lion", "ratio": 0.5})", R"(["Lion", 0.5])",
       [](const InputPayload& p) {
         // The array form takes the fields in order: tagName, ratio, hero. The hero at the end may
         // be left off, but a ratio may not, as the rejected ["kiting"] shows.
         const Tag& tag = p.hero_configs[0].direct_counters[0];
         EXPECT_EQ(tag.tag_name, "Lion");
         EXPECT_EQ(tag.ratio, 0.5);
         EXPECT_FALSE(tag.hero.has_value());
       }},
      {"tag as an array with a hero", R"({"tagName": "Lion", "ratio": 0.5})", R"(["Lion", null, ["A", "B"]])",
       [](const InputPayload& p) {
         // To give a hero without a ratio, the array needs a null in the second place.
         const Tag& tag = p.hero_configs[0].direct_counters[0];
         EXPECT_FALSE(tag.ratio.has_value());
         EXPECT_EQ(tag.hero, (NameList{"A", "B"}));
       }},
      {"player win rate as an array", R"({"games": 10, "wins": 6})", "[10, 6]",
       [](const InputPayload& p) {
         // In array form games come first, then wins.
         EXPECT_EQ(p.hero_configs[0].player_win_rate->games, 10u);
         EXPECT_EQ(p.hero_configs[0].player_win_rate->wins, 6u);
       }},
      {"sliders as an array", R"({"counteringEnemyTags": 0, "fulfillingRequirements": 1, "teamSynergies": 2,)",
       R"([13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1], "ignored": {"fulfillingRequirements": 1, "teamSynergies": 2,)",
       [](const InputPayload& p) { EXPECT_EQ(p.sliders, (Sliders{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1})); }},
      {"hero detail as an array", R"("heroConfigs": [{)",
       R"("heroConfigs": [["Sven", [], [["cleave", 1]], [], [], 3, [4, 3, 2, 1], null, [1, 1], null], {)",
       [](const InputPayload& p) {
         // The array record is put in front of the two existing ones, which makes three and moves
         // Axe to index 1. Object and array forms may therefore be mixed within one list.
         ASSERT_EQ(p.hero_configs.size(), 3u);
         const HeroDetail& sven = p.hero_configs[0];
         EXPECT_EQ(sven.name, "Sven");
         ASSERT_EQ(sven.provides_to_team.size(), 1u);
         EXPECT_EQ(sven.provides_to_team[0].tag_name, "cleave");
         // Sven's array has ten places: name, the four tag lists, farmRequirement, powerCurve,
         // forbiddenRoles and the two win rates. Optional fields are written as null to keep the
         // later ones in place.
         EXPECT_EQ(sven.farm_requirement, 3.0);
         EXPECT_EQ(sven.power_curve, (std::array<double, 4>{4, 3, 2, 1}));
         EXPECT_FALSE(sven.forbidden_roles.has_value());
         EXPECT_EQ(sven.player_win_rate->games, 1u);
         EXPECT_EQ(p.hero_configs[1].name, "Axe");
       }},
      {"whitespace around the document", "\n}", "\n}\r\n\t ",
       [](const InputPayload& p) { EXPECT_EQ(p.hero_configs.size(), 2u); }},
  };
  for (const AcceptedCase& c : cases) {
    // Adds the case name to failures raised in edited(), parsed() and the check alike, none of
    // which mention it themselves.
    SCOPED_TRACE(c.name);
    c.check(parsed(edited(c.find, c.replacement)));
  }
}

// Rows read before a team is known keep every rate.
TEST(ParseInput, KeepsEveryRateOfRowsReadBeforeTheTeams) {
  // Sven is in neither team, so his rate would be dropped if both teams were known when the row is
  // read.
  std::string text = edited(R"("Lion": {"Axe": 0.52}})", R"("Lion": {"Sven": 0.1, "Axe": 0.52}})");
  const std::string_view team = R"("enemyCurrentTeam": ["Axe"],)";
  // Moves the enemy team behind both pair tables. The moved text carries its own comma, so the
  // JSON stays valid in both places. It must be erased before the new position is searched, since
  // erasing shifts everything after it.
  text.erase(text.find(team), team.size());
  text.insert(text.find(R"("soloWr")"), team);
  const InputPayload payload = parsed(text);
  EXPECT_EQ(payload.enemy_current_team, NameList{"Axe"});
  // The player's team is still read first, so knowing one team is not enough to start dropping
  // rates.
  EXPECT_EQ(rate(payload.win_rates, PairTable::Against, "Lion", "Sven"), 0.1);
  EXPECT_EQ(rate(payload.win_rates, PairTable::Against, "Lion", "Axe"), 0.52);
}

TEST(ParseInput, AcceptsTheWholeDescriptionAsAnArray) {
  // The nine places follow the fields in order: hero configs, the player's team, the enemy team,
  // role, sliders, rates against, rates with, solo rates, default requirements. The sliders are in
  // array form as well, with all thirteen values.
  InputPayload payload = parsed(R"([[], ["Axe"], [], "ALL", [0,0,0,0,0,0,0,0,0,0,0,0,0], {}, {}, {"Axe": 1}, []])");
  EXPECT_TRUE(payload.hero_configs.empty());
  EXPECT_EQ(payload.player_current_team, NameList{"Axe"});
  EXPECT_EQ(payload.player_role, Role::All);
  // An integer is accepted where a rate is expected.
  EXPECT_EQ(solo(payload.win_rates, "Axe"), 1.0);
}

// One rejected edit of the document and what its error tells: a part of the
// description, or the path.
struct RejectedCase {
  std::string_view find;
  std::string_view replacement;
  // Matched as a part of the description in one test and as the whole path in the other.
  std::string_view expected;
};

// Covers each level of the document in turn: the text as a whole, single values, records in both
// forms, lists, maps and unknown keys.
TEST(ParseInput, RejectsEveryMalformedForm) {
  // Repeated keys are treated differently by kind: a record rejects them, even when the first
  // value was null, while the rate maps keep the last. Array forms report the length found, 9 and
  // 11 around the ten places of a hero, 12 and 14 around the thirteen sliders. For "games",
  // 4294967296 is one past the largest 32-bit value, and 1e1 is refused for its spelling although
  // it equals 10. Skipped values still have to be valid: an unknown key holding [1,} fails the
  // document.
  const RejectedCase cases[] = {
      // The document as a whole.
      {"\n}", "\n} x", "trailing characters"},
      {"\n}", "\n}}", "trailing characters"},
      {"\n}", "\n", "EOF while parsing an object"},
      {R"("playerRole": "3",)", R"("playerRole": "3", "playerRole": "3",)", "duplicate field `playerRole`"},
      {R"("defaultRequirements": ["stun", "initiation"])", R"("defaultRequirement": [])",
       "missing field `defaultRequirements`"},
      // Role.
      {R"("playerRole": "3")", R"("playerRole": "6")",
       "unknown variant `6`, expected one of `1`, `2`, `3`, `4`, `5`, `ALL`"},
      {R"("playerRole": "3")", R"("playerRole": "all")", "unknown variant `all`"},
      {R"("playerRole": "3")", R"("playerRole": " 3")", "unknown variant ` 3`"},
      // An echoed text keeps the diagnostic one whole line: control characters
      // and the backslash come out escaped, and nothing is cut at a NUL.
      {R"("playerRole": "3")", R"("playerRole": "1\u0000x")", R"(unknown variant `1\u0000x`, expected one of)"},
      {R"("playerRole": "3")", R"("playerRole": "1\n2")", R"(unknown variant `1\n2`, expected one of)"},
      {R"("playerRole": "3")", R"("playerRole": "\\\t\u001f\u007f")", R"(unknown variant `\\\t\u001f\u007f`)"},
      {R"("playerRole": "3")", R"("playerRole": 1)", "invalid type: integer `1`, expected enum Role"},
      {R"("playerRole": "3")", R"("playerRole": null)", "invalid type: null, expected enum Role"},
      // Tag.
      {R"("hero": null)", R"("hero": 5)", "data did not match any variant of untagged enum StringOrVec"},
      {R"("hero": null)", R"("hero": ["A", 1])", "data did not match any variant of untagged enum StringOrVec"},
      {R"("hero": null)", R"("hero": {"A": "B"})", "data did not match any variant of untagged enum StringOrVec"},
      {R"("hero": null)", R"("hero": true)", "data did not match any variant of untagged enum StringOrVec"},
      {R"({"tagName": "kiting", "hero": null})", R"({"hero": null})", "missing field `tagName`"},
      {R"({"tagName": "kiting", "hero": null})", R"(["kiting"])", "invalid length 1, expected struct Tag with 3 elements"},
      {R"({"tagName": "kiting", "hero": null})", R"([])", "invalid length 0, expected struct Tag with 3 elements"},
      {R"({"tagName": "kiting", "hero": null})", R"(["kiting", 1, "A", 2])",
       "invalid length 4, expected struct Tag with 3 elements"},
      {R"("ratio": 0.5)", R"("ratio": null, "ratio": 0.5)", "duplicate field `ratio`"},
      {R"("ratio": 0.5)", R"("ratio": "0.5")", R"(invalid type: string "0.5", expected f64)"},
      {R"({"tagName": "kiting", "hero": null})", R"("kiting")", R"(invalid type: string "kiting", expected struct Tag)"},
      {R"({"tagName": "kiting", "hero": null})", R"({"tagName": 7})", "invalid type: integer `7`, expected a string"},
      // HeroDetail.
      {R"("farmRequirement": 2.5,)", R"("farm": 2.5,)", "missing field `farmRequirement`"},
      {R"("farmRequirement": 2.5,)", R"("farmRequirement": "high",)", R"(invalid type: string "high", expected f64)"},
      {R"("powerCurve": [1, 2, 3, 4])", R"("powerCurve": [1, 2, 3])", "invalid length 3, expected an array of length 4"},
      {R"("powerCurve": [1, 2, 3, 4])", R"("powerCurve": [1, 2, 3, 4, 5])",
       "invalid length 5, expected an array of length 4"},
      {R"("powerCurve": [1, 2, 3, 4])", R"("powerCurve": [])", "invalid length 0, expected an array of length 4"},
      {R"("powerCurve": [1, 2, 3, 4])", R"("powerCurve": {"laning": 1})", "invalid type: map, expected a sequence"},
      {R"("powerCurve": [1, 2, 3, 4])", R"("powerCurve": [1, 2, null, 4])", "invalid type: null, expected f64"},
      {R"("forbiddenRoles": ["4", "5"])", R"("forbiddenRoles": "4")", R"(invalid type: string "4", expected a sequence)"},
      {R"("forbiddenRoles": ["4", "5"])", R"("forbiddenRoles": [4])", "invalid type: integer `4`, expected a string"},
      {R"("name": "Lion")", R"("name": "Lion", "name": "Lion")", "duplicate field `name`"},
      {R"("heroConfigs": [{)", R"("heroConfigs": [5, {)", "invalid type: integer `5`, expected struct HeroDetail"},
      {R"("heroConfigs": [{)", R"("heroConfigs": [["Sven", [], [], [], [], 3, [4, 3, 2, 1], null, null], {)",
       "invalid length 9, expected struct HeroDetail with 10 elements"},
      {R"("heroConfigs": [{)", R"("heroConfigs": [["Sven", [], [], [], [], 3, [4, 3, 2, 1], null, null, null, 1], {)",
       "invalid length 11, expected struct HeroDetail with 10 elements"},
      // PlayerWinRate.
      {R"("games": 10)", R"("games": -1)", "invalid value: integer `-1`, expected u32"},
      {R"("games": 10)", R"("games": 4294967296)", "invalid value: integer `4294967296`, expected u32"},
      {R"("games": 10)", R"("games": 1.5)", "invalid type: floating point `1.5`, expected u32"},
      {R"("games": 10)", R"("games": 1e1)", "invalid type: floating point `1e1`, expected u32"},
      {R"("games": 10)", R"("games": "10")", R"(invalid type: string "10", expected u32)"},
      {R"("games": 10, "wins": 6)", R"("games": 10)", "missing field `wins`"},
      {R"({"games": 10, "wins": 6})", "[10]", "invalid length 1, expected struct PlayerWinRate with 2 elements"},
      {R"({"games": 10, "wins": 6})", "[10, 6, 0]", "invalid length 3, expected struct PlayerWinRate with 2 elements"},
      {R"({"games": 10, "wins": 6})", "10", "invalid type: integer `10`, expected struct PlayerWinRate"},
      // Sliders.
      {R"("teamSynergies": 2,)", R"("teamSynergies": 2, "teamSynergies": 2,)", "duplicate field `teamSynergies`"},
      {R"(, "powerCurveFix": 12.5)", "", "missing field `powerCurveFix`"},
      {R"("teamSynergies": 2,)", R"("teamSynergies": true,)", "invalid type: boolean `true`, expected f64"},
      {R"("teamSynergies": 2,)", R"("teamSynergies": 2e400,)", "number out of range"},
      {R"("sliders": {)", R"("sliders": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], "x": {)",
       "invalid length 12, expected struct Sliders with 13 elements"},
      {R"("sliders": {)", R"("sliders": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13], "x": {)",
       "invalid length 14, expected struct Sliders with 13 elements"},
      // Lists and maps.
      {R"("playerCurrentTeam": ["Lion", "Pudge"])", R"("playerCurrentTeam": "Lion")",
       R"(invalid type: string "Lion", expected a sequence)"},
      {R"("enemyCurrentTeam": ["Axe"])", R"("enemyCurrentTeam": null)", "invalid type: null, expected a sequence"},
      {R"("winRateWith": {"Axe": {"Lion": 0.55}})", R"("winRateWith": [])", "invalid type: sequence, expected a map"},
      {R"("winRateWith": {"Axe": {"Lion": 0.55}})", R"("winRateWith": {"Axe": 0.55})",
       "invalid type: floating point `0.55`, expected a map"},
      // A rate the row does not keep is still read.
      {R"("Lion": {"Axe": 0.52}})", R"("Lion": {"Sven": 1e400, "Axe": 0.52}})", "number out of range"},
      {R"("Lion": {"Axe": 0.52}})", R"("Lion": {"Sven": null, "Axe": 0.52}})", "invalid type: null, expected f64"},
      {R"("Lion": {"Axe": 0.52}})", R"("Lion": {"Sven": 01, "Axe": 0.52}})", "invalid number"},
      {R"("Lion": 0.49})", R"("Lion": null})", "invalid type: null, expected f64"},
      {R"("Lion": 0.49})", R"("Lion": "0.49"})", R"(invalid type: string "0.49", expected f64)"},
      // Unknown keys still hold valid JSON.
      {R"("winRateWith": {)", R"("foo": [1,}, "winRateWith": {)", "expected value"},
      {R"("winRateWith": {)", "\"foo\": \"a\tb\", \"winRateWith\": {", "control character"},
      {R"("winRateWith": {)", R"("foo": "\ud800", "winRateWith": {)", "lone leading surrogate in hex escape"},
  };
  for (const RejectedCase& c : cases) {
    // If an edit is wrongly accepted, this holds "(parsed)" and both expectations below fail.
    std::string description = error_of(edited(c.find, c.replacement));
    EXPECT_NE(description.find(c.expected), std::string::npos)
        << "edit: " << c.replacement << "\nexpected: " << c.expected << "\ngot: " << description;
    // Whatever the cause, a description must also tell where the fault is. The exact numbers are
    // tested separately.
    EXPECT_NE(description.find(" at line "), std::string::npos) << description;
  }
}

// A path points to the innermost value being read. Faults that belong to a record, such as a
// missing or repeated key or a wrong length, name the record itself, and those of the document
// have an empty path.
TEST(ParseInput, NamesThePathOfTheValueBeingRead) {
  // The third member holds the complete path here. List places count from 0, so the null in [1, 2,
  // null, 4] is powerCurve[2]. Keys that work as a JavaScript identifier follow a dot, $id among
  // them; others, such as Anti-Mage or the empty key, go in brackets with quotes and escapes.
  // Within an unknown key the path stops at that key, so the fault inside notes.a is reported as
  // "notes".
  const RejectedCase cases[] = {
      // The document itself, and its fields.
      {"\n}", "\n} x", ""},
      {R"("playerRole": "3",)", R"("playerRole": "3", "playerRole": "3",)", ""},
      {R"("playerRole": "3")", R"("playerRole": "6")", "playerRole"},
      // Records and lists within records: a missing field names its record.
      {R"({"tagName": "kiting", "hero": null})", R"({"hero": null})", "heroConfigs[0].requiresFromEnemy[0]"},
      {R"("hero": null)", R"("hero": ["A", 1])", "heroConfigs[0].requiresFromEnemy[0].hero[1]"},
      {R"("ratio": 0.5)", R"("ratio": "0.5")", "heroConfigs[0].directCounters[0].ratio"},
      {R"("powerCurve": [1, 2, 3, 4])", R"("powerCurve": [1, 2, 3])", "heroConfigs[0].powerCurve"},
      {R"("powerCurve": [1, 2, 3, 4])", R"("powerCurve": [1, 2, null, 4])", "heroConfigs[0].powerCurve[2]"},
      {R"("games": 10)", R"("games": -1)", "heroConfigs[0].playerWinRate.games"},
      {R"("name": "Lion")", R"("name": "Lion", "name": "Lion")", "heroConfigs[1]"},
      {R"("teamSynergies": 2,)", R"("teamSynergies": true,)", "sliders.teamSynergies"},
      {R"("enemyCurrentTeam": ["Axe"])", R"("enemyCurrentTeam": ["Axe", 7])", "enemyCurrentTeam[1]"},
      // A record in array form names the field, as the object form would.
      {R"("heroConfigs": [{)", R"("heroConfigs": [["Sven", [], [], [], [], 3, [4, 3, "2", 1], null, null, null], {)",
       "heroConfigs[0].powerCurve[2]"},
      {R"("sliders": {)", R"("sliders": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], "x": {)", "sliders"},
      // Maps: their keys, quoted where JavaScript would quote them.
      {R"("winRateWith": {"Axe": {"Lion": 0.55}})", R"("winRateWith": {"Axe": 0.55})", "winRateWith.Axe"},
      {R"("Lion": {"Axe": 0.52}})", R"("Lion": {"Sven": 1e400, "Axe": 0.52}})", "winRateAgainst.Lion.Sven"},
      {R"("Lion": 0.49})", R"("Lion": 0.49, "Anti-Mage": null})", R"(soloWr["Anti-Mage"])"},
      {R"("Lion": 0.49})", R"("Lion": 0.49, "a \"b\"\\\n": null})", R"(soloWr["a \"b\"\\\n"])"},
      {R"("Lion": 0.49})", R"("Lion": 0.49, "": null})", R"(soloWr[""])"},
      {R"("Lion": {"Axe": 0.52}})", R"("Lion": {"Axe": 0.52, "Éclair 7": "x"}})",
       R"(winRateAgainst.Lion["Éclair 7"])"},
      // Unknown keys: their value must still be JSON.
      {R"("winRateWith": {)", R"("notes": {"a": [1,}}, "winRateWith": {)", "notes"},  // skipped, not read
      {R"("farmRequirement": 2.5,)", R"("farmRequirement": 2.5, "$id": [}],)", "heroConfigs[0].$id"},
  };
  for (const RejectedCase& c : cases) {
    const std::string text = edited(c.find, c.replacement);
    // Parsed directly and not through error_of(), because the path is read from the error object
    // and is not part of that helper's text.
    auto result = parse_input(text);
    const auto* error = std::get_if<InputError>(&result);
    // Must stop the test on failure, as the next line dereferences the pointer. The result is a
    // named variable for the same reason: the error lives inside it.
    ASSERT_NE(error, nullptr) << c.replacement;
    // Compared for equality, not as a part, so a path that is too long or too short fails too.
    EXPECT_EQ(error->path(), c.expected) << c.replacement << ": " << error->description();
  }
}

// Line and column place the fault for people, the offset for programs: bytes
// from the start, the same place.
TEST(ParseInput, PlacesTheFaultByLineColumnAndOffset) {
  // A string where a number belongs, with letters of two bytes each, so the reason must echo them
  // unescaped and uncut.
  const std::string text = edited(R"("farmRequirement": 2.5,)", R"("farmRequirement": "Éé",)");
  auto result = parse_input(text);
  const auto* error = std::get_if<InputError>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->reason(), R"(invalid type: string "Éé", expected f64)");
  // The fault is placed at the opening quote of the offending value, not behind it.
  EXPECT_EQ(error->offset(), text.find(R"("Éé")"));
  // The line starts after the last line break before the fault. Without one, rfind() gives npos
  // and adding 1 wraps to 0, the start of the text.
  const std::size_t line_start = text.rfind('\n', error->offset()) + 1;
  // Columns count from 1, so the first byte of a line is column 1.
  EXPECT_EQ(error->column(), error->offset() - line_start + 1);
  const auto before = text.begin() + static_cast<std::ptrdiff_t>(error->offset());
  // Lines count from 1 as well: the number of line breaks before the fault, plus one.
  EXPECT_EQ(error->line(), 1 + static_cast<std::size_t>(std::count(text.begin(), before, '\n')));
  // Ties the parts together: the description is the reason followed by the position. Column 24
  // comes from 4 blanks, 17 characters for the quoted key, a colon and a blank, with the quote
  // right after these 23.
  EXPECT_EQ(error->description(), error->reason() + " at line 8 column 24");
}

// These texts are parsed as they stand, without the base document, so small positions can be
// checked by eye.
TEST(ParseInput, RejectsDocumentsThatAreNoDescription) {
  // For {} the first missing field is the one reported, at the closing brace. Empty text counts as
  // ending too early at column 1, and a leading blank moves the fault to column 2. A byte order
  // mark is not skipped but rejected as the start of a value.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "EOF while parsing a value at line 1 column 1"},
      {"{}", "missing field `heroConfigs` at line 1 column 2"},
      {"[]", "invalid length 0, expected struct InputPayload with 9 elements at line 1 column 2"},
      {R"([[], [], [], "ALL", [0,0,0,0,0,0,0,0,0,0,0,0,0], {}, {}, {}])",
       "invalid length 8, expected struct InputPayload with 9 elements"},
      {"null", "invalid type: null, expected struct InputPayload at line 1 column 1"},
      {" 5", "invalid type: integer `5`, expected struct InputPayload at line 1 column 2"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{\"heroConfigs\": {}}", "invalid type: map, expected a sequence at line 1 column 17"},
  };
  // Compares the beginning of the description, so a case may leave out the position, as the one
  // with eight elements does. Any other case states it in full.
  for (const auto& [text, expected] : cases) EXPECT_EQ(error_of(text).substr(0, expected.size()), expected) << text;
}

TEST(ParseInput, PlacesErrorsAtTheirLineAndColumn) {
  // An unknown role is placed at the opening quote of its value: 2 blanks, 12 characters of key, a
  // colon and a blank put it at column 17. Adding or removing a line above it in the base document
  // changes the expected line number.
  EXPECT_EQ(error_of(edited(R"("playerRole": "3")", R"("playerRole": "6")")),
            "unknown variant `6`, expected one of `1`, `2`, `3`, `4`, `5`, `ALL` at line 25 column 17");
  // A missing key is found at the brace that closes its record.
  EXPECT_EQ(error_of(edited(R"("farmRequirement": 2.5,)", R"("farm": 2.5,)")),
            "missing field `farmRequirement` at line 13 column 3");
}

}  // namespace
}  // namespace draftcore
