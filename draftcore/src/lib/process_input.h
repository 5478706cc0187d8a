// One draft evaluation from input text to output text, independent of the
// JavaScript boundary.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>


#include "evaluation/write_document.h"
#include "input/parse.h"

namespace draftcore {

// What the call returns to JavaScript for a malformed draft.
inline constexpr std::string_view kParseFailure = "Pickerfailure";

// Receives the lines for standard error as they arise, in order, in chunks
// that end at line ends.
using DiagnosticSink = std::function<void(std::string_view)>;

// The longest string V8 makes on a 64-bit host (its String::kMaxLength), in
// UTF-16 code units: the longest result a host can take.
inline constexpr std::size_t kLongestHostString = (std::size_t{1} << 29) - 24;

// Parses the draft, evaluates it with the factor table and writes the result
// document into `out`, handing the warning lines to `warnings`. A malformed
// draft gives the reader's error instead, `out` untouched and no line
// written. Throws ResultTooLong, early, when the result would be longer than
// `longest` code units, and otherwise only what allocation throws.
std::optional<InputError> evaluate_draft(std::string_view text, const DiagnosticSink& warnings, DocumentText& out,
                                         std::size_t longest = kLongestHostString);

// The line written for a draft that does not parse.
std::string parse_failure_line(const InputError& error);

// evaluate_draft as processInput gives it: a malformed draft gives
// "Pickerfailure" and its one line among the diagnostics.
void process_input(std::string_view text, const DiagnosticSink& diagnostics, DocumentText& out,
                   std::size_t longest = kLongestHostString);

// The same, with the result as UTF-8.
std::string process_input(std::string_view text, const DiagnosticSink& diagnostics);

}  // namespace draftcore
