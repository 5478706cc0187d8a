// The X11 window system against real windows of this process, on the display
// that run-x11-tests.sh starts: what the capture reads where the request
// reaches beyond the window or the screen, and a window that closes while a
// scan runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "fatal.h"
#include "image_ops.h"
#include "pickscope/test_pictures.h"
#include "scan.h"
#include "lib/test_window.h"
#include "x11_system.h"

namespace {

using pickscope::Image;
using pickscope::testing::Rgba;
using testwindow::TestWindow;
using testwindow::TestWindowOptions;

// Every pixel differs from its neighbours in red, green or blue.
Image pattern(std::uint32_t width, std::uint32_t height) {
  // The casts wrap at 256: at x = 40 red is 280 - 256 = 24. As 7 and 13 are odd, red repeats only
  // every 256 columns and green every 256 rows, so a capture shifted by less than that does not
  // match.
  return pickscope::testing::draw(width, height, [](std::uint32_t x, std::uint32_t y) {
    return Rgba{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                static_cast<std::uint8_t>((x + y) * 3), 255};
  });
}

Rgba captured_at(const pickscope::CapturedPixels& capture, std::uint32_t x, std::uint32_t y) {
  Rgba pixel;
  std::copy_n(capture.rgba.begin() + (std::size_t{y} * capture.width + x) * 4, 4, pixel.begin());
  return pixel;
}

// Checks every pixel: the picture's inside `read` (capture coordinates; the
// requests start at the window's origin), zero outside it.
void expect_capture(const pickscope::CapturedPixels& capture, const Image& picture, const pickscope::Rect& read) {
  int wrong = 0;
  for (std::uint32_t y = 0; y < capture.height; ++y) {
    for (std::uint32_t x = 0; x < capture.width; ++x) {
      const bool inside = x >= read.x && x < read.x + read.width && y >= read.y && y < read.y + read.height;
      const Rgba want = inside ? pickscope::testing::pixel_at(picture, x, y) : Rgba{0, 0, 0, 0};
      if (captured_at(capture, x, y) != want && ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") differs";
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

struct CaptureCase {
  const char* name;
  int x, y;                           // window position
  std::uint32_t width, height;        // window size
  pickscope::CaptureRequest request;  // always from the window's origin
  pickscope::Rect client_area;        // what the capture says shows the window
  pickscope::Rect read_area;          // and what of that it could read
};

// The instantiation's prefix names these tests Windows/CaptureTest, which keeps them apart from
// the plain CaptureTest cases further down.
class CaptureTest : public testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureTest, ReadsWhatIsOnTheScreenAndSaysWhatItRead) {
  const CaptureCase& c = GetParam();
  const Image picture = pattern(c.width, c.height);
  const TestWindow window(TestWindowOptions{"capture test", c.x, c.y, c.width, c.height, picture});
  pickscope::X11System desktop;
  const pickscope::CapturedPixels capture = desktop.capture_window_area(window.handle(), c.request);
  ASSERT_EQ(capture.width, static_cast<std::uint32_t>(c.request.width));
  ASSERT_EQ(capture.height, static_cast<std::uint32_t>(c.request.height));
  EXPECT_EQ(capture.client_area, c.client_area);
  EXPECT_EQ(capture.read_area, c.read_area);
  expect_capture(capture, picture, c.read_area);
}

// The display is 3840 x 2160 without a compositing manager: only what is on
// screen can be read. Reading nothing is no error of the capture: the scan
// judges what it needs.
INSTANTIATE_TEST_SUITE_P(
    Windows, CaptureTest,
    testing::Values(
        CaptureCase{"InsideTheWindow", 30, 40, 320, 240, {0, 0, 320, 200}, {0, 0, 320, 200}, {0, 0, 320, 200}},
        CaptureCase{"WiderAndTallerThanTheWindow", 0, 0, 300, 150, {0, 0, 400, 200}, {0, 0, 300, 150},
                    {0, 0, 300, 150}},
        CaptureCase{"BeyondTheScreenEdge", 3640, 0, 400, 300, {0, 0, 400, 200}, {0, 0, 400, 200}, {0, 0, 200, 200}},
        CaptureCase{"LeftOfTheScreen", -100, 0, 320, 240, {0, 0, 320, 200}, {0, 0, 320, 200}, {100, 0, 220, 200}},
        CaptureCase{"AboveTheScreen", 0, -40, 320, 240, {0, 0, 320, 200}, {0, 0, 320, 200}, {0, 40, 320, 160}},
        CaptureCase{"OffTheScreen", 3900, 0, 320, 240, {0, 0, 320, 200}, {0, 0, 320, 200}, {}}),
    [](const testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

TEST(CaptureTest, ClosedWindowIsAFatalErrorNamingTheX11Error) {
  pickscope::WindowHandle closed = 0;
  {
    TestWindow window(TestWindowOptions{"closed", 0, 0, 64, 64, pattern(64, 64)});
    closed = window.handle();
  }
  pickscope::X11System desktop;
  try {
    desktop.capture_window_area(closed, {0, 0, 64, 64});
    FAIL() << "a closed window was captured";
  } catch (const pickscope::FatalError& error) {
    EXPECT_STREQ(error.what(), "Capturing the window failed: GetGeometry: BadDrawable (9): no such window or pixmap");
  }
}

// The real window system, with the game window closed after the step named.
enum class CloseAfter { Measurement, Lookup };

class ClosingSystem : public pickscope::WindowSystem {
 public:
  ClosingSystem(std::optional<TestWindow>& window, CloseAfter when) : window_(window), when_(when) {}
  std::optional<pickscope::WindowDims> get_dims(std::string_view title) override {
    auto dims = real_.get_dims(title);
    if (when_ == CloseAfter::Measurement) window_.reset();
    return dims;
  }
  std::optional<pickscope::WindowHandle> find_game_window(std::string_view title) override {
    auto handle = real_.find_game_window(title);
    if (when_ == CloseAfter::Lookup) window_.reset();
    return handle;
  }
  pickscope::CapturedPixels capture_window_area(pickscope::WindowHandle window,
                                                const pickscope::CaptureRequest& request) override {
    return real_.capture_window_area(window, request);
  }

 private:
  pickscope::X11System real_;
  std::optional<TestWindow>& window_;
  CloseAfter when_;
};

// `diagnostic` is the complete error output, line end included.
struct ClosingCase {
  const char* name;
  CloseAfter when;
  const char* diagnostic;
};

class WindowClosesMidScanTest : public testing::TestWithParam<ClosingCase> {};

TEST_P(WindowClosesMidScanTest, EndsWithAFatalErrorAndNoOutput) {
  const pickscope::testing::ScratchDirectory directory;
  std::optional<TestWindow> window(std::in_place, TestWindowOptions{"Dota 2", 0, 0, 1920, 1080, pattern(1920, 200)});
  ClosingSystem desktop(window, GetParam().when);
  std::ostringstream out, err;
  EXPECT_EQ(pickscope::run_scan(desktop, {}, out, err), pickscope::kFatalExitStatus);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), GetParam().diagnostic);
}

// The step decides the message: closed after the measurement, the window is not found by its
// title; closed after the lookup, its dead handle reaches the capture and the X11 error is
// reported.
INSTANTIATE_TEST_SUITE_P(
    Steps, WindowClosesMidScanTest,
    testing::Values(ClosingCase{"BeforeTheSecondLookup", CloseAfter::Measurement, "pickscope: windowNotFound\n"},
                    ClosingCase{"BeforeTheCapture", CloseAfter::Lookup,
                                "pickscope: Capturing the window failed: GetGeometry: BadDrawable (9): no such window or pixmap\n"}),
    [](const testing::TestParamInfo<ClosingCase>& info) { return std::string(info.param.name); });

}  // namespace
