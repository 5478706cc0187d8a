/*
 * Checks how a candidate's four-phase power curve shifts the score by moving the team's summed
 * curve towards or away from an ideal. A row sets the candidate's curve, the team's curve and the
 * list of picks separately, since the ideal depends on how many heroes are picked, and expect_case
 * compares one reason per changed phase. The third value is 0 in every candidate curve here, so
 * that phase yields no reason.
 */
#include "factor_cases.h"

namespace draftcore::factor_tests {
namespace {

HeroDetail with_curve(std::array<double, 4> curve) {
  HeroDetail c = hero("C");
  c.power_curve = curve;
  return c;
}

DraftAnalysis team_curve(PowerCurve curve) {
  DraftAnalysis analysis;
  analysis.player.team_power_curve = curve;
  return analysis;
}

// The names need no hero configuration, because team_curve supplies the sums. Keep the two in step
// by hand: three names, repeats included, go with ideals of 19 and 17 for the first two phases,
// one name with 7 and 6.
InputPayload picked(NameList team) {
  InputPayload payload;
  payload.player_current_team = std::move(team);
  return payload;
}

// The arrow U+2192 in UTF-8.
const std::string kArrow = "\xE2\x86\x92";

// Both numbers are the texts as shown, taken before the candidate joins: the first row says 3
// although the pick brings laning to 7. Pass them already rounded, as 20 for a team value of 19.6.
std::string improving(std::string_view phase, std::string_view team, std::string_view ideal) {
  return std::string(" for improving ").append(phase) + " game power curve balance (team: " + std::string(team) + " " +
         kArrow + " ideal: " + std::string(ideal) + ")";
}

std::string worsening(std::string_view phase, std::string_view team, std::string_view ideal) {
  return std::string(" for worsening ").append(phase) + " game power curve balance (team: " + std::string(team) + " " +
         kArrow + " ideal: " + std::string(ideal) + ")";
}

TEST(PowerCurveFix, Cases) {
  // Each shift is 0.08 times the drop in distance to the ideal. In the first row laning goes from
  // 3 to 7 with an ideal of 7, so the distance falls by 4 and gains 0.32. Early goes from 6 to 7
  // against 6 and loses 0.08, late from 9 to 11 against 5 and loses 0.16; the sum is 0.08. In the
  // overshoot row 5 becomes 9 against 7: the distance stays 2, so no reason appears.
  const std::vector<FactorCase> cases = {
      {.name = "one hero picked",
       .candidate = with_curve({4, 1, 0, 2}),
       .payload = picked({"A"}),
       .analysis = team_curve({3, 6, 5, 9}),
       .reasons = {{"laning_balance", 0.32, {"C"}, {}, "Gains ", "0.32", improving("laning", "3", "7"),
                    "laning phase balance"},
                   {"early_balance", -0.08, {"C"}, {}, "Loses ", "0.08", worsening("early", "6", "6"),
                    "early phase balance"},
                   {"late_balance", -0.16, {"C"}, {}, "Loses ", "0.16", worsening("late", "9", "5"),
                    "late phase balance"}},
       .raw_score = 0.08},
      {.name = "nobody picked", .candidate = with_curve({4, 1, 0, 2}), .analysis = team_curve({3, 6, 5, 9})},
      {.name = "an overshoot as large as the shortfall changes nothing",
       .candidate = with_curve({4, 0, 0, 0}),
       .payload = picked({"A"}),
       .analysis = team_curve({5, 6, 5, 5})},
      {.name = "every pick counts, repeated names too",
       .candidate = with_curve({2, 1, 0, 0}),
       .payload = picked({"X", "X", "Y"}),
       .analysis = team_curve({15, 17, 15, 15}),
       .reasons = {{"laning_balance", 0.16, {"C"}, {}, "Gains ", "0.16", improving("laning", "15", "19"),
                    "laning phase balance"},
                   {"early_balance", -0.08, {"C"}, {}, "Loses ", "0.08", worsening("early", "17", "17"),
                    "early phase balance"}},
       .raw_score = 0.08},
      {.name = "five picked, the team's value rounded",
       .candidate = with_curve({0, 0, 0, 2.5}),
       .payload = picked({"A", "B", "D", "E", "F"}),
       .analysis = team_curve({29, 27, 25, 19.6}),
       .reasons = {{"late_balance", 0.2, {"C"}, {}, "Gains ", "0.20", improving("late", "20", "25"),
                    "late phase balance"}},
       .raw_score = 0.2},
      {.name = "slider 0 keeps the reasons at zero",
       .candidate = with_curve({4, 1, 0, 2}),
       .slider = 0.0,
       .payload = picked({"A"}),
       .analysis = team_curve({3, 6, 5, 9}),
       .reasons = {{"laning_balance", 0.0, {"C"}, {}, "Gains ", "0.00", improving("laning", "3", "7"),
                    "laning phase balance"},
                   {"early_balance", -0.0, {"C"}, {}, "Loses ", "0.00", worsening("early", "6", "6"),
                    "early phase balance"},
                   {"late_balance", -0.0, {"C"}, {}, "Loses ", "0.00", worsening("late", "9", "5"),
                    "late phase balance"}}},
  };
  // At slider 0 the wording still follows the direction of the change, and a worsened phase must
  // carry -0.0, not 0.0.
  for (const FactorCase& c : cases) expect_case("power_curve_fix", PointsFormat::TwoDecimals, c);
}

}  // namespace
}  // namespace draftcore::factor_tests
