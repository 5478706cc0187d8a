#include "executable_path.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include "utf8.h"
#endif

namespace pickscope {

#ifdef _WIN32

namespace {

// UTF-16 without unpaired surrogates.
bool is_valid_utf16(const std::wstring& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t unit = text[i];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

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
