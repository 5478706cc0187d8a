#include "evaluation/repeated_sum.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

namespace draftcore {
namespace {

// The binade holding the finite, non-zero `x`, as a signed interval, and the
// step of its grid.
struct Binade {
  double lower;
  double upper;
  double step;
};

Binade binade_of(double x) {
  int exponent = 0;
  (void)std::frexp(x, &exponent);  // |x| in [2^(exponent-1), 2^exponent)
  const double low = std::ldexp(1.0, exponent - 1);
  // The top binade ends at the largest double: beyond it lies infinity, not
  // more of the grid.
  const double high = std::min(std::ldexp(1.0, exponent), std::numeric_limits<double>::max());
  const double step = std::nextafter(low, std::numeric_limits<double>::infinity()) - low;
  return x > 0.0 ? Binade{low, high, step} : Binade{-high, -low, step};
}

bool on_grid_of(double x, const Binade& binade) {
  return x != 0.0 && std::isfinite(x) && binade.lower <= x && x <= binade.upper && binade_of(x).step == binade.step;
}

bool odd_on_grid(double x, double step) { return std::fmod(std::abs(x) / step, 2.0) != 0.0; }

// One round of the cycle: the sum it started from and the lowest and highest
// sums it reached.
struct Round {
  double start;
  double lowest;
  double highest;
};

// Adding one value over and over moves the sum one way only, so the ends of
// each addition's run bound the sums between them.
Round add_round(double& sum, std::span<const Addition> cycle) {
  Round round{sum, sum, sum};
  for (const Addition& addition : cycle) {
    sum = addition.times == 1 ? sum + addition.value : repeated_sum(sum, addition.value, addition.times);
    round.lowest = std::min(round.lowest, sum);
    round.highest = std::max(round.highest, sum);
  }
  return round;
}

// The last rounds, oldest first, while they all started in one binade.
class RecentRounds {
 public:
  void push(const Round& round) {
    if (round.start == 0.0 || !std::isfinite(round.start)) {
      held_ = 0;  // in no binade
      return;
    }
    if (held_ > 0 && !on_grid_of(round.start, binade_of(rounds_[0].start))) held_ = 0;
    if (held_ == rounds_.size()) {
      rounds_[0] = rounds_[1];
      --held_;
    }
    rounds_[held_++] = round;
  }
  void clear() { held_ = 0; }

  // How many rounds back one started from a sum of the parity of `sum` (the
  // start of the next round) in its binade, or 0. Of three starts two share a
  // parity, so two rounds kept are enough.
  std::size_t period(double sum) const {
    if (held_ == 0 || !on_grid_of(sum, binade_of(rounds_[0].start))) return 0;
    const double step = binade_of(sum).step;
    for (std::size_t back = 1; back <= held_; ++back)
      if (odd_on_grid(rounds_[held_ - back].start, step) == odd_on_grid(sum, step)) return back;
    return 0;
  }

  // The round `back` rounds before the next (1: the last one).
  const Round& before(std::size_t back) const { return rounds_[held_ - back]; }

 private:
  std::array<Round, 2> rounds_{};
  std::size_t held_ = 0;
};

// How many more times the last `period` rounds can be repeated, each adding
// what they did, with every sum staying inside the binade of `sum`.
std::uint64_t repeats_inside(const RecentRounds& recent, std::size_t period, double sum, double cycle_lowest,
                             double cycle_highest, std::uint64_t most) {
  const Binade binade = binade_of(sum);
  const double margin = 4.0 * binade.step;  // for the rounding in the bounds below
  const auto inside = [&](double lowest, double highest) {
    return binade.lower + margin <= lowest + cycle_lowest && highest + cycle_highest <= binade.upper - margin;
  };
  // The rounds seen must have kept inside throughout, or they were not all
  // rounded on this binade's grid. Then their sums lie on it, and the
  // differences below are exact.
  const double start = recent.before(period).start;
  double lowest = sum;
  double highest = sum;
  for (std::size_t back = 1; back <= period; ++back) {
    lowest = std::min(lowest, recent.before(back).lowest);
    highest = std::max(highest, recent.before(back).highest);
  }
  if (!inside(lowest, highest)) return 0;
  const double gain = sum - start;
  const double below = lowest - start;
  const double above = highest - start;
  const auto repeat_inside = [&](double from) { return inside(from + below, from + above); };
  if (!repeat_inside(sum)) return 0;
  if (gain == 0.0) return most;
  const double room = gain > 0.0 ? (binade.upper - margin - cycle_highest - above - sum) / gain
                                 : (sum + below + cycle_lowest - binade.lower - margin) / -gain;
  const double limit = std::floor(room) + 1.0;
  std::uint64_t repeats = limit >= static_cast<double>(most) ? most : static_cast<std::uint64_t>(limit);
  while (repeats > 0 && !repeat_inside(sum + static_cast<double>(repeats - 1) * gain)) --repeats;
  return repeats;
}

}  // namespace

double repeated_sum(double sum, std::span<const Addition> cycle, std::uint64_t rounds) {
  // What a sum may pass on its way to the next one: the exact sum before
  // rounding lies within these of the sums around it.
  double cycle_lowest = 0.0;
  double cycle_highest = 0.0;
  for (const Addition& addition : cycle) {
    if (addition.times == 0) continue;
    cycle_lowest = std::min(cycle_lowest, addition.value);
    cycle_highest = std::max(cycle_highest, addition.value);
  }
  RecentRounds recent;
  while (rounds > 0) {
    const double before = sum;
    recent.push(add_round(sum, cycle));
    --rounds;
    // A round that changes nothing (the values too small for the sum, or the
    // sum infinite or not a number) changes nothing again.
    if (std::bit_cast<std::uint64_t>(sum) == std::bit_cast<std::uint64_t>(before)) return sum;
    const std::size_t period = recent.period(sum);
    if (period == 0) continue;
    const std::uint64_t repeats = repeats_inside(recent, period, sum, cycle_lowest, cycle_highest, rounds / period);
    if (repeats == 0) continue;
    // Exact: the product is a whole number of grid steps that fits the binade.
    sum += static_cast<double>(repeats) * (sum - recent.before(period).start);
    rounds -= repeats * period;
    recent.clear();
  }
  return sum;
}

}  // namespace draftcore
