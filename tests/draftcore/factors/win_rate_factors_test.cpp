/*
 * Covers three factors that turn win rates into points: the player's own record on the candidate,
 * the candidate's rate with each teammate, and its rate against each enemy. The first reads the
 * record held by the candidate; the other two read pair rates from the payload and the team
 * members from the analysis, and measure them against the candidate's solo rate. The builders
 * prepare those inputs, and each test runs its table through expect_case. The candidate has to be
 * named C, because the rate rows and the expected warning are keyed by that name.
 */
#include "draftcore/win_rate_lists.h"

#include "factor_cases.h"

namespace draftcore::factor_tests {
namespace {

// The counts are stored as given, with no check that wins stay within games; one case relies on
// this with 0 games and 5 wins.
HeroDetail with_record(std::uint32_t games, std::uint32_t wins) {
  HeroDetail c = hero("C");
  c.player_win_rate = PlayerWinRate{games, wins};
  return c;
}

// Both lists are strings of the same type, so swapped arguments would compile. The player's team
// comes first.
DraftAnalysis sides(NameList player, NameList enemy) {
  DraftAnalysis analysis;
  analysis.player.members = std::move(player);
  analysis.enemy.members = std::move(enemy);
  return analysis;
}

// Fills the solo rates, which serve as the baseline, and the two pair tables. Rows are keyed by
// the candidate, with the teammate or enemy inside. The last table may be left out, as the team
// cases mostly do.
InputPayload rates(const testing::RateList& solo, const testing::RateRows& with,
                   const testing::RateRows& against = {}) {
  InputPayload payload;
  testing::add_solo(payload.win_rates, solo);
  testing::add_rows(payload.win_rates, PairTable::With, with);
  testing::add_rows(payload.win_rates, PairTable::Against, against);
  return payload;
}

// The expected text is one line with its line break. Cases with two members still expect it once,
// so the solo rate must be looked up once per candidate and not once per member.
const std::string kNoSoloRate = "Failed to find solo win rates for C, is there a new hero?\n";

// The expected numbers follow from adding 100 even games to the record: rate = (wins + 50) /
// (games + 100), points = (rate - 0.5) * 30. For 70 wins in 100 games that is 120 / 200 = 60 % and
// 3 points; for 0 wins in 10 it is 50 / 110 = 45.5 % and -15 / 11.
TEST(PersonalWinRate, Cases) {
  const std::string good = " for player being good with this hero (";
  const std::string bad = " for player being bad with this hero (";
  // With the largest 32-bit counts, games + 100 is 4294967395, which no longer fits in 32 bits, so
  // the sum needs a wider type. A record of 0 games gives no reason even with 5 wins, though the
  // formula alone would yield 55 %. The singular "point" goes with an amount of one, gained or
  // lost.
  const std::vector<FactorCase> cases = {
      {.name = "a good record gains",
       .candidate = with_record(100, 70),
       .reasons = {{"personal_performance", 3.0, {}, {}, "Gains ", "3.00", " points" + good + "60.0%)"}},
       .raw_score = 3.0},
      {.name = "a short bad record is pulled towards 50 %",
       .candidate = with_record(10, 0),
       .reasons = {{"personal_performance", -15.0 / 11.0, {}, {}, "Loses ", "1.36", " points" + bad + "45.5%)"}},
       .raw_score = -15.0 / 11.0},
      {.name = "one point gains without plural",
       .candidate = with_record(200, 110),
       .reasons = {{"personal_performance", 1.0, {}, {}, "Gains ", "1.00", " point" + good + "53.3%)"}},
       .raw_score = 1.0},
      {.name = "one point loses without plural",
       .candidate = with_record(200, 90),
       .reasons = {{"personal_performance", -1.0, {}, {}, "Loses ", "1.00", " point" + bad + "46.7%)"}},
       .raw_score = -1.0},
      {.name = "the largest counts do not overflow",
       .candidate = with_record(4294967295u, 4294967295u),
       .reasons = {{"personal_performance", 15.0 - 1500.0 / 4294967395.0, {}, {}, "Gains ", "15.00",
                    " points" + good + "100.0%)"}},
       .raw_score = 15.0 - 1500.0 / 4294967395.0},
      {.name = "slider 7.5 weighs ten times",
       .candidate = with_record(100, 70),
       .slider = 7.5,
       .reasons = {{"personal_performance", 30.0, {}, {}, "Gains ", "30.00", " points" + good + "60.0%)"}},
       .raw_score = 30.0},
      {.name = "no record", .candidate = hero("C")},
      {.name = "no games", .candidate = with_record(0, 5)},
      {.name = "an even record", .candidate = with_record(100, 50)},
      {.name = "slider 0 makes no reason", .candidate = with_record(100, 70), .slider = 0.0},
  };
  for (const FactorCase& c : cases) expect_case("personal_win_rate", PointsFormat::TwoDecimals, c);
}

// Points are (pair rate - solo rate) * 20, so 0.55 against 0.5 gives 1 and 0.45 against 0.52 gives
// -1.4. A solo rate that is not found counts as 0.5.
TEST(TeamWinRate, Cases) {
  const std::string with_m = " for having good win rate with M (55%, baseline 50%)";
  // At slider 0 the reasons stay, unlike in the personal factor, and "Gains" or "Loses" has to
  // come from comparing the rates, as the points are 0 or -0 by then. A teammate listed twice is
  // counted once: M, N, M gives 1 + 2 = 3. The empty team expects a warning too, so the solo
  // lookup comes before the walk over the members.
  const std::vector<FactorCase> cases = {
      {.name = "a good pairing gains, enemies are not looked at",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.5}}, {{"C", {{"M", 0.55}, {"N", 0.6}}}}, {{"C", {{"M", 0.3}, {"N", 0.3}}}}),
       .analysis = sides({"M"}, {"N"}),
       .reasons = {{"with_M", 1.0, {"M"}, {}, "Gains ", "1.00", with_m}},
       .raw_score = 1.0},
      {.name = "a bad pairing loses against the solo rate",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.52}}, {{"C", {{"M", 0.45}}}}),
       .analysis = sides({"M"}, {}),
       .reasons = {{"with_M", -1.4, {"M"}, {}, "Loses ", "1.40",
                    " for having bad win rate with M (45%, baseline 52%)"}},
       .raw_score = -1.4},
      {.name = "a rate equal to the solo rate gives nothing",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.55}}, {{"C", {{"M", 0.55}}}}),
       .analysis = sides({"M"}, {})},
      {.name = "the candidate itself is skipped",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.5}}, {{"C", {{"C", 0.9}, {"M", 0.55}}}}),
       .analysis = sides({"C", "M"}, {}),
       .reasons = {{"with_M", 1.0, {"M"}, {}, "Gains ", "1.00", with_m}},
       .raw_score = 1.0},
      {.name = "missing rows and entries give nothing and write nothing",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.5}}, {{"D", {{"M", 0.9}}}}),
       .analysis = sides({"M"}, {})},
      {.name = "a missing entry in the row gives nothing",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.5}}, {{"C", {{"N", 0.9}}}}),
       .analysis = sides({"M"}, {})},
      {.name = "a teammate listed twice keeps its first place",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.5}}, {{"C", {{"M", 0.55}, {"N", 0.6}}}}),
       .analysis = sides({"M", "N", "M"}, {}),
       .reasons = {{"with_M", 1.0, {"M"}, {}, "Gains ", "1.00", with_m},
                   {"with_N", 2.0, {"N"}, {}, "Gains ", "2.00",
                    " for having good win rate with N (60%, baseline 50%)"}},
       .raw_score = 3.0},
      {.name = "slider 0 keeps the wording of the rate",
       .candidate = hero("C"),
       .slider = 0.0,
       .payload = rates({{"C", 0.5}}, {{"C", {{"M", 0.55}, {"N", 0.45}}}}),
       .analysis = sides({"M", "N"}, {}),
       .reasons = {{"with_M", 0.0, {"M"}, {}, "Gains ", "0.00", with_m},
                   {"with_N", -0.0, {"N"}, {}, "Loses ", "0.00",
                    " for having bad win rate with N (45%, baseline 50%)"}}},
      {.name = "a missing solo rate counts 0.5 and warns once",
       .candidate = hero("C"),
       .payload = rates({{"D", 0.6}}, {{"C", {{"M", 0.55}, {"N", 0.55}}}}),
       .analysis = sides({"M", "N"}, {}),
       .reasons = {{"with_M", 1.0, {"M"}, {}, "Gains ", "1.00", with_m},
                   {"with_N", 1.0, {"N"}, {}, "Gains ", "1.00",
                    " for having good win rate with N (55%, baseline 50%)"}},
       .raw_score = 2.0,
       .warnings = kNoSoloRate},
      {.name = "an empty team still asks for the solo rate",
       .candidate = hero("C"),
       .warnings = kNoSoloRate},
  };
  for (const FactorCase& c : cases) expect_case("team_win_rate", PointsFormat::TwoDecimals, c);
}

// Uses the same points as the team factor, but reads the Against table and fills the second name
// list of the reason.
TEST(EnemyWinRate, Cases) {
  // Unlike in the team factor, the candidate's own name is a valid opponent here. Percentages are
  // rounded for display alone: 0.613 against 0.513 shows 61% and 51% and still gives 0.1 * 20 = 2
  // points. With the fallback baseline of 0.5, enemy F at 0.5 is even and leaves no reason.
  const std::vector<FactorCase> cases = {
      {.name = "a bad matchup loses, teammates are not looked at",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.5}}, {{"C", {{"M", 0.3}, {"E", 0.9}}}}, {{"C", {{"M", 0.9}, {"E", 0.4}}}}),
       .analysis = sides({"M"}, {"E"}),
       .reasons = {{"vs_E", -2.0, {}, {"E"}, "Loses ", "2.00",
                    " for having bad win rate against E (40%, baseline 50%)"}},
       .raw_score = -2.0},
      {.name = "the candidate among the enemies is not skipped",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.5}}, {}, {{"C", {{"C", 0.6}}}}),
       .analysis = sides({}, {"C"}),
       .reasons = {{"vs_C", 2.0, {}, {"C"}, "Gains ", "2.00",
                    " for having good win rate against C (60%, baseline 50%)"}},
       .raw_score = 2.0},
      {.name = "the baseline shows no decimals",
       .candidate = hero("C"),
       .payload = rates({{"C", 0.513}}, {}, {{"C", {{"E", 0.613}}}}),
       .analysis = sides({}, {"E"}),
       .reasons = {{"vs_E", 2.0, {}, {"E"}, "Gains ", "2.00",
                    " for having good win rate against E (61%, baseline 51%)"}},
       .raw_score = 2.0},
      {.name = "a missing solo rate counts 0.5 and warns once",
       .candidate = hero("C"),
       .payload = rates({}, {}, {{"C", {{"E", 0.55}, {"F", 0.5}}}}),
       .analysis = sides({}, {"E", "F"}),
       .reasons = {{"vs_E", 1.0, {}, {"E"}, "Gains ", "1.00",
                    " for having good win rate against E (55%, baseline 50%)"}},
       .raw_score = 1.0,
       .warnings = kNoSoloRate},
  };
  for (const FactorCase& c : cases) expect_case("enemy_win_rate", PointsFormat::TwoDecimals, c);
}

}  // namespace
}  // namespace draftcore::factor_tests
