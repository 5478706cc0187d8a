#include "evaluation/write_document.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <dragonbox/dragonbox.h>

#include "evaluation/utf16.h"
#include "simd.h"

namespace draftcore {

namespace {

// A positive finite double as its shortest round-trip digits d1..dn, with
// v = 0.d1..dn x 10^point.
struct ShortestDigits {
  static constexpr int kMostDigits = 17;
  // Room past the digits for a copy of kMostDigits from any place up to the
  // 17th (see put_digits); zeros there, so that no copy reads an
  // indeterminate byte.
  char digits[2 * kMostDigits] = {};
  int count = 0;
  int point = 0;
};

// The eight decimal digits of v < 10^8, leading zeros included, as byte
// values 0 to 9, the first digit in the lowest byte. Each step splits every
// lane of the word at once (halves of four digits, pairs, digits) by a
// multiplication and a shift, exact for the lane's range: a quarter of the
// instructions of converting two digits at a time.
std::uint64_t eight_digits(std::uint64_t v) {
  std::uint64_t lanes = v / 10000 | (v % 10000) << 32;
  const std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007Fu;  // lane / 100, lanes below 10^4
  lanes = hundreds | (lanes - hundreds * 100) << 16;
  const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000Fu;  // lane / 10, lanes below 100
  return tens | (lanes - tens * 10) << 8;
}

// Writes the digits of v (1 <= v < 10^17, the range of a double's shortest
// significand) at `out` in groups of eight, the first without its leading
// zeros; returns their count. Writes zeros past the digits up to the eighth
// byte.
int put_significand(char* out, std::uint64_t v) {
  static_assert(std::endian::native == std::endian::little, "the first digit must store lowest");
  constexpr std::uint64_t kGroup = 100000000;
  constexpr std::uint64_t kAscii = 0x3030303030303030u;
  const auto store = [](char* at, std::uint64_t bytes) { std::memcpy(at, &bytes, sizeof bytes); };
  const std::uint64_t lead = v < kGroup ? v : v < kGroup * kGroup ? v / kGroup : v / (kGroup * kGroup);
  const std::uint64_t lead_digits = eight_digits(lead);
  const int leading_zeros = std::countr_zero(lead_digits) / 8;
  store(out, (lead_digits + kAscii) >> (8 * leading_zeros));
  int count = 8 - leading_zeros;
  if (v >= kGroup * kGroup) {
    store(out + count, eight_digits(v / kGroup % kGroup) + kAscii);
    count += 8;
  }
  if (v >= kGroup) {
    store(out + count, eight_digits(v % kGroup) + kAscii);
    count += 8;
  }
  return count;
}

ShortestDigits shortest_digits(double v) {
  // Dragonbox gives the digits as an integer without trailing zeros and its
  // decimal exponent, several times faster than std::to_chars's scientific
  // text, which would then have to be taken apart again.
  ShortestDigits out;
  const auto decimal = jkj::dragonbox::to_decimal(v, jkj::dragonbox::policy::sign::ignore);
  out.count = put_significand(out.digits, decimal.significand);
  out.point = out.count + decimal.exponent;
  return out;
}

// Room for any number text: 17 digits, 16 zeros or "0.0000", a sign, a
// point, an exponent, and for put_digits' copies past the end.
constexpr std::size_t kNumberRoom = 48;

// Puts `count` digits from place `from` at `out`; returns the end. The copy
// is of fixed size, a few moves where one of the exact size calls memmove,
// and writes past the end what the caller overwrites or leaves past the
// number's end (kNumberRoom allows for it).
char* put_digits(char* out, const ShortestDigits& shortest, int from, int count) {
  std::memcpy(out, shortest.digits + from, ShortestDigits::kMostDigits);
  return out + count;
}

// Writes the JSON number text of v at `out`, which has kNumberRoom bytes;
// returns the end.
char* write_json_number(char* out, double v) {
  const auto put = [&](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
  if (!std::isfinite(v)) {
    put("null");
    return out;
  }
  if (std::signbit(v)) *out++ = '-';
  v = std::fabs(v);
  if (v == 0.0) {
    put("0.0");
    return out;
  }

  // Lay the digits out as 0.d1..dn x 10^kk.
  const ShortestDigits shortest = shortest_digits(v);
  const int n = shortest.count;
  const int kk = shortest.point;

  if (n <= kk && kk <= 16) {
    out = put_digits(out, shortest, 0, n);
    out = std::fill_n(out, kk - n, '0');
    put(".0");
  } else if (0 < kk && kk <= 16) {
    out = put_digits(out, shortest, 0, kk);
    *out++ = '.';
    out = put_digits(out, shortest, kk, n - kk);
  } else if (-5 < kk && kk <= 0) {
    put("0.");
    out = std::fill_n(out, -kk, '0');
    out = put_digits(out, shortest, 0, n);
  } else {
    *out++ = shortest.digits[0];
    if (n > 1) {
      *out++ = '.';
      out = put_digits(out, shortest, 1, n - 1);
    }
    *out++ = 'e';
    out = std::to_chars(out, out + 8, kk - 1).ptr;
  }
  return out;
}

}  // namespace

void append_json_number(std::string& out, double v) {
  char text[kNumberRoom];
  out.append(text, write_json_number(text, v));
}

namespace {

// Whether any of the eight bytes must be escaped: below 0x20, '"' or '\\'.
// Output strings are long and almost never hold such a byte, so they are
// checked a word at a time (the classic "has a byte less than n" and "has a
// zero byte" tests, both exact).
bool any_byte_needs_escape(std::uint64_t word) {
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

// The most units a request for room asks beyond what is then written into
// it, and the step in which room within a string's capacity is made.
constexpr std::size_t kRoomStep = 4096;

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

// Asks for the cache lines of `bytes` ahead of their use. These helpers are
// inlined on purpose: GCC takes a function that only prefetches for one
// without effects and drops the calls to it.
[[gnu::always_inline]] inline void fetch_ahead(std::span<const std::byte> bytes) {
  constexpr std::size_t kLine = 64;
  for (std::size_t at = 0; at < bytes.size(); at += kLine) __builtin_prefetch(bytes.data() + at);
}

template <class Items>
[[gnu::always_inline]] inline void fetch_ahead_items(const Items& items) {
  fetch_ahead(std::as_bytes(std::span(items)));
}

// A candidate's records lie all over memory: its reasons in the arena, its
// scores and tag lists on the heap. The host's own work between calls
// leaves them out of every cache, and waiting for each line in turn was
// most of the writer's time; asking for the next candidate's lines while
// this one is written cut a call by about 4 % in the benchmark's rounds
// (fetching the tags' name lists too, or two candidates ahead, did not pay).
[[gnu::always_inline]] inline void fetch_ahead(const HeroEvaluation& candidate) {
  fetch_ahead(candidate.reasons_memory);
  fetch_ahead_items(candidate.scoring);
  for (const std::vector<Tag>* tags : {&candidate.hero->direct_counters, &candidate.hero->provides_to_team,
                                       &candidate.hero->requires_from_team, &candidate.hero->requires_from_enemy})
    fetch_ahead_items(*tags);
}

// The writer for the document's records; the text is written in one pass.
template <class Out>
class DocumentWriter {
 public:
  explicit DocumentWriter(Out& out) : out_(out) {}

  void document(const EvaluationDocument& document) {
    text<"{\"heroes\":[">();
    const std::vector<HeroEvaluation>& heroes = document.heroes;
    for (std::size_t i = 0; i < heroes.size(); ++i) {
      if (i > 0) text(',');
      if (i + 1 < heroes.size()) fetch_ahead(heroes[i + 1]);
      evaluation(heroes[i]);
    }
    text<"],\"team1\":">();
    team(document.teams.player);
    text<",\"team2\":">();
    team(document.teams.enemy);
    text<",\"pickOutput\":[0.0,0.0,0.0,0.0]}">();
  }

 private:
  // Writes the items separated by commas.
  template <class Range, class WriteItem>
  void list(const Range& items, WriteItem write_item) {
    bool first = true;
    for (const auto& item : items) {
      if (!first) out_.ascii(',');
      first = false;
      write_item(item);
    }
  }

  // Fixed texts of the format, all ASCII.
  template <FixedText Text>
  void text() { out_.template fixed<Text>(); }
  void text(std::string_view s) { out_.ascii(s); }
  void text(char c) { out_.ascii(c); }
  // A factor with one reason writes its points twice, as its raw score and as
  // the reason's shift: the text of the last number is kept for a repeat.
  void number(double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    if (bits != last_number_.bits || last_number_.size == 0) {
      last_number_.bits = bits;
      last_number_.size = static_cast<std::size_t>(write_json_number(last_number_.text, v) - last_number_.text);
    }
    out_.number(last_number_.text, last_number_.size);
  }
  void integer(std::uint32_t v) {
    char digits[16];
    text(std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits)));
  }
  void string(std::string_view s) { out_.string(s); }

  // A list of names from the input, or of a reason's contributors.
  template <class Names>
  void names(const Names& names) {
    text('[');
    list(names, [&](std::string_view name) { string(name); });
    text(']');
  }

  void optional_names(const std::optional<NameList>& names) {
    if (names) {
      this->names(*names);
    } else {
      text<"null">();
    }
  }

  void tags(const std::vector<Tag>& tags) {
    text('[');
    list(tags, [&](const Tag& tag) {
      text<"{\"tagName\":">();
      string(tag.tag_name);
      text<",\"ratio\":">();
      if (tag.ratio) {
        number(*tag.ratio);
      } else {
        text<"null">();
      }
      text<",\"hero\":">();
      optional_names(tag.hero);
      text('}');
    });
    text(']');
  }

  void record(const std::optional<PlayerWinRate>& record) {
    if (!record) {
      text<"null">();
      return;
    }
    text<"{\"games\":">();
    integer(record->games);
    text<",\"wins\":">();
    integer(record->wins);
    text('}');
  }

  void evaluation(const HeroEvaluation& evaluation) {
    const HeroDetail& hero = *evaluation.hero;
    text<"{\"hero_detail\":{\"name\":">();
    string(hero.name);
    text<",\"directCounters\":">();
    tags(hero.direct_counters);
    text<",\"providesToTeam\":">();
    tags(hero.provides_to_team);
    text<",\"requiresFromTeam\":">();
    tags(hero.requires_from_team);
    text<",\"requiresFromEnemy\":">();
    tags(hero.requires_from_enemy);
    text<",\"farmRequirement\":">();
    number(hero.farm_requirement);
    text<",\"powerCurve\":[">();
    list(hero.power_curve, [&](double v) { number(v); });
    text<"],\"forbiddenRoles\":">();
    optional_names(hero.forbidden_roles);
    text<",\"playerWinRate\":">();
    record(hero.player_win_rate);
    text<",\"playerWinRateAgainst\":">();
    record(hero.player_win_rate_against);
    text<",\"heroGlobalWinRate\":">();
    number(evaluation.hero_global_win_rate);
    text<",\"heroGameWinRate\":">();
    number(evaluation.hero_game_win_rate);
    text<"},\"scoring\":[">();
    list(evaluation.scoring, [&](const FactorScore& score) { factor(score); });
    text<"],\"total_score\":">();
    number(evaluation.total_score);
    text('}');
  }

  void factor(const FactorScore& score) {
    text<"{\"id\":">();
    string(score.id);
    text<",\"label_string\":">();
    string(score.label_string);
    text<",\"raw_score\":">();
    number(score.raw_score);
    text<",\"score_reasons\":{">();
    list(score.score_reasons, [&](const ReasonMap::Entry& entry) {
      string(entry.key);
      text(':');
      reason(entry.reason);
    });
    text<"}}">();
  }

  void reason(const ScoreReason& reason) {
    text<"{\"point_shift\":">();
    number(reason.point_shift);
    text<",\"friendly_contributors\":">();
    names(reason.friendly_contributors);
    text<",\"enemy_contributors\":">();
    names(reason.enemy_contributors);
    text<",\"label_string\":">();
    string(reason.label_string);
    text<",\"display_string\":">();
    sentence(reason);
    text('}');
  }

  // The reason's sentence with the digits of its points in their slot.
  void sentence(const ScoreReason& reason) {
    const std::string_view words = reason.display_string;
    if (!reason.points.shown) return string(words);
    text('"');
    out_.string_body(words.substr(0, reason.points.offset));
    text(reason.shown_points());
    out_.string_body(words.substr(reason.points.offset));
    text('"');
  }

  void team(const TeamAnalysis& team) {
    text<"{\"members\":">();
    names(team.members);
    text<",\"team_type\":">();
    if (team.team_type == TeamType::PlayerTeam) {
      text<"\"PlayerTeam\"">();
    } else {
      text<"\"EnemyTeam\"">();
    }
    text<",\"raw_provides\":">();
    tags(team.raw_provides);
    text<",\"raw_requires\":">();
    tags(team.raw_requires);
    text<",\"raw_countered_by\":">();
    tags(team.raw_countered_by);
    text<",\"net_requires\":">();
    tags(team.net_requires);
    text<",\"unmet_counters\":">();
    tags(team.unmet_counters);
    text<",\"team_power_curve\":{\"laning\":">();
    number(team.team_power_curve.laning);
    text<",\"early\":">();
    number(team.team_power_curve.early);
    text<",\"mid\":">();
    number(team.team_power_curve.mid);
    text<",\"late\":">();
    number(team.team_power_curve.late);
    text<"},\"net_draft_win_rate\":">();
    number(team.net_draft_win_rate);
    text('}');
  }

  Out& out_;
  struct {
    std::uint64_t bits = 0;
    char text[kNumberRoom] = {};  // zeros at first, so that no byte read is indeterminate
    std::size_t size = 0;         // 0: nothing written yet
  } last_number_;
};

// What a document of this many heroes takes, so that the text grows at most once or twice.
std::size_t expected_size(const EvaluationDocument& document) { return 4096 + document.heroes.size() * 4096; }

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
  Utf8Output output(out);
  write_json_string(output, s);
}

std::string write_document(const EvaluationDocument& document) {
  std::string out;
  out.reserve(expected_size(document));
  {
    Utf8Output output(out);
    DocumentWriter(output).document(document);
  }
  return out;
}

void write_document(const EvaluationDocument& document, DocumentText& out, std::size_t longest) {
  out.ascii_room.reserve(std::min(expected_size(document), longest));
  {
    HostOutput output(out, longest);
    DocumentWriter(output).document(document);
  }
  if (out.size > longest) throw ResultTooLong(longest);
}

}  // namespace draftcore
