// Factors that look at hero-against-hero counters, independent of tags.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Loses for every enemy hero that directly counters the candidate.
class DirectlyCountered final : public Scorer {
 public:
  std::string_view id() const override { return "directly_countered"; }
  std::size_t slider_index() const override { return kDirectlyCountered; }
  std::string_view label() const override { return "Directly Countered"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

// Gains for every enemy hero that the candidate directly counters.
class IsDirectCounter final : public Scorer {
 public:
  std::string_view id() const override { return "is_direct_counter"; }
  std::size_t slider_index() const override { return kIsDirectCounter; }
  std::string_view label() const override { return "Is Direct Counter"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
