// The verdicts on the example captures: every hero of a full bar is sure; in
// the middle of a draft, empty boxes are empty, greyed heroes unsure, and the
// picked ones sure under the names the full bar gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "hero_names.h"
#include "png_read.h"
#include "scan.h"
#include "stored_window.h"
#include "test_pictures.h"

namespace pickscope {
namespace {

const std::filesystem::path kExamples = PICKSCOPE_EXAMPLES_DIR;

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in) << file;
  return {std::istreambuf_iterator<char>(in), {}};
}

// The ten matches of a scan of the capture, the window measuring `size`.
std::vector<PortraitMatch> scan_capture(const std::filesystem::path& capture, const std::string& size) {
  std::string error;
  std::optional<Image> picture = read_png(capture, error);
  EXPECT_TRUE(picture) << capture << ": " << error;
  if (!picture) return {};
  const std::int32_t width = std::stoi(size);
  const std::int32_t height = std::stoi(size.substr(size.find('x') + 1));
  StoredWindowSystem windows(StoredWindow{{0, 0, width, height}, 96, std::move(*picture)});
  ScanOptions options{kExamples / "hashes.json", {}};
  std::vector<PortraitMatch> slots;
  options.on_recognised = [&](const Image&, const BarLayout&, std::span<const PortraitMatch> found) {
    slots.assign(found.begin(), found.end());
  };
  std::ostringstream out, err;
  EXPECT_EQ(run_scan(windows, options, out, err), 0) << capture << ": " << err.str();
  return slots;
}

std::vector<std::string> field(const std::vector<PortraitMatch>& slots, bool verdicts) {
  std::vector<std::string> texts;
  for (const PortraitMatch& slot : slots) texts.push_back(verdicts ? std::string(verdict_text(slot.verdict)) : slot.hero);
  return texts;
}

TEST(ExampleScans, SureOnFullBarsEmptyAndUnsureMidDraft) {
  testing::ScratchDirectory scratch;  // the scans' pictures
  std::vector<std::string> sizes;
  for (const auto& row : build_layout_table()) sizes.push_back(row.first);
  std::sort(sizes.begin(), sizes.end());
  for (const std::string& size : sizes) {
    const std::vector<PortraitMatch> full = scan_capture(kExamples / "captures" / (size + ".png"), size);
    EXPECT_EQ(result_line(field(full, false)), file_text(kExamples / "captures" / (size + ".expected"))) << size;
    EXPECT_EQ(field(full, true), std::vector<std::string>(kPortraitCount, "sure")) << size;

    const std::vector<PortraitMatch> drafting = scan_capture(kExamples / "drafting" / (size + ".png"), size);
    EXPECT_EQ(result_line(field(drafting, true)), file_text(kExamples / "drafting" / (size + ".verdicts"))) << size;
    for (std::size_t k = 0; k < drafting.size() && k < full.size(); ++k) {
      if (drafting[k].verdict == Verdict::Sure) {
        EXPECT_EQ(drafting[k].hero, full[k].hero) << size << " slot " << k;
      }
    }
  }
}

}  // namespace
}  // namespace pickscope
