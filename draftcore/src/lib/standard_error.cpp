#include "standard_error.h"

#include <chrono>

#include "diagnostic_writer.h"

namespace draftcore {
namespace {

using std::chrono::milliseconds;

// One for the process, as the stream is the process's. Never destroyed: its
// thread may be waiting on the stream when the process ends. The bound holds
// what a few large calls write while a reader that is only slow catches up.
DiagnosticWriter& standard_error() {
  static DiagnosticWriter* const writer =
      new DiagnosticWriter({write_to_standard_error_now, write_whole_to_standard_error},
                           {std::size_t{4} << 20, milliseconds(500), milliseconds(1000)});
  return *writer;
}

}  // namespace

void write_standard_error(std::string_view lines) { standard_error().write(lines, true); }

void queue_standard_error(std::string_view lines) { standard_error().write(lines, false); }

void flush_standard_error() { standard_error().flush(); }

}  // namespace draftcore
