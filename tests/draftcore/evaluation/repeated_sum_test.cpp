#include "evaluation/repeated_sum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace draftcore {
namespace {

double plain_loop(double sum, const std::vector<Addition>& cycle, std::uint64_t rounds) {
  for (std::uint64_t round = 0; round < rounds; ++round)
    for (const Addition& addition : cycle)
      for (std::uint64_t i = 0; i < addition.times; ++i) sum += addition.value;
  return sum;
}

// Bit for bit, so that signed zeros and not-a-number count too.
void expect_as_loop(double sum, const std::vector<Addition>& cycle, std::uint64_t rounds) {
  const double expected = plain_loop(sum, cycle, rounds);
  const double got = repeated_sum(sum, cycle, rounds);
  std::ostringstream additions;
  for (const Addition& addition : cycle) additions << std::hexfloat << addition.value << " x" << addition.times << " ";
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
      << std::hexfloat << "sum " << sum << " cycle " << additions.str() << "rounds " << rounds << ": got " << got
      << ", the loop gives " << expected;
}

TEST(RepeatedSum, MatchesTheLoopOnEdgeCases) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    double sum;
    double value;
    std::uint64_t count;
  } cases[] = {
      {0.0, 0.5, 0},              {0.0, 0.5, 1},         {0.0, 0.5, 100000},     // a rate, many pairs
      {0.0, 0.55, 100000},        {0.0, 0.1, 250000},    {1.0, 1.0 / 3.0, 99999},
      {0.0, -0.45, 100000},       {1000.0, -0.3, 10000},  // through zero and on below it
      {-0.0, 0.0, 5},             {-0.0, -0.0, 5},       {0.0, -0.0, 5},
      {1e17, 1.0, 1000},          {1e16, 1.0, 1000},      // too small to move the sum: ties to even
      {9007199254740992.0, 1.5, 1000},                    // odd steps of a half: ties both ways
      {3.0, std::ldexp(1.0, -52), 100000},                // half a step: every second one is a tie
      {0.0, tiny, 100000},        {tiny, 3 * tiny, 70000},  // subnormals
      {std::numeric_limits<double>::max(), 1e300, 10},    {0.0, 1e307, 100},  // on to infinity
      {1.7e308, -5.6e307, 6},                              // down from the top binade, which ends below infinity
      {0.0, inf, 10},             {inf, -inf, 10},       {0.0, nan, 10},         {nan, 1.0, 10},
      {1.0, -1.0, 7},             {0.5, 0.5, 1u << 20},
  };
  for (const auto& c : cases) {
    expect_as_loop(c.sum, {{c.value, 1}}, c.count);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(repeated_sum(c.sum, c.value, c.count)),
              std::bit_cast<std::uint64_t>(plain_loop(c.sum, {{c.value, 1}}, c.count)));
  }
}

TEST(RepeatedSum, MatchesTheLoopOnCycles) {
  const struct {
    double sum;
    std::vector<Addition> cycle;
    std::uint64_t rounds;
  } cases[] = {
      {0.0, {{0.55, 1}, {0.35, 1}}, 50000},                     // rates of a mixed team
      {0.0, {{0.55, 3}, {-0.2, 1}, {0.1, 2}}, 20000},            // runs of names
      {0.0, {{0.65, 0}, {0.15, 4}}, 10000},                      // an empty run
      {1.0, {{2.0, 1}, {-2.0, 1}}, 1000},         {0.0, {{1e300, 2}, {-1e300, 1}}, 10},
      {3.0, {{std::ldexp(1.0, -52), 1}, {std::ldexp(1.0, -53), 1}}, 50000},  // ties, one then the other
      {-5.0, {{0.25, 1}, {-0.125, 1}, {0.0, 1}}, 100000},       {0.0, {}, 10},
  };
  for (const auto& c : cases) expect_as_loop(c.sum, c.cycle, c.rounds);
}

TEST(RepeatedSum, MatchesTheLoopOnRandomSums) {
  std::mt19937_64 random(20261216);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_int_distribution<int> small_whole(-64, 64);
  std::uniform_int_distribution<std::size_t> length(1, 4);
  std::uniform_int_distribution<std::uint64_t> times(0, 4);
  std::uniform_int_distribution<std::uint64_t> rounds(0, 5000);
  for (int i = 0; i < 600; ++i) {
    // Values of any digits, and small whole numbers of a power of two, which
    // make ties.
    std::vector<Addition> cycle(length(random));
    for (Addition& addition : cycle) {
      addition.value = i % 2 == 0 ? std::ldexp(unit(random), exponent(random))
                                  : std::ldexp(static_cast<double>(small_whole(random)), exponent(random));
      addition.times = i % 3 == 0 ? 1 : times(random);
    }
    // Sums near the values' size, far above them, and exactly zero.
    const double sum = i % 5 == 0 ? 0.0 : std::ldexp(unit(random), exponent(random) + i % 3 * 20);
    expect_as_loop(sum, cycle, rounds(random));
  }
}

}  // namespace
}  // namespace draftcore
