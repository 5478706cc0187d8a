// libFuzzer target: the vector code's SSE2 form and its plain twin give the
// same answers for the sixteen bytes at every place of the input (zeros past
// its end).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/simd_twins.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(__SSE2__)
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes.resize(size + 15, '\0');
  for (std::size_t at = 0; at < size; ++at) {
    const char* const p = bytes.data() + at;
    if (!(simd_tests::answers<simd::PlainBytes16>(p) == simd_tests::answers<simd::Sse2Bytes16>(p))) std::abort();
  }
#else
  // Only the plain form exists here: nothing to compare it with.
  (void)data;
  (void)size;
#endif
  return 0;
}
