/*
 * Two independent penalties, one for a forbidden position and one for a farm need far from what
 * the team leaves over. Each starts from an empty score and returns it unchanged when its test
 * does not apply. Otherwise it adds a single reason, writes its sentence and sets raw_score to the
 * same penalty. Neither ever yields a gain.
 */
#include "factors/role_farm_factors.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "factors/reason_parts.h"

namespace draftcore {

FactorScore OutOfRolePick::compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis&,
                                   const ScoringContext& context) const {
  // Role::All names no single position, so there is nothing to look up in the list. At weight 0 a
  // forbidden role still gets its reason, worth zero points.
  FactorScore score = empty_score(context);
  if (!candidate.forbidden_roles || payload.player_role == Role::All) return score;
  const double penalty = -4.0 * weight(payload);  // negative zero at weight 0
  // Positions are written as their digit, "1" for the first.
  const char digit = static_cast<char>('1' + static_cast<int>(payload.player_role));
  // Views the local digit, so it must not be kept beyond this call.
  const std::string_view role(&digit, 1);
  const NameList& forbidden = *candidate.forbidden_roles;
  if (std::find(forbidden.begin(), forbidden.end(), role) == forbidden.end()) return score;
  ScoreReason& reason = add_labelled(score.score_reasons, score.score_reasons.text("out_of_role_penalty"), penalty);
  reason.append(candidate.name, " loses ");
  reason.append_points(std::abs(penalty), PointsFormat::TwoDecimals);
  reason.append(" point(s) for being picked out of role");
  score.raw_score = penalty;
  return score;
}

FactorScore FarmSensitivity::compute(const HeroDetail& candidate, const InputPayload& payload,
                                     const DraftAnalysis& analysis, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  const auto own_picks = analysis.player_picks.find(candidate.name);
  // Picks of the candidate itself are not teammates. The bounds below also keep the divisor 5 -
  // mates between 1 and 3.
  const std::size_t mates =
      payload.player_current_team.size() - (own_picks == analysis.player_picks.end() ? 0 : own_picks->second);
  // The budget is only judged with two to four teammates.
  if (mates < 2 || mates > 4) return score;
  // Each configuration counts once, however often its name is picked; they
  // are added in "heroConfigs" order.
  double committed = 0.0;
  for (const std::size_t at : analysis.player_team_configs) {
    const HeroDetail& config = payload.hero_configs[at];
    if (config.name != candidate.name) committed += config.farm_requirement;
  }
  // The team shares 15 farm; this is what is left per open slot.
  const double budget = (15.0 - committed) / static_cast<double>(5 - mates);
  // Too little need counts like too much. With two mates needing 4 and 5, the budget is (15 - 9) /
  // 3 = 2; a candidate needing 7 differs by 5, which makes floor(2.5) = 2 steps and costs twice
  // the weight.
  const double diff = std::abs(candidate.farm_requirement - budget);
  const double steps = std::floor(diff * 0.5);
  // A difference below 2 costs nothing and leaves no reason.
  if (steps == 0.0) return score;
  const double penalty = weight(payload) * -steps;
  const double shown = std::abs(penalty);
  ScoreReason& reason =
      add_labelled(score.score_reasons, score.score_reasons.text("farm_sensitivity_penalty"), penalty);
  reason.append(candidate.name, " loses ");
  reason.append_points(shown, PointsFormat::TwoDecimals);
  reason.append(" point", shown == 1.0 ? "" : "s", " for farm requirement ", fixed_text(candidate.farm_requirement, 1),
                " vs budget ", fixed_text(budget, 1), " (diff ", fixed_text(diff, 1), ")");
  score.raw_score = penalty;
  return score;
}

}  // namespace draftcore
