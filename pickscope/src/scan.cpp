#include "scan.h"

#include <charconv>
#include <exception>
#include <string_view>
#include <vector>

#include "executable_path.h"
#include "fatal.h"
#include "getdims.h"
#include "hero_matcher.h"
#include "hero_names.h"

namespace pickscope {
namespace {

// The slots' heroes, the names a result line shows.
std::vector<std::string> heroes_of(std::span<const PortraitMatch> slots) {
  std::vector<std::string> heroes;
  for (const PortraitMatch& slot : slots) heroes.push_back(slot.hero);
  return heroes;
}

// The shortest text that reads back as the same double; the scores are
// finite (products of finite distances).
std::string json_number(double value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return {text, written.ptr};
}

// The whole standard output of a scan that ends normally. Fatal errors are
// thrown, so nothing is printed before the scan has succeeded.
std::string scan(WindowSystem& windows, const ScanOptions& options) {
  const std::optional<WindowDims> dims = windows.get_dims(kGameWindowTitle);
  const LayoutTable layout_table = build_layout_table();
  if (!dims) return "windowNotFound\n";

  const std::optional<SelectedLayout> selected = select_layout(layout_table, *dims);
  if (!selected) {
    return "screen size " + std::to_string(dims->height) + "x" + std::to_string(dims->width) +
           " is unsupport\nresolutionUnsupported\n";
  }
  const BarLayout& layout = selected->layout;

  // From the size that selected the row: a rounded 1536 is captured as 1920.
  const CaptureRequest request = capture_request_for(selected->size.width);
  const std::optional<WindowHandle> window = windows.find_game_window(kGameWindowTitle);
  if (!window) throw FatalError("windowNotFound");
  const CapturedPixels capture = windows.capture_window_area(*window, request);
  require_readable_portraits(capture, layout);
  const Image bar = bar_image(capture, layout.bar_height);
  const std::vector<Image> portraits = cut_portraits(bar, layout, 0, "k1");

  LibraryReader library(options.library_path ? LibraryLocation{*options.library_path, std::nullopt}
                                              : default_library_location(executable_path()));
  std::vector<PortraitMatch> slots;
  for (const Image& portrait : portraits) {
    std::optional<PortraitMatch> match = match_portrait(portrait, kColorStripCount, library);
    if (!match) throw FatalError("Failed to get heroes");
    slots.push_back(std::move(*match));
  }
  if (options.on_recognised) options.on_recognised(bar, layout, slots);
  return options.details ? details_line(slots) : result_line(heroes_of(slots));
}

}  // namespace

ScanOptions program_options(int argc, const char* const* argv) {
  ScanOptions options;
  for (int i = 1; i < argc; ++i) options.details = options.details || std::string_view(argv[i]) == "--details";
  return options;
}

std::string details_line(std::span<const PortraitMatch> slots) {
  std::string line = result_line(heroes_of(slots));
  line.pop_back();  // its line feed
  line = "{\"heroes\":" + line + ",\"slots\":[";
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const PortraitMatch& slot = slots[i];
    if (i != 0) line += ',';
    line += "{\"name\":" + json_string(slot.name) + ",\"hero\":" + json_string(slot.hero) +
            ",\"score\":" + json_number(slot.score) + ",\"hashDistance\":" + std::to_string(slot.hash_distance) +
            ",\"colorDistance\":" + json_number(slot.color_distance) + ",\"runnerUp\":";
    line += slot.runner_up ? "{\"hero\":" + json_string(slot.runner_up->hero) +
                                 ",\"score\":" + json_number(slot.runner_up->score) + "}"
                           : "null";
    const std::optional<double> ratio = slot.ratio();
    line += ",\"ratio\":" + (ratio ? json_number(*ratio) : "null");
    line += ",\"verdict\":\"" + std::string(verdict_text(slot.verdict)) + "\"}";
  }
  return line + "]}\n";
}

int run_scan(WindowSystem& windows, const ScanOptions& options, std::ostream& out, std::ostream& err) {
  try {
    const std::string output = scan(windows, options);
    out << output << std::flush;
    if (!out) throw FatalError("Failed to write standard output");
    return 0;
  } catch (const std::exception& error) {
    // FatalError carries the scan's own messages; anything else (a failed
    // allocation, say) ends the run the same way.
    err << "pickscope: " << error.what() << '\n' << std::flush;
    return kFatalExitStatus;
  }
}

}  // namespace pickscope
