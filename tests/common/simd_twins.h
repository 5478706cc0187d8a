// What a form of simd.h answers for sixteen bytes or sixteen code units,
// every question at once, so that the SSE2 forms and the plain twins can be
// held to the same answers.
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

// What narrowing sixteen units gives: whether it did, and the bytes it
// wrote over sixteen that start out as 0xFF.
struct UnitAnswers {
  bool narrowed = false;
  std::array<char, 16> bytes{};

  bool operator==(const UnitAnswers&) const = default;
};

// The answers of `Units` for the sixteen code units at p.
template <class Units>
UnitAnswers unit_answers(const char16_t* p) {
  UnitAnswers out;
  out.bytes.fill('\xFF');
  out.narrowed = Units::load(p).narrow_ascii(out.bytes.data());
  return out;
}

}  // namespace simd_tests
