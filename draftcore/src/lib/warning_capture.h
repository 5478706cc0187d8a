// The warning lines of one call kept for a host that reads them itself
// (evaluateDraft), in bounded memory: a draft can warn without end (20,000
// picks and no win rates make 4 × 10^8 lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace draftcore {

class WarningCapture {
 public:
  // The first lines are kept, while there are at most this many and their
  // text takes at most kKeptBytes; all are counted.
  static constexpr std::size_t kKeptLines = 1000;
  static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

  // Takes lines as a DiagnosticSink hands them: whole lines, each ending
  // with a line feed.
  void add(std::string_view lines);

  // The lines kept, in order, without their line feeds.
  const std::vector<std::string>& lines() const { return lines_; }
  // How many lines there were, the ones not kept included.
  std::uint64_t total() const { return total_; }

 private:
  std::vector<std::string> lines_;
  std::size_t kept_bytes_ = 0;
  bool keeping_ = true;  // no line has been left out yet, so those kept are the first
  std::uint64_t total_ = 0;
};

}  // namespace draftcore
