#include "input/parse.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "json_pull.h"
#include "json_record.h"

namespace draftcore {
namespace {

using json::Presence;
using json::PullReader;
using json::ValueKind;

// One read overload per member type; the record tables below pick them by
// the member's type.
void read(PullReader& in, std::string& out) { out = in.string(); }
void read(PullReader& in, double& out) { out = in.f64(); }
void read(PullReader& in, std::uint32_t& out) { out = in.u32(); }
void read(PullReader& in, Role& out);
void read(PullReader& in, Tag& out);
void read(PullReader& in, PlayerWinRate& out);
void read(PullReader& in, HeroDetail& out);
void read(PullReader& in, Sliders& out);
template <PairTable Table>
void read_pair_table(PullReader& in, InputPayload& out);
void read_solo_rates(PullReader& in, InputPayload& out);
void read(PullReader& in, InputPayload& out);

// Lists of a draft are mostly short (a hero's tags, a team): room for a few
// is made at the first element rather than by doubling from one.
template <class T>
void read(PullReader& in, std::vector<T>& out) {
  constexpr std::size_t kFirstRoom = 4;
  in.begin_array();
  while (in.next_element()) {
    if (out.empty()) out.reserve(kFirstRoom);
    json::within(out.size(), [&] { read(in, out.emplace_back()); });
  }
}

// null, like a missing key, leaves the value absent.
template <class T>
void read(PullReader& in, std::optional<T>& out) {
  if (in.null())
    out.reset();
  else
    read(in, out.emplace());
}

template <class MemberPointer>
struct MemberOf;
template <class Record, class Value>
struct MemberOf<Value Record::*> {
  using type = Record;
};

// The field reader of a record table for a member read by its type.
template <auto Member>
void read_member(PullReader& in, typename MemberOf<decltype(Member)>::type& record) {
  read(in, record.*Member);
}

// A team's picks, told to the win-rate maps, whose rows read later keep
// only what is looked up.
template <auto Team>
void read_team(PullReader& in, InputPayload& payload) {
  read(in, payload.*Team);
  payload.win_rates.add_picks(payload.*Team);
}

template <std::size_t Index>
void read_slider(PullReader& in, Sliders& sliders) {
  read(in, sliders[Index]);
}

// The sliders' fields: each key of kSliderKeys read into its index.
template <std::size_t... Index>
constexpr json::RecordShape<Sliders, kSliderCount> sliders_shape(std::index_sequence<Index...>) {
  return {"struct Sliders", {{{kSliderKeys[Index], read_slider<Index>}...}}};
}

// "hero": one text or a list of texts, held as a list.
void read_string_or_vec(PullReader& in, Tag& tag) {
  constexpr std::string_view kMismatch = "data did not match any variant of untagged enum StringOrVec";
  switch (in.peek()) {
    case ValueKind::Null:
      in.null();
      tag.hero.reset();
      return;
    case ValueKind::String:
      tag.hero.emplace(1, std::string(in.string()));
      return;
    case ValueKind::Array: {
      NameList& heroes = tag.hero.emplace();
      in.begin_array();
      while (in.next_element()) {
        json::within(heroes.size(), [&] {
          if (in.peek() != ValueKind::String) in.fail(kMismatch);
          heroes.emplace_back(in.string());
        });
      }
      return;
    }
    default:
      in.fail(kMismatch);
  }
}

void read_power_curve(PullReader& in, HeroDetail& hero) {
  std::array<double, 4>& curve = hero.power_curve;
  std::size_t count = json::read_elements(
      in, curve.size(), [&](std::size_t index) { json::within(index, [&] { read(in, curve[index]); }); });
  if (count != curve.size()) json::fail_length(in, count, "an array of length 4");
}

constexpr json::RecordShape<Tag, 3> kTagShape{
    "struct Tag",
    {{{"tagName", read_member<&Tag::tag_name>},
      {"ratio", read_member<&Tag::ratio>, Presence::Optional},
      {"hero", read_string_or_vec, Presence::Optional}}},
    2,  // the array form may leave out "hero"
};

constexpr json::RecordShape<PlayerWinRate, 2> kPlayerWinRateShape{
    "struct PlayerWinRate",
    {{{"games", read_member<&PlayerWinRate::games>}, {"wins", read_member<&PlayerWinRate::wins>}}},
};

constexpr json::RecordShape<HeroDetail, 10> kHeroDetailShape{
    "struct HeroDetail",
    {{{"name", read_member<&HeroDetail::name>},
      {"directCounters", read_member<&HeroDetail::direct_counters>},
      {"providesToTeam", read_member<&HeroDetail::provides_to_team>},
      {"requiresFromTeam", read_member<&HeroDetail::requires_from_team>},
      {"requiresFromEnemy", read_member<&HeroDetail::requires_from_enemy>},
      {"farmRequirement", read_member<&HeroDetail::farm_requirement>},
      {"powerCurve", read_power_curve},
      {"forbiddenRoles", read_member<&HeroDetail::forbidden_roles>, Presence::Optional},
      {"playerWinRate", read_member<&HeroDetail::player_win_rate>, Presence::Optional},
      {"playerWinRateAgainst", read_member<&HeroDetail::player_win_rate_against>, Presence::Optional}}},
};

constexpr auto kSlidersShape = sliders_shape(std::make_index_sequence<kSliderCount>());

constexpr json::RecordShape<InputPayload, 9> kInputPayloadShape{
    "struct InputPayload",
    {{{"heroConfigs", read_member<&InputPayload::hero_configs>},
      {"playerCurrentTeam", read_team<&InputPayload::player_current_team>},
      {"enemyCurrentTeam", read_team<&InputPayload::enemy_current_team>},
      {"playerRole", read_member<&InputPayload::player_role>},
      {"sliders", read_member<&InputPayload::sliders>},
      {"winRateAgainst", read_pair_table<PairTable::Against>},
      {"winRateWith", read_pair_table<PairTable::With>},
      {"soloWr", read_solo_rates},
      {"defaultRequirements", read_member<&InputPayload::default_requirements>}}},
};

void read(PullReader& in, Tag& out) { json::read_record(in, out, kTagShape); }
void read(PullReader& in, PlayerWinRate& out) { json::read_record(in, out, kPlayerWinRateShape); }
void read(PullReader& in, HeroDetail& out) { json::read_record(in, out, kHeroDetailShape); }
void read(PullReader& in, Sliders& out) { json::read_record(in, out, kSlidersShape); }
void read(PullReader& in, InputPayload& out) { json::read_record(in, out, kInputPayloadShape); }

// Role texts by ordinal.
constexpr std::array<std::string_view, 6> kRoleTexts{"1", "2", "3", "4", "5", "ALL"};

void read(PullReader& in, Role& out) {
  if (in.peek() != ValueKind::String) in.fail_type("enum Role");
  std::string_view text = in.string();
  auto found = std::find(kRoleTexts.begin(), kRoleTexts.end(), text);
  if (found == kRoleTexts.end()) {
    std::string expected;
    for (std::string_view role : kRoleTexts) expected += json::concat({expected.empty() ? "`" : ", `", role, "`"});
    in.fail(json::concat({"unknown variant `", json::escaped(text), "`, expected one of ", expected}));
  }
  out = static_cast<Role>(found - kRoleTexts.begin());
}

// A win-rate table: any key texts; a repeated key keeps the value given last
// (a repeated hero replaces its whole row).
template <PairTable Table>
void read_pair_table(PullReader& in, InputPayload& out) {
  WinRates& rates = out.win_rates;
  std::vector<WinRates::Entry> row;
  std::vector<std::string_view> skipped;  // the keys of rates not kept, by number
  std::uint32_t hero = 0;
  in.begin_object();
  while (std::optional<std::string_view> hero_key = in.next_key()) {
    hero = rates.intern(*hero_key, hero + 1);
    rates.skipped_keys(skipped);
    // Rows usually name the heroes in the order of the first: the name after
    // the previous one's is looked for first, and found without hashing, and
    // a run of rates not kept is passed in one call. A rate not kept is still
    // read, so that a fault in it is reported.
    json::within(rates.name(hero), [&] {
      in.begin_object();
      for (std::uint32_t next = 0;;) {
        next = static_cast<std::uint32_t>(in.skip_number_members(skipped, next));
        const std::optional<PullReader::Key> key = in.next_key(rates.plain_name(next));
        if (!key) break;
        const std::uint32_t other = key->expected ? next : rates.intern(key->text);
        try {
          if (rates.keeps(other)) {
            row.push_back({other, in.f64()});
          } else {
            in.skip_f64();
          }
        } catch (json::ParseError& error) {
          error.within(rates.name(other));  // named only here: the rows hold most of a draft's members
          throw;
        }
        next = other + 1;
      }
    });
    // The rows of one table are usually equally long, so the next row is
    // reserved at the size of this one.
    const std::size_t row_size = row.size();
    rates.set_row(Table, hero, std::move(row));
    row = {};
    row.reserve(row_size);
  }
}

void read_solo_rates(PullReader& in, InputPayload& out) {
  std::uint32_t hero = 0;
  in.begin_object();
  while (std::optional<std::string_view> key = in.next_key()) {
    hero = out.win_rates.intern(*key, hero + 1);
    json::within(out.win_rates.name(hero), [&] { out.win_rates.set_solo(hero, in.f64()); });
  }
}

}  // namespace

std::variant<InputPayload, InputError> parse_input(std::string_view text) {
  try {
    json::PullReader in(text);
    InputPayload payload;
    read(in, payload);
    in.finish();
    return payload;
  } catch (const json::ParseError& error) {
    return error;
  }
}

}  // namespace draftcore
