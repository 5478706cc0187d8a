// Adding the same values to a sum many times over, with the result of the
// plain loop to the last bit.
#pragma once

#include <cstdint>
#include <span>

namespace draftcore {

// One value added `times` times in a row.
struct Addition {
  double value;
  std::uint64_t times;
};

// `sum` after `rounds` rounds of the additions of `cycle`, one after another
// in doubles (round to nearest, ties to even): exactly what the loop gives,
// in a number of steps that grows with the binades the sum passes, not with
// the number of additions.
//
// Why it works: within one binade the doubles lie on a grid of step u, and
// shifting a sum by an even number of steps shifts the rounded result of an
// addition by the same amount (ties go to the even neighbour, and an even
// shift keeps which neighbour that is). So once two rounds start from sums of
// the same parity, the rounds between them repeat, each adding the same
// amount, for as long as every sum they reach stays inside the binade.
double repeated_sum(double sum, std::span<const Addition> cycle, std::uint64_t rounds);

// `sum` after `times` additions of `value`.
inline double repeated_sum(double sum, double value, std::uint64_t times) {
  const Addition addition{value, 1};
  return repeated_sum(sum, std::span<const Addition>(&addition, 1), times);
}

}  // namespace draftcore
