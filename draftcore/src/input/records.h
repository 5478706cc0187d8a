// The records a draft description is decoded into. One InputPayload per call,
// read-only once decoded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/win_rates.h"

namespace draftcore {

using NameList = std::vector<std::string>;

struct Tag {
  std::string tag_name;
  std::optional<double> ratio;
  std::optional<NameList> hero;
};

// The tag's amount where a missing ratio counts as one.
inline double ratio_or_one(const Tag& tag) { return tag.ratio.value_or(1.0); }

struct PlayerWinRate {
  std::uint32_t games = 0;
  std::uint32_t wins = 0;
};

// Positions "1" to "5" are ordinals 0 to 4; "ALL" is no particular position.
enum class Role : std::uint8_t { Pos1, Pos2, Pos3, Pos4, Pos5, All };

struct HeroDetail {
  std::string name;
  std::vector<Tag> direct_counters;
  std::vector<Tag> provides_to_team;
  std::vector<Tag> requires_from_team;
  std::vector<Tag> requires_from_enemy;
  double farm_requirement = 0.0;
  std::array<double, 4> power_curve{};  // laning, early, mid, late
  std::optional<NameList> forbidden_roles;
  std::optional<PlayerWinRate> player_win_rate;
  std::optional<PlayerWinRate> player_win_rate_against;
};

// The keys of the "sliders" record, by slider index: one weight per scoring
// factor, which names its slider by key (slider_with_key).
inline constexpr auto kSliderKeys = std::to_array<std::string_view>({
    "counteringEnemyTags", "fulfillingRequirements", "teamSynergies", "unsupportedByTeam", "enemyCounterProvisions",
    "directlyCountered", "isDirectCounter", "farmSensitivity", "outOfRolePick", "personalWinRate", "teamWinRate",
    "enemyWinRate", "powerCurveFix",
});
inline constexpr std::size_t kSliderCount = kSliderKeys.size();

// The index of the slider with this key. Evaluated while compiling, so a key
// that the record lacks does not compile.
consteval std::size_t slider_with_key(std::string_view key) {
  for (std::size_t index = 0; index < kSliderCount; ++index)
    if (kSliderKeys[index] == key) return index;
  throw "no slider has this key";
}

using Sliders = std::array<double, kSliderCount>;

struct InputPayload {
  std::vector<HeroDetail> hero_configs;
  NameList player_current_team;
  NameList enemy_current_team;
  Role player_role = Role::All;
  Sliders sliders{};
  WinRates win_rates;  // "winRateAgainst", "winRateWith" and "soloWr"
  NameList default_requirements;
};

// The first "heroConfigs" entry with this name, or null.
inline const HeroDetail* find_hero(const InputPayload& payload, std::string_view name) {
  for (const HeroDetail& hero : payload.hero_configs)
    if (hero.name == name) return &hero;
  return nullptr;
}

}  // namespace draftcore
