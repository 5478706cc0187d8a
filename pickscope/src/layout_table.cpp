/*
 * Holds the bar geometry for each supported window size and looks it up by a text key. A size
 * matches only if its key equals a table key exactly; there is no nearest-size choice.
 */
#include "layout_table.h"

namespace pickscope {

// The numbers fill BarLayout's fields by position, so reordering those fields would silently
// change what each row means.
LayoutTable build_layout_table() {
  // 1536x864 windows are captured 1920 wide, so that row repeats 1920x1080.
  return {
      {"2560x1080", {105, 47, 19, 6, 25, 50, 534, 1426}},
      {"3840x2160", {212, 92, 38, 14, 50, 100, 426, 2210}},
      {"5120x1440", {128, 53, 39, 11, 30, 61, 1572, 2757}},
      {"3840x1080", {96, 45, 30, 7, 23, 46, 1174, 2064}},
      {"1834x786", {76, 30, 14, 5, 18, 36, 371, 1021}},
      {"1920x1200", {114, 45, 24, 7, 27, 54, 104, 1149}},
      {"1680x1050", {102, 45, 18, 7, 24, 49, 94, 1005}},
      {"1600x1024", {102, 43, 14, 7, 24, 49, 72, 962}},
      {"1920x1080", {105, 46, 19, 7, 25, 50, 213, 1105}},
      {"1536x864", {105, 46, 19, 7, 25, 50, 213, 1105}},
      {"2560x1440", {142, 54, 23, 7, 34, 68, 284, 1472}},
      {"1920x1440", {120, 53, 18, 8, 29, 57, 100, 1145}},
      {"1366x768", {76, 34, 13, 4, 18, 36, 150, 785}},
      {"1600x900", {91, 38, 12, 7, 22, 43, 178, 919}},
  };
}

std::string size_key(std::int32_t width, std::int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::optional<BarLayout> find_layout(const LayoutTable& table, std::string_view key) {
  // The map's default hash takes only a std::string, hence the temporary copy of the key.
  const auto row = table.find(std::string(key));
  if (row == table.end()) return std::nullopt;
  return row->second;
}

}  // namespace pickscope
