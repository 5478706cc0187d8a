// pickscope: prints the ten heroes shown in the top bar of the game's draft
// screen as a JSON array, or "windowNotFound", or the unsupported-size lines.
// A fatal error prints its message on standard error and exits with 101.
// "--details" prints the result with each slot's match and verdict instead.
// The scan itself is scan.cpp, the same on every platform; this file only
// sets up the Windows streams and window system (windows_system.cpp).
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "scan.h"
#include "windows_system.h"

int main(int argc, char** argv) {
  // The host reads lines ending in "\n" alone, so no CR may be added.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  pickscope::WindowsSystem windows;
  return pickscope::run_scan(windows, pickscope::program_options(argc, argv), std::cout, std::cerr);
}
