// A picture of what a scan cut and what it took each portrait for.
#pragma once

#include <span>
#include <string>

#include "image_ops.h"
#include "layout_table.h"

namespace pickscope {

// The bar image, made opaque, with the ten portrait cuts outlined (left team
// yellow, right team cyan) and each recognised name written below its cut on
// a dark band added under the bar.
Image annotate_bar(const Image& bar, const BarLayout& layout, std::span<const std::string> names);

}  // namespace pickscope
