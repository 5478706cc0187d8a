#include "evaluation/analysis.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace draftcore {
namespace {

using TagList = std::vector<Tag> HeroDetail::*;

// Copies of the tags in list `field` of every member that has a configuration,
// members in order.
std::vector<Tag> collect(const InputPayload& payload, const DraftAnalysis& analysis, const NameList& team,
                         TagList field) {
  std::vector<Tag> tags;
  for (const std::string& member : team)
    if (const HeroDetail* hero = first_config(payload, analysis, member))
      tags.insert(tags.end(), (hero->*field).begin(), (hero->*field).end());
  return tags;
}

TagIndex index_tags(const std::vector<Tag>& tags) {
  TagIndex at;
  at.reserve(tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) at[tags[i].tag_name].push_back(i);
  return at;
}

void index_team(TeamAnalysis& team) {
  team.raw_provides_at = index_tags(team.raw_provides);
  team.net_requires_at = index_tags(team.net_requires);
  team.unmet_counters_at = index_tags(team.unmet_counters);
  team.first_pick_at.clear();
  for (std::size_t i = 0; i < team.members.size(); ++i) team.first_pick_at.try_emplace(team.members[i], i);
}

// What is left of `wanted` once `offered` is subtracted tag by tag; only the
// first offer of a tag name counts.
std::vector<Tag> net_tags(std::span<const Tag> wanted, std::span<const Tag> offered) {
  std::unordered_map<std::string_view, double, NameHash> first_offer;
  for (const Tag& offer : offered) first_offer.try_emplace(offer.tag_name, ratio_or_one(offer));
  std::vector<Tag> left;
  for (const Tag& want : wanted) {
    const auto offer = first_offer.find(want.tag_name);
    const double remaining = ratio_or_one(want) - (offer == first_offer.end() ? 0.0 : offer->second);
    if (remaining > 0.0) left.push_back(Tag{want.tag_name, remaining, want.hero});
  }
  return left;
}

// One entry per tag name, amounts added up, most first (stable).
std::vector<Tag> merge_tags(std::vector<Tag> tags) {
  // Positions in `merged` by name, viewing the names in `merged`, which is
  // reserved so that they never move.
  std::vector<Tag> merged;
  merged.reserve(tags.size());
  std::unordered_map<std::string_view, std::size_t, NameHash> position;
  for (Tag& tag : tags) {
    const auto at = position.find(tag.tag_name);
    if (at == position.end()) {
      merged.push_back(std::move(tag));
      position.emplace(merged.back().tag_name, merged.size() - 1);
      continue;
    }
    Tag& entry = merged[at->second];
    if (!tag.ratio) {
      // A repeated tag without an amount counts as two in all, whatever came before.
      entry.ratio = 2.0;
    } else {
      entry.ratio = ratio_or_one(entry) + *tag.ratio;
      if (tag.hero) {
        if (entry.hero) {
          entry.hero->insert(entry.hero->end(), tag.hero->begin(), tag.hero->end());
        } else {
          entry.hero = std::move(tag.hero);
        }
      }
    }
  }
  std::stable_sort(merged.begin(), merged.end(),
                   [](const Tag& a, const Tag& b) { return ratio_or_one(a) > ratio_or_one(b); });
  return merged;
}

// Sum of the power curves of the configurations named in the team; each
// configuration counts once however often it is named.
PowerCurve team_curve(const InputPayload& payload, const NameList& team) {
  const std::unordered_set<std::string_view, NameHash> named(team.begin(), team.end());
  PowerCurve curve;
  for (const HeroDetail& hero : payload.hero_configs) {
    if (!named.contains(hero.name)) continue;
    curve.laning += hero.power_curve[0];
    curve.early += hero.power_curve[1];
    curve.mid += hero.power_curve[2];
    curve.late += hero.power_curve[3];
  }
  return curve;
}

// Pair rate with the neutral default and a warning naming `other` as `hero`.
double pair_rate(const WinRates& rates, PairTable table, const std::string& hero, const std::string& other,
                 WarningLog& log) {
  if (const double* rate = rates.rate(table, hero, other)) return *rate;
  const std::string_view relation = table == PairTable::With ? "with" : "against";
  log.line("Failed to find win rates ", relation, " ", other, " as ", hero, ", is there a new hero?");
  return kNeutralWinRate;
}

// Estimated win rate of side `team` against side `opponents`: the mean of the
// members' solo rates, their rates against the opponents and with each other.
double draft_win_rate(const InputPayload& payload, const NameList& team, const NameList& opponents,
                      WarningLog& log) {
  if (team.empty()) return kNeutralWinRate;

  double solo = 0.0;
  for (const std::string& member : team) solo += solo_win_rate(payload.win_rates, member, log);
  solo /= static_cast<double>(team.size());

  double against = kNeutralWinRate;
  if (!opponents.empty()) {
    double sum = 0.0;
    for (const std::string& member : team)
      for (const std::string& opponent : opponents)
        sum += pair_rate(payload.win_rates, PairTable::Against, member, opponent, log);
    against = sum / static_cast<double>(team.size() * opponents.size());
  }

  double with = kNeutralWinRate;
  if (team.size() > 1) {
    double sum = 0.0;
    for (std::size_t i = 0; i < team.size(); ++i)
      for (std::size_t j = 0; j < team.size(); ++j)
        if (i != j) sum += pair_rate(payload.win_rates, PairTable::With, team[i], team[j], log);
    with = sum / static_cast<double>(team.size() * (team.size() - 1));
  }

  return (solo + against + with) / 3.0;
}

// The tags a team's members bring, as listed, before merging.
struct TeamTags {
  std::vector<Tag> provides;
  std::vector<Tag> required;
  std::vector<Tag> countered_by;
};

TeamTags team_tags(const InputPayload& payload, const DraftAnalysis& analysis, const NameList& team) {
  return {collect(payload, analysis, team, &HeroDetail::provides_to_team),
          collect(payload, analysis, team, &HeroDetail::requires_from_team),
          collect(payload, analysis, team, &HeroDetail::requires_from_enemy)};
}

TeamAnalysis analyse_team(const InputPayload& payload, const NameList& team, TeamType type, const TeamTags& tags,
                          const NameList& opponents, const std::vector<Tag>& opponents_provide, WarningLog& log) {
  TeamAnalysis analysis;
  analysis.members = team;
  analysis.team_type = type;
  analysis.raw_provides = merge_tags(tags.provides);
  analysis.raw_requires = merge_tags(tags.required);
  analysis.raw_countered_by = merge_tags(tags.countered_by);
  analysis.net_requires = merge_tags(net_tags(tags.required, tags.provides));
  analysis.unmet_counters = merge_tags(net_tags(tags.countered_by, opponents_provide));
  analysis.team_power_curve = team_curve(payload, team);
  analysis.net_draft_win_rate = draft_win_rate(payload, team, opponents, log);
  return analysis;
}

void index_configs(const InputPayload& payload, DraftAnalysis& analysis) {
  analysis.first_config.clear();
  analysis.first_config.reserve(payload.hero_configs.size());
  for (std::size_t i = 0; i < payload.hero_configs.size(); ++i)
    analysis.first_config.try_emplace(payload.hero_configs[i].name, i);
  analysis.player_picks.clear();
  for (const std::string& name : payload.player_current_team) ++analysis.player_picks[name];
  analysis.player_team_configs.clear();
  for (std::size_t i = 0; i < payload.hero_configs.size(); ++i)
    if (analysis.player_picks.contains(payload.hero_configs[i].name)) analysis.player_team_configs.push_back(i);
}

}  // namespace

void index_analysis(const InputPayload& payload, DraftAnalysis& analysis) {
  index_configs(payload, analysis);
  index_team(analysis.player);
  index_team(analysis.enemy);
}

std::span<const std::size_t> tags_named(const TagIndex& at, std::string_view name) {
  const auto found = at.find(name);
  return found == at.end() ? std::span<const std::size_t>{} : found->second;
}

const HeroDetail* first_config(const InputPayload& payload, const DraftAnalysis& analysis, std::string_view name) {
  const auto found = analysis.first_config.find(name);
  return found == analysis.first_config.end() ? nullptr : &payload.hero_configs[found->second];
}

DraftAnalysis analyse_draft(const InputPayload& payload, WarningLog& log) {
  const NameList& P = payload.player_current_team;
  const NameList& E = payload.enemy_current_team;

  DraftAnalysis analysis;
  index_configs(payload, analysis);
  TeamTags player_tags = team_tags(payload, analysis, P);
  for (const std::string& requirement : payload.default_requirements)
    player_tags.required.push_back(Tag{requirement, 1.0, NameList{"default"}});
  const TeamTags enemy_tags = team_tags(payload, analysis, E);

  // The player's team first, for the order of its warnings.
  analysis.player = analyse_team(payload, P, TeamType::PlayerTeam, player_tags, E, enemy_tags.provides, log);
  analysis.enemy = analyse_team(payload, E, TeamType::EnemyTeam, enemy_tags, P, player_tags.provides, log);
  index_team(analysis.player);
  index_team(analysis.enemy);
  return analysis;
}

}  // namespace draftcore
