// libFuzzer target: rounds of the same additions summed at once. The bytes
// give the starting sum, a number of rounds (below 4,096) and a cycle of up
// to four (value, times) additions; the result must be the plain loop's, bit
// for bit.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "evaluation/repeated_sum.h"

namespace {

// Takes bytes off the front of the input; zeros once it runs out.
struct ByteSource {
  std::span<const std::uint8_t> bytes;

  template <class T>
  T next() {
    unsigned char raw[sizeof(T)] = {};
    const std::size_t taken = bytes.size() < sizeof(T) ? bytes.size() : sizeof(T);
    std::memcpy(raw, bytes.data(), taken);
    bytes = bytes.subspan(taken);
    return std::bit_cast<T>(raw);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ByteSource in{{data, size}};
  const double start = in.next<double>();
  const std::uint64_t rounds = in.next<std::uint16_t>() % 4096;
  std::vector<draftcore::Addition> cycle(in.next<std::uint8_t>() % 5);
  for (draftcore::Addition& addition : cycle) {
    addition.value = in.next<double>();
    addition.times = in.next<std::uint8_t>() % 8;
  }

  double expected = start;
  for (std::uint64_t round = 0; round < rounds; ++round)
    for (const draftcore::Addition& addition : cycle)
      for (std::uint64_t i = 0; i < addition.times; ++i) expected += addition.value;
  const double got = draftcore::repeated_sum(start, cycle, rounds);
  if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(expected)) std::abort();
  return 0;
}
