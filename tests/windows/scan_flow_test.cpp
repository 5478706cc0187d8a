// The whole scan of `pickscope` against a real window of this process titled
// "Dota 2": measurement, lookup, capture, cutting, the PNG files and the
// recognition of every portrait, against a library made from the painted
// picture and against the example captures of every supported size, full and
// mid-draft, with each slot's verdict.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "hero_matcher.h"
#include "hero_names.h"
#include "image_ops.h"
#include "library_text.h"
#include "lib/test_window.h"
#include "scan.h"
#include "test_pictures.h"
#include "windows_system.h"

namespace {

using pickscope::Image;
using pickscope::testing::ScratchDirectory;
using testwindow::TestWindow;
using testwindow::TestWindowOptions;

// The portrait cuts of a 1920 x 1080 screen in window coordinates, worked out
// from its layout row: x of the ten cuts, y 7, 55 x 39 pixels.
constexpr std::array<std::uint32_t, 10> kCutX = {238, 362, 486, 610, 734, 1130, 1254, 1378, 1502, 1626};
constexpr std::uint32_t kCutY = 7;
constexpr std::uint32_t kCutWidth = 55;
constexpr std::uint32_t kCutHeight = 39;

// Library names of the ten portraits, in slot order, and what the scan makes
// of them.
constexpr std::array<const char*, 10> kLibraryNames = {
    "axe.png", "bane-2.png", "crystal_maiden-12", "dark-seer.png", "earth\"shaker.png",
    "faceless_void-2-3.png", "gyro\\copter.png", "huskar-1.png", "invoker.PNG", "jakiro.png.png"};
constexpr const char* kResultLine =
    R"(["axe","bane","crystal_maiden","dark-seer","earth\"shaker","faceless_void-2",)"
    R"("gyro\\copter","huskar","invoker.PNG","jakiro.png"])"
    "\n";

// A checkerboard of about the size of a hash block in red, with green rising
// to the right: every portrait has bright and dark blocks and colours of its
// own. (The capture's alpha is 0 and a transparent portrait hashes like a
// white one, so a library entry that hashed like white would match every
// portrait.)
Image draft_screen(std::uint32_t width, std::uint32_t height) {
  return pickscope::testing::draw(width, height, [](std::uint32_t x, std::uint32_t y) {
    const bool bright = (x / 7 + y / 5) % 2 == 1;
    return pickscope::testing::Rgba{static_cast<std::uint8_t>(bright ? 220 : 30), static_cast<std::uint8_t>(x / 8),
                                    static_cast<std::uint8_t>(y * 5), 255};
  });
}

Image cut(const Image& screen, std::size_t slot) {
  return pickscope::crop(screen, {kCutX[slot], kCutY, kCutWidth, kCutHeight});
}

// Entries for the ten portraits in reverse slot order, after an entry for a
// part of the screen that is no portrait: the right entry must win wherever
// it stands.
std::string library_for(const Image& screen) {
  const auto entry = [](std::string_view name, const Image& picture) {
    return pickscope::library_entry(name, pickscope::fingerprint(picture, pickscope::kColorStripCount));
  };
  std::string text = "[";
  text += entry("decoy.png", pickscope::crop(screen, {900, 100, 55, 39}));
  for (std::size_t slot = kLibraryNames.size(); slot-- > 0;) {
    text += ',';
    text += entry(kLibraryNames[slot], cut(screen, slot));
  }
  return text + "]";
}

struct ScanResult {
  int status = 0;
  std::string out;
  std::string err;
};

// With `slots`, also what the scan made of each slot.
ScanResult scan_with_library(const std::filesystem::path& library,
                             std::vector<pickscope::PortraitMatch>* slots = nullptr) {
  pickscope::WindowsSystem windows;
  pickscope::ScanOptions options;
  options.library_path = library;
  if (slots) {
    options.on_recognised = [slots](const Image&, const pickscope::BarLayout&,
                                    std::span<const pickscope::PortraitMatch> found) {
      slots->assign(found.begin(), found.end());
    };
  }
  std::ostringstream out;
  std::ostringstream err;
  const int status = pickscope::run_scan(windows, options, out, err);
  return {status, out.str(), err.str()};
}

// Red, green and blue of two pictures of the same size are equal.
bool same_colours(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) return false;
  }
  return true;
}

TEST(ScanFlowTest, RecognisesTheTenPortraitsOfA1920x1080Window) {
  const ScratchDirectory directory;
  const Image screen = draft_screen(1920, 1080);
  std::ofstream(directory.path() / "hashes.json") << library_for(screen);
  const TestWindow window(TestWindowOptions{"Dota 2", 0, 0, 1920, 1080, screen});

  const ScanResult result = scan_with_library(directory.path() / "hashes.json");

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kResultLine);
  EXPECT_EQ(result.err, "");
  const Image left = testwindow::load_picture(directory.path() / "leftie.png");
  EXPECT_TRUE(same_colours(left, pickscope::crop(screen, {213, 0, 601, 46})));
  const Image right = testwindow::load_picture(directory.path() / "righty.png");
  EXPECT_TRUE(same_colours(right, pickscope::crop(screen, {1105, 0, 601, 46})));
  const std::array<const char*, 10> files = {"k1pf1.png", "k1pf2.png", "k1pf3.png", "k1pf4.png", "k1pf5.png",
                                             "k1xf1.png", "k1xf2.png", "k1xf3.png", "k1xf4.png", "k1xf5.png"};
  for (std::size_t slot = 0; slot < files.size(); ++slot) {
    const Image portrait = testwindow::load_picture(directory.path() / files[slot]);
    EXPECT_TRUE(same_colours(portrait, cut(screen, slot))) << files[slot];
  }
}

TEST(ScanFlowTest, Window1536x864IsCapturedAndCutAs1920x1080) {
  const ScratchDirectory directory;
  const Image screen = draft_screen(1536, 864);
  // The portraits inside the window: the last two of the right team lie
  // beyond its 1536 columns, where the capture has no picture.
  std::ofstream(directory.path() / "hashes.json") << library_for(draft_screen(1920, 1080));
  const TestWindow window(TestWindowOptions{"Dota 2", 0, 0, 1536, 864, screen});

  const ScanResult result = scan_with_library(directory.path() / "hashes.json");

  EXPECT_EQ(result.status, 0) << result.err;
  const std::string inside = R"(["axe","bane","crystal_maiden","dark-seer","earth\"shaker","faceless_void-2",)"
                             R"("gyro\\copter","huskar",)";
  EXPECT_EQ(result.out.substr(0, inside.size()), inside);
  // Ten strings: nine separators (no name has a comma), then the end.
  std::size_t separators = 0;
  for (std::size_t at = result.out.find("\",\""); at != std::string::npos; at = result.out.find("\",\"", at + 1)) {
    ++separators;
  }
  EXPECT_EQ(separators, 9u) << result.out;
  EXPECT_TRUE(result.out.ends_with("\"]\n")) << result.out;
  for (const char* file : {"k1xf4.png", "k1xf5.png"}) {
    const Image portrait = testwindow::load_picture(directory.path() / file);
    EXPECT_EQ(portrait.width, 55) << file;
    EXPECT_EQ(portrait.height, 39) << file;
  }
}

// A window of a supported size with no client area: minimised, or with a
// non-client handling that leaves none. The capture would be black.
TEST(ScanFlowTest, AWindowWithoutClientAreaEndsTheScanAsMinimised) {
  const struct {
    const char* what;
    bool minimise;
    bool no_client_area;
  } cases[] = {{"minimised", true, false}, {"no client area", false, true}};
  for (const auto& c : cases) {
    const ScratchDirectory directory;
    const Image screen = draft_screen(1920, 1080);
    std::ofstream(directory.path() / "hashes.json") << library_for(screen);
    const TestWindow window(TestWindowOptions{"Dota 2", 0, 0, 1920, 1080, screen, c.no_client_area});
    if (c.minimise) ShowWindow(reinterpret_cast<HWND>(window.handle()), SW_MINIMIZE);

    const ScanResult result = scan_with_library(directory.path() / "hashes.json");

    EXPECT_EQ(result.status, 101) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_NE(result.err.find("minimised"), std::string::npos) << c.what << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(directory.path() / "leftie.png")) << c.what;
  }
}

// The example captures of every supported size, shown in a window of that
// size: the scan prints the line stored beside each and is sure of every
// slot; the same bar mid-draft scans to its stored line, with each slot's
// verdict as stored and the sure ones named as in the full bar. (The
// 1536x864 example is a 1920-wide capture, which no 1536-wide window can
// show.)
class ExampleCaptureTest : public testing::TestWithParam<const char*> {};

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string verdicts_line(const std::vector<pickscope::PortraitMatch>& slots) {
  std::vector<std::string> verdicts;
  for (const auto& slot : slots) verdicts.emplace_back(pickscope::verdict_text(slot.verdict));
  return pickscope::result_line(verdicts);
}

TEST_P(ExampleCaptureTest, ScansToTheExpectedLineAndVerdicts) {
  const wchar_t* examples = _wgetenv(L"WINE_TESTS_EXAMPLES");
  ASSERT_NE(examples, nullptr) << "WINE_TESTS_EXAMPLES is not set";
  const std::filesystem::path directory_of_examples(examples);
  const std::string size = GetParam();
  const std::size_t times = size.find('x');
  const auto width = static_cast<std::uint32_t>(std::stoul(size.substr(0, times)));
  const auto height = static_cast<std::uint32_t>(std::stoul(size.substr(times + 1)));
  const ScratchDirectory directory;
  const auto scan_of = [&](const char* kind, std::vector<pickscope::PortraitMatch>& slots) {
    const Image capture = testwindow::load_picture(directory_of_examples / kind / (size + ".png"));
    const TestWindow window(TestWindowOptions{"Dota 2", 0, 0, width, height, capture});
    return scan_with_library(directory_of_examples / "hashes.json", &slots);
  };

  std::vector<pickscope::PortraitMatch> full;
  const ScanResult result = scan_of("captures", full);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, file_text(directory_of_examples / "captures" / (size + ".expected")));
  EXPECT_EQ(verdicts_line(full), pickscope::result_line(std::vector<std::string>(10, "sure")));

  std::vector<pickscope::PortraitMatch> drafting;
  const ScanResult mid_draft = scan_of("drafting", drafting);
  EXPECT_EQ(mid_draft.status, 0) << mid_draft.err;
  EXPECT_EQ(mid_draft.out, file_text(directory_of_examples / "drafting" / (size + ".expected")));
  EXPECT_EQ(verdicts_line(drafting), file_text(directory_of_examples / "drafting" / (size + ".verdicts")));
  for (std::size_t slot = 0; slot < drafting.size() && slot < full.size(); ++slot) {
    if (drafting[slot].verdict == pickscope::Verdict::Sure) {
      EXPECT_EQ(drafting[slot].hero, full[slot].hero) << "slot " << slot;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EverySize, ExampleCaptureTest,
                         testing::Values("2560x1080", "3840x2160", "5120x1440", "3840x1080", "1834x786",
                                         "1920x1200", "1680x1050", "1600x1024", "1920x1080", "2560x1440",
                                         "1920x1440", "1366x768", "1600x900"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string("Size") + info.param; });

}  // namespace
