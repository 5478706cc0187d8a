#include <poll.h>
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

}  // namespace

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
