// The cutting of the captured top bar into team strips and hero portraits,
// which are written to the working directory as PNG files (png.h), and the
// check that a capture holds the portraits whole. Pictures, rectangles and the
// crop rule are in image.h; the bar's geometry per window size in
// layout_table.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "image.h"
#include "layout_table.h"
#include "platform.h"

namespace pickscope {

// The top rows of the capture: all columns, the smaller of the capture height
// and `bar_height` rows. Throws FatalError when the buffer is shorter than the
// capture's size says.
Image bar_image(const CapturedPixels& capture, std::uint32_t bar_height);

inline constexpr std::size_t kTeamSize = 5;
inline constexpr std::size_t kPortraitCount = 2 * kTeamSize;

// Portrait k (0 to 4) of a team, in the coordinates of a team strip of the
// given size.
Rect portrait_rect_in_strip(std::uint32_t strip_width, std::uint32_t strip_height,
                            const BarLayout& layout, std::uint32_t k);

// The ten portrait cuts in bar-image coordinates: the left team's five from
// left to right, then the right team's.
std::array<Rect, kPortraitCount> portrait_rects(std::uint32_t bar_width, std::uint32_t bar_height,
                                                const BarLayout& layout, std::uint32_t shift);

// Throws FatalError("Capturing the window failed", ...) unless the capture
// holds the ten portraits of the layout: it must reach as far as their cuts,
// and every pixel of a cut that shows the window's client area must have
// been read. Parts of a cut beyond the client area stay as the capture left
// them (a 1536-wide window is captured 1920 wide).
void require_readable_portraits(const CapturedPixels& capture, const BarLayout& layout);

// Cuts a team strip into its five portraits and writes them to the working
// directory as stem + "f1.png" ... stem + "f5.png". A failed write is fatal.
std::vector<Image> cut_team(const Image& strip, std::string_view stem, const BarLayout& layout);

// Cuts the bar into the two team strips, written as "leftie.png" and
// "righty.png" (a failed write is ignored), and the ten portraits, written by
// cut_team with the stems prefix + "p" and prefix + "x". `shift` moves both
// teams to the right. Gives the left team's portraits, then the right team's.
std::vector<Image> cut_portraits(const Image& bar, const BarLayout& layout, std::uint32_t shift,
                                 std::string_view prefix);

}  // namespace pickscope
