#include "evaluation/analysis.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "evaluation/repeated_sum.h"

namespace draftcore {
namespace {

using TagField = std::vector<Tag> HeroDetail::*;

// A team's tags, list after list, read where they stand: a hero picked k
// times with n tags is k views of one list, not k·n copies.
using TagLists = std::vector<std::span<const Tag>>;

// The list `field` of every member that has a configuration, members in order.
TagLists collect(const InputPayload& payload, const DraftAnalysis& analysis, const NameList& team, TagField field) {
  TagLists lists;
  for (const std::string& member : team)
    if (const HeroDetail* hero = first_config(payload, analysis, member)) lists.emplace_back(hero->*field);
  return lists;
}

void index_team(const WinRates& rates, TeamAnalysis& team) {
  team.raw_provides_at = TagIndex(team.raw_provides);
  team.net_requires_at = TagIndex(team.net_requires);
  team.unmet_counters_at = TagIndex(team.unmet_counters);
  team.first_pick_at.clear();
  for (std::size_t i = 0; i < team.members.size(); ++i) team.first_pick_at.try_emplace(team.members[i], i);
  team.member_numbers.clear();
  for (const std::string& member : team.members) team.member_numbers.push_back(rates.number_of(member));
}

// Which enemies' first configurations list each name as a direct counter.
void index_countered_enemies(const InputPayload& payload, DraftAnalysis& analysis) {
  analysis.enemies_countered_by.clear();
  const TeamAnalysis& enemy = analysis.enemy;
  for (std::size_t i = 0; i < enemy.members.size(); ++i) {
    if (enemy.first_pick_at.find(enemy.members[i])->second != i) continue;
    const HeroDetail* config = first_config(payload, analysis, enemy.members[i]);
    if (config == nullptr) continue;
    for (const Tag& counter : config->direct_counters) {
      std::vector<std::size_t>& enemies = analysis.enemies_countered_by[counter.tag_name];
      if (enemies.empty() || enemies.back() != i) enemies.push_back(i);
    }
  }
}

void index_teams(const InputPayload& payload, DraftAnalysis& analysis) {
  index_team(payload.win_rates, analysis.player);
  index_team(payload.win_rates, analysis.enemy);
  index_countered_enemies(payload, analysis);
}

// Builds a merged list list by list: one entry per tag name, amounts added
// up. A list met again (a hero picked again) finds its entries by the
// positions its first pass left rather than by name, and a list repeated
// in a row adds its amounts through repeated_sum.
class TagMerger {
 public:
  // Adds `list` `times` over, as that many picks in a row of one hero.
  void add_list(std::span<const Tag> list, std::uint64_t times) {
    if (times == 0) return;
    // The first pass may make entries rather than merge into them; from the
    // second on, every pass merges every tag alike.
    const std::vector<std::size_t>& positions = pass(list);
    if (times == 1) return;
    pass(list);
    if (times > 2) pass_again(list, positions, times - 2);
  }

  // The entries, most first (stable).
  std::vector<Tag> finish() && {
    std::stable_sort(merged_.begin(), merged_.end(),
                     [](const Tag& a, const Tag& b) { return ratio_or_one(a) > ratio_or_one(b); });
    return std::move(merged_);
  }

 private:
  // Merges each tag of `list`; returns the positions of their entries.
  const std::vector<std::size_t>& pass(std::span<const Tag> list) {
    const auto [memo, first] = positions_.try_emplace(list.data());
    std::vector<std::size_t>& positions = memo->second;
    if (!first) {
      for (std::size_t i = 0; i < list.size(); ++i) merge_into(merged_[positions[i]], list[i]);
      return positions;
    }
    positions.reserve(list.size());
    for (const Tag& tag : list) {
      const auto [at, new_name] = by_name_.try_emplace(tag.tag_name, merged_.size());
      if (new_name) {
        merged_.push_back(tag);
      } else {
        merge_into(merged_[at->second], tag);
      }
      positions.push_back(at->second);
    }
    return positions;
  }

  // `times` more passes of a list passed twice already. Each entry meets the
  // same tags in the same order every pass: one without an amount sets it to 2,
  // so the pass leaves the same amount each time; otherwise the pass adds
  // the same amounts in turn. Hero names are appended every pass.
  void pass_again(std::span<const Tag> list, const std::vector<std::size_t>& positions, std::uint64_t times) {
    std::vector<std::size_t> by_entry(list.size());
    std::iota(by_entry.begin(), by_entry.end(), std::size_t{0});
    std::stable_sort(by_entry.begin(), by_entry.end(),
                     [&](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });
    std::vector<Addition> amounts;
    std::vector<const NameList*> heroes;
    for (std::size_t group = 0; group < by_entry.size();) {
      Tag& entry = merged_[positions[by_entry[group]]];
      amounts.clear();
      heroes.clear();
      bool sets_two = false;
      std::size_t next = group;
      for (; next < by_entry.size() && positions[by_entry[next]] == positions[by_entry[group]]; ++next) {
        const Tag& tag = list[by_entry[next]];
        if (!tag.ratio) {
          sets_two = true;
          continue;
        }
        amounts.push_back({*tag.ratio, 1});
        if (tag.hero && !tag.hero->empty()) heroes.push_back(&*tag.hero);
      }
      if (!sets_two) entry.ratio = repeated_sum(ratio_or_one(entry), amounts, times);
      for (std::uint64_t i = 0; i < times; ++i)
        for (const NameList* names : heroes) entry.hero->insert(entry.hero->end(), names->begin(), names->end());
      group = next;
    }
  }

  static void merge_into(Tag& entry, const Tag& tag) {
    if (!tag.ratio) {
      // A repeated tag without an amount counts as two in all, whatever came before.
      entry.ratio = 2.0;
      return;
    }
    entry.ratio = ratio_or_one(entry) + *tag.ratio;
    if (!tag.hero) return;
    if (entry.hero) {
      entry.hero->insert(entry.hero->end(), tag.hero->begin(), tag.hero->end());
    } else {
      entry.hero = tag.hero;
    }
  }

  std::vector<Tag> merged_;
  NameMap<std::size_t> by_name_;                                        // positions in merged_
  std::unordered_map<const Tag*, std::vector<std::size_t>> positions_;  // by list, of its tags
};

std::vector<Tag> merge_tags(const TagLists& lists) {
  TagMerger merger;
  for (std::size_t i = 0; i < lists.size();) {
    // Lists repeated in a row: the picks of one name in a row.
    std::size_t end = i + 1;
    while (end < lists.size() && lists[end].data() == lists[i].data() && lists[end].size() == lists[i].size()) ++end;
    merger.add_list(lists[i], end - i);
    i = end;
  }
  return std::move(merger).finish();
}

// What is left of `wanted` once `offered` is subtracted tag by tag, merged;
// only the first offer of a tag name counts. Lists met again are worked out
// once: they offer nothing new and leave what they left before.
std::vector<Tag> merge_net_tags(const TagLists& wanted, const TagLists& offered) {
  std::unordered_map<std::string_view, double, NameHash> first_offer;
  std::unordered_set<const Tag*> offered_before;
  for (const std::span<const Tag> list : offered) {
    if (!offered_before.insert(list.data()).second) continue;
    for (const Tag& offer : list) first_offer.try_emplace(offer.tag_name, ratio_or_one(offer));
  }
  std::unordered_map<const Tag*, std::vector<Tag>> left_of;
  TagLists left;
  for (const std::span<const Tag> list : wanted) {
    const auto [memo, first] = left_of.try_emplace(list.data());
    if (first) {
      for (const Tag& want : list) {
        const auto offer = first_offer.find(want.tag_name);
        const double remaining = ratio_or_one(want) - (offer == first_offer.end() ? 0.0 : offer->second);
        if (remaining > 0.0) memo->second.push_back(Tag{want.tag_name, remaining, want.hero});
      }
    }
    left.emplace_back(memo->second);
  }
  return merge_tags(left);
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

// A side's names as runs of one name. The means below visit every pair of
// members; every member of a run adds the same rates in the same order, so a
// run's additions are rounds of one cycle, which repeated_sum adds at once:
// the cost follows the runs, not the pairs.
struct NameRun {
  const std::string* name;
  std::uint64_t length;
};

std::vector<NameRun> runs_of(const NameList& names) {
  std::vector<NameRun> runs;
  for (const std::string& name : names) {
    if (!runs.empty() && *runs.back().name == name) {
      ++runs.back().length;
    } else {
      runs.push_back({&name, 1});
    }
  }
  return runs;
}

// `sum` with, for each member of `hero`, its rate with or against each member
// of `others` in order, skipping its own place when `others` is its own team.
// A missing rate counts 0.5 and writes one warning line per pair, in the
// order of the pairs.
double add_pair_rates(double sum, const WinRates& rates, PairTable table, const NameRun& hero,
                      std::span<const NameRun> others, bool own_team, WarningLog& log) {
  std::vector<Addition> row;
  std::vector<std::pair<const std::string*, std::uint64_t>> missing;  // name and pairs, in order
  row.reserve(others.size());
  const WinRates::Row* hero_row = rates.row(table, *hero.name);
  for (const NameRun& other : others) {
    const std::uint64_t times = own_team && &other == &hero ? other.length - 1 : other.length;
    const double* rate = hero_row ? rates.rate(*hero_row, *other.name) : nullptr;
    if (rate == nullptr && times > 0) missing.emplace_back(other.name, times);
    row.push_back({rate ? *rate : kNeutralWinRate, times});
  }
  const std::string_view relation = table == PairTable::With ? "with" : "against";
  for (std::uint64_t member = 0; !missing.empty() && member < hero.length; ++member)
    for (const auto& [other, times] : missing)
      for (std::uint64_t i = 0; i < times; ++i)
        log.line("Failed to find win rates ", relation, " ", *other, " as ", *hero.name, ", is there a new hero?");
  return repeated_sum(sum, row, hero.length);
}

// Estimated win rate of side `team` against side `opponents`: the mean of the
// members' solo rates, their rates against the opponents and with each other.
// The sums are those of adding pair by pair in the order given, to the last
// bit, which the result depends on.
double draft_win_rate(const InputPayload& payload, const NameList& team, const NameList& opponents,
                      WarningLog& log) {
  if (team.empty()) return kNeutralWinRate;
  const WinRates& rates = payload.win_rates;

  double solo = 0.0;
  for (const std::string& member : team) solo += solo_win_rate(rates, member, log);
  solo /= static_cast<double>(team.size());

  const std::vector<NameRun> team_runs = runs_of(team);
  double against = kNeutralWinRate;
  if (!opponents.empty()) {
    const std::vector<NameRun> opponent_runs = runs_of(opponents);
    double sum = 0.0;
    for (const NameRun& hero : team_runs)
      sum = add_pair_rates(sum, rates, PairTable::Against, hero, opponent_runs, false, log);
    against = sum / static_cast<double>(team.size() * opponents.size());
  }

  double with = kNeutralWinRate;
  if (team.size() > 1) {
    double sum = 0.0;
    for (const NameRun& hero : team_runs) sum = add_pair_rates(sum, rates, PairTable::With, hero, team_runs, true, log);
    with = sum / static_cast<double>(team.size() * (team.size() - 1));
  }

  return (solo + against + with) / 3.0;
}

// The tags a team's members bring, as listed, before merging.
struct TeamTags {
  TagLists provides;
  TagLists required;
  TagLists countered_by;
};

TeamTags team_tags(const InputPayload& payload, const DraftAnalysis& analysis, const NameList& team) {
  return {collect(payload, analysis, team, &HeroDetail::provides_to_team),
          collect(payload, analysis, team, &HeroDetail::requires_from_team),
          collect(payload, analysis, team, &HeroDetail::requires_from_enemy)};
}

TeamAnalysis analyse_team(const InputPayload& payload, const NameList& team, TeamType type, const TeamTags& tags,
                          const NameList& opponents, const TagLists& opponents_provide, WarningLog& log) {
  TeamAnalysis analysis;
  analysis.members = team;
  analysis.team_type = type;
  analysis.raw_provides = merge_tags(tags.provides);
  analysis.raw_requires = merge_tags(tags.required);
  analysis.raw_countered_by = merge_tags(tags.countered_by);
  analysis.net_requires = merge_net_tags(tags.required, tags.provides);
  analysis.unmet_counters = merge_net_tags(tags.countered_by, opponents_provide);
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
  index_teams(payload, analysis);
}

TagIndex::TagIndex(const std::vector<Tag>& tags) {
  if (tags.empty()) return;
  slots_.resize(std::bit_ceil(2 * tags.size()));
  // Counts per name first, then each name's place in positions_, then the
  // positions themselves.
  std::vector<std::size_t> slot_of(tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string& name = tags[i].tag_name;
    const std::size_t hash = NameHash{}(name);
    slot_of[i] = home(name, hash);
    Slot& slot = slots_[slot_of[i]];
    if (slot.count == 0) {
      slot.hash = hash;
      slot.name = name;
    }
    ++slot.count;
  }
  // The counts are counted again as the positions are filled in.
  std::uint32_t next = 0;
  for (Slot& slot : slots_) {
    slot.first = next;
    next += slot.count;
    slot.count = 0;
  }
  positions_.resize(tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    Slot& slot = slots_[slot_of[i]];
    positions_[slot.first + slot.count++] = i;
  }
}

// The slot holding `name`, or the free one where it would go.
std::size_t TagIndex::home(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  while (slots_[at].count != 0 && (slots_[at].hash != hash || slots_[at].name != name)) at = (at + 1) & mask;
  return at;
}

std::span<const std::size_t> TagIndex::find(std::string_view name) const {
  if (slots_.empty()) return {};
  const Slot& slot = slots_[home(name, NameHash{}(name))];
  return std::span<const std::size_t>(positions_).subspan(slot.first, slot.count);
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
  std::vector<Tag> defaults;
  for (const std::string& requirement : payload.default_requirements)
    defaults.push_back(Tag{requirement, 1.0, NameList{"default"}});
  TeamTags player_tags = team_tags(payload, analysis, P);
  player_tags.required.emplace_back(defaults);
  const TeamTags enemy_tags = team_tags(payload, analysis, E);

  // The player's team first, for the order of its warnings.
  analysis.player = analyse_team(payload, P, TeamType::PlayerTeam, player_tags, E, enemy_tags.provides, log);
  analysis.enemy = analyse_team(payload, E, TeamType::EnemyTeam, enemy_tags, P, player_tags.provides, log);
  index_teams(payload, analysis);
  return analysis;
}

}  // namespace draftcore
