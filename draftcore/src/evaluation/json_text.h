// The JSON text the document writer is made of: numbers in their shortest
// form, strings with the document's escapes, and the outputs they go into (a
// UTF-8 string, or DocumentText, the form the host keeps strings in). The
// document's shape is laid over them in write_document.cpp.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "evaluation/utf16.h"
#include "simd.h"

namespace draftcore {

// Thrown when the result's text would be longer than the longest the caller
// can take, as early as that can be told: reasons that repeat one long name
// can make gigabytes of text from a draft of one megabyte.
class ResultTooLong : public std::length_error {
 public:
  explicit ResultTooLong(std::size_t longest);
  std::size_t longest;  // in UTF-16 code units
};

// No bound on the result's length.
inline constexpr std::size_t kAnyLength = SIZE_MAX;

// The document's text in the form V8 keeps strings: one byte per character
// when all of it is ASCII, else UTF-16 code units. Handed to the host as is.
// The buffers are reused from call to call and keep all the room they were
// given as their size, so that writing into them again never clears them
// first; the text is their first `size` units, the rest leftovers.
struct DocumentText {
  std::string ascii_room;
  std::u16string utf16_room;
  std::size_t size = 0;
  bool wide = false;

  std::string_view ascii() const { return {ascii_room.data(), size}; }      // the text when !wide
  std::u16string_view utf16() const { return {utf16_room.data(), size}; }  // the text when wide
};

// Room for any number text: 17 digits, 16 zeros or "0.0000", a sign, a
// point, an exponent, and for put_digits' copies past the end.
inline constexpr std::size_t kNumberRoom = 48;

// Writes the JSON number text of v at `out`, which has kNumberRoom bytes;
// returns the end.
char* write_json_number(char* out, double v);

// A real in the shortest form that reads back exactly: 3 -> "3.0",
// 0.00012 -> "0.00012", 1e21 -> "1e21"; not finite -> "null".
void append_json_number(std::string& out, double v);

// How text is escaped: by two sets of rules, each for its reader.
// - Output strings (below) follow the document's string rules, so that the
//   host reads back exactly the text: '"' and '\\' escaped, 0x08, 0x09, 0x0A,
//   0x0C and 0x0D as \b \t \n \f \r, any other byte below 0x20 as \u00xx
//   (lowercase hex); everything else, '/', 0x7F and UTF-8 included, as it
//   stands.
// - Parse diagnostics (json::escaped, common/json_pull.cpp) echo a decoded
//   text of the input, an unknown role say, between backticks in one line of
//   standard error that people read. The backslash and the control
//   characters, 0x7F included, are escaped in the same forms, so that the
//   failure stays one whole line, a terminal acts on none of it and an escape
//   is told from the text; the quotation mark is not a JSON string's end
//   there and stands as it was typed. A string value that a type error
//   names is not decoded but shown as it stood in the input, escapes and all
//   (the reader refuses a byte below 0x20 in a string, so it is one line).

// Whether any of the eight bytes must be escaped: below 0x20, '"' or '\\'.
// Output strings are long and almost never hold such a byte, so they are
// checked a word at a time (the classic "has a byte less than n" and "has a
// zero byte" tests, both exact).
inline bool any_byte_needs_escape(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  const auto has_zero_byte = [&](std::uint64_t w) { return (w - kOnes) & ~w & kHighBits; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighBits;
  return (below_space | has_zero_byte(word ^ (kOnes * '"')) | has_zero_byte(word ^ (kOnes * '\\'))) != 0;
}

// The inside of a JSON string into `out`: runs of the text as they stand go
// to out.text(), escapes to out.ascii().
template <class Out>
void write_json_string_body(Out& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t plain_from = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s.size() - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s.data() + i, sizeof word);
      if (!any_byte_needs_escape(word)) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.text(s.substr(plain_from, i - 1 - plain_from));
    plain_from = i;
    switch (c) {
      case '"': out.ascii("\\\""); break;
      case '\\': out.ascii("\\\\"); break;
      case '\b': out.ascii("\\b"); break;
      case '\t': out.ascii("\\t"); break;
      case '\n': out.ascii("\\n"); break;
      case '\f': out.ascii("\\f"); break;
      case '\r': out.ascii("\\r"); break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.ascii(std::string_view(escape, sizeof escape));
      }
    }
  }
  out.text(s.substr(plain_from));
}

// A string between quotation marks.
template <class Out>
void write_json_string(Out& out, std::string_view s) {
  out.ascii('"');
  write_json_string_body(out, s);
  out.ascii('"');
}

// A string between quotation marks; only '"', '\\' and control characters are
// escaped.
void append_json_string(std::string& out, std::string_view s);

// The most units a request for room asks beyond what is then written into
// it, and the step in which room within a string's capacity is made.
inline constexpr std::size_t kRoomStep = 4096;

// Writers' output: text written straight into a string's buffer. While
// writing, the string is kept longer than the text, so that a write only
// compares with the end of that room. The string's old units are
// overwritten, not cleared, and room within its capacity is made a step at a
// time (resizing clears the new units): a result buffer that the addon reuses
// keeps its room as its size, and costs no pass but the writing.
//
// A text longer than `longest` units is refused (ResultTooLong) when it asks
// for more room, with no more than the bound and a step written or cleared:
// a request never asks more than kRoomStep beyond what it writes, so one
// that would pass the bound by more than that can only make the text too
// long. Growing past half the bound, the room goes to the bound at once, so
// that no copy is of more than half of it and none is made at the bound.
template <class Unit>
class OutputText {
 public:
  // Writes after the first `start` units of `out`.
  OutputText(std::basic_string<Unit>& out, std::size_t start, std::size_t longest = kAnyLength)
      : out_(out),
        at_(out.data() + start),
        end_(out.data() + out.size()),
        longest_(longest),
        most_room_(longest > SIZE_MAX - kRoomStep ? SIZE_MAX : longest + kRoomStep) {}
  OutputText(const OutputText&) = delete;
  OutputText& operator=(const OutputText&) = delete;

  // Room for `count` units at the returned place; commit() what was written.
  Unit* room(std::size_t count) {
    if (static_cast<std::size_t>(end_ - at_) < count) grow(count);
    return at_;
  }
  // The same if there is room without growing, else null.
  Unit* room_at_hand(std::size_t count) { return static_cast<std::size_t>(end_ - at_) < count ? nullptr : at_; }
  void commit(Unit* end) { at_ = end; }

  // The count of units before the end of the text.
  std::size_t written() const { return static_cast<std::size_t>(at_ - out_.data()); }

  // Cuts the string to the text.
  void cut() {
    out_.resize(written());
    end_ = at_;
  }

 private:
  // Room beyond the capacity is reserved, and cleared (its pages touched) a
  // step at a time as the text reaches it.
  [[gnu::noinline]] void grow(std::size_t count) {
    const std::size_t used = written();
    const std::size_t needed = used + count;
    if (used > longest_ || needed > most_room_) throw ResultTooLong(longest_);
    if (needed > out_.capacity()) {
      const std::size_t room = std::max(needed, 2 * out_.capacity());
      out_.reserve(room > longest_ / 2 ? most_room_ : room);
    }
    out_.resize(std::min(needed + kRoomStep, out_.capacity()));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }

  std::basic_string<Unit>& out_;
  Unit* at_;   // the end of the text
  Unit* end_;  // the end of the room
  std::size_t longest_;
  std::size_t most_room_;
};

// A fixed ASCII text of the format in both code unit types, made at compile
// time: most of a document is such texts, and widening each as it is written
// cost as much as the copy.
template <std::size_t N>
struct FixedText {
  static constexpr std::size_t size = N - 1;  // without the terminating zero
  char narrow[size];
  char16_t wide[size];
  // Implicit, so that a literal names it: text<"...">().
  consteval FixedText(const char (&text)[N]) {
    for (std::size_t i = 0; i < size; ++i) {
      narrow[i] = text[i];
      wide[i] = static_cast<char16_t>(text[i]);
    }
  }
};

// Copies a fixed text out; its size is known when compiling.
template <std::size_t Size, class Unit>
void put_fixed(OutputText<Unit>& out, const Unit* text) {
  out.commit(std::copy_n(text, Size, out.room(Size)));
}

// Copies one code unit out.
template <class Unit>
void put_unit(OutputText<Unit>& out, Unit unit) {
  Unit* at = out.room(1);
  *at = unit;
  out.commit(at + 1);
}

// Widens the `Bytes` (4, 8 or 16) bytes at `from` into code units at `to` if
// all are ASCII and need no escape in a JSON string; false, writing nothing,
// if any does.
template <std::size_t Bytes>
bool widen_plain_piece(const char* from, char16_t* to) {
  const simd::Bytes16 bytes = simd::Bytes16::load_first<Bytes>(from);
  if ((bytes.special_string_bytes() & ((1u << Bytes) - 1)) != 0) return false;
  bytes.widen_first<Bytes>(to);
  return true;
}

// Widens the longest start of `s` that is ASCII and needs no escape in a
// JSON string into `out`; returns its length. The reasons' sentences are most
// of a document, and names and keys most of its strings, so both go a piece
// at a time: sixteen bytes a step, and the end of the text (or all of a short
// one) as a piece that overlaps the one before. Inlined into its one caller:
// for a name, the call cost about as much as the widening.
[[gnu::always_inline]] inline std::size_t widen_plain_ascii(std::string_view s, char16_t* out) {
  const std::size_t n = s.size();
  const char* const in = s.data();
  std::size_t i = 0;
  if (n >= 16) {
    while (i + 16 <= n && widen_plain_piece<16>(in + i, out + i)) i += 16;
    if (i + 16 > n && widen_plain_piece<16>(in + n - 16, out + n - 16)) return n;
  } else if (n >= 8) {
    if (widen_plain_piece<8>(in, out) && widen_plain_piece<8>(in + n - 8, out + n - 8)) return n;
  } else if (n >= 4) {
    if (widen_plain_piece<4>(in, out) && widen_plain_piece<4>(in + n - 4, out + n - 4)) return n;
  }
  // The rest byte by byte, up to the first byte that is not plain.
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    out[i] = c;
  }
  return i;
}

// ASCII text widened to code units.
template <class Unit>
Unit* widen(std::string_view ascii, Unit* out) {
  return std::transform(ascii.begin(), ascii.end(), out, [](char c) { return static_cast<Unit>(c); });
}

// UTF-8 output: text goes out as it stands.
class Utf8Output {
 public:
  explicit Utf8Output(std::string& out) : out_(out, out.size()) {}
  Utf8Output(const Utf8Output&) = delete;
  Utf8Output& operator=(const Utf8Output&) = delete;
  ~Utf8Output() { out_.cut(); }

  void ascii(char c) { put_unit(out_, c); }
  void ascii(std::string_view s) { text(s); }
  template <auto Text>
  void fixed() { put_fixed<Text.size>(out_, Text.narrow); }
  void string(std::string_view s) { write_json_string(*this, s); }
  // The inside of a JSON string.
  void string_body(std::string_view s) { write_json_string_body(*this, s); }
  // A number's text, in a buffer of kNumberRoom bytes.
  void number(const char* digits, std::size_t size) { text(std::string_view(digits, size)); }
  void text(std::string_view s) { out_.commit(std::copy(s.begin(), s.end(), out_.room(s.size()))); }

 private:
  OutputText<char> out_;
};

// The host's encoding: bytes while everything is ASCII; at the first text
// that is not, what was written is widened once and writing goes on in
// UTF-16 code units. Both buffers are written from their start; the one
// not used keeps its old content, and its room, for the next document.
class HostOutput {
 public:
  HostOutput(DocumentText& out, std::size_t longest)
      : out_(out), narrow_(out.ascii_room, 0, longest), longest_(longest) {
    out_.wide = false;
  }
  HostOutput(const HostOutput&) = delete;
  HostOutput& operator=(const HostOutput&) = delete;
  ~HostOutput() { out_.size = wide_ ? wide_->written() : narrow_.written(); }

  template <auto Text>
  void fixed() {
    if (wide_) {
      put_fixed<Text.size>(*wide_, Text.wide);
    } else {
      put_fixed<Text.size>(narrow_, Text.narrow);
    }
  }
  void ascii(char c) {
    if (wide_) {
      put_unit(*wide_, static_cast<char16_t>(c));
    } else {
      put_unit(narrow_, c);
    }
  }
  void ascii(std::string_view s) {
    if (wide_) {
      wide_->commit(widen(s, wide_->room(s.size())));
    } else {
      narrow_.commit(std::copy(s.begin(), s.end(), narrow_.room(s.size())));
    }
  }
  // A JSON string of valid UTF-8.
  void string(std::string_view s) {
    ascii('"');
    string_body(s);
    ascii('"');
  }
  // The inside of a JSON string of valid UTF-8. Once the output is wide, its
  // plain ASCII start (mostly all of it) is checked and widened in one pass,
  // into room for the whole string. A long string, which may take far fewer
  // units than bytes, goes by its pieces when room must be made for it.
  void string_body(std::string_view s) {
    if (!wide_) return write_json_string_body(*this, s);
    char16_t* out = wide_->room_at_hand(s.size());
    if (out == nullptr) {
      if (s.size() > kRoomStep) return write_json_string_body(*this, s);
      out = wide_->room(s.size());
    }
    const std::size_t i = widen_plain_ascii(s, out);
    wide_->commit(out + i);
    if (i != s.size()) write_json_string_body(*this, s.substr(i));
  }

  // A number's text, in a buffer of kNumberRoom bytes. Once the output is
  // wide, it is widened sixteen bytes a step whole, the bytes past its end
  // included: it is all ASCII.
  void number(const char* digits, std::size_t size) {
    if (!wide_) return ascii(std::string_view(digits, size));
    char16_t* const out = wide_->room(kNumberRoom);
    for (std::size_t at = 0; at < size; at += 16)
      simd::Bytes16::load(digits + at).widen_first<16>(out + at);
    wide_->commit(out + size);
  }

  // Valid UTF-8.
  void text(std::string_view s) {
    if (!wide_) {
      if (is_ascii(s)) return ascii(s);
      go_wide();
    }
    // Never more code units than bytes; a long text that needs room made
    // asks for the units it takes, which may be far fewer.
    char16_t* out = wide_->room_at_hand(s.size());
    if (out == nullptr) out = wide_->room(s.size() > kRoomStep ? utf16_length(s) : s.size());
    wide_->commit(utf8_to_utf16(s, out));
  }

 private:
  void go_wide() {
    const std::string_view narrow(out_.ascii_room.data(), narrow_.written());
    out_.wide = true;
    out_.utf16_room.reserve(out_.ascii_room.capacity());
    wide_.emplace(out_.utf16_room, 0, longest_);
    wide_->commit(widen(narrow, wide_->room(narrow.size())));
  }

  DocumentText& out_;
  OutputText<char> narrow_;
  std::optional<OutputText<char16_t>> wide_;
  std::size_t longest_;
};

}  // namespace draftcore
