// libFuzzer target: the vector code's SSE2 forms and their plain twins give
// the same answers for the sixteen bytes at every place of the input, and for
// the sixteen code units its 32 bytes make there (zeros past its end).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/simd_twins.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(__SSE2__)
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bytes.resize(size + 31, '\0');
  for (std::size_t at = 0; at < size; ++at) {
    const char* const p = bytes.data() + at;
    if (!(simd_tests::answers<simd::PlainBytes16>(p) == simd_tests::answers<simd::Sse2Bytes16>(p))) std::abort();
    char16_t units[16];
    std::memcpy(units, p, sizeof units);
    if (!(simd_tests::unit_answers<simd::PlainUnits16>(units) == simd_tests::unit_answers<simd::Sse2Units16>(units)))
      std::abort();
  }
#else
  // Only the plain form exists here: nothing to compare it with.
  (void)data;
  (void)size;
#endif
  return 0;
}
