// The encodings V8 keeps strings in: Latin-1 for all-ASCII text, else UTF-16;
// and back to UTF-8.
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

// Writes the UTF-8 form of UTF-16 text at `out`, which has room for three
// bytes per code unit (never more are needed); returns the end. A lone
// surrogate becomes U+FFFD, as V8 converts it. `out` may lie in the text's
// own buffer, at least as many bytes before the text as it has units: what
// is written never reaches a unit not yet read.
char* utf16_to_utf8(std::u16string_view utf16, char* out);

}  // namespace draftcore
