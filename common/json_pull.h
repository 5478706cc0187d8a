// A streaming (pull) JSON reader: the caller asks for the value it expects
// next and decodes it straight into its own records, in one pass over the
// text and without building a tree. Strict RFC 8259.
//
// Every fault, in the syntax or found by the caller, is thrown as a ParseError
// that names the place where reading stopped. Lines are counted from 1 at
// each line feed; columns are counted in bytes from 1. A syntax fault points
// at the offending byte (one past the last byte for a truncated text); a fault
// the caller reports with fail() or fail_type() points at the first byte of
// the token just read or peeked: the value, the key, or the closing bracket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace json {

// Joins the parts into one text; builds failure reasons.
std::string concat(std::initializer_list<std::string_view> parts);

// Whether `text`, valid UTF-8, stands in a JSON string as it is: it holds no
// quotation mark, backslash or control character.
bool holds_without_escapes(std::string_view text);

// The text with the backslash and the control characters, 0x7F included,
// in a JSON string's escapes ("\\", "\n", "\u0000", ...) and the quotation
// mark as it stands. Failure reasons echo decoded texts this way, so that a
// reason is always one whole line. How and why this differs from the
// engine's output strings is set out beside those, in
// draftcore/src/evaluation/json_text.h.
std::string escaped(std::string_view text);

enum class ValueKind : std::uint8_t { Null, Boolean, Number, String, Array, Object };

class ParseError : public std::runtime_error {
 public:
  ParseError(std::string reason, std::size_t line, std::size_t column, std::size_t offset);

  const std::string& reason() const noexcept { return reason_; }
  std::size_t line() const noexcept { return line_; }
  std::size_t column() const noexcept { return column_; }
  // The place as a count of bytes from the start of the text.
  std::size_t offset() const noexcept { return offset_; }
  // "<reason> at line L column C", built from the parts rather than what(),
  // which a NUL in the reason would cut short.
  std::string description() const;

  // Where in the document the value being read lies, outermost first, as
  // JavaScript would reach it: `heroConfigs[3].powerCurve`, `soloWr["Anti-Mage"]`;
  // empty for the document itself. The readers of records, lists and maps
  // add their part as the error passes through them (within, and
  // json::within in json_record.h), so a text that reads cleanly pays
  // nothing for it.
  std::string path() const;
  // The value being read lies in the member `key` of an object.
  void within(std::string_view key);
  // The value being read lies in the element `index` of an array.
  void within(std::size_t index);

 private:
  std::string reason_;
  std::size_t line_;
  std::size_t column_;
  std::size_t offset_;
  std::string path_;  // each part with its leading "." or "["
};

class PullReader {
 public:
  // Deeper nesting is refused, so that hostile input cannot exhaust the stack
  // of a recursive caller (or of skip_value).
  static constexpr std::size_t kMaxDepth = 128;

  explicit PullReader(std::string_view text) noexcept
      : begin_(text.data()), cur_(text.data()), end_(text.data() + text.size()), token_(cur_) {}

  // The kind of the next value, which stays unread.
  ValueKind peek();
  // Reads a null and returns true, or returns false and leaves any other value unread.
  bool null();

  // Objects: begin_object(), then next_key() until it returns nothing; the
  // value of each key is read before asking for the next key.
  //
  // Here and below, a token in compact text (nothing between it and the one
  // before) is taken inline; white space, and every fault, go to the full
  // reading. A draft's records are tens of thousands of small tokens.
  void begin_object() {
    if (cur_ != end_ && *cur_ == '{') return enter_container();
    begin_container_in_full(ValueKind::Object);
  }
  // The next key, or nothing at the closing brace. The view is valid until the
  // next string or key is read.
  std::optional<std::string_view> next_key();

  // A key read by next_key(expected): `expected` tells that it was the text
  // the caller expected, written without escapes.
  struct Key {
    std::string_view text;
    bool expected;
  };
  // The next key, or nothing at the closing brace, like next_key(); a key
  // that is `expected` is found by one comparison instead of a scan. Tables
  // whose rows name the same keys in the same order read far faster so.
  // `expected` must be a text that a string holds without escapes (see
  // holds_without_escapes).
  std::optional<Key> next_key(std::optional<std::string_view> expected) {
    if (cur_ != end_ && *cur_ == '}') {
      leave_container();
      return std::nullopt;
    }
    // Compact text, `,"<expected>":` (no comma before the first key), is
    // taken here in one go: checking white space and punctuation one by one,
    // and the call, cost more than the comparison in a win-rate table's rows.
    if (expected && end_ - cur_ > static_cast<std::ptrdiff_t>(expected->size() + 3)) {
      const char* const quote = first_ ? cur_ : cur_ + 1;
      const std::size_t size = expected->size();
      if ((first_ || *cur_ == ',') && *quote == '"' && quote[size + 1] == '"' && quote[size + 2] == ':' &&
          same_bytes(quote + 1, expected->data(), size)) {
        first_ = false;
        token_ = quote;
        cur_ = quote + size + 3;
        return Key{std::string_view(quote + 1, size), true};
      }
    }
    return next_key_in_full(expected);
  }

  // Passes the members of the object being read whose keys are keys[i],
  // keys[i + 1], ... in turn and whose values are plain decimals, checking
  // the numbers without converting them, and returns the index of the first
  // member it leaves: one whose key is not the next text (an empty text
  // stops it too), or not in compact form (`,"key":0.52` with nothing
  // between the parts), or with another kind of number. That member and
  // the rest are then read by the other calls: whatever is passed here
  // next_key and skip_f64 would have taken alike, and every fault is still
  // found and placed by them. Win-rate rows whose rates are not kept read
  // several times faster so.
  std::size_t skip_number_members(std::span<const std::string_view> keys, std::size_t i);

  // Arrays: begin_array(), then next_element() until it returns false, reading
  // one value after each true.
  void begin_array() {
    if (cur_ != end_ && *cur_ == '[') return enter_container();
    begin_container_in_full(ValueKind::Array);
  }
  bool next_element() {
    // The first element, or a comma and the next, in compact text.
    if (end_ - cur_ >= 2 && *cur_ != ']') {
      const char* const element = first_ ? cur_ : cur_ + 1;
      if ((first_ || *cur_ == ',') && *element != ']' && !is_whitespace(*element)) {
        first_ = false;
        cur_ = token_ = element;
        return true;
      }
    }
    return next_element_in_full();
  }

  // A string's decoded text: a view into the input when the string has no
  // escapes, else into a buffer that the next string or key read reuses.
  std::string_view string() {
    if (cur_ != end_ && *cur_ == '"') {
      token_ = cur_;
      return scan_string();
    }
    return string_in_full();
  }
  // Any JSON number, rounded exactly to the nearest double.
  double f64();
  // f64() without the value: the same forms accepted and the same faults
  // reported, the usual ones without converting them.
  void skip_f64();
  // Integers without sign, fraction or exponent, within the type's range.
  std::uint32_t u32();
  std::uint64_t u64();
  // An array of u64 values, appended to `out`: the same as begin_array() and
  // then u64() for each element, but much faster for arrays of plain numbers.
  void u64_array(std::vector<std::uint64_t>& out);

  // Reads and discards the next value, checking it in full.
  void skip_value();
  // Checks that only white space follows the value read.
  void finish();

  // Throws `reason` at the token just read or peeked.
  [[noreturn]] void fail(std::string_view reason) const;
  // Throws "invalid type: <the next value>, expected <expected>".
  [[noreturn]] void fail_type(std::string_view expected);

 private:
  struct NumberText;

  static bool is_whitespace(char c) {
    // Tokens mostly follow each other without white space: one comparison
    // rules out every byte above the space.
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\n' || c == '\r' || c == '\t');
  }
  void skip_whitespace();
  // Enters the object or array whose bracket is at cur_ (the token).
  void enter_container() {
    token_ = cur_;
    if (++depth_ > kMaxDepth) fail_at(cur_, "recursion limit exceeded");
    ++cur_;
    first_ = true;
  }
  // Passes the closing bracket at cur_ (the token).
  void leave_container() {
    token_ = cur_++;
    --depth_;
    first_ = false;
  }
  void begin_container_in_full(ValueKind kind);
  bool next_element_in_full();
  std::string_view string_in_full();
  bool key_ahead();
  void end_key();
  std::optional<Key> next_key_in_full(std::optional<std::string_view> expected);

  // Whether the `size` bytes at `a` and `b` are equal. Keys are short: up to
  // sixteen bytes are compared by two overlapping loads a side, which costs
  // less than the call to memcmp; nothing is read outside either text.
  static bool same_bytes(const char* a, const char* b, std::size_t size) {
    const auto same = [&](auto word, std::size_t at) {
      decltype(word) other;
      std::memcpy(&word, a + at, sizeof word);
      std::memcpy(&other, b + at, sizeof word);
      return word == other;
    };
    if (size >= 8 && size <= 16) return same(std::uint64_t{}, 0) && same(std::uint64_t{}, size - 8);
    if (size >= 4 && size < 8) return same(std::uint32_t{}, 0) && same(std::uint32_t{}, size - 4);
    return std::memcmp(a, b, size) == 0;
  }
  std::string_view scan_string();
  void decode_escape();
  std::uint32_t scan_hex4();
  void skip_utf8_sequence();
  NumberText scan_number();
  template <bool Convert>
  double read_f64();
  double f64_in_full();
  void scan_digits();
  void scan_literal(std::string_view word);
  std::uint64_t read_unsigned(std::uint64_t max, std::string_view type_name);
  std::string describe_next_value();
  [[noreturn]] void fail_at(const char* where, std::string_view reason) const;

  const char* begin_;
  const char* cur_;
  const char* end_;
  const char* token_;      // first byte of the token last read or peeked
  std::size_t depth_ = 0;  // open objects and arrays
  bool first_ = false;     // no element or key yet in the container just begun
  std::string scratch_;    // decoded text of the last string with escapes
};

}  // namespace json
