// What the scanner's maintainer tools have in common at their edges.
#pragma once

#include <exception>
#include <iostream>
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

// Runs the tool's body; an exception it lets through (a failed allocation,
// say) becomes "<tool>: <message>" on standard error and `failure_status`
// rather than an abort. A body that succeeded but whose output did not reach
// standard output (a full disk, a closed pipe) fails the same way, so that a
// script reading that output does not take nothing for the result.
template <class Run>
int run_guarded(std::string_view tool, int failure_status, Run&& run) {
  try {
    const int status = run();
    if (status == 0 && !std::cout.flush()) {
      std::cerr << tool << ": Failed to write standard output\n" << std::flush;
      return failure_status;
    }
    return status;
  } catch (const std::exception& error) {
    std::cerr << tool << ": " << error.what() << '\n' << std::flush;
    return failure_status;
  }
}

}  // namespace pickscope
