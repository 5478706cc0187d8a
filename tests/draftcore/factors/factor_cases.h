// A table-driven check of one factor: the inputs of a case, the reasons it
// must produce in creation order, and the warning lines it must write.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "factors/factor_table.h"

namespace draftcore::factor_tests {

inline Tag tag(std::string name, std::optional<double> ratio = std::nullopt,
               std::optional<NameList> heroes = std::nullopt) {
  return Tag{std::move(name), ratio, std::move(heroes)};
}

// A hero with a name and nothing else.
inline HeroDetail hero(std::string name) {
  HeroDetail detail;
  detail.name = std::move(name);
  return detail;
}

struct ExpectedReason {
  std::string key = {};
  double point_shift = 0.0;  // a zero is also checked for its sign
  NameList friendly = {};
  NameList enemy = {};
  // The sentence is before + points + after, points being the number the
  // reason shows as its points.
  std::string before = {};
  std::string points = {};
  std::string after = {};
  std::string label = {};  // empty: the same as key
};

struct FactorCase {
  std::string name = {};
  HeroDetail candidate = {};
  double slider = 5.0;  // the factor's own slider
  InputPayload payload = {};
  DraftAnalysis analysis = {};
  std::vector<ExpectedReason> reasons = {};
  double raw_score = 0.0;
  std::string warnings = {};
};

// Every slider but the factor's own, so that reading a wrong one shows.
inline constexpr double kOtherSliders = 9.0;

inline void expect_value(double actual, double expected) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected)));
  if (expected == 0.0) {
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << "sign of zero";
  }
}

// The engine's factor with this id, checked against `c`.
inline void expect_case(std::string_view id, PointsFormat format, const FactorCase& c) {
  SCOPED_TRACE(c.name);
  const auto& table = factor_table();
  const auto found = std::find_if(table.begin(), table.end(), [&](const Scorer* f) { return f->id() == id; });
  ASSERT_NE(found, table.end()) << "no factor " << id;
  const Scorer& factor = **found;
  InputPayload payload = c.payload;
  payload.sliders.fill(kOtherSliders);
  payload.sliders[factor.slider_index()] = c.slider;
  WarningLog log;
  const ScoringContext context{payload.win_rates, log};

  DraftAnalysis analysis = c.analysis;
  index_analysis(payload, analysis);

  const FactorScore score = factor.compute(c.candidate, payload, analysis, context);

  EXPECT_EQ(score.id, factor.id());
  EXPECT_EQ(score.label_string, factor.label());
  ASSERT_EQ(score.score_reasons.size(), c.reasons.size());
  auto expected = c.reasons.begin();
  for (const auto& [key, reason] : score.score_reasons) {
    SCOPED_TRACE(expected->key);
    EXPECT_EQ(std::string_view(key), expected->key);
    EXPECT_EQ(std::string_view(reason.label_string), expected->label.empty() ? expected->key : expected->label);
    expect_value(reason.point_shift, expected->point_shift);
    EXPECT_EQ(NameList(reason.friendly_contributors.begin(), reason.friendly_contributors.end()), expected->friendly);
    EXPECT_EQ(NameList(reason.enemy_contributors.begin(), reason.enemy_contributors.end()), expected->enemy);
    EXPECT_EQ(reason.sentence(), expected->before + expected->points + expected->after);
    EXPECT_TRUE(reason.points.shown);
    EXPECT_EQ(reason.points.format, format);
    ++expected;
  }
  expect_value(score.raw_score, c.raw_score);
  EXPECT_EQ(log.text, c.warnings);
}

}  // namespace draftcore::factor_tests
