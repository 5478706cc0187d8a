#include "factors/team_synergies.h"

#include "factors/reason_parts.h"

namespace draftcore {

FactorScore TeamSynergies::compute(const HeroDetail& candidate, const InputPayload& payload,
                                   const DraftAnalysis& analysis, const WinRateTables&) const {
  FactorScore score = empty_score();
  const double bonus = 4.0 * weight(payload);
  for (const Tag& required : candidate.requires_from_team) {
    for (const std::size_t at : tags_named(analysis.player.raw_provides_at, required.tag_name)) {
      const Tag& provision = analysis.player.raw_provides[at];
      // A provision naming exactly the heroes of the requirement adds nothing.
      if (provision.hero == required.hero) continue;
      NameList providers = heroes_or(provision, "Default");
      std::string key = concat("team provides ", required.tag_name);
      ScoreReason* reason = score.score_reasons.find(key);
      if (reason) {
        // The tag is worth the bonus once however many heroes provide it.
        append_unlisted(reason->friendly_contributors, providers);
        reason->display_string.clear();
        reason->append(candidate.name, " gains ");
      } else {
        reason = &add_labelled(score.score_reasons, std::move(key),
                               reason_with(bonus, std::move(providers)));
        reason->append("Gains ");
      }
      reason->append_points(reason->point_shift, PointsFormat::Short);
      reason->append(" as ", reason->label_string, " ");
    }
  }
  score.raw_score = score.score_reasons.total();
  return score;
}

}  // namespace draftcore
