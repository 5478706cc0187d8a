// Turning library names into hero names, and the result line of a scan.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pickscope {

// Drops one trailing ".png", then a trailing "-" followed by decimal digits
// (any Unicode decimal digits): "axe-2.png" gives "axe".
std::string clean_hero_name(std::string_view library_name);

// The text as a JSON string: quotation mark and backslash escaped, control
// characters as \b \t \n \f \r or \u00XX, everything else unchanged.
std::string json_string(std::string_view text);

// The names as a compact JSON array followed by a line feed.
std::string result_line(std::span<const std::string> names);

}  // namespace pickscope
