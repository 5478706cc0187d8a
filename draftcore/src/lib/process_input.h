// One draft evaluation from input text to output text, independent of the
// JavaScript boundary.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "evaluation/write_document.h"

namespace draftcore {

// What the call returns to JavaScript for a malformed draft.
inline constexpr std::string_view kParseFailure = "Pickerfailure";

// Receives the lines for standard error as they arise, in order, in chunks
// that end at line ends.
using DiagnosticSink = std::function<void(std::string_view)>;

// Parses the draft, evaluates it with the factor table and writes the result
// document into `out`. A malformed draft gives "Pickerfailure" and one
// diagnostic line. Throws only what allocation throws.
void process_input(std::string_view text, const DiagnosticSink& diagnostics, DocumentText& out);

// The same, with the result as UTF-8.
std::string process_input(std::string_view text, const DiagnosticSink& diagnostics);

}  // namespace draftcore
