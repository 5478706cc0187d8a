// The evaluation result as compact JSON text: the document's shape, written
// with the text primitives of json_text.h.
#pragma once

#include <cstddef>
#include <string>

#include "evaluation/evaluate.h"
#include "evaluation/json_text.h"

namespace draftcore {

// The whole document in one pass, keys in their fixed order, as UTF-8.
std::string write_document(const EvaluationDocument& document);

// Writes the document into `out`, reusing the capacity of its buffers.
// Throws ResultTooLong for a text of more than `longest` code units, with no
// more than about that many written.
void write_document(const EvaluationDocument& document, DocumentText& out, std::size_t longest = kAnyLength);

}  // namespace draftcore
