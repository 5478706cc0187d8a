/*
 * Loads a hash library and collects what would stop or mislead a scan, as texts instead of
 * exceptions. check_library first tests each entry by itself with the scan's own functions, then
 * compares the sound entries of different heroes pair by pair. The list of decoded hashes links
 * the two passes: an entry with a fault has none there and is left out of the second. The summary
 * comes last, since it counts the faults and warnings gathered before.
 */
#include "library_check.h"

#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

#include "fatal.h"
#include "hero_matcher.h"
#include "hero_names.h"

namespace pickscope {
namespace {

// "entry 3 \"axe.png\"": the name as a JSON string, so that any name stays on
// one line.
std::string entry_label(std::size_t index, const ImportedHash& entry) {
  return "entry " + std::to_string(index + 1) + " " + json_string(entry.name);
}

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// A number for people: at most two decimals, no trailing zeros.
std::string short_number(double value) {
  // std::to_string writes six decimals, so there is a point to stop the trimming: 100 becomes
  // "100.000000", then "100." and "100", while 12.5 becomes "12.5".
  std::string text = std::to_string(std::round(value * 100.0) / 100.0);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// "12 heroes; pictures per hero: 1 (11 heroes), 2 (1 hero)".
std::string hero_summary(const std::vector<std::string>& heroes) {
  // The keys are views into `heroes`, which outlives the map.
  std::map<std::string_view, std::size_t> pictures;
  for (const std::string& hero : heroes) ++pictures[hero];
  // Turns the counts around, from pictures per hero to heroes per count. For axe, axe, lina the
  // first map holds axe 2 and lina 1, and the text is "2 heroes; pictures per hero: 1 (1 hero), 2
  // (1 hero)".
  std::map<std::size_t, std::size_t> heroes_with;
  for (const auto& [hero, count] : pictures) ++heroes_with[count];
  std::string text = plural(pictures.size(), "hero", "heroes") + "; pictures per hero:";
  for (const auto& [count, heroes_count] : heroes_with) {
    text += (count == heroes_with.begin()->first ? " " : ", ") + std::to_string(count) + " (" +
            plural(heroes_count, "hero", "heroes") + ")";
  }
  return text;
}

// "axe.PNG": an extension that a scan keeps.
bool has_other_png_case(std::string_view name) {
  if (name.size() < 4 || name.ends_with(".png")) return false;
  std::string extension(name.substr(name.size() - 4));
  // std::tolower is undefined for negative values, which a signed char can hold in a name that is
  // not ASCII.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png";
}

std::string counts(const LibraryCheck& check) {
  return plural(check.faults.size(), "fault", "faults") + ", " + plural(check.warnings.size(), "warning", "warnings");
}

}  // namespace

LibraryCheck check_library(const std::filesystem::path& file) {
  LibraryCheck check;
  std::vector<ImportedHash> library;
  try {
    library = load_hash_library({file, std::nullopt});
  } catch (const FatalError& error) {
    // Added before counts() runs, so that the summary includes it.
    check.faults.push_back(error.what());
    check.summary = "not a library; " + counts(check);
    return check;
  }
  if (library.empty()) check.faults.push_back("no entries: every scan ends with \"Failed to get heroes\"");

  const std::vector<std::string> heroes = entry_heroes(library);
  // Each entry's decoded hash, or nothing when the entry has a fault.
  std::vector<std::optional<std::vector<std::uint8_t>>> hashes(library.size());
  // Stands in for a portrait's colours. The values do not matter, as color_distance is called
  // below for the exception it throws and its result is dropped.
  const std::vector<std::uint64_t> portrait_colors(3 * kColorStripCount);
  for (std::size_t i = 0; i < library.size(); ++i) {
    const ImportedHash& entry = library[i];
    // Both checks run even when the first one fails, so an entry with a bad hash and bad colours
    // is reported for both.
    bool sound = true;
    // The scan's own checks, with its own messages.
    try {
      hashes[i] = decode_hash_text(entry.hash);
    } catch (const FatalError& error) {
      check.faults.push_back(entry_label(i, entry) + ": " + error.what());
      sound = false;
    }
    try {
      color_distance(entry.avg_color, portrait_colors);
    } catch (const FatalError& error) {
      check.faults.push_back(entry_label(i, entry) + ": " + error.what() + " (its colours and a portrait's)");
      sound = false;
    }
    if (!sound) {
      // The hash may have decoded although the colours failed. Without the reset the entry would
      // reach the pair loop, where color_distance is called outside a try block.
      hashes[i].reset();
      continue;
    }
    if (hashes[i]->size() != sizeof(PortraitHash)) {
      check.warnings.push_back(entry_label(i, entry) + ": its hash has " + plural(hashes[i]->size(), "byte", "bytes") +
                               ", not 8, and is compared on the bytes both have" +
                               (hashes[i]->empty() ? " (none: it scores 0 against every portrait)" : ""));
    }
    if (heroes[i].empty()) {
      check.warnings.push_back(entry_label(i, entry) + ": the name cleans to the empty text, which a scan shows as \"\"");
    }
    if (has_other_png_case(entry.name)) {
      check.warnings.push_back(entry_label(i, entry) + ": only a lower-case \".png\" is taken off a name, so a scan shows "
                               "the hero as " + json_string(heroes[i]));
    }
  }

  // Takes each pair once, which makes the work grow with the square of the library: 100 entries
  // give 4950 pairs.
  for (std::size_t i = 0; i < library.size(); ++i) {
    for (std::size_t j = i + 1; j < library.size(); ++j) {
      // Several pictures of one hero may be alike, since confusing them still names the right
      // hero.
      if (!hashes[i] || !hashes[j] || heroes[i] == heroes[j]) continue;
      const std::string pair = entry_label(i, library[i]) + " and " + entry_label(j, library[j]);
      const std::uint32_t hashes_apart = hash_distance(*hashes[i], *hashes[j]);
      // A product, so a distance of 0 in either factor makes the score 0 however far apart the
      // other is. Identical hashes are therefore tested first, to be named as such and not as a
      // low score.
      const double score = color_distance(library[i].avg_color, library[j].avg_color) * hashes_apart;
      if (*hashes[i] == *hashes[j]) {
        check.warnings.push_back(pair + " are different heroes with identical hashes");
      } else if (score <= kSureScore) {
        check.warnings.push_back(pair + " are different heroes that score " + short_number(score) +
                                 " against each other: a portrait of one may be taken for the other");
      }
    }
  }
  check.summary = library.empty() ? "0 entries; " + counts(check)
                                  : plural(library.size(), "entry", "entries") + " of " + hero_summary(heroes) + "; " +
                                        counts(check);
  return check;
}

}  // namespace pickscope
