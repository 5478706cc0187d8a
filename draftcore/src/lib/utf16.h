// Converting the result text for hand-over to JavaScript.
#pragma once

#include <string>
#include <string_view>

namespace draftcore {

// Whether every byte is ASCII, so the text is also valid Latin-1.
bool is_ascii(std::string_view text);

// The UTF-16 form of valid UTF-8 text.
std::u16string utf8_to_utf16(std::string_view utf8);

}  // namespace draftcore
