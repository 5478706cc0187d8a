// A picture of what a scan cut and what it took each portrait for.
#pragma once

#include <span>

#include "hero_matcher.h"
#include "image_ops.h"
#include "layout_table.h"

namespace pickscope {

// The bar image, made opaque, with the ten portrait cuts outlined and each
// recognised hero written below its cut on a dark band added under the bar.
// Sure slots are outlined in their team's colour (left yellow, right cyan)
// and show the hero; unsure ones are outlined red and show the hero with
// "?"; empty ones are outlined grey and show "(empty)".
Image annotate_bar(const Image& bar, const BarLayout& layout, std::span<const PortraitMatch> slots);

}  // namespace pickscope
