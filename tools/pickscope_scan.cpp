// pickscope-scan: runs the scanner's main flow on a stored capture.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "annotate.h"
#include "fatal.h"
#include "png.h"
#include "png_read.h"
#include "scan.h"
#include "stored_window.h"
#include "tool_support.h"

namespace pickscope {
namespace {

constexpr std::string_view kTool = "pickscope-scan";
constexpr std::string_view kUsage =
    "Usage: pickscope-scan CAPTURE.png WIDTHxHEIGHT [--library FILE] [--details] [--annotate OUT.png]\n"
    "       pickscope-scan --sizes\n"
    "\n"
    "Scans CAPTURE.png as the game window measured at WIDTH x HEIGHT: the capture is\n"
    "the picture's top-left corner (a full screenshot works too). Prints what\n"
    "pickscope would print, exits with its status and writes its PNG files into\n"
    "the working directory.\n"
    "\n"
    "  --library FILE      the hash library to use instead of hashes.json beside\n"
    "                      this program or in the working directory\n"
    "  --details           prints what pickscope --details prints: the names and\n"
    "                      each slot's match, runner-up and verdict as JSON\n"
    "  --annotate OUT.png  also writes the bar with the ten cuts outlined and the\n"
    "                      recognised names below them; unsure slots are outlined\n"
    "                      red and marked \"?\", empty ones grey and \"(empty)\"\n"
    "  --sizes             prints the supported window sizes, one per line\n"
    "  --help              shows this text\n";

// Accepts a text only if it is a number to its last character: "1080p" stops at the "p" and gives
// nothing, as do an empty text, a leading "+" and a value too large for 32 bits. A leading "-" is
// accepted.
std::optional<std::int32_t> parse_int(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "1920x1080" to (1920, 1080); signed, so that odd measurements can be tried.
std::optional<std::pair<std::int32_t, std::int32_t>> parse_size(std::string_view text) {
  // Splits at the first "x". In "1920x1080x2" the second part is "1080x2", which parse_int
  // refuses.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = parse_int(text.substr(0, x));
  const auto height = parse_int(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return std::pair{*width, *height};
}

// The layout table's window sizes, by width and then height.
void print_sizes() {
  std::vector<std::pair<std::int32_t, std::int32_t>> sizes;
  for (const auto& row : build_layout_table()) {
    // A key that does not parse as a size is left out of the list.
    if (const auto size = parse_size(row.first)) sizes.push_back(*size);
  }
  // Sorts numbers, not text: as text, "800x600" would come after "1920x1080".
  std::sort(sizes.begin(), sizes.end());
  for (const auto& [width, height] : sizes) std::cout << width << 'x' << height << '\n';
}

// Arguments are handled from left to right, and --help or --sizes acts as soon as it is reached,
// whatever stands before or after it. The capture is read only once the whole command line has
// been accepted.
int run(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  ScanOptions options;
  std::optional<std::filesystem::path> annotate_path;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (args[i] == "--sizes") {
      print_sizes();
      return 0;
    }
    if (args[i] == "--details") {
      options.details = true;
    } else if (args[i] == "--library" || args[i] == "--annotate") {
      if (i + 1 == args.size()) return usage_error(kTool, args[i] + " needs a file name", kUsage);
      // A reference to one of the two optionals, so the assignment below changes the option
      // itself. It is chosen before `i` moves on to the value; a repeated option overwrites the
      // earlier value.
      auto& target = args[i] == "--library" ? options.library_path : annotate_path;
      target = std::filesystem::path(args[++i]);
    } else {
      // A misspelt option lands here as well: "a.png 800x600 --detail" gives three positionals and
      // is refused below.
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return usage_error(kTool, "expected CAPTURE.png and WIDTHxHEIGHT", kUsage);
  const auto size = parse_size(positional[1]);
  if (!size) return usage_error(kTool, "size must be WIDTHxHEIGHT, like 1920x1080: " + positional[1], kUsage);

  std::string error;
  std::optional<Image> capture = read_png(positional[0], error);
  if (!capture) {
    // The command line was understood: one line says what is wrong with the file.
    std::cerr << kTool << ": " << positional[0] << ": " << error << '\n';
    return kUsageExitStatus;
  }

  if (annotate_path) {
    // Captures `annotate_path` by reference, which holds because run_scan is called before this
    // function returns. Without --annotate the callback is left as ScanOptions sets it up.
    options.on_recognised = [&](const Image& bar, const BarLayout& layout, std::span<const PortraitMatch> slots) {
      write_png(*annotate_path, annotate_bar(bar, layout, slots));
    };
  }
  // Measured at 96 DPI, the window's size is its restored rectangle's own.
  StoredWindowSystem windows(StoredWindow{{0, 0, size->first, size->second}, 96, std::move(*capture)});
  // The picture has been moved into `windows`, so `capture` must not be used from here on. The
  // window's size comes from the argument; nothing in this function compares it with the
  // picture's.
  return run_scan(windows, options, std::cout, std::cerr);
}

}  // namespace
}  // namespace pickscope

int main(int argc, char** argv) {
  pickscope::use_binary_standard_output();
  // An exception that escapes gives kFatalExitStatus, not the status 2 used for a bad command line
  // or capture.
  return pickscope::run_guarded(pickscope::kTool, pickscope::kFatalExitStatus,
                                [&] { return pickscope::run({argv + 1, argv + argc}); });
}
