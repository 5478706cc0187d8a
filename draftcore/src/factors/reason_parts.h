// Small pieces the factors build their reasons from: stand-ins, labelled
// reasons and the merging of contributor lists.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "evaluation/reasons.h"
#include "evaluation/scorer.h"
#include "input/records.h"

namespace draftcore {

// Who an entry without heroes stands for.
enum class StandIn { Enemy, Team, Default };

// The tag's hero list, or the one name `who` stands for when it has none.
// Contributor lists view the names, so the stand-ins are constants that
// outlive every document.
inline std::span<const std::string> heroes_or(const Tag& tag, StandIn who) {
  static const std::array<std::string, 3> kStandIns{"Enemy", "Team", "Default"};
  if (tag.hero) return *tag.hero;
  return std::span<const std::string>(&kStandIns[static_cast<std::size_t>(who)], 1);
}

// A new reason of `point_shift` points whose label_string is its key (one of
// the map's texts), in place of the one under that key, if any.
inline ScoreReason& add_labelled(ReasonMap& reasons, std::string_view key, double point_shift) {
  ScoreReason& reason = reasons.insert_or_assign(key, point_shift);
  reason.label_string = key;
  return reason;
}

// Appends each name that `list` does not hold yet, the ones appended so far
// included: a name repeated in `names` is appended at most once.
inline void append_missing(ContributorList& list, std::span<const std::string> names) {
  // The set views the strings in place, so the list must not reallocate
  // while it is in use.
  list.reserve(list.size() + names.size());
  std::unordered_set<std::string_view> listed(list.begin(), list.end());
  for (const std::string& name : names)
    if (listed.insert(name).second) list.emplace_back(name);
}

// Appends each name that `list` did not hold before the call; a name repeated
// in `names` is appended as often as it occurs. Returns how many were appended.
inline std::size_t append_unlisted(ContributorList& list, std::span<const std::string> names) {
  // The set views the strings in place, so the list must not reallocate
  // while it is in use.
  list.reserve(list.size() + names.size());
  const std::unordered_set<std::string_view> listed(list.begin(), list.end());
  std::size_t appended = 0;
  for (const std::string& name : names) {
    if (listed.contains(name)) continue;
    list.emplace_back(name);
    ++appended;
  }
  return appended;
}

// The reason each of a team's entries (its tags, or its picks) went into, by
// entry position, or none when it was passed over. A candidate may list one
// tag any number of times and meets the same entries every time; remembering
// where each went makes a meeting again a lookup instead of another merge of
// the same names, so the cost follows the input's length, not the product of
// two lists in it.
// A candidate meets a few entries: they are scanned in place, and hashed only
// past kScanLimit.
class EntryReasons {
 public:
  static constexpr std::size_t kScanLimit = 8;

  // The reason of entry `at`, to read or fill in, and whether this is the
  // entry's first meeting.
  std::pair<std::optional<std::size_t>&, bool> meet(std::size_t at) {
    if (hashed_.empty()) {
      for (std::size_t i = 0; i < held_; ++i)
        if (scanned_[i].first == at) return {scanned_[i].second, false};
      if (held_ < kScanLimit) {
        scanned_[held_] = {at, std::nullopt};
        return {scanned_[held_++].second, true};
      }
      hashed_.insert(scanned_.begin(), scanned_.end());
    }
    auto [entry, first] = hashed_.try_emplace(at);
    return {entry->second, first};
  }

 private:
  std::array<std::pair<std::size_t, std::optional<std::size_t>>, kScanLimit> scanned_{};
  std::size_t held_ = 0;
  std::unordered_map<std::size_t, std::optional<std::size_t>> hashed_;  // all of them, once past kScanLimit
};

// Writes "{opening}{shown} as {label} ", where the opening is `single` for a
// reason made from one entry and "{candidate}{merged}" for one that took more.
inline void write_as_label(ScoreReason& reason, bool took_more, std::string_view candidate, std::string_view single,
                           std::string_view merged, double shown) {
  if (took_more) {
    reason.append(candidate, merged);
  } else {
    reason.append(single);
  }
  reason.append_points(shown, PointsFormat::Short);
  reason.append(" as ", reason.label_string, " ");
}

}  // namespace draftcore
