#include "warning_capture.h"

#include <cstring>

namespace draftcore {

void WarningCapture::add(std::string_view lines) {
  while (keeping_ && !lines.empty()) {
    const std::size_t end = lines.find('\n');
    const std::string_view line = lines.substr(0, end);
    if (lines_.size() == kKeptLines || kept_bytes_ + line.size() > kKeptBytes) {
      keeping_ = false;
      break;
    }
    lines_.emplace_back(line);
    kept_bytes_ += line.size();
    ++total_;
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
  }
  // The rest is only counted. A flood hands gigabytes through here, which
  // memchr scans several times faster than a byte loop (std::count).
  const char* const end = lines.data() + lines.size();
  for (const char* at = lines.data(); (at = static_cast<const char*>(std::memchr(at, '\n', end - at))); ++at) ++total_;
}

}  // namespace draftcore
