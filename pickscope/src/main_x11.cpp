// pickscope on an X11 desktop: the same scan (scan.cpp), output and exit
// statuses as on Windows (main.cpp), over the X11 window system
// (x11_system.cpp).
#include <csignal>
#include <iostream>

#include "scan.h"
#include "x11_system.h"

int main(int argc, char** argv) {
  // A closed standard output is then a failed write (status 101), not a
  // silent death.
  std::signal(SIGPIPE, SIG_IGN);
  pickscope::X11System desktop;
  return pickscope::run_scan(desktop, pickscope::program_options(argc, argv), std::cout, std::cerr);
}
