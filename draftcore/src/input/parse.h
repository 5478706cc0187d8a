// Decoding of the draft description that processInput receives.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "input/records.h"
#include "json_pull.h"

namespace draftcore {

// Why a document is not a draft description, as the reader found it: the
// reason, the place where reading stopped (line and column, byte offset) and
// the path of the value it was reading.
using InputError = json::ParseError;

std::variant<InputPayload, InputError> parse_input(std::string_view text);

}  // namespace draftcore
