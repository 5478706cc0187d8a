// The three win-rate maps of a draft, keyed through one numbering of the
// names they mention.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/name_map.h"

namespace draftcore {

enum class PairTable { Against, With };

// Every name the maps mention gets a number once; rows hold (other hero,
// rate) pairs sorted by number. A lookup is one hashed lookup per name and a
// binary search, and decoding allocates per row rather than per entry. The
// maps of a full draft hold tens of thousands of entries, and decoding them
// is most of the work of a call.
class WinRates {
 public:
  struct Entry {
    std::uint32_t other;
    double rate;
  };
  using Row = std::vector<Entry>;

  // The number of `name`, given on first sight. Maps usually name the heroes
  // in the same order row after row, so the caller's guess (the number after
  // the previous name's) is checked first and saves the hashed lookup.
  std::uint32_t intern(std::string_view name, std::uint32_t guess = 0);
  // The name of `number`, which intern() gave.
  std::string_view name(std::uint32_t number) const { return *names_[number].text; }
  // The name of `number`, when it has one that a JSON key holds without
  // escapes: what a reader can look for before reading the key.
  std::optional<std::string_view> plain_name(std::uint32_t number) const {
    if (number >= names_.size() || !names_[number].plain) return std::nullopt;
    return *names_[number].text;
  }

  // Tells the names of one team's picks. Every rate looked up is a hero's
  // with or against a pick, so once both teams are told, rows read after
  // keep only the picks' entries: a full draft's maps hold tens of thousands
  // of entries, of which a few hundred are ever looked up.
  void add_picks(const std::vector<std::string>& team);
  // Whether rows read now keep their entry for the name of number `other`.
  bool keeps(std::uint32_t other) const { return teams_told_ < 2 || names_[other].picked; }

  // Brings `keys` up to every name numbered so far: by number, the name's
  // text where rows read now skip its rate and a JSON key holds it without
  // escapes, else an empty text. A reader passes runs of such rates at once
  // (json::PullReader::skip_number_members).
  void skipped_keys(std::vector<std::string_view>& keys) const;

  // Replaces the row of `hero` in `table`; of several entries for one other
  // hero the last counts.
  void set_row(PairTable table, std::uint32_t hero, std::vector<Entry> entries);
  void set_solo(std::uint32_t hero, double rate);

  // soloWr[hero], or null.
  const double* solo(std::string_view hero) const;
  // table[hero], empty or not, or null when `table` has no row for `hero`.
  // A caller asking one hero's row for many others looks it up once.
  const Row* row(PairTable table, std::string_view hero) const;
  // The number of `name`, if the maps mention it.
  std::optional<std::uint32_t> number_of(std::string_view name) const;

  // row[other], or null when the row has no entry for `other`, which must be
  // a pick when the row was read after both teams were told.
  const double* rate(const Row& row, std::string_view other) const;
  // The same for the name of number `other`; null for none.
  static const double* rate(const Row& row, std::optional<std::uint32_t> other);
  // table[hero][other], or null when either level has no entry.
  const double* rate(PairTable table, std::string_view hero, std::string_view other) const;

 private:
  struct Name {
    const std::string* text;  // a key of numbers_
    bool plain;               // holds_without_escapes(*text)
    bool picked;              // in a team told
  };

  // Picks are not numbered when told, so that numbering follows the order
  // the maps' rows name the heroes in; a name numbered later looks itself up here.
  NameSet picks_;
  int teams_told_ = 0;
  NameMap<std::uint32_t> numbers_;
  std::vector<Name> names_;                               // by number
  std::array<std::vector<std::optional<Row>>, 2> rows_;  // by table, then by hero number
  std::vector<std::optional<double>> solo_;               // by hero number
};

}  // namespace draftcore
