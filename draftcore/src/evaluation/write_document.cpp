#include "evaluation/write_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "evaluation/utf16.h"

namespace draftcore {

namespace {

// A positive finite double as its shortest round-trip digits d1..dn, with
// v = 0.d1..dn x 10^point.
struct ShortestDigits {
  char digits[20];
  int count = 0;
  int point = 0;
};

// The digits of v when v is m / 10^d for some d up to 4 and m below 2^50, as
// ratios, curves and table rates are; general conversion costs several times
// more. At that magnitude v x 10^d is within 1/4 of m, so the first d that
// reads back as v is found, and no decimal with fewer digits reads back as v
// (it would have fewer decimals and so have been found at an earlier d).
bool few_decimal_digits(double v, ShortestDigits& out) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4};
  for (int d = 0; d < 5; ++d) {
    const double scaled = v * kPowersOfTen[d];
    if (!(scaled < 0x1p50)) return false;
    const auto m = static_cast<std::uint64_t>(scaled + 0.5);
    if (static_cast<double>(m) / kPowersOfTen[d] != v) continue;
    char* end = std::to_chars(out.digits, out.digits + sizeof out.digits, m).ptr;
    out.point = static_cast<int>(end - out.digits) - d;
    while (end[-1] == '0') --end;  // whole numbers only: m ends in 0 only at d = 0
    out.count = static_cast<int>(end - out.digits);
    return true;
  }
  return false;
}

ShortestDigits shortest_digits(double v) {
  ShortestDigits out;
  if (few_decimal_digits(v, out)) return out;
  // Scientific form "d[.ddd]e[+-]x".
  char sci[32];
  char* const end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
  const char* const e_mark = std::find(sci, end, 'e');
  out.digits[0] = sci[0];
  const char* const fraction = sci[1] == '.' ? sci + 2 : sci + 1;
  out.count = static_cast<int>(std::copy(fraction, e_mark, out.digits + 1) - out.digits);
  int exponent10 = 0;
  std::from_chars(e_mark + (e_mark[1] == '+' ? 2 : 1), end, exponent10);
  out.point = exponent10 + 1;
  return out;
}

}  // namespace

void append_json_number(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (std::signbit(v)) out += '-';
  v = std::fabs(v);
  if (v == 0.0) {
    out += "0.0";
    return;
  }

  // Lay the digits out as 0.d1..dn x 10^kk.
  const ShortestDigits shortest = shortest_digits(v);
  const int n = shortest.count;
  const int kk = shortest.point;
  const std::string_view all(shortest.digits, static_cast<std::size_t>(n));

  if (n <= kk && kk <= 16) {
    out += all;
    out.append(static_cast<std::size_t>(kk - n), '0');
    out += ".0";
  } else if (0 < kk && kk <= 16) {
    out += all.substr(0, static_cast<std::size_t>(kk));
    out += '.';
    out += all.substr(static_cast<std::size_t>(kk));
  } else if (-5 < kk && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out += all;
  } else {
    out += all[0];
    if (n > 1) {
      out += '.';
      out += all.substr(1);
    }
    out += 'e';
    char exponent[8];
    out.append(exponent, std::to_chars(exponent, exponent + sizeof exponent, kk - 1).ptr);
  }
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

}  // namespace

void append_json_string(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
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
    out.append(s, plain_from, i - 1 - plain_from);
    plain_from = i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s, plain_from);
  out += '"';
}

namespace {

// The writer for the document's records; `out` grows in one pass.
class DocumentWriter {
 public:
  explicit DocumentWriter(std::string& out) : out_(out) {}

  void document(const EvaluationDocument& document) {
    out_ += "{\"heroes\":[";
    list(document.heroes, [&](const HeroEvaluation& hero) { evaluation(hero); });
    out_ += "],\"team1\":";
    team(document.teams.player);
    out_ += ",\"team2\":";
    team(document.teams.enemy);
    out_ += ",\"pickOutput\":[0.0,0.0,0.0,0.0]}";
  }

 private:
  // Writes the items separated by commas.
  template <class Range, class WriteItem>
  void list(const Range& items, WriteItem write_item) {
    bool first = true;
    for (const auto& item : items) {
      if (!first) out_ += ',';
      first = false;
      write_item(item);
    }
  }

  void number(double v) { append_json_number(out_, v); }
  void string(std::string_view s) { append_json_string(out_, s); }

  void names(const NameList& names) {
    out_ += '[';
    list(names, [&](const std::string& name) { string(name); });
    out_ += ']';
  }

  void optional_names(const std::optional<NameList>& names) {
    if (names) {
      this->names(*names);
    } else {
      out_ += "null";
    }
  }

  void tags(const std::vector<Tag>& tags) {
    out_ += '[';
    list(tags, [&](const Tag& tag) {
      out_ += "{\"tagName\":";
      string(tag.tag_name);
      out_ += ",\"ratio\":";
      if (tag.ratio) {
        number(*tag.ratio);
      } else {
        out_ += "null";
      }
      out_ += ",\"hero\":";
      optional_names(tag.hero);
      out_ += '}';
    });
    out_ += ']';
  }

  void record(const std::optional<PlayerWinRate>& record) {
    if (!record) {
      out_ += "null";
      return;
    }
    char digits[16];
    out_ += "{\"games\":";
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, record->games).ptr);
    out_ += ",\"wins\":";
    out_.append(digits, std::to_chars(digits, digits + sizeof digits, record->wins).ptr);
    out_ += '}';
  }

  void evaluation(const HeroEvaluation& evaluation) {
    const HeroDetail& hero = *evaluation.hero;
    out_ += "{\"hero_detail\":{\"name\":";
    string(hero.name);
    out_ += ",\"directCounters\":";
    tags(hero.direct_counters);
    out_ += ",\"providesToTeam\":";
    tags(hero.provides_to_team);
    out_ += ",\"requiresFromTeam\":";
    tags(hero.requires_from_team);
    out_ += ",\"requiresFromEnemy\":";
    tags(hero.requires_from_enemy);
    out_ += ",\"farmRequirement\":";
    number(hero.farm_requirement);
    out_ += ",\"powerCurve\":[";
    list(hero.power_curve, [&](double v) { number(v); });
    out_ += "],\"forbiddenRoles\":";
    optional_names(hero.forbidden_roles);
    out_ += ",\"playerWinRate\":";
    record(hero.player_win_rate);
    out_ += ",\"playerWinRateAgainst\":";
    record(hero.player_win_rate_against);
    out_ += ",\"heroGlobalWinRate\":";
    number(evaluation.hero_global_win_rate);
    out_ += ",\"heroGameWinRate\":";
    number(evaluation.hero_game_win_rate);
    out_ += "},\"scoring\":[";
    list(evaluation.scoring, [&](const FactorScore& score) { factor(score); });
    out_ += "],\"total_score\":";
    number(evaluation.total_score);
    out_ += '}';
  }

  void factor(const FactorScore& score) {
    out_ += "{\"id\":";
    string(score.id);
    out_ += ",\"label_string\":";
    string(score.label_string);
    out_ += ",\"raw_score\":";
    number(score.raw_score);
    out_ += ",\"score_reasons\":{";
    list(score.score_reasons, [&](const ReasonMap::Entry& entry) {
      string(entry.key);
      out_ += ':';
      reason(entry.reason);
    });
    out_ += "}}";
  }

  void reason(const ScoreReason& reason) {
    out_ += "{\"point_shift\":";
    number(reason.point_shift);
    out_ += ",\"friendly_contributors\":";
    names(reason.friendly_contributors);
    out_ += ",\"enemy_contributors\":";
    names(reason.enemy_contributors);
    out_ += ",\"label_string\":";
    string(reason.label_string);
    out_ += ",\"display_string\":";
    string(reason.display_string);
    out_ += '}';
  }

  void team(const TeamAnalysis& team) {
    out_ += "{\"members\":";
    names(team.members);
    out_ += ",\"team_type\":";
    out_ += team.team_type == TeamType::PlayerTeam ? "\"PlayerTeam\"" : "\"EnemyTeam\"";
    out_ += ",\"raw_provides\":";
    tags(team.raw_provides);
    out_ += ",\"raw_requires\":";
    tags(team.raw_requires);
    out_ += ",\"raw_countered_by\":";
    tags(team.raw_countered_by);
    out_ += ",\"net_requires\":";
    tags(team.net_requires);
    out_ += ",\"unmet_counters\":";
    tags(team.unmet_counters);
    out_ += ",\"team_power_curve\":{\"laning\":";
    number(team.team_power_curve.laning);
    out_ += ",\"early\":";
    number(team.team_power_curve.early);
    out_ += ",\"mid\":";
    number(team.team_power_curve.mid);
    out_ += ",\"late\":";
    number(team.team_power_curve.late);
    out_ += "},\"net_draft_win_rate\":";
    number(team.net_draft_win_rate);
    out_ += '}';
  }

  std::string& out_;
};

}  // namespace

std::string write_document(const EvaluationDocument& document) {
  std::string out;
  out.reserve(4096 + document.heroes.size() * 4096);
  DocumentWriter(out).document(document);
  return out;
}

void write_document(const EvaluationDocument& document, DocumentText& out) {
  out.ascii = write_document(document);
  out.wide = !is_ascii(out.ascii);
  if (out.wide) out.utf16 = utf8_to_utf16(out.ascii);
}

}  // namespace draftcore
