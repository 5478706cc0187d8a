#include "process_input.h"

#include <variant>

#include "evaluation/evaluate.h"
#include "evaluation/write_document.h"
#include "factors/factor_table.h"
#include "input/parse.h"

namespace draftcore {

ProcessResult process_input(std::string_view text) {
  auto parsed = parse_input(text);
  if (auto* error = std::get_if<InputError>(&parsed))
    return {std::string(kParseFailure), "Failed to parse the draft input: " + error->description + "\n"};

  const InputPayload& payload = std::get<InputPayload>(parsed);
  WarningLog log;
  const EvaluationDocument document = evaluate(payload, factor_table(), log);
  return {write_document(document), std::move(log.text)};
}

}  // namespace draftcore
