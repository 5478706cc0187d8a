#include "factors/win_rate_factors.h"

#include <cmath>
#include <string_view>

#include "factors/reason_parts.h"

namespace draftcore {
namespace {

// The side a pairwise rate factor walks and how it names its reasons.
struct PairedRates {
  const TeamAnalysis& team;
  PairTable table;                // row: the candidate, entry: the member
  std::string_view key_prefix;    // "with_" or "vs_"
  std::string_view relation;      // " win rate with " or " win rate against "
  bool members_are_friends;       // whether the member is a friendly contributor
};

// Points for each member whose rate with or against the candidate differs
// from the candidate's solo rate.
void score_pairs(FactorScore& score, const HeroDetail& candidate, const ScoringContext& context, double w,
                 double base, const PairedRates& pairs) {
  const NumberText baseline = fixed_text(100.0 * base, 0);  // the same in every sentence
  const WinRates::Row* row = context.rates.row(pairs.table, candidate.name);
  if (row == nullptr) return;  // no rates, no reasons
  for (std::size_t i = 0; i < pairs.team.members.size(); ++i) {
    const std::string& member = pairs.team.members[i];
    // The candidate does not pair with itself on its own team.
    if (pairs.members_are_friends && member == candidate.name) continue;
    const double* rate = WinRates::rate(*row, pairs.team.member_numbers[i]);
    if (rate == nullptr) continue;
    const double diff = (*rate - base) * 100.0;
    if (diff == 0.0) continue;
    const double points = diff / 5.0 * w;
    // The wording follows the rate, so it holds at weight 0 as well.
    const bool good = diff > 0.0;
    // A member listed twice makes the same key; the later reason replaces the earlier.
    ScoreReason& added = add_labelled(score.score_reasons, score.score_reasons.text(pairs.key_prefix, member), points);
    (pairs.members_are_friends ? added.friendly_contributors : added.enemy_contributors).emplace_back(member);
    added.append(good ? "Gains " : "Loses ");
    added.append_points(std::abs(points), PointsFormat::TwoDecimals);
    added.append(" for having ", good ? "good" : "bad", pairs.relation, member, " (",
                 fixed_text(100.0 * *rate, 0), "%, baseline ", baseline, "%)");
  }
  score.raw_score = score.score_reasons.total();
}

}  // namespace

FactorScore PersonalWinRate::compute(const HeroDetail& candidate, const InputPayload& payload,
                                     const DraftAnalysis&, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  if (!candidate.player_win_rate || candidate.player_win_rate->games == 0) return score;
  const PlayerWinRate& record = *candidate.player_win_rate;
  // A prior of 100 games at 50 % keeps a short record from counting much. The
  // sums are taken in reals: the counts may be as large as 2^32 - 1.
  const double rate = (static_cast<double>(record.wins) + 50.0) / (static_cast<double>(record.games) + 100.0) * 100.0;
  const double points = (rate - 50.0) * 0.3 * weight(payload);
  if (points == 0.0) return score;
  const double shown = std::abs(points);
  const bool good = points > 0.0;
  ScoreReason& reason = add_labelled(score.score_reasons, score.score_reasons.text("personal_performance"), points);
  reason.append(good ? "Gains " : "Loses ");
  reason.append_points(shown, PointsFormat::TwoDecimals);
  reason.append(" point", std::abs(shown - 1.0) < 1e-9 ? "" : "s", " for player being ", good ? "good" : "bad",
                " with this hero (", fixed_text(rate, 1), "%)");
  score.raw_score = points;
  return score;
}

FactorScore TeamWinRate::compute(const HeroDetail& candidate, const InputPayload& payload,
                                 const DraftAnalysis& analysis, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  // Asked once per call, so a missing solo rate warns once.
  const double base = context.solo_win_rate(candidate.name);
  score_pairs(score, candidate, context, weight(payload), base,
              {analysis.player, PairTable::With, "with_", " win rate with ", true});
  return score;
}

FactorScore EnemyWinRate::compute(const HeroDetail& candidate, const InputPayload& payload,
                                  const DraftAnalysis& analysis, const ScoringContext& context) const {
  FactorScore score = empty_score(context);
  // Asked once per call, so a missing solo rate warns once.
  const double base = context.solo_win_rate(candidate.name);
  score_pairs(score, candidate, context, weight(payload), base,
              {analysis.enemy, PairTable::Against, "vs_", " win rate against ", false});
  return score;
}

}  // namespace draftcore
