// libFuzzer target: the tools' PNG decoding on any bytes. A decoded picture
// has width × height RGBA pixels and survives our own encoder unchanged; any
// other file is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "png.h"
#include "png_read.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto image = pickscope::decode_png({reinterpret_cast<const char*>(data), size}, error);
  if (!image) {
    require(!error.empty());
    return 0;
  }
  require(image->width > 0 && image->height > 0);
  require(image->rgba.size() == std::size_t{image->width} * image->height * 4);
  const std::vector<std::uint8_t> encoded = pickscope::encode_png(*image);
  const auto decoded = pickscope::decode_png({reinterpret_cast<const char*>(encoded.data()), encoded.size()}, error);
  require(decoded && *decoded == *image);
  return 0;
}
