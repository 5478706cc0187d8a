// Decoding of the draft description that processInput receives.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "input/records.h"

namespace draftcore {

// Why a document is not a draft description: the reason, then the line and
// column where reading stopped.
struct InputError {
  std::string description;
};

std::variant<InputPayload, InputError> parse_input(std::string_view text);

}  // namespace draftcore
