// The interface every scoring factor implements, what its compute reads, and
// the record it returns. The reasons in that record are in reasons.h.
#pragma once

#include <cstddef>
#include <string_view>

#include "evaluation/analysis.h"
#include "evaluation/number_text.h"
#include "evaluation/reasons.h"
#include "input/lookups.h"
#include "input/records.h"

namespace draftcore {

struct FactorScore {
  std::string_view id;
  std::string_view label_string;
  ReasonMap score_reasons;
  double raw_score = 0.0;
};

// What every factor reads beside the payload and the analysis: the win-rate
// maps with the solo lookup and its warning, and the memory its reasons are
// made in.
struct ScoringContext {
  const WinRates& rates;
  WarningLog& warnings;
  Arena* memory = nullptr;  // null: each map makes an arena of its own

  double solo_win_rate(std::string_view name) const { return draftcore::solo_win_rate(rates, name, warnings); }
};

// What names a factor: its id and label, the slider its weight is read
// from (an index into Sliders), and one sentence for people of what gains or
// loses a candidate its points.
struct FactorDescription {
  std::string_view id;
  std::string_view label;
  std::size_t slider_index;
  std::string_view summary;
};

// One scoring factor. Implementations hold nothing but their description, a
// constant; each reads its own slider from the payload and applies its weight
// itself.
class Scorer {
 public:
  constexpr explicit Scorer(const FactorDescription& description) : description_(description) {}
  constexpr std::string_view id() const { return description_.id; }
  constexpr std::size_t slider_index() const { return description_.slider_index; }
  constexpr std::string_view label() const { return description_.label; }
  constexpr std::string_view summary() const { return description_.summary; }
  virtual FactorScore compute(const HeroDetail& candidate, const InputPayload& payload,
                              const DraftAnalysis& analysis, const ScoringContext& context) const = 0;

 protected:
  // An empty score carrying this factor's id and label, its reasons to be
  // made in the context's memory.
  FactorScore empty_score(const ScoringContext& context) const {
    return FactorScore{id(), label(), ReasonMap(context.memory), 0.0};
  }
  // The weight of this factor's slider.
  double weight(const InputPayload& payload) const { return slider_weight(payload.sliders[slider_index()]); }
  // Factors are constants, never owned through this interface; so trivially
  // destroyed, they can be made while compiling.
  ~Scorer() = default;

 private:
  FactorDescription description_;
};

}  // namespace draftcore
