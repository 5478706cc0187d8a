// The supported window sizes and the geometry of the draft screen's top bar
// at each of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pickscope {

// Geometry of the top bar, in pixels of the captured image.
struct BarLayout {
  std::uint32_t box_width = 0;     // one hero box
  std::uint32_t bar_height = 0;    // rows from the top of the capture that form the bar
  std::uint32_t box_gap = 0;       // between two boxes of one team
  std::uint32_t cut_top = 0;       // y of the portrait cuts inside the bar
  std::uint32_t cut_left = 0;      // x of a portrait cut inside its box
  std::uint32_t cut_trim = 0;      // how much narrower a portrait cut is than its box
  std::uint32_t left_team_x = 0;   // x of the left team's first box
  std::uint32_t right_team_x = 0;  // x of the right team's first box

  friend bool operator==(const BarLayout&, const BarLayout&) = default;
};

// Derived geometry, in 32-bit unsigned arithmetic.
constexpr std::uint32_t team_strip_width(const BarLayout& layout) {
  return 5 * layout.box_width + 4 * layout.box_gap;
}
constexpr std::uint32_t box_pitch(const BarLayout& layout) { return layout.box_width + layout.box_gap; }
constexpr std::uint32_t portrait_cut_width(const BarLayout& layout) {
  return layout.box_width - layout.cut_trim;
}

// Window size ("1920x1080") to bar geometry.
using LayoutTable = std::unordered_map<std::string, BarLayout>;

LayoutTable build_layout_table();

// The table key of a measured window: width, "x", height, as signed decimals.
std::string size_key(std::int32_t width, std::int32_t height);

std::optional<BarLayout> find_layout(const LayoutTable& table, std::string_view key);

}  // namespace pickscope
