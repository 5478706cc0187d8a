// The factor that rewards a candidate whose needs the team already meets.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Gains once for every tag the candidate requires and the team provides.
class TeamSynergies final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
