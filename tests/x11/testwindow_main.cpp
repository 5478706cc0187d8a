// x11-testwindow: shows a PNG in a top-level window until it is ended, for the
// tests that run the Linux programs as separate processes.
//
//   x11-testwindow [--legacy-name] <title> <x> <y> <width> <height> <png|-> <ready file>
//
// Creates <ready file> once the window is shown. The runner ends it by its
// process id; after ten minutes it closes by itself so that nothing outlives
// a run.
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "png_read.h"
#include "test_window.h"

int main(int argc, char** argv) {
  const bool legacy = argc > 1 && std::string_view(argv[1]) == "--legacy-name";
  char** args = argv + (legacy ? 2 : 1);
  if (argc - (legacy ? 2 : 1) != 7) {
    std::fputs("usage: x11-testwindow [--legacy-name] <title> <x> <y> <width> <height> <png|-> <ready file>\n",
               stderr);
    return 2;
  }
  try {
    pickscope::Image picture;
    if (std::string_view(args[5]) != "-") {
      std::string error;
      auto read = pickscope::read_png(args[5], error);
      if (!read) throw std::runtime_error(error);
      picture = std::move(*read);
    }
    const x11test::TestWindow window({args[0], std::stoi(args[1]), std::stoi(args[2]),
                                      static_cast<std::uint32_t>(std::stoul(args[3])),
                                      static_cast<std::uint32_t>(std::stoul(args[4])), std::move(picture), legacy});
    std::ofstream(args[6]).put('\n');
    std::this_thread::sleep_for(std::chrono::minutes(10));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "x11-testwindow: %s\n", error.what());
    return 1;
  }
}
