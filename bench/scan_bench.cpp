// Times one scan of the 3840x2160 example capture against a 1,000-entry hash
// library, stage by stage, and the whole scan as pickscope-scan runs it, with
// and without the detailed result.
//
// Usage: pickscope-scan-bench [EXAMPLES_DIR] [RUNS]
// EXAMPLES_DIR defaults to the source tree's examples/scanner.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "file_io.h"
#include "hero_matcher.h"
#include "library_text.h"
#include "png_read.h"
#include "scan.h"
#include "stored_window.h"

namespace pickscope {
namespace {

// Counts the examples too: with 10 of them, 990 fillers are made.
constexpr std::size_t kLibrarySize = 1000;
// Names the capture file, selects the layout and labels the report. The literal 3840 and 2160 in
// run() have to change along with it.
constexpr char kSize[] = "3840x2160";

// The example library's entries after filler entries of random fingerprints,
// so that every match walks the whole library.
std::string thousand_entry_library(const std::filesystem::path& example_library) {
  const std::vector<ImportedHash> examples = load_hash_library({example_library, std::nullopt});
  std::mt19937 random(2024);
  std::string text = "[\n";
  for (std::size_t i = 0; i + examples.size() < kLibrarySize; ++i) {
    Fingerprint filler;
    for (auto& byte : filler.hash) byte = static_cast<std::uint8_t>(random());
    for (int c = 0; c < 24; ++c) filler.avg_color.push_back(random() % 256);
    text += library_entry("filler" + std::to_string(i) + ".png", filler) + ",\n";  // each a hero of its own
  }
  for (std::size_t i = 0; i < examples.size(); ++i) {
    text += "{\"name\":\"" + examples[i].name + "\",\"hash\":\"" + examples[i].hash + "\",\"avg_color\":[";
    for (std::size_t c = 0; c < examples[i].avg_color.size(); ++c) {
      if (c != 0) text += ',';
      text += std::to_string(examples[i].avg_color[c]);
    }
    text += i + 1 < examples.size() ? "]},\n" : "]}\n]\n";
  }
  return text;
}

// The median and the fastest time of several calls, in milliseconds.
struct Timing {
  double median;
  double fastest;
};

// The median and the fastest of `times`.
Timing summarize(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front()};
}

// The time of one call, in milliseconds.
double time_once(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The timing of `runs` calls one after another.
Timing time_runs(std::size_t runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (std::size_t i = 0; i < runs; ++i) times.push_back(time_once(work));
  return summarize(std::move(times));
}

int run(const std::filesystem::path& examples, std::size_t runs) {
  std::string error;
  const std::optional<Image> capture = read_png(examples / "captures" / (std::string(kSize) + ".png"), error);
  if (!capture) {
    std::cerr << "pickscope-scan-bench: " << error << '\n';
    return 1;
  }
  // In memory where the system offers it: the scan's own work is what is
  // timed, not the disk's write-back of the previous run's files.
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  const std::filesystem::path scratch = base / ("pickscope-scan-bench-" + std::to_string(std::random_device()()));
  std::filesystem::create_directories(scratch);
  std::filesystem::current_path(scratch);
  const std::string library_text = thousand_entry_library(examples / "hashes.json");
  if (write_file("hashes.json", {reinterpret_cast<const std::uint8_t*>(library_text.data()), library_text.size()})) {
    std::cerr << "pickscope-scan-bench: cannot write the library\n";
    return 1;
  }
  const LibraryLocation library{"hashes.json", std::nullopt};

  // The stages, as the scan runs them.
  const BarLayout layout = *find_layout(build_layout_table(), kSize);
  const Image bar = bar_image({capture->width, 200, crop(*capture, {0, 0, 3840, 200}).rgba}, layout.bar_height);
  const std::vector<Image> portraits = cut_portraits(bar, layout, 0, "k1");
  const std::vector<ImportedHash> loaded = load_hash_library(library);
  const std::vector<std::string> heroes = entry_heroes(loaded);
  std::vector<Fingerprint> prints(portraits.size());
  // As a scan loads it: once per portrait, through one reader per scan.
  const Timing loads = time_runs(runs, [&] {
    LibraryReader reader(library);
    for (std::size_t i = 0; i < portraits.size(); ++i) reader.load();
  });
  const Timing fingerprints = time_runs(runs, [&] {
    for (std::size_t i = 0; i < portraits.size(); ++i) prints[i] = fingerprint(portraits[i], kColorStripCount);
  });
  const Timing matching = time_runs(runs, [&] {
    for (const Fingerprint& print : prints) best_match(loaded, heroes, print);
  });
  const Timing png_writes = time_runs(runs, [&] { cut_portraits(bar, layout, 0, "k1"); });

  StoredWindowSystem windows(StoredWindow{{0, 0, 3840, 2160}, 96, *capture});
  std::string output;
  const auto whole_scan = [&](bool details) {
    ScanOptions options{"hashes.json", {}};
    options.details = details;
    std::ostringstream out, err;
    run_scan(windows, options, out, err);
    output = out.str() + err.str();
  };
  // Alternating, so that both see the same state of the machine.
  std::vector<double> plain_times, detailed_times;
  for (std::size_t i = 0; i < runs; ++i) {
    for (const bool details : {false, true})
      (details ? detailed_times : plain_times).push_back(time_once([&] { whole_scan(details); }));
  }
  const Timing whole = summarize(std::move(plain_times));
  const Timing detailed = summarize(std::move(detailed_times));

  std::printf("pickscope-scan %s with a %zu-entry library, %zu runs in %s: median / fastest, ms\n", kSize,
              loaded.size(), runs, base.string().c_str());
  std::printf("  10 library loads  %7.3f / %7.3f\n", loads.median, loads.fastest);
  std::printf("  10 fingerprints   %7.3f / %7.3f\n", fingerprints.median, fingerprints.fastest);
  std::printf("  10 matchings      %7.3f / %7.3f\n", matching.median, matching.fastest);
  std::printf("  12 PNG writes     %7.3f / %7.3f\n", png_writes.median, png_writes.fastest);
  std::printf("  whole scan        %7.3f / %7.3f\n", whole.median, whole.fastest);
  std::printf("  with --details    %7.3f / %7.3f  (%+.1f %% on the median)\n", detailed.median, detailed.fastest,
              100.0 * (detailed.median / whole.median - 1.0));
  std::printf("  detailed result: %s", output.c_str());

  std::filesystem::current_path(examples);
  std::filesystem::remove_all(scratch);
  return 0;
}

}  // namespace
}  // namespace pickscope

int main(int argc, char** argv) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  const bool help = first == "--help" || first == "-h";
  const std::string runs_text = argc > 2 ? argv[2] : "200";
  // The order matters: at most nine characters, all digits, are let through to std::stoul, so it
  // can neither throw nor accept a sign or a space. "000" passes those checks and fails the last.
  const bool runs_valid = !runs_text.empty() && runs_text.size() < 10 &&
                          std::all_of(runs_text.begin(), runs_text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                          std::stoul(runs_text) > 0;
  if (help || argc > 3 || !runs_valid) {
    std::fprintf(help ? stdout : stderr,
                 "usage: pickscope-scan-bench [EXAMPLES_DIR] [RUNS]\n"
                 "  EXAMPLES_DIR  default: the source tree's examples/scanner\n"
                 "  RUNS          timed scans, a whole number of at least 1 (default 200)\n");
    return help ? 0 : 2;
  }
  const std::filesystem::path examples = argc > 1 ? std::filesystem::path(argv[1]) : PICKSCOPE_EXAMPLES_DIR;
  // Made absolute before run() changes the current directory, or a relative argument would stop
  // resolving.
  return pickscope::run(std::filesystem::absolute(examples), std::stoul(runs_text));
}
