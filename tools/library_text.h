// Writing hash library entries.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "hero_matcher.h"

namespace pickscope {

// Standard base64 without padding, the form the library stores hashes in.
std::string encode_hash_text(std::span<const std::uint8_t> bytes);

// One library entry as a compact JSON object:
// {"name":"...","hash":"...","avg_color":[...]}.
std::string library_entry(std::string_view name, const Fingerprint& fingerprint);

}  // namespace pickscope
