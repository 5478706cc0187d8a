// The encodings V8 keeps strings in: Latin-1 for all-ASCII text, else UTF-16.
#pragma once

#include <cstddef>
#include <string_view>

namespace draftcore {

// Whether every byte is ASCII, so the text is also valid Latin-1.
bool is_ascii(std::string_view text);

// The count of UTF-16 code units of valid UTF-8 text.
std::size_t utf16_length(std::string_view utf8);

// Writes the UTF-16 form of valid UTF-8 text at `out`, which has room for
// utf8.size() code units (never more are needed); returns the end.
char16_t* utf8_to_utf16(std::string_view utf8, char16_t* out);

}  // namespace draftcore
