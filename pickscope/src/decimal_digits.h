// The Unicode decimal-digit class (general category Nd), as regular
// expressions use it for \d.
#pragma once

namespace pickscope {

bool is_decimal_digit(char32_t code_point);

}  // namespace pickscope
