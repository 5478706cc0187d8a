// Checking a hash library before a scan trips over it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pickscope {

// What a check of a library found. Each fault would end every scan that
// reaches it; warnings are entries that load but may mislead a scan.
struct LibraryCheck {
  std::vector<std::string> faults;
  std::vector<std::string> warnings;
  std::string summary;  // entries, heroes, pictures per hero, counts
};

// Reads and checks the library: a file that cannot be read or parsed is one
// fault (the scan's own message, with line and column); else every hash text
// that does not decode and every colour list of the wrong length, entry by
// entry; an empty library. Warnings: names that clean to the empty text or
// end in ".png" in another case than the one a scan removes, hashes of
// another length than 8 bytes, and pairs of entries of different
// heroes that a portrait of one could be taken for the other by: identical
// hashes, or a score against each other of at most kSureScore. Entries are
// counted from 1 in file order.
LibraryCheck check_library(const std::filesystem::path& file);

}  // namespace pickscope
