#include "hero_matcher.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

#include "average_color.h"
#include "fatal.h"
#include "file_io.h"
#include "hero_names.h"
#include "utf8.h"

namespace pickscope {
namespace {

constexpr std::size_t kGrid = 8;
constexpr std::size_t kBlocks = kGrid * kGrid;
constexpr std::size_t kBandSize = kBlocks / 2;

// Brightness of a pixel; a transparent one counts as white.
std::uint32_t pixel_value(const std::uint8_t* rgba) {
  return rgba[3] == 0 ? 765u : std::uint32_t{rgba[0]} + rgba[1] + rgba[2];
}

// Sums of pixel values per block, row by row. `block_of(i, length)` gives the
// block column or row of pixel column or row i of `length`.
template <typename Sum, typename BlockOf>
std::array<Sum, kBlocks> block_sums(const Image& image, BlockOf block_of) {
  std::vector<std::size_t> block_column(image.width);
  for (std::uint32_t x = 0; x < image.width; ++x) block_column[x] = block_of(x, image.width);
  std::array<Sum, kBlocks> sums{};
  for (std::uint32_t y = 0; y < image.height; ++y) {
    Sum* block_row = sums.data() + block_of(y, image.height) * kGrid;
    const std::uint8_t* pixel = image.rgba.data() + std::size_t{y} * image.width * 4;
    for (std::uint32_t x = 0; x < image.width; ++x, pixel += 4) {
      block_row[block_column[x]] += static_cast<Sum>(pixel_value(pixel));
    }
  }
  return sums;
}

// One bit per block: above the median of its band, or equal to it when the
// median is above the threshold (so that uniform bright areas give ones).
template <typename Sum, typename Equal>
PortraitHash hash_bits(const std::array<Sum, kBlocks>& sums, Sum threshold, Equal equal) {
  PortraitHash hash{};
  for (std::size_t band = 0; band < kBlocks; band += kBandSize) {
    std::array<Sum, kBandSize> sorted;
    std::copy_n(sums.begin() + band, kBandSize, sorted.begin());
    std::nth_element(sorted.begin(), sorted.begin() + kBandSize / 2, sorted.end());
    const Sum median = sorted[kBandSize / 2];
    for (std::size_t i = band; i < band + kBandSize; ++i) {
      if (sums[i] > median || (equal(sums[i], median) && median > threshold)) {
        hash[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
      }
    }
  }
  return hash;
}

}  // namespace

PortraitHash portrait_hash(const Image& portrait) {
  if (portrait.width % kGrid == 0 && portrait.height % kGrid == 0) {
    // Whole blocks: exact integer arithmetic throughout.
    const std::uint32_t block_width = portrait.width / kGrid;
    const std::uint32_t block_height = portrait.height / kGrid;
    const auto sums = block_sums<std::uint32_t>(
        portrait, [](std::uint32_t i, std::uint32_t length) { return i / (length / kGrid); });
    return hash_bits<std::uint32_t>(sums, (765u * block_width * block_height) >> 1,
                                    [](std::uint32_t a, std::uint32_t b) { return a == b; });
  }
  // Fractional blocks: block boundaries, sums and threshold in single
  // precision, which is exact for portraits of this size.
  const float block_width = static_cast<float>(portrait.width) / 8.0f;
  const float block_height = static_cast<float>(portrait.height) / 8.0f;
  const auto sums = block_sums<float>(portrait, [](std::uint32_t i, std::uint32_t length) {
    const float block = std::floor(static_cast<float>(i) / (static_cast<float>(length) / 8.0f));
    return std::min(kGrid - 1, static_cast<std::size_t>(block));
  });
  return hash_bits<float>(sums, ((block_width * block_height) * 765.0f) * 0.5f,
                          [](float a, float b) { return std::fabs(a - b) < 0.001f; });
}

Fingerprint fingerprint(const Image& portrait, std::uint32_t strip_count) {
  const PortraitHash hash = portrait_hash(portrait);
  return {hash, strip_average_colors(portrait, strip_count)};
}

LibraryLocation default_library_location(const std::optional<std::filesystem::path>& executable) {
  const std::filesystem::path working_directory_file = "./hashes.json";
  if (executable && executable->has_parent_path()) {
    return {executable->parent_path() / "hashes.json", working_directory_file};
  }
  return {working_directory_file, working_directory_file};
}

namespace {

// A library file's path and bytes.
struct LibraryText {
  std::filesystem::path path;
  std::string bytes;
};

// The file's bytes, from the primary path or else the fallback. Anything
// but a regular file counts as a file that cannot be opened, so a directory
// or a pipe at the primary path leads to the fallback, as on Windows, where
// a directory cannot be opened as a file at all.
LibraryText read_library_text(const LibraryLocation& location) {
  std::vector<std::filesystem::path> paths{location.primary};
  if (location.fallback && *location.fallback != location.primary) paths.push_back(*location.fallback);
  std::string failures;  // each path tried, and why it failed
  for (const std::filesystem::path& path : paths) {
    std::error_code error;
    std::optional<InputFile> file = InputFile::open(path, error);
    if (!file) {
      failures += (failures.empty() ? "" : "; ") + path_text(path) + ": " + error.message();
      continue;
    }
    std::optional<std::string> bytes = file->read_all(error);
    if (!bytes) throw FatalError("Failed to read file", path_text(path) + ": " + error.message());
    return {path, std::move(*bytes)};
  }
  throw FatalError(location.fallback ? "Failed to open file at default path" : "Failed to open file", failures);
}

std::vector<ImportedHash> parse_library_text(const LibraryText& text) {
  if (!is_valid_utf8(text.bytes)) {
    throw FatalError("Failed to read file", path_text(text.path) + ": stream did not contain valid UTF-8");
  }
  return parse_hash_library(text.bytes, path_text(text.path));
}

}  // namespace

std::vector<ImportedHash> load_hash_library(const LibraryLocation& location) {
  return parse_library_text(read_library_text(location));
}

const std::vector<ImportedHash>& LibraryReader::load() {
  LibraryText text = read_library_text(location_);
  if (text_ != text.bytes) {
    entries_ = parse_library_text(text);
    heroes_ = entry_heroes(entries_);
    text_ = std::move(text.bytes);
  }
  return entries_;
}

std::uint32_t hash_distance(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t length = std::min(a.size(), b.size());
  std::uint32_t distance = 0;
  std::size_t i = 0;
  for (std::uint64_t x, y; i + 8 <= length; i += 8) {
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    distance += static_cast<std::uint32_t>(std::popcount(x ^ y));
  }
  for (; i < length; ++i) distance += static_cast<std::uint32_t>(std::popcount(static_cast<unsigned>(a[i] ^ b[i])));
  return distance;
}

double color_distance(std::span<const std::uint64_t> a, std::span<const std::uint64_t> b) {
  if (a.size() != b.size()) {
    throw FatalError("Arrays have different lengths", std::to_string(a.size()) + " and " + std::to_string(b.size()));
  }
  if (a.empty()) return 0.0;
  // The exact difference, even for values beyond the signed range.
  const auto difference = [&](std::size_t i) { return a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]; };
  // Colour means are small: while every difference is below 2^32 (and there
  // are fewer than 2^21), every partial sum is an integer below 2^53, so the
  // integer sum equals the sum in doubles taken in order.
  std::uint64_t total = 0;
  std::uint64_t all_bits = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    total += difference(i);
    all_bits |= difference(i);
  }
  if (all_bits >> 32 != 0 || a.size() >= std::size_t{1} << 21) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += static_cast<double>(difference(i));
    return sum / static_cast<double>(a.size());
  }
  return static_cast<double>(total) / static_cast<double>(a.size());
}

std::vector<std::string> entry_heroes(const std::vector<ImportedHash>& library) {
  std::vector<std::string> heroes;
  heroes.reserve(library.size());
  for (const ImportedHash& entry : library) heroes.push_back(clean_hero_name(entry.name));
  return heroes;
}

std::string_view verdict_text(Verdict verdict) {
  switch (verdict) {
    case Verdict::Sure: return "sure";
    case Verdict::Unsure: return "unsure";
    case Verdict::Empty: return "empty";
  }
  return "unsure";
}

std::uint64_t strip_spread(std::span<const std::uint64_t> avg_color) {
  std::uint64_t spread = 0;
  for (std::size_t channel = 0; channel < 3 && channel < avg_color.size(); ++channel) {
    std::uint64_t low = avg_color[channel];
    std::uint64_t high = low;
    for (std::size_t i = channel; i < avg_color.size(); i += 3) {
      low = std::min(low, avg_color[i]);
      high = std::max(high, avg_color[i]);
    }
    spread = std::max(spread, high - low);
  }
  return spread;
}

namespace {

struct ScoredEntry {
  std::size_t index = 0;
  double score = 0.0;
  std::uint32_t hash_distance = 0;
  double color_distance = 0.0;
};

Verdict verdict_of(const PortraitMatch& match, const Fingerprint& portrait) {
  if (match.hero == kEmptySlotHero || strip_spread(portrait.avg_color) <= kFlatStripSpread) return Verdict::Empty;
  const std::optional<double> ratio = match.ratio();
  const bool distinct = !ratio || *ratio <= kSureRatio;
  const bool close = match.score <= kSureScore && match.color_distance <= kSureColorDistance;
  return distinct && close ? Verdict::Sure : Verdict::Unsure;
}

}  // namespace

std::optional<PortraitMatch> best_match(const std::vector<ImportedHash>& library, std::span<const std::string> heroes,
                                        const Fingerprint& portrait) {
  std::optional<ScoredEntry> best;
  // The best entry of all those whose hero differs from the best's.
  std::optional<ScoredEntry> runner_up;
  std::vector<std::uint8_t> hash;  // one buffer for every entry's decoded hash
  for (std::size_t i = 0; i < library.size(); ++i) {
    const ImportedHash& entry = library[i];
    decode_hash_text(entry.hash, hash);
    const std::uint32_t hashes_apart = hash_distance(hash, portrait.hash);
    const double colors_apart = color_distance(entry.avg_color, portrait.avg_color);
    const ScoredEntry scored{i, colors_apart * static_cast<double>(hashes_apart), hashes_apart, colors_apart};
    if (!best) {
      best = scored;
      continue;
    }
    const bool other_hero = heroes[i] != heroes[best->index];
    if (best->score > scored.score) {
      // The old best scored no worse than any entry before it, so among the
      // entries of heroes other than the new best's it is the best.
      if (other_hero) runner_up = best;
      best = scored;
    } else if (other_hero && (!runner_up || runner_up->score > scored.score)) {
      runner_up = scored;
    }
  }
  if (!best) return std::nullopt;

  PortraitMatch match;
  match.name = library[best->index].name;
  match.score = best->score;
  match.hero = heroes[best->index];
  match.hash_distance = best->hash_distance;
  match.color_distance = best->color_distance;
  if (runner_up) match.runner_up = RunnerUp{heroes[runner_up->index], runner_up->score};
  match.verdict = verdict_of(match, portrait);
  return match;
}

std::optional<PortraitMatch> match_portrait(const Image& portrait, std::uint32_t strip_count, LibraryReader& library) {
  const std::vector<ImportedHash>& entries = library.load();
  return best_match(entries, library.heroes(), fingerprint(portrait, strip_count));
}

}  // namespace pickscope
