/*
 * Checks four factors that match the candidate's tags by exact name against tag lists in the
 * analysis: two gains for what the candidate provides, two losses for what it lacks or is
 * countered by. Each builder fills a single list of the candidate or of one side's analysis, so a
 * row shows which list a factor reads. The main subject is merging: several matches can fall under
 * one reason key, and the rows fix how points, hero names and sentence then combine. Reasons and
 * contributor names are compared in order.
 */
#include "factor_cases.h"

namespace draftcore::factor_tests {
namespace {

HeroDetail providing(std::vector<Tag> tags) {
  HeroDetail c = hero("C");
  c.provides_to_team = std::move(tags);
  return c;
}

HeroDetail requiring(std::vector<Tag> tags) {
  HeroDetail c = hero("C");
  c.requires_from_team = std::move(tags);
  return c;
}

// Fills requires_from_enemy, unlike the helper of the same name in
// direct_counter_factors_test.cpp, which fills direct_counters; the unnamed namespaces keep the
// two apart.
HeroDetail countered_by(std::vector<Tag> tags) {
  HeroDetail c = hero("C");
  c.requires_from_enemy = std::move(tags);
  return c;
}

// A tag's heroes become the enemy contributors of the reason. Leaving them out makes the factor
// fall back to the name "Enemy".
DraftAnalysis enemy_unmet(std::vector<Tag> tags) {
  DraftAnalysis analysis;
  analysis.enemy.unmet_counters = std::move(tags);
  return analysis;
}

// The heroes here are those who need the tag. Listing C among them marks the requirement as the
// candidate's own, which it cannot fulfil for itself.
DraftAnalysis player_needs(std::vector<Tag> tags) {
  DraftAnalysis analysis;
  analysis.player.net_requires = std::move(tags);
  return analysis;
}

DraftAnalysis player_provides(std::vector<Tag> tags) {
  DraftAnalysis analysis;
  analysis.player.raw_provides = std::move(tags);
  return analysis;
}

DraftAnalysis enemy_provides(std::vector<Tag> tags) {
  DraftAnalysis analysis;
  analysis.enemy.raw_provides = std::move(tags);
  return analysis;
}

TEST(CounteringEnemyTags, Cases) {
  // Ends before the hero names, which each row appends in the order in which the merge first meets
  // them.
  const std::string sentence = " point(s) for providing T that counters enemy ";
  // Each pair of a provided tag and an unmet entry of the same name adds the smaller ratio, a
  // missing ratio counting as 1. Written as {}, the ratio is missing. T and T at 0.5 against
  // entries of 1 and 2.0 give 1 + 1 for the first and 0.5 + 0.5 for the second, so 3 points under
  // one reason. A hero's name is added once, however many pairs bring it: A, B and then B, D, D
  // become A, B, D.
  const std::vector<FactorCase> cases = {
      {.name = "the smaller ratio counts",
       .candidate = providing({tag("T", 0.5)}),
       .analysis = enemy_unmet({tag("T", 2.0, NameList{"A", "B"})}),
       .reasons = {{"providing T (counters enemy)", 0.5, {"C"}, {"A", "B"}, "Gains ", "0.5", sentence + "A, B"}},
       .raw_score = 0.5},
      {.name = "entries of one tag merge and add new names once",
       .candidate = providing({tag("T")}),
       .analysis = enemy_unmet({tag("T", {}, NameList{"A", "B"}), tag("T", 0.5, NameList{"B", "D", "D"})}),
       .reasons = {{"providing T (counters enemy)", 1.5, {"C"}, {"A", "B", "D"}, "Gains ", "1.5",
                    sentence + "A, B, D"}},
       .raw_score = 1.5},
      {.name = "a tag provided twice merges",
       .candidate = providing({tag("T"), tag("T", 0.25)}),
       .analysis = enemy_unmet({tag("T", 1.0, NameList{"A"})}),
       .reasons = {{"providing T (counters enemy)", 1.25, {"C"}, {"A"}, "Gains ", "1.25", sentence + "A"}},
       .raw_score = 1.25},
      {.name = "a tag provided twice meets every entry twice, its names once",
       .candidate = providing({tag("T"), tag("T", 0.5)}),
       .analysis = enemy_unmet({tag("T", {}, NameList{"A"}), tag("T", 2.0, NameList{"B", "A"})}),
       .reasons = {{"providing T (counters enemy)", 3.0, {"C"}, {"A", "B"}, "Gains ", "3", sentence + "A, B"}},
       .raw_score = 3.0},
      {.name = "an entry without heroes counters Enemy",
       .candidate = providing({tag("T", 3.0)}),
       .analysis = enemy_unmet({tag("T")}),
       .reasons = {{"providing T (counters enemy)", 1.0, {"C"}, {"Enemy"}, "Gains ", "1", sentence + "Enemy"}},
       .raw_score = 1.0},
      {.name = "reasons follow the candidate's tags",
       .candidate = providing({tag("U"), tag("T")}),
       .analysis = enemy_unmet({tag("T", {}, NameList{"A"}), tag("U", {}, NameList{"B"})}),
       .reasons = {{"providing U (counters enemy)", 1.0, {"C"}, {"B"}, "Gains ", "1",
                    " point(s) for providing U that counters enemy B"},
                   {"providing T (counters enemy)", 1.0, {"C"}, {"A"}, "Gains ", "1", sentence + "A"}},
       .raw_score = 2.0},
      {.name = "tag names compare exactly",
       .candidate = providing({tag("t"), tag("T ")}),
       .analysis = enemy_unmet({tag("T")})},
      {.name = "slider 7.5 weighs ten times",
       .candidate = providing({tag("T", 0.5)}),
       .slider = 7.5,
       .analysis = enemy_unmet({tag("T", 2.0, NameList{"A", "B"})}),
       .reasons = {{"providing T (counters enemy)", 5.0, {"C"}, {"A", "B"}, "Gains ", "5", sentence + "A, B"}},
       .raw_score = 5.0},
      {.name = "slider 0 keeps the reason at zero",
       .candidate = providing({tag("T", 0.5)}),
       .slider = 0.0,
       .analysis = enemy_unmet({tag("T", 2.0, NameList{"A", "B"})}),
       .reasons = {{"providing T (counters enemy)", 0.0, {"C"}, {"A", "B"}, "Gains ", "0", sentence + "A, B"}}},
      {.name = "a negative slider weighs zero",
       .candidate = providing({tag("T", 0.5)}),
       .slider = -3.0,
       .analysis = enemy_unmet({tag("T", 2.0, NameList{"A", "B"})}),
       .reasons = {{"providing T (counters enemy)", 0.0, {"C"}, {"A", "B"}, "Gains ", "0", sentence + "A, B"}}},
  };
  // The slider weighs 1 at 5, 10 at 7.5 and 0 at 0 or below. A zero weight keeps the reason, with
  // its names and sentence, and the zero must be positive even for slider -3.
  for (const FactorCase& c : cases) expect_case("countering_enemy_tags", PointsFormat::Short, c);
}

TEST(CounteringEnemyTags, ManyTagsListedTwiceMeetTheirEntriesTwice) {
  // More entries than a candidate's memo scans in place: the rest are hashed.
  FactorCase c{.name = "twelve tags, each listed twice"};
  // The second round starts after all twelve names have been seen, so each repeat has to find its
  // tag's earlier match across the other eleven.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 12; ++i) c.candidate.provides_to_team.push_back(tag("T" + std::to_string(i), 0.5));
  // This candidate is not built by providing(), so it needs its name set here; the reasons expect
  // C as the friendly contributor.
  c.candidate.name = "C";
  // Per tag, both listings add min(0.5, 1) = 0.5 to the same reason, which makes 1 point. The
  // reasons keep the order of the first round, T0 to T11; the second adds points but no reasons.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "T" + std::to_string(i);
    const std::string enemy = "E" + std::to_string(i);
    c.analysis.enemy.unmet_counters.push_back(tag(name, {}, NameList{enemy}));
    c.reasons.push_back({"providing " + name + " (counters enemy)", 1.0, {"C"}, {enemy}, "Gains ", "1",
                         " point(s) for providing " + name + " that counters enemy " + enemy});
  }
  // Twelve reasons of 1 point each.
  c.raw_score = 12.0;
  expect_case("countering_enemy_tags", PointsFormat::Short, c);
}

TEST(FulfillingRequirements, Cases) {
  const std::string sentence = " point(s) for providing T that was required by ";
  // Points are again the smaller ratio, but the friendly contributors are the heroes who needed
  // the tag, not C, with "Team" when none are named. A requirement that lists the candidate is
  // skipped whole, even if A needs it too. In the merge row T at 3.0 gains 0.5 and 1.0 and passes
  // over C's entry, giving 1.5.
  const std::vector<FactorCase> cases = {
      {.name = "a requirement without heroes is credited to Team",
       .candidate = providing({tag("T", 1.5)}),
       .analysis = player_needs({tag("T", 2.0)}),
       .reasons = {{"providing T", 1.5, {"Team"}, {}, "Gains ", "1.5", sentence + "Team"}},
       .raw_score = 1.5},
      {.name = "a requirement naming the candidate is ignored",
       .candidate = providing({tag("T")}),
       .analysis = player_needs({tag("T", {}, NameList{"A", "C"})})},
      {.name = "requirements of one tag merge, the candidate's own skipped",
       .candidate = providing({tag("T", 3.0)}),
       .analysis = player_needs(
           {tag("T", 0.5, NameList{"A"}), tag("T", {}, NameList{"C"}), tag("T", 1.0, NameList{"A", "B", "B"})}),
       .reasons = {{"providing T", 1.5, {"A", "B"}, {}, "Gains ", "1.5", sentence + "A, B"}},
       .raw_score = 1.5},
      {.name = "a tag provided twice passes over the candidate's own requirement twice",
       .candidate = providing({tag("T"), tag("T")}),
       .analysis = player_needs({tag("T", {}, NameList{"C"}), tag("T", 0.5, NameList{"A"})}),
       .reasons = {{"providing T", 1.0, {"A"}, {}, "Gains ", "1", sentence + "A"}},
       .raw_score = 1.0},
      {.name = "the number is rounded to two decimals",
       .candidate = providing({tag("T", 0.123)}),
       .slider = 7.5,
       .analysis = player_needs({tag("T")}),
       .reasons = {{"providing T", 1.23, {"Team"}, {}, "Gains ", "1.23", sentence + "Team"}},
       .raw_score = 1.23},
      {.name = "slider 0 keeps the reason at zero",
       .candidate = providing({tag("T", 1.5)}),
       .slider = 0.0,
       .analysis = player_needs({tag("T", 2.0)}),
       .reasons = {{"providing T", 0.0, {"Team"}, {}, "Gains ", "0", sentence + "Team"}}},
  };
  // In the rounding row the weight comes first: 0.123 times 10 is 1.23, while rounding the ratio
  // beforehand would leave 1.2.
  for (const FactorCase& c : cases) expect_case("fulfilling_requirements", PointsFormat::Short, c);
}

TEST(UnsupportedByTeam, Cases) {
  const std::string sentence = " point(s) as team doesn't currently provide enough ";
  // A requirement loses 4 points per unit the team falls short. Needing 1.5 with a provision of 1
  // leaves 0.5, so -2. Provisions are not summed: 0.5 followed by 5.0 counts as 0.5. Requirements
  // are summed: T and T at 2.0 with nothing provided lose 4 + 8 = 12 under one reason.
  const std::vector<FactorCase> cases = {
      {.name = "a requirement the team covers gives nothing",
       .candidate = requiring({tag("T", 1.0)}),
       .analysis = player_provides({tag("T", 1.0)})},
      {.name = "a requirement nobody provides loses four",
       .candidate = requiring({tag("T")}),
       .reasons = {{"unmet T", -4.0, {}, {}, "Loses ", "4", sentence + "T"}},
       .raw_score = -4.0},
      {.name = "only the first provision of a tag counts",
       .candidate = requiring({tag("T")}),
       .analysis = player_provides({tag("T", 0.5), tag("T", 5.0)}),
       .reasons = {{"unmet T", -2.0, {}, {}, "Loses ", "2", sentence + "T"}},
       .raw_score = -2.0},
      {.name = "a provision without ratio provides one",
       .candidate = requiring({tag("T", 1.5)}),
       .analysis = player_provides({tag("T")}),
       .reasons = {{"unmet T", -2.0, {}, {}, "Loses ", "2", sentence + "T"}},
       .raw_score = -2.0},
      {.name = "a tag required twice merges",
       .candidate = requiring({tag("T"), tag("T", 2.0)}),
       .reasons = {{"unmet T", -12.0, {}, {}, "Loses ", "12", sentence + "T"}},
       .raw_score = -12.0},
      {.name = "reasons follow the requirements and show two decimals at most",
       .candidate = requiring({tag("U"), tag("T", 1.3333)}),
       .reasons = {{"unmet U", -4.0, {}, {}, "Loses ", "4", sentence + "U"},
                   {"unmet T", -5.3332, {}, {}, "Loses ", "5.33", sentence + "T"}},
       .raw_score = -9.3332},
      {.name = "slider 0 keeps the reason at negative zero",
       .candidate = requiring({tag("T")}),
       .slider = 0.0,
       .reasons = {{"unmet T", -0.0, {}, {}, "Loses ", "0", sentence + "T"}}},
  };
  // Rounding touches the text only. For 1.3333 the sentence shows 5.33, but the shift stays
  // -5.3332 and the raw score -9.3332, which expect_value checks to about nine digits.
  for (const FactorCase& c : cases) expect_case("unsupported_by_team", PointsFormat::Short, c);
}

TEST(EnemyCounterProvisions, Cases) {
  // The loss is 4 per enemy hero named, whatever the ratio. The key is built from the hero names
  // and the tag, so one hero called "X, Y" and the two heroes X and Y share a key and merge: one
  // name, then two new ones, lose 12. A merge also changes the start of the sentence from "Loses"
  // to "C loses", even when it adds no name and therefore no points.
  const std::vector<FactorCase> cases = {
      {.name = "each providing enemy hero loses four",
       .candidate = countered_by({tag("T")}),
       .analysis = enemy_provides({tag("T", {}, NameList{"X", "Y"})}),
       .reasons = {{"Enemy X, Y has counter T", -8.0, {}, {"X", "Y"}, "Loses ", "8", " as Enemy X, Y has counter T "}},
       .raw_score = -8.0},
      {.name = "a provision without heroes names Enemy, its ratio unused",
       .candidate = countered_by({tag("T")}),
       .analysis = enemy_provides({tag("T", 3.0)}),
       .reasons = {{"Enemy Enemy has counter T", -4.0, {}, {"Enemy"}, "Loses ", "4", " as Enemy Enemy has counter T "}},
       .raw_score = -4.0},
      {.name = "a counter listed twice rewrites the sentence only",
       .candidate = countered_by({tag("T"), tag("T")}),
       .analysis = enemy_provides({tag("T", {}, NameList{"X"})}),
       .reasons = {{"Enemy X has counter T", -4.0, {}, {"X"}, "C loses ", "4", " as Enemy X has counter T "}},
       .raw_score = -4.0},
      {.name = "a merge appends the names it did not list and loses for each",
       .candidate = countered_by({tag("T")}),
       .analysis = enemy_provides({tag("T", {}, NameList{"X, Y"}), tag("T", {}, NameList{"X", "Y"})}),
       .reasons = {{"Enemy X, Y has counter T", -12.0, {}, {"X, Y", "X", "Y"}, "C loses ", "12",
                    " as Enemy X, Y has counter T "}},
       .raw_score = -12.0},
      {.name = "other tags do not match",
       .candidate = countered_by({tag("U")}),
       .analysis = enemy_provides({tag("T", {}, NameList{"X"})})},
      {.name = "slider 0 keeps the reason at negative zero",
       .candidate = countered_by({tag("T")}),
       .slider = 0.0,
       .analysis = enemy_provides({tag("T", {}, NameList{"X", "Y"})}),
       .reasons = {{"Enemy X, Y has counter T", -0.0, {}, {"X", "Y"}, "Loses ", "0", " as Enemy X, Y has counter T "}}},
  };
  // The expected sentences end in a space after the tag; it is part of the compared text, so
  // dropping it makes the rows fail.
  for (const FactorCase& c : cases) expect_case("enemy_counter_provisions", PointsFormat::Short, c);
}

}  // namespace
}  // namespace draftcore::factor_tests
