// Factors that judge a candidate by its tags: what it gives its team, what it
// needs from its team, and what the enemy team has against it.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Gains for providing a tag that counters an enemy hero the team does not
// counter yet.
class CounteringEnemyTags final : public Scorer {
 public:
  std::string_view id() const override { return "countering_enemy_tags"; }
  std::size_t slider_index() const override { return kCounteringEnemyTags; }
  std::string_view label() const override { return "Countering Enemy Tags"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Gains for providing a tag the team still requires.
class FulfillingRequirements final : public Scorer {
 public:
  std::string_view id() const override { return "fulfilling_requirements"; }
  std::size_t slider_index() const override { return kFulfillingRequirements; }
  std::string_view label() const override { return "Fulfilling Requirements"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Loses for requiring a tag the team does not provide enough of.
class UnsupportedByTeam final : public Scorer {
 public:
  std::string_view id() const override { return "unsupported_by_team"; }
  std::size_t slider_index() const override { return kUnsupportedByTeam; }
  std::string_view label() const override { return "Unsupported by Team"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Loses for every enemy hero that provides a tag countering the candidate.
class EnemyCounterProvisions final : public Scorer {
 public:
  std::string_view id() const override { return "enemy_counter_provisions"; }
  std::size_t slider_index() const override { return kEnemyCounterProvisions; }
  std::string_view label() const override { return "Enemy Counter Provisions"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
