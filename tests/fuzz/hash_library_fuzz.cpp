// libFuzzer target: any text either loads as a hash library or fails with
// "Failed to deserialize"; every hash text either decodes to floor(6n/8)
// bytes or fails with "couldn't re-hash".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fatal.h"
#include "hash_library.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool starts_with(const pickscope::FatalError& error, std::string_view message) {
  return std::string_view(error.what()).substr(0, message.size()) == message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<pickscope::ImportedHash> library;
  try {
    library = pickscope::parse_hash_library(text);
  } catch (const pickscope::FatalError& error) {
    require(starts_with(error, "Failed to deserialize: "));
  }
  // The whole text as a hash text too, beside each entry's.
  std::vector<std::string_view> hash_texts{text};
  for (const pickscope::ImportedHash& entry : library) hash_texts.push_back(entry.hash);
  for (std::string_view hash : hash_texts) {
    try {
      require(pickscope::decode_hash_text(hash).size() == hash.size() * 6 / 8);
    } catch (const pickscope::FatalError& error) {
      require(starts_with(error, "couldn't re-hash: "));
    }
  }
  return 0;
}
