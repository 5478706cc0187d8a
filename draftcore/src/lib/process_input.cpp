#include "process_input.h"

#include <variant>

#include "evaluation/evaluate.h"
#include "factors/factor_table.h"
#include "input/parse.h"

namespace draftcore {
namespace {

// Evaluates the draft and hands the document to `write`; false, after the one
// diagnostic line, for a malformed draft.
template <class Write>
bool evaluate_text(std::string_view text, const DiagnosticSink& diagnostics, std::size_t longest, Write write) {
  auto parsed = parse_input(text);
  if (auto* error = std::get_if<InputError>(&parsed)) {
    diagnostics("Failed to parse the draft input: " + error->description + "\n");
    return false;
  }
  WarningLog log{{}, diagnostics};
  const EvaluationDocument document = [&] {
    try {
      return evaluate(std::get<InputPayload>(parsed), factor_table(), log, longest);
    } catch (...) {
      log.flush();  // the lines of the lookups made
      throw;
    }
  }();
  log.flush();
  write(document);
  return true;
}

}  // namespace

void process_input(std::string_view text, const DiagnosticSink& diagnostics, DocumentText& out, std::size_t longest) {
  if (!evaluate_text(text, diagnostics, longest,
                     [&](const EvaluationDocument& document) { write_document(document, out, longest); })) {
    out.ascii_room.assign(kParseFailure);
    out.size = kParseFailure.size();
    out.wide = false;
  }
}

std::string process_input(std::string_view text, const DiagnosticSink& diagnostics) {
  std::string out;
  if (!evaluate_text(text, diagnostics, kAnyLength,
                     [&](const EvaluationDocument& document) { out = write_document(document); }))
    out = kParseFailure;
  return out;
}

}  // namespace draftcore
