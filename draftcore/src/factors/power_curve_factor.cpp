#include "factors/power_curve_factor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "factors/reason_parts.h"

namespace draftcore {
namespace {

struct Phase {
  std::string_view name;
  std::string_view key;    // "{}_balance"
  std::string_view label;  // "{} phase balance"
};

constexpr std::array<Phase, 4> kPhases{{
    {"laning", "laning_balance", "laning phase balance"},
    {"early", "early_balance", "early phase balance"},
    {"mid", "mid_balance", "mid phase balance"},
    {"late", "late_balance", "late phase balance"},
}};

// What a team of `picked` heroes should sum to in each phase: the first two
// heroes are expected to be stronger in the laning and early phases, every
// hero to bring 5 elsewhere.
std::array<double, 4> ideal_curve(std::size_t picked) {
  const double n = static_cast<double>(picked);
  const double cores = static_cast<double>(std::min<std::size_t>(picked, 2));
  const double others = static_cast<double>(picked > 2 ? picked - 2 : 0);
  return {7.0 * cores + 5.0 * others, 6.0 * cores + 5.0 * others, 5.0 * n, 5.0 * n};
}

}  // namespace

FactorScore PowerCurveFix::compute(const HeroDetail& candidate, const InputPayload& payload,
                                   const DraftAnalysis& analysis, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  const std::size_t picked = payload.player_current_team.size();
  if (picked == 0) return score;
  const double w = weight(payload);
  const std::array<double, 4> ideal = ideal_curve(picked);
  const PowerCurve& curve = analysis.player.team_power_curve;
  const std::array<double, 4> team{curve.laning, curve.early, curve.mid, curve.late};
  for (std::size_t p = 0; p < kPhases.size(); ++p) {
    const double gap = ideal[p] - team[p];
    // How much closer to the ideal the team gets with the candidate.
    const double change = std::abs(gap) - std::abs(gap - candidate.power_curve[p]);
    if (std::abs(change) < 1e-9) continue;
    const double points = change * 0.08 * w;
    ReasonMap& reasons = score.score_reasons;
    ScoreReason& reason = reasons.insert_or_assign(reasons.text(kPhases[p].key), points);
    reason.friendly_contributors.emplace_back(candidate.name);
    reason.label_string = kPhases[p].label;
    const bool improves = change > 0.0;
    reason.append(improves ? "Gains " : "Loses ");
    reason.append_points(std::abs(points), PointsFormat::TwoDecimals);
    reason.append(improves ? " for improving " : " for worsening ", kPhases[p].name,
                  " game power curve balance (team: ", fixed_text(team[p], 0), " \u2192 ideal: ",
                  fixed_text(ideal[p], 0), ")");
  }
  score.raw_score = score.score_reasons.total();
  return score;
}

}  // namespace draftcore
