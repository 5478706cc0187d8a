// Hash maps and sets keyed by names that are looked up without allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace draftcore {

// Hashes std::string and std::string_view alike, so a lookup by view finds a
// string key. Names and tags are short and looked up thousands of times a
// call: a name of up to sixteen bytes is mixed from two overlapping words
// inline, a longer one eight bytes a step, which costs a fraction of the
// library's call. No map is iterated for output, so the hash decides nothing
// but speed.
struct NameHash {
  using is_transparent = void;

  std::size_t operator()(std::string_view s) const noexcept {
    const char* const p = s.data();
    const std::size_t n = s.size();
    std::uint64_t h = mix(0x243F6A8885A308D3u, n);
    if (n >= 8) {
      for (std::size_t at = 0; at + 8 < n; at += 8) h = mix(h, load<std::uint64_t>(p + at));
      return static_cast<std::size_t>(mix(h, load<std::uint64_t>(p + n - 8)));
    }
    if (n >= 4) return static_cast<std::size_t>(mix(h, load<std::uint32_t>(p) | std::uint64_t{load<std::uint32_t>(p + n - 4)} << 32));
    if (n > 0) {
      const auto byte = [&](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(p[at])}; };
      h = mix(h, byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
    }
    return static_cast<std::size_t>(h);
  }

 private:
  template <class Word>
  static Word load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
  static std::uint64_t mix(std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * 0x9E3779B97F4A7C15u;
    return h ^ (h >> 32);
  }
};

template <class Value>
using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

}  // namespace draftcore
