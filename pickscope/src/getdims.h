// Measuring the game window: the arithmetic of the DPI-scaled placement, the
// choice of the layout row, and the capture request derived from the
// measured width. The calls that read the placement from the window system
// are the platform units' (platform.h).
#pragma once

#include <cstdint>
#include <optional>

#include "layout_table.h"
#include "platform.h"

namespace pickscope {

// A window rectangle as Windows reports it (left, top, right, bottom).
struct EdgeRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Scales the normal-position edges by dpi / 96 in single precision and converts
// x, y and the differences of the scaled edges to integers by saturating
// truncation; the differences also rounded to nearest (halves away from zero).
WindowDims scale_placement(const EdgeRect& normal_position, std::uint32_t dpi);

// A layout row and the window size that selected it.
struct SelectedLayout {
  WindowSize size;
  BarLayout layout;
};

// The row of the measured (truncated) size; when that has none, the row of the
// rounded size if it has one. Nothing when neither has a row.
std::optional<SelectedLayout> select_layout(const LayoutTable& table, const WindowDims& dims);

// Origin (0, 0), height 200; width 1920 for a window measured 1536 wide, else
// the measured width.
CaptureRequest capture_request_for(std::int32_t measured_width);

// Where an area of the client area (its left, top, width and height in the
// client area's coordinates) lies in a capture made with `request`: the part
// the two share, in the capture's coordinates; empty when they do not meet.
Rect capture_part(const CaptureRequest& request, std::int64_t left, std::int64_t top, std::int64_t width,
                  std::int64_t height);

}  // namespace pickscope
