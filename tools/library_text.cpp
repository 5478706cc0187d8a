/*
 * Writes a fingerprint as one JSON object, with the hash bytes packed into base64 text that needs
 * no JSON escaping.
 */
#include "library_text.h"

#include "hero_names.h"

namespace pickscope {

std::string encode_hash_text(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::uint32_t bits = 0;
  int bit_count = 0;
  for (const std::uint8_t byte : bytes) {
    bits = (bits << 8) | byte;
    bit_count += 8;
    // Zero, two or four bits are left over after each byte; the mask hides those already written.
    // The single byte 0xFF gives 63 ("/"), then its last two bits become 110000 = 48 ("w").
    while (bit_count >= 6) {
      bit_count -= 6;
      text += kAlphabet[(bits >> bit_count) & 0x3F];
    }
  }
  // The last symbol's unused low bits are zero.
  if (bit_count > 0) text += kAlphabet[(bits << (6 - bit_count)) & 0x3F];
  return text;
}

std::string library_entry(std::string_view name, const Fingerprint& fingerprint) {
  std::string entry = "{\"name\":" + json_string(name) + ",\"hash\":\"" + encode_hash_text(fingerprint.hash) +
                      "\",\"avg_color\":[";
  for (std::size_t i = 0; i < fingerprint.avg_color.size(); ++i) {
    if (i != 0) entry += ',';
    entry += std::to_string(fingerprint.avg_color[i]);
  }
  return entry + "]}";
}

}  // namespace pickscope
