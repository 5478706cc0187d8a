#include "factors/tag_factors.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "factors/reason_parts.h"

namespace draftcore {
namespace {

bool names(const Tag& tag, std::string_view hero) {
  return tag.hero && std::find(tag.hero->begin(), tag.hero->end(), hero) != tag.hero->end();
}

// How a provision factor reads one list of a team's analysis.
struct ProvisionRule {
  const std::vector<Tag>& entries;
  const TagIndex& index;
  std::string_view key_suffix;  // after "providing {tag}"
  std::string_view relation;    // between the tag and the heroes served
  StandIn anonymous;            // who an entry without heroes stands for
  // The entries are the candidate's own team's: their heroes are friendly
  // contributors and an entry naming the candidate is not its to serve.
  // Otherwise they are enemies and the candidate is the friendly contributor.
  bool own_team;
};

// Gains for each of the candidate's provided tags that meets an entry of the
// rule's list, one reason per tag: "Gains {} point(s) for providing {}{}{}"
// with the points, the tag, the relation and the heroes served.
FactorScore score_provisions(FactorScore score, const HeroDetail& candidate, double w, const ProvisionRule& rule) {
  ContributorList ScoreReason::*const served =
      rule.own_team ? &ScoreReason::friendly_contributors : &ScoreReason::enemy_contributors;
  ReasonMap& reasons = score.score_reasons;
  EntryReasons met;
  for (const Tag& provided : candidate.provides_to_team) {
    for (const std::size_t at : rule.index.find(provided.tag_name)) {
      const Tag& entry = rule.entries[at];
      const double points = w * std::min(ratio_or_one(provided), ratio_or_one(entry));
      const auto [into, first] = met.meet(at);
      if (!first) {
        if (into) reasons[*into].point_shift += points;
        continue;
      }
      if (rule.own_team && names(entry, candidate.name)) continue;
      const std::string_view key = reasons.text("providing ", provided.tag_name, rule.key_suffix);
      const std::span<const std::string> heroes = heroes_or(entry, rule.anonymous);
      into = reasons.position(key);
      if (into) {
        ScoreReason& reason = reasons[*into];
        reason.point_shift += points;
        append_missing(reason.*served, heroes);
        continue;
      }
      into = reasons.size();
      ScoreReason& reason = add_labelled(reasons, key, points);
      (reason.*served).assign(heroes.begin(), heroes.end());
      if (!rule.own_team) reason.friendly_contributors.emplace_back(candidate.name);
    }
  }
  // The sentences, once all points are in; a label reads "providing {tag}"
  // and the key's suffix.
  for (ReasonMap::Entry& entry : reasons) {
    ScoreReason& reason = entry.reason;
    const std::string_view providing = entry.key.substr(0, entry.key.size() - rule.key_suffix.size());
    reason.append("Gains ");
    reason.append_points(reason.point_shift, PointsFormat::Short);
    reason.append(" point(s) for ", providing, rule.relation, joined(reason.*served));
  }
  score.raw_score = reasons.total();
  return score;
}

}  // namespace

FactorScore CounteringEnemyTags::compute(const HeroDetail& candidate, const InputPayload& payload,
                                         const DraftAnalysis& analysis, const ScoringContext& context) const {
  const TeamAnalysis& enemy = analysis.enemy;
  return score_provisions(empty_score(context), candidate, weight(payload),
                          {enemy.unmet_counters, enemy.unmet_counters_at, " (counters enemy)",
                           " that counters enemy ", StandIn::Enemy, false});
}

FactorScore FulfillingRequirements::compute(const HeroDetail& candidate, const InputPayload& payload,
                                            const DraftAnalysis& analysis, const ScoringContext& context) const {
  const TeamAnalysis& player = analysis.player;
  return score_provisions(empty_score(context), candidate, weight(payload),
                          {player.net_requires, player.net_requires_at, "", " that was required by ", StandIn::Team, true});
}

FactorScore UnsupportedByTeam::compute(const HeroDetail& candidate, const InputPayload& payload,
                                       const DraftAnalysis& analysis, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  const double w = weight(payload);
  const std::vector<Tag>& team_provides = analysis.player.raw_provides;
  for (const Tag& required : candidate.requires_from_team) {
    // Only the first provision of a tag counts.
    const auto provisions = analysis.player.raw_provides_at.find(required.tag_name);
    const double provided = provisions.empty() ? 0.0 : ratio_or_one(team_provides[provisions.front()]);
    const double deficit = ratio_or_one(required) - provided;
    if (!(deficit > 0.0)) continue;
    const double loss = deficit * 4.0 * w;
    ReasonMap& reasons = score.score_reasons;
    const std::string_view key = reasons.text("unmet ", required.tag_name);
    ScoreReason* reason = reasons.find(key);
    if (reason) {
      reason->point_shift -= loss;
    } else {
      reason = &add_labelled(reasons, key, -loss);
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
                                            const DraftAnalysis& analysis, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  ReasonMap& reasons = score.score_reasons;
  const double per_hero = 4.0 * weight(payload);
  EntryReasons met;
  // Whether a reason took a second provision: its sentence then starts with
  // the candidate's name.
  std::vector<bool> merged;  // by reason position
  for (const Tag& counter : candidate.requires_from_enemy) {
    for (const std::size_t at : analysis.enemy.raw_provides_at.find(counter.tag_name)) {
      const auto [into, first] = met.meet(at);
      if (!first) {
        merged[*into] = true;  // its heroes are listed already: nothing lost
        continue;
      }
      const std::span<const std::string> providers = heroes_or(analysis.enemy.raw_provides[at], StandIn::Enemy);
      const std::string_view key = reasons.text("Enemy ", joined(providers), " has counter ", counter.tag_name);
      // The key holds the names, so a merge only meets the same tag from the
      // same joined names.
      into = reasons.position(key);
      if (into) {
        ScoreReason& reason = reasons[*into];
        const std::size_t appended = append_unlisted(reason.enemy_contributors, providers);
        for (std::size_t i = 0; i < appended; ++i) reason.point_shift -= per_hero;
        merged[*into] = true;
        continue;
      }
      into = reasons.size();
      const double shift = -static_cast<double>(providers.size()) * per_hero;
      add_labelled(reasons, key, shift).enemy_contributors.assign(providers.begin(), providers.end());
      merged.push_back(false);
    }
  }
  // The sentences, once all points are in.
  std::size_t position = 0;
  for (ReasonMap::Entry& entry : reasons)
    write_as_label(entry.reason, merged[position++], candidate.name, "Loses ", " loses ",
                   std::abs(entry.reason.point_shift));
  score.raw_score = reasons.total();
  return score;
}

}  // namespace draftcore
