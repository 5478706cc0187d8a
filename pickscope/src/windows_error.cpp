/*
 * Turns Windows error codes into UTF-8 text for diagnostics. A code goes through FormatMessageW to
 * wide text and from there to UTF-8; the error category and the HRESULT description both build on
 * that path and fall back to the bare number when the system has no text.
 */
#include "windows_error.h"

#include <cstdio>
#include <string_view>

#include "fatal.h"

namespace pickscope {
namespace {

std::string to_utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures. With an explicit input size no terminating null is counted, so
  // the string gets exactly the converted bytes.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

// The system's text for a code, without its line end; empty when it has none.
std::wstring system_message(HRESULT code) {
  wchar_t* message = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  // The system stores a pointer to its own allocation here; it stays null on failure, and
  // otherwise is freed with LocalFree once the text is copied.
  if (message == nullptr) return {};
  std::wstring text(message, length);
  LocalFree(message);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}

class WindowsCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int code) const override {
    const std::string text = to_utf8(system_message(HRESULT_FROM_WIN32(static_cast<DWORD>(code))));
    return text.empty() ? "error " + std::to_string(code) : text;
  }
};

}  // namespace

const std::error_category& windows_category() {
  static const WindowsCategory category;
  return category;
}

std::string describe_hresult(HRESULT code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  const std::string description = to_utf8(system_message(code));
  return description.empty() ? std::string(hex) : std::string(hex) + " (" + description + ")";
}

void throw_last_error(const char* call) {
  // Read before anything else, since a later call could replace the thread's last error.
  const DWORD error = GetLastError();
  throw FatalError(std::string(call) + " failed",
                   error == ERROR_SUCCESS ? "the call set no error code" : describe_hresult(HRESULT_FROM_WIN32(error)));
}

}  // namespace pickscope
