// What a factor's reasons are made of, and where they are kept: sentences
// with a slot for their points, the names they credit, and the map of a
// factor's reasons, all in an arena (arena.h): the call's, or a map's own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "evaluation/arena.h"
#include "evaluation/arena_array.h"
#include "evaluation/number_text.h"
#include "input/name_map.h"

namespace draftcore {

// Where a reason's points stand in its sentence. The sentence is kept without
// their digits: rescaling changes every reason's points after the factors have
// written their sentences, so the digits are written from point_shift, in the
// factor's format, when the sentence is shown.
struct PointsSlot {
  std::uint32_t offset = 0;  // a sentence is an ArenaText, counted in 32 bits
  PointsFormat format = PointsFormat::Short;
  bool shown = false;  // whether the sentence shows points at all
};

// Names joined by ", ", as one part of a text that ArenaText::append or
// ReasonMap::text writes.
template <class Names>
struct Joined {
  const Names& names;
};
template <class Names>
Joined<Names> joined(const Names& names) {
  return {names};
}

inline std::size_t part_size(std::string_view text) { return text.size(); }
template <class Names>
std::size_t part_size(const Joined<Names>& part) {
  std::size_t size = part.names.empty() ? 0 : 2 * (std::size(part.names) - 1);
  for (std::string_view name : part.names) size += name.size();
  return size;
}

inline char* put_part(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }
template <class Names>
char* put_part(char* out, const Joined<Names>& part) {
  bool first = true;
  for (std::string_view name : part.names) {
    if (!first) out = put_part(out, ", ");
    first = false;
    out = put_part(out, name);
  }
  return out;
}

// The size of the parts written one after another, and their writing.
template <class... Parts>
std::size_t parts_size(const Parts&... parts) {
  return (part_size(parts) + ... + 0);
}
template <class... Parts>
char* put_parts(char* out, const Parts&... parts) {
  ((out = put_part(out, parts)), ...);
  return out;
}

// Text in an arena, written by appending parts: texts (whatever converts to a
// string_view) and joined name lists.
class ArenaText {
 public:
  explicit ArenaText(Arena* memory) : chars_(memory) {}

  // The parts one after another, with room made at most once.
  template <class... Parts>
  void append(const Parts&... parts) {
    put_parts(chars_.extend(parts_size(parts...)), parts...);
  }
  void clear() { chars_.clear(); }
  std::size_t size() const { return chars_.size(); }
  operator std::string_view() const { return {chars_.data(), chars_.size()}; }

 private:
  ArenaArray<char> chars_;
};

// The names a reason credits, viewed where they stand: in the payload, the
// draft's analysis or the factors' constants, which outlive the document.
using ContributorList = ArenaArray<std::string_view>;

// A reason lives in the memory of its map, which outlives it: one call makes
// thousands, each with a sentence and usually a list of names, all taken from
// the call's arena and freed with it.
struct ScoreReason {
  ScoreReason(double shift, Arena* memory)
      : point_shift(shift), friendly_contributors(memory), enemy_contributors(memory), display_string(memory) {}

  double point_shift = 0.0;
  ContributorList friendly_contributors;
  ContributorList enemy_contributors;
  // Text that outlives the document: mostly the reason's key, else one of the
  // map's texts or a constant.
  std::string_view label_string;
  ArenaText display_string;
  PointsSlot points;

  // Marks the place of the points in display_string, to be shown in `format`.
  // `shown` is the number as the factor means it: a negative one gets its "-"
  // here; the digits are those of |point_shift| (rescaling keeps the sign).
  void append_points(double shown, PointsFormat format) {
    if (std::signbit(shown)) display_string.append("-");
    points = {static_cast<std::uint32_t>(display_string.size()), format, true};
  }

  // The digits a sentence that shows points shows: those of the points as
  // they are now.
  NumberText shown_points() const { return format_points(std::fabs(point_shift), points.format); }

  // The sentence as shown: display_string with the points' digits in place.
  std::string sentence() const {
    std::string text(std::string_view{display_string});
    if (points.shown) text.insert(points.offset, std::string_view(shown_points()));
    return text;
  }

  // Appends the parts to display_string, growing it at most once.
  template <class... Parts>
  void append(const Parts&... parts) {
    display_string.append(parts...);
  }
};

// A factor's reasons keyed by a text of the factor's choosing. Iterates in the
// order keys were first inserted. A candidate usually gets a handful of
// reasons per factor, which a scan finds sooner than a hash and without an
// allocation per key; past kScanLimit keys, lookups are hashed.
//
// A map, its keys and its reasons live in its memory: the call's arena when
// scoring, or an arena of its own. Nothing in it is destroyed one by one,
// texts never move (keys and labels are views of them), and moving a map
// hands its memory over with its entries.
class ReasonMap {
 public:
  struct Entry {
    Entry(std::string_view k, ScoreReason&& r) : key(k), reason(std::move(r)) {}

    std::string_view key;  // one of the map's texts
    ScoreReason reason;
  };

  static constexpr std::size_t kScanLimit = 8;
  static constexpr std::size_t kFirstRoom = 2;

  // A map in `memory`, which must outlive it, or in an arena of its own.
  explicit ReasonMap(Arena* memory = nullptr)
      : own_memory_(memory ? nullptr : std::make_unique<Arena>()),
        memory_(memory ? memory : own_memory_.get()),
        entries_(memory_) {}
  ReasonMap(ReasonMap&&) noexcept = default;
  ReasonMap& operator=(ReasonMap&&) noexcept = default;

  // The parts written one after another in the map's memory, where they stay
  // as long as the map: a key, say.
  template <class... Parts>
  std::string_view text(const Parts&... parts) const {
    const std::size_t size = parts_size(parts...);
    if (size == 0) return {};
    char* const start = static_cast<char*>(memory_->allocate(size, 1));
    put_parts(start, parts...);
    return {start, size};
  }

  // The place of the reason under `key` in insertion order, if there is one.
  std::optional<std::size_t> position(std::string_view key) const {
    if (!index_) {
      for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].key == key) return i;
      return std::nullopt;
    }
    auto it = index_->find(key);
    return it == index_->end() ? std::nullopt : std::optional<std::size_t>(it->second);
  }

  ScoreReason* find(std::string_view key) {
    const auto at = position(key);
    return at ? &entries_[*at].reason : nullptr;
  }

  // The reason at `position` in insertion order.
  ScoreReason& operator[](std::size_t position) { return entries_[position].reason; }

  // A new reason of `point_shift` points and nothing else under `key`, one of
  // this map's texts (text()), in place of the one there, if any, or else
  // after the others.
  ScoreReason& insert_or_assign(std::string_view key, double point_shift) {
    if (ScoreReason* existing = find(key)) return *existing = ScoreReason(point_shift, memory_);
    // Most maps hold one or two reasons. More room at first (five, for the
    // pairwise factors' team of five) left gaps between the arena's used
    // bytes, which cost more than moving those reasons as the room doubles
    // (re-measure with bench/draftcore-ab.js; the figure is in docs/design.md,
    // "Reasons live in one arena per call").
    if (entries_.empty()) entries_.reserve(kFirstRoom);
    Entry& entry = entries_.emplace_back(key, ScoreReason(point_shift, memory_));
    if (index_) {
      index_->emplace(entry.key, entries_.size() - 1);
    } else if (entries_.size() > kScanLimit) {
      index_ = std::make_unique<std::unordered_map<std::string_view, std::size_t, NameHash>>();
      for (std::size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].key, i);
    }
    return entry.reason;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Entry* begin() { return entries_.begin(); }
  Entry* end() { return entries_.end(); }
  const Entry* begin() const { return entries_.begin(); }
  const Entry* end() const { return entries_.end(); }

  // Sum of the reasons' points in insertion order, starting from 0.0.
  double total() const {
    double sum = 0.0;
    for (const Entry& entry : entries_) sum += entry.reason.point_shift;
    return sum;
  }

 private:
  std::unique_ptr<Arena> own_memory_;  // when made without memory
  Arena* memory_;
  ArenaArray<Entry> entries_;
  // Made past kScanLimit entries. Held by pointer because most maps never
  // need it, and maps are made, moved (the factors' scores are ranked) and
  // destroyed thousands of times a call.
  std::unique_ptr<std::unordered_map<std::string_view, std::size_t, NameHash>> index_;
};

}  // namespace draftcore
