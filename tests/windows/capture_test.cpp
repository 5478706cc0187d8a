// The window system against real windows: measurement, lookup and capture of
// a window of this process, shown by a second thread (Wine prints only the
// windows of the calling process, so the pixels are checked in one process).
#include <gtest/gtest.h>
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>

#include "fatal.h"
#include "getdims.h"
#include "lib/test_window.h"
#include "windows_system.h"

namespace {

using pickscope::CapturedPixels;
using pickscope::CaptureRequest;
using pickscope::WindowsSystem;
using pickscope::Image;
using testwindow::TestWindow;
using testwindow::TestWindowOptions;

// Every byte differs between neighbouring rows and columns, so a shifted or
// mirrored copy cannot pass for the original.
Image pattern(std::uint32_t width, std::uint32_t height) {
  Image picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = &picture.rgba[(std::size_t(y) * width + x) * 4];
      pixel[0] = static_cast<std::uint8_t>(x);
      pixel[1] = static_cast<std::uint8_t>(y * 3 + x / 256);
      pixel[2] = static_cast<std::uint8_t>(x * 7 + y * 11);
      pixel[3] = 255;
    }
  }
  return picture;
}

// Counts the pixels of the width x height area at the origin whose red, green
// or blue differs (the alpha byte is whatever the capture delivered).
int differing_pixels(const CapturedPixels& captured, const Image& painted, int width, int height) {
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* got = &captured.rgba[(std::size_t(y) * captured.width + x) * 4];
      const std::uint8_t* want = &painted.rgba[(std::size_t(y) * painted.width + x) * 4];
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) ++differing;
    }
  }
  return differing;
}

// The GDI objects of this process: GetGuiResources where it counts them, as
// Windows does. It is a stub under Wine (always 0), so there the entries of
// the GDI handle table that Wine maps into every process are counted instead
// (the PEB's GdiSharedHandleTable, 24-byte entries whose type byte is 0 when
// free); on Windows that table is shared by the whole session, so other
// processes would disturb the count.
int live_gdi_objects() {
  if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); count > 0) {
    return static_cast<int>(count);
  }
  struct HandleEntry {
    std::uint64_t object;
    std::uint32_t owner;
    std::uint16_t unique;
    std::uint8_t type;
    std::uint8_t flags;
    std::uint64_t user;
  };
  static_assert(sizeof(HandleEntry) == 24);
  constexpr std::size_t kGdiSharedHandleTableOffset = 0xF8;
  constexpr int kHandleCount = 0x10000;
  PROCESS_BASIC_INFORMATION process{};
  if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &process,
                                sizeof process, nullptr) != 0) {
    return 0;
  }
  const auto* peb = reinterpret_cast<const std::uint8_t*>(process.PebBaseAddress);
  const auto* table = *reinterpret_cast<const HandleEntry* const*>(peb + kGdiSharedHandleTableOffset);
  if (table == nullptr) return 0;
  int live = 0;
  for (int i = 0; i < kHandleCount; ++i) live += table[i].type != 0;
  return live;
}

pickscope::WindowHandle handle_of(const TestWindow& window) { return window.handle(); }

HWND hwnd_of(const TestWindow& window) { return reinterpret_cast<HWND>(window.handle()); }

TEST(CaptureTest, CapturesTheTopOfTheClientAreaExactly) {
  const Image painted = pattern(1920, 1080);
  const TestWindow window(TestWindowOptions{"capture exact", 0, 0, 1920, 1080, painted});
  WindowsSystem windows;
  const CapturedPixels captured = windows.capture_window_area(handle_of(window), {0, 0, 1920, 200});
  ASSERT_EQ(captured.width, 1920u);
  ASSERT_EQ(captured.height, 200u);
  ASSERT_EQ(captured.rgba.size(), 1920u * 200u * 4u);
  EXPECT_EQ(differing_pixels(captured, painted, 1920, 200), 0);
}

TEST(CaptureTest, CoveredAndOffScreenPartsAreCapturedToo) {
  const Image painted = pattern(1920, 1080);
  const TestWindow window(TestWindowOptions{"capture covered", -700, -40, 1920, 1080, painted});
  const TestWindow cover(TestWindowOptions{"capture cover", 0, 0, 800, 300, pattern(10, 10)});
  WindowsSystem windows;
  const CapturedPixels captured = windows.capture_window_area(handle_of(window), {0, 0, 1920, 200});
  EXPECT_EQ(differing_pixels(captured, painted, 1920, 200), 0);
  // So the scan finds every portrait read.
  EXPECT_EQ(captured.client_area, (pickscope::Rect{0, 0, 1920, 200}));
  EXPECT_EQ(captured.read_area, (pickscope::Rect{0, 0, 1920, 200}));
}

TEST(CaptureTest, Window1536WideIsCaptured1920WideWithItsOwnColumnsExact) {
  const Image painted = pattern(1536, 864);
  const TestWindow window(TestWindowOptions{"capture 1536", 0, 0, 1536, 864, painted});
  WindowsSystem windows;
  const CaptureRequest request = pickscope::capture_request_for(1536);
  const CapturedPixels captured = windows.capture_window_area(handle_of(window), request);
  ASSERT_EQ(captured.width, 1920u);
  ASSERT_EQ(captured.height, 200u);
  ASSERT_EQ(captured.rgba.size(), 1920u * 200u * 4u);
  EXPECT_EQ(differing_pixels(captured, painted, 1536, 200), 0);
  EXPECT_EQ(captured.client_area, (pickscope::Rect{0, 0, 1536, 200}));
  EXPECT_EQ(captured.read_area, (pickscope::Rect{0, 0, 1536, 200}));
}

TEST(CaptureTest, ClientAreaLowerThanTheRequestKeepsTheRequestedHeight) {
  const Image painted = pattern(1366, 150);
  const TestWindow window(TestWindowOptions{"capture low", 0, 0, 1366, 150, painted});
  WindowsSystem windows;
  const CapturedPixels captured = windows.capture_window_area(handle_of(window), {0, 0, 1366, 200});
  ASSERT_EQ(captured.width, 1366u);
  ASSERT_EQ(captured.height, 200u);
  ASSERT_EQ(captured.rgba.size(), 1366u * 200u * 4u);
  EXPECT_EQ(differing_pixels(captured, painted, 1366, 150), 0);
  EXPECT_EQ(captured.client_area, (pickscope::Rect{0, 0, 1366, 150}));
  EXPECT_EQ(captured.read_area, (pickscope::Rect{0, 0, 1366, 150}));
}

TEST(CaptureTest, ReleasesEveryDrawingObjectAndDeviceContext) {
  const TestWindow window(TestWindowOptions{"capture release", 0, 0, 640, 480, pattern(640, 480)});
  WindowsSystem windows;
  const auto capture = [&](const CaptureRequest& request) {
    windows.capture_window_area(handle_of(window), request);
  };
  capture({0, 0, 640, 200});  // the first use sets up GDI's own shared objects
  const int before = live_gdi_objects();
  ASSERT_GT(before, 0) << "the GDI objects cannot be counted";
  for (int i = 0; i < 5; ++i) capture({0, 0, 640, 200});
  EXPECT_EQ(live_gdi_objects(), before);

  // No bitmap of 2^30 x 200 pixels can be made: the second bitmap fails after
  // both contexts and the first bitmap exist.
  EXPECT_THROW(capture({0, 0, 1 << 30, 200}), pickscope::FatalError);
  EXPECT_EQ(live_gdi_objects(), before);
}

TEST(CaptureTest, AMinimisedWindowFailsAsMinimised) {
  const TestWindow window(TestWindowOptions{"capture minimised", 0, 0, 640, 480, pattern(640, 480)});
  ShowWindow(hwnd_of(window), SW_MINIMIZE);
  WindowsSystem windows;
  const int before = live_gdi_objects();
  try {
    windows.capture_window_area(handle_of(window), {0, 0, 640, 200});
    FAIL() << "a minimised window was captured";
  } catch (const pickscope::FatalError& error) {
    EXPECT_NE(std::string(error.what()).find("minimised"), std::string::npos) << error.what();
  }
  EXPECT_EQ(live_gdi_objects(), before);
}

TEST(CaptureTest, AFailureIsNotBlamedOnAnEarlierError) {
  const TestWindow window(TestWindowOptions{"capture stale error", 0, 0, 640, 480, pattern(640, 480)});
  WindowsSystem windows;
  SetLastError(ERROR_ACCESS_DENIED);
  try {
    windows.capture_window_area(handle_of(window), {0, 0, 1 << 30, 200});
    FAIL() << "a bitmap of 2^30 x 200 pixels was made";
  } catch (const pickscope::FatalError& error) {
    EXPECT_NE(std::string(error.what()).find("CreateCompatibleBitmap failed: "), std::string::npos) << error.what();
    EXPECT_EQ(std::string(error.what()).find("0x80070005"), std::string::npos) << error.what();
  }
}

TEST(CaptureTest, AClosedWindowFailsWithTheWindowsErrorCode) {
  pickscope::WindowHandle closed = 0;
  {
    const TestWindow window(TestWindowOptions{"capture closed", 0, 0, 320, 240, pattern(320, 240)});
    closed = handle_of(window);
  }
  WindowsSystem windows;
  try {
    windows.capture_window_area(closed, {0, 0, 320, 200});
    FAIL() << "a closed window was captured";
  } catch (const pickscope::FatalError& error) {
    // ERROR_INVALID_WINDOW_HANDLE as an HRESULT.
    EXPECT_NE(std::string(error.what()).find("0x80070578"), std::string::npos) << error.what();
  }
}

TEST(GetDimsTest, MeasuresTheWindowAt96Dpi) {
  const TestWindow window(TestWindowOptions{"measure me", 37, -12, 1366, 768, pattern(8, 8)});
  WindowsSystem windows;
  const auto dims = windows.get_dims("measure me");
  ASSERT_TRUE(dims.has_value());
  EXPECT_EQ(dims->x, 37);
  EXPECT_EQ(dims->y, -12);
  EXPECT_EQ(dims->width, 1366);
  EXPECT_EQ(dims->height, 768);
}

TEST(GetDimsTest, MinimisedAndMaximisedWindowsAreMeasuredByTheirRestoredRectangle) {
  const TestWindow window(TestWindowOptions{"resize me", 10, 20, 1600, 900, pattern(8, 8)});
  WindowsSystem windows;
  for (const int show : {SW_MINIMIZE, SW_MAXIMIZE}) {
    ShowWindow(hwnd_of(window), show);
    const auto dims = windows.get_dims("resize me");
    ASSERT_TRUE(dims.has_value()) << show;
    EXPECT_EQ(dims->x, 10) << show;
    EXPECT_EQ(dims->y, 20) << show;
    EXPECT_EQ(dims->width, 1600) << show;
    EXPECT_EQ(dims->height, 900) << show;
  }
}

TEST(GetDimsTest, TheTitleMustMatchAWindow) {
  const TestWindow window(TestWindowOptions{"Dota 2 Beta", 0, 0, 320, 240, pattern(8, 8)});
  WindowsSystem windows;
  EXPECT_FALSE(windows.get_dims("Dota 2").has_value());
  EXPECT_FALSE(windows.find_game_window("Dota 2").has_value());
}

TEST(FindGameWindowTest, FindsTheWindowByItsTitle) {
  const TestWindow window(TestWindowOptions{"find me \u00e9", 0, 0, 320, 240, pattern(8, 8)});
  WindowsSystem windows;
  const auto found = windows.find_game_window("find me \xc3\xa9");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, handle_of(window));
}

}  // namespace
