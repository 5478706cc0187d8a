// Decoding of fixed records, driven by a table of their fields. A record is
// written either as an object keyed by field name (keys in any order, unknown
// keys skipped, each known key at most once) or as an array holding the
// fields' values in table order.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "json_pull.h"

namespace json {

enum class Presence : bool { Required, Optional };

template <class Record>
struct Field {
  std::string_view key;  // written without escapes in JSON
  void (*read)(PullReader&, Record&);
  Presence presence = Presence::Required;  // whether the object form may leave the key out
};

template <class Record, std::size_t N>
struct RecordShape {
  std::string_view name;                // as errors name the record: "struct Tag"
  std::array<Field<Record>, N> fields;  // in the order of the array form
  std::size_t min_elements = N;         // the array form may leave out the fields past this count
};

// Runs read(), the reading of the value at `place` (a member's key or an
// element's index) of the object or array being read: an error from within
// it names the place in its path. (Unwinding, as errors do, costs the text
// that reads cleanly nothing.)
template <class Place, class Read>
void within(const Place& place, Read&& read) {
  try {
    read();
  } catch (ParseError& error) {
    error.within(place);
    throw;
  }
}

// Reads an array, handing the first `capacity` elements to read_element(index)
// and skipping the rest; returns how many elements there were.
template <class ReadElement>
std::size_t read_elements(PullReader& in, std::size_t capacity, ReadElement&& read_element) {
  in.begin_array();
  std::size_t count = 0;
  for (; in.next_element(); ++count) {
    if (count < capacity)
      read_element(count);
    else
      in.skip_value();
  }
  return count;
}

// Throws "invalid length <found>, expected <expected>" at the closing bracket.
[[noreturn]] inline void fail_length(const PullReader& in, std::size_t found, std::string_view expected) {
  in.fail(concat({"invalid length ", std::to_string(found), ", expected ", expected}));
}

template <class Record, std::size_t N>
void read_record(PullReader& in, Record& record, const RecordShape<Record, N>& shape) {
  switch (in.peek()) {
    case ValueKind::Object: {
      std::bitset<N> seen;
      in.begin_object();
      // Writers mostly give the keys in table order: the key after the last
      // one read is expected, and when it comes needs no search.
      std::size_t next = 0;
      const auto expected = [&]() -> std::optional<std::string_view> {
        if (next < N) return shape.fields[next].key;
        return std::nullopt;
      };
      while (std::optional<PullReader::Key> key = in.next_key(expected())) {
        std::size_t index = next;
        if (!key->expected) {
          index = 0;
          while (index < N && shape.fields[index].key != key->text) ++index;
        }
        next = index + 1;
        if (index == N) {
          // Kept for the path: the view may lie in the reader's buffer, which the value's strings reuse.
          const std::string unknown(key->text);
          within(unknown, [&] { in.skip_value(); });
          continue;
        }
        if (seen[index]) in.fail(concat({"duplicate field `", key->text, "`"}));
        seen[index] = true;
        within(shape.fields[index].key, [&] { shape.fields[index].read(in, record); });
      }
      // Reported in table order, so the first missing key is named.
      for (std::size_t index = 0; index < N; ++index) {
        const Field<Record>& field = shape.fields[index];
        if (!seen[index] && field.presence == Presence::Required)
          in.fail(concat({"missing field `", field.key, "`"}));
      }
      return;
    }
    case ValueKind::Array: {
      // Errors name the field, as in the object form, rather than its place.
      std::size_t count = read_elements(in, N, [&](std::size_t index) {
        within(shape.fields[index].key, [&] { shape.fields[index].read(in, record); });
      });
      if (count < shape.min_elements || count > N)
        fail_length(in, count, concat({shape.name, " with ", std::to_string(N), " elements"}));
      return;
    }
    default:
      in.fail_type(shape.name);
  }
}

}  // namespace json
