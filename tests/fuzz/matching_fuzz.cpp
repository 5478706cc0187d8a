// libFuzzer target: the fingerprint of any small picture and its matching
// against any small library. The bytes give the picture's size, its pixels,
// then library entries. A fingerprint has one hash and three colours per
// strip and is the same every time (a picture too narrow for the strips is
// refused as such); the best match is an entry of the library
// with a score of at least zero, or the library's own fault ("couldn't
// re-hash", "Arrays have different lengths").
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "fatal.h"
#include "hero_matcher.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// Takes bytes off the front of the input; zeros once it runs out.
struct ByteSource {
  std::span<const std::uint8_t> bytes;

  std::uint8_t next() {
    if (bytes.empty()) return 0;
    const std::uint8_t byte = bytes.front();
    bytes = bytes.subspan(1);
    return byte;
  }
};

pickscope::Image picture(ByteSource& in) {
  constexpr std::uint32_t kLargestSide = 96;
  pickscope::Image image;
  image.width = 1 + in.next() % kLargestSide;
  image.height = 1 + in.next() % kLargestSide;
  image.rgba.resize(std::size_t{image.width} * image.height * 4);
  // Few pixel bytes are given; the rest repeats them, so pictures have shapes.
  const std::size_t given = std::min<std::size_t>(in.bytes.size() / 2, image.rgba.size());
  for (std::size_t i = 0; i < given; ++i) image.rgba[i] = in.next();
  for (std::size_t i = given; i < image.rgba.size(); ++i) image.rgba[i] = given ? image.rgba[i % given] : 0;
  return image;
}

// Entries of a usually well-formed shape, with the odd wrong hash length,
// symbol or colour count.
std::vector<pickscope::ImportedHash> library(ByteSource& in) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<pickscope::ImportedHash> entries;
  while (!in.bytes.empty()) {
    pickscope::ImportedHash& entry = entries.emplace_back();
    entry.name = "entry " + std::to_string(entries.size());
    const std::uint8_t shape = in.next();
    const std::size_t symbols = shape & 0x80 ? shape % 16 : 11;
    for (std::size_t i = 0; i < symbols; ++i) {
      const std::uint8_t byte = in.next();
      entry.hash.push_back(shape & 0x40 && byte > 250 ? '=' : kAlphabet[byte % 64]);
    }
    const std::size_t colours = shape & 0x20 ? shape % 32 : 24;
    for (std::size_t i = 0; i < colours; ++i) entry.avg_color.push_back(in.next());
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteSource in{{data, size}};
  const pickscope::Image image = picture(in);
  pickscope::Fingerprint print;
  try {
    print = pickscope::fingerprint(image, pickscope::kColorStripCount);
  } catch (const pickscope::FatalError& error) {
    // A picture much taller than wide fits into fewer columns than strips.
    require(std::string_view(error.what()).starts_with("Portrait too small for colour strips: "));
    return 0;
  }
  require(print.avg_color.size() == 3 * pickscope::kColorStripCount);
  require(std::all_of(print.avg_color.begin(), print.avg_color.end(), [](std::uint64_t c) { return c <= 255; }));
  require(pickscope::fingerprint(image, pickscope::kColorStripCount) == print);

  const std::vector<pickscope::ImportedHash> entries = library(in);
  try {
    const auto match = pickscope::best_match(entries, pickscope::entry_heroes(entries), print);
    require(match.has_value() == !entries.empty());
    if (match) {
      require(match->score >= 0.0);
      require(match->score == match->color_distance * match->hash_distance);
      require(std::any_of(entries.begin(), entries.end(),
                          [&](const pickscope::ImportedHash& entry) { return entry.name == match->name; }));
      // The runner-up is of another hero and no better; the ratio says by how much.
      if (match->runner_up) {
        require(match->runner_up->hero != match->hero && match->runner_up->score >= match->score);
        require(*match->ratio() >= 0.0 && *match->ratio() <= 1.0);
      }
      if (match->verdict == pickscope::Verdict::Sure) {
        require(match->score <= pickscope::kSureScore && match->color_distance <= pickscope::kSureColorDistance);
      }
    }
  } catch (const pickscope::FatalError& error) {
    const std::string_view message = error.what();
    require(message.starts_with("couldn't re-hash: ") || message.starts_with("Arrays have different lengths: "));
  }
  return 0;
}
