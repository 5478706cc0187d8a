#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crc32.h"
#include "fatal.h"
#include "image_ops.h"
#include "png.h"
#include "png_read.h"
#include "test_pictures.h"

namespace pickscope {
namespace {

using testing::draw;
using testing::pixel_at;
using testing::Rgba;
using testing::ScratchDirectory;

// The origin is limited to the image first, then the size to what remains: at x 90 of 100, a width
// of 20 shrinks to 10. Each axis is handled alone, so an empty width can stand beside a height of
// 5.
TEST(Crop, ClampsToTheImage) {
  // Image 100 × 50.
  const struct {
    Rect requested;
    Rect result;
  } cases[] = {
      {{10, 5, 20, 10}, {10, 5, 20, 10}},      // inside
      {{90, 45, 20, 10}, {90, 45, 10, 5}},     // reaching out: shrinks
      {{100, 0, 5, 5}, {100, 0, 0, 5}},        // at the edge: empty
      {{500, 600, 5, 5}, {100, 50, 0, 0}},     // wholly outside: origin moves to the edge
      {{0, 0, 0xFFFFFFFF, 7}, {0, 0, 100, 7}},
  };
  for (const auto& c : cases) EXPECT_EQ(clamp_crop(100, 50, c.requested), c.result);
}

TEST(Crop, CopiesThePixels) {
  // Alpha is x * y, so pixel (5, 2) must carry 10 and a crop that drops or resets alpha is
  // noticed.
  const Image image = draw(6, 4, [](auto x, auto y) { return Rgba{std::uint8_t(x), std::uint8_t(y), 7, std::uint8_t(x * y)}; });
  const Image part = crop(image, {4, 1, 5, 2});
  ASSERT_EQ(part.width, 2u);
  ASSERT_EQ(part.height, 2u);
  EXPECT_EQ(pixel_at(part, 0, 0), (Rgba{4, 1, 7, 4}));
  EXPECT_EQ(pixel_at(part, 1, 1), (Rgba{5, 2, 7, 10}));
  // A rectangle wholly outside yields an image without pixels, not an error.
  EXPECT_TRUE(crop(image, {9, 9, 1, 1}).rgba.empty());
}

TEST(BarImage, KeepsTheTopRows) {
  const Image capture = draw(30, 200, [](auto x, auto y) { return Rgba{std::uint8_t(x), std::uint8_t(y), 0, 255}; });
  const CapturedPixels pixels{capture.width, capture.height, capture.rgba};
  const Image bar = bar_image(pixels, 46);
  EXPECT_EQ(bar.width, 30u);
  EXPECT_EQ(bar.height, 46u);
  EXPECT_EQ(pixel_at(bar, 29, 45), (Rgba{29, 45, 0, 255}));
  // A capture lower than the bar keeps all of its 20 rows and is not padded to 46.
  EXPECT_EQ(bar_image({30, 20, std::vector<std::uint8_t>(30 * 20 * 4)}, 46).height, 20u);
  // 30 × 20 pixels need 2400 bytes, so a buffer of 100 contradicts the stated size and must be
  // refused.
  EXPECT_THROW(bar_image({30, 20, std::vector<std::uint8_t>(100)}, 46), FatalError);
}

// A 1920 × 200 capture whose pixels tell their own position, with alpha 0 in
// a few rows to check that alpha survives the files.
Image positional_capture() {
  // Columns run to 1919 and do not fit one byte, so red holds the low byte of x and green the high
  // byte. Rows stay below 200 and fit in blue.
  return draw(1920, 200, [](std::uint32_t x, std::uint32_t y) {
    return Rgba{std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y), std::uint8_t(y % 3 == 0 ? 0 : 200 + y % 50)};
  });
}

// The cuts expected below agree with these numbers: a step of 105 + 19 = 124, a strip of 5 × 105 +
// 4 × 19 = 601, and a cut 105 - 50 = 55 wide and 46 - 7 = 39 high.
const BarLayout kFullHd{105, 46, 19, 7, 25, 50, 213, 1105};

// A failed read is reported here and gives an empty image, so the caller's comparison fails as
// well but the test goes on to the other files.
Image read_back(const std::filesystem::path& file) {
  std::string error;
  std::optional<Image> image = read_png(file, error);
  EXPECT_TRUE(image) << file << ": " << error;
  return image.value_or(Image{});
}

TEST(CutPortraits, WritesStripsAndPortraitsWithPixelsUnchanged) {
  ScratchDirectory scratch;
  const Image capture = positional_capture();
  const Image bar = bar_image({capture.width, capture.height, capture.rgba}, kFullHd.bar_height);
  const std::vector<Image> portraits = cut_portraits(bar, kFullHd, 0, "k1");

  // The count has to be asserted, because the loop below indexes all ten portraits.
  ASSERT_EQ(portraits.size(), 10u);
  // Strips 601 × 46 at x 213 and 1105; portraits 55 × 39 at x 25, 149, 273,
  // 397 and 521 within each strip, y 7.
  EXPECT_EQ(read_back("leftie.png"), crop(bar, {213, 0, 601, 46}));
  EXPECT_EQ(read_back("righty.png"), crop(bar, {1105, 0, 601, 46}));
  const char* names[] = {"k1pf1.png", "k1pf2.png", "k1pf3.png", "k1pf4.png", "k1pf5.png",
                         "k1xf1.png", "k1xf2.png", "k1xf3.png", "k1xf4.png", "k1xf5.png"};
  for (std::uint32_t i = 0; i < 10; ++i) {
    // The first five cuts belong to the left strip and the rest to the right one. For i = 7 this
    // gives 1105 + 25 + 2 × 124 = 1378.
    const std::uint32_t x = (i < 5 ? 213 : 1105) + 25 + (i % 5) * 124;
    const Image expected = crop(bar, {x, 7, 55, 39});
    EXPECT_EQ(portraits[i], expected) << names[i];
    EXPECT_EQ(read_back(names[i]), expected) << names[i];
  }
  // Row 2 of a portrait is bar row 7 + 2 = 9, a multiple of 3, which the capture painted with
  // alpha 0.
  EXPECT_EQ(pixel_at(portraits[0], 0, 2).at(3), 0) << "a capture's alpha 0 stays";
}

TEST(CutPortraits, ShiftMovesBothTeams) {
  ScratchDirectory scratch;
  const Image capture = positional_capture();
  const Image bar = bar_image({capture.width, capture.height, capture.rgba}, kFullHd.bar_height);
  const std::vector<Image> portraits = cut_portraits(bar, kFullHd, 3, "q");
  // The shift is added once to the team's origin: 213 + 3 + 25 = 241.
  EXPECT_EQ(portraits[0], crop(bar, {213 + 3 + 25, 7, 55, 39}));
  EXPECT_EQ(portraits[9], crop(bar, {1105 + 3 + 25 + 4 * 124, 7, 55, 39}));
  EXPECT_TRUE(std::filesystem::exists("qpf1.png"));
  EXPECT_TRUE(std::filesystem::exists("qxf5.png"));
}

// What may stand where a picture is to be written, each failing the write.
void put_in_the_way(std::string_view obstacle, const std::filesystem::path& place) {
  if (obstacle == "directory") {
    // Even for root.
    std::filesystem::create_directory(place);
  } else {
    std::ofstream(place.string() + ".target") << "kept";
    std::filesystem::create_symlink(place.string() + ".target", place);
  }
}

TEST(CutPortraits, StripWriteFailureIsIgnoredPortraitWriteFailureIsFatal) {
  for (const char* obstacle : {"directory", "symbolic link"}) {
    ScratchDirectory scratch;
    const Image capture = positional_capture();
    const Image bar = bar_image({capture.width, capture.height, capture.rgba}, kFullHd.bar_height);
    put_in_the_way(obstacle, "leftie.png");
    EXPECT_NO_THROW(cut_portraits(bar, kFullHd, 0, "k1")) << obstacle;
    EXPECT_TRUE(std::filesystem::is_regular_file("k1xf5.png")) << obstacle;
    std::filesystem::remove("k1xf2.png");
    put_in_the_way(obstacle, "k1xf2.png");
    try {
      cut_portraits(bar, kFullHd, 0, "k1");
      FAIL() << obstacle << ": no error";
    } catch (const FatalError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("Failed to write PNG file: k1xf2.png: ", 0), 0u) << error.what();
    }
    EXPECT_TRUE(std::filesystem::is_regular_file("k1xf1.png")) << "files before the failure stay";
    for (const char* target : {"leftie.png.target", "k1xf2.png.target"}) {
      if (!std::filesystem::exists(target)) continue;
      std::ifstream kept(target);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept") << "a link is not followed";
    }
  }
}

// Captures of the 1920x1080 layout and what can be read of them.
CapturedPixels capture_of(std::uint32_t width, std::uint32_t height, Rect client_area, Rect read_area) {
  return {width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4), client_area, read_area};
}

TEST(RequireReadablePortraits, JudgesTheCutsNotTheRequest) {
  const Rect whole{0, 0, 1920, 200};
  const std::string unreadable = "Capturing the window failed: the window's pixels under portraits ";
  const std::string reason =
      " of 10 could not be read (it lies partly off the screen with no compositing manager to keep its pixels, or "
      "it is shaded)";
  const struct {
    const char* what;
    CapturedPixels capture;
    std::string message;  // empty: accepted
  } cases[] = {
      {"all read", capture_of(1920, 200, whole, whole), ""},
      {"the rows above the cuts unread (a window at y = -7)", capture_of(1920, 200, whole, {0, 7, 1920, 193}), ""},
      {"a window at y = -8", capture_of(1920, 200, whole, {0, 8, 1920, 192}),
       unreadable + "1, 2, 3, 4, 5, 6, 7, 8, 9, 10" + reason},
      {"a window at y = -199", capture_of(1920, 200, whole, {0, 199, 1920, 1}),
       unreadable + "1, 2, 3, 4, 5, 6, 7, 8, 9, 10" + reason},
      {"nothing read", capture_of(1920, 200, whole, {}), unreadable + "1, 2, 3, 4, 5, 6, 7, 8, 9, 10" + reason},
      {"a window at x = -1000", capture_of(1920, 200, whole, {1000, 0, 920, 200}), unreadable + "1, 2, 3, 4, 5" + reason},
      // The last column of portrait 10 is 1680.
      {"the screen ends at x = 1680", capture_of(1920, 200, whole, {0, 0, 1680, 200}), unreadable + "10" + reason},
      {"the screen ends at x = 1681", capture_of(1920, 200, whole, {0, 0, 1681, 200}), ""},
      // Beyond the client area nothing is the window's to read.
      {"a 1536-wide window captured 1920 wide", capture_of(1920, 200, {0, 0, 1536, 200}, {0, 0, 1536, 200}), ""},
      {"a client area 30 rows high", capture_of(1920, 200, {0, 0, 1920, 30}, {0, 0, 1920, 30}), ""},
      {"a stored capture too narrow", capture_of(1366, 200, {0, 0, 1366, 200}, {0, 0, 1366, 200}),
       "Capturing the window failed: the capture is smaller than the layout needs (1366\u00D7200 < 1681\u00D746)"},
      {"a stored capture too low", capture_of(1920, 45, {0, 0, 1920, 45}, {0, 0, 1920, 45}),
       "Capturing the window failed: the capture is smaller than the layout needs (1920\u00D745 < 1681\u00D746)"},
  };
  for (const auto& c : cases) {
    std::string message;
    try {
      require_readable_portraits(c.capture, kFullHd);
    } catch (const FatalError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, c.message) << c.what;
  }
}

TEST(CutPortraits, NarrowBarGivesClampedAndEmptyCuts) {
  ScratchDirectory scratch;
  // 1500 wide: the right strip is clamped to 1500 - 1105 = 395 columns; its
  // fourth and fifth portraits (at 397 and 521) start beyond it and are empty.
  const Image bar = draw(1500, 46, [](auto, auto) { return Rgba{1, 2, 3, 255}; });
  const auto rects = portrait_rects(1500, 46, kFullHd, 0);
  // Index 8 is the right team's fourth portrait. Its offset of 397 lies beyond the 395 columns
  // left, so x stops at 1500 and the width is 0 while the height stays 39.
  EXPECT_EQ(rects[8], (Rect{1105 + 395, 7, 0, 39}));
  EXPECT_THROW(cut_portraits(bar, kFullHd, 0, "k1"), FatalError) << "an empty portrait cannot be written";
}

TEST(Png, HeaderSaysEightBitRgba) {
  ScratchDirectory scratch;
  const std::vector<std::uint8_t> png = encode_png(draw(3, 2, [](auto, auto) { return Rgba{9, 8, 7, 6}; }));
  // Bytes up to index 25 are read below. The signature takes 8 bytes, then the length and type of
  // IHDR take 4 each, so its data starts at 16.
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  // Width and height are big-endian 32-bit numbers at 16 and 20, so their lowest bytes are at 19
  // and 23.
  EXPECT_EQ(png[19], 3);   // width
  EXPECT_EQ(png[23], 2);   // height
  EXPECT_EQ(png[24], 8);   // bit depth
  EXPECT_EQ(png[25], 6);   // colour type: truecolour with alpha
  EXPECT_THROW(encode_png(Image{}), FatalError);
}

// Bit by bit, as the PNG and zlib definitions give them, to check the
// encoder's table-driven and blockwise versions.
std::uint32_t crc32_bitwise(const std::uint8_t* data, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // Subtracting the low bit from 0 gives all ones or zero, so the polynomial is applied only
    // when the bit shifted out was 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

TEST(Crc32, AgreesWithTheBitwiseDefinition) {
  const std::string check = "123456789";
  // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits.
  EXPECT_EQ(crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
  // Every length around the folding path's steps (16 and 64 bytes), at
  // unaligned starts, over bytes that are not a repeating pattern.
  std::vector<std::uint8_t> data(700);
  std::uint32_t state = 1;
  // Bits 23 to 30 of the generator are used, because the low bits of such a generator repeat after
  // short periods.
  for (auto& byte : data) byte = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 23);
  for (std::size_t offset : {0u, 1u, 7u}) {
    for (std::size_t length = 0; length + offset <= data.size(); ++length) {
      ASSERT_EQ(crc32({data.data() + offset, length}), crc32_bitwise(data.data() + offset, length))
          << "offset " << offset << ", length " << length;
    }
  }
}

// Both sums are reduced after each byte, so they stay below 65521 and cannot overflow. The first
// sum starts at 1, so empty data gives 1.
std::uint32_t adler32_plain(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// The bytes are widened before shifting, as a shift by 24 in a signed int could reach the sign
// bit.
std::uint32_t big_endian(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

TEST(Png, ChunkChecksumsAndStoredBlocksHold) {
  // 301 × 57 × 4 bytes plus filter bytes: several 65535-byte stored blocks.
  const Image image = draw(301, 57, [](auto x, auto y) {
    return Rgba{std::uint8_t(x * 7 + y), std::uint8_t(x ^ y), std::uint8_t(255 - x), std::uint8_t(y * 3)};
  });
  const std::vector<std::uint8_t> png = encode_png(image);
  std::vector<std::uint8_t> zlib;
  std::vector<std::string> chunks;
  // Starts behind the 8-byte signature. A chunk is 4 bytes of length, 4 of type, the data and 4 of
  // checksum, hence the 12 added to the length.
  for (std::size_t at = 8; at < png.size();) {
    const std::uint32_t length = big_endian(&png[at]);
    ASSERT_LE(at + 12 + length, png.size());
    chunks.emplace_back(png.begin() + at + 4, png.begin() + at + 8);
    // The checksum covers the type and the data but not the length field, so it runs over length +
    // 4 bytes.
    EXPECT_EQ(big_endian(&png[at + 8 + length]), crc32_bitwise(&png[at + 4], length + 4)) << chunks.back();
    if (chunks.back() == "IDAT") zlib.insert(zlib.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
    at += 12 + length;
  }
  EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  ASSERT_GE(zlib.size(), 6u);
  // The two header bytes of a zlib stream, read as a big-endian number, must be a multiple of 31.
  EXPECT_EQ((zlib[0] << 8 | zlib[1]) % 31, 0);
  EXPECT_EQ(zlib[0] & 0x0F, 8) << "deflate";
  std::vector<std::uint8_t> raw;
  std::size_t at = 2;
  for (bool last = false; !last;) {
    ASSERT_LE(at + 5, zlib.size());
    // Bit 0 marks the last block and the next two bits give its type, 0 for stored. The data of a
    // stored block is byte aligned, so a block header fills a whole byte here.
    last = zlib[at] & 1;
    EXPECT_EQ(zlib[at] >> 1, 0) << "stored block";
    const std::uint32_t length = zlib[at + 1] | zlib[at + 2] << 8;
    // A stored block repeats its length as the one's complement, both in little-endian order.
    EXPECT_EQ(length ^ 0xFFFF, std::uint32_t(zlib[at + 3] | zlib[at + 4] << 8));
    ASSERT_LE(at + 5 + length, zlib.size());
    raw.insert(raw.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + length);
    at += 5 + length;
  }
  // Exactly the four bytes of the Adler-32 checksum may follow the last block.
  ASSERT_EQ(at + 4, zlib.size());
  EXPECT_EQ(big_endian(&zlib[at]), adler32_plain(raw));

  std::vector<std::uint8_t> expected;
  // A row is one filter byte and 301 × 4 pixel bytes, 1205 in all. The 57 rows make 68685 bytes,
  // more than one stored block can hold.
  for (std::uint32_t y = 0; y < image.height; ++y) {
    expected.push_back(0);  // no filter
    expected.insert(expected.end(), image.rgba.begin() + y * 301 * 4, image.rgba.begin() + (y + 1) * 301 * 4);
  }
  EXPECT_EQ(raw, expected);
}

// Bits written from the lowest up, as deflate packs them.
struct BitWriter {
  std::vector<std::uint8_t> bytes;
  std::uint64_t pending = 0;
  int count = 0;
  void put(std::uint64_t value, int width) {
    pending |= value << count;
    for (count += width; count >= 8; count -= 8, pending >>= 8) bytes.push_back(static_cast<std::uint8_t>(pending));
  }
  std::vector<std::uint8_t> finish() {
    if (count > 0) bytes.push_back(static_cast<std::uint8_t>(pending));
    return bytes;
  }
};

void append_chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  const auto append_be = [&png](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  append_be(static_cast<std::uint32_t>(data.size()));
  png.insert(png.end(), body.begin(), body.end());
  append_be(crc32(body));
}

// A 1 × 1 RGBA picture whose image data is a filter byte and then COPIES
// runs of 258 zeros: one deflate block of fixed codes, 13 bits a run.
std::vector<std::uint8_t> png_inflating_to(std::uint64_t copies) {
  BitWriter deflate;
  deflate.put(0x78, 8);  // zlib: deflate, 32 KiB window
  deflate.put(0x01, 8);
  deflate.put(0b011, 3);  // the last block, fixed codes
  // The codes stand reversed, as deflate writes them from their top bit.
  deflate.put(0x0C, 8);   // literal 0 (00110000)
  for (std::uint64_t i = 0; i < copies; ++i) deflate.put(0xA3, 13);  // length 258 (11000101), distance 1 (00000)
  deflate.put(0, 7);      // end of block
  std::vector<std::uint8_t> zlib = deflate.finish();
  // Adler-32 of zeros: the first sum stays 1, the second counts the bytes.
  const std::uint32_t adler = static_cast<std::uint32_t>((1 + copies * 258) % 65521) << 16 | 1;
  for (int shift = 24; shift >= 0; shift -= 8) zlib.push_back(static_cast<std::uint8_t>(adler >> shift));

  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  append_chunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
  append_chunk(png, "IDAT", zlib);
  append_chunk(png, "IEND", {});
  return png;
}

TEST(PngRead, RefusesImageDataThatExpandsBeyondTheLargestPicture) {
  const auto decode = [](const std::vector<std::uint8_t>& png, std::string& error) {
    return decode_png({reinterpret_cast<const char*>(png.data()), png.size()}, error);
  };
  std::string error;
  // More data than the header needs is read (pictures in the wild have
  // some), as long as it stays within what a picture may take.
  const std::optional<Image> small = decode(png_inflating_to(4), error);
  ASSERT_TRUE(small) << error;
  EXPECT_EQ(small->rgba, (std::vector<std::uint8_t>{0, 0, 0, 0}));

  // 7 MB that would inflate to 1 GiB: refused once stb's buffer would pass
  // the bound, at about 671 MB.
  const std::vector<std::uint8_t> bomb = png_inflating_to(kMaxDecodeBlock / 258 + 1);
  EXPECT_LT(bomb.size(), std::size_t{8} << 20);
  EXPECT_FALSE(decode(bomb, error));
  EXPECT_EQ(error, "not a readable PNG (it would take more memory than a picture of at most 8192\u00D78192 pixels needs, "
                   "or memory ran out)");
}

}  // namespace
}  // namespace pickscope
