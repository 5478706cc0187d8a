/*
 * Numbers each hero name once and stores solo rates and pair rows by that number, so a text is
 * hashed to reach its number and plain indexing does the rest. Picks and names may arrive in
 * either order: intern and add_picks each set the picked flag for the case the other can't see.
 * Once two teams are told, that flag decides which rates a reader keeps. Lookups return pointers
 * into the stored data, or null where nothing was set.
 */
#include "input/win_rates.h"

#include <algorithm>

#include "json_pull.h"

namespace draftcore {
namespace {

// Slots added by growth are empty optionals, which is how solo() and row() tell a numbered name
// without data from one with data.
template <class T>
void ensure_slot(std::vector<T>& slots, std::uint32_t index) {
  if (index >= slots.size()) slots.resize(index + 1);
}

}  // namespace

std::uint32_t WinRates::intern(std::string_view name, std::uint32_t guess) {
  // The guess may be past the end or wrong; it counts only if its text matches.
  if (guess < names_.size() && *names_[guess].text == name) return guess;
  if (auto it = numbers_.find(name); it != numbers_.end()) return it->second;
  const auto number = static_cast<std::uint32_t>(names_.size());
  // Points at the map's own key, not the caller's view, so keys of numbers_ must stay in place as
  // it grows.
  names_.push_back({&numbers_.emplace(name, number).first->first, json::holds_without_escapes(name),
                    picks_.contains(name)});
  return number;
}

void WinRates::add_picks(const std::vector<std::string>& team) {
  for (const std::string& name : team) {
    picks_.insert(name);
    if (const auto number = number_of(name)) names_[*number].picked = true;
  }
  // Counts calls, not names, so an empty team still counts towards the two that keeps() waits for.
  ++teams_told_;
}

void WinRates::skipped_keys(std::vector<std::string_view>& keys) const {
  // Only appends: texts already in `keys` are not reconsidered if picks are told later.
  for (auto number = static_cast<std::uint32_t>(keys.size()); number < names_.size(); ++number) {
    const Name& name = names_[number];
    keys.push_back(name.plain && !keeps(number) ? std::string_view(*name.text) : std::string_view());
  }
}

void WinRates::set_row(PairTable table, std::uint32_t hero, std::vector<Entry> entries) {
  // Rows usually list the heroes in the order the first row did, which is
  // the numbering order: strictly increasing, nothing to sort or drop.
  const auto not_before = [](const Entry& a, const Entry& b) { return a.other >= b.other; };
  if (std::adjacent_find(entries.begin(), entries.end(), not_before) != entries.end()) {
    const auto by_other = [](const Entry& a, const Entry& b) { return a.other < b.other; };
    // Stability keeps equal numbers in reading order, so the last one given stays last.
    std::stable_sort(entries.begin(), entries.end(), by_other);
    // Keep the last of each run of equal numbers.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Numbers 5, 2, 5 sort to 2, 5, 5; the second 5 steps `kept` back from 2 to 1 and overwrites
      // the first.
      if (kept > 0 && entries[kept - 1].other == entries[i].other) --kept;
      entries[kept++] = entries[i];
    }
    entries.resize(kept);
  }

  auto& rows = rows_[static_cast<std::size_t>(table)];
  ensure_slot(rows, hero);
  rows[hero] = std::move(entries);
}

void WinRates::set_solo(std::uint32_t hero, double rate) {
  ensure_slot(solo_, hero);
  solo_[hero] = rate;
}

std::optional<std::uint32_t> WinRates::number_of(std::string_view name) const {
  auto it = numbers_.find(name);
  if (it == numbers_.end()) return std::nullopt;
  return it->second;
}

const double* WinRates::solo(std::string_view hero) const {
  const auto number = number_of(hero);
  if (!number || *number >= solo_.size() || !solo_[*number]) return nullptr;
  return &*solo_[*number];
}

const WinRates::Row* WinRates::row(PairTable table, std::string_view hero) const {
  const auto& rows = rows_[static_cast<std::size_t>(table)];
  const auto number = number_of(hero);
  if (!number || *number >= rows.size() || !rows[*number]) return nullptr;
  return &*rows[*number];
}

const double* WinRates::rate(const Row& row, std::string_view other) const { return rate(row, number_of(other)); }

const double* WinRates::rate(const Row& row, std::optional<std::uint32_t> other) {
  if (!other) return nullptr;
  const std::uint32_t number = *other;
  // A row that holds every name holds them in numbering order: the entry is
  // looked for at its own number first.
  if (number < row.size() && row[number].other == number) return &row[number].rate;
  auto it = std::lower_bound(row.begin(), row.end(), number,
                             [](const Entry& entry, std::uint32_t n) { return entry.other < n; });
  // The search may stop at a larger number, hence the equality check.
  return it != row.end() && it->other == number ? &it->rate : nullptr;
}

const double* WinRates::rate(PairTable table, std::string_view hero, std::string_view other) const {
  const Row* entries = row(table, hero);
  return entries == nullptr ? nullptr : rate(*entries, other);
}

}  // namespace draftcore
