/*
 * Cuts a capture into portraits in two clamped steps: a team strip within the bar, then each
 * portrait within its strip. The readability check and the cutting share the same rectangle
 * functions, so a change to the geometry reaches both. The check works on the capture itself,
 * while the cutting works on a bar already copied out of it.
 */
#include "image_ops.h"

#include <algorithm>
#include <limits>
#include <string>

#include "fatal.h"
#include "png.h"

namespace pickscope {
namespace {

constexpr std::size_t kChannels = 4;

// A strip that would cross the bar's right edge comes out narrower, or empty, and the portraits
// placed in it shrink with it.
Rect team_strip_rect(std::uint32_t bar_width, std::uint32_t bar_height, const BarLayout& layout,
                     std::uint32_t team_x) {
  return clamp_crop(bar_width, bar_height, {team_x, 0, team_strip_width(layout), bar_height});
}

// The team strips only help a person see what was captured; losing them must
// not stop the scan.
void write_png_if_possible(const std::filesystem::path& path, const Image& image) {
  try {
    // Only FatalError is swallowed, which covers a strip without pixels as well as a failed write.
    write_png(path, image);
  } catch (const FatalError&) {
  }
}

}  // namespace

Image bar_image(const CapturedPixels& capture, std::uint32_t bar_height) {
  const std::size_t expected = std::size_t{capture.width} * capture.height * kChannels;
  // A shorter buffer would make the copy below read past its end; surplus bytes are ignored.
  if (capture.rgba.size() < expected) {
    throw FatalError("Capture is incomplete", std::to_string(capture.rgba.size()) + " bytes for " +
                                                  std::to_string(capture.width) + "x" +
                                                  std::to_string(capture.height) + " pixels");
  }
  const std::uint32_t rows = std::min(capture.height, bar_height);
  // Rows lie top to bottom without padding, so the bar is the buffer's first bytes: 1920 × 100
  // pixels take 768000.
  return Image{capture.width, rows,
               std::vector<std::uint8_t>(capture.rgba.begin(),
                                         capture.rgba.begin() + std::size_t{capture.width} * rows * kChannels)};
}

Rect portrait_rect_in_strip(std::uint32_t strip_width, std::uint32_t strip_height, const BarLayout& layout,
                            std::uint32_t k) {
  // The height asked for is the whole strip's, and clamping takes off cut_top: 80 rows with
  // cut_top 6 leave 74. With boxes 100 wide, gaps of 10 and cut_left 4, portrait 2 starts at 4 + 2
  // × 110 = 224.
  return clamp_crop(strip_width, strip_height,
                    {layout.cut_left + k * box_pitch(layout), layout.cut_top, portrait_cut_width(layout), strip_height});
}

std::array<Rect, kPortraitCount> portrait_rects(std::uint32_t bar_width, std::uint32_t bar_height,
                                                const BarLayout& layout, std::uint32_t shift) {
  std::array<Rect, kPortraitCount> rects;
  for (std::size_t team = 0; team < 2; ++team) {
    const std::uint32_t team_x = (team == 0 ? layout.left_team_x : layout.right_team_x) + shift;
    const Rect strip = team_strip_rect(bar_width, bar_height, layout, team_x);
    for (std::uint32_t k = 0; k < kTeamSize; ++k) {
      Rect portrait = portrait_rect_in_strip(strip.width, strip.height, layout, k);
      // The cut is relative to its strip until the strip's origin is added.
      portrait.x += strip.x;
      portrait.y += strip.y;
      // The right team's k = 2 lands at index 7.
      rects[team * kTeamSize + k] = portrait;
    }
  }
  return rects;
}

void require_readable_portraits(const CapturedPixels& capture, const BarLayout& layout) {
  // The cuts in a bar that bounds none of them, and how far they reach: a
  // capture as wide bounds none either.
  const auto cuts = portrait_rects(std::numeric_limits<std::uint32_t>::max(), layout.bar_height, layout, 0);
  std::uint32_t needed_width = 0;
  // The sum cannot wrap, since each cut was clamped to a bar 2^32 - 1 wide.
  for (const Rect& cut : cuts) needed_width = std::max(needed_width, cut.x + cut.width);
  if (capture.width < needed_width || capture.height < layout.bar_height) {
    throw FatalError("Capturing the window failed", "the capture is smaller than the layout needs (" +
                                                        size_text(capture.width, capture.height) + " < " +
                                                        size_text(needed_width, layout.bar_height) + ")");
  }
  // A cut that shows the window but holds pixels that could not be read
  // would be recognised as whatever hero fits a dark picture best.
  std::string unreadable;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    const Rect shown = intersect(cuts[i], capture.client_area);
    // The overlap equals the shown part only when the read area covers it whole. A cut entirely
    // outside the client area is skipped.
    if (!shown.empty() && intersect(shown, capture.read_area) != shown) {
      // Collects every affected portrait, counted from 1, so that one message names them all, as
      // in "3, 4".
      unreadable += (unreadable.empty() ? "" : ", ") + std::to_string(i + 1);
    }
  }
  if (!unreadable.empty()) {
    throw FatalError("Capturing the window failed",
                     "the window's pixels under portraits " + unreadable +
                         " of 10 could not be read (it lies partly off the screen with no compositing manager to "
                         "keep its pixels, or it is shaded)");
  }
}

std::vector<Image> cut_team(const Image& strip, std::string_view stem, const BarLayout& layout) {
  std::vector<Image> portraits;
  portraits.reserve(kTeamSize);
  for (std::uint32_t k = 0; k < kTeamSize; ++k) {
    portraits.push_back(crop(strip, portrait_rect_in_strip(strip.width, strip.height, layout, k)));
  }
  for (std::size_t k = 0; k < kTeamSize; ++k) {
    // A cut clamped to nothing throws here too, because a PNG needs pixels. Files already written
    // stay on disk.
    write_png(std::string(stem) + "f" + std::to_string(k + 1) + ".png", portraits[k]);
  }
  return portraits;
}

std::vector<Image> cut_portraits(const Image& bar, const BarLayout& layout, std::uint32_t shift,
                                 std::string_view prefix) {
  // Each strip is a copy with its own origin, so both teams can be cut with the same strip
  // coordinates.
  const Image left = crop(bar, team_strip_rect(bar.width, bar.height, layout, layout.left_team_x + shift));
  const Image right = crop(bar, team_strip_rect(bar.width, bar.height, layout, layout.right_team_x + shift));
  write_png_if_possible("leftie.png", left);
  write_png_if_possible("righty.png", right);
  std::vector<Image> portraits = cut_team(left, std::string(prefix) + "p", layout);
  std::vector<Image> right_portraits = cut_team(right, std::string(prefix) + "x", layout);
  // Appending the right team keeps the order of portrait_rects, and moving hands over the pixel
  // buffers without copying them.
  portraits.insert(portraits.end(), std::make_move_iterator(right_portraits.begin()),
                   std::make_move_iterator(right_portraits.end()));
  return portraits;
}

}  // namespace pickscope
