// One scan of the draft screen: find and measure the game window, capture its
// top bar, cut out the ten portraits, recognise them and print the names.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "hero_matcher.h"
#include "image_ops.h"
#include "layout_table.h"
#include "platform.h"

namespace pickscope {

inline constexpr std::string_view kGameWindowTitle = "Dota 2";

// What the maintainer tools vary; `pickscope` itself runs with the defaults.
struct ScanOptions {
  // The hash library to read instead of looking beside the executable and in
  // the working directory.
  std::optional<std::filesystem::path> library_path;
  // Called after the ten portraits were recognised, before the result is
  // written, with the bar image, its layout row and the ten matches.
  std::function<void(const Image& bar, const BarLayout& layout, std::span<const PortraitMatch> slots)> on_recognised;
  // The result as one JSON document with each slot's match and verdict
  // (details_line) instead of the array of names.
  bool details = false;
};

// What pickscope reads of its command line: "--details" asks for the
// detailed result; every other argument is ignored.
ScanOptions program_options(int argc, const char* const* argv);

// The detailed result of a scan, one line: {"heroes":[the ten names],
// "slots":[per slot: "name", "hero", "score", "hashDistance",
// "colorDistance", "runnerUp" ({"hero","score"} or null), "ratio" (or null),
// "verdict"]}.
std::string details_line(std::span<const PortraitMatch> slots);

// Runs one scan: writes the outcome to `out`, diagnostics to `err`, PNG files
// into the working directory; returns the exit status (0 or 101).
int run_scan(WindowSystem& windows, const ScanOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pickscope
