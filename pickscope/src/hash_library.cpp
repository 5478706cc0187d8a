/*
 * Parses the library's JSON into entries and decodes base64 hash text into bytes. Parsing stores
 * each hash as text without checking it, so a malformed one surfaces only when decode_hash_text is
 * called on it. Both paths report failure by throwing FatalError.
 */
#include "hash_library.h"

#include <array>

#include "fatal.h"
#include "json_pull.h"
#include "json_record.h"

namespace pickscope {
namespace {

void read_name(json::PullReader& in, ImportedHash& entry) { entry.name = in.string(); }

void read_hash(json::PullReader& in, ImportedHash& entry) { entry.hash = in.string(); }

void read_avg_color(json::PullReader& in, ImportedHash& entry) {
  entry.avg_color.reserve(24);  // the usual eight strips of three colours
  in.u64_array(entry.avg_color);
}

constexpr json::RecordShape<ImportedHash, 3> kEntryShape{
    "struct ImportedHash",
    {{{"name", read_name}, {"hash", read_hash}, {"avg_color", read_avg_color}}},
};

// Value of each base64 symbol of the standard alphabet, -1 for any other byte.
constexpr std::array<signed char, 256> kSymbolValue = [] {
  std::array<signed char, 256> value{};
  // Zero is the value of 'A', so unlisted bytes need a distinct mark. The padding sign '=' stays
  // -1 too and is refused.
  value.fill(-1);
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return value;
}();

[[noreturn]] void fail_rehash(const std::string& fault) { throw FatalError("couldn't re-hash", fault); }

}  // namespace

std::vector<ImportedHash> parse_hash_library(std::string_view text, std::string_view source) {
  try {
    json::PullReader in(text);
    std::vector<ImportedHash> library;
    in.begin_array();
    while (in.next_element()) json::read_record(in, library.emplace_back(), kEntryShape);
    in.finish();
    return library;
  } catch (const json::ParseError& error) {
    // Rethrown as FatalError, so callers handle one exception type for both parsing and decoding.
    throw FatalError("Failed to deserialize",
                     source.empty() ? error.description() : std::string(source) + ": " + error.description());
  }
}

std::vector<std::uint8_t> decode_hash_text(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  decode_hash_text(text, bytes);
  return bytes;
}

void decode_hash_text(std::string_view text, std::vector<std::uint8_t>& bytes) {
  // A lone symbol after the last full group carries fewer than eight bits.
  if (text.size() % 4 == 1) fail_rehash("invalid length " + std::to_string(text.size()));
  // Clearing comes after the length check: a bad length leaves the caller's bytes untouched, while
  // a later bad symbol leaves those decoded so far.
  bytes.clear();
  bytes.reserve(text.size() * 6 / 8);
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    signed char value = kSymbolValue[static_cast<unsigned char>(text[i])];
    if (value < 0)
      fail_rehash("invalid symbol " + std::to_string(static_cast<unsigned char>(text[i])) + " at offset " +
                  std::to_string(i));
    // Each symbol appends six bits, and a byte leaves from the top once eight are present. "TWE"
    // has values 19, 22 and 4: the first two symbols give 0x4D with four bits kept, the third
    // gives 0x61 with two zero bits left.
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> bit_count));
      // Drops the bits just written, so at most six carry over and the final test sees only unused
      // ones.
      bits &= (1u << bit_count) - 1;
    }
  }
  // What is left are the unused low bits of the last symbol.
  if (bits != 0)
    fail_rehash("non-zero unused bits in the last symbol at offset " + std::to_string(text.size() - 1));
}

}  // namespace pickscope
