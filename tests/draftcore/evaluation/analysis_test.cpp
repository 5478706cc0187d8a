/*
 * Exercises analyse_draft by filling an InputPayload by hand, running it with a fresh WarningLog
 * and comparing the TeamAnalysis of both sides. The early tests follow tags from hero
 * configurations through merging and netting, the later ones follow win rates from the lookup
 * tables to the final average and the warnings. Most expected values are small sums worked out by
 * hand; where rounding could matter, the test repeats the additions in the same order. The last
 * test checks TagIndex on its own, without a draft.
 */
#include "evaluation/analysis.h"

#include <gtest/gtest.h>

#include "draftcore/win_rate_lists.h"

namespace draftcore {
namespace {

using testing::add_rows;
using testing::add_solo;

// An omitted ratio stays nullopt, which is not the same as 1.0: expect_tags tells tag("s") and
// tag("s", 1.0) apart, although the analysis counts both as 1 when subtracting or sorting.
Tag tag(std::string name, std::optional<double> ratio = std::nullopt, std::optional<NameList> hero = std::nullopt) {
  return Tag{std::move(name), ratio, std::move(hero)};
}

HeroDetail hero(std::string name) {
  HeroDetail h;
  h.name = std::move(name);
  return h;
}

// Tags compared by name, ratio and hero list.
void expect_tags(const std::vector<Tag>& actual, const std::vector<Tag>& expected) {
  // A size mismatch returns from this helper before the loop can index past the shorter list. The
  // calling test still carries on with its remaining checks.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].tag_name, expected[i].tag_name) << i;
    // Optional doubles are compared exactly, so expected ratios must be reached without a rounding
    // difference, and nullopt matches only nullopt.
    EXPECT_EQ(actual[i].ratio, expected[i].ratio) << i;
    EXPECT_EQ(actual[i].hero, expected[i].hero) << i;
  }
}

TEST(AnalyseDraft, EmptyTeamsGiveEmptyListsZeroCurvesAndNeutralRates) {
  InputPayload payload;
  // A is configured but picked by neither side, so its configuration must not reach either team's
  // results.
  payload.hero_configs = {hero("A")};
  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  for (const TeamAnalysis* team : {&analysis.player, &analysis.enemy}) {
    EXPECT_TRUE(team->raw_provides.empty() && team->raw_requires.empty() && team->raw_countered_by.empty() &&
                team->net_requires.empty() && team->unmet_counters.empty());
    EXPECT_EQ(team->team_power_curve.laning + team->team_power_curve.early + team->team_power_curve.mid +
                  team->team_power_curve.late,
              0.0);
    EXPECT_EQ(team->net_draft_win_rate, 0.5);
  }
  EXPECT_EQ(analysis.player.team_type, TeamType::PlayerTeam);
  EXPECT_EQ(analysis.enemy.team_type, TeamType::EnemyTeam);
  EXPECT_EQ(log.text, "");
}

TEST(AnalyseDraft, DefaultRequirementsGoToThePlayerSideOnly) {
  InputPayload payload;
  payload.default_requirements = {"x"};
  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  // A default requirement arrives as a bare name and becomes a tag with ratio 1.0 and the list
  // "default", even though no hero is picked.
  expect_tags(analysis.player.raw_requires, {tag("x", 1.0, NameList{"default"})});
  expect_tags(analysis.player.net_requires, {tag("x", 1.0, NameList{"default"})});
  EXPECT_TRUE(analysis.enemy.raw_requires.empty());
  EXPECT_TRUE(analysis.enemy.net_requires.empty());
}

TEST(AnalyseDraft, ProvisionsMergeButOnlyTheFirstIsSubtractedFromRequirements) {
  HeroDetail a = hero("A");
  a.provides_to_team = {tag("s", 1.0, NameList{"A"})};
  a.requires_from_team = {tag("s", 2.0)};
  HeroDetail b = hero("B");
  b.provides_to_team = {tag("s", 1.0, NameList{"B"})};
  InputPayload payload;
  payload.hero_configs = {a, b};
  payload.player_current_team = {"A", "B"};
  add_solo(payload.win_rates, {{"A", 0.5}, {"B", 0.5}});
  // Pair rates are looked up in each direction, so A with B and B with A both need a row. There
  // are no enemies, hence no Against rows.
  add_rows(payload.win_rates, PairTable::With, {{"A", {{"B", 0.5}}}, {"B", {{"A", 0.5}}}});
  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  expect_tags(analysis.player.raw_provides, {tag("s", 2.0, NameList{"A", "B"})});
  // Only one provision of 1.0 comes off the requirement of 2.0, leaving 1.0. Subtracting the
  // merged total of 2.0 shown above would leave 0 instead.
  expect_tags(analysis.player.net_requires, {tag("s", 1.0)});
  EXPECT_EQ(log.text, "");
}

TEST(AnalyseDraft, NetTagsDropsCoveredRequirements) {
  // A requirement of 0.5 against a provision without ratio (counts 1) leaves -0.5: dropped.
  HeroDetail a = hero("A");
  a.provides_to_team = {tag("s")};
  a.requires_from_team = {tag("s", 0.5)};
  InputPayload payload;
  payload.hero_configs = {a};
  payload.player_current_team = {"A"};
  WarningLog log;
  EXPECT_TRUE(analyse_draft(payload, log).player.net_requires.empty());
}

TEST(AnalyseDraft, MergeRulesForMissingRatios) {
  HeroDetail a = hero("A");
  // The repeat of "a" without a ratio sets the entry to 2 rather than adding 1 to 3. The second
  // "c" has a ratio but no list, so 1.5 + 1.0 adds up while the first list stays. The result is
  // ordered by falling ratio, not by input order.
  a.provides_to_team = {tag("a", 3.0), tag("a"), tag("b"), tag("c", 1.5, NameList{"A"}), tag("c", 1.0)};
  InputPayload payload;
  payload.hero_configs = {a};
  payload.enemy_current_team = {"A"};
  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  // a: 3 then a ratio-less repeat -> 2; b keeps no ratio and sorts as 1; c: 2.5 keeps its list.
  expect_tags(analysis.enemy.raw_provides, {tag("c", 2.5, NameList{"A"}), tag("a", 2.0), tag("b")});
}

TEST(AnalyseDraft, RepeatedMemberCollectsTagsTwiceButCurveOnce) {
  HeroDetail a = hero("A");
  a.provides_to_team = {tag("s", 1.0, NameList{"A"})};
  a.power_curve = {1, 2, 3, 4};
  HeroDetail twin = hero("A");  // a second configuration of the same name also counts
  twin.power_curve = {10, 10, 10, 10};
  InputPayload payload;
  payload.hero_configs = {a, twin};
  payload.player_current_team = {"A", "A"};
  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  // Both picks of A contribute 1.0 and their list; names are appended without removing duplicates.
  expect_tags(analysis.player.raw_provides, {tag("s", 2.0, NameList{"A", "A"})});
  // Each configuration named A counts once, however often A is picked: 1 + 10 = 11 for laning and
  // 4 + 10 = 14 for late. Counting per pick would give 22 and 28.
  EXPECT_EQ(analysis.player.team_power_curve.laning, 11.0);
  EXPECT_EQ(analysis.player.team_power_curve.late, 14.0);
}

TEST(AnalyseDraft, UnmetCountersAreWhatTheOtherSideDoesNotProvide) {
  HeroDetail p = hero("P");
  p.requires_from_enemy = {tag("silence", 2.0, NameList{"P"})};
  HeroDetail e = hero("E");
  e.provides_to_team = {tag("silence", 1.0)};
  e.requires_from_enemy = {tag("stun")};
  InputPayload payload;
  payload.hero_configs = {p, e};
  payload.player_current_team = {"P"};
  payload.enemy_current_team = {"E"};
  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  // P asks for 2.0 and E provides 1.0, so 1.0 remains with P's list. On the other side nothing
  // covers "stun", and its missing ratio comes out as an explicit 1.0.
  expect_tags(analysis.player.unmet_counters, {tag("silence", 1.0, NameList{"P"})});
  expect_tags(analysis.enemy.unmet_counters, {tag("stun", 1.0)});
}

TEST(AnalyseDraft, MissingWinRatesCountNeutralWithWarningsPlayerSideFirst) {
  InputPayload payload;
  payload.player_current_team = {"P"};
  payload.enemy_current_team = {"E"};
  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  EXPECT_EQ(analysis.player.net_draft_win_rate, 0.5);
  // The whole text is compared, so wording and order both matter: solo before against, and the
  // player side before the enemy side. Teams of one have no partner to look up, so no "with" line
  // appears.
  EXPECT_EQ(log.text,
            "Failed to find solo win rates for P, is there a new hero?\n"
            "Failed to find win rates against E as P, is there a new hero?\n"
            "Failed to find solo win rates for E, is there a new hero?\n"
            "Failed to find win rates against P as E, is there a new hero?\n");
}

TEST(AnalyseDraft, DraftWinRateAveragesSoloAgainstAndWith) {
  InputPayload payload;
  payload.player_current_team = {"A", "B"};
  payload.enemy_current_team = {"X"};
  add_solo(payload.win_rates, {{"A", 0.6}, {"B", 0.4}, {"X", 0.5}});
  // Each side reads its own rows: the player averages 0.7 and 0.5 to 0.6, the enemy takes X's row
  // and averages 0.3 and 0.5 to 0.4.
  add_rows(payload.win_rates, PairTable::Against,
           {{"A", {{"X", 0.7}}}, {"B", {{"X", 0.5}}}, {"X", {{"A", 0.3}, {"B", 0.5}}}});
  add_rows(payload.win_rates, PairTable::With, {{"A", {{"B", 0.55}}}});  // B with A missing
  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  // solo 0.5, against 0.6, with (0.55 + 0.5) / 2 = 0.525
  EXPECT_DOUBLE_EQ(analysis.player.net_draft_win_rate, (0.5 + 0.6 + 0.525) / 3.0);
  // the enemy side has one member: with = 0.5 and no lookup
  EXPECT_DOUBLE_EQ(analysis.enemy.net_draft_win_rate, (0.5 + 0.4 + 0.5) / 3.0);
  EXPECT_EQ(log.text, "Failed to find win rates with A as B, is there a new hero?\n");
}

TEST(AnalyseDraft, PicksInARowMergeTheirTagsPassByPass) {
  // The first pick makes the entries, later ones merge into them: a tag
  // without an amount sets 2, amounts add in list order, names append.
  InputPayload payload;
  HeroDetail a = hero("A");
  // Each pick adds 0.5 + 0.25 to "u", so four picks give 3.0, with one "x" per pick because only
  // the first "u" has a list. "t" stays at 2 however often it is merged.
  a.provides_to_team = {tag("t"), tag("u", 0.5, NameList{"x"}), tag("u", 0.25), tag("v", 0.1)};
  payload.hero_configs = {a};
  payload.player_current_team = {"A", "A", "A", "A"};
  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  // Summed pick by pick as the merge does, because expect_tags compares the ratio to the last bit.
  double v = 0.1;
  for (int pick = 1; pick < 4; ++pick) v += 0.1;
  expect_tags(analysis.player.raw_provides,
              {tag("u", 3.0, NameList{"x", "x", "x", "x"}), tag("t", 2.0), tag("v", v)});
}

TEST(AnalyseDraft, NamesPickedAgainSumTheirPairsInOrderToTheLastBit) {
  // Runs of one name, a name coming back after another, and a pair with no
  // rate: each pair in order, as a plain double loop adds them.
  InputPayload payload;
  payload.player_current_team = {"A", "A", "A", "B", "B", "A", "C"};
  payload.enemy_current_team = {"X", "X", "Y", "X"};
  add_solo(payload.win_rates, {{"A", 0.6}, {"B", 0.4}, {"C", 0.45}});
  add_rows(payload.win_rates, PairTable::Against,
           {{"A", {{"X", 0.7}, {"Y", 0.1}}}, {"B", {{"X", 0.3}, {"Y", 0.9}}}, {"C", {{"X", 1.0 / 3.0}}}});
  add_rows(payload.win_rates, PairTable::With,
           {{"A", {{"A", 0.55}, {"B", 0.35}, {"C", 0.15}}}, {"B", {{"A", 0.65}, {"B", 0.2}, {"C", 0.95}}},
            {"C", {{"A", 0.05}, {"B", 0.85}}}});
  const auto rate = [&](PairTable table, const std::string& a, const std::string& b) {
    const double* found = payload.win_rates.rate(table, a, b);
    // A missing pair counts as 0.5, the same neutral value the analysis uses.
    return found ? *found : 0.5;
  };
  const NameList& team = payload.player_current_team;
  const NameList& enemies = payload.enemy_current_team;
  double solo = 0.0;
  // The result is dereferenced unchecked, so every name in the player team needs a solo entry
  // above.
  for (const std::string& a : team) solo += *payload.win_rates.solo(a);
  double against = 0.0;
  for (const std::string& a : team)
    for (const std::string& b : enemies) against += rate(PairTable::Against, a, b);
  double with = 0.0;
  // Positions are compared, not names, so one pick of A is still paired with the other picks of A
  // through the A-with-A rate.
  for (std::size_t i = 0; i < team.size(); ++i)
    for (std::size_t j = 0; j < team.size(); ++j)
      if (i != j) with += rate(PairTable::With, team[i], team[j]);
  // Seven picks give 7 solo rates, 7 * 4 = 28 pairs against and 7 * 6 = 42 ordered pairs within
  // the team. Regrouping these sums or divisions could change the last bit and fail the exact
  // comparison below.
  const double expected = (solo / 7.0 + against / 28.0 + with / 42.0) / 3.0;

  WarningLog log;
  const DraftAnalysis analysis = analyse_draft(payload, log);
  EXPECT_EQ(analysis.player.net_draft_win_rate, expected);
  // C against Y, then C with itself: never, it is picked once.
  const std::string player_lines = "Failed to find win rates against Y as C, is there a new hero?\n";
  // Only the start of the log is compared: X and Y have no rates of their own, so the enemy side
  // adds further warnings after this line.
  EXPECT_EQ(log.text.substr(0, player_lines.size()), player_lines);
}

}  // namespace
TEST(TagIndex, FindsEveryPositionOfANameInListOrder) {
  std::vector<Tag> tags;
  // Enough names to fill slots next to each other, and some repeated.
  for (int i = 0; i < 40; ++i) tags.push_back(tag("tag_" + std::to_string(i % 23)));
  const TagIndex index(tags);
  for (int name = 0; name < 23; ++name) {
    std::vector<std::size_t> expected;
    // A plain scan gives the reference answer in ascending order, so the index must return
    // positions in list order too.
    for (std::size_t at = 0; at < tags.size(); ++at)
      if (tags[at].tag_name == "tag_" + std::to_string(name)) expected.push_back(at);
    const std::span<const std::size_t> found = index.find("tag_" + std::to_string(name));
    // The span is copied into a vector because std::span has no equality operator.
    EXPECT_EQ(std::vector<std::size_t>(found.begin(), found.end()), expected) << name;
  }
  // The modulo stops at 22, so tag_23 is close to stored names yet absent. An index over no tags
  // and a default-constructed one must also answer with an empty span.
  EXPECT_TRUE(index.find("tag_23").empty());
  EXPECT_TRUE(index.find("").empty());
  EXPECT_TRUE(TagIndex(std::vector<Tag>{}).find("tag_0").empty());
  EXPECT_TRUE(TagIndex().find("tag_0").empty());
}

}  // namespace draftcore
