// The host process's standard error stream, written as raw bytes through
// one process-wide DiagnosticWriter: no line-end translation, and never a
// caller held for long by a stream nobody reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace draftcore {

// Writes whole lines to standard error for a call the host is waiting for:
// returns once they are written, or after half a second when the stream
// does not take them (they are then held, within a bound, for the writer's
// thread). Lines written from several threads at once follow one another
// whole. A stream that cannot be written is ignored, as the host's own would
// be.
void write_standard_error(std::string_view lines);

// The same without waiting at all, for threads of the host's pool.
void queue_standard_error(std::string_view lines);

// Waits for the lines still held, as long as the stream takes some within a
// second: for the host's exit.
void flush_standard_error();

// Per platform, for the writer:

// Writes what standard error takes at once when it is a stream that never
// waits for a reader (a file, a null device) or one that refuses what it
// cannot take (a pipe in non-blocking mode); returns the count taken, or
// nothing for a stream that might make a write wait.
std::optional<std::size_t> write_to_standard_error_now(std::string_view text);

// Writes all of `text`, waiting as long as the stream makes it wait.
void write_whole_to_standard_error(std::string_view text);

}  // namespace draftcore
