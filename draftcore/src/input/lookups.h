// Name lookups in the win-rate maps, with the neutral default and the warning
// line a missing entry produces.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "input/records.h"

namespace draftcore {

// The warning lines of one call, in the order they arise. With a sink they
// are handed on whenever about kFlushSize bytes have gathered, so a call that
// warns without end holds no more than that; without one they all stay in
// `text`.
struct WarningLog {
  static constexpr std::size_t kFlushSize = 64 * 1024;

  std::string text;  // the lines not yet handed to the sink
  std::function<void(std::string_view)> sink;

  // Appends one line: the parts in order, then a line feed.
  template <class... Parts>
  void line(const Parts&... parts) {
    (text.append(std::string_view(parts)), ...);
    text.push_back('\n');
    if (text.size() >= kFlushSize) flush();
  }

  // Hands the gathered lines to the sink, if there is one.
  void flush() {
    if (!sink || text.empty()) return;
    sink(text);
    text.clear();
  }
};

// The win rate a missing entry counts as.
inline constexpr double kNeutralWinRate = 0.5;

// soloWr[name], or 0.5 with a warning line when the hero has no entry.
inline double solo_win_rate(const WinRates& rates, std::string_view name, WarningLog& log) {
  if (const double* rate = rates.solo(name)) return *rate;
  log.line("Failed to find solo win rates for ", name, ", is there a new hero?");
  return kNeutralWinRate;
}

}  // namespace draftcore
