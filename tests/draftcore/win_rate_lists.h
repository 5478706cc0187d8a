// Win-rate maps written as lists of names in tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "input/win_rates.h"

namespace draftcore::testing {

using RateList = std::vector<std::pair<std::string, double>>;   // name -> rate
using RateRows = std::vector<std::pair<std::string, RateList>>;  // hero -> row

inline void add_solo(WinRates& rates, const RateList& solo) {
  for (const auto& [hero, rate] : solo) rates.set_solo(rates.intern(hero), rate);
}

// Builds each hero's row in full and hands it over in one set_row call. Entries keep the list's
// order, and a name listed twice gives two entries, since nothing here sorts or merges them.
inline void add_rows(WinRates& rates, PairTable table, const RateRows& rows) {
  for (const auto& [hero, row] : rows) {
    // Rows are stored by interned number, not by name.
    const std::uint32_t number = rates.intern(hero);
    std::vector<WinRates::Entry> entries;
    for (const auto& [other, rate] : row) entries.push_back({rates.intern(other), rate});
    rates.set_row(table, number, std::move(entries));
  }
}

}  // namespace draftcore::testing
