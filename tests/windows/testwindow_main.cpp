// testwindow: shows a PNG in a borderless window until told to stop, for the
// tests that run the deliverables as separate processes.
//
//   testwindow <title> <x> <y> <width> <height> <png> <ready file> <stop file> [--no-client-area]
//
// Creates <ready file> once the window is shown and closes the window when
// <stop file> appears (or after ten minutes, so that nothing outlives a run).
// --no-client-area: the window's non-client handling leaves it no client area.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

#include "test_window.h"

namespace {

std::string to_utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();  // the terminator
  return narrow;
}

bool file_exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool no_client_area = argc == 10 && std::wstring_view(argv[9]) == L"--no-client-area";
  if (argc != 9 && !no_client_area) {
    std::fputs("usage: testwindow <title> <x> <y> <width> <height> <png> <ready file> <stop file> [--no-client-area]\n",
               stderr);
    return 2;
  }
  try {
    const wintest::TestWindowOptions options{argv[1],
                                             std::stoi(argv[2]),
                                             std::stoi(argv[3]),
                                             std::stoi(argv[4]),
                                             std::stoi(argv[5]),
                                             wintest::load_png(to_utf8(argv[6])),
                                             no_client_area};
    const wintest::TestWindow window(options);

    HANDLE ready = CreateFileW(argv[7], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create the ready file");
    CloseHandle(ready);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!file_exists(argv[8]) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "testwindow: %s\n", error.what());
    return 1;
  }
}
