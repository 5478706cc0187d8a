// The encodings V8 keeps strings in: Latin-1 for all-ASCII text, else UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace draftcore {

// Whether every byte is ASCII, so the text is also valid Latin-1.
bool is_ascii(std::string_view text);

// The UTF-16 form of valid UTF-8 text.
std::u16string utf8_to_utf16(std::string_view utf8);

}  // namespace draftcore
