/*
 * Runs evaluate() on small hand-made drafts and checks the heroes, points, sentences and warnings
 * it returns, then checks the ReasonMap that holds a factor's reasons. Most tests follow one path:
 * candidates() builds the payload, a stub scorer returns fixed points for each name, evaluate()
 * rescales those points across the candidates, and by_name() and reason() pick out the result to
 * compare. Expected values follow from the raw scores of all candidates together, so changing one
 * candidate's points can change what another is expected to get. A fresh WarningLog in each test
 * collects warnings as text, and some tests compare that text exactly.
 */
#include "evaluation/evaluate.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "draftcore/win_rate_lists.h"

namespace draftcore {
namespace {

// A factor whose points per candidate come from a table: each entry makes one
// reason "<prefix><points><suffix>" under the given key.
class TableScorer : public Scorer {
 public:
  struct Reason {
    std::string key;
    double points;
    std::string prefix;
    std::string suffix;
  };

  // The map goes from candidate name to the reasons that candidate gets. A candidate without an
  // entry still gets a score, with no reasons and zero points.
  TableScorer(std::string_view id, PointsFormat format, std::map<std::string, std::vector<Reason>> reasons)
      : Scorer({id, id, 0, ""}), format_(format), reasons_(std::move(reasons)) {}

  // Builds the reasons in table order, then takes their sum as the raw score. Within one candidate
  // the keys should differ, because a repeated key replaces the earlier reason instead of adding a
  // second one.
  FactorScore compute(const HeroDetail& candidate, const InputPayload&, const DraftAnalysis&,
                      const ScoringContext& context) const override {
    FactorScore score = empty_score(context);
    if (auto it = reasons_.find(candidate.name); it != reasons_.end()) {
      for (const Reason& r : it->second) {
        ScoreReason& reason = score.score_reasons.insert_or_assign(score.score_reasons.text(r.key), r.points);
        reason.label_string = r.key;
        reason.append(r.prefix);
        // The shown number has no sign because the words around it carry the direction: -1.5 is
        // written as "Loses 1.50 points". The signed value stays in the reason's point_shift.
        reason.append_points(std::abs(r.points), format_);
        reason.append(r.suffix);
      }
    }
    // The raw score has to equal the sum of the reasons, since evaluate() derives from it the
    // ratio by which each reason is rescaled. Reasons of 1 and -1 give 0 here.
    score.raw_score = score.score_reasons.total();
    return score;
  }

 private:
  PointsFormat format_;
  std::map<std::string, std::vector<Reason>> reasons_;
};

// Gives each name a solo win rate of 0.5. A candidate without one makes evaluate() log a warning,
// which would break the tests that expect an empty log.
InputPayload candidates(std::initializer_list<const char*> names) {
  InputPayload payload;
  for (const char* name : names) {
    HeroDetail hero;
    hero.name = name;
    payload.hero_configs.push_back(hero);
    payload.win_rates.set_solo(payload.win_rates.intern(name), 0.5);
  }
  return payload;
}

// Returns a reference into the evaluation, so the document must outlive it. A missing factor or
// key throws, which ends the test as a failure instead of comparing against a default.
const ScoreReason& reason(const HeroEvaluation& hero, std::string_view factor, std::string_view key) {
  for (const FactorScore& score : hero.scoring)
    if (score.id == factor)
      for (const auto& entry : score.score_reasons)
        if (entry.key == key) return entry.reason;
  throw std::runtime_error("no such reason");
}

// Looks a hero up by name because evaluate() sorts the heroes by total score, so a position in the
// document need not match the position in the input.
const HeroEvaluation& by_name(const EvaluationDocument& document, std::string_view name) {
  for (const HeroEvaluation& hero : document.heroes)
    if (hero.hero->name == name) return hero;
  throw std::runtime_error("no such hero");
}

// With one candidate there is nothing to compare against, and the points become zero instead of
// being divided by the minimum of two, which would have left 4 as 2. The sentences are rewritten
// as well, each in its own format: "0" and "0.00".
TEST(Evaluate, SingleCandidateHasEveryPointZeroed) {
  const TableScorer shorter("short", PointsFormat::Short, {{"A", {{"k", 4.0, "Gains ", " point(s)"}}}});
  const TableScorer fixed("fixed", PointsFormat::TwoDecimals, {{"A", {{"k", -1.5, "Loses ", " points"}}}});
  const std::array<const Scorer*, 2> factors{&shorter, &fixed};
  const InputPayload payload = candidates({"A"});
  WarningLog log;
  const EvaluationDocument document = evaluate(payload, factors, log);
  const HeroEvaluation& a = document.heroes.at(0);
  EXPECT_EQ(a.total_score, 0.0);
  EXPECT_EQ(reason(a, "short", "k").sentence(), "Gains 0 point(s)");
  EXPECT_EQ(reason(a, "short", "k").point_shift, 0.0);
  EXPECT_EQ(reason(a, "fixed", "k").sentence(), "Loses 0.00 points");
  // scoring keeps the order of the points compute returned: 4 before -1.5
  EXPECT_EQ(a.scoring[0].id, "short");
  EXPECT_EQ(log.text, "");
}

// A candidate's factors are ranked by raw score, highest first; equal scores
// keep the order of the factors.
TEST(Evaluate, RanksFactorsByRawScoreKeepingTiesInFactorOrder) {
  // Holds two ties that are not adjacent, 3.0 at f3 and f6 and 2.0 at f1 and f4, plus a pair of
  // zeros. The single candidate has its points zeroed, so the expected order can only come from
  // the raw scores.
  const std::vector<double> points = {0.0, 2.0, 0.0, 3.0, 2.0, -1.0, 3.0, 0.5};
  std::vector<std::string> ids;
  std::vector<TableScorer> scorers;
  // All ids are made before any scorer is built, because the scorer's constructor takes a
  // string_view and a later push_back could move the strings it refers to.
  for (std::size_t i = 0; i < points.size(); ++i) ids.push_back("f" + std::to_string(i));
  scorers.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    scorers.emplace_back(ids[i], PointsFormat::Short,
                         std::map<std::string, std::vector<TableScorer::Reason>>{{"A", {{"k", points[i], "", ""}}}});
  std::vector<const Scorer*> factors;
  for (const TableScorer& scorer : scorers) factors.push_back(&scorer);
  const InputPayload payload = candidates({"A"});
  WarningLog log;
  const EvaluationDocument document = evaluate(payload, factors, log);
  std::vector<std::string_view> order;
  for (const FactorScore& score : document.heroes.at(0).scoring) order.push_back(score.id);
  EXPECT_EQ(order, (std::vector<std::string_view>{"f3", "f6", "f1", "f4", "f7", "f0", "f2", "f5"}));
}

// The deviation is that of the whole population, and the mean is not subtracted. For 10 and 14 it
// is 2, giving 5 and 7; for 1 and 2 it is 0.5, so two is used instead, giving 0.5 and 1.
TEST(Evaluate, DividesByTheStandardDeviationOrTwoWhicheverIsLarger) {
  const TableScorer wide("wide", PointsFormat::Short,
                         {{"A", {{"k", 10.0, "Gains ", " points"}}}, {"B", {{"k", 14.0, "Gains ", " points"}}}});
  const TableScorer fixed("fixed", PointsFormat::TwoDecimals,
                          {{"A", {{"k", 10.0, "Gains ", ""}}}, {"B", {{"k", 14.0, "Gains ", ""}}}});
  const TableScorer narrow("narrow", PointsFormat::Short,
                           {{"A", {{"k", 1.0, "+", ""}}}, {"B", {{"k", 2.0, "+", ""}}}});
  const std::array<const Scorer*, 3> factors{&wide, &fixed, &narrow};
  const InputPayload payload = candidates({"A", "B"});
  WarningLog log;
  const EvaluationDocument document = evaluate(payload, factors, log);
  const HeroEvaluation& a = by_name(document, "A");
  const HeroEvaluation& b = by_name(document, "B");
  EXPECT_EQ(reason(a, "wide", "k").sentence(), "Gains 5 points");
  EXPECT_EQ(reason(b, "wide", "k").sentence(), "Gains 7 points");
  EXPECT_EQ(reason(a, "fixed", "k").sentence(), "Gains 5.00");
  EXPECT_EQ(reason(b, "fixed", "k").sentence(), "Gains 7.00");
  EXPECT_EQ(reason(a, "narrow", "k").point_shift, 0.5);  // sd 0.5 < 2
  EXPECT_EQ(reason(b, "narrow", "k").sentence(), "+1");
  // The total is the sum of the rescaled scores, not the raw ones: 15 for B against 10.5 for A,
  // which also puts B first although A came first in the input.
  EXPECT_EQ(b.total_score, 7.0 + 7.0 + 1.0);
  EXPECT_EQ(document.heroes[0].hero->name, "B");
}

TEST(Evaluate, ShowsRescaledPointsInTheirSlotNotInNamesHoldingTheSameDigits) {
  // "Hero4" and "4" around the points keep their digits when 4 becomes 1.
  const TableScorer factor("f", PointsFormat::Short,
                           {{"A", {{"k", -4.0, "Loses ", " as countered by Hero4 (4 games)"}}},
                            {"B", {{"k", 4.0, "Gains ", " for 4"}}}});
  const std::array<const Scorer*, 1> factors{&factor};
  const InputPayload payload = candidates({"A", "B"});
  WarningLog log;
  const EvaluationDocument document = evaluate(payload, factors, log);
  // sd = 4, scale 4: -4 -> -1, 4 -> 1
  EXPECT_EQ(reason(by_name(document, "A"), "f", "k").sentence(), "Loses 1 as countered by Hero4 (4 games)");
  EXPECT_EQ(reason(by_name(document, "B"), "f", "k").sentence(), "Gains 1 for 4");
}

// The rescaled number follows the sign of what was appended, not that of the point shift. Here -6
// was appended and becomes -1 (deviation 6), while a TableScorer appends the absolute value and
// its number stays positive for a loss.
TEST(Evaluate, KeepsASignTheFactorWrote) {
  class SignedScorer : public Scorer {
   public:
    SignedScorer() : Scorer({"signed", "Signed", 0, ""}) {}
    FactorScore compute(const HeroDetail& candidate, const InputPayload&, const DraftAnalysis&,
                        const ScoringContext& context) const override {
      FactorScore score = empty_score(context);
      ScoreReason& reason =
          score.score_reasons.insert_or_assign(score.score_reasons.text("k"), candidate.name == "A" ? -6.0 : 6.0);
      reason.append("Gains ");
      reason.append_points(reason.point_shift, PointsFormat::Short);  // a raw, signed number
      reason.append(" point(s)");
      score.raw_score = reason.point_shift;
      return score;
    }
  } factor;
  const std::array<const Scorer*, 1> factors{&factor};
  const InputPayload payload = candidates({"A", "B"});
  WarningLog log;
  const EvaluationDocument document = evaluate(payload, factors, log);
  EXPECT_EQ(reason(by_name(document, "A"), "signed", "k").sentence(), "Gains -1 point(s)");
  EXPECT_EQ(reason(by_name(document, "B"), "signed", "k").sentence(), "Gains 1 point(s)");
}

// A's reasons sum to 0, so no ratio of rescaled to raw score exists and zero is used: "up" becomes
// 0, not 1 / 4 = 0.25. B shows the scale still applies, as raw scores 0 and 8 have a deviation of
// 4 and 8 / 4 = 2.
TEST(Evaluate, CancellingReasonsGetRatioZero) {
  const TableScorer factor("f", PointsFormat::Short,
                           {{"A", {{"up", 1.0, "+", ""}, {"down", -1.0, "-", ""}}}, {"B", {{"up", 8.0, "+", ""}}}});
  const std::array<const Scorer*, 1> factors{&factor};
  const InputPayload payload = candidates({"A", "B"});
  WarningLog log;
  const EvaluationDocument document = evaluate(payload, factors, log);
  const HeroEvaluation& a = by_name(document, "A");
  EXPECT_EQ(reason(a, "f", "up").point_shift, 0.0);
  EXPECT_EQ(reason(a, "f", "up").sentence(), "+0");
  EXPECT_EQ(reason(a, "f", "down").sentence(), "-0");
  EXPECT_EQ(reason(by_name(document, "B"), "f", "up").point_shift, 2.0);
}

// Only B scores, so it moves to the front, while C, A and D tie at zero and must stay in input
// order. The names are deliberately not alphabetical, so sorting ties by name would fail.
TEST(Evaluate, EqualTotalsKeepInputOrder) {
  const TableScorer factor("f", PointsFormat::Short, {{"B", {{"k", 3.0, "", ""}}}});
  const std::array<const Scorer*, 1> factors{&factor};
  const InputPayload payload = candidates({"C", "A", "B", "D"});
  WarningLog log;
  const EvaluationDocument document = evaluate(payload, factors, log);
  std::vector<std::string> order;
  for (const HeroEvaluation& hero : document.heroes) order.push_back(hero.hero->name);
  EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "A", "D"}));
}

// A hero's game win rate is the mean of its rates against the enemy members: (0.6 + 0.7) / 2 for A
// and (0.6 + 0.5) / 2 for B. C is added by hand because candidates() would give it a solo rate.
TEST(Evaluate, GameWinRateAgainstTheEnemyMembers) {
  InputPayload payload = candidates({"A", "B"});
  HeroDetail c;
  c.name = "C";  // no solo rate
  payload.hero_configs.push_back(c);
  payload.enemy_current_team = {"X", "Y"};
  testing::add_solo(payload.win_rates, {{"X", 0.5}, {"Y", 0.5}});
  testing::add_rows(payload.win_rates, PairTable::Against,
                    {{"A", {{"X", 0.6}, {"Y", 0.7}}}, {"B", {{"X", 0.6}}},
                     {"X", {{"A", 0.5}, {"B", 0.5}, {"C", 0.5}}},
                     {"Y", {{"A", 0.5}, {"B", 0.5}, {"C", 0.5}}}});
  // The enemies' rows are complete, against the candidates and with each other, so the only gaps
  // left for the exact log comparison are B's rate against Y and everything about C.
  testing::add_rows(payload.win_rates, PairTable::With, {{"X", {{"Y", 0.5}}}, {"Y", {{"X", 0.5}}}});
  WarningLog log;
  const EvaluationDocument document = evaluate(payload, {}, log);
  EXPECT_DOUBLE_EQ(by_name(document, "A").hero_game_win_rate, 0.65);
  EXPECT_DOUBLE_EQ(by_name(document, "B").hero_game_win_rate, 0.55);  // Y counts 0.5, with a warning
  EXPECT_EQ(by_name(document, "C").hero_game_win_rate, 0.5);          // no row: no warning
  EXPECT_EQ(by_name(document, "C").hero_global_win_rate, 0.5);
  EXPECT_EQ(log.text,
            "Failed to find win rate against Y as B, is there a new hero?\n"
            "Failed to find solo win rates for C, is there a new hero?\n");
}


// Small maps are scanned and larger ones hashed; both must find every key,
// replace in place and keep the order of first insertion.
TEST(ReasonMap, FindsReplacesAndKeepsOrderOnBothSidesOfTheScanLimit) {
  ReasonMap reasons;
  // Three times the limit lets the map start out scanned and grow well into hashing. The lookups
  // after each insertion therefore also cover the step from one to the other.
  const std::size_t count = 3 * ReasonMap::kScanLimit;
  // Alternates short and long keys, such as "k0" and "a much longer key 1", so that both lengths
  // are looked up on either side of the limit.
  const auto key = [](std::size_t i) { return (i % 2 == 0 ? "k" : "a much longer key ") + std::to_string(i); };
  for (std::size_t i = 0; i < count; ++i) {
    reasons.insert_or_assign(reasons.text(key(i)), static_cast<double>(i));
    for (std::size_t j = 0; j <= i; ++j) {
      const ScoreReason* found = reasons.find(key(j));
      ASSERT_NE(found, nullptr) << "key " << j << " after " << i + 1 << " insertions";
      EXPECT_EQ(found->point_shift, static_cast<double>(j));
    }
    // The next key is not in the map yet and must be reported as absent, whether the map scans or
    // hashes.
    EXPECT_EQ(reasons.find(key(i + 1)), nullptr);
  }
  // Replaces every fifth value with its negative under a newly stored copy of the key. The size
  // and order checked below show that this neither adds an entry nor moves one.
  for (std::size_t i = 0; i < count; i += 5) reasons.insert_or_assign(reasons.text(key(i)), -static_cast<double>(i));
  ASSERT_EQ(reasons.size(), count);
  std::size_t i = 0;
  for (const ReasonMap::Entry& entry : reasons) {
    EXPECT_EQ(std::string_view(entry.key), key(i));
    EXPECT_EQ(entry.reason.point_shift, i % 5 == 0 ? -static_cast<double>(i) : static_cast<double>(i));
    ++i;
  }
}

// A map moved into one of other memory hands its memory over with its
// entries: every key is still found, the hashed ones included.
TEST(ReasonMap, FindsEveryKeyAfterMovingIntoOtherMemory) {
  const auto key = [](std::size_t i) { return "key " + std::to_string(i); };
  const std::size_t count = 2 * ReasonMap::kScanLimit;
  Arena arena;
  // The target is tied to an arena before the move, while the source is built without one, so the
  // assignment crosses from one memory to another.
  ReasonMap moved(&arena);
  {
    ReasonMap reasons;
    for (std::size_t i = 0; i < count; ++i) reasons.insert_or_assign(reasons.text(key(i)), static_cast<double>(i));
    // The source is destroyed at the end of this block, before any lookup, so entries or keys that
    // still relied on it would be left dangling.
    moved = std::move(reasons);
  }
  ASSERT_EQ(moved.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    const ScoreReason* found = moved.find(key(i));
    ASSERT_NE(found, nullptr) << "key " << i;
    EXPECT_EQ(found->point_shift, static_cast<double>(i));
  }
}

// The reasons alone can make a result too long: evaluation stops once what
// they write (keys, labels, sentences, contributors' names with their
// quotation marks) passes the bound, counted in UTF-16 code units, not bytes.
TEST(Evaluate, StopsOnceTheReasonsAloneAreLongerThanTheBound) {
  // Each reason writes "\u00e9" as its key and label, "\u00e9\u00e9" around its
  // points and one contributor "\u00e9": 1 + 1 + 2 + 3 = 7 units, 11 bytes.
  class Accented : public Scorer {
   public:
    Accented() : Scorer({"accented", "accented", 0, ""}) {}
    FactorScore compute(const HeroDetail&, const InputPayload&, const DraftAnalysis&,
                        const ScoringContext& context) const override {
      FactorScore score = empty_score(context);
      static constexpr std::string_view kText = "\xC3\xA9";
      ScoreReason& reason = score.score_reasons.insert_or_assign(score.score_reasons.text(kText), 1.0);
      reason.label_string = kText;
      reason.append(kText);
      reason.append_points(1.0, PointsFormat::Short);
      reason.append(kText);
      reason.friendly_contributors.emplace_back(kText);
      return score;
    }
  };
  const Accented accented;
  const std::array<const Scorer*, 1> factors{&accented};
  const InputPayload payload = candidates({"A", "B", "C"});
  WarningLog log;
  // Three candidates with one reason each write 21 units, and a bound of exactly 21 still passes.
  // The shown number is not part of the count: with its one digit each reason would take 8 units
  // and this call would throw.
  EXPECT_EQ(evaluate(payload, factors, log, 3 * 7).heroes.size(), 3u);
  EXPECT_THROW(evaluate(payload, factors, log, 3 * 7 - 1), ResultTooLong);
}

}  // namespace
}  // namespace draftcore
