// Factors that look at hero-against-hero counters, independent of tags.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Loses for every enemy hero that directly counters the candidate.
class DirectlyCountered final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Gains for every enemy hero that the candidate directly counters.
class IsDirectCounter final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
