// The hash library's entries and the decoding of their text forms. Finding
// and loading the file is hero_matcher.h's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pickscope {

// One library entry: a reference picture's name and fingerprint.
struct ImportedHash {
  std::string name;
  std::string hash;                     // base64 of the 8-byte block hash, unpadded
  std::vector<std::uint64_t> avg_color; // mean R, G, B per colour strip
};

// Parses the library text (a JSON array of entries, each an object with "name",
// "hash" and "avg_color", or a three-element array in that order). Throws
// FatalError("Failed to deserialize", description with line and column),
// the description after `source` (the file's path) when one is given.
std::vector<ImportedHash> parse_hash_library(std::string_view text, std::string_view source = {});

// Decodes strict unpadded standard base64. Throws
// FatalError("couldn't re-hash", the kind of fault).
std::vector<std::uint8_t> decode_hash_text(std::string_view text);
// The same into `bytes`, replacing its content and reusing its storage.
void decode_hash_text(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace pickscope
