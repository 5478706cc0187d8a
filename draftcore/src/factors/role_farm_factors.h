// Factors that judge whether the candidate fits the player's position and the
// farm the rest of the team leaves over.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Loses when the candidate must not be played in the player's role.
class OutOfRolePick final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Loses when the candidate's farm requirement is far from the team's budget.
class FarmSensitivity final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
