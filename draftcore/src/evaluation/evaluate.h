// Scores every configured hero as the player's next pick, rescales each factor
// across the candidates and ranks them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "evaluation/analysis.h"
#include "evaluation/json_text.h"  // ResultTooLong, kAnyLength
#include "evaluation/scorer.h"

namespace draftcore {

struct HeroEvaluation {
  const HeroDetail* hero = nullptr;  // the candidate's input record, written back unchanged
  double hero_global_win_rate = kNeutralWinRate;
  double hero_game_win_rate = kNeutralWinRate;
  std::vector<FactorScore> scoring;
  double total_score = 0.0;
  // The arena bytes its reasons were made in (none if they span blocks), for
  // the writer to fetch ahead.
  std::span<const std::byte> reasons_memory;
};

// The result of one call. It refers to the payload's hero records and its
// reasons view names in the payload, so it must not outlive the payload.
struct EvaluationDocument {
  // The arena the reasons are made in, freed at once with the document.
  // Declared first, so that it outlives them.
  std::unique_ptr<Arena> reasons_memory;
  std::vector<HeroEvaluation> heroes;
  DraftAnalysis teams;
};

// Analyses the teams, scores every "heroConfigs" entry with `factors` in their
// order, rescales, totals and ranks. Warning lines go to `log` in the order the
// lookups happen. Throws ResultTooLong when what the reasons alone write in
// the result is longer than `longest_result` UTF-16 code units, no later than
// when their keys and sentences are.
EvaluationDocument evaluate(const InputPayload& payload, std::span<const Scorer* const> factors,
                            WarningLog& log, std::size_t longest_result = kAnyLength);

// Divides each factor's points by max(standard deviation across candidates, 2),
// or zeroes them when all candidates score alike. A sentence shows its
// reason's points as they are when it is written, so it follows.
void rescale(std::vector<HeroEvaluation>& heroes);

}  // namespace draftcore
