// pickscope-example-art: draws the scanner's example hero portraits and two
// draft-screen captures for every supported window size: one with ten of the
// heroes placed in the top bar's boxes, and one in the middle of a draft.
//
// Usage: pickscope-example-art OUT_DIR
// Writes OUT_DIR/heroes/<name>.png (the reference pictures),
// OUT_DIR/captures/<size>.png with OUT_DIR/captures/<size>.expected, the
// line a scan of that capture must print, and OUT_DIR/drafting/<size>.png
// with OUT_DIR/drafting/<size>.verdicts, the verdict each slot must get.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_io.h"
#include "hero_names.h"
#include "image_ops.h"
#include "layout_table.h"
#include "tool_support.h"

// These files are committed, so they are written deflated, unlike the scan's
// scratch files.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace pickscope {
namespace {

// Channels run from 0 to 255 but stay floats, so that mixing and averaging round only when a pixel
// is stored.
struct Rgb {
  float r, g, b;
};

// t = 0 gives a and t = 1 gives b. t is not clamped, so callers keep it within that range.
Rgb mix(const Rgb& a, const Rgb& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

enum class Shape { Circle, Diamond, Triangle, Square, Ring, Cross, Crescent, Star };
enum class Accent { None, Band, Column, Diagonal, Dots };

struct Palette {
  Rgb sky_top, sky_bottom, body, accent;
};

// One hero's portrait, drawn in coordinates u, v from 0 to 1 across the
// portrait, so that it looks the same at every cut size.
struct HeroArt {
  std::string name;
  Palette palette;
  Shape shape;
  // The centre is given in fractions of the portrait's width and height, the size in fractions of
  // its height.
  float cx, cy, size;
  Accent accent;
};

// x and y are measured from the shape's centre, with y growing downwards.
bool inside(Shape shape, float x, float y, float size) {
  const float d = std::hypot(x, y);
  switch (shape) {
    case Shape::Circle: return d < size;
    case Shape::Diamond: return std::fabs(x) + std::fabs(y) < size;
    // The tip is at y = -size and the base at 0.8 * size. With size 0.4 the base lies at 0.32,
    // where the half width is (0.32 + 0.4) / 2 = 0.36.
    case Shape::Triangle: return y < size * 0.8f && y > -size + 2.0f * std::fabs(x);
    case Shape::Square: return std::fabs(x) < size * 0.8f && std::fabs(y) < size * 0.8f;
    case Shape::Ring: return d < size && d > size * 0.55f;
    case Shape::Cross: return (std::fabs(x) < size * 0.3f || std::fabs(y) < size * 0.3f) && std::max(std::fabs(x), std::fabs(y)) < size;
    // A disc with a smaller disc, moved towards the lower right, cut out of it.
    case Shape::Crescent: return d < size && std::hypot(x - size * 0.45f, y - size * 0.2f) > size * 0.8f;
    case Shape::Star: {
      const float angle = std::atan2(y, x);
      // |cos(2.5 * angle)| repeats every 72 degrees, which gives five points. The edge moves
      // between 0.55 and 1.0 times size.
      return d < size * (0.55f + 0.45f * std::fabs(std::cos(2.5f * angle)));
    }
  }
  return false;
}

bool in_accent(Accent accent, float u, float v) {
  switch (accent) {
    case Accent::None: return false;
    case Accent::Band: return v > 0.78f && v < 0.9f;
    case Accent::Column: return u > 0.08f && u < 0.2f;
    case Accent::Diagonal: return std::fabs(u - v) < 0.08f;
    // fmod splits the portrait into 5 by 4 cells with a dot in the middle of each. The radius is
    // in cell units, so the dots take on the cells' proportions.
    case Accent::Dots: return std::hypot(std::fmod(u * 5, 1.0f) - 0.5f, std::fmod(v * 4, 1.0f) - 0.5f) < 0.18f;
  }
  return false;
}

Rgb paint(const HeroArt& hero, float u, float v) {
  // Portraits are wider than high: measure the shape in height units.
  const float x = (u - hero.cx) * 1.45f, y = v - hero.cy;
  // The order sets what covers what: the shape hides the accent, and the accent hides the
  // gradient. The factor 1.45 is close to 112 / 78, the proportions of the reference pictures, so
  // a circle comes out nearly round.
  if (inside(hero.shape, x, y, hero.size)) return hero.palette.body;
  if (in_accent(hero.accent, u, v)) return hero.palette.accent;
  return mix(hero.palette.sky_top, hero.palette.sky_bottom, v);
}

// How the game greys a hero that is not yet locked in: dimmed (`light` below
// 1) or drained of colour (`saturation` below 1, 0 for grey).
struct Greyed {
  float light = 1.0f;
  float saturation = 1.0f;
};

Rgb greyed(const Rgb& c, const Greyed& look) {
  const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  const Rgb toned = mix({grey, grey, grey}, c, look.saturation);
  return {toned.r * look.light, toned.g * look.light, toned.b * look.light};
}

// Draws the hero into the rectangle, four by four samples per pixel, greyed
// when asked.
void draw_hero(Image& image, const Rect& area, const HeroArt& hero, const std::optional<Greyed>& look = std::nullopt) {
  constexpr int kSamples = 4;
  for (std::uint32_t y = 0; y < area.height; ++y) {
    for (std::uint32_t x = 0; x < area.width; ++x) {
      Rgb sum{0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgb c = paint(hero, (x + (sx + 0.5f) / kSamples) / area.width, (y + (sy + 0.5f) / kSamples) / area.height);
          sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
        }
      }
      if (look) sum = greyed(sum, *look);  // linear, so the same on the sum as on each sample
      constexpr float kScale = 1.0f / (kSamples * kSamples);
      std::uint8_t* pixel = image.rgba.data() + (std::size_t{area.y + y} * image.width + area.x + x) * 4;
      pixel[0] = static_cast<std::uint8_t>(std::lround(sum.r * kScale));
      pixel[1] = static_cast<std::uint8_t>(std::lround(sum.g * kScale));
      pixel[2] = static_cast<std::uint8_t>(std::lround(sum.b * kScale));
      pixel[3] = 255;
    }
  }
}

// Paints a vertical gradient over the area, which must lie inside the image because nothing is
// clipped.
void fill(Image& image, const Rect& area, const Rgb& top, const Rgb& bottom) {
  for (std::uint32_t y = area.y; y < area.y + area.height; ++y) {
    // The last row stops just short of `bottom`: with 200 rows it is mixed at 199 / 200.
    const Rgb c = mix(top, bottom, float(y - area.y) / std::max(1u, area.height));
    for (std::uint32_t x = area.x; x < area.x + area.width; ++x) {
      std::uint8_t* pixel = image.rgba.data() + (std::size_t{y} * image.width + x) * 4;
      pixel[0] = static_cast<std::uint8_t>(c.r), pixel[1] = static_cast<std::uint8_t>(c.g);
      pixel[2] = static_cast<std::uint8_t>(c.b), pixel[3] = 255;
    }
  }
}

// The list is built once and never changed, so pointers to its elements stay valid for the whole
// run. Its order matters: ember_fox_winter() copies the first entry, and run() picks each
// capture's heroes by position.
const std::vector<HeroArt>& heroes() {
  static const std::vector<HeroArt> kHeroes = {
      {"ember-fox", {{250, 120, 30}, {120, 20, 10}, {255, 230, 120}, {60, 10, 0}}, Shape::Triangle, 0.5f, 0.5f, 0.42f, Accent::Band},
      {"tide-warden", {{20, 90, 200}, {5, 30, 80}, {140, 230, 250}, {250, 250, 250}}, Shape::Ring, 0.55f, 0.45f, 0.4f, Accent::Dots},
      {"moss-golem", {{70, 140, 50}, {20, 50, 20}, {160, 120, 70}, {220, 240, 120}}, Shape::Square, 0.42f, 0.55f, 0.38f, Accent::Column},
      {"frost-weaver", {{220, 240, 255}, {120, 170, 230}, {40, 60, 160}, {255, 255, 255}}, Shape::Star, 0.5f, 0.5f, 0.45f, Accent::None},
      {"sand-viper", {{240, 210, 130}, {170, 120, 50}, {90, 60, 20}, {40, 140, 60}}, Shape::Crescent, 0.48f, 0.5f, 0.42f, Accent::Diagonal},
      {"storm-kite", {{90, 90, 130}, {20, 20, 40}, {250, 250, 90}, {160, 200, 255}}, Shape::Diamond, 0.6f, 0.45f, 0.4f, Accent::Band},
      {"iron-mole", {{130, 130, 130}, {50, 50, 55}, {200, 90, 40}, {20, 20, 20}}, Shape::Circle, 0.35f, 0.6f, 0.32f, Accent::Column},
      {"ash-wraith", {{40, 30, 40}, {10, 5, 10}, {170, 170, 180}, {200, 40, 40}}, Shape::Cross, 0.5f, 0.5f, 0.4f, Accent::Diagonal},
      {"coral-knight", {{250, 150, 160}, {160, 50, 90}, {250, 240, 230}, {40, 120, 140}}, Shape::Square, 0.62f, 0.4f, 0.33f, Accent::Dots},
      {"dusk-owl", {{120, 60, 160}, {30, 10, 60}, {240, 170, 40}, {255, 230, 200}}, Shape::Circle, 0.5f, 0.45f, 0.38f, Accent::Band},
      {"lumen-sprite", {{255, 255, 200}, {250, 200, 80}, {255, 255, 255}, {120, 80, 200}}, Shape::Star, 0.4f, 0.45f, 0.35f, Accent::Dots},
      {"thorn-boar", {{100, 60, 30}, {40, 25, 10}, {60, 160, 60}, {230, 220, 200}}, Shape::Triangle, 0.58f, 0.55f, 0.38f, Accent::Column},
  };
  return kHeroes;
}

// A second picture of ember-fox in other colours, stored as "ember-fox-2".
HeroArt ember_fox_winter() {
  // Shape, position and accent style stay those of the first picture; only the name and the
  // colours change.
  HeroArt art = heroes()[0];
  art.name = "ember-fox-2";
  art.palette = {{230, 235, 245}, {140, 150, 180}, {200, 60, 40}, {40, 50, 90}};
  return art;
}

constexpr std::uint32_t kReferenceWidth = 112;
constexpr std::uint32_t kReferenceHeight = 78;
// Must be no less than the largest bar_height in the layout table, because the bar is filled
// without clipping.
constexpr std::uint32_t kCaptureHeight = 200;

// The first failed write ends the program with status 1; files written before it remain.
void write_bytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  if (const std::error_code error = write_file(file, bytes)) {
    std::cerr << "pickscope-example-art: " << file.string() << ": " << error.message() << '\n';
    std::exit(1);
  }
}

void write_text(const std::filesystem::path& file, std::string_view text) {
  write_bytes(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void write_compressed_png(const std::filesystem::path& file, const Image& image) {
  int length = 0;
  // A stride of 0 lets stb work out the row length from width and channels. It allocates the
  // result with malloc, hence free as the deleter.
  const std::unique_ptr<unsigned char, decltype(&std::free)> png(
      stbi_write_png_to_mem(image.rgba.data(), 0, static_cast<int>(image.width), static_cast<int>(image.height), 4, &length),
      &std::free);
  write_bytes(file, {png.get(), static_cast<std::size_t>(length)});
}

// What one box of the bar shows: a hero, greyed or not, or nothing (its
// background, as before a hero is picked).
struct BoxContent {
  const HeroArt* hero = nullptr;
  std::optional<Greyed> look;
};

// The capture of a draft screen at this size: the bar with its boxes, each
// portrait cut showing what its box holds, over a dark scene.
Image draw_capture(const std::string& key, const BarLayout& layout, std::span<const BoxContent> boxes) {
  const std::uint32_t window_width = static_cast<std::uint32_t>(std::stoul(key));
  const std::uint32_t width = window_width == 1536 ? 1920 : window_width;
  Image capture{width, kCaptureHeight, std::vector<std::uint8_t>(std::size_t{width} * kCaptureHeight * 4)};
  fill(capture, {0, 0, width, kCaptureHeight}, {28, 34, 40}, {8, 10, 14});
  fill(capture, {0, 0, width, layout.bar_height}, {18, 20, 24}, {30, 32, 38});
  const auto rects = portrait_rects(width, layout.bar_height, layout, 0);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const std::uint32_t box_x = rects[i].x - layout.cut_left;
    fill(capture, {box_x, 2, layout.box_width, layout.bar_height - 2}, {70, 64, 52}, {40, 36, 30});
    if (boxes[i].hero) draw_hero(capture, rects[i], *boxes[i].hero, boxes[i].look);
  }
  return capture;
}

// A box in the middle of a draft.
enum class Drafting { Picked, Dimmed, Desaturated, Empty };
constexpr std::array kDraftingStates = {Drafting::Picked, Drafting::Empty,       Drafting::Dimmed, Drafting::Empty,
                                        Drafting::Picked, Drafting::Desaturated, Drafting::Empty,  Drafting::Picked,
                                        Drafting::Empty,  Drafting::Empty};

int run(const std::filesystem::path& out) {
  std::filesystem::create_directories(out / "heroes");
  std::filesystem::create_directories(out / "captures");
  std::filesystem::create_directories(out / "drafting");
  std::vector<HeroArt> references = heroes();
  references.push_back(ember_fox_winter());
  for (const HeroArt& hero : references) {
    Image portrait{kReferenceWidth, kReferenceHeight, std::vector<std::uint8_t>(kReferenceWidth * kReferenceHeight * 4)};
    draw_hero(portrait, {0, 0, kReferenceWidth, kReferenceHeight}, hero);
    write_compressed_png(out / "heroes" / (hero.name + ".png"), portrait);
  }

  // Each size shows a different ten of the twelve heroes; every other size
  // shows ember-fox in its second colours.
  const HeroArt winter = ember_fox_winter();
  const LayoutTable table = build_layout_table();
  std::vector<std::string> keys;
  for (const auto& row : table) keys.push_back(row.first);
  std::sort(keys.begin(), keys.end());
  for (std::size_t s = 0; s < keys.size(); ++s) {
    std::vector<BoxContent> boxes;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < kPortraitCount; ++k) {
      const HeroArt& hero = heroes()[(s + k) % heroes().size()];
      boxes.push_back({hero.name == "ember-fox" && s % 2 == 1 ? &winter : &hero, std::nullopt});
      names.push_back(hero.name);
    }
    write_compressed_png(out / "captures" / (keys[s] + ".png"), draw_capture(keys[s], table.at(keys[s]), boxes));
    write_text(out / "captures" / (keys[s] + ".expected"), result_line(names));

    // Mid-draft, the same heroes: some picked, some not yet locked in, the
    // other boxes empty; each state reaches every box over the sizes.
    std::vector<std::string> verdicts;
    for (std::size_t k = 0; k < kPortraitCount; ++k) {
      const Drafting state = kDraftingStates[(s + k) % kDraftingStates.size()];
      if (state == Drafting::Empty) boxes[k].hero = nullptr;
      if (state == Drafting::Dimmed) boxes[k].look = Greyed{0.5f, 1.0f};
      if (state == Drafting::Desaturated) boxes[k].look = Greyed{1.0f, 0.0f};
      verdicts.push_back(state == Drafting::Picked ? "sure" : state == Drafting::Empty ? "empty" : "unsure");
    }
    write_compressed_png(out / "drafting" / (keys[s] + ".png"), draw_capture(keys[s], table.at(keys[s]), boxes));
    write_text(out / "drafting" / (keys[s] + ".verdicts"), result_line(verdicts));
  }
  std::cerr << "wrote " << references.size() << " heroes and " << keys.size() << " captures of each kind to "
            << out.string() << '\n';
  return 0;
}

}  // namespace
}  // namespace pickscope

int main(int argc, char** argv) {
  if (argc != 2) return pickscope::usage_error("pickscope-example-art", "expected OUT_DIR", "Usage: pickscope-example-art OUT_DIR\n");
  return pickscope::run(argv[1]);
}
