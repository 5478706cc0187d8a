/*
 * Checks two opposite readings of the direct_counters lists: a loss taken from the candidate's own
 * list, and a gain taken from the lists that enemies carry in the payload's hero configurations.
 * Small builders fill the fields a row needs, each table states the expected reasons and raw
 * score, and expect_case copies the inputs, sets the sliders, indexes the analysis and compares
 * the result. A row without .reasons expects none, along with a raw score of positive zero and an
 * empty warning log.
 */
#include "factor_cases.h"

namespace draftcore::factor_tests {
namespace {

// Names go in as given, in order and with repeats, so that a row can list X twice and still expect
// a single loss.
HeroDetail countered_by(std::string name, NameList counters) {
  HeroDetail detail = hero(std::move(name));
  for (std::string& counter : counters) detail.direct_counters.push_back(tag(std::move(counter)));
  return detail;
}

DraftAnalysis enemies(NameList members) {
  DraftAnalysis analysis;
  analysis.enemy.members = std::move(members);
  return analysis;
}

InputPayload configs(std::vector<HeroDetail> heroes) {
  InputPayload payload;
  payload.hero_configs = std::move(heroes);
  return payload;
}

TEST(DirectlyCountered, Cases) {
  // A match costs 4 points at the default slider of 5. With Y, X listed against the enemies X, Y,
  // the reasons come as Y, then X, and sum to -8. At slider 0 the reason must be -0.0 while
  // raw_score stays at its default of +0.0; expect_value compares signs, so the two zeros are not
  // interchangeable.
  const std::vector<FactorCase> cases = {
      {.name = "each shared name loses once",
       .candidate = countered_by("C", {"X", "X", "Y"}),
       .analysis = enemies({"X", "Z"}),
       .reasons = {{"countered by X", -4.0, {}, {"X"}, "Loses ", "4", " as countered by X"}},
       .raw_score = -4.0},
      {.name = "an enemy picked twice loses once",
       .candidate = countered_by("C", {"X"}),
       .analysis = enemies({"X", "X"}),
       .reasons = {{"countered by X", -4.0, {}, {"X"}, "Loses ", "4", " as countered by X"}},
       .raw_score = -4.0},
      {.name = "shared names follow the candidate's counters",
       .candidate = countered_by("C", {"Y", "X"}),
       .analysis = enemies({"X", "Y"}),
       .reasons = {{"countered by Y", -4.0, {}, {"Y"}, "Loses ", "4", " as countered by Y"},
                   {"countered by X", -4.0, {}, {"X"}, "Loses ", "4", " as countered by X"}},
       .raw_score = -8.0},
      {.name = "names compare exactly", .candidate = countered_by("C", {"x"}), .analysis = enemies({"X"})},
      {.name = "no enemies", .candidate = countered_by("C", {"X"})},
      {.name = "slider 7.5 weighs ten times",
       .candidate = countered_by("C", {"X"}),
       .slider = 7.5,
       .analysis = enemies({"X"}),
       .reasons = {{"countered by X", -40.0, {}, {"X"}, "Loses ", "40", " as countered by X"}},
       .raw_score = -40.0},
      {.name = "slider 0 keeps the reason at negative zero",
       .candidate = countered_by("C", {"X"}),
       .slider = 0.0,
       .analysis = enemies({"X"}),
       .reasons = {{"countered by X", -0.0, {}, {"X"}, "Loses ", "0", " as countered by X"}}},
  };
  // An ASSERT that fails inside expect_case leaves only that call, so the later rows still run.
  for (const FactorCase& c : cases) expect_case("directly_countered", PointsFormat::Short, c);
}

TEST(IsDirectCounter, Cases) {
  // Here the enemy's configuration must list C. For the enemies F, E, F the repeat adds nothing: F
  // and E give 4 each, 8 in all, in the order of their first pick.
  const std::vector<FactorCase> cases = {
      {.name = "an enemy the candidate counters",
       .candidate = hero("C"),
       .payload = configs({countered_by("E", {"B", "C"})}),
       .analysis = enemies({"E"}),
       .reasons = {{"counters E", 4.0, {"C"}, {"E"}, "Gains ", "4", " point as C is a direct counter to E"}},
       .raw_score = 4.0},
      {.name = "the first configuration of a name decides",
       .candidate = hero("C"),
       .payload = configs({countered_by("E", {"B"}), countered_by("E", {"C"})}),
       .analysis = enemies({"E"})},
      {.name = "a first configuration without counters decides too",
       .candidate = hero("C"),
       .payload = configs({countered_by("E", {}), countered_by("E", {"C"})}),
       .analysis = enemies({"E"})},
      {.name = "an enemy without configuration",
       .candidate = hero("C"),
       .payload = configs({countered_by("F", {"C"})}),
       .analysis = enemies({"E"})},
      {.name = "an enemy picked twice counts once, reasons follow the enemies",
       .candidate = hero("C"),
       .payload = configs({countered_by("E", {"C"}), countered_by("F", {"C"})}),
       .analysis = enemies({"F", "E", "F"}),
       .reasons = {{"counters F", 4.0, {"C"}, {"F"}, "Gains ", "4", " point as C is a direct counter to F"},
                   {"counters E", 4.0, {"C"}, {"E"}, "Gains ", "4", " point as C is a direct counter to E"}},
       .raw_score = 8.0},
      {.name = "slider 0 keeps the reason at zero",
       .candidate = hero("C"),
       .slider = 0.0,
       .payload = configs({countered_by("E", {"C"})}),
       .analysis = enemies({"E"}),
       .reasons = {{"counters E", 0.0, {"C"}, {"E"}, "Gains ", "0", " point as C is a direct counter to E"}}},
  };
  for (const FactorCase& c : cases) expect_case("is_direct_counter", PointsFormat::Short, c);
}

}  // namespace
}  // namespace draftcore::factor_tests
