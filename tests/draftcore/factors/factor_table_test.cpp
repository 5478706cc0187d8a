/*
 * Pins the order, names and slider indices of the factor table, then runs each entry on a bare
 * candidate to see that it produces no reasons and a zero score.
 */
#include "factors/factor_table.h"

#include <gtest/gtest.h>

namespace draftcore {
namespace {

struct FactorRow {
  std::string_view id;
  std::string_view label;
  std::size_t slider_index;
};

// The slider index is not the position in the table: the entry at position 7 reads slider 12.
TEST(FactorTable, HoldsTheThirteenFactorsInEvaluationOrder) {
  const FactorRow expected[kFactorCount] = {
      {"countering_enemy_tags", "Countering Enemy Tags", 0},
      {"team_synergies", "Team Synergies", 2},
      {"fulfilling_requirements", "Fulfilling Requirements", 1},
      {"unsupported_by_team", "Unsupported by Team", 3},
      {"enemy_counter_provisions", "Enemy Counter Provisions", 4},
      {"directly_countered", "Directly Countered", 5},
      {"is_direct_counter", "Is Direct Counter", 6},
      {"power_curve_fix", "Power Curve Fix", 12},
      {"enemy_win_rate", "Enemy Win Rate", 11},
      {"personal_win_rate", "Personal Win Rate", 9},
      {"team_win_rate", "Team Win Rate", 10},
      {"out_of_role_pick", "Out of Role Pick", 8},
      {"farm_sensitivity", "Farm Sensitivity", 7},
  };
  // The analysis goes in without index_analysis, so the factors must also cope with one that was
  // never indexed.
  const InputPayload payload;
  const DraftAnalysis analysis;
  HeroDetail candidate;
  candidate.name = "C";
  WarningLog log;
  const ScoringContext context{payload.win_rates, log};
  // The trace adds the expected id to a failure, which otherwise would not tell which entry it
  // came from.
  for (std::size_t i = 0; i < kFactorCount; ++i) {
    const Scorer& factor = *factor_table()[i];
    SCOPED_TRACE(expected[i].id);
    EXPECT_EQ(factor.id(), expected[i].id);
    EXPECT_EQ(factor.label(), expected[i].label);
    EXPECT_EQ(factor.slider_index(), expected[i].slider_index);
    const FactorScore score = factor.compute(candidate, payload, analysis, context);
    EXPECT_EQ(score.id, expected[i].id);
    EXPECT_EQ(score.label_string, expected[i].label);
    EXPECT_TRUE(score.score_reasons.empty());
    // Plain equality treats -0.0 as 0.0, unlike expect_value in the case tables.
    EXPECT_EQ(score.raw_score, 0.0);
  }
}

}  // namespace
}  // namespace draftcore
