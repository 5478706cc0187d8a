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
#include "library_check.h"
#include "library_text.h"
#include "png_read.h"
#include "tool_support.h"
#include "utf8.h"

namespace pickscope {
namespace {

// Diagnostics go to standard error with this prefix, while entries, check lines and the help text
// go to standard output, so a script can redirect the results alone.
constexpr std::string_view kTool = "pickscope-hashes";
constexpr std::string_view kUsage =
    "Usage:\n"
    "  pickscope-hashes fingerprint FILE.png...\n"
    "      Prints one hash library entry per picture, named by its file name:\n"
    "      {\"name\":\"<file name>\",\"hash\":\"<base64>\",\"avg_color\":[24 numbers]}\n"
    "  pickscope-hashes build DIR -o hashes.json\n"
    "      Writes a hash library with an entry for every PNG file in DIR, in\n"
    "      file-name order. Nothing is written if any of them cannot be read.\n"
    "      Every other file is skipped and named with the reason. A scan shows\n"
    "      an entry as its file name without \".png\" and without a last \"-\"\n"
    "      and digits: \"axe.png\" and \"axe-2.png\" are both \"axe\"; pictures\n"
    "      of the empty box named \"empty\" make it report such boxes as empty.\n"
    "  pickscope-hashes check FILE\n"
    "      Reports every fault of the library that would end a scan (\"fault:\"\n"
    "      lines), then what may mislead one (\"warning:\" lines: entries of\n"
    "      different heroes that could be taken for each other, names that\n"
    "      clean to nothing or end in \".PNG\", hashes not of 8 bytes), then a\n"
    "      \"summary:\" line.\n"
    "      Entries are counted from 1 in file order.\n"
    "  Exit status: 0 on success (check: no fault), 1 when a file or folder\n"
    "  fails (check: a fault), 2 for usage.\n"
    "  pickscope-hashes --help\n";

// The library entry for one picture file, or the reason it cannot be made.
struct EntryResult {
  // Filled on success. Both callers decide by `error` alone, so `entry` is used as a result only
  // where `error` is empty.
  std::string entry;
  std::string error;
};

// File names are stored as UTF-8, whatever the system's own encoding.
std::string utf8_file_name(const std::filesystem::path& file) { return path_text(file.filename()); }

// The path for a diagnostic: as it stands when it is valid UTF-8, else with
// every byte above ASCII written as \xNN, so no invalid text is written.
std::string shown_path(const std::filesystem::path& file) {
  const std::string text = path_text(file);
  if (is_valid_utf8(text)) return text;
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string shown;
  for (const char c : text) {
    // Where plain char is signed, a byte above ASCII is negative: it would pass the test below as
    // ASCII and index kHex out of range. As unsigned, 0xE9 gives 14 and 9 and is written as \xE9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) shown.push_back(c);
    else shown.append({'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]});
  }
  return shown;
}

// The name is tested before the picture is read, because it goes into the entry's text. Every
// expected failure comes back as a reason without a path, which the caller puts in front of it.
EntryResult entry_for(const std::filesystem::path& file) {
  const std::string name = utf8_file_name(file);
  if (!is_valid_utf8(name)) return {{}, "the file name is not valid UTF-8"};
  std::string error;
  const std::optional<Image> picture = read_png(file, error);
  if (!picture) return {{}, error};
  try {
    // Both calls sit inside the try, so a FatalError from either costs only this file and the
    // caller goes on with the next. Other exceptions, such as a failed allocation, pass through to
    // run_guarded and end the tool.
    return {library_entry(name, fingerprint(*picture, kColorStripCount)), {}};
  } catch (const FatalError& failure) {
    return {{}, failure.what()};
  }
}

// A file that fails does not stop the rest: its reason goes to standard error, the remaining
// entries are still printed, and the status stays 1 once set.
int print_fingerprints(const std::vector<std::string>& files) {
  int status = 0;
  for (const std::string& file : files) {
    const EntryResult result = entry_for(file);
    if (result.error.empty()) {
      std::cout << result.entry << '\n';
    } else {
      std::cerr << kTool << ": " << shown_path(file) << ": " << result.error << '\n';
      status = 1;
    }
  }
  return status;
}

// Compares in lower case, so "axe.PNG" is accepted too. A file named just ".png" is not, since
// std::filesystem sees that as a stem without an extension. The lambda takes unsigned char because
// std::tolower is undefined for negative values.
bool is_png_name(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png";
}

// Diagnostic "<tool>: <path>: <message>"; gives the failure status.
int fail(const std::filesystem::path& path, std::string_view message) {
  std::cerr << kTool << ": " << shown_path(path) << ": " << message << '\n';
  return 1;
}

// Works in three passes: sort the folder's items into usable and skipped, build the whole library
// text in memory, then write it in one go. The output is not touched before the last pass, so a
// failure earlier leaves an existing library as it was.
int build_library(const std::filesystem::path& directory, const std::filesystem::path& output) {
  std::vector<std::filesystem::path> files;
  std::vector<std::pair<std::filesystem::path, std::string_view>> skipped;
  // Every file-system call reports through an error code: a symbolic-link
  // loop or a vanished file is a diagnostic, not an exception.
  std::error_code error;
  // If the folder cannot be opened, `error` is set, the loop does not run, and the test after the
  // loop reports it.
  std::filesystem::directory_iterator item(directory, error);
  // `error` is tested first, so a failed increment ends the loop like the end of the folder does;
  // only the test after the loop tells the two apart.
  for (; !error && item != std::filesystem::directory_iterator(); item.increment(error)) {
    const std::filesystem::path& file = item->path();
    if (!is_png_name(file)) {
      skipped.emplace_back(file, "not a .png file");
      continue;
    }
    // Catches a folder named like "old.png", which is skipped below. If the type cannot be
    // determined at all, the whole build fails, as the library might otherwise lack a picture
    // unnoticed.
    const bool regular = item->is_regular_file(error);
    if (error) return fail(file, error.message());
    if (!regular) {
      skipped.emplace_back(file, "not a regular file");
    } else if (!is_valid_utf8(utf8_file_name(file))) {
      skipped.emplace_back(file, "the file name is not valid UTF-8");
    } else {
      files.push_back(file);
    }
  }
  if (error) return fail(directory, error.message());
  // A directory iterator gives items in no specified order; sorting keeps the messages the same
  // from run to run.
  std::sort(skipped.begin(), skipped.end());
  for (const auto& [file, reason] : skipped) std::cerr << kTool << ": " << shown_path(file) << ": " << reason << "; skipped\n";
  if (files.empty()) return fail(directory, "no PNG files");
  // Compares the UTF-8 names, not the paths, whose native encoding and order differ between
  // systems. The same pictures thus give the same library order everywhere.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return utf8_file_name(a) < utf8_file_name(b); });

  std::string library = "[\n";
  bool failed = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = utf8_file_name(files[i]);
    // Printed as it stands, without shown_path: only names that are valid UTF-8 got into `files`.
    std::cerr << "[" << i + 1 << "/" << files.size() << "] " << name << '\n';
    const EntryResult result = entry_for(files[i]);
    if (!result.error.empty()) {
      std::cerr << kTool << ": " << name << ": " << result.error << '\n';
      // The loop goes on after a failure, so one run names every picture that cannot be read.
      failed = true;
    }
    // JSON allows no comma after the last element: of three files, the first two entries end in
    // ",\n" and the third in "\n". A failed file adds an empty entry here, which makes the text
    // invalid, but `failed` keeps it from being written.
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
    return fail(output, write_error.message());
  }
  std::cerr << "wrote " << files.size() << " entries to " << output.string() << '\n';
  return 0;
}

// Prints the check's lines; a fault fails.
int check(const std::filesystem::path& file) {
  const LibraryCheck found = check_library(file);
  for (const std::string& fault : found.faults) std::cout << "fault: " << fault << '\n';
  for (const std::string& warning : found.warnings) std::cout << "warning: " << warning << '\n';
  std::cout << "summary: " << found.summary << '\n';
  // Warnings do not change the status; only faults do.
  return found.faults.empty() ? 0 : 1;
}

// The first argument alone selects the command, so --help is recognised only there: after
// "fingerprint" it would be taken for a file name.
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
  if (args[0] == "check") {
    if (args.size() != 2) return usage_error(kTool, "check needs one FILE", kUsage);
    return check(args[1]);
  }
  if (args[0] == "build") {
    std::vector<std::string> positional;
    std::optional<std::string> output;
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "-o") {
        if (i + 1 == args.size()) return usage_error(kTool, "-o needs a file name", kUsage);
        // Steps over the value, so it is not also taken for DIR. DIR may stand before or after the
        // option, and when -o is repeated the last one counts.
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
  // Must come before anything is printed, so that all output gets the same line ends.
  pickscope::use_binary_standard_output();
  return pickscope::run_guarded(pickscope::kTool, 1, [&] { return pickscope::run({argv + 1, argv + argc}); });
}
