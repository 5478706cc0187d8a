/*
 * Runs the team_synergies factor over a table of cases, each handed to expect_case with the
 * reasons, raw score and warnings it should give. The two builders fill one list each: the tags a
 * candidate requires and the tags the player's team provides. The table pins how the lists are
 * matched. A required tag that the team provides is worth 4 points once, however many provide it,
 * while further providers add hero names to the same reason. A provision is passed over when its
 * hero list equals that of the requirement.
 */
#include "factor_cases.h"

namespace draftcore::factor_tests {
namespace {

HeroDetail requiring(std::vector<Tag> tags) {
  HeroDetail c = hero("C0");
  c.requires_from_team = std::move(tags);
  return c;
}

DraftAnalysis team_provides(std::vector<Tag> tags) {
  DraftAnalysis analysis;
  analysis.player.raw_provides = std::move(tags);
  return analysis;
}

TEST(TeamSynergies, Cases) {
  // Both providers of T fall under this key, so the second is merged into the first one's reason.
  // T and U have separate keys and make two reasons, 4 + 4 = 8.
  const std::string key = "team provides T";
  const std::string sentence = " as team provides T ";
  // A row states just the fields that matter to it, in the declaration order of FactorCase as
  // designated initializers demand. Merge example: after {A, B}, the list {B, C} adds C alone,
  // giving {A, B, C}; after {A}, the list {B, B} adds both, since neither B was there before. A
  // merge also turns "Gains " into "C0 gains ", even when it brings no new name.
  const std::vector<FactorCase> cases = {
      {.name = "a provided requirement gains the bonus",
       .candidate = requiring({tag("T")}),
       .analysis = team_provides({tag("T", 2.0, NameList{"A", "B"})}),
       .reasons = {{key, 4.0, {"A", "B"}, {}, "Gains ", "4", sentence}},
       .raw_score = 4.0},
      {.name = "a second provider adds names, not points",
       .candidate = requiring({tag("T")}),
       .analysis = team_provides({tag("T", {}, NameList{"A", "B"}), tag("T", {}, NameList{"B", "C"})}),
       .reasons = {{key, 4.0, {"A", "B", "C"}, {}, "C0 gains ", "4", sentence}},
       .raw_score = 4.0},
      {.name = "names are tested against the list as it stood before the merge",
       .candidate = requiring({tag("T")}),
       .analysis = team_provides({tag("T", {}, NameList{"A"}), tag("T", {}, NameList{"B", "B"})}),
       .reasons = {{key, 4.0, {"A", "B", "B"}, {}, "C0 gains ", "4", sentence}},
       .raw_score = 4.0},
      {.name = "a tag required twice rewrites the sentence only",
       .candidate = requiring({tag("T"), tag("T", 3.0)}),
       .analysis = team_provides({tag("T", {}, NameList{"A"})}),
       .reasons = {{key, 4.0, {"A"}, {}, "C0 gains ", "4", sentence}},
       .raw_score = 4.0},
      {.name = "a provision naming the requirement's heroes is skipped",
       .candidate = requiring({tag("T", {}, NameList{"A"})}),
       .analysis = team_provides({tag("T", {}, NameList{"A"})})},
      {.name = "two lists without heroes are equal",
       .candidate = requiring({tag("T")}),
       .analysis = team_provides({tag("T", 2.0)})},
      {.name = "two empty lists are equal",
       .candidate = requiring({tag("T", {}, NameList{})}),
       .analysis = team_provides({tag("T", {}, NameList{})})},
      {.name = "lists in another order differ",
       .candidate = requiring({tag("T", {}, NameList{"A", "B"})}),
       .analysis = team_provides({tag("T", {}, NameList{"B", "A"})}),
       .reasons = {{key, 4.0, {"B", "A"}, {}, "Gains ", "4", sentence}},
       .raw_score = 4.0},
      {.name = "a provision without heroes is credited to Default",
       .candidate = requiring({tag("T", {}, NameList{"A"})}),
       .analysis = team_provides({tag("T")}),
       .reasons = {{key, 4.0, {"Default"}, {}, "Gains ", "4", sentence}},
       .raw_score = 4.0},
      {.name = "reasons follow the requirements",
       .candidate = requiring({tag("U"), tag("T")}),
       .analysis = team_provides({tag("T", {}, NameList{"A"}), tag("U", {}, NameList{"B"})}),
       .reasons = {{"team provides U", 4.0, {"B"}, {}, "Gains ", "4", " as team provides U "},
                   {key, 4.0, {"A"}, {}, "Gains ", "4", sentence}},
       .raw_score = 8.0},
      {.name = "slider 10 weighs a hundred times",
       .candidate = requiring({tag("T")}),
       .slider = 10.0,
       .analysis = team_provides({tag("T", {}, NameList{"A"})}),
       .reasons = {{key, 400.0, {"A"}, {}, "Gains ", "400", sentence}},
       .raw_score = 400.0},
      {.name = "slider 0 keeps the reason at zero",
       .candidate = requiring({tag("T")}),
       .slider = 0.0,
       .analysis = team_provides({tag("T", {}, NameList{"A"})}),
       .reasons = {{key, 0.0, {"A"}, {}, "Gains ", "0", sentence}}},
  };
  // Short expects whole points without decimals: "4", "400", "0".
  for (const FactorCase& c : cases) expect_case("team_synergies", PointsFormat::Short, c);
}

}  // namespace
}  // namespace draftcore::factor_tests
