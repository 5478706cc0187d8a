// testwindow: shows a PNG in a borderless window until told to stop, for the
// tests that run the deliverables as separate processes.
//
//   testwindow <title> <x> <y> <width> <height> <png> <ready file> <stop file>
//              [--no-client-area] [--switch <switch file> <png or WIDTHxHEIGHT>...]
//
// Creates <ready file> once the window is shown and closes the window when
// <stop file> appears (or after ten minutes, so that nothing outlives a run).
// --no-client-area: the window's non-client handling leaves it no client area.
// --switch: whenever <switch file> appears, the window removes it and shows
// the next picture, as a game redraws its bar, or takes the next size (the
// last one stays). Another process sees the size change, not the picture:
// Wine hands a window's pixels only to its own process.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "lib/test_window.h"

namespace {

std::string to_utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();  // the terminator
  return narrow;
}

bool file_exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// A picture file, or a size such as "1600x1000", which the window takes as a
// player resizing the game would.
void switch_to(testwindow::TestWindow& window, std::wstring_view item) {
  const std::size_t times = item.find(L'x');
  if (item.ends_with(L".png") || times == std::wstring_view::npos) {
    window.show(testwindow::load_picture(std::filesystem::path(item)));
  } else {
    SetWindowPos(reinterpret_cast<HWND>(window.handle()), nullptr, 0, 0, std::stoi(std::wstring(item.substr(0, times))),
                 std::stoi(std::wstring(item.substr(times + 1))), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int next = 9;  // the first option
  const bool no_client_area = argc > next && std::wstring_view(argv[next]) == L"--no-client-area";
  next += no_client_area;
  const bool switching = argc > next + 2 && std::wstring_view(argv[next]) == L"--switch";
  const wchar_t* switch_file = switching ? argv[next + 1] : nullptr;
  next += switching ? 2 : 0;
  if (argc < 9 || (next < argc && !switching)) {
    std::fputs("usage: testwindow <title> <x> <y> <width> <height> <png> <ready file> <stop file> [--no-client-area] "
               "[--switch <switch file> <png or WIDTHxHEIGHT>...]\n",
               stderr);
    return 2;
  }
  try {
    const testwindow::TestWindowOptions options{to_utf8(argv[1]),
                                                std::stoi(argv[2]),
                                                std::stoi(argv[3]),
                                                static_cast<std::uint32_t>(std::stoul(argv[4])),
                                                static_cast<std::uint32_t>(std::stoul(argv[5])),
                                                testwindow::load_picture(std::filesystem::path(argv[6])),
                                                no_client_area};
    testwindow::TestWindow window(options);

    HANDLE ready = CreateFileW(argv[7], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create the ready file");
    CloseHandle(ready);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!file_exists(argv[8]) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (switching && next < argc && DeleteFileW(switch_file)) switch_to(window, argv[next++]);
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "testwindow: %s\n", error.what());
    return 1;
  }
}
