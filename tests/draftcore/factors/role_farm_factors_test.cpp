/*
 * Checks two penalties that each give at most one reason: one for playing a role the candidate
 * forbids, one for a farm requirement far from what the team has left to share. The first needs
 * only the candidate and the player's role; the second also reads the current team and looks up
 * its members' farm in the hero configurations. Both sets of rows go through expect_case with
 * points shown to two decimals.
 */
#include <utility>

#include "factor_cases.h"

namespace draftcore::factor_tests {
namespace {

// Without a value the candidate has no list of forbidden roles at all, which must behave like a
// list that does not match.
HeroDetail forbidding(std::optional<NameList> roles) {
  HeroDetail c = hero("C");
  c.forbidden_roles = std::move(roles);
  return c;
}

InputPayload playing(Role role) {
  InputPayload payload;
  payload.player_role = role;
  return payload;
}

HeroDetail farmer(std::string name, double farm) {
  HeroDetail detail = hero(std::move(name));
  detail.farm_requirement = farm;
  return detail;
}

// Team and configurations are independent, so a row can name a teammate that has no configuration,
// or give one name several.
InputPayload team_of(NameList team, std::vector<HeroDetail> configs) {
  InputPayload payload;
  payload.player_current_team = std::move(team);
  payload.hero_configs = std::move(configs);
  return payload;
}

TEST(OutOfRolePick, Cases) {
  const std::string sentence = " point(s) for being picked out of role";
  // The role is compared as a whole string with its digit, so "12" and " 2" do not match Pos2. The
  // penalty is a flat 4 however long the list is: forbidding 2 and 5 still costs 4.
  const std::vector<FactorCase> cases = {
      {.name = "a forbidden role loses",
       .candidate = forbidding(NameList{"2", "5"}),
       .payload = playing(Role::Pos2),
       .reasons = {{"out_of_role_penalty", -4.0, {}, {}, "C loses ", "4.00", sentence}},
       .raw_score = -4.0},
      {.name = "the first position is the digit 1",
       .candidate = forbidding(NameList{"1"}),
       .payload = playing(Role::Pos1),
       .reasons = {{"out_of_role_penalty", -4.0, {}, {}, "C loses ", "4.00", sentence}},
       .raw_score = -4.0},
      {.name = "the fifth position is the digit 5",
       .candidate = forbidding(NameList{"5"}),
       .payload = playing(Role::Pos5),
       .reasons = {{"out_of_role_penalty", -4.0, {}, {}, "C loses ", "4.00", sentence}},
       .raw_score = -4.0},
      {.name = "another role", .candidate = forbidding(NameList{"2"}), .payload = playing(Role::Pos3)},
      {.name = "any role", .candidate = forbidding(NameList{"2"}), .payload = playing(Role::All)},
      {.name = "no forbidden roles", .candidate = forbidding(std::nullopt), .payload = playing(Role::Pos2)},
      {.name = "only the one-character digit matches",
       .candidate = forbidding(NameList{"12", " 2", "2 ", "", "ALL"}),
       .payload = playing(Role::Pos2)},
      {.name = "slider 7.5 weighs ten times",
       .candidate = forbidding(NameList{"2"}),
       .slider = 7.5,
       .payload = playing(Role::Pos2),
       .reasons = {{"out_of_role_penalty", -40.0, {}, {}, "C loses ", "40.00", sentence}},
       .raw_score = -40.0},
      {.name = "slider 0 keeps the reason at negative zero",
       .candidate = forbidding(NameList{"2"}),
       .slider = 0.0,
       .payload = playing(Role::Pos2),
       .reasons = {{"out_of_role_penalty", -0.0, {}, {}, "C loses ", "0.00", sentence}},
       .raw_score = -0.0},
  };
  // The row for slider 0 spells out .raw_score = -0.0 because the default of +0.0 would fail the
  // sign check.
  for (const FactorCase& c : cases) expect_case("out_of_role_pick", PointsFormat::TwoDecimals, c);
}

TEST(FarmSensitivity, Cases) {
  const std::string key = "farm_sensitivity_penalty";
  // C is listed at 6.0, yet the farm that counts for the candidate is the one in .candidate: at
  // 3.9 it lies 1.9 from the budget of 2.0 and loses nothing.
  const std::vector<HeroDetail> configs = {farmer("A", 5.0), farmer("B", 4.0), farmer("C", 6.0)};
  // The expected budgets fit (15 - teammates' farm) / (5 - number of teammates). A and B give (15
  // - 9) / 3 = 2.0. With A picked twice the farm stays 9 but the picks are three, so 6 / 2 = 3.0.
  // Two configurations of A add up: (15 - 10) / 3 is shown as 1.7. The loss is one point per full
  // two of difference, so 5.0 costs 2, not 2.5. With one teammate or with five there is no reason;
  // at five the divisor would be zero.
  const std::vector<FactorCase> cases = {
      {.name = "far from the budget loses a point per two",
       .candidate = farmer("C", 6.0),
       .payload = team_of({"A", "B"}, configs),
       .reasons = {{key, -2.0, {}, {}, "C loses ", "2.00", " points for farm requirement 6.0 vs budget 2.0 (diff 4.0)"}},
       .raw_score = -2.0},
      {.name = "within two of the budget", .candidate = farmer("C", 3.9), .payload = team_of({"A", "B"}, configs)},
      {.name = "exactly two below the budget loses one point",
       .candidate = farmer("C", 0.0),
       .payload = team_of({"A", "B"}, configs),
       .reasons = {{key, -1.0, {}, {}, "C loses ", "1.00", " point for farm requirement 0.0 vs budget 2.0 (diff 2.0)"}},
       .raw_score = -1.0},
      {.name = "the candidate on its own team is no teammate",
       .candidate = farmer("C", 6.0),
       .payload = team_of({"C", "A", "B"}, configs),
       .reasons = {{key, -2.0, {}, {}, "C loses ", "2.00", " points for farm requirement 6.0 vs budget 2.0 (diff 4.0)"}},
       .raw_score = -2.0},
      {.name = "one teammate", .candidate = farmer("C", 9.0), .payload = team_of({"C", "A"}, configs)},
      {.name = "five teammates", .candidate = farmer("C", 9.0), .payload = team_of({"A", "B", "D", "E", "F"}, configs)},
      {.name = "a teammate picked twice is counted once in the farm",
       .candidate = farmer("C", 8.0),
       .payload = team_of({"A", "A", "B"}, configs),
       .reasons = {{key, -2.0, {}, {}, "C loses ", "2.00", " points for farm requirement 8.0 vs budget 3.0 (diff 5.0)"}},
       .raw_score = -2.0},
      {.name = "every configuration of a teammate's name counts",
       .candidate = farmer("C", 6.0),
       .payload = team_of({"A", "B"}, {farmer("A", 5.0), farmer("A", 1.0), farmer("B", 4.0)}),
       .reasons = {{key, -2.0, {}, {}, "C loses ", "2.00", " points for farm requirement 6.0 vs budget 1.7 (diff 4.3)"}},
       .raw_score = -2.0},
      {.name = "a teammate without configuration adds no farm",
       .candidate = farmer("C", 6.0),
       .payload = team_of({"A", "Z"}, configs),
       .reasons = {{key, -1.0, {}, {}, "C loses ", "1.00", " point for farm requirement 6.0 vs budget 3.3 (diff 2.7)"}},
       .raw_score = -1.0},
      {.name = "slider 7.5 weighs ten times",
       .candidate = farmer("C", 0.0),
       .slider = 7.5,
       .payload = team_of({"A", "B"}, configs),
       .reasons = {{key, -10.0, {}, {}, "C loses ", "10.00", " points for farm requirement 0.0 vs budget 2.0 (diff 2.0)"}},
       .raw_score = -10.0},
      {.name = "slider 0 keeps the reason at negative zero",
       .candidate = farmer("C", 6.0),
       .slider = 0.0,
       .payload = team_of({"A", "B"}, configs),
       .reasons = {{key, -0.0, {}, {}, "C loses ", "0.00", " points for farm requirement 6.0 vs budget 2.0 (diff 4.0)"}},
       .raw_score = -0.0},
  };
  // The word "point" goes with the weighted number: a difference of 2.0 loses 1.00 point at slider
  // 5, but 10.00 points at slider 7.5, and zero takes the plural.
  for (const FactorCase& c : cases) expect_case("farm_sensitivity", PointsFormat::TwoDecimals, c);
}

}  // namespace
}  // namespace draftcore::factor_tests
