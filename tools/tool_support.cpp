/*
 * Switches standard output to binary mode on Windows, doing nothing elsewhere, and reports
 * command-line mistakes on standard error.
 */
#include "tool_support.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace pickscope {

void use_binary_standard_output() {
#ifdef _WIN32
  // Affects later writes only, so it must precede any output.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

int usage_error(std::string_view tool, std::string_view problem, std::string_view usage) {
  std::cerr << tool << ": " << problem << "\n\n" << usage;
  return kUsageExitStatus;
}

}  // namespace pickscope
