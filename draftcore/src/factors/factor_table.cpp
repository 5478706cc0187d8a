/*
 * Builds one shared instance of each scorer and hands them out as a table of base-class pointers,
 * so callers can run every factor through the Scorer interface.
 */
#include "factors/factor_table.h"

#include "factors/direct_counter_factors.h"
#include "factors/power_curve_factor.h"
#include "factors/role_farm_factors.h"
#include "factors/tag_factors.h"
#include "factors/team_synergies.h"
#include "factors/win_rate_factors.h"

namespace draftcore {
namespace {

// constinit makes the compiler reject a scorer that needs run-time construction, so the table is
// usable even from other static initialisers.
constinit const CounteringEnemyTags countering_enemy_tags;
constinit const TeamSynergies team_synergies;
constinit const FulfillingRequirements fulfilling_requirements;
constinit const UnsupportedByTeam unsupported_by_team;
constinit const EnemyCounterProvisions enemy_counter_provisions;
constinit const DirectlyCountered directly_countered;
constinit const IsDirectCounter is_direct_counter;
constinit const PowerCurveFix power_curve_fix;
constinit const EnemyWinRate enemy_win_rate;
constinit const PersonalWinRate personal_win_rate;
constinit const TeamWinRate team_win_rate;
constinit const OutOfRolePick out_of_role_pick;
constinit const FarmSensitivity farm_sensitivity;

// Too many entries fail to compile, but one too few compiles and leaves a null pointer in the last
// slot, so change kFactorCount together with this list.
constexpr std::array<const Scorer*, kFactorCount> kFactors{
    &countering_enemy_tags, &team_synergies,   &fulfilling_requirements, &unsupported_by_team,
    &enemy_counter_provisions, &directly_countered, &is_direct_counter, &power_curve_fix,
    &enemy_win_rate,        &personal_win_rate, &team_win_rate,           &out_of_role_pick,
    &farm_sensitivity,
};

}  // namespace

const std::array<const Scorer*, kFactorCount>& factor_table() { return kFactors; }

}  // namespace draftcore
