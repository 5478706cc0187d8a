// Runs the engine on one draft file a number of times, for profilers: under
// callgrind, `--toggle-collect='draftcore::process_input*'` counts the
// engine's own instructions, without reading the file or starting up.
//
// Usage: draftcore-profile DRAFT.json [CALLS]
// Writes the result's length and encoding once, to check the run.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "process_input.h"

int main(int argc, char** argv) {
  const bool help = argc == 2 && std::string_view(argv[1]) == "--help";
  if (help || argc < 2 || argc > 3) {
    std::fprintf(help ? stdout : stderr, "usage: draftcore-profile DRAFT.json [CALLS]\n");
    return help ? 0 : 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "draftcore-profile: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string text = bytes.str();
  const int calls = argc == 3 ? std::atoi(argv[2]) : 1;

  draftcore::DocumentText out;
  const auto ignore = [](std::string_view) {};
  for (int i = 0; i < calls; ++i) draftcore::process_input(text, ignore, out);
  std::printf("%d calls; result: %zu %s\n", calls, out.size, out.wide ? "UTF-16 code units" : "ASCII bytes");
  return 0;
}
