/*
 * Builds the fixed table of scorers at compile time and hands it out by reference. A constexpr
 * tuple owns one scorer object of each concrete class, and an array of base pointers into that
 * tuple lets callers run them all through the Scorer interface without knowing the classes. The
 * order of the tuple's entries becomes the order of the array. Static assertions then compare the
 * entries with the sliders and with each other, so a table that breaks these rules does not build.
 */
#include "factors/factor_table.h"

#include <tuple>

#include "factors/direct_counter_factors.h"
#include "factors/power_curve_factor.h"
#include "factors/role_farm_factors.h"
#include "factors/tag_factors.h"
#include "factors/team_synergies.h"
#include "factors/win_rate_factors.h"

namespace draftcore {
namespace {

// Every fact of a factor is written here once: its place in the list
// (evaluation order), its id, its label, the key of its slider and the
// sentence that tells hosts and people what it gives points for (the
// package's `factors` table; the README's table of the factors is checked
// against it).
constexpr std::tuple kFactors{
    CounteringEnemyTags({"countering_enemy_tags", "Countering Enemy Tags", slider_with_key("counteringEnemyTags"),
                         "Gains points when the candidate provides a tag that counters heroes of the enemy team."}),
    TeamSynergies({"team_synergies", "Team Synergies", slider_with_key("teamSynergies"),
                   "Gains points when the candidate requires a tag the player's team already provides."}),
    FulfillingRequirements({"fulfilling_requirements", "Fulfilling Requirements",
                            slider_with_key("fulfillingRequirements"),
                            "Gains points when the candidate provides a tag the player's team still requires, the "
                            "default requirements included."}),
    UnsupportedByTeam({"unsupported_by_team", "Unsupported by Team", slider_with_key("unsupportedByTeam"),
                       "Loses points when the candidate requires a tag the team does not provide enough of."}),
    EnemyCounterProvisions({"enemy_counter_provisions", "Enemy Counter Provisions",
                            slider_with_key("enemyCounterProvisions"),
                            "Loses points when the candidate is countered by tags the enemy team provides."}),
    DirectlyCountered({"directly_countered", "Directly Countered", slider_with_key("directlyCountered"),
                       "Loses points when the candidate is directly countered by a hero the enemy has picked."}),
    IsDirectCounter({"is_direct_counter", "Is Direct Counter", slider_with_key("isDirectCounter"),
                     "Gains points when the candidate directly counters a hero the enemy has picked."}),
    PowerCurveFix({"power_curve_fix", "Power Curve Fix", slider_with_key("powerCurveFix"),
                   "Gains or loses points as the candidate fills, or deepens, the gaps in the team's strength "
                   "across the laning, early, mid and late game."}),
    EnemyWinRate({"enemy_win_rate", "Enemy Win Rate", slider_with_key("enemyWinRate"),
                  "Gains or loses points as the candidate wins more or less often against the enemy's heroes than "
                  "on its own."}),
    PersonalWinRate({"personal_win_rate", "Personal Win Rate", slider_with_key("personalWinRate"),
                     "Gains or loses points as the player's own record with the candidate is good or bad."}),
    TeamWinRate({"team_win_rate", "Team Win Rate", slider_with_key("teamWinRate"),
                 "Gains or loses points as the candidate wins more or less often with the heroes of the player's "
                 "team than on its own."}),
    OutOfRolePick({"out_of_role_pick", "Out of Role Pick", slider_with_key("outOfRolePick"),
                   "Loses points when the candidate must not be played in the player's role."}),
    FarmSensitivity({"farm_sensitivity", "Farm Sensitivity", slider_with_key("farmSensitivity"),
                     "Loses points when the candidate needs much more or much less farm than the team has left "
                     "for it."}),
};

// Fewer entries than sliders would still initialise the array below, with null pointers at its
// end: 12 entries for 13 places would leave kTable[12] null.
static_assert(std::tuple_size_v<decltype(kFactors)> == kFactorCount);

// The lambda must take the factors by reference: the pointers then lead to the tuple's own
// elements, which live as long as the program, and not to parameters that end with the call.
constexpr std::array<const Scorer*, kFactorCount> kTable =
    std::apply([](const auto&... factor) { return std::array<const Scorer*, kFactorCount>{&factor...}; }, kFactors);

// Each slider weighs exactly one factor.
constexpr bool one_factor_per_slider() {
  // Indexed by slider, all false at first.
  std::array<bool, kSliderCount> taken{};
  for (const Scorer* factor : kTable) {
    // This runs in constant evaluation, where an index outside the array is a compile error, so
    // the check also proves that each slider index is below kSliderCount.
    if (taken[factor->slider_index()]) return false;
    taken[factor->slider_index()] = true;
  }
  // There are as many factors as sliders, so no repeat also means no slider is left without a
  // factor.
  return true;
}
static_assert(one_factor_per_slider(), "two factors read one slider");

// No two factors share an id: rescaling finds a candidate's score of a factor
// by its id.
constexpr bool distinct_ids() {
  // Taking j below i compares each pair once and never a factor with itself; 13 factors make 78
  // comparisons, all done by the compiler.
  for (std::size_t i = 0; i < kFactorCount; ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (kTable[i]->id() == kTable[j]->id()) return false;
  return true;
}
static_assert(distinct_ids(), "two factors share an id");

}  // namespace

// The reference and the pointers behind it stay valid for the whole program, and the table is
// constant-initialised, so it can be read even while other static objects are being set up.
const std::array<const Scorer*, kFactorCount>& factor_table() { return kTable; }

}  // namespace draftcore
