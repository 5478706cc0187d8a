#include "scan.h"

#include <exception>
#include <vector>

#include "executable_path.h"
#include "fatal.h"
#include "getdims.h"
#include "hero_matcher.h"
#include "hero_names.h"

namespace pickscope {
namespace {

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
  std::vector<std::string> names;
  for (const Image& portrait : portraits) {
    const std::optional<PortraitMatch> match = match_portrait(portrait, kColorStripCount, library);
    if (!match) throw FatalError("Failed to get heroes");
    names.push_back(clean_hero_name(match->name));
  }
  if (options.on_recognised) options.on_recognised(bar, layout, names);
  return result_line(names);
}

}  // namespace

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
