#include "json_pull.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "simd.h"

namespace json {
namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of a decimal digit; 10 or more for any other byte.
constexpr unsigned digit_value(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// Bytes that a string holds as they stand: printable ASCII but the quote and
// the backslash. Everything else needs a closer look.
constexpr std::array<bool, 256> kPlainStringByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

bool is_plain_string_byte(char c) { return kPlainStringByte[static_cast<unsigned char>(c)]; }

void append_utf8(std::string& out, std::uint32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

constexpr std::string_view kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";

}  // namespace

std::string concat(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (std::string_view part : parts) text.append(part);
  return text;
}

bool holds_without_escapes(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return is_plain_string_byte(c) || static_cast<unsigned char>(c) >= 0x80; });
}

std::string escaped(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F && c != '\\') {
      out.push_back(c);
      continue;
    }
    out.push_back('\\');
    switch (c) {
      case '\\': out.push_back('\\'); break;
      case '\b': out.push_back('b'); break;
      case '\f': out.push_back('f'); break;
      case '\n': out.push_back('n'); break;
      case '\r': out.push_back('r'); break;
      case '\t': out.push_back('t'); break;
      default: out.append({'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]});
    }
  }
  return out;
}

namespace {

std::string describe(std::string_view reason, std::size_t line, std::size_t column) {
  return concat({reason, " at line ", std::to_string(line), " column ", std::to_string(column)});
}

}  // namespace

ParseError::ParseError(std::string reason, std::size_t line, std::size_t column, std::size_t offset)
    : std::runtime_error(describe(reason, line, column)),
      reason_(std::move(reason)),
      line_(line),
      column_(column),
      offset_(offset) {}

std::string ParseError::description() const { return describe(reason_, line_, column_); }

std::string ParseError::path() const { return path_.starts_with('.') ? path_.substr(1) : path_; }

void ParseError::within(std::string_view key) {
  // A name JavaScript takes after a dot stands so; any other key is quoted
  // as a JSON string, which JavaScript reads alike.
  const auto name_start = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
  };
  const bool identifier = !key.empty() && name_start(key.front()) &&
                          std::all_of(key.begin(), key.end(), [&](char c) { return name_start(c) || is_digit(c); });
  if (identifier) {
    path_.insert(0, concat({".", key}));
    return;
  }
  std::string quoted = "[\"";
  for (std::size_t start = 0;;) {
    const std::size_t quote = key.find('"', start);
    quoted += escaped(key.substr(start, quote - start));
    if (quote == std::string_view::npos) break;
    quoted += "\\\"";
    start = quote + 1;
  }
  quoted += "\"]";
  path_.insert(0, quoted);
}

void ParseError::within(std::size_t index) { path_.insert(0, concat({"[", std::to_string(index), "]"})); }

// The text of one number as it stands, with what its form says about it.
struct PullReader::NumberText {
  std::string_view text;
  bool integer;   // no fraction and no exponent
  bool negative;

  // "integer `5`" or "floating point `1.5`", as type errors name the value.
  std::string describe() const {
    return concat({integer ? "integer `" : "floating point `", text, "`"});
  }

  // The power of ten just above the number's magnitude (5 -> 1, 50 -> 2,
  // 0.05 -> -1), saturated far beyond the range of a double. Only meaningful
  // for a number that is not zero.
  long long decimal_order() const {
    constexpr long long kSaturation = 1'000'000'000;
    std::size_t i = negative ? 1 : 0;
    long long order = 0;
    if (text[i] != '0') {
      for (; i < text.size() && is_digit(text[i]); ++i) order = std::min(order + 1, kSaturation);
    } else if (++i < text.size() && text[i] == '.') {
      for (++i; i < text.size() && text[i] == '0'; ++i) order = std::max(order - 1, -kSaturation);
    }
    std::size_t e = text.find_first_of("eE", i);
    if (e == std::string_view::npos) return order;
    ++e;
    bool negative_exponent = text[e] == '-';
    if (text[e] == '+' || text[e] == '-') ++e;
    long long exponent = 0;
    for (; e < text.size(); ++e) exponent = std::min(exponent * 10 + (text[e] - '0'), kSaturation);
    return negative_exponent ? order - exponent : order + exponent;
  }
};

void PullReader::fail_at(const char* where, std::string_view reason) const {
  std::size_t line = 1 + std::count(begin_, where, '\n');
  const char* line_start = std::find(std::make_reverse_iterator(where), std::make_reverse_iterator(begin_), '\n').base();
  throw ParseError(std::string(reason), line, static_cast<std::size_t>(where - line_start) + 1,
                   static_cast<std::size_t>(where - begin_));
}

void PullReader::fail(std::string_view reason) const { fail_at(token_, reason); }

void PullReader::fail_type(std::string_view expected) {
  peek();
  const char* value = token_;
  std::string found = describe_next_value();
  fail_at(value, concat({"invalid type: ", found, ", expected ", expected}));
}

std::string PullReader::describe_next_value() {
  switch (peek()) {
    case ValueKind::Null:
      scan_literal("null");
      return "null";
    case ValueKind::Boolean: {
      std::string_view word = *cur_ == 't' ? "true" : "false";
      scan_literal(word);
      return concat({"boolean `", word, "`"});
    }
    case ValueKind::Number:
      return scan_number().describe();
    case ValueKind::String: {
      // Shown as it stands in the text, escapes and all.
      const char* start = cur_;
      scan_string();
      return concat({"string ", std::string_view(start, static_cast<std::size_t>(cur_ - start))});
    }
    case ValueKind::Array:
      return "sequence";
    case ValueKind::Object:
      return "map";
  }
  return {};
}

// Called before every token: inlined, as the compiler would not on its own.
[[gnu::always_inline]] inline void PullReader::skip_whitespace() {
  while (cur_ != end_ && is_whitespace(*cur_)) ++cur_;
}

ValueKind PullReader::peek() {
  skip_whitespace();
  token_ = cur_;
  if (cur_ == end_) fail_at(cur_, "EOF while parsing a value");
  switch (*cur_) {
    case '{':
      return ValueKind::Object;
    case '[':
      return ValueKind::Array;
    case '"':
      return ValueKind::String;
    case 't':
    case 'f':
      return ValueKind::Boolean;
    case 'n':
      return ValueKind::Null;
    default:
      if (*cur_ == '-' || is_digit(*cur_)) return ValueKind::Number;
      fail_at(cur_, "expected value");
  }
}

bool PullReader::null() {
  // A draft's optional fields are often null: the word is taken at once.
  skip_whitespace();
  if (end_ - cur_ >= 4 && std::memcmp(cur_, "null", 4) == 0) {
    token_ = cur_;
    cur_ += 4;
    return true;
  }
  if (peek() != ValueKind::Null) return false;
  scan_literal("null");
  return true;
}

void PullReader::begin_container_in_full(ValueKind kind) {
  if (peek() != kind) fail_type(kind == ValueKind::Object ? "a map" : "a sequence");
  enter_container();
}

constexpr std::string_view kEofInObject = "EOF while parsing an object";

// Passes the comma before a key; false, past the brace, at the end of the object.
bool PullReader::key_ahead() {
  skip_whitespace();
  if (cur_ == end_) fail_at(cur_, kEofInObject);
  if (*cur_ == '}') {
    leave_container();
    return false;
  }
  if (!first_) {
    if (*cur_ != ',') fail_at(cur_, "expected `,` or `}`");
    ++cur_;
    skip_whitespace();
    if (cur_ == end_) fail_at(cur_, kEofInObject);
    if (*cur_ == '}') fail_at(cur_, "trailing comma");
  }
  first_ = false;
  if (*cur_ != '"') fail_at(cur_, "key must be a string");
  token_ = cur_;
  return true;
}

// Passes the colon after a key.
void PullReader::end_key() {
  skip_whitespace();
  if (cur_ == end_) fail_at(cur_, kEofInObject);
  if (*cur_ != ':') fail_at(cur_, "expected `:`");
  ++cur_;
}

std::optional<std::string_view> PullReader::next_key() {
  if (!key_ahead()) return std::nullopt;
  std::string_view key = scan_string();
  end_key();
  return key;
}

std::optional<PullReader::Key> PullReader::next_key_in_full(std::optional<std::string_view> expected) {
  if (!key_ahead()) return std::nullopt;
  // cur_ is at the opening quote: the expected text and a closing quote must follow.
  if (expected && static_cast<std::size_t>(end_ - cur_) > expected->size() + 1 &&
      cur_[expected->size() + 1] == '"' && std::memcmp(cur_ + 1, expected->data(), expected->size()) == 0) {
    cur_ += expected->size() + 2;
    end_key();
    return Key{std::string_view(token_ + 1, expected->size()), true};
  }
  std::string_view key = scan_string();
  end_key();
  return Key{key, false};
}

bool PullReader::next_element_in_full() {
  constexpr std::string_view kEof = "EOF while parsing a list";
  skip_whitespace();
  if (cur_ == end_) fail_at(cur_, kEof);
  if (*cur_ == ']') {
    leave_container();
    return false;
  }
  if (!first_) {
    if (*cur_ != ',') fail_at(cur_, "expected `,` or `]`");
    ++cur_;
    skip_whitespace();
    if (cur_ == end_) fail_at(cur_, kEof);
    if (*cur_ == ']') fail_at(cur_, "trailing comma");
  }
  first_ = false;
  token_ = cur_;
  return true;
}

std::string_view PullReader::string_in_full() {
  if (peek() != ValueKind::String) fail_type("a string");
  return scan_string();
}

// cur_ is at the opening quote. Runs of plain bytes are copied only once an
// escape has forced the text into the scratch buffer.
std::string_view PullReader::scan_string() {
  const char* run = ++cur_;
  bool escaped = false;
  for (;;) {
    // Sixteen bytes a step while they are plain, then the table up to the
    // byte that is not.
    for (; end_ - cur_ >= 16; cur_ += 16) {
      if (const unsigned special = simd::Bytes16::load(cur_).special_string_bytes(); special != 0) {
        cur_ += std::countr_zero(special);
        break;
      }
    }
    while (cur_ != end_ && is_plain_string_byte(*cur_)) ++cur_;
    if (cur_ == end_) fail_at(cur_, "EOF while parsing a string");
    if (*cur_ == '"') {
      std::string_view run_text(run, static_cast<std::size_t>(cur_ - run));
      ++cur_;
      if (!escaped) return run_text;
      scratch_.append(run_text);
      return scratch_;
    }
    if (*cur_ == '\\') {
      if (!escaped) scratch_.clear();
      escaped = true;
      scratch_.append(run, cur_);
      decode_escape();
      run = cur_;
    } else if (static_cast<unsigned char>(*cur_) < 0x20) {
      fail_at(cur_, kControlCharacter);
    } else {
      skip_utf8_sequence();
    }
  }
}

// cur_ is at the backslash; appends the escaped character to scratch_.
void PullReader::decode_escape() {
  ++cur_;
  if (cur_ == end_) fail_at(cur_, "EOF while parsing a string");
  char simple = 0;
  switch (*cur_) {
    case '"': simple = '"'; break;
    case '\\': simple = '\\'; break;
    case '/': simple = '/'; break;
    case 'b': simple = '\b'; break;
    case 'f': simple = '\f'; break;
    case 'n': simple = '\n'; break;
    case 'r': simple = '\r'; break;
    case 't': simple = '\t'; break;
    case 'u': break;
    default: fail_at(cur_, "invalid escape");
  }
  ++cur_;
  if (simple != 0) {
    scratch_.push_back(simple);
    return;
  }
  const char* escape = cur_ - 2;
  std::uint32_t code_point = scan_hex4();
  if (code_point >= 0xDC00 && code_point <= 0xDFFF) fail_at(escape, "lone trailing surrogate in hex escape");
  if (code_point >= 0xD800 && code_point <= 0xDBFF) {
    if (end_ - cur_ < 2 || cur_[0] != '\\' || cur_[1] != 'u') fail_at(escape, "lone leading surrogate in hex escape");
    cur_ += 2;
    std::uint32_t low = scan_hex4();
    if (low < 0xDC00 || low > 0xDFFF) fail_at(escape, "lone leading surrogate in hex escape");
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
  }
  append_utf8(scratch_, code_point);
}

std::uint32_t PullReader::scan_hex4() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i, ++cur_) {
    if (cur_ == end_) fail_at(cur_, "EOF while parsing a string");
    char c = *cur_;
    std::uint32_t digit = 0;
    if (is_digit(c)) digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else fail_at(cur_, "invalid escape");
    value = value * 16 + digit;
  }
  return value;
}

// cur_ is at a byte of 0x80 or above; checks one well-formed UTF-8 sequence
// (no overlong forms, no surrogates, nothing above U+10FFFF) and passes it.
void PullReader::skip_utf8_sequence() {
  constexpr std::string_view kInvalid = "invalid UTF-8 in string";
  auto byte = [](char c) { return static_cast<unsigned char>(c); };
  unsigned char lead = byte(*cur_);
  int continuation;
  unsigned char second_min = 0x80;
  unsigned char second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation = 2;
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation = 3;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    fail_at(cur_, kInvalid);
  }
  ++cur_;
  for (int i = 0; i < continuation; ++i, ++cur_) {
    if (cur_ == end_) fail_at(cur_, "EOF while parsing a string");
    unsigned char c = byte(*cur_);
    unsigned char min = i == 0 ? second_min : 0x80;
    unsigned char max = i == 0 ? second_max : 0xBF;
    if (c < min || c > max) fail_at(cur_, kInvalid);
  }
}

void PullReader::scan_digits() {
  if (cur_ == end_) fail_at(cur_, "EOF while parsing a value");
  if (!is_digit(*cur_)) fail_at(cur_, "invalid number");
  while (cur_ != end_ && is_digit(*cur_)) ++cur_;
}

// cur_ is at a minus sign or a digit.
PullReader::NumberText PullReader::scan_number() {
  const char* start = cur_;
  bool negative = *cur_ == '-';
  if (negative) ++cur_;
  if (cur_ != end_ && *cur_ == '0') {
    ++cur_;
    if (cur_ != end_ && is_digit(*cur_)) fail_at(cur_, "invalid number");
  } else {
    scan_digits();
  }
  bool integer = true;
  if (cur_ != end_ && *cur_ == '.') {
    integer = false;
    ++cur_;
    scan_digits();
  }
  if (cur_ != end_ && (*cur_ == 'e' || *cur_ == 'E')) {
    integer = false;
    ++cur_;
    if (cur_ != end_ && (*cur_ == '+' || *cur_ == '-')) ++cur_;
    scan_digits();
  }
  return {std::string_view(start, static_cast<std::size_t>(cur_ - start)), integer, negative};
}

void PullReader::scan_literal(std::string_view word) {
  for (char expected : word) {
    if (cur_ == end_) fail_at(cur_, "EOF while parsing a value");
    if (*cur_ != expected) fail_at(cur_, "expected ident");
    ++cur_;
  }
}

namespace {

// The powers of ten that doubles hold exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Clinger's fast path: a decimal without exponent of at most 15 significant
// digits and at most 22 decimals is one correctly rounded division of two
// exact doubles. Win-rate tables consist of such numbers; the others go to
// from_chars. The text is a number the scanner has validated.
std::optional<double> read_short_decimal(std::string_view text) {
  const bool negative = text.front() == '-';
  std::uint64_t mantissa = 0;
  int significant = 0;
  int decimals = 0;
  bool fraction = false;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      fraction = true;
      continue;
    }
    if (c == 'e' || c == 'E') return std::nullopt;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    if (mantissa != 0) ++significant;
    if (fraction) ++decimals;
  }
  if (significant > 15 || decimals > 22) return std::nullopt;
  const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[decimals];
  return negative ? -magnitude : magnitude;
}

// The count of leading decimal digits in the eight bytes of `chunk` (first
// byte lowest), without a branch per byte. A byte is a digit when its high
// nibble is 3 and adding 6 keeps it so. A carry out of a byte only reaches
// the bytes after it, which no longer count once that byte is not a digit.
unsigned leading_digit_count(std::uint64_t chunk) {
  constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0u;
  constexpr std::uint64_t kThrees = 0x3030303030303030u;
  const std::uint64_t not_digit =
      ((chunk & kHighNibbles) ^ kThrees) | (((chunk + 0x0606060606060606u) & kHighNibbles) ^ kThrees);
  return not_digit == 0 ? 8 : static_cast<unsigned>(std::countr_zero(not_digit)) / 8;
}

// The value of the `count` (1 to 8) digits at the start of `chunk`: they are
// moved to its top, so that zero bytes stand for leading zeros, and combined
// pairwise, then in fours, then in eights, by three multiplications.
std::uint64_t digits_value(std::uint64_t chunk, unsigned count) {
  std::uint64_t digits = (chunk - 0x3030303030303030u) << (8 * (8 - count));
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t kEvery4th = 0x000000FF000000FFu;
  return (((digits & kEvery4th) * 0x000F424000000064u) + (((digits >> 16) & kEvery4th) * 0x0000271000000001u)) >> 32;
}

// Whether a number whose digits stop at p ends there: nothing at p could
// continue it (a digit, a fraction or an exponent).
bool number_ends_at(const char* p, const char* end) {
  return p == end || !(is_digit(*p) || *p == '.' || *p == 'e' || *p == 'E');
}

// The digits of a plain unsigned integer at p: a lone leading zero, or up to
// 19 digits, which stay below 10^19 and so cannot overflow. Gives the first
// byte not taken (p itself when there is no digit); the caller decides by
// that byte whether the number really ended there.
const char* take_plain_digits(const char* p, const char* end, std::uint64_t& value) {
  constexpr std::ptrdiff_t kSafeDigits = 19;
  if (p == end || digit_value(*p) > 9) return p;
  if (*p == '0') {
    value = 0;
    return p + 1;
  }
  const char* const limit = p + std::min(kSafeDigits, end - p);
  value = 0;
  // Most numbers are short and have eight readable bytes behind them.
  if (end - p >= 8) {
    static_assert(std::endian::native == std::endian::little, "the first byte must load lowest");
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    const unsigned count = leading_digit_count(chunk);
    value = digits_value(chunk, count);
    if (count < 8) return p + count;
    p += 8;
  }
  for (unsigned digit; p != limit && (digit = digit_value(*p)) < 10; ++p) value = value * 10 + digit;
  return p;
}

// A plain decimal at p, the form of nearly every number in a draft: no sign,
// at most 15 digits, of which 1 to 7 after the point, no exponent, and eight
// bytes to read after the point. Gives the first byte not taken, and with
// `Convert` its value (Clinger's fast path, as in read_short_decimal);
// nothing for any other form, which the full scanner then reads or refuses.
template <bool Convert>
const char* take_plain_decimal(const char* p, const char* end, double& value) {
  constexpr std::ptrdiff_t kMostDigits = 15;
  std::uint64_t mantissa = 0;
  const char* after = take_plain_digits(p, end, mantissa);
  if (after == p || after - p > kMostDigits) return nullptr;
  unsigned decimals = 0;
  if (after != end && *after == '.') {
    const char* const fraction = after + 1;
    if (end - fraction < 8) return nullptr;
    std::uint64_t chunk;
    std::memcpy(&chunk, fraction, sizeof chunk);
    decimals = leading_digit_count(chunk);
    if (decimals == 0 || decimals == 8 || (after - p) + decimals > kMostDigits) return nullptr;
    // 10^decimals as an integer, decimals being 1 to 7.
    static constexpr std::uint64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    if constexpr (Convert) mantissa = mantissa * kScales[decimals] + digits_value(chunk, decimals);
    after = fraction + decimals;
  }
  if (!number_ends_at(after, end)) return nullptr;
  // Below 10^15, so the signed conversion, which needs no fix-up, is exact.
  if constexpr (Convert) value = static_cast<double>(static_cast<std::int64_t>(mantissa)) / kPowersOfTen[decimals];
  return after;
}

}  // namespace

// A number, converted or only checked: the plain decimals here, the rest in full.
template <bool Convert>
double PullReader::read_f64() {
  skip_whitespace();
  token_ = cur_;
  double value = 0;
  if (const char* after = take_plain_decimal<Convert>(cur_, end_, value)) {
    cur_ = after;
    return value;
  }
  return f64_in_full();
}

double PullReader::f64() { return read_f64<true>(); }

void PullReader::skip_f64() { read_f64<false>(); }

namespace {

// The end of the number at p when it has the usual form of a member's value,
// checked in the sixteen bytes at p at once: digits (no leading zero), a
// point and digits or not, then the `,` or `}` after the member, before the
// sixteenth byte. Null for any other form, which the full reading takes.
// Such a number is below 10^15, so never out of range.
const char* compact_member_number_end(const char* p) {
  const unsigned digits = simd::Bytes16::load(p).digit_bytes();
  const int whole = std::countr_one(digits);
  if (whole == 0 || whole >= 15 || (p[0] == '0' && whole > 1)) return nullptr;
  const char* end = p + whole;
  if (*end == '.') {
    const int fraction = std::countr_one(digits >> (whole + 1));
    if (fraction == 0) return nullptr;
    end += 1 + fraction;
    if (end - p >= 16) return nullptr;
  }
  return *end == ',' || *end == '}' ? end : nullptr;
}

}  // namespace

std::size_t PullReader::skip_number_members(std::span<const std::string_view> keys, std::size_t i) {
  constexpr std::size_t kNumberBytes = 16;  // what compact_member_number_end reads
  const char* at = cur_;
  bool first = first_;
  for (; i < keys.size(); ++i) {
    const std::string_view key = keys[i];
    const char* const quote = first ? at : at + 1;
    if (key.empty() || end_ - quote < static_cast<std::ptrdiff_t>(key.size() + 3 + kNumberBytes)) break;
    const char* const value = quote + key.size() + 3;  // past `"key":`
    if ((!first && *at != ',') || *quote != '"' || value[-2] != '"' || value[-1] != ':' ||
        !same_bytes(quote + 1, key.data(), key.size()))
      break;
    const char* const after = compact_member_number_end(value);
    if (after == nullptr) break;
    token_ = value;
    at = after;
    first = false;
  }
  cur_ = at;
  first_ = first;
  return i;
}

// Every number but the plain decimals, and every fault; apart from f64() so
// that the plain decimals' road saves no registers for it.
double PullReader::f64_in_full() {
  double value = 0;
  if (peek() != ValueKind::Number) fail_type("f64");
  NumberText number = scan_number();
  if (std::optional<double> short_value = read_short_decimal(number.text)) return *short_value;
  auto result = std::from_chars(number.text.data(), number.text.data() + number.text.size(), value);
  if (result.ec == std::errc()) return value;
  // from_chars reports underflow like overflow; a number too small for a
  // double is zero, only one too large is a fault.
  if (number.decimal_order() > 0) fail_at(token_, "number out of range");
  return number.negative ? -0.0 : 0.0;
}

std::uint64_t PullReader::read_unsigned(std::uint64_t max, std::string_view type_name) {
  skip_whitespace();
  token_ = cur_;
  // A further digit (after a leading zero, or a twentieth), a fraction or an
  // exponent after the plain digits is left to the full scanner below.
  std::uint64_t value = 0;
  const char* after = take_plain_digits(cur_, end_, value);
  if (after != cur_ && value <= max && number_ends_at(after, end_)) {
    cur_ = after;
    return value;
  }
  // Anything else (a sign, a fraction, a long number, another type, a syntax
  // fault) takes the full path, which names the fault.
  if (peek() != ValueKind::Number) fail_type(type_name);
  NumberText number = scan_number();
  if (!number.integer) fail_at(token_, concat({"invalid type: ", number.describe(), ", expected ", type_name}));
  // The scanner has checked the digits; only the range is left to check.
  value = 0;
  bool overflow = false;
  for (char digit : number.text) {
    if (digit == '-') continue;
    overflow |= __builtin_mul_overflow(value, 10u, &value);
    overflow |= __builtin_add_overflow(value, static_cast<std::uint64_t>(digit - '0'), &value);
  }
  if (number.negative || overflow || value > max)
    fail_at(token_, concat({"invalid value: ", number.describe(), ", expected ", type_name}));
  return value;
}

std::uint32_t PullReader::u32() {
  return static_cast<std::uint32_t>(read_unsigned(std::numeric_limits<std::uint32_t>::max(), "u32"));
}

std::uint64_t PullReader::u64() { return read_unsigned(std::numeric_limits<std::uint64_t>::max(), "u64"); }

void PullReader::u64_array(std::vector<std::uint64_t>& out) {
  begin_array();
  // Tight loop over the usual form: plain digits directly followed by "," or
  // "]". At anything else the general calls take over from the last comma
  // (or the opening bracket) for the rest of the array, so every other form
  // is accepted or refused, and every fault placed, as they do it.
  const char* const opened = cur_;
  const char* const end = end_;  // kept in a register across the appends
  const char* resume = opened;
  for (const char* p = opened;;) {
    std::uint64_t value = 0;
    const char* after = take_plain_digits(p, end, value);
    if (after == p || after == end || (*after != ',' && *after != ']')) break;
    out.push_back(value);
    if (*after == ']') {
      cur_ = after + 1;
      token_ = after;
      --depth_;
      first_ = false;
      return;
    }
    resume = after;
    p = after + 1;
  }
  cur_ = resume;
  first_ = resume == opened;
  while (next_element()) out.push_back(u64());
}

void PullReader::skip_value() {
  switch (peek()) {
    case ValueKind::Null:
      scan_literal("null");
      break;
    case ValueKind::Boolean:
      scan_literal(*cur_ == 't' ? "true" : "false");
      break;
    case ValueKind::Number:
      scan_number();
      break;
    case ValueKind::String:
      scan_string();
      break;
    case ValueKind::Array:
      begin_array();
      while (next_element()) skip_value();
      break;
    case ValueKind::Object:
      begin_object();
      while (next_key()) skip_value();
      break;
  }
}

void PullReader::finish() {
  skip_whitespace();
  if (cur_ != end_) fail_at(cur_, "trailing characters");
}

}  // namespace json
