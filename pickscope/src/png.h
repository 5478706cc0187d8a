// PNG encoding of RGBA images (truecolour with alpha, 8 bits per channel,
// pixels unchanged), for the files a scan writes (image_ops.h). Reading PNG
// files is the tools' (tools/png_read.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "image.h"

namespace pickscope {

// The PNG file's bytes. The image data is stored without compression: the
// files are scratch output that a scan writes twelve of on every run, so speed
// matters more than size. Throws FatalError for an image without pixels, which
// PNG cannot hold.
std::vector<std::uint8_t> encode_png(const Image& image);

// Writes the image to a PNG file, replacing any file of that name. Throws
// FatalError("Failed to write PNG file", the path and the system's reason).
void write_png(const std::filesystem::path& path, const Image& image);

}  // namespace pickscope
