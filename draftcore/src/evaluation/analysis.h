// What each team already provides, requires and is countered by, computed once
// per call before any candidate is scored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "input/lookups.h"
#include "input/name_map.h"
#include "input/records.h"

namespace draftcore {

enum class TeamType { PlayerTeam, EnemyTeam };

struct PowerCurve {
  double laning = 0.0;
  double early = 0.0;
  double mid = 0.0;
  double late = 0.0;
};

// Where the tags of each name stand in a tag list, in list order (a merged
// list holds one per name). The factors look tags up for every candidate; a
// scan per lookup made the cost grow with candidates' tags times the team's.
// The slots are one array, open-addressed, at most half full: a lookup
// usually reads one slot, where a map of nodes followed pointers to memory
// that scoring had long left.
class TagIndex {
 public:
  TagIndex() = default;
  explicit TagIndex(const std::vector<Tag>& tags);

  // The positions of the tags named `name`, in list order; none if none is.
  std::span<const std::size_t> find(std::string_view name) const;

 private:
  struct Slot {
    std::size_t hash = 0;
    std::string name;
    std::uint32_t first = 0;  // in positions_
    std::uint32_t count = 0;  // 0: the slot is free
  };
  std::size_t home(std::string_view name, std::size_t hash) const;

  std::vector<Slot> slots_;             // a power of two of them
  std::vector<std::size_t> positions_;  // name by name
};

struct TeamAnalysis {
  NameList members;
  TeamType team_type = TeamType::PlayerTeam;
  std::vector<Tag> raw_provides;
  std::vector<Tag> raw_requires;
  std::vector<Tag> raw_countered_by;
  std::vector<Tag> net_requires;
  std::vector<Tag> unmet_counters;
  PowerCurve team_power_curve;
  double net_draft_win_rate = kNeutralWinRate;
  // Lookups by tag name in the lists above (not part of the output).
  TagIndex raw_provides_at;
  TagIndex net_requires_at;
  TagIndex unmet_counters_at;
  // The position in `members` of each name's first pick.
  NameMap<std::size_t> first_pick_at;
  // Each member's number in the win-rate maps, none when they do not name
  // it: every candidate looks its rates with the members up by them.
  std::vector<std::optional<std::uint32_t>> member_numbers;
};

struct DraftAnalysis {
  TeamAnalysis player;
  TeamAnalysis enemy;
  // The position in "heroConfigs" of each name's first configuration.
  NameMap<std::size_t> first_config;
  // How often the player's team names each name.
  NameMap<std::size_t> player_picks;
  // The positions in "heroConfigs" of the configurations whose name the
  // player's team holds, in that order.
  std::vector<std::size_t> player_team_configs;
  // For each name, the positions in the enemy's members of the first picks
  // whose first configuration lists it among its direct counters, in order:
  // a scan of every enemy's list per candidate grew with the candidates
  // times the enemies' lists.
  NameMap<std::vector<std::size_t>> enemies_countered_by;
};

// Fills the lookups of both teams and of the configurations; analyse_draft
// does it, analyses made by hand need it before scoring.
void index_analysis(const InputPayload& payload, DraftAnalysis& analysis);

// The first configuration named `name`, or null.
const HeroDetail* first_config(const InputPayload& payload, const DraftAnalysis& analysis, std::string_view name);

// Analyses the player's team, then the enemy team; missing win rates count as
// 0.5 and add warning lines to `log` in that order.
DraftAnalysis analyse_draft(const InputPayload& payload, WarningLog& log);

}  // namespace draftcore
