// The factor that weighs how the candidate's power curve moves the team's
// towards an ideal spread over the game's phases.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Gains for each phase the candidate brings closer to the ideal, loses for
// each it moves away.
class PowerCurveFix final : public Scorer {
 public:
  std::string_view id() const override { return "power_curve_fix"; }
  std::size_t slider_index() const override { return kPowerCurveFix; }
  std::string_view label() const override { return "Power Curve Fix"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
