/*
 * Runs a draft through parsing, evaluation and writing, with the shared steps in one template and
 * the form of the output left to its `write` callback. The process_input overloads turn a parse
 * error into a fixed result text plus one diagnostic line, while exceptions pass through to the
 * caller.
 */
#include "process_input.h"

#include <variant>

#include "evaluation/evaluate.h"
#include "factors/factor_table.h"

namespace draftcore {
namespace {

// Evaluates the draft and hands the document to `write`; the reader's error,
// with nothing written, for a malformed draft.
template <class Write>
std::optional<InputError> evaluate_text(std::string_view text, const DiagnosticSink& warnings, std::size_t longest,
                                        Write write) {
  auto parsed = parse_input(text);
  if (auto* error = std::get_if<InputError>(&parsed)) return std::move(*error);
  WarningLog log{{}, warnings};
  // Called on the spot, so that `document` can be const while the catch covers evaluate() alone.
  const EvaluationDocument document = [&] {
    try {
      return evaluate(std::get<InputPayload>(parsed), factor_table(), log, longest);
    } catch (...) {
      log.flush();  // the lines of the lookups made
      throw;
    }
  }();
  // Comes before writing, so the warnings are handed on even when `write` throws because the
  // result is too long.
  log.flush();
  write(document);
  return std::nullopt;
}

}  // namespace

std::optional<InputError> evaluate_draft(std::string_view text, const DiagnosticSink& warnings, DocumentText& out,
                                         std::size_t longest) {
  return evaluate_text(text, warnings, longest,
                       [&](const EvaluationDocument& document) { write_document(document, out, longest); });
}

std::string parse_failure_line(const InputError& error) {
  return "Failed to parse the draft input: " + error.description() + "\n";
}

void process_input(std::string_view text, const DiagnosticSink& diagnostics, DocumentText& out, std::size_t longest) {
  if (const std::optional<InputError> error = evaluate_draft(text, diagnostics, out, longest)) {
    diagnostics(parse_failure_line(*error));
    out.ascii_room.assign(kParseFailure);
    out.size = kParseFailure.size();
    // `out` may be a reused buffer still marked wide by an earlier result; left so, its reader
    // would look for the 13 characters in utf16_room.
    out.wide = false;
  }
}

std::string process_input(std::string_view text, const DiagnosticSink& diagnostics) {
  std::string out;
  if (const std::optional<InputError> error = evaluate_text(
          text, diagnostics, kAnyLength, [&](const EvaluationDocument& document) { out = write_document(document); })) {
    diagnostics(parse_failure_line(*error));
    out = kParseFailure;
  }
  return out;
}

}  // namespace draftcore
