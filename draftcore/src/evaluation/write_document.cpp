#include "evaluation/write_document.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace draftcore {

namespace {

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
// this one is written cut a call in the benchmark's rounds, and fetching
// the tags' name lists too, or two candidates ahead, did not pay
// (re-measure with bench/draftcore-ab.js; the figures are in docs/design.md,
// "The writer fetches ahead").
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
