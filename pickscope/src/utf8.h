// UTF-8 checks and decoding.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace pickscope {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// A code point and the byte offset where its encoding starts.
struct CodePointAt {
  char32_t code_point = 0;
  std::size_t offset = 0;
};

// The code points of the text, or nothing when it is not well-formed UTF-8.
std::optional<std::vector<CodePointAt>> decode_utf8(std::string_view text);

}  // namespace pickscope
