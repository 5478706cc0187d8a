// framespot: prints the screen rectangle of the top-level window whose title
// is the first argument, as one line [x,y,width,height]. Every outcome goes to
// standard output with exit status 0; only an argument that is not valid
// Unicode or a failed write to standard output is fatal (status 101).
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr int kFatalExitStatus = 101;

// The subtraction wraps in 32 bits, as an extreme rectangle needs.
std::int32_t wrapping_difference(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::string rectangle_line(const RECT& rect) {
  const std::int32_t values[] = {rect.left, rect.top, wrapping_difference(rect.right, rect.left),
                                 wrapping_difference(rect.bottom, rect.top)};
  std::string line = "[";
  for (const std::int32_t value : values) {
    if (line.size() > 1) line += ',';
    line += std::to_string(value);
  }
  return line + "]\n";
}

// A lone surrogate is the only way UTF-16 can fail to be Unicode.
bool is_valid_utf16(std::wstring_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t unit = text[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (low) return false;
    if (high) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

bool write_all(DWORD stream, std::string_view text) {
  DWORD written = 0;
  return WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written,
                   nullptr) &&
         written == text.size();
}

[[noreturn]] void fail(std::string_view message) {
  write_all(STD_ERROR_HANDLE, "framespot: " + std::string(message) + "\n");
  std::exit(kFatalExitStatus);
}

void print(std::string_view line) {
  if (!write_all(STD_OUTPUT_HANDLE, line)) {
    fail("failed to write to standard output: error " + std::to_string(GetLastError()));
  }
}

std::string outcome(const wchar_t* title) {
  HWND window = FindWindowW(nullptr, title);
  if (window == nullptr) return "Window not found\n";
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return "Error getting window dimensions\n";
  return rectangle_line(rect);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!is_valid_utf16(argv[i])) fail("argument " + std::to_string(i) + " is not valid Unicode");
  }
  if (argc < 2) {
    print("Usage: wintool <window_name>\n");
    return 0;
  }
  print(outcome(argv[1]));
  return 0;
}
