/*
 * Asks the operating system for the running program's path, through GetModuleFileNameW on Windows
 * and the /proc/self/exe link elsewhere. Both variants double the buffer until the answer is
 * shorter than it. The result is empty on a system error, on invalid Unicode, or when the largest
 * buffer is still too small.
 */
#include "executable_path.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "utf8.h"

namespace pickscope {

#ifdef _WIN32

std::optional<std::filesystem::path> executable_path() {
  // The buffer grows until the name fits: a truncated name fills it exactly.
  for (DWORD capacity = MAX_PATH; capacity <= 1u << 16; capacity *= 2) {
    std::wstring buffer(capacity, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), capacity);
    if (length == 0) return std::nullopt;
    if (length < capacity) {
      buffer.resize(length);
      if (!is_valid_utf16(buffer)) return std::nullopt;
      return std::filesystem::path(buffer);
    }
  }
  return std::nullopt;
}

#else

std::optional<std::filesystem::path> executable_path() {
  for (std::size_t capacity = 256; capacity <= 1u << 16; capacity *= 2) {
    std::string buffer(capacity, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), capacity);
    if (length < 0) return std::nullopt;
    // readlink cuts a long target silently, so 256 bytes in a 256-byte buffer count as truncated
    // and are retried with 512.
    if (static_cast<std::size_t>(length) < capacity) {
      buffer.resize(static_cast<std::size_t>(length));
      if (!is_valid_utf8(buffer)) return std::nullopt;
      return std::filesystem::path(buffer);
    }
  }
  return std::nullopt;
}

#endif

}  // namespace pickscope
