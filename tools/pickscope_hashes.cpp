// pickscope-hashes: makes hash library entries from reference portraits.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "fatal.h"
#include "file_io.h"
#include "hero_matcher.h"
#include "library_text.h"
#include "png_read.h"
#include "tool_support.h"

namespace pickscope {
namespace {

constexpr std::string_view kTool = "pickscope-hashes";
constexpr std::string_view kUsage =
    "Usage:\n"
    "  pickscope-hashes fingerprint FILE.png...\n"
    "      Prints one hash library entry per picture, named by its file name:\n"
    "      {\"name\":\"<file name>\",\"hash\":\"<base64>\",\"avg_color\":[24 numbers]}\n"
    "  pickscope-hashes build DIR -o hashes.json\n"
    "      Writes a hash library with an entry for every PNG file in DIR, in\n"
    "      file-name order. Nothing is written if any of them cannot be read.\n"
    "  pickscope-hashes --help\n";

// The library entry for one picture file, or the reason it cannot be made.
struct EntryResult {
  std::string entry;
  std::string error;
};

// File names are stored as UTF-8, whatever the system's own encoding.
std::string utf8_file_name(const std::filesystem::path& file) {
  const std::u8string name = file.filename().u8string();
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

EntryResult entry_for(const std::filesystem::path& file) {
  std::string error;
  const std::optional<Image> picture = read_png(file, error);
  if (!picture) return {{}, error};
  try {
    return {library_entry(utf8_file_name(file), fingerprint(*picture, kColorStripCount)), {}};
  } catch (const FatalError& failure) {
    return {{}, failure.what()};
  }
}

int print_fingerprints(const std::vector<std::string>& files) {
  int status = 0;
  for (const std::string& file : files) {
    const EntryResult result = entry_for(file);
    if (result.error.empty()) {
      std::cout << result.entry << '\n';
    } else {
      std::cerr << kTool << ": " << file << ": " << result.error << '\n';
      status = 1;
    }
  }
  return status;
}

bool is_png_name(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png";
}

int build_library(const std::filesystem::path& directory, const std::filesystem::path& output) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(directory, error)) {
    if (item.is_regular_file() && is_png_name(item.path())) files.push_back(item.path());
  }
  if (error) {
    std::cerr << kTool << ": " << directory.string() << ": " << error.message() << '\n';
    return 1;
  }
  if (files.empty()) {
    std::cerr << kTool << ": " << directory.string() << ": no PNG files\n";
    return 1;
  }
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return utf8_file_name(a) < utf8_file_name(b); });

  std::string library = "[\n";
  bool failed = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = utf8_file_name(files[i]);
    std::cerr << "[" << i + 1 << "/" << files.size() << "] " << name << '\n';
    const EntryResult result = entry_for(files[i]);
    if (!result.error.empty()) {
      std::cerr << kTool << ": " << name << ": " << result.error << '\n';
      failed = true;
    }
    library += result.entry + (i + 1 < files.size() ? ",\n" : "\n");
  }
  if (failed) {
    std::cerr << kTool << ": nothing written\n";
    return 1;
  }
  library += "]\n";
  const std::string_view bytes = library;
  if (const std::error_code write_error =
          write_file(output, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})) {
    std::cerr << kTool << ": " << output.string() << ": " << write_error.message() << '\n';
    return 1;
  }
  std::cerr << "wrote " << files.size() << " entries to " << output.string() << '\n';
  return 0;
}

int run(const std::vector<std::string>& args) {
  if (args.empty()) return usage_error(kTool, "no command given", kUsage);
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (args[0] == "fingerprint") {
    if (args.size() < 2) return usage_error(kTool, "fingerprint needs at least one file", kUsage);
    return print_fingerprints({args.begin() + 1, args.end()});
  }
  if (args[0] == "build") {
    std::vector<std::string> positional;
    std::optional<std::string> output;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "-o") {
        if (i + 1 == args.size()) return usage_error(kTool, "-o needs a file name", kUsage);
        output = args[++i];
      } else {
        positional.push_back(args[i]);
      }
    }
    if (positional.size() != 1 || !output) return usage_error(kTool, "build needs DIR and -o FILE", kUsage);
    return build_library(positional[0], *output);
  }
  return usage_error(kTool, "unknown command " + args[0], kUsage);
}

}  // namespace
}  // namespace pickscope

int main(int argc, char** argv) {
  pickscope::use_binary_standard_output();
  return pickscope::run({argv + 1, argv + argc});
}
