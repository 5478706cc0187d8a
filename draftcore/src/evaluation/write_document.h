// The evaluation result as compact JSON text.
#pragma once

#include <string>
#include <string_view>

#include "evaluation/evaluate.h"

namespace draftcore {

// The whole document in one pass, keys in their fixed order, as UTF-8.
std::string write_document(const EvaluationDocument& document);

// The document's text in the form V8 keeps strings: one byte per character
// when all of it is ASCII, else UTF-16 code units. Handed to the host as is.
// The buffers are reused from call to call and keep all the room they were
// given as their size, so that writing into them again never clears them
// first; the text is their first `size` units, the rest leftovers.
struct DocumentText {
  std::string ascii_room;
  std::u16string utf16_room;
  std::size_t size = 0;
  bool wide = false;

  std::string_view ascii() const { return {ascii_room.data(), size}; }      // the text when !wide
  std::u16string_view utf16() const { return {utf16_room.data(), size}; }  // the text when wide
};

// Writes the document into `out`, reusing the capacity of its buffers.
// Throws ResultTooLong for a text of more than `longest` code units, with no
// more than about that many written.
void write_document(const EvaluationDocument& document, DocumentText& out, std::size_t longest = kAnyLength);

// A real in the shortest form that reads back exactly: 3 -> "3.0",
// 0.00012 -> "0.00012", 1e21 -> "1e21"; not finite -> "null".
void append_json_number(std::string& out, double v);

// A string between quotation marks; only '"', '\\' and control characters are
// escaped.
void append_json_string(std::string& out, std::string_view s);

}  // namespace draftcore
