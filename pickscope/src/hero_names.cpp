/*
 * Turns library names into hero names and writes a list of names as one line of JSON. result_line
 * quotes each name through json_string; clean_hero_name is independent of both, so names are
 * expected to be cleaned beforehand.
 */
#include "hero_names.h"

#include "decimal_digits.h"
#include "utf8.h"

namespace pickscope {

std::string clean_hero_name(std::string_view library_name) {
  std::string_view name = library_name;
  if (name.ends_with(".png")) name.remove_suffix(4);
  const auto code_points = decode_utf8(name);
  // Text that does not decode loses its ".png" but keeps any number suffix.
  if (!code_points) return std::string(name);
  // Walk back over the trailing digits; they are a suffix only behind a hyphen.
  auto digits = code_points->end();
  while (digits != code_points->begin() && is_decimal_digit(std::prev(digits)->code_point)) --digits;
  // For "axe-2" the walk stops at the 2 and the cut falls on the hyphen, leaving "axe"; "axe2" and
  // "123" stay whole.
  if (digits != code_points->end() && digits != code_points->begin() && std::prev(digits)->code_point == U'-') {
    name = name.substr(0, std::prev(digits)->offset);
  }
  return std::string(name);
}

std::string json_string(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\b': quoted += "\\b"; break;
      case '\t': quoted += "\\t"; break;
      case '\n': quoted += "\\n"; break;
      case '\f': quoted += "\\f"; break;
      case '\r': quoted += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          quoted += "\\u00";
          quoted += kHex[c >> 4];
          quoted += kHex[c & 0xF];
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  return quoted;
}

std::string result_line(std::span<const std::string> names) {
  std::string line = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != 0) line += ',';
    line += json_string(names[i]);
  }
  line += "]\n";
  return line;
}

}  // namespace pickscope
