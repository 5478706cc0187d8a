// framespot on Windows: the title arrives as UTF-16 (wmain) and is looked up
// with FindWindowW; the rectangle is GetWindowRect's.
#include <windows.h>

#include <string>
#include <string_view>

#include "framespot.h"

namespace {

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

framespot::Probe probe(const wchar_t* title) {
  HWND window = FindWindowW(nullptr, title);
  if (window == nullptr) return framespot::WindowNotFound{};
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return framespot::NoDimensions{};
  return framespot::ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  framespot::Platform platform;
  platform.argument_count = static_cast<std::size_t>(argc > 0 ? argc - 1 : 0);
  for (int i = 1; i < argc && !platform.invalid_argument; ++i) {
    if (!is_valid_utf16(argv[i])) platform.invalid_argument = static_cast<std::size_t>(i);
  }
  platform.probe_first_argument = [&] { return probe(argv[1]); };
  platform.write_output = [](std::string_view text) -> std::optional<std::string> {
    if (write_all(STD_OUTPUT_HANDLE, text)) return std::nullopt;
    return "error " + std::to_string(GetLastError());
  };
  platform.write_error = [](std::string_view text) { write_all(STD_ERROR_HANDLE, text); };
  return framespot::run(platform);
}
