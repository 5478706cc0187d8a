// What `pickscope-hashes check` finds in good, broken and confusable libraries.
#include <gtest/gtest.h>

#include <fstream>

#include "library_check.h"
#include "test_pictures.h"

namespace pickscope {
namespace {

using testing::ScratchDirectory;

// The temporary stream is destroyed at the end of its statement, which flushes and closes the file
// before check_library opens it. Binary mode keeps newlines and odd bytes such as \xFF as given.
// The path is relative, so callers create a ScratchDirectory first.
LibraryCheck check_text(std::string_view text) {
  std::ofstream("lib.json", std::ios::binary) << text;
  return check_library("lib.json");
}

// An entry whose 24 colours are all `color`.
std::string entry(std::string_view name, std::string_view hash, int color, int colors = 24) {
  // Name and hash go in unescaped, so a caller passes them as JSON source: a quote in a name must
  // arrive with its backslash already in front of it. A count other than 24 makes an entry whose
  // colours don't match a portrait's in length.
  std::string text = "{\"name\":\"" + std::string(name) + "\",\"hash\":\"" + std::string(hash) + "\",\"avg_color\":[";
  for (int i = 0; i < colors; ++i) {
    if (i != 0) text += ',';
    text += std::to_string(color);
  }
  return text + "]}";
}

std::string library(std::initializer_list<std::string> entries) {
  std::string text = "[";
  for (const std::string& e : entries) {
    // Before the first entry the text is just "[", so a size of 1 means that no comma is due yet.
    text += text.size() > 1 ? ",\n" : "\n";
    text += e;
  }
  return text + "\n]\n";
}

TEST(LibraryCheck, TheExampleLibraryIsSound) {
  const LibraryCheck check = check_library(PICKSCOPE_EXAMPLES_DIR "/hashes.json");
  EXPECT_EQ(check.faults, std::vector<std::string>{});
  EXPECT_EQ(check.warnings, std::vector<std::string>{});
  // The counts tie up: 11 heroes with 1 picture and 1 hero with 2 make 13 entries of 12 heroes.
  EXPECT_EQ(check.summary, "13 entries of 12 heroes; pictures per hero: 1 (11 heroes), 2 (1 hero); 0 faults, 0 warnings");
}

TEST(LibraryCheck, EveryFaultOfABrokenLibraryInOneRun) {
  ScratchDirectory scratch;
  // The scan would stop at entry 2; the check goes on.
  const LibraryCheck check = check_text(library({
      entry("a.png", "AAAAAAAAAAA", 10),
      entry("b.png", "AAAAAAAAAAA=", 10),
      entry("c.png", "AAAAAAAAAAA", 10, 21),
      entry("d\\\"q.png", "A", 10, 25),
      entry("e.png", "//////////8", 200),
  }));
  // Faults come in entry order and, within an entry, the hash before the colours, so entry 4
  // yields two. Symbol 61 is the character code of '=', met at offset 11 after eleven letters:
  // padding is rejected. A lone character carries 6 bits, too few for a byte, hence the invalid
  // length.
  EXPECT_EQ(check.faults, (std::vector<std::string>{
                              "entry 2 \"b.png\": couldn't re-hash: invalid symbol 61 at offset 11",
                              "entry 3 \"c.png\": Arrays have different lengths: 21 and 24 (its colours and a portrait's)",
                              "entry 4 \"d\\\"q.png\": couldn't re-hash: invalid length 1",
                              "entry 4 \"d\\\"q.png\": Arrays have different lengths: 25 and 24 (its colours and a portrait's)",
                          }));
  // Entries 1 and 3 are different heroes with the same hash, yet no warning is due: the fault of
  // entry 3 keeps it out of the comparison of pairs. It still counts as an entry and a hero in the
  // summary.
  EXPECT_EQ(check.warnings, std::vector<std::string>{});
  EXPECT_EQ(check.summary, "5 entries of 5 heroes; pictures per hero: 1 (5 heroes); 4 faults, 0 warnings");
}

TEST(LibraryCheck, AFileThatIsNoLibraryIsOneFault) {
  ScratchDirectory scratch;
  const struct {
    const char* what;
    std::optional<std::string> text;  // none: no file
    std::string fault;
  } cases[] = {
      {"missing", std::nullopt, "Failed to open file: lib.json: No such file or directory"},
      {"not JSON", "[\n  {\"name\": }\n]", "Failed to deserialize: "},
      {"not UTF-8", "[\"\xFF\"]", "Failed to read file: "},
  };
  for (const auto& c : cases) {
    // Removing a file that isn't there is no error, so the first round gets past this too.
    std::filesystem::remove("lib.json");
    const LibraryCheck check = c.text ? check_text(*c.text) : check_library("lib.json");
    ASSERT_EQ(check.faults.size(), 1u) << c.what;
    // rfind from position 0 tests for a prefix, which leaves the parser's own wording after it
    // open. The ASSERT above ends the test unless there is one fault, so faults[0] is not read
    // from an empty vector.
    EXPECT_EQ(check.faults[0].rfind(c.fault, 0), 0u) << c.what << ": " << check.faults[0];
    EXPECT_EQ(check.summary, "not a library; 1 fault, 0 warnings") << c.what;
  }
  EXPECT_NE(check_text("[\n  {\"name\": }\n]").faults[0].find("at line 2 column "), std::string::npos)
      << "the parser's place";
  // An empty array does parse as a library, so the summary counts 0 entries instead of saying "not
  // a library", though having no entries is itself a fault.
  const LibraryCheck empty = check_text("[]");
  EXPECT_EQ(empty.faults, std::vector<std::string>{"no entries: every scan ends with \"Failed to get heroes\""});
  EXPECT_EQ(empty.summary, "0 entries; 1 fault, 0 warnings");
}

TEST(LibraryCheck, WarnsOfHeroesThatMayBeTakenForEachOther) {
  ScratchDirectory scratch;
  // Scores are colour distance × hash distance: "AQIECBAgQIA" and
  // "/wAAAAAAAAA" have 8 bits set, "AAAAAAAAAAA" none.
  const LibraryCheck check = check_text(library({
      entry("axe.png", "AAAAAAAAAAA", 100),
      entry("axe-2.png", "AAAAAAAAAAA", 100),  // the same hero: never a warning
      entry("bane.png", "AAAAAAAAAAA", 250),   // the same hash as axe's
      entry("cleft.png", "AQIECBAgQIA", 137),  // 8 × 37 = 296 from axe
      entry("dusk.png", "/wAAAAAAAAA", 62),    // 8 × 38 = 304 from axe: far enough
  }));
  EXPECT_EQ(check.faults, std::vector<std::string>{});
  const std::string close = " are different heroes that score 296 against each other: a portrait of one may be taken "
                            "for the other";
  // Pairs are ordered by their first entry, then their second. Both pictures of axe are compared
  // with the others, so two confusable heroes give 2 × 2 = 4 warnings. Identical hashes have their
  // own wording: axe and bane score 0 × 150 = 0, however far apart their colours are.
  EXPECT_EQ(check.warnings, (std::vector<std::string>{
                                "entry 1 \"axe.png\" and entry 3 \"bane.png\" are different heroes with identical hashes",
                                "entry 1 \"axe.png\" and entry 4 \"cleft.png\"" + close,
                                "entry 2 \"axe-2.png\" and entry 3 \"bane.png\" are different heroes with identical hashes",
                                "entry 2 \"axe-2.png\" and entry 4 \"cleft.png\"" + close,
                            }));
  EXPECT_EQ(check.summary,
            "5 entries of 4 heroes; pictures per hero: 1 (3 heroes), 2 (1 hero); 0 faults, 4 warnings");
}

TEST(LibraryCheck, WarnsOfNamesAndHashesThatMayMislead) {
  ScratchDirectory scratch;
  const LibraryCheck check = check_text(library({
      entry("-7.png", "//////////8", 120),
      entry("short.png", "AAA", 250),
      entry("none.png", "", 0),
      entry("Lion.PNG", "AQIECBAgQIA", 10),
  }));
  EXPECT_EQ(check.faults, std::vector<std::string>{});
  const std::string any_portrait = " are different heroes that score 0 against each other: a portrait of one may be "
                                   "taken for the other";
  // Warnings about single entries come before those about pairs. "-7.png" loses ".png" and then
  // "-7", which leaves nothing. A hash of 0 bytes shares no byte with another, so its distance and
  // its score are 0, hence the three pairs with entry 3.
  EXPECT_EQ(check.warnings,
            (std::vector<std::string>{
                "entry 1 \"-7.png\": the name cleans to the empty text, which a scan shows as \"\"",
                "entry 2 \"short.png\": its hash has 2 bytes, not 8, and is compared on the bytes both have",
                "entry 3 \"none.png\": its hash has 0 bytes, not 8, and is compared on the bytes both have (none: it "
                "scores 0 against every portrait)",
                "entry 4 \"Lion.PNG\": only a lower-case \".png\" is taken off a name, so a scan shows the hero as "
                "\"Lion.PNG\"",
                "entry 1 \"-7.png\" and entry 3 \"none.png\"" + any_portrait,
                "entry 2 \"short.png\" and entry 3 \"none.png\"" + any_portrait,
                "entry 3 \"none.png\" and entry 4 \"Lion.PNG\"" + any_portrait,
            }));
}

}  // namespace
}  // namespace pickscope
