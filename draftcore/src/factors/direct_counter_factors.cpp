#include "factors/direct_counter_factors.h"

#include "factors/reason_parts.h"

namespace draftcore {

FactorScore DirectlyCountered::compute(const HeroDetail& candidate, const InputPayload& payload,
                                       const DraftAnalysis& analysis, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  const NameList& enemies = analysis.enemy.members;
  if (candidate.direct_counters.empty() || enemies.empty()) return score;
  const double w = weight(payload);
  const double penalty = -4.0 * w;  // negative zero at weight 0
  // An enemy's first pick is met once, so a counter listed twice or an enemy
  // picked twice still makes one reason; the memo grows with the matches,
  // not with the enemy team.
  EntryReasons matched;
  for (const Tag& counter : candidate.direct_counters) {
    const auto enemy = analysis.enemy.first_pick_at.find(counter.tag_name);
    if (enemy == analysis.enemy.first_pick_at.end() || !matched.meet(enemy->second).second) continue;
    ReasonMap& reasons = score.score_reasons;
    ScoreReason& reason = add_labelled(reasons, reasons.text("countered by ", counter.tag_name), penalty);
    reason.enemy_contributors.emplace_back(counter.tag_name);
    reason.append("Loses ");
    reason.append_points(4.0 * w, PointsFormat::Short);
    reason.append(" as ", reason.label_string);
  }
  score.raw_score = score.score_reasons.total();
  return score;
}

FactorScore IsDirectCounter::compute(const HeroDetail& candidate, const InputPayload& payload,
                                     const DraftAnalysis& analysis, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  const auto countered = analysis.enemies_countered_by.find(candidate.name);
  if (countered == analysis.enemies_countered_by.end()) return score;
  const double bonus = 4.0 * weight(payload);
  // Only the first configuration of a name decides, and an enemy picked again
  // would make the same reason again under the same key: each enemy counts
  // once, in the order of its first pick.
  for (const std::size_t at : countered->second) {
    const std::string& enemy = analysis.enemy.members[at];
    ReasonMap& reasons = score.score_reasons;
    ScoreReason& reason = add_labelled(reasons, reasons.text("counters ", enemy), bonus);
    reason.friendly_contributors.emplace_back(candidate.name);
    reason.enemy_contributors.emplace_back(enemy);
    reason.append("Gains ");
    reason.append_points(bonus, PointsFormat::Short);
    reason.append(" point as ", candidate.name, " is a direct counter to ", enemy);
  }
  score.raw_score = score.score_reasons.total();
  return score;
}

}  // namespace draftcore
