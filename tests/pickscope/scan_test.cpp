// The scanner's main flow, driven through a stored window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "executable_path.h"
#include "fatal.h"
#include "scan.h"
#include "stored_window.h"
#include "test_pictures.h"

namespace pickscope {
namespace {

using testing::draw;
using testing::Rgba;
using testing::ScratchDirectory;

// A stored window that records the calls made to it and can fail like a real
// one: closed after the measurement, or failing to capture.
class ScriptedWindows : public StoredWindowSystem {
 public:
  using StoredWindowSystem::StoredWindowSystem;

  std::optional<WindowDims> get_dims(std::string_view title) override {
    calls.push_back("get_dims " + std::string(title));
    return StoredWindowSystem::get_dims(title);
  }
  // Returning nothing here, after get_dims has already succeeded, plays a window that closes
  // between the two lookups.
  std::optional<WindowHandle> find_game_window(std::string_view title) override {
    calls.push_back("find_game_window " + std::string(title));
    if (closes_after_measuring) return std::nullopt;
    return StoredWindowSystem::find_game_window(title);
  }
  CapturedPixels capture_window_area(WindowHandle window, const CaptureRequest& request) override {
    calls.push_back("capture_window_area");
    // The request is stored before the capture can fail, so a test can read it whatever happens
    // next.
    captured = request;
    if (capture_fails) throw FatalError("Failed to capture", "PrintWindow failed (0x80004005)");
    CapturedPixels capture = StoredWindowSystem::capture_window_area(window, request);
    // Only the reported area changes; the pixels stay complete. A scan that refuses such a capture
    // must therefore have gone by read_area, not by the picture.
    if (read_area) capture.read_area = *read_area;
    return capture;
  }

  // Calls are kept in order and with their titles, so comparing the whole vector also proves which
  // later steps were not reached.
  std::vector<std::string> calls;
  std::optional<CaptureRequest> captured;
  bool closes_after_measuring = false;
  bool capture_fails = false;
  std::optional<Rect> read_area;  // what the capture says it could read
};

// The values are positional, and the hook test compares the layout chosen by the scan with this
// one. The pictures are painted from it too, so a changed layout has to be changed here as well.
constexpr BarLayout kFullHd{105, 46, 19, 7, 25, 50, 213, 1105};

// For i from 0 to 9 the colours run from {10, 200, 50} to {190, 65, 95}, each different and with
// no channel leaving the range of a byte. From i = 13 on, red would wrap round (10 + 20 × 13 =
// 270).
Rgba hero_color(std::size_t i) {
  return {std::uint8_t(10 + 20 * i), std::uint8_t(200 - 15 * i), std::uint8_t(50 + 5 * i), 255};
}

// A 1920 × 200 capture with the ten portrait cuts of the 1920x1080 layout
// filled with hero_color(0) to hero_color(9) on a grey bar.
Image full_hd_capture() {
  Image capture = draw(1920, 200, [](auto, auto) { return Rgba{60, 60, 60, 255}; });
  // The cuts are computed for the bar's height of 46, not for the 200 rows of the capture; the
  // rows below stay grey.
  const auto rects = portrait_rects(1920, 46, kFullHd, 0);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::uint32_t y = rects[i].y; y < rects[i].y + rects[i].height; ++y) {
      for (std::uint32_t x = rects[i].x; x < rects[i].x + rects[i].width; ++x) {
        const Rgba color = hero_color(i);
        // Four bytes per pixel, rows of 1920 pixels: (y × 1920 + x) × 4 is the offset of the red
        // byte. The 1920 must match the width passed to draw.
        std::copy(color.begin(), color.end(), capture.rgba.begin() + (std::size_t{y} * 1920 + x) * 4);
      }
    }
  }
  return capture;
}

// A uniform portrait's strip colours are its colour eight times, and its hash
// is far from all ones, so entry i is the only one that scores 0 for
// portrait i.
const char* const kLibraryNames[] = {"axe.png",   "bane-2.png", "say \\\"hi\\\".png", "\xC3\xA9t\xC3\xA9-3.png", "e-f",
                                     "back\\\\slash", "g.PNG",      "h-12",             "i.png.png",               "-7.png"};
// The cleaned names in portrait order: one ".png" goes, then a dash with digits. So "bane-2.png"
// becomes "bane" and "h-12" becomes "h", while "e-f" and "g.PNG" stay, "i.png.png" keeps one
// ending and "-7.png" ends up empty.
const char kExpectedLine[] =
    "[\"axe\",\"bane\",\"say \\\"hi\\\"\",\"\xC3\xA9t\xC3\xA9\",\"e-f\",\"back\\\\slash\",\"g.PNG\",\"h\",\"i.png\",\"\"]\n";

std::string library_text() {
  std::string text = "[\n";
  for (std::size_t i = 0; i < 10; ++i) {
    const Rgba c = hero_color(i);
    if (i != 0) text += ",\n";
    text += "{\"name\":\"";
    // The names in the array are already escaped for JSON and must go in as they are; escaping
    // them again would change the heroes' names.
    text += kLibraryNames[i];
    // With the same hash in every entry, the hash distance to a portrait is the same for all ten,
    // so the colours alone decide the match.
    text += "\",\"hash\":\"//////////8\",\"avg_color\":[";
    for (int strip = 0; strip < 8; ++strip) {
      for (int channel = 0; channel < 3; ++channel) {
        // The sum is 0 just for the first of the 24 numbers, the one with no comma before it.
        if (strip + channel != 0) text += ',';
        text += std::to_string(c[channel]);
      }
    }
    text += "]}";
  }
  return text + "\n]\n";
}

// An existing file is replaced, which lets a test break the library and a later SetUp restore it.
// The stream closes at the end of the statement, so the text is on disk when the scan reads it.
void write_text(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The rectangle holds edges, and with left and top at 0 the right and bottom edges equal the width
// and height. The stored picture is 1920 × 200 whatever size is given, so the size affects the
// measurement but not the pixels.
StoredWindow window(std::int32_t width, std::int32_t height, std::uint32_t dpi = 96) {
  return {{0, 0, width, height}, dpi, full_hd_capture()};
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The windows are taken by reference so that a test can look at the recorded calls and the
// captured request afterwards. The two streams are kept apart because results and diagnostics must
// not mix.
Outcome scan(WindowSystem& windows, const ScanOptions& options = {"lib.json", {}}) {
  std::ostringstream out, err;
  const int status = run_scan(windows, options, out, err);
  return {status, out.str(), err.str()};
}

std::size_t png_files_in(const std::filesystem::path& directory) {
  std::size_t count = 0;
  // Adds 1 for each match, as true converts to 1. Subdirectories are not entered, and the
  // extension is compared with its case.
  for (const auto& item : std::filesystem::directory_iterator(directory)) count += item.path().extension() == ".png";
  return count;
}

class Scan : public ::testing::Test {
 protected:
  // The member scratch_ is constructed before SetUp runs, so the relative path already refers to
  // the scratch directory. One test also calls this by hand to put the sound library back.
  void SetUp() override { write_text("lib.json", library_text()); }
  ScratchDirectory scratch_;
};

TEST_F(Scan, NoWindowIsReportedAndWritesNothing) {
  ScriptedWindows windows(std::nullopt);
  const Outcome outcome = scan(windows);
  // A game that isn't running is an ordinary result with status 0 on standard output, unlike a
  // window that vanishes after it was measured, which is fatal.
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, "windowNotFound\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"get_dims Dota 2"}));
  EXPECT_EQ(png_files_in(scratch_.path()), 0u);
}

TEST_F(Scan, UnsupportedSizesNameTheHeightFirst) {
  const struct {
    // Left, top, right and bottom edges, so {100, 0, 50, 1080} is 50 - 100 = -50 wide. Sizes scale
    // by dpi / 96: at 120 DPI, 1920 × 1080 becomes 2400 × 1350, and the message puts the height
    // first.
    EdgeRect normal_position;
    std::uint32_t dpi;
    const char* first_line;
  } cases[] = {
      {{0, 0, 1600, 1050}, 96, "screen size 1050x1600 is unsupport\n"},
      {{0, 0, 1600, 1000}, 96, "screen size 1000x1600 is unsupport\n"},
      {{0, 0, 1536, 960}, 96, "screen size 960x1536 is unsupport\n"},  // the 1536 rule is for capturing only
      {{100, 0, 50, 1080}, 96, "screen size 1080x-50 is unsupport\n"},
      {{0, 0, 1920, 1080}, 0, "screen size 0x0 is unsupport\n"},       // no DPI: everything scales to 0
      {{0, 0, 1920, 1080}, 120, "screen size 1350x2400 is unsupport\n"},
      // 1707.5 x 960: the truncated size is named, not the rounded 1708.
      {{0, 0, 1366, 768}, 120, "screen size 960x1707 is unsupport\n"},
  };
  for (const auto& c : cases) {
    ScriptedWindows windows(StoredWindow{c.normal_position, c.dpi, full_hd_capture()});
    const Outcome outcome = scan(windows);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, std::string(c.first_line) + "resolutionUnsupported\n");
    // The size is rejected straight after the measurement, before the window is looked up or
    // captured.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"get_dims Dota 2"}));
  }
  EXPECT_EQ(png_files_in(scratch_.path()), 0u);
}

TEST_F(Scan, RecognisesTenHeroes) {
  // Whether a size is supported goes by the rounded value: 1097 × 168 / 96 = 1919.75 and 617 × 168
  // / 96 = 1079.75 count as 1920 × 1080. Likewise 691 × 120 / 96 = 863.75 counts as 864.
  const struct {
    const char* what;
    StoredWindow window;
  } cases[] = {
      {"1920x1080", window(1920, 1080)},
      {"1536x864 is cut as 1920x1080", window(1536, 864)},
      {"1536x864 at 120 DPI measures 1920x1080", window(1536, 864, 120)},
      {"1097x617 at 168 DPI measures 1919x1079, rounded 1920x1080", window(1097, 617, 168)},
      {"1229x691 at 120 DPI measures 1536x863, rounded 1536x864", window(1229, 691, 120)},
  };
  for (const auto& c : cases) {
    ScriptedWindows windows(c.window);
    const Outcome outcome = scan(windows);
    EXPECT_EQ(outcome.status, 0) << c.what << ": " << outcome.err;
    EXPECT_EQ(outcome.out, kExpectedLine) << c.what;
    EXPECT_EQ(outcome.err, "") << c.what;
    EXPECT_EQ(windows.calls,
              (std::vector<std::string>{"get_dims Dota 2", "find_game_window Dota 2", "capture_window_area"}));
    // Stops the test if nothing was captured, since the lines below dereference the optional.
    ASSERT_TRUE(windows.captured);
    EXPECT_EQ(windows.captured->width, 1920) << c.what;
    EXPECT_EQ(windows.captured->height, 200) << c.what;
    // The five cases share one scratch directory, and the count stays at 12 after each, so a later
    // scan leaves no extra pictures behind.
    EXPECT_EQ(png_files_in(scratch_.path()), 12u);
  }
}

TEST_F(Scan, CaptureWidthFollowsTheMeasuredWidth) {
  ScriptedWindows windows(window(1366, 768));
  // The outcome is ignored on purpose: the stored picture is painted for the 1920 layout, so just
  // the requested width means anything here.
  scan(windows);
  ASSERT_TRUE(windows.captured);
  EXPECT_EQ(windows.captured->width, 1366);
}

TEST_F(Scan, FatalErrorsPrintNothing) {
  const auto empty_library = [] { write_text("lib.json", "[]"); };
  // The text after the byte order mark is the sound library, so the mark alone has to make the
  // parser fail.
  const auto broken_library = [] { write_text("lib.json", "\xEF\xBB\xBF" + library_text()); };
  const auto closes = [](ScriptedWindows& w) { w.closes_after_measuring = true; };
  const auto capture_fails = [](ScriptedWindows& w) { w.capture_fails = true; };
  const struct {
    const char* what;
    // An empty function converts to false and is skipped, so each case breaks either the window or
    // the library.
    std::function<void(ScriptedWindows&)> break_window;
    std::function<void()> break_library;
    std::string message;
    // Tells how far the scan got: a window failure comes before any picture is written, while the
    // library fails after all 12 are on disk.
    std::size_t png_files_left;
  } cases[] = {
      {"window closed after measuring", closes, {}, "windowNotFound", 0},
      {"capture fails", capture_fails, {}, "Failed to capture: PrintWindow failed (0x80004005)", 0},
      {"empty library", {}, empty_library, "Failed to get heroes", 12},
      {"broken library", {}, broken_library, "Failed to deserialize: ", 12},
  };
  for (const auto& c : cases) {
    // All cases run in one scratch directory. The library broken by an earlier case must be
    // replaced and its pictures removed, or the next case would fail for the wrong reason or count
    // old files.
    SetUp();
    for (const auto& item : std::filesystem::directory_iterator(scratch_.path())) {
      if (item.path().extension() == ".png") std::filesystem::remove(item.path());
    }
    ScriptedWindows windows(window(1920, 1080));
    if (c.break_window) c.break_window(windows);
    if (c.break_library) c.break_library();
    const Outcome outcome = scan(windows);
    EXPECT_EQ(outcome.status, kFatalExitStatus) << c.what;
    EXPECT_EQ(outcome.out, "") << c.what;
    // A search, not a comparison, because the parser adds its own details after "Failed to
    // deserialize: ".
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.what << ": " << outcome.err;
    EXPECT_EQ(png_files_in(scratch_.path()), c.png_files_left) << c.what;
  }
}

// Both failures must be found before the first picture is written, hence the count of 0. The
// readable area starts at column 1000, so portraits 1 to 5 are named and 6 to 10 count as read.
TEST_F(Scan, ACaptureWithoutTheWholePortraitsIsFatalAndWritesNothing) {
  ScriptedWindows partly_read(window(1920, 1080));
  partly_read.read_area = Rect{1000, 0, 920, 200};  // the left of the window off the screen
  // The window still measures 1920 × 1080, so that layout applies, but the capture has 1366
  // columns where the layout needs 1681.
  ScriptedWindows too_small(StoredWindow{{0, 0, 1920, 1080}, 96, crop(full_hd_capture(), {0, 0, 1366, 200})});
  const struct {
    const char* what;
    // A reference, so each case scans with the object set up above, including its read_area.
    ScriptedWindows& windows;
    std::string diagnostic;
  } cases[] = {
      {"partly read", partly_read,
       "pickscope: Capturing the window failed: the window's pixels under portraits 1, 2, 3, 4, 5 of 10 could not be "
       "read (it lies partly off the screen with no compositing manager to keep its pixels, or it is shaded)\n"},
      {"too small", too_small,
       "pickscope: Capturing the window failed: the capture is smaller than the layout needs (1366\u00D7200 < "
       "1681\u00D746)\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = scan(c.windows);
    EXPECT_EQ(outcome.status, kFatalExitStatus) << c.what;
    EXPECT_EQ(outcome.out, "") << c.what;
    EXPECT_EQ(outcome.err, c.diagnostic) << c.what;
    EXPECT_EQ(png_files_in(scratch_.path()), 0u) << c.what;
  }
}

TEST_F(Scan, MissingLibraryIsFatal) {
  std::filesystem::remove("lib.json");
  ScriptedWindows windows(window(1920, 1080));
  const Outcome outcome = scan(windows);
  EXPECT_EQ(outcome.status, kFatalExitStatus);
  EXPECT_EQ(outcome.out, "");
  EXPECT_NE(outcome.err.find("Failed to open file"), std::string::npos) << outcome.err;
}

TEST_F(Scan, DefaultLookupFallsBackToTheWorkingDirectory) {
  const auto executable = executable_path();
  ASSERT_TRUE(executable);
  // A library next to the test program would be found by the default lookup, and the expected
  // failure below would not occur.
  if (std::filesystem::exists(executable->parent_path() / "hashes.json")) GTEST_SKIP() << "a library beside the test";
  ScriptedWindows windows(window(1920, 1080));
  EXPECT_NE(scan(windows, ScanOptions{}).err.find("Failed to open file at default path"), std::string::npos)
      << "without any library";
  // Gives the library from SetUp the default name, so the same scan that just failed now finds it
  // in the working directory.
  std::filesystem::rename("lib.json", "hashes.json");
  const Outcome outcome = scan(windows, ScanOptions{});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, kExpectedLine);
}

TEST_F(Scan, HookSeesTheBarAndTheMatches) {
  ScriptedWindows windows(window(1920, 1080));
  ScanOptions options{"lib.json", {}};
  std::vector<PortraitMatch> seen;
  options.on_recognised = [&](const Image& bar, const BarLayout& layout, std::span<const PortraitMatch> slots) {
    EXPECT_EQ(bar.width, 1920u);
    EXPECT_EQ(bar.height, 46u);
    EXPECT_EQ(layout, kFullHd);
    // The span only refers to the caller's matches, so they are copied to be checked after the
    // scan has returned.
    seen.assign(slots.begin(), slots.end());
  };
  EXPECT_EQ(scan(windows, options).status, 0);
  ASSERT_EQ(seen.size(), 10u);
  // The name is the library's own text, the hero the cleaned form that is printed.
  EXPECT_EQ(seen[1].name, "bane-2.png");
  EXPECT_EQ(seen[1].hero, "bane");
}

TEST_F(Scan, DetailsChangeOnlyTheResultLine) {
  const auto no_window = [] { return ScriptedWindows(std::nullopt); };
  const auto unsupported = [] { return ScriptedWindows(window(1600, 1000)); };
  const auto closes = [] {
    ScriptedWindows windows(window(1920, 1080));
    windows.closes_after_measuring = true;
    return windows;
  };
  // Each maker is called twice, so the plain and the detailed scan start from separate objects in
  // the same state. None of these three gets as far as a result line, so --details must change
  // nothing.
  for (const auto& make : std::vector<std::function<ScriptedWindows()>>{no_window, unsupported, closes}) {
    ScriptedWindows plain = make(), detailed = make();
    const Outcome expected = scan(plain);
    ScanOptions details{"lib.json", {}};
    details.details = true;
    const Outcome outcome = scan(detailed, details);
    EXPECT_EQ(outcome.status, expected.status);
    EXPECT_EQ(outcome.out, expected.out);
    EXPECT_EQ(outcome.err, expected.err);
  }

  ScriptedWindows windows(window(1920, 1080));
  ScanOptions details{"lib.json", {}};
  details.details = true;
  const Outcome outcome = scan(windows, details);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // The names as the plain line has them, then the slots, on one line.
  const std::string names(kExpectedLine, std::strlen(kExpectedLine) - 1);
  EXPECT_EQ(outcome.out.rfind("{\"heroes\":" + names + ",\"slots\":[{\"name\":\"axe.png\",\"hero\":\"axe\",\"score\":0,", 0),
            0u)
      << outcome.out;
  EXPECT_TRUE(outcome.out.ends_with("\"verdict\":\"empty\"}]}\n")) << "uniform portraits are flat: " << outcome.out;
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1);
}

// The numbers fit together: 3 × 25 / 6 = 12.5 is the score, and 12.5 / 1e21 = 1.25e-20 the ratio.
// The second slot has no runner-up, so both that and the ratio are null, and its unset numbers
// print as 0. Quotes and backslashes are escaped in every name.
TEST(DetailsLine, EveryFieldOfEverySlot) {
  PortraitMatch first;
  first.name = "say \"hi\"-2.png";
  first.hero = "say \"hi\"";
  first.score = 12.5;
  first.hash_distance = 3;
  first.color_distance = 25.0 / 6.0;
  first.runner_up = RunnerUp{"b\\c", 1e21};
  first.verdict = Verdict::Sure;
  PortraitMatch second;
  second.name = "a.png";
  second.hero = "a";
  second.verdict = Verdict::Unsure;
  const PortraitMatch slots[] = {first, second};
  EXPECT_EQ(details_line(slots),
            "{\"heroes\":[\"say \\\"hi\\\"\",\"a\"],\"slots\":["
            "{\"name\":\"say \\\"hi\\\"-2.png\",\"hero\":\"say \\\"hi\\\"\",\"score\":12.5,\"hashDistance\":3,"
            "\"colorDistance\":4.166666666666667,\"runnerUp\":{\"hero\":\"b\\\\c\",\"score\":1e+21},"
            "\"ratio\":1.25e-20,\"verdict\":\"sure\"},"
            "{\"name\":\"a.png\",\"hero\":\"a\",\"score\":0,\"hashDistance\":0,\"colorDistance\":0,\"runnerUp\":null,"
            "\"ratio\":null,\"verdict\":\"unsure\"}]}\n");
}

TEST(ProgramOptions, OnlyDetailsIsRead) {
  const struct {
    std::vector<const char*> argv;
    bool details;
  } cases[] = {
      {{"pickscope"}, false},
      {{"pickscope", "--details"}, true},
      {{"pickscope", "x", "--details", "y"}, true},
      {{"pickscope", "--detail", "-details", "--DETAILS", "--details=1"}, false},
  };
  for (const auto& c : cases) {
    // Unlike the argv of main, this array has no null pointer at its end, so the count must bound
    // the reading. The option counts at any place after the program's name, but only when spelled
    // exactly.
    const ScanOptions options = program_options(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(options.details, c.details) << c.argv.size();
    EXPECT_FALSE(options.library_path);
    EXPECT_FALSE(options.on_recognised);
  }
}

TEST_F(Scan, FailedOutputIsFatal) {
  ScriptedWindows windows(std::nullopt);
  std::ostringstream out, err;
  // With the bad bit set beforehand, every write to out fails. Without it this scan would end with
  // status 0, as no window is found; the lost output alone makes it fatal, and the diagnostic goes
  // to the other stream.
  out.setstate(std::ios::badbit);
  EXPECT_EQ(run_scan(windows, {"lib.json", {}}, out, err), kFatalExitStatus);
  EXPECT_NE(err.str().find("Failed to write standard output"), std::string::npos);
}

}  // namespace
}  // namespace pickscope
