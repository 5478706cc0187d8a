// Factors that turn win-rate statistics into points: the player's own record
// with the candidate, and the candidate's rates with the team and against the
// enemy.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Gains or loses by the player's own record with the candidate.
class PersonalWinRate final : public Scorer {
 public:
  std::string_view id() const override { return "personal_win_rate"; }
  std::size_t slider_index() const override { return kPersonalWinRate; }
  std::string_view label() const override { return "Personal Win Rate"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Gains or loses by the candidate's win rate with each teammate, against its
// own solo rate.
class TeamWinRate final : public Scorer {
 public:
  std::string_view id() const override { return "team_win_rate"; }
  std::size_t slider_index() const override { return kTeamWinRate; }
  std::string_view label() const override { return "Team Win Rate"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Gains or loses by the candidate's win rate against each enemy, against its
// own solo rate.
class EnemyWinRate final : public Scorer {
 public:
  std::string_view id() const override { return "enemy_win_rate"; }
  std::size_t slider_index() const override { return kEnemyWinRate; }
  std::string_view label() const override { return "Enemy Win Rate"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
