#include <windows.h>

#include <string>

#include "standard_error.h"

namespace draftcore {
namespace {

// Older consoles refuse long writes: the text goes in pieces of this many units.
constexpr DWORD kConsolePiece = 8192;
// The longest text converted for a console at once (the converter counts in int).
constexpr std::size_t kLongestConverted = std::size_t{1} << 30;

HANDLE standard_error_handle() {
  const HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
  return stream == INVALID_HANDLE_VALUE ? nullptr : stream;
}

// A console shows bytes in its own code page, seldom UTF-8: it is given the
// text as UTF-16, as Node.js writes the host's own lines there.
void write_console(HANDLE console, std::string_view text) {
  const int size = static_cast<int>(text.size());
  std::wstring units(static_cast<std::size_t>(size), L'\0');
  units.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, units.data(), size)));
  std::wstring_view rest(units);
  while (!rest.empty()) {
    DWORD piece = rest.size() > kConsolePiece ? kConsolePiece : static_cast<DWORD>(rest.size());
    // Never half of a surrogate pair.
    if (piece < rest.size() && IS_HIGH_SURROGATE(rest[piece - 1])) --piece;
    DWORD written = 0;
    if (!WriteConsoleW(console, rest.data(), piece, &written, nullptr) || written == 0) return;
    rest.remove_prefix(written);
  }
}

// Elsewhere (a pipe, a file), WriteFile on the handle rather than the C
// runtime's stderr, which is in text mode and would turn every line feed
// into CR LF.
void write_file(HANDLE stream, std::string_view text) {
  while (!text.empty()) {
    const DWORD chunk = text.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(text.size());
    DWORD written = 0;
    if (!WriteFile(stream, text.data(), chunk, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

}  // namespace

// A pipe's WriteFile waits until its reader makes room, and a console's
// while a selection holds it; files and the null device never wait.
std::optional<std::size_t> write_to_standard_error_now(std::string_view text) {
  const HANDLE stream = standard_error_handle();
  if (stream == nullptr) return text.size();
  DWORD mode = 0;
  const DWORD type = GetFileType(stream);
  if (type != FILE_TYPE_DISK && (type != FILE_TYPE_CHAR || GetConsoleMode(stream, &mode))) return std::nullopt;
  write_file(stream, text);
  return text.size();
}

void write_whole_to_standard_error(std::string_view text) {
  const HANDLE stream = standard_error_handle();
  if (stream == nullptr) return;
  DWORD mode = 0;
  if (text.size() <= kLongestConverted && GetConsoleMode(stream, &mode)) return write_console(stream, text);
  write_file(stream, text);
}

}  // namespace draftcore
