// Hero recognition: the block hash of a portrait, where the hash library file
// is found and how it is loaded, and the choice of the library entry that
// fits a portrait best, with how sure that choice is. The library's records
// and the parsing of their text are in hash_library.h; the colour half of a
// fingerprint in average_color.h; the cleaning of the names in
// hero_names.h.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  // The heroes of the last load's entries (entry_heroes), made once per parse.
  const std::vector<std::string>& heroes() const { return heroes_; }

 private:
  LibraryLocation location_;
  std::optional<std::string> text_;  // of the last load that parsed
  std::vector<ImportedHash> entries_;
  std::vector<std::string> heroes_;
};

// Each entry's hero: its name cleaned as the scan's result shows it
// (clean_hero_name), so that "axe.png" and "axe-2.png" are one hero.
std::vector<std::string> entry_heroes(const std::vector<ImportedHash>& library);

// Differing bits over the bytes both hashes have (at most 8).
std::uint32_t hash_distance(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// Mean absolute difference of two colour lists of the same length. Throws
// FatalError("Arrays have different lengths") otherwise.
double color_distance(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b);

// How far a match can be trusted. The bounds were measured on synthetic hero
// sets scanned under the conditions a real draft shows (compression, noise,
// blur, shifts, other sizes, greyed portraits, empty boxes); the figures are
// in docs/design.md, "How sure a match is", with how they were taken. Moving
// a bound trades right answers kept sure against wrong ones let through:
// measure both again first.
//
// A match is sure when its best score is at most kSureScore and at most
// kSureRatio times the runner-up's, the best score of any other hero (the
// ratio tells right from wrong far better than the score alone).
inline constexpr double kSureRatio = 0.5;
inline constexpr double kSureScore = 300.0;
// A greyed portrait often keeps its block hash (blocks are compared with each
// other, not with a fixed level), so a score that multiplies by the hash
// distance can stay near 0 however far its colours are; a sure match is also
// at most this far in colour.
inline constexpr double kSureColorDistance = 12.0;
// An empty box is flat: the largest spread (max - min) of one colour channel
// across the strips is at most this.
inline constexpr std::uint64_t kFlatStripSpread = 4;
// The hero name under which a library may hold pictures of an empty box.
inline constexpr std::string_view kEmptySlotHero = "empty";

enum class Verdict { Sure, Unsure, Empty };

// "sure", "unsure" or "empty".
std::string_view verdict_text(Verdict verdict);

// The largest spread (max - min) of one channel's means across the strips of
// a colour list (R, G, B per strip).
std::uint64_t strip_spread(std::span<const std::uint64_t> avg_color);

// The best entry of a hero other than the winner's.
struct RunnerUp {
  std::string hero;
  double score = 0.0;
};

struct PortraitMatch {
  std::string name;  // the winning entry's, as stored
  double score = 0.0;  // colour distance × hash distance; lower is better
  std::string hero;  // its name cleaned
  std::uint32_t hash_distance = 0;
  double color_distance = 0.0;
  // None when every entry is of the winner's hero.
  std::optional<RunnerUp> runner_up;
  // Empty when the portrait's strips are flat or the hero is kEmptySlotHero;
  // else sure by the rules above (without a runner-up, by the score and the
  // colour distance alone); else unsure.
  Verdict verdict = Verdict::Unsure;

  // score / runner-up's score, 0 / 0 counting as 1; none without a runner-up.
  std::optional<double> ratio() const {
    if (!runner_up) return std::nullopt;
    return runner_up->score == 0.0 ? 1.0 : score / runner_up->score;
  }
};

// The entry with the lowest score, the earlier one on equal scores, and how
// sure it is, in one pass over the library; nothing for an empty library.
// `heroes` holds each entry's hero (entry_heroes). Hash texts are decoded as
// the entries are reached.
std::optional<PortraitMatch> best_match(const std::vector<ImportedHash>& library, std::span<const std::string> heroes,
                                        const Fingerprint& portrait);

// Loads the library, fingerprints the portrait and picks its best entry.
std::optional<PortraitMatch> match_portrait(const Image& portrait, std::uint32_t strip_count, LibraryReader& library);

}  // namespace pickscope
