#include "evaluation/evaluate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "evaluation/utf16.h"

namespace draftcore {
namespace {

// The arena's first block; each next one is twice as large, and a draft of
// 125 heroes takes about 700 KB.
constexpr std::size_t kFirstArenaBlock = 64 * 1024;

// Mean rate of the candidate against the enemy members; 0.5 without a row or
// without enemies.
double game_win_rate(const InputPayload& payload, const HeroDetail& candidate, const TeamAnalysis& enemy,
                     WarningLog& log) {
  const WinRates::Row* row = payload.win_rates.row(PairTable::Against, candidate.name);
  if (enemy.members.empty() || row == nullptr) return kNeutralWinRate;
  double sum = 0.0;
  for (std::size_t i = 0; i < enemy.members.size(); ++i) {
    if (const double* rate = WinRates::rate(*row, enemy.member_numbers[i])) {
      sum += *rate;
    } else {
      log.line("Failed to find win rate against ", enemy.members[i], " as ", candidate.name, ", is there a new hero?");
      sum += kNeutralWinRate;
    }
  }
  return sum / static_cast<double>(enemy.members.size());
}

HeroEvaluation score_candidate(const HeroDetail& candidate, const InputPayload& payload,
                               const DraftAnalysis& analysis, const ScoringContext& context,
                               std::span<const Scorer* const> factors, WarningLog& log) {
  HeroEvaluation evaluation;
  evaluation.hero = &candidate;
  evaluation.scoring.reserve(factors.size());
  for (const Scorer* factor : factors)
    evaluation.scoring.push_back(factor->compute(candidate, payload, analysis, context));
  // Highest raw score first, ties in factor order. An insertion sort: for a
  // dozen scores it costs less than stable_sort, which also takes a buffer.
  std::vector<FactorScore>& scoring = evaluation.scoring;
  for (std::size_t next = 1; next < scoring.size(); ++next) {
    FactorScore moving = std::move(scoring[next]);
    std::size_t at = next;
    for (; at > 0 && moving.raw_score > scoring[at - 1].raw_score; --at) scoring[at] = std::move(scoring[at - 1]);
    scoring[at] = std::move(moving);
  }
  evaluation.hero_global_win_rate = context.solo_win_rate(candidate.name);
  evaluation.hero_game_win_rate = game_win_rate(payload, candidate, analysis.enemy, log);
  return evaluation;
}

// The candidate's score of factor `id`, or null. A score carries its
// factor's own id, the same text in the same place, which is found without
// comparing texts (rescaling looks up every candidate's every factor).
FactorScore* find_factor(HeroEvaluation& evaluation, std::string_view id) {
  for (FactorScore& score : evaluation.scoring)
    if (score.id.data() == id.data() && score.id.size() == id.size()) return &score;
  for (FactorScore& score : evaluation.scoring)
    if (score.id == id) return &score;
  return nullptr;
}

// The UTF-16 code units a candidate's reasons write in the result, at
// least: their keys, labels, sentences and contributors' names (with the
// quotation marks around each), each written once or more, a sentence with
// its points' digits and a string with its escapes.
std::size_t reason_units(const HeroEvaluation& evaluation) {
  std::size_t units = 0;
  for (const FactorScore& score : evaluation.scoring) {
    for (const ReasonMap::Entry& entry : score.score_reasons) {
      const ScoreReason& reason = entry.reason;
      units += utf16_length(entry.key) + utf16_length(reason.label_string) +
               utf16_length(std::string_view(reason.display_string));
      for (const ContributorList* names : {&reason.friendly_contributors, &reason.enemy_contributors})
        for (const std::string_view name : *names) units += utf16_length(name) + 2;
    }
  }
  return units;
}

// Tells, candidate by candidate, when the reasons alone would make the result
// longer than the bound. The keys and sentences lie in the reasons' arena,
// one byte or more per code unit, so while the arena holds no more bytes than
// the bound they cannot pass it and nothing is counted: a draft of some
// hundred heroes takes a few megabytes. Past that, the reasons made so far
// and every candidate's after them are counted, names their contributors
// view (outside the arena) included; what only those names make too long the
// writer finds as it writes.
class ReasonMeasure {
 public:
  ReasonMeasure(std::size_t longest, const Arena& memory) : longest_(longest), memory_(memory) {}

  // Counts `scored`, the candidates so far, if need be.
  void add(std::span<const HeroEvaluation> scored) {
    if (memory_.allocated() <= longest_) return;
    for (; counted_ < scored.size(); ++counted_) units_ += reason_units(scored[counted_]);
    if (units_ > longest_) throw ResultTooLong(longest_);
  }

 private:
  std::size_t longest_;
  const Arena& memory_;
  std::size_t counted_ = 0;  // candidates
  std::size_t units_ = 0;
};

}  // namespace

void rescale(std::vector<HeroEvaluation>& heroes) {
  if (heroes.empty()) return;

  std::vector<std::string_view> ids;
  for (const FactorScore& score : heroes.front().scoring) ids.push_back(score.id);
  const std::size_t factors = ids.size();

  // Every candidate's score of every factor, candidate by candidate, so that
  // the reasons are then scaled in the order they lie in memory.
  std::vector<FactorScore*> scores(heroes.size() * factors);
  for (std::size_t c = 0; c < heroes.size(); ++c)
    for (std::size_t f = 0; f < factors; ++f) scores[c * factors + f] = find_factor(heroes[c], ids[f]);

  struct Scale {
    double sd;
    double by;
  };
  std::vector<Scale> scales(factors);
  for (std::size_t f = 0; f < factors; ++f) {
    double n = 0.0;
    double mean = 0.0;
    for (std::size_t c = 0; c < heroes.size(); ++c) {
      if (const FactorScore* score = scores[c * factors + f]) {
        mean += score->raw_score;
        n += 1.0;
      }
    }
    mean /= n;
    double variance = 0.0;
    for (std::size_t c = 0; c < heroes.size(); ++c)
      if (const FactorScore* score = scores[c * factors + f])
        variance += (score->raw_score - mean) * (score->raw_score - mean);
    const double sd = std::sqrt(variance / n);
    scales[f] = {sd, std::max(sd, 2.0)};
  }

  for (std::size_t at = 0; at < scores.size(); ++at) {
    FactorScore* const score = scores[at];
    if (score == nullptr) continue;
    const Scale& scale = scales[at % factors];
    const double x = score->raw_score;
    const double y = scale.sd < 1e-10 ? 0.0 : x / scale.by;
    const double ratio = std::fabs(x) > 1e-12 ? y / x : 0.0;
    score->raw_score = y;
    for (ReasonMap::Entry& entry : score->score_reasons) entry.reason.point_shift *= ratio;
  }
}

EvaluationDocument evaluate(const InputPayload& payload, std::span<const Scorer* const> factors,
                            WarningLog& log, std::size_t longest_result) {
  EvaluationDocument document;
  document.teams = analyse_draft(payload, log);
  document.reasons_memory = std::make_unique<Arena>(kFirstArenaBlock);
  const ScoringContext context{payload.win_rates, log, document.reasons_memory.get()};

  document.heroes.reserve(payload.hero_configs.size());
  ReasonMeasure measure(longest_result, *document.reasons_memory);
  for (const HeroDetail& candidate : payload.hero_configs) {
    const Arena::Mark start = document.reasons_memory->mark();
    document.heroes.push_back(score_candidate(candidate, payload, document.teams, context, factors, log));
    document.heroes.back().reasons_memory = document.reasons_memory->since(start);
    measure.add(document.heroes);
  }

  rescale(document.heroes);
  for (HeroEvaluation& evaluation : document.heroes) {
    evaluation.total_score = 0.0;
    for (const FactorScore& score : evaluation.scoring) evaluation.total_score += score.raw_score;
  }
  std::stable_sort(document.heroes.begin(), document.heroes.end(),
                   [](const HeroEvaluation& a, const HeroEvaluation& b) { return a.total_score > b.total_score; });
  return document;
}

}  // namespace draftcore
