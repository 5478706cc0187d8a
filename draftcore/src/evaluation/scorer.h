// The interface every scoring factor implements, and the records it returns.
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "evaluation/analysis.h"
#include "evaluation/number_text.h"
#include "input/lookups.h"
#include "input/name_map.h"
#include "input/records.h"

namespace draftcore {

// Where a reason's points stand in its sentence. The sentence is kept without
// their digits: rescaling changes every reason's points after the factors have
// written their sentences, so the digits are written from point_shift, in the
// factor's format, when the sentence is shown.
struct PointsSlot {
  std::size_t offset = 0;
  PointsFormat format = PointsFormat::Short;
  bool shown = false;  // whether the sentence shows points at all
};

// The names a reason credits, viewed where they stand: in the payload, the
// draft's analysis or the factors' constants, which outlive the document.
using ContributorList = std::pmr::vector<std::string_view>;

// A reason's texts and lists live in the memory its map was made with: one
// call makes thousands of reasons, each with a sentence, a label and usually
// a list of names, and taking all of them from the call's arena instead of
// the heap saves an allocation and a free apiece.
struct ScoreReason {
  ScoreReason(double shift, std::pmr::memory_resource* memory)
      : point_shift(shift),
        friendly_contributors(memory),
        enemy_contributors(memory),
        label_string(memory),
        display_string(memory) {}

  double point_shift = 0.0;
  ContributorList friendly_contributors;
  ContributorList enemy_contributors;
  std::pmr::string label_string;
  std::pmr::string display_string;
  PointsSlot points;

  // Marks the place of the points in display_string, to be shown in `format`.
  // `shown` is the number as the factor means it: a negative one gets its "-"
  // here; the digits are those of |point_shift| (rescaling keeps the sign).
  void append_points(double shown, PointsFormat format) {
    if (std::signbit(shown)) display_string += '-';
    points = {display_string.size(), format, true};
  }

  // The digits a sentence that shows points shows: those of the points as
  // they are now.
  NumberText shown_points() const { return format_points(std::fabs(point_shift), points.format); }

  // The sentence as shown: display_string with the points' digits in place.
  std::string sentence() const {
    std::string text(display_string);
    if (points.shown) text.insert(points.offset, std::string_view(shown_points()));
    return text;
  }

  // Appends literal text pieces to display_string, growing it at most once.
  template <class... Parts>
  void append(const Parts&... parts) {
    const std::size_t size = display_string.size() + (std::string_view(parts).size() + ... + 0);
    if (size > display_string.capacity()) display_string.reserve(size);
    (display_string.append(std::string_view(parts)), ...);
  }
};

// The allocator of a reason map's entries. An entry holds nothing outside the
// map's memory, so where that memory is an arena (any but the heap) it is
// left undestroyed when the map lets go of it, and its lifetime ends with the
// arena's blocks, freed at once: destroying the thousands of entries of a
// call one by one would only walk memory that has long left every cache.
template <class T>
class EntryAllocator : public std::pmr::polymorphic_allocator<T> {
 public:
  EntryAllocator(std::pmr::memory_resource* memory) noexcept  // implicit, like polymorphic_allocator's
      : std::pmr::polymorphic_allocator<T>(memory), destroys_(memory == std::pmr::new_delete_resource()) {}
  template <class U>
  EntryAllocator(const EntryAllocator<U>& other) noexcept : EntryAllocator(other.resource()) {}

  template <class U>
  void destroy(U* entry) {
    if (destroys_) entry->~U();
  }

 private:
  bool destroys_;
};

// A factor's reasons keyed by a text of the factor's choosing. Iterates in the
// order keys were first inserted. A candidate usually gets a handful of
// reasons per factor, which a scan finds sooner than a hash and without an
// allocation per key; past kScanLimit keys, lookups are hashed.
class ReasonMap {
 public:
  struct Entry {
    Entry(std::pmr::string&& k, double point_shift, std::pmr::memory_resource* memory)
        : key(std::move(k), memory), reason(point_shift, memory) {}

    std::pmr::string key;
    ScoreReason reason;
  };

  static constexpr std::size_t kScanLimit = 8;
  static constexpr std::size_t kFirstRoom = 5;

  // The map, its keys and its reasons live in `memory`, which must outlive
  // them; the call's arena when scoring, the heap by default.
  explicit ReasonMap(std::pmr::memory_resource* memory = std::pmr::new_delete_resource()) : entries_(memory) {}
  ReasonMap(ReasonMap&&) noexcept = default;
  ReasonMap& operator=(ReasonMap&& other) {
    const bool same_memory = *memory() == *other.memory();
    entries_ = std::move(other.entries_);
    index_ = std::move(other.index_);
    // Into other memory the entries are made anew, short keys inside them,
    // so the index must view the new ones.
    if (index_ && !same_memory) reindex();
    return *this;
  }
  // The index holds views of the keys, so a copy would dangle.
  ReasonMap(const ReasonMap&) = delete;
  ReasonMap& operator=(const ReasonMap&) = delete;

  std::pmr::memory_resource* memory() const { return entries_.get_allocator().resource(); }

  // The parts written one after another in the map's memory: a key, say.
  template <class... Parts>
  std::pmr::string text(const Parts&... parts) const {
    std::pmr::string text(memory());
    text.reserve((std::string_view(parts).size() + ... + 0));
    (text.append(std::string_view(parts)), ...);
    return text;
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

  // A new reason of `point_shift` points and nothing else under `key`, in
  // place of the one there, if any, or else after the others.
  ScoreReason& insert_or_assign(std::pmr::string key, double point_shift) {
    if (ScoreReason* existing = find(key)) return *existing = ScoreReason(point_shift, memory());
    // Most factors give a candidate a few reasons, the pairwise ones one per
    // member of a team of five: room for them is made at once rather than by
    // doubling from one, which moved every reason up to three times.
    if (entries_.empty()) entries_.reserve(kFirstRoom);
    const bool relocates = entries_.size() == entries_.capacity();
    entries_.emplace_back(std::move(key), point_shift, memory());
    if (entries_.size() > kScanLimit) {
      if (relocates || !index_) {
        reindex();
      } else {
        index_->emplace(entries_.back().key, entries_.size() - 1);
      }
    }
    return entries_.back().reason;
  }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // Sum of the reasons' points in insertion order, starting from 0.0.
  double total() const {
    double sum = 0.0;
    for (const Entry& entry : entries_) sum += entry.reason.point_shift;
    return sum;
  }

 private:
  void reindex() {
    if (index_) {
      index_->clear();
    } else {
      index_ = std::make_unique<std::unordered_map<std::string_view, std::size_t, NameHash>>();
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].key, i);
  }

  std::vector<Entry, EntryAllocator<Entry>> entries_;
  // Made past kScanLimit entries. Held by pointer because most maps never
  // need it, and maps are made, moved (the factors' scores are ranked) and
  // destroyed thousands of times a call.
  std::unique_ptr<std::unordered_map<std::string_view, std::size_t, NameHash>> index_;
};

struct FactorScore {
  std::string_view id;
  std::string_view label_string;
  ReasonMap score_reasons;
  double raw_score = 0.0;
};

// What every factor reads beside the payload and the analysis: the win-rate
// maps with the solo lookup and its warning, and the memory its reasons are
// made in.
struct ScoringContext {
  const WinRates& rates;
  WarningLog& warnings;
  std::pmr::memory_resource* memory = std::pmr::new_delete_resource();

  double solo_win_rate(std::string_view name) const { return draftcore::solo_win_rate(rates, name, warnings); }
};

// One scoring factor. Implementations hold no state; each reads its own slider
// from the payload and applies its weight itself.
class Scorer {
 public:
  virtual ~Scorer() = default;
  virtual std::string_view id() const = 0;
  virtual std::size_t slider_index() const = 0;
  virtual std::string_view label() const = 0;
  virtual FactorScore compute(const HeroDetail& candidate, const InputPayload& payload,
                              const DraftAnalysis& analysis, const ScoringContext& context) const = 0;

 protected:
  // An empty score carrying this factor's id and label, its reasons to be
  // made in the context's memory.
  FactorScore empty_score(const ScoringContext& context) const {
    return FactorScore{id(), label(), ReasonMap(context.memory), 0.0};
  }
  // The weight of this factor's slider.
  double weight(const InputPayload& payload) const { return slider_weight(payload.sliders[slider_index()]); }
};

}  // namespace draftcore
