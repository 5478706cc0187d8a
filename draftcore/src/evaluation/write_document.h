// The evaluation result as compact JSON text.
#pragma once

#include <string>
#include <string_view>

#include "evaluation/evaluate.h"

namespace draftcore {

// The whole document in one pass, keys in their fixed order.
std::string write_document(const EvaluationDocument& document);

// A real in the shortest form that reads back exactly: 3 -> "3.0",
// 0.00012 -> "0.00012", 1e21 -> "1e21"; not finite -> "null".
void append_json_number(std::string& out, double v);

// A string between quotation marks; only '"', '\\' and control characters are
// escaped.
void append_json_string(std::string& out, std::string_view s);

}  // namespace draftcore
