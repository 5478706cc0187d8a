// Diagnostic lines for a stream that may stop taking them: standard error
// is often a pipe, and a host's parent may never read it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace draftcore {

// How a DiagnosticWriter reaches its stream.
struct DiagnosticStream {
  // Writes the start of `text` that the stream takes at once and returns its
  // length (all of it for a stream that cannot be written: those lines are
  // lost, as the host's own would be); or writes nothing and returns nothing
  // when a write might wait for the stream's reader (a pipe, a terminal).
  std::function<std::optional<std::size_t>(std::string_view)> write_now;
  // Writes all of `text`, waiting as long as the stream makes it wait.
  std::function<void(std::string_view)> write_all;
};

struct DiagnosticLimits {
  std::size_t held_bytes;                   // the most held for a stream that does not take them
  std::chrono::milliseconds call_patience;  // the longest a waiting call waits for its lines
  std::chrono::milliseconds exit_patience;  // how long flush() waits for a stream that takes nothing
};

// Writes whole lines in the order they are handed over, from any thread,
// without ever holding a caller on the stream for long or growing without
// bound. A stream that takes the lines at once gets them from the caller.
// Otherwise they are held (up to held_bytes) for a thread of the writer's
// own that waits on the stream; a caller that asks to wait does so until
// its lines are written, but no longer than call_patience, after which the
// stream counts as stalled and callers stop waiting until it has taken
// everything held. Lines beyond the bound are left out, and once the stream
// has taken the rest, a line says how many:
// "N warning lines were not written: standard error is not being read".
class DiagnosticWriter {
 public:
  DiagnosticWriter(DiagnosticStream stream, DiagnosticLimits limits);
  // Stops the writing thread, which must not be held by the stream then.
  ~DiagnosticWriter();
  DiagnosticWriter(const DiagnosticWriter&) = delete;
  DiagnosticWriter& operator=(const DiagnosticWriter&) = delete;

  // Hands on `lines`, whole lines ending in a line feed. With `wait`, returns
  // once they are written or after call_patience (at once while the stream
  // is stalled).
  void write(std::string_view lines, bool wait);

  // Waits until everything held is written, for as long as the stream takes
  // some of it within every exit_patience: at the host's exit, lines a
  // reader would still get are not lost, and a stream nobody reads does not
  // hold the exit.
  void flush();

 private:
  std::uint64_t hold(std::string_view lines, bool rest_of_line);
  void push(std::string text);
  bool start_thread();
  void run();

  const DiagnosticStream stream_;
  const DiagnosticLimits limits_;
  std::mutex mutex_;
  std::condition_variable work_;      // for the writing thread: lines are held, or it is to stop
  std::condition_variable progress_;  // for callers: the thread has written some
  std::deque<std::string> chunks_;    // held, not yet taken by the thread
  std::size_t held_ = 0;              // bytes held and not yet written, the chunk being written included
  std::uint64_t held_total_ = 0;      // bytes ever held
  std::uint64_t written_total_ = 0;   // bytes of those ever written
  std::uint64_t left_out_ = 0;        // lines left out since the stream last took everything
  bool stalled_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace draftcore
