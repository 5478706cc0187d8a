// Hero recognition: the block hash of a portrait, the hash library file, and
// the choice of the library entry that fits a portrait best.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hash_library.h"
#include "image_ops.h"

namespace pickscope {

inline constexpr std::uint32_t kColorStripCount = 8;

using PortraitHash = std::array<std::uint8_t, 8>;

// Block mean value hash on an 8 × 8 grid of blocks: byte k is block row k, bit
// n (least significant first) block column n. A bit is set when its block is
// brighter than the median of its half of the grid.
PortraitHash portrait_hash(const Image& portrait);

// Both halves of a portrait's fingerprint, as the library stores them.
struct Fingerprint {
  PortraitHash hash{};
  std::vector<std::uint64_t> avg_color;

  friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

Fingerprint fingerprint(const Image& portrait, std::uint32_t strip_count);

// Where the hash library is read from: the primary path, and the path tried
// when the primary one cannot be opened.
struct LibraryLocation {
  std::filesystem::path primary;
  std::optional<std::filesystem::path> fallback;
};

// "hashes.json" beside the executable, falling back to "./hashes.json"; just
// "./hashes.json" when the executable's path is unknown.
LibraryLocation default_library_location(const std::optional<std::filesystem::path>& executable);

// Reads and parses the library. Only a regular file of at most kMaxReadBytes
// is read; anything else at the primary path counts as not there. Throws
// FatalError: "Failed to open file at default path" (or "Failed to open file"
// for a location without fallback) with each path tried and why it failed,
// "Failed to read file" (also for text that is not UTF-8) or the parser's
// "Failed to deserialize", each with the file's path.
std::vector<ImportedHash> load_hash_library(const LibraryLocation& location);

// Loads the library as load_hash_library does, every time it is asked, but
// parses it only when its bytes differ from the last load's: a scan loads the
// same file once per portrait, and parsing it was most of the scan's work.
class LibraryReader {
 public:
  explicit LibraryReader(LibraryLocation location) : location_(std::move(location)) {}

  // Valid until the next load.
  const std::vector<ImportedHash>& load();

 private:
  LibraryLocation location_;
  std::optional<std::string> text_;  // of the last load that parsed
  std::vector<ImportedHash> entries_;
};

// Differing bits over the bytes both hashes have (at most 8).
std::uint32_t hash_distance(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// Mean absolute difference of two colour lists of the same length. Throws
// FatalError("Arrays have different lengths") otherwise.
double color_distance(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b);

struct PortraitMatch {
  std::string name;
  double score = 0.0;  // colour distance × hash distance; lower is better
};

// The entry with the lowest score, the earlier one on equal scores; nothing
// for an empty library. Hash texts are decoded as the entries are reached.
std::optional<PortraitMatch> best_match(const std::vector<ImportedHash>& library, const Fingerprint& portrait);

// Loads the library, fingerprints the portrait and picks its best entry.
std::optional<PortraitMatch> match_portrait(const Image& portrait, std::uint32_t strip_count, LibraryReader& library);

}  // namespace pickscope
