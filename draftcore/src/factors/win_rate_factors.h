// Factors that turn win-rate statistics into points: the player's own record
// with the candidate, and the candidate's rates with the team and against the
// enemy.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Gains or loses by the player's own record with the candidate.
class PersonalWinRate final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Gains or loses by the candidate's win rate with each teammate, against its
// own solo rate.
class TeamWinRate final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Gains or loses by the candidate's win rate against each enemy, against its
// own solo rate.
class EnemyWinRate final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
