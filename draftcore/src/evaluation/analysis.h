// What each team already provides, requires and is countered by, computed once
// per call before any candidate is scored.
#pragma once

#include <vector>

#include "input/lookups.h"
#include "input/records.h"

namespace draftcore {

enum class TeamType { PlayerTeam, EnemyTeam };

struct PowerCurve {
  double laning = 0.0;
  double early = 0.0;
  double mid = 0.0;
  double late = 0.0;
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
};

struct DraftAnalysis {
  TeamAnalysis player;
  TeamAnalysis enemy;
};

// Analyses the player's team, then the enemy team; missing win rates count as
// 0.5 and add warning lines to `log` in that order.
DraftAnalysis analyse_draft(const InputPayload& payload, WarningLog& log);

}  // namespace draftcore
