// One draft evaluation from input text to output text, independent of the
// JavaScript boundary.
#pragma once

#include <string>
#include <string_view>

namespace draftcore {

// What the call returns to JavaScript.
inline constexpr std::string_view kParseFailure = "Pickerfailure";

struct ProcessResult {
  std::string output;       // the result document, or "Pickerfailure"
  std::string diagnostics;  // lines for standard error, in order
};

// Parses the draft, evaluates it with the factor table and writes the result
// document. A malformed draft gives "Pickerfailure" and one diagnostic line.
ProcessResult process_input(std::string_view text);

}  // namespace draftcore
