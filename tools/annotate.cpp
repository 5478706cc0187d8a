/*
 * Copies the bar into a taller picture, adds a dark band below it, then frames each portrait cut
 * and writes its label into the band. Frames and font strokes are both drawn as filled rectangles
 * through fill(), whose clipping lets outline() and draw_text() pass coordinates beyond the image.
 * The band is filled before the labels, which would otherwise be painted over.
 */
#include "annotate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <stb_easy_font.h>

namespace pickscope {
namespace {

using Color = std::array<std::uint8_t, 4>;

constexpr Color kLeftTeam{255, 220, 0, 255};
constexpr Color kRightTeam{0, 220, 255, 255};
constexpr Color kUnsure{255, 40, 40, 255};
constexpr Color kEmpty{128, 128, 128, 255};
constexpr Color kBand{24, 24, 24, 255};
constexpr Color kText{255, 255, 255, 255};
constexpr std::uint32_t kLineHeight = 12;  // stb_easy_font's line pitch

// Fills the rectangle [x0, x1) × [y0, y1), clipped to the image.
void fill(Image& image, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, const Color& color) {
  // Coordinates are signed so that a frame at the left or top edge can start below 0. A rectangle
  // wholly outside ends up with its start at or past its end, and the loops do nothing.
  x0 = std::max<std::int64_t>(x0, 0), y0 = std::max<std::int64_t>(y0, 0);
  x1 = std::min<std::int64_t>(x1, image.width), y1 = std::min<std::int64_t>(y1, image.height);
  for (std::int64_t y = y0; y < y1; ++y) {
    for (std::int64_t x = x0; x < x1; ++x) {
      std::memcpy(image.rgba.data() + (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4,
                  color.data(), 4);
    }
  }
}

// A frame `thickness` wide just outside the rectangle, so the cut itself stays visible.
void outline(Image& image, const Rect& rect, std::int64_t thickness, const Color& color) {
  const std::int64_t x0 = rect.x, y0 = rect.y, x1 = x0 + rect.width, y1 = y0 + rect.height;
  // The top and bottom strips include the corners, so the side strips span just the height of the
  // rectangle.
  fill(image, x0 - thickness, y0 - thickness, x1 + thickness, y0, color);
  fill(image, x0 - thickness, y1, x1 + thickness, y1 + thickness, color);
  fill(image, x0 - thickness, y0, x0, y1, color);
  fill(image, x1, y0, x1 + thickness, y1, color);
}

// Draws ASCII text with its top-left corner at (x, y), each font pixel
// `scale` pixels wide; other bytes show as "?".
void draw_text(Image& image, std::int64_t x, std::int64_t y, std::string text, std::int64_t scale) {
  for (char& c : text) {
    if (c < 32 || c > 126) c = '?';
  }
  // Must match the 16 bytes per vertex that stb_easy_font writes: three floats and four colour
  // bytes.
  struct Vertex {
    float x, y, z;
    std::uint8_t color[4];
  };
  // Allows 300 bytes a character plus 64 spare vertices for short texts: 10 characters get 3000 /
  // 16 + 64 = 251 vertices. The library stops at the end of the buffer, so too little room would
  // drop strokes.
  std::vector<Vertex> vertices(text.size() * 300 / sizeof(Vertex) + 64);
  const int quads = stb_easy_font_print(0, 0, text.data(), nullptr, vertices.data(),
                                        static_cast<int>(vertices.size() * sizeof(Vertex)));
  for (int q = 0; q < quads; ++q) {
    const Vertex* corner = &vertices[static_cast<std::size_t>(q) * 4];
    // The font's quads are upright rectangles, so the bounds of the four corners are the whole
    // shape, whatever order the corners come in.
    float left = corner[0].x, top = corner[0].y, right = corner[0].x, bottom = corner[0].y;
    for (int i = 1; i < 4; ++i) {
      left = std::min(left, corner[i].x), right = std::max(right, corner[i].x);
      top = std::min(top, corner[i].y), bottom = std::max(bottom, corner[i].y);
    }
    const auto at = [scale](float v) { return static_cast<std::int64_t>(std::lround(v * static_cast<float>(scale))); };
    fill(image, x + at(left), y + at(top), x + at(right), y + at(bottom), kText);
  }
}

}  // namespace

Image annotate_bar(const Image& bar, const BarLayout& layout, std::span<const PortraitMatch> slots) {
  // Integer division: a bar 100 high gets scale 2, one below 80 gets 1. At scale 2 the band is 56
  // rows; labels start at row 104 for even k and 128 for odd k, and the picture ends at 156.
  const std::uint32_t scale = std::max<std::uint32_t>(1, bar.height / 40);
  const std::uint32_t band = (2 * kLineHeight + 4) * scale;
  Image picture{bar.width, bar.height + band, std::vector<std::uint8_t>(std::size_t{bar.width} * (bar.height + band) * 4)};
  // Both pictures have the same width, so the bar's rows fit unchanged at the top in one copy.
  std::memcpy(picture.rgba.data(), bar.rgba.data(), bar.rgba.size());
  // Captures may carry alpha 0; the annotation is meant to be looked at.
  for (std::size_t i = 3; i < bar.rgba.size(); i += 4) picture.rgba[i] = 255;
  fill(picture, 0, bar.height, picture.width, picture.height, kBand);

  const auto rects = portrait_rects(bar.width, bar.height, layout, 0);
  for (std::size_t k = 0; k < rects.size(); ++k) {
    // A cut without a match still gets a frame in its team's colour, but no label.
    const Verdict verdict = k < slots.size() ? slots[k].verdict : Verdict::Sure;
    const Color team = k < kTeamSize ? kLeftTeam : kRightTeam;
    outline(picture, rects[k], scale, verdict == Verdict::Sure ? team : verdict == Verdict::Unsure ? kUnsure : kEmpty);
    if (k < slots.size()) {
      // Neighbouring names take turns on two lines so that long ones do not collide.
      const std::int64_t line_top = bar.height + (2 + (k % 2) * kLineHeight) * scale;
      const std::string label = verdict == Verdict::Sure     ? slots[k].hero
                                : verdict == Verdict::Unsure ? slots[k].hero + "?"
                                                             : "(empty)";
      draw_text(picture, rects[k].x, line_top, label, scale);
    }
  }
  return picture;
}

}  // namespace pickscope
