#include "standard_error.h"

#include <mutex>

namespace draftcore {

void write_standard_error(std::string_view text) {
  // One lock for the process, as the stream is the process's: a pipe takes a
  // text of more than a few KiB in pieces as its reader makes room, and the
  // pieces of two threads' texts would otherwise mix, cutting lines apart.
  static std::mutex writing;
  const std::lock_guard lock(writing);
  write_whole_to_standard_error(text);
}

}  // namespace draftcore
