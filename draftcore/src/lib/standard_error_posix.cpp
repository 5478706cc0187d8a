#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "standard_error.h"

namespace draftcore {

namespace {

// Waits until standard error takes bytes again; false if it never will.
// Node.js makes a piped standard error non-blocking once the host writes to
// it, and a full pipe then refuses a write instead of waiting for the reader.
bool wait_for_room() {
  pollfd stream{STDERR_FILENO, POLLOUT, 0};
  for (;;) {
    const int ready = poll(&stream, 1, -1);
    if (ready > 0) return (stream.revents & (POLLERR | POLLNVAL)) == 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Writes what the stream takes at once through `write_some` (a write(2) or
// send(2) that does not wait); the count taken, all of it when the stream
// cannot be written (those lines are lost, as the host's would be).
template <class WriteSome>
std::size_t write_available(std::string_view text, WriteSome write_some) {
  std::size_t taken = 0;
  while (taken < text.size()) {
    const ssize_t written = write_some(text.data() + taken, text.size() - taken);
    if (written > 0) {
      taken += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return taken;
    } else {
      return text.size();
    }
  }
  return taken;
}

std::size_t write_available(int stream, std::string_view text) {
  return write_available(text, [&](const char* bytes, std::size_t size) { return write(stream, bytes, size); });
}

}  // namespace

// A file or a device other than a terminal (/dev/null) never makes a write
// wait, and a stream in non-blocking mode (Node.js sets it once the host
// writes to standard error) refuses what it cannot take. The mode of a
// stream in blocking mode is shared with the host and its parent, so it is
// never changed: a socket (what a Node.js parent's 'pipe' is) is written
// with a flag not to wait, a pipe through a description of its own in
// non-blocking mode. Only a terminal is left to the writer's thread.
std::optional<std::size_t> write_to_standard_error_now(std::string_view text) {
  struct stat status {};
  if (fstat(STDERR_FILENO, &status) != 0) return text.size();  // no stream
  const int flags = fcntl(STDERR_FILENO, F_GETFL);
  if (S_ISREG(status.st_mode) || (S_ISCHR(status.st_mode) && !isatty(STDERR_FILENO)) ||
      (flags >= 0 && (flags & O_NONBLOCK) != 0))
    return write_available(STDERR_FILENO, text);
  if (S_ISSOCK(status.st_mode)) {
    return write_available(text, [](const char* bytes, std::size_t size) {
      return send(STDERR_FILENO, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    });
  }
  if (!S_ISFIFO(status.st_mode)) return std::nullopt;
  const int own = open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) return std::nullopt;
  const std::size_t taken = write_available(own, text);
  close(own);
  return taken;
}

void write_whole_to_standard_error(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for_room()) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace draftcore
