#include "diagnostic_writer.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace draftcore {

DiagnosticWriter::DiagnosticWriter(DiagnosticStream stream, DiagnosticLimits limits)
    : stream_(std::move(stream)), limits_(limits) {}

DiagnosticWriter::~DiagnosticWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DiagnosticWriter::write(std::string_view lines, bool wait) {
  if (lines.empty()) return;
  std::unique_lock lock(mutex_);
  // Straight to the stream when nothing held would be overtaken; the caller
  // writes under the lock, so lines of several threads never mix.
  bool rest_of_line = false;
  if (held_ == 0) {
    if (const std::optional<std::size_t> taken = stream_.write_now(lines)) {
      if (*taken >= lines.size()) return;
      rest_of_line = *taken > 0 && lines[*taken - 1] != '\n';
      lines.remove_prefix(*taken);
    }
  }
  const std::uint64_t through = hold(lines, rest_of_line);
  if (!wait || stalled_) return;
  if (!progress_.wait_for(lock, limits_.call_patience, [&] { return written_total_ >= through || stalled_; }))
    stalled_ = true;
}

void DiagnosticWriter::flush() {
  std::unique_lock lock(mutex_);
  for (std::uint64_t seen = written_total_; held_ != 0; seen = written_total_) {
    if (!progress_.wait_for(lock, limits_.exit_patience, [&] { return held_ == 0 || written_total_ != seen; }))
      return;
  }
}

// Holds as many whole lines as the bound leaves room for, and the rest of a
// line whose start the stream has taken whatever the bound (a cut line would
// run into the next one); counts the lines left out. Returns the count of
// bytes ever held, these included.
std::uint64_t DiagnosticWriter::hold(std::string_view lines, bool rest_of_line) {
  const std::size_t room = limits_.held_bytes > held_ ? limits_.held_bytes - held_ : 0;
  std::size_t keep = lines.size();
  if (keep > room) {
    const std::size_t last_end = room == 0 ? std::string_view::npos : lines.rfind('\n', room - 1);
    keep = last_end == std::string_view::npos ? 0 : last_end + 1;
    if (rest_of_line) keep = std::max(keep, std::min(lines.find('\n'), lines.size() - 1) + 1);
  }
  if (keep > 0 && !start_thread()) keep = 0;
  const std::string_view left_out = lines.substr(keep);
  left_out_ += static_cast<std::uint64_t>(std::count(left_out.begin(), left_out.end(), '\n'));
  if (keep > 0) push(std::string(lines.substr(0, keep)));
  return held_total_;
}

void DiagnosticWriter::push(std::string text) {
  held_ += text.size();
  held_total_ += text.size();
  chunks_.push_back(std::move(text));
  work_.notify_one();
}

// The thread is made when the stream first fails to take lines at once; a
// host whose stream always does never gets one. Without it, nothing can be
// held.
bool DiagnosticWriter::start_thread() {
  if (thread_.joinable()) return true;
  try {
    thread_ = std::thread([this] { run(); });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void DiagnosticWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return stopping_ || !chunks_.empty(); });
    if (stopping_) return;
    const std::string chunk = std::move(chunks_.front());
    chunks_.pop_front();
    lock.unlock();
    stream_.write_all(chunk);
    lock.lock();
    held_ -= chunk.size();
    written_total_ += chunk.size();
    if (held_ == 0) {
      stalled_ = false;
      if (left_out_ != 0) {
        push(std::to_string(left_out_) + " warning lines were not written: standard error is not being read\n");
        left_out_ = 0;
      }
    }
    progress_.notify_all();
  }
}

}  // namespace draftcore
