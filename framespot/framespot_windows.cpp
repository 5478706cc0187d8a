// framespot on Windows: the title arrives as UTF-16 (wmain) and is looked up
// with FindWindowW; the rectangle is GetWindowRect's.
#include <windows.h>

#include <string>
#include <string_view>

#include "framespot.h"
#include "utf8.h"

namespace {

// True only when a single WriteFile call took the whole text; a partial write counts as failure.
bool write_all(DWORD stream, std::string_view text) {
  DWORD written = 0;
  return WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written,
                   nullptr) &&
         written == text.size();
}

framespot::Probe probe(const wchar_t* title) {
  // The null class name matches windows of every class, so the title alone decides.
  HWND window = FindWindowW(nullptr, title);
  if (window == nullptr) return framespot::WindowNotFound{};
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return framespot::NoDimensions{};
  return framespot::ScreenRect{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  framespot::Platform platform;
  // An `argc` of 0 must not reach the subtraction, as -1 would convert to a huge count.
  platform.argument_count = static_cast<std::size_t>(argc > 0 ? argc - 1 : 0);
  // Stops at the first invalid argument; index 0 is the program name, so `i` is already the
  // position `run` reports.
  for (int i = 1; i < argc && !platform.invalid_argument; ++i) {
    if (!pickscope::is_valid_utf16(argv[i])) platform.invalid_argument = static_cast<std::size_t>(i);
  }
  // `argv[1]` is read when the lambda runs, which `run` allows only once `argument_count` is at
  // least 1.
  platform.probe_first_argument = [&] { return probe(argv[1]); };
  platform.write_output = [](std::string_view text) -> std::optional<std::string> {
    if (write_all(STD_OUTPUT_HANDLE, text)) return std::nullopt;
    return "error " + std::to_string(GetLastError());
  };
  platform.write_error = [](std::string_view text) { write_all(STD_ERROR_HANDLE, text); };
  return framespot::run(platform);
}
