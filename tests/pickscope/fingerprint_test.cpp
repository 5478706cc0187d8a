// Portrait fingerprints must equal the ones stored in hash libraries bit for
// bit, so these cases hold values worked out by hand or by an independent
// model (fingerprint_reference.py), never printed by the code under test.
#include <gtest/gtest.h>

#include "average_color.h"
#include "fatal.h"
#include "hero_matcher.h"
#include "test_pictures.h"

namespace pickscope {
namespace {

using testing::draw;
using testing::Rgba;
using testing::uniform;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kDark{10, 20, 30, 255};  // value 60

// Worked by hand:
// - 64 × 40 has whole 8 × 5 blocks worth 40 × value, all equal to the median;
//   the threshold is 765 × 40 / 2 = 15300, so white (30600) gives ones and a
//   dark colour (2400) zeros.
// - 55 × 39 has block columns of 7 pixels (the last of 6) and block rows of 5
//   (the last of 4). In both bands the median is a 7 × 5 block; for white it
//   is above the threshold 6.875 × 4.875 × 765 / 2 ≈ 12820, so the 7 × 5
//   blocks give ones and the smaller ones zeros: 0x7F per row, and row 7
//   (only 4 high) is all below the median: 0x00.
// - Half white, half black 64 × 40: the median is a white block, above the
//   threshold, so columns 0 to 3 give ones: 0x0F.
// - One white block at block row 2, column 5 of a black 64 × 40 picture: the
//   median of its band is 0, so only that block's bit is set; the lower band is
//   all 0 and the median 0 is below the threshold.
// - A transparent pixel counts as white whatever its colour.
struct HandCase {
  const char* what;
  Image portrait;
  PortraitHash hash;
};

TEST(PortraitHash, WorkedByHand) {
  const HandCase cases[] = {
      {"uniform white, whole blocks", uniform(64, 40, kWhite), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"uniform dark, whole blocks", uniform(64, 40, kDark), {}},
      {"uniform white, fractional blocks", uniform(55, 39, kWhite), {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00}},
      {"uniform dark, fractional blocks", uniform(55, 39, kDark), {}},
      {"transparent hashes as white", uniform(55, 39, {12, 34, 56, 0}),
       {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00}},
      {"left half white", draw(64, 40, [](auto x, auto) { return x < 32 ? kWhite : kBlack; }),
       {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},
      {"one bright block, least significant bit first",
       draw(64, 40, [](auto x, auto y) { return x / 8 == 5 && y / 5 == 2 ? kWhite : kBlack; }),
       {0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  for (const HandCase& c : cases) EXPECT_EQ(portrait_hash(c.portrait), c.hash) << c.what;
}

TEST(PortraitHash, LowerHalfDoesNotChangeUpperBytes) {
  const auto top = [](std::uint32_t x, std::uint32_t y) { return Rgba{std::uint8_t(x * 4), std::uint8_t(y * 6), 90, 255}; };
  const Image a = draw(55, 39, [&](auto x, auto y) { return y < 20 ? top(x, y) : kBlack; });
  const Image b = draw(55, 39, [&](auto x, auto y) { return y < 20 ? top(x, y) : Rgba{200, 10, std::uint8_t(x), 255}; });
  const PortraitHash hash_a = portrait_hash(a);
  const PortraitHash hash_b = portrait_hash(b);
  EXPECT_TRUE(std::equal(hash_a.begin(), hash_a.begin() + 4, hash_b.begin()));
  EXPECT_NE(hash_a, hash_b);
}

// The picture that fingerprint_reference.py draws.
Image reference_pattern(std::uint32_t w, std::uint32_t h, bool transparent) {
  return draw(w, h, [=](std::uint32_t x, std::uint32_t y) {
    std::uint8_t alpha = 255;
    if (transparent) {
      if ((4 * x < w && 2 * y < h) || (x + 2 * y) % 5 == 0) {
        alpha = 0;
      } else if ((x * 3 + y) % 7 == 0) {
        alpha = 128;
      }
    }
    return Rgba{std::uint8_t((x * 29 + y * 13) % 256), std::uint8_t((x * y) % 256), std::uint8_t(255 * x / w), alpha};
  });
}

struct ReferenceCase {
  std::uint32_t width;
  std::uint32_t height;
  bool transparent;
  PortraitHash hash;
  std::vector<std::uint64_t> avg_color;
};

// Every cut size of the layout table, a size of whole blocks (64 × 40) and
// 8 × 8 (colours without resampling), opaque and with transparent and
// half-transparent pixels; values from fingerprint_reference.py.
const ReferenceCase kReferenceCases[] = {
    {112, 78, false, {0xF0, 0xF8, 0xF0, 0xE0, 0xF0, 0xF8, 0xF0, 0xE0},
     {127, 104, 14, 127, 127, 46, 127, 124, 78, 127, 126, 110, 127, 124, 142, 127, 126, 173, 127, 126, 206, 127, 126, 237}},
    {67, 42, false, {0xF0, 0xE4, 0xF0, 0xE0, 0xFC, 0xE0, 0xE0, 0xE0},
     {127, 72, 14, 127, 120, 45, 127, 121, 78, 127, 123, 109, 127, 123, 141, 127, 124, 173, 128, 124, 205, 126, 122, 236}},
    {55, 41, false, {0xF0, 0x78, 0xF0, 0xE8, 0xF0, 0xF0, 0xF0, 0xE0},
     {126, 62, 13, 127, 116, 45, 127, 119, 77, 127, 121, 109, 128, 123, 141, 127, 123, 172, 126, 123, 205, 128, 125, 236}},
    {50, 38, false, {0xC0, 0xF8, 0xF4, 0xD0, 0xF8, 0xF0, 0xF0, 0xA0},
     {127, 53, 13, 127, 113, 44, 127, 117, 77, 127, 120, 109, 127, 122, 140, 128, 123, 172, 126, 122, 205, 127, 123, 236}},
    {40, 25, false, {0xF0, 0xD0, 0xF0, 0xB8, 0xE8, 0xE4, 0xD2, 0xD0},
     {121, 23, 12, 130, 86, 44, 127, 115, 76, 126, 108, 108, 129, 123, 140, 124, 114, 171, 133, 121, 204, 120, 120, 235}},
    {60, 38, false, {0xE0, 0xF8, 0xF4, 0xC0, 0xF0, 0xF0, 0xF4, 0xC0},
     {127, 63, 14, 127, 117, 45, 127, 119, 78, 127, 122, 109, 128, 123, 141, 127, 122, 172, 127, 125, 205, 128, 122, 236}},
    {53, 38, false, {0xD0, 0xF8, 0xFC, 0x40, 0xF8, 0xF8, 0xF8, 0x40},
     {127, 57, 13, 127, 114, 44, 128, 117, 77, 127, 120, 109, 127, 123, 140, 127, 123, 172, 126, 122, 205, 128, 126, 236}},
    {53, 36, false, {0xD0, 0xD0, 0xFC, 0xD0, 0xFA, 0xD0, 0xF8, 0x40},
     {128, 54, 13, 127, 113, 44, 127, 117, 77, 126, 121, 109, 128, 123, 140, 128, 123, 172, 126, 122, 205, 128, 126, 236}},
    {55, 39, false, {0xC0, 0xF8, 0xE4, 0xF8, 0xF8, 0xF8, 0xF0, 0x40},
     {127, 59, 13, 127, 116, 45, 127, 118, 77, 127, 121, 109, 128, 123, 141, 127, 123, 172, 127, 123, 205, 128, 125, 236}},
    {74, 47, false, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF8, 0xF0, 0xC0},
     {126, 80, 14, 128, 123, 45, 127, 123, 78, 128, 123, 109, 127, 123, 141, 127, 125, 173, 127, 123, 205, 126, 124, 237}},
    {63, 45, false, {0xF0, 0xFC, 0x60, 0xF0, 0xF8, 0x60, 0xF8, 0xE0},
     {126, 72, 14, 128, 120, 45, 127, 121, 77, 127, 123, 109, 128, 123, 141, 126, 123, 173, 128, 124, 205, 128, 124, 236}},
    {40, 30, false, {0xC0, 0xF0, 0xFC, 0xA8, 0xEC, 0xF0, 0xF8, 0x80},
     {128, 29, 12, 126, 100, 44, 130, 111, 76, 122, 117, 108, 132, 117, 140, 123, 121, 171, 133, 118, 204, 120, 123, 235}},
    {48, 31, false, {0xE0, 0xF8, 0xD8, 0xF0, 0xF4, 0xE8, 0xF8, 0x80},
     {129, 41, 13, 126, 108, 44, 127, 114, 77, 127, 119, 108, 127, 121, 140, 128, 121, 172, 127, 122, 205, 122, 122, 236}},
    {64, 40, false, {0xE0, 0xF8, 0xF0, 0xE8, 0xF0, 0xF0, 0xF0, 0xF0},
     {127, 68, 13, 127, 119, 44, 127, 120, 77, 127, 123, 109, 127, 123, 141, 127, 123, 173, 128, 124, 206, 126, 125, 237}},
    {8, 8, false, {0xE0, 0xF0, 0xF0, 0xF0, 0xF0, 0x70, 0xF0, 0xB8},
     {45, 0, 0, 74, 3, 31, 103, 7, 63, 132, 10, 95, 161, 14, 127, 190, 17, 159, 187, 21, 191, 152, 24, 223}},
    {112, 78, true, {0xC3, 0xE3, 0xC3, 0x83, 0xF0, 0xF8, 0xF0, 0xE0},
     {127, 104, 14, 127, 127, 46, 127, 124, 78, 127, 126, 110, 127, 124, 142, 127, 126, 173, 127, 126, 206, 127, 126, 237}},
    {67, 42, true, {0xE3, 0xA3, 0xA3, 0x23, 0xFC, 0xF0, 0xE0, 0xE0},
     {127, 72, 14, 127, 120, 45, 127, 121, 78, 127, 123, 109, 127, 123, 141, 127, 124, 173, 128, 124, 205, 126, 122, 236}},
    {55, 41, true, {0xF3, 0x63, 0x43, 0x43, 0xF0, 0x70, 0xF0, 0xF8},
     {126, 62, 13, 127, 116, 45, 127, 119, 77, 127, 121, 109, 128, 123, 141, 127, 123, 172, 126, 123, 205, 128, 125, 236}},
    {50, 38, true, {0x43, 0xD3, 0xF3, 0x03, 0xF8, 0xF8, 0xF8, 0x10},
     {127, 53, 13, 127, 113, 44, 127, 117, 77, 127, 120, 109, 127, 122, 140, 128, 123, 172, 126, 122, 205, 127, 123, 236}},
    {40, 25, true, {0xF3, 0xC3, 0x23, 0x83, 0xE8, 0xEC, 0xD0, 0xF0},
     {121, 23, 12, 130, 86, 44, 127, 115, 76, 126, 108, 108, 129, 123, 140, 124, 114, 171, 133, 121, 204, 120, 120, 235}},
    {60, 38, true, {0xC3, 0xD3, 0xD3, 0x03, 0xF4, 0xF4, 0xF4, 0x40},
     {127, 63, 14, 127, 117, 45, 127, 119, 78, 127, 122, 109, 128, 123, 141, 127, 122, 172, 127, 125, 205, 128, 122, 236}},
    {53, 38, true, {0xC3, 0xDB, 0x63, 0x03, 0xDA, 0xF8, 0xF8, 0x40},
     {127, 57, 13, 127, 114, 44, 128, 117, 77, 127, 120, 109, 127, 123, 140, 127, 123, 172, 126, 122, 205, 128, 126, 236}},
    {53, 36, true, {0xC3, 0x03, 0xFB, 0x43, 0xFA, 0xD0, 0xFA, 0x40},
     {128, 54, 13, 127, 113, 44, 127, 117, 77, 126, 121, 109, 128, 123, 140, 128, 123, 172, 126, 122, 205, 128, 126, 236}},
    {55, 39, true, {0x03, 0x73, 0x63, 0xE3, 0xF8, 0xF8, 0xFC, 0x00},
     {127, 59, 13, 127, 116, 45, 127, 118, 77, 127, 121, 109, 128, 123, 141, 127, 123, 172, 127, 123, 205, 128, 125, 236}},
    {74, 47, true, {0x83, 0xD3, 0xD3, 0x83, 0xF8, 0xF8, 0xF8, 0x80},
     {126, 80, 14, 128, 123, 45, 127, 123, 78, 128, 123, 109, 127, 123, 141, 127, 125, 173, 127, 123, 205, 126, 124, 237}},
    {63, 45, true, {0x63, 0x63, 0x03, 0xF3, 0xFC, 0x40, 0xFC, 0xE0},
     {126, 72, 14, 128, 120, 45, 127, 121, 77, 127, 123, 109, 128, 123, 141, 126, 123, 173, 128, 124, 205, 128, 124, 236}},
    {40, 30, true, {0x43, 0xF3, 0xB3, 0x03, 0xEC, 0xF2, 0xFA, 0x00},
     {128, 29, 12, 126, 100, 44, 130, 111, 76, 122, 117, 108, 132, 117, 140, 123, 121, 171, 133, 118, 204, 120, 123, 235}},
    {48, 31, true, {0x03, 0xE3, 0xC3, 0xE3, 0xF6, 0xEA, 0xF8, 0x00},
     {129, 41, 13, 126, 108, 44, 127, 114, 77, 127, 119, 108, 127, 121, 140, 128, 121, 172, 127, 122, 205, 122, 122, 236}},
    {64, 40, true, {0x83, 0xC3, 0xC3, 0xE3, 0xF0, 0xF0, 0xF0, 0xF0},
     {127, 68, 13, 127, 119, 44, 127, 120, 77, 127, 123, 109, 127, 123, 141, 127, 123, 173, 128, 124, 206, 126, 125, 237}},
    {8, 8, true, {0xA3, 0x8B, 0xC3, 0x93, 0xE4, 0x61, 0x78, 0x72},
     {45, 0, 0, 74, 3, 31, 103, 7, 63, 132, 10, 95, 161, 14, 127, 190, 17, 159, 187, 21, 191, 152, 24, 223}},
};

TEST(Fingerprint, MatchesIndependentModel) {
  for (const ReferenceCase& c : kReferenceCases) {
    const Fingerprint print = fingerprint(reference_pattern(c.width, c.height, c.transparent), kColorStripCount);
    EXPECT_EQ(print.hash, c.hash) << c.width << "x" << c.height << (c.transparent ? " transparent" : "");
    EXPECT_EQ(print.avg_color, c.avg_color) << c.width << "x" << c.height << (c.transparent ? " transparent" : "");
  }
}

TEST(StripColors, FitIntoEightByEight) {
  // By hand: the longer side becomes 8, the other side × 8 / longer, rounded
  // half away from zero.
  const struct {
    std::uint32_t width, height;
    FittedSize fitted;
  } cases[] = {
      {55, 39, {8, 6}},   // 5.67
      {40, 25, {8, 5}},   // 5.0
      {112, 78, {8, 6}},  // 5.57
      {53, 36, {8, 5}},   // 5.43
      {48, 31, {8, 5}},   // 5.17
      {64, 40, {8, 5}},   // 5.0
      {80, 60, {8, 6}},   // 6.0
      {16, 7, {8, 4}},    // 3.5 rounds up
      {8, 8, {8, 8}},
      {2000, 1, {8, 1}},  // never below 1
      {4, 2, {8, 4}},     // small pictures grow
  };
  for (const auto& c : cases) EXPECT_EQ(fit_into_8x8(c.width, c.height), c.fitted) << c.width << "x" << c.height;
}

TEST(StripColors, UniformColourStaysExact) {
  // The normalised weights add up to 1 within single precision, so every
  // resampled pixel rounds back to the colour.
  for (const auto& [w, h] : {std::pair{55u, 39u}, std::pair{112u, 78u}, std::pair{40u, 25u}}) {
    const std::vector<std::uint64_t> colors = strip_average_colors(uniform(w, h, {200, 17, 255, 9}), 8);
    for (std::size_t i = 0; i < colors.size(); i += 3) {
      EXPECT_EQ(colors[i], 200u);
      EXPECT_EQ(colors[i + 1], 17u);
      EXPECT_EQ(colors[i + 2], 255u);
    }
  }
}

TEST(StripColors, EightByEightIsUsedUnchanged) {
  // Column x: red 10x + y over rows y = 0..7 averages 10x + 3.5, floored to
  // 10x + 3; green alternates 0 and 255 (mean 127.5, floored to 127); blue x.
  const Image portrait = draw(8, 8, [](auto x, auto y) {
    return Rgba{std::uint8_t(10 * x + y), std::uint8_t(y % 2 ? 255 : 0), std::uint8_t(x), 0};
  });
  std::vector<std::uint64_t> expected;
  for (std::uint64_t x = 0; x < 8; ++x) expected.insert(expected.end(), {10 * x + 3, 127, x});
  EXPECT_EQ(strip_average_colors(portrait, 8), expected);
}

TEST(StripColors, WiderStripsAndLeftoverColumns) {
  // 8 × 8 unchanged, three strips: width 8 / 3 = 2, so the last strip takes
  // columns 4 to 7. Red is the column number: means 0.5, 2.5 and 5.5.
  const Image portrait = draw(8, 8, [](auto x, auto) { return Rgba{std::uint8_t(x), 0, 0, 255}; });
  EXPECT_EQ(strip_average_colors(portrait, 3), (std::vector<std::uint64_t>{0, 0, 0, 2, 0, 0, 5, 0, 0}));
}

TEST(StripColors, RefusesMoreStripsThanColumns) {
  EXPECT_THROW(strip_average_colors(uniform(55, 39, kWhite), 0), FatalError);
  EXPECT_THROW(strip_average_colors(uniform(55, 39, kWhite), 9), FatalError);
  EXPECT_THROW(strip_average_colors(Image{}, 8), FatalError);
}

}  // namespace
}  // namespace pickscope
