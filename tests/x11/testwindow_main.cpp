// x11-testwindow: shows a PNG in a top-level window until it is ended, for the
// tests that run the Linux programs as separate processes.
//
//   x11-testwindow [--legacy-name] <title> <x> <y> <width> <height> <png|-> <ready file>
//                  [--switch <switch file> <png>...]
//
// Creates <ready file> once the window is shown. With --switch, whenever
// <switch file> appears the window removes it and shows the next picture, as
// a game redraws its bar (the last one stays). The runner ends it by its
// process id; after ten minutes it closes by itself so that nothing outlives
// a run.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lib/test_window.h"

namespace {

pickscope::Image picture_of(std::string_view file) {
  return file == "-" ? pickscope::Image{} : testwindow::load_picture(std::filesystem::path(file));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const bool legacy = !args.empty() && args[0] == "--legacy-name";
  if (legacy) args.erase(args.begin());
  const bool switching = args.size() > 7 && args[7] == "--switch";
  if (args.size() != 7 && !(switching && args.size() >= 10)) {
    std::fputs("usage: x11-testwindow [--legacy-name] <title> <x> <y> <width> <height> <png|-> <ready file> "
               "[--switch <switch file> <png>...]\n",
               stderr);
    return 2;
  }
  try {
    testwindow::TestWindow window({.title = std::string(args[0]),
                                   .x = std::stoi(std::string(args[1])),
                                   .y = std::stoi(std::string(args[2])),
                                   .width = static_cast<std::uint32_t>(std::stoul(std::string(args[3]))),
                                   .height = static_cast<std::uint32_t>(std::stoul(std::string(args[4]))),
                                   .picture = picture_of(args[5]),
                                   .legacy_name_only = legacy});
    std::ofstream(std::string(args[6])).put('\n');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    std::size_t next = 9;  // the next picture to show
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(switching ? 20 : 1000));
      if (switching && next < args.size() && std::filesystem::remove(std::filesystem::path(args[8]))) {
        window.show(picture_of(args[next++]));
      }
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "x11-testwindow: %s\n", error.what());
    return 1;
  }
}
