// The factor that rewards a candidate whose needs the team already meets.
#pragma once

#include "evaluation/scorer.h"

namespace draftcore {

// Gains once for every tag the candidate requires and the team provides.
class TeamSynergies final : public Scorer {
 public:
  std::string_view id() const override { return "team_synergies"; }
  std::size_t slider_index() const override { return kTeamSynergies; }
  std::string_view label() const override { return "Team Synergies"; }
  FactorScore compute(const HeroDetail& candidate, const InputPayload& payload, const DraftAnalysis& analysis,
                      const ScoringContext& context) const override;
};

}  // namespace draftcore
