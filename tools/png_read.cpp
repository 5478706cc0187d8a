/*
 * Decodes PNG data into 8-bit RGBA images with a private copy of stb_image. A file is read whole
 * into memory and then takes the same path as bytes already there: length, header size, decoding,
 * copy. Failures give no image and a reason in `error`.
 */
#include "png_read.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "file_io.h"

namespace {

// stb_image's allocations, held to kMaxDecodeBlock each (it reports a refused
// one as "outofmem").
void* bounded_malloc(std::size_t size) {
  return size <= pickscope::kMaxDecodeBlock ? std::malloc(size) : nullptr;
}
void* bounded_realloc(void* block, std::size_t size) {
  // When refused, the old block stays allocated and still belongs to the caller, as when
  // std::realloc itself fails.
  return size <= pickscope::kMaxDecodeBlock ? std::realloc(block, size) : nullptr;
}

}  // namespace

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// Must be defined before stb_image.h is included; stb_image accepts these macros only as a
// complete set.
#define STBI_MALLOC(size) bounded_malloc(size)
#define STBI_REALLOC(block, size) bounded_realloc(block, size)
#define STBI_FREE(block) std::free(block)
#include <stb_image.h>

namespace pickscope {

std::optional<Image> read_png(const std::filesystem::path& path, std::string& error) {
  std::error_code io_error;
  std::optional<InputFile> file = InputFile::open(path, io_error);
  const std::optional<std::string> bytes = file ? file->read_all(io_error) : std::nullopt;
  if (!bytes) {
    error = io_error.message();
    return std::nullopt;
  }
  return decode_png(*bytes, error);
}

std::optional<Image> decode_png(std::string_view bytes, std::string& error) {
  // stb takes the length as an int.
  if (bytes.size() > INT_MAX) {
    error = "not a readable PNG (file too large)";
    return std::nullopt;
  }
  int width = 0, height = 0, channels = 0;
  // If the header cannot be parsed, this test is passed over and the decoding below fails with the
  // reason. A side of 8192 is accepted, 8193 is not.
  if (stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                            &height, &channels) &&
      (width > static_cast<int>(kMaxPngSide) || height > static_cast<int>(kMaxPngSide))) {
    error = "not a readable PNG (" + size_text(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)) +
            " pixels; at most " + std::to_string(kMaxPngSide) + " wide and " + std::to_string(kMaxPngSide) +
            " high are read)";
    return std::nullopt;
  }
  // The 4 asks for RGBA whatever the file holds. std::free matches STBI_FREE above.
  const std::unique_ptr<stbi_uc, decltype(&std::free)> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                            &height, &channels, 4),
      &std::free);
  if (!pixels) {
    const std::string reason = stbi_failure_reason();
    error = "not a readable PNG (" +
            (reason == "outofmem" ? "it would take more memory than a picture of at most " +
                                        size_text(kMaxPngSide, kMaxPngSide) + " pixels needs, or memory ran out"
                                  : reason) +
            ")";
    return std::nullopt;
  }
  // At most 8192 × 8192 × 4 = 268,435,456 bytes, held twice until stb's buffer is freed on return.
  const std::size_t size = std::size_t(width) * std::size_t(height) * 4;
  return Image{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
               std::vector<std::uint8_t>(pixels.get(), pixels.get() + size)};
}

}  // namespace pickscope
