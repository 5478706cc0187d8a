// Adding one value to a sum many times over, with the result of the plain
// loop to the last bit.
#pragma once

#include <cstdint>

namespace draftcore {

// `sum` after `count` additions of `value`, one after another in doubles
// (round to nearest, ties to even): exactly what the loop gives, in a number
// of steps that grows with the binades the sum passes, not with `count`.
//
// Why it works: within one binade the doubles lie on an even grid of step u,
// and shifting a sum by an even number of steps shifts the rounded result of
// adding `value` by the same amount (ties go to the even neighbour, and an
// even shift keeps which neighbour that is). So once two sums of the same
// parity have been seen, the additions between them repeat, each round
// adding the same amount, until the sums approach the binade's edge.
double repeated_sum(double sum, double value, std::uint64_t count);

}  // namespace draftcore
