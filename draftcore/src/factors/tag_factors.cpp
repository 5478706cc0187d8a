#include "factors/tag_factors.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "factors/reason_parts.h"

namespace draftcore {
namespace {

// "Gains {} point(s) for providing {}{}{}" with the reason's points, the tag,
// the relation and the heroes served.
void render_provision(ScoreReason& reason, std::string_view tag, std::string_view relation,
                      const NameList& served) {
  reason.display_string.clear();
  reason.append("Gains ");
  reason.append_points(reason.point_shift, PointsFormat::Short);
  reason.append(" point(s) for providing ", tag, relation);
  append_joined(reason.display_string, served);
}

bool names(const Tag& tag, std::string_view hero) {
  return tag.hero && std::find(tag.hero->begin(), tag.hero->end(), hero) != tag.hero->end();
}

}  // namespace

FactorScore CounteringEnemyTags::compute(const HeroDetail& candidate, const InputPayload& payload,
                                         const DraftAnalysis& analysis, const WinRateTables&) const {
  FactorScore score = empty_score();
  const double w = weight(payload);
  for (const Tag& provided : candidate.provides_to_team) {
    for (const std::size_t at : tags_named(analysis.enemy.unmet_counters_at, provided.tag_name)) {
      const Tag& unmet = analysis.enemy.unmet_counters[at];
      const double points = w * std::min(ratio_or_one(provided), ratio_or_one(unmet));
      NameList countered = heroes_or(unmet, "Enemy");
      std::string key = concat("providing ", provided.tag_name, " (counters enemy)");
      ScoreReason* reason = score.score_reasons.find(key);
      if (reason) {
        reason->point_shift += points;
        append_missing(reason->enemy_contributors, countered);
      } else {
        reason = &add_labelled(score.score_reasons, std::move(key),
                               reason_with(points, {candidate.name}, std::move(countered)));
      }
      render_provision(*reason, provided.tag_name, " that counters enemy ", reason->enemy_contributors);
    }
  }
  score.raw_score = score.score_reasons.total();
  return score;
}

FactorScore FulfillingRequirements::compute(const HeroDetail& candidate, const InputPayload& payload,
                                            const DraftAnalysis& analysis, const WinRateTables&) const {
  FactorScore score = empty_score();
  const double w = weight(payload);
  for (const Tag& provided : candidate.provides_to_team) {
    for (const std::size_t at : tags_named(analysis.player.net_requires_at, provided.tag_name)) {
      const Tag& required = analysis.player.net_requires[at];
      // A requirement the candidate itself raised is not its to fulfil.
      if (names(required, candidate.name)) continue;
      const double points = w * std::min(ratio_or_one(provided), ratio_or_one(required));
      NameList requirers = heroes_or(required, "Team");
      std::string key = concat("providing ", provided.tag_name);
      ScoreReason* reason = score.score_reasons.find(key);
      if (reason) {
        reason->point_shift += points;
        append_missing(reason->friendly_contributors, requirers);
      } else {
        reason = &add_labelled(score.score_reasons, std::move(key),
                               reason_with(points, std::move(requirers)));
      }
      render_provision(*reason, provided.tag_name, " that was required by ", reason->friendly_contributors);
    }
  }
  score.raw_score = score.score_reasons.total();
  return score;
}

FactorScore UnsupportedByTeam::compute(const HeroDetail& candidate, const InputPayload& payload,
                                       const DraftAnalysis& analysis, const WinRateTables&) const {
  FactorScore score = empty_score();
  const double w = weight(payload);
  const std::vector<Tag>& team_provides = analysis.player.raw_provides;
  for (const Tag& required : candidate.requires_from_team) {
    // Only the first provision of a tag counts.
    const auto provisions = tags_named(analysis.player.raw_provides_at, required.tag_name);
    const double provided = provisions.empty() ? 0.0 : ratio_or_one(team_provides[provisions.front()]);
    const double deficit = ratio_or_one(required) - provided;
    if (!(deficit > 0.0)) continue;
    const double loss = deficit * 4.0 * w;
    std::string key = concat("unmet ", required.tag_name);
    ScoreReason* reason = score.score_reasons.find(key);
    if (reason) {
      reason->point_shift -= loss;
    } else {
      reason = &add_labelled(score.score_reasons, std::move(key), reason_with(-loss));
    }
    reason->display_string.clear();
    reason->append("Loses ");
    reason->append_points(std::abs(reason->point_shift), PointsFormat::Short);
    reason->append(" point(s) as team doesn't currently provide enough ", required.tag_name);
  }
  score.raw_score = score.score_reasons.total();
  return score;
}

FactorScore EnemyCounterProvisions::compute(const HeroDetail& candidate, const InputPayload& payload,
                                            const DraftAnalysis& analysis, const WinRateTables&) const {
  FactorScore score = empty_score();
  const double per_hero = 4.0 * weight(payload);
  for (const Tag& counter : candidate.requires_from_enemy) {
    for (const std::size_t at : tags_named(analysis.enemy.raw_provides_at, counter.tag_name)) {
      const Tag& provision = analysis.enemy.raw_provides[at];
      NameList providers = heroes_or(provision, "Enemy");
      std::string key = "Enemy ";
      append_joined(key, providers);
      key.append(" has counter ").append(counter.tag_name);
      // The key holds the names, so a merge only meets the same tag from the
      // same joined names.
      ScoreReason* reason = score.score_reasons.find(key);
      if (reason) {
        const std::size_t appended = append_unlisted(reason->enemy_contributors, providers);
        for (std::size_t i = 0; i < appended; ++i) reason->point_shift -= per_hero;
        reason->display_string.clear();
        reason->append(candidate.name, " loses ");
      } else {
        const double shift = -static_cast<double>(providers.size()) * per_hero;
        reason = &add_labelled(score.score_reasons, std::move(key),
                               reason_with(shift, {}, std::move(providers)));
        reason->append("Loses ");
      }
      reason->append_points(std::abs(reason->point_shift), PointsFormat::Short);
      reason->append(" as ", reason->label_string, " ");
    }
  }
  score.raw_score = score.score_reasons.total();
  return score;
}

}  // namespace draftcore
