// What a form of simd.h answers for sixteen bytes, every question at once,
// so that the SSE2 form and the plain twin can be held to the same answers.
#pragma once

#include <array>

#include "simd.h"

namespace simd_tests {

struct Answers {
  // Of the first 4, the first 8 and all 16 bytes.
  std::array<unsigned, 3> special{};
  std::array<unsigned, 3> digits{};
  // Each widening into units that start out as 0xFFFF, so that a unit
  // written past the count shows.
  std::array<std::array<char16_t, 16>, 3> widened{};

  bool operator==(const Answers&) const = default;
};

template <class Bytes, std::size_t Count>
void answer(const char* p, std::size_t at, Answers& out) {
  const Bytes bytes = Count == 16 ? Bytes::load(p) : Bytes::template load_first<Count>(p);
  out.special[at] = bytes.special_string_bytes();
  out.digits[at] = bytes.digit_bytes();
  out.widened[at].fill(0xFFFF);
  bytes.template widen_first<Count>(out.widened[at].data());
}

// The answers of `Bytes` for the sixteen bytes at p.
template <class Bytes>
Answers answers(const char* p) {
  Answers out;
  answer<Bytes, 4>(p, 0, out);
  answer<Bytes, 8>(p, 1, out);
  answer<Bytes, 16>(p, 2, out);
  return out;
}

}  // namespace simd_tests
