// What the scanner's maintainer tools have in common at their edges.
#pragma once

#include <string_view>

namespace pickscope {

// Exit status of a command line that cannot be understood.
inline constexpr int kUsageExitStatus = 2;

// Standard output carries "\n" unchanged on every system (Windows would
// otherwise write "\r\n").
void use_binary_standard_output();

// Writes "<tool>: <problem>", then the usage text, to standard error and
// gives kUsageExitStatus.
int usage_error(std::string_view tool, std::string_view problem, std::string_view usage);

}  // namespace pickscope
