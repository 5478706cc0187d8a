#include "factors/team_synergies.h"

#include <vector>

#include "factors/reason_parts.h"

namespace draftcore {

FactorScore TeamSynergies::compute(const HeroDetail& candidate, const InputPayload& payload,
                                   const DraftAnalysis& analysis, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  ReasonMap& reasons = score.score_reasons;
  const double bonus = 4.0 * weight(payload);
  EntryReasons met;
  // Whether a reason took a second provision: its sentence then starts with
  // the candidate's name.
  std::vector<bool> merged;  // by reason position
  for (const Tag& required : candidate.requires_from_team) {
    for (const std::size_t at : analysis.player.raw_provides_at.find(required.tag_name)) {
      const Tag& provision = analysis.player.raw_provides[at];
      // A provision naming exactly the heroes of the requirement adds nothing.
      if (provision.hero == required.hero) continue;
      const auto [into, first] = met.meet(at);
      if (!first) {
        merged[*into] = true;  // its names are in already
        continue;
      }
      const std::span<const std::string> providers = heroes_or(provision, StandIn::Default);
      const std::string_view key = reasons.text("team provides ", required.tag_name);
      into = reasons.position(key);
      if (into) {
        // The tag is worth the bonus once however many heroes provide it.
        append_unlisted(reasons[*into].friendly_contributors, providers);
        merged[*into] = true;
        continue;
      }
      into = reasons.size();
      add_labelled(reasons, key, bonus).friendly_contributors.assign(providers.begin(), providers.end());
      merged.push_back(false);
    }
  }
  // The sentences, once all names are in.
  std::size_t position = 0;
  for (ReasonMap::Entry& entry : reasons)
    write_as_label(entry.reason, merged[position++], candidate.name, "Gains ", " gains ", entry.reason.point_shift);
  score.raw_score = reasons.total();
  return score;
}

}  // namespace draftcore
