// Factors that judge a candidate by its tags: what it gives its team, what it
// needs from its team, and what the enemy team has against it.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Gains for providing a tag that counters an enemy hero the team does not
// counter yet.
class CounteringEnemyTags final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Gains for providing a tag the team still requires.
class FulfillingRequirements final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Loses for requiring a tag the team does not provide enough of.
class UnsupportedByTeam final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Loses for every enemy hero that provides a tag countering the candidate.
class EnemyCounterProvisions final : public Scorer {
 public:
  using Scorer::Scorer;
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
