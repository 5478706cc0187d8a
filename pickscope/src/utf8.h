// UTF-8 and UTF-16 checks, UTF-8 decoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace pickscope {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// UTF-16 (Windows' wide text) without unpaired surrogates, the only way it
// can fail to be Unicode.
bool is_valid_utf16(std::wstring_view text);

// A code point and the byte offset where its encoding starts.
struct CodePointAt {
  char32_t code_point = 0;
  std::size_t offset = 0;
};

// The code points of the text, or nothing when it is not well-formed UTF-8.
std::optional<std::vector<CodePointAt>> decode_utf8(std::string_view text);

}  // namespace pickscope
