#include "evaluation/repeated_sum.h"

#include <algorithm>
#include <array>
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
  const double high = std::ldexp(1.0, exponent);
  const double step = std::nextafter(low, std::numeric_limits<double>::infinity()) - low;
  return x > 0.0 ? Binade{low, high, step} : Binade{-high, -low, step};
}

bool same_binade(double a, double b) {
  const Binade binade = binade_of(a);
  return binade.lower <= b && b <= binade.upper && b != 0.0 && binade.step == binade_of(b).step;
}

bool odd_on_grid(double x, double step) { return std::fmod(std::abs(x) / step, 2.0) != 0.0; }

// The sums of the last few additions, oldest first, all in one binade.
class RecentSums {
 public:
  // Forgets what came before when `sum` leaves their binade.
  void push(double sum) {
    if (held_ > 0 && !same_binade(sums_[held_ - 1], sum)) held_ = 0;
    if (held_ == sums_.size()) {
      std::copy(sums_.begin() + 1, sums_.end(), sums_.begin());
      --held_;
    }
    sums_[held_++] = sum;
  }
  void clear() { held_ = 0; }

  // How many additions back the newest sum had a sum of its parity, if any:
  // from there on the additions repeat (one parity or the two in turn).
  std::size_t period() const {
    if (held_ < 2) return 0;
    const double step = binade_of(sums_[held_ - 1]).step;
    const bool odd = odd_on_grid(sums_[held_ - 1], step);
    for (std::size_t back = 1; back < held_; ++back)
      if (odd_on_grid(sums_[held_ - 1 - back], step) == odd) return back;
    return 0;
  }

  // The sum `back` additions before the newest (0: the newest).
  double before(std::size_t back) const { return sums_[held_ - 1 - back]; }

 private:
  std::array<double, 4> sums_{};
  std::size_t held_ = 0;
};

// How many more rounds of `period` additions, each adding what the last
// round did, stay inside the newest sum's binade.
std::uint64_t rounds_inside(const RecentSums& recent, std::size_t period, double value, std::uint64_t most) {
  const double sum = recent.before(0);
  const double start = recent.before(period);
  const double gain = sum - start;  // exact: both lie on one grid
  // The lowest and highest points a round touches, the exact sums before
  // rounding included, relative to where the round starts.
  double lowest = 0.0;
  double highest = 0.0;
  for (std::size_t back = 0; back < period; ++back) {
    lowest = std::min(lowest, recent.before(back) - start);
    highest = std::max(highest, recent.before(back) - start);
  }
  lowest += std::min(value, 0.0);
  highest += std::max(value, 0.0);
  const Binade binade = binade_of(sum);
  const double margin = 4.0 * binade.step;  // for the rounding in these bounds
  const auto inside = [&](double from) {
    return binade.lower + margin <= from + lowest && from + highest <= binade.upper - margin;
  };
  // The round seen must have kept inside as well, or it was not rounded on
  // this binade's grid throughout.
  if (!inside(start) || !inside(sum)) return 0;
  if (gain == 0.0) return most;
  const double room = gain > 0.0 ? (binade.upper - margin - highest - sum) / gain
                                 : (sum + lowest - binade.lower - margin) / -gain;
  const double limit = std::floor(room) + 1.0;
  std::uint64_t rounds = limit >= static_cast<double>(most) ? most : static_cast<std::uint64_t>(limit);
  while (rounds > 0 && !inside(sum + static_cast<double>(rounds - 1) * gain)) --rounds;
  return rounds;
}

}  // namespace

double repeated_sum(double sum, double value, std::uint64_t count) {
  RecentSums recent;
  for (;;) {
    if (std::isfinite(sum) && sum != 0.0) {
      recent.push(sum);
      if (const std::size_t period = recent.period()) {
        const std::uint64_t rounds = rounds_inside(recent, period, value, count / period);
        if (rounds > 0) {
          // Exact: the product is a whole number of grid steps that fits the binade.
          sum += static_cast<double>(rounds) * (sum - recent.before(period));
          count -= rounds * period;
          recent.clear();
        }
      }
    } else {
      recent.clear();
    }
    if (count == 0) return sum;
    const double next = sum + value;
    --count;
    // A sum that no longer moves (too large for `value`, infinite, not a
    // number) stays what it is.
    if (next == sum || (std::isnan(next) && std::isnan(sum))) return next;
    sum = next;
  }
}

}  // namespace draftcore
