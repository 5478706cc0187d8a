// The factor that weighs how the candidate's power curve moves the team's
// towards an ideal spread over the game's phases.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Gains for each phase the candidate brings closer to the ideal, loses for
// each it moves away.
class PowerCurveFix final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
