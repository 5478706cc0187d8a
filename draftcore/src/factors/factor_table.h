// The thirteen scoring factors in evaluation order.
#pragma once

#include <array>

#include "evaluation/scorer.h"
#include "input/records.h"

namespace draftcore {

// One factor per slider.
inline constexpr std::size_t kFactorCount = kSliderCount;

// The fixed table of factors, in the order their results enter a candidate's
// list. The factors are stateless constants.
const std::array<const Scorer*, kFactorCount>& factor_table();

}  // namespace draftcore
