/*
 * Checks the way from a hash library on disk to a verdict on a portrait: where the library is
 * looked for, how it is read and parsed, how entries are scored, and when a match counts as sure,
 * unsure or empty. The loading tests write small libraries into a scratch directory and name them
 * by relative paths, so that directory has to be the working directory while they run. The scoring
 * tests build entries in memory and pass them to best_match together with entry_heroes of the same
 * library. match_portrait joins both halves through a LibraryReader. Failures are compared by
 * message, which fatal_message takes from the FatalError.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "fatal.h"
#include "file_io.h"
#include "hero_matcher.h"
#include "library_text.h"
#include "test_pictures.h"

namespace pickscope {
namespace {

using testing::ScratchDirectory;

void write_text(const std::filesystem::path& file, std::string_view text) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next load. Binary mode keeps bytes such as \r\n as given.
  std::ofstream(file, std::ios::binary) << text;
}

// The fatal message a call ends with, or "" when it succeeds.
template <typename Call>
std::string fatal_message(Call call) {
  try {
    call();
  } catch (const FatalError& error) {
    return error.what();
  }
  return "";
}

std::string one_entry_library(std::string_view name) {
  // The name goes into the JSON unescaped, so it must hold no quote or backslash. The hash is
  // eight zero bytes in unpadded base64. Three colours are enough for loading, but not for
  // matching against a portrait of eight strips, which has 24.
  return std::string(R"([{"name":")") + std::string(name) + R"(","hash":"AAAAAAAAAAA","avg_color":[1,2,3]}])";
}

TEST(LibraryLocation, BesideTheExecutableThenWorkingDirectory) {
  const LibraryLocation beside = default_library_location("/opt/scanner/pickscope.exe");
  EXPECT_EQ(beside.primary, std::filesystem::path("/opt/scanner") / "hashes.json");
  EXPECT_EQ(beside.fallback, std::filesystem::path("./hashes.json"));
  // A bare "pickscope" has no directory part, so it says no more about the place than an unknown
  // path does; both leave the working directory as the only place.
  for (const auto& unknown : {std::optional<std::filesystem::path>(), std::optional<std::filesystem::path>("pickscope")}) {
    const LibraryLocation location = default_library_location(unknown);
    EXPECT_EQ(location.primary, std::filesystem::path("./hashes.json"));
    EXPECT_EQ(location.fallback, std::filesystem::path("./hashes.json"));
  }
}

TEST(LoadHashLibrary, PrefersTheFileBesideTheExecutable) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("program");
  const auto executable = scratch.path() / "program" / "pickscope";
  write_text("hashes.json", one_entry_library("from working directory"));
  // Nothing is beside the executable yet, so this load takes the fallback. The next one finds both
  // files, and the one beside the executable wins.
  EXPECT_EQ(load_hash_library(default_library_location(executable)).at(0).name, "from working directory");
  write_text("program/hashes.json", one_entry_library("beside"));
  EXPECT_EQ(load_hash_library(default_library_location(executable)).at(0).name, "beside");
}

TEST(LoadHashLibrary, FailuresAndTheirMessages) {
  ScratchDirectory scratch;
  // The directory "nowhere" is not created until the end of this test, so until then the primary
  // place fails and the fallback decides.
  const std::string beside = (scratch.path() / "nowhere" / "hashes.json").string();
  const LibraryLocation missing_default = default_library_location(scratch.path() / "nowhere" / "pickscope");
  EXPECT_EQ(fatal_message([&] { load_hash_library(missing_default); }),
            "Failed to open file at default path: " + beside +
                ": No such file or directory; ./hashes.json: No such file or directory");
  EXPECT_EQ(fatal_message([&] { load_hash_library(default_library_location(std::nullopt)); }),
            "Failed to open file at default path: ./hashes.json: No such file or directory")
      << "one place, tried once";
  // With no fallback the path counts as one the caller named, and the message leaves out "at
  // default path".
  EXPECT_EQ(fatal_message([&] { load_hash_library({"named.json", std::nullopt}); }),
            "Failed to open file: named.json: No such file or directory");

  // Bytes that are not UTF-8 fail as a read error, before any parsing. A byte-order mark is valid
  // UTF-8, so it gets as far as the parser and fails there. The colours 12.5 and -1 are not
  // unsigned integers, and ["a","b"] lacks the third element of the array form.
  const struct {
    std::string content;
    std::string message_start;
  } cases[] = {
      {"[{\"name\":\"caf\xE9\",\"hash\":\"\",\"avg_color\":[]}]", "Failed to read file: ./hashes.json: "},  // Latin-1
      {"[\"\xED\xA0\x80\"]", "Failed to read file: ./hashes.json: "},  // encoded surrogate
      {"\xEF\xBB\xBF[]", "Failed to deserialize: ./hashes.json: "},     // byte-order mark
      {"[] x", "Failed to deserialize: ./hashes.json: "},
      {R"([{"name":"a","hash":"b","avg_color":[12.5]}])", "Failed to deserialize: ./hashes.json: "},
      {R"([{"name":"a","hash":"b","avg_color":[-1]}])", "Failed to deserialize: ./hashes.json: "},
      {R"([["a","b"]])", "Failed to deserialize: ./hashes.json: "},
  };
  for (const auto& c : cases) {
    write_text("hashes.json", c.content);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test; the
    // parser's own wording after the path is left open.
    EXPECT_EQ(fatal_message([&] { load_hash_library(missing_default); }).rfind(c.message_start, 0), 0u) << c.content;
  }

  // A file that opens but does not parse ends the search. ./hashes.json still holds the last
  // case's text, so falling back to it would name the wrong path in the message.
  std::filesystem::create_directory("nowhere");
  write_text(beside, "");
  EXPECT_EQ(fatal_message([&] { load_hash_library(missing_default); }),
            "Failed to deserialize: " + beside + ": EOF while parsing a value at line 1 column 1")
      << "an empty file beside the executable is named";
}

// Puts something that is not a regular file at `place`.
void put_not_regular(std::string_view kind, const std::filesystem::path& place) {
  if (kind == "directory") {
    std::filesystem::create_directory(place);
  } else if (kind == "FIFO") {
    // ASSERT leaves only this helper, not the test that called it; the caller runs on after a
    // failure.
    ASSERT_EQ(mkfifo(place.c_str(), 0600), 0);
  } else {
    std::filesystem::create_symlink("/dev/zero", place);
  }
}

TEST(LoadHashLibrary, OnlyARegularFileIsALibrary) {
  const struct {
    const char* kind;
    const char* reason;
  } cases[] = {
      {"directory", "not a regular file (a directory)"},
      // Opened without waiting for a writer, which never comes.
      {"FIFO", "not a regular file (a pipe or FIFO)"},
      // Read, it would give zeros without end.
      {"symbolic link to /dev/zero", "not a regular file (a character device)"},
  };
  for (const auto& c : cases) {
    // A new directory for each case: "program" can be created again, and the hashes.json written
    // by the case before is gone, which the first expectation needs.
    ScratchDirectory scratch;
    std::filesystem::create_directory("program");
    put_not_regular(c.kind, "program/hashes.json");
    const LibraryLocation location = default_library_location(scratch.path() / "program" / "pickscope");
    EXPECT_EQ(fatal_message([&] { load_hash_library(location); }),
              "Failed to open file at default path: " + (scratch.path() / "program" / "hashes.json").string() + ": " +
                  c.reason + "; ./hashes.json: No such file or directory")
        << c.kind;
    // From here on the fallback exists, so the same location that just failed now loads.
    write_text("hashes.json", one_entry_library("working directory"));
    EXPECT_EQ(load_hash_library(location).at(0).name, "working directory")
        << c.kind << " beside the executable counts as no file there";
    // Named directly and without a fallback, the same file is an error even though a good library
    // lies in the working directory.
    EXPECT_EQ(fatal_message([&] { load_hash_library({"program/hashes.json", std::nullopt}); }),
              std::string("Failed to open file: program/hashes.json: ") + c.reason)
        << c.kind;
  }
}

TEST(LoadHashLibrary, AFileBeyondTheBoundIsNotRead) {
  ScratchDirectory scratch;
  // Sparse: the size costs neither disk nor memory.
  write_text("big.json", "[");
  // One byte over the bound: 1073741825 bytes.
  std::filesystem::resize_file("big.json", kMaxReadBytes + 1);
  EXPECT_EQ(fatal_message([&] { load_hash_library({"big.json", std::nullopt}); }),
            "Failed to read file: big.json: larger than 1 GiB (1073741824 bytes), the most that is read");
}

TEST(LoadHashLibrary, AcceptsBothEntryFormsAndExtraKeys) {
  ScratchDirectory scratch;
  // The object entry has its keys in another order, an unknown key with a nested value and a
  // colour above 255. The array entry gives name, hash and colours by position, with 2^64 - 1, the
  // largest value the type holds. \r, \n and \t stand between the tokens.
  write_text("lib.json", "[\r\n {\"avg_color\":[300,0],\"comment\":{\"x\":[1]},\"hash\":\"AAAAAAAAAAA\",\"name\":\"\xC3\xA9\"},\n"
                         " [\"b\",\"//////////8\",[18446744073709551615]]\t]\n");
  const std::vector<ImportedHash> library = load_hash_library({"lib.json", std::nullopt});
  ASSERT_EQ(library.size(), 2u);
  EXPECT_EQ(library[0].name, "\xC3\xA9");
  EXPECT_EQ(library[0].avg_color, (std::vector<std::uint64_t>{300, 0}));
  EXPECT_EQ(library[1].hash, "//////////8");
  EXPECT_EQ(library[1].avg_color, (std::vector<std::uint64_t>{18446744073709551615u}));
  write_text("lib.json", "[]");
  EXPECT_TRUE(load_hash_library({"lib.json", std::nullopt}).empty());
}

TEST(Distances, WorkedByHand) {
  const std::vector<std::uint8_t> zeros(8, 0);
  EXPECT_EQ(hash_distance(zeros, std::vector<std::uint8_t>(8, 0xFF)), 64u);
  // One differing bit in each of the eight bytes.
  EXPECT_EQ(hash_distance(zeros, std::vector<std::uint8_t>{1, 2, 4, 8, 16, 32, 64, 128}), 8u);
  // 8 bits from the first byte and 4 from the second; the six bytes without a partner add nothing.
  EXPECT_EQ(hash_distance(zeros, std::vector<std::uint8_t>{0xFF, 0x0F}), 12u) << "only the bytes both have";
  EXPECT_EQ(hash_distance(zeros, {}), 0u);

  // The mean of the absolute differences: (5 + 0 + 255) / 3.
  EXPECT_DOUBLE_EQ(color_distance(std::vector<std::uint64_t>{0, 10, 255}, std::vector<std::uint64_t>{5, 10, 0}),
                   260.0 / 3.0);
  // The difference must be taken without a signed 64-bit step: there 2^64 - 1 would turn into -1
  // and the distance into 1.
  EXPECT_EQ(color_distance(std::vector<std::uint64_t>{18446744073709551615u}, std::vector<std::uint64_t>{0}),
            18446744073709551615.0);
  // An integer sum would reach 2^53 + 2, which a double can hold, and the quotient would differ.
  EXPECT_EQ(color_distance(std::vector<std::uint64_t>{9007199254740992u, 1, 1}, std::vector<std::uint64_t>{0, 0, 0}),
            9007199254740992.0 / 3.0)
      << "summed in doubles, in order: 2^53 + 1 rounds back to 2^53";
  EXPECT_EQ(fatal_message([] { color_distance(std::vector<std::uint64_t>(21), std::vector<std::uint64_t>(24)); })
                .rfind("Arrays have different lengths: ", 0),
            0u);
}

// A portrait fingerprint with hash 0 and every colour 10.
const Fingerprint kPortrait{{}, std::vector<std::uint64_t>(24, 10)};

// Against kPortrait, whose colours are all 10, the colour distance of such an entry is |color -
// 10| and its score is that times the number of bits set in its hash. The default of 24 colours is
// three channels for eight strips.
ImportedHash entry(std::string name, std::string hash, std::uint64_t color, std::size_t colors = 24) {
  return {std::move(name), std::move(hash), std::vector<std::uint64_t>(colors, color)};
}

TEST(BestMatch, LowestScoreEarlierOnTies) {
  // A score is the hash distance times the colour distance, so a 0 in either factor makes it 0.
  // For example, AQIECBAgQIA has 8 bits set, and with colour 14 it scores 8 × 4 = 32. The scores
  // are small whole numbers, exact in a double, so they can be compared with EXPECT_EQ. In the
  // last case 16 characters decode to 12 bytes, of which the first eight are zero.
  const struct {
    const char* what;
    std::vector<ImportedHash> library;
    std::string name;
    double score;
  } cases[] = {
      {"an unrelated only entry still wins", {entry("far", "//////////8", 255)}, "far", 64 * 245.0},
      {"lower later score wins",
       {entry("a", "//////////8", 12), entry("b", "AQIECBAgQIA", 12)},  // 64 × 2, then 8 × 2
       "b",
       16.0},
      {"equal scores keep the earlier",
       {entry("a", "AQIECBAgQIA", 14), entry("b", "AQIECBAgQIA", 6)},  // 8 × 4 both
       "a",
       32.0},
      {"equal hash scores 0 however far the colours",
       {entry("close", "AQIECBAgQIA", 11), entry("same hash", "AAAAAAAAAAA", 200)},
       "same hash",
       0.0},
      {"equal colours score 0 however far the hash",
       {entry("close", "AQIECBAgQIA", 11), entry("same colours", "//////////8", 10)},
       "same colours",
       0.0},
      {"the first of several zero scores wins",
       {entry("first", "AAAAAAAAAAA", 99), entry("second", "//////////8", 10)},
       "first",
       0.0},
      {"an empty hash text is distance 0", {entry("a", "AQIECBAgQIA", 11), entry("empty", "", 90)}, "empty", 0.0},
      {"12 bytes compare on their first 8", {entry("a", "AQIECBAgQIA", 11), entry("long", "AAAAAAAAAAD/////", 90)}, "long",
       0.0},
  };
  for (const auto& c : cases) {
    const std::optional<PortraitMatch> match = best_match(c.library, entry_heroes(c.library), kPortrait);
    ASSERT_TRUE(match) << c.what;
    EXPECT_EQ(match->name, c.name) << c.what;
    EXPECT_EQ(match->score, c.score) << c.what;
  }
  // An empty library gives no match instead of an error.
  EXPECT_FALSE(best_match({}, {}, kPortrait));
}

TEST(BestMatch, FatalErrorsAtTheirEntry) {
  // A score of 0 cannot be beaten, yet the scan must not stop there: in the first, second and last
  // cases the fine entry already scores 0 and the bad one after it still has to be reported. "A"
  // is bad because one base64 character carries only 6 bits, less than a byte.
  const struct {
    const char* what;
    std::vector<ImportedHash> library;
    std::string message_start;
  } cases[] = {
      {"padding", {entry("a", "AAAAAAAAAAA", 10), entry("b", "AAAAAAAAAAA=", 10)}, "couldn't re-hash: "},
      {"wrong colour count after a fine entry",
       {entry("a", "AAAAAAAAAAA", 10), entry("b", "AAAAAAAAAAA", 10, 21)},
       "Arrays have different lengths: "},
      {"the hash is checked before the colour count", {entry("b", "AAAAAAAAAAA=", 10, 21)}, "couldn't re-hash: "},
      {"a bad entry after a zero score still ends the scan",
       {entry("a", "AAAAAAAAAAA", 10), entry("b", "A", 10)},
       "couldn't re-hash: "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fatal_message([&] { best_match(c.library, entry_heroes(c.library), kPortrait); }).rfind(c.message_start, 0), 0u) << c.what;
  }
}

// Hash texts with 0, 8 and 64 bits set.
constexpr const char* kNoBits = "AAAAAAAAAAA";
// Decodes to the bytes 1, 2, 4 and so on up to 128, one bit in each.
constexpr const char* kEightBits = "AQIECBAgQIA";
// Ends in 8, not /: only four bits of the eleventh character belong to the eight bytes, and the
// two left over must be zero.
constexpr const char* kAllBits = "//////////8";

TEST(BestMatch, RunnerUpIsTheBestEntryOfAnotherHero) {
  // "a.png" and "a-2.png" count as pictures of one hero, "a". The ratio is the winner's score
  // divided by the runner-up's, so 8 against 32 gives 0.25. When a new hero takes the lead, the
  // old leader's best score is kept for the runner-up: after 32 and 16 for "a", an 8 for "b"
  // leaves "a" with 16, not 32.
  const struct {
    const char* what;
    std::vector<ImportedHash> library;
    std::string hero;
    std::optional<RunnerUp> runner_up;
    std::optional<double> ratio;
  } cases[] = {
      {"a second picture of the winner is no runner-up",
       {entry("a.png", kEightBits, 11), entry("a-2.png", kEightBits, 12), entry("b.png", kEightBits, 14)},  // 8, 16, 32
       "a", RunnerUp{"b", 32.0}, 0.25},
      {"the runner-up may come before the winner", {entry("b.png", kEightBits, 14), entry("a.png", kEightBits, 11)}, "a",
       RunnerUp{"b", 32.0}, 0.25},
      {"a new winner of another hero makes the old one runner-up",
       {entry("a.png", kEightBits, 14), entry("a-2.png", kEightBits, 12), entry("b.png", kEightBits, 11)},  // 32, 16, 8
       "b", RunnerUp{"a", 16.0}, 0.5},
      {"every entry of one hero: no runner-up, no ratio", {entry("a.png", kEightBits, 11), entry("a-2.png", kEightBits, 12)},
       "a", std::nullopt, std::nullopt},
      {"an equal score of another hero gives 1", {entry("a.png", kEightBits, 11), entry("b.png", kEightBits, 9)}, "a",
       RunnerUp{"b", 8.0}, 1.0},
      {"0 / 0 counts as 1", {entry("a.png", kNoBits, 50), entry("b.png", kNoBits, 90)}, "a", RunnerUp{"b", 0.0}, 1.0},
      {"a winner of 0 against a runner-up above 0 gives 0", {entry("a.png", kNoBits, 50), entry("b.png", kEightBits, 11)},
       "a", RunnerUp{"b", 8.0}, 0.0},
  };
  for (const auto& c : cases) {
    const std::optional<PortraitMatch> match = best_match(c.library, entry_heroes(c.library), kPortrait);
    ASSERT_TRUE(match) << c.what;
    EXPECT_EQ(match->hero, c.hero) << c.what;
    EXPECT_EQ(match->runner_up.has_value(), c.runner_up.has_value()) << c.what;
    // Both must be present before either is read; a difference in presence has already been
    // reported above.
    if (match->runner_up && c.runner_up) {
      EXPECT_EQ(match->runner_up->hero, c.runner_up->hero) << c.what;
      EXPECT_EQ(match->runner_up->score, c.runner_up->score) << c.what;
    }
    // Compares optionals, so a missing ratio must be missing on both sides.
    EXPECT_EQ(match->ratio(), c.ratio) << c.what;
  }
}

TEST(BestMatch, Verdicts) {
  // A portrait whose strips differ (each channel spreads by 70), and entries
  // whose colours are all `offset` away from it.
  Fingerprint striped{{}, {}};
  // Strip values run from 20 to 90 in steps of 10, the same in the three channels. The spread of
  // 70 keeps the portrait from being taken for an empty box by its flatness.
  for (std::uint64_t strip = 0; strip < 8; ++strip) striped.avg_color.insert(striped.avg_color.end(), 3, 20 + 10 * strip);
  const auto shifted = [&](std::string name, std::string hash, std::uint64_t offset) {
    ImportedHash e{std::move(name), std::move(hash), striped.avg_color};
    // Moving every colour by the same amount makes the colour distance exactly `offset`.
    for (std::uint64_t& value : e.avg_color) value += offset;
    return e;
  };
  // A hash text with the first `count` bits set.
  const auto bits = [](unsigned count) {
    std::array<std::uint8_t, 8> bytes{};
    // Fills each byte from its lowest bit: 25 gives FF FF FF 01. The portrait's hash is zero, so
    // `count` is the hash distance; it must not exceed 64.
    for (unsigned i = 0; i < count; ++i) bytes[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
    return encode_hash_text(bytes);
  };
  // Each unsure case breaks one bound. 25 × 12 = 300 against 50 × 12 = 600 meets them all; 300
  // against 49 × 12 = 588 gives a ratio of about 0.51; 26 × 12 = 312 is over 300, though its ratio
  // against 768 is only 0.41. At 13 apart with an equal hash the score is 0, so only the colour
  // bound can refuse it. The last case is empty because of the winner's hero name, since the
  // striped portrait is not flat.
  const struct {
    const char* what;
    std::vector<ImportedHash> library;
    Verdict verdict;
  } cases[] = {
      {"every bound just met: 300, ratio 0.5, colours 12 apart",
       {shifted("x.png", bits(25), 12), shifted("y.png", bits(50), 12)}, Verdict::Sure},
      {"a ratio above 0.5", {shifted("x.png", bits(25), 12), shifted("y.png", bits(49), 12)}, Verdict::Unsure},
      {"a score above 300", {shifted("x.png", bits(26), 12), shifted("y.png", bits(64), 12)}, Verdict::Unsure},
      {"colours 13 apart with an equal hash (a greyed portrait)",
       {shifted("x.png", bits(0), 13), shifted("y.png", bits(64), 13)}, Verdict::Unsure},
      {"one hero only: the score and colours decide", {shifted("x.png", bits(2), 1), shifted("x-2.png", bits(9), 1)},
       Verdict::Sure},
      {"one hero only, colours 13 apart", {shifted("x.png", bits(2), 13)}, Verdict::Unsure},
      {"the empty box's own pictures", {shifted("empty-2.png", bits(0), 0), shifted("y.png", bits(64), 40)},
       Verdict::Empty},
  };
  for (const auto& c : cases) {
    const std::optional<PortraitMatch> match = best_match(c.library, entry_heroes(c.library), striped);
    ASSERT_TRUE(match) << c.what;
    EXPECT_EQ(verdict_text(match->verdict), verdict_text(c.verdict)) << c.what;
  }

  // Strips spread by 4 at most are an empty box, however sure the match.
  for (const std::uint64_t spread : {0u, 4u, 5u}) {
    Fingerprint flat{{}, std::vector<std::uint64_t>(24, 40)};
    // Index 22 is 7 × 3 + 1. One channel of one strip is enough to raise the spread.
    flat.avg_color[22] += spread;  // green of the last strip
    // Entry x equals the portrait in hash and colours and scores 0, while y is far off in both.
    // The match would be sure at any of these spreads, so only flatness can change the verdict.
    const std::vector<ImportedHash> sure_of_x{{"x.png", kNoBits, flat.avg_color},
                                              {"y.png", kAllBits, std::vector<std::uint64_t>(24, 200)}};
    EXPECT_EQ(best_match(sure_of_x, entry_heroes(sure_of_x), flat)->verdict, spread <= 4 ? Verdict::Empty : Verdict::Sure)
        << "spread " << spread;
  }
}

TEST(StripSpread, LargestSpreadOfOneChannel) {
  EXPECT_EQ(strip_spread(std::vector<std::uint64_t>{}), 0u);
  // The channels differ from each other, but neither strip differs from the other; only the second
  // kind of difference counts.
  EXPECT_EQ(strip_spread(std::vector<std::uint64_t>{0, 9, 0, 0, 9, 0}), 0u) << "a flat colour, however coloured";
  // Red 10, 14, 12 spreads by 4, green 20, 19, 18 by 2 and blue 30, 31, 30 by 1; the largest is
  // the result.
  EXPECT_EQ(strip_spread(std::vector<std::uint64_t>{10, 20, 30, 14, 19, 31, 12, 18, 30}), 4u);
  EXPECT_EQ(strip_spread(std::vector<std::uint64_t>{0, 0, 0, 255, 255, 255}), 255u);
}

TEST(MatchPortrait, LoadsTheLibraryOnEveryCall) {
  ScratchDirectory scratch;
  const Image portrait = testing::uniform(55, 39, {10, 10, 10, 255});
  // The reader is made before lib.json exists; the file is needed only once a match asks for it.
  LibraryReader library({"lib.json", std::nullopt});
  write_text("lib.json", one_entry_library("first"));
  // The library has 3 colours and the portrait 24.
  EXPECT_EQ(fatal_message([&] { match_portrait(portrait, 8, library); }).rfind("Arrays have different lengths", 0),
            0u);
  const std::string second = R"([{"name":"second","hash":"AAAAAAAAAAA","avg_color":[10,10,10,10,10,10,10,10,10,)"
                             R"(10,10,10,10,10,10,10,10,10,10,10,10,10,10,10]}])";
  // The same bytes twice, then one more space: the result must not depend on whether the library
  // was parsed again.
  for (const std::string& text : {second, second, second + " "}) {
    write_text("lib.json", text);
    const auto match = match_portrait(portrait, 8, library);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->name, "second");
    EXPECT_EQ(match->score, 0.0);
  }
  // Good entries from the last load must not hide that the file is now broken, nor, below, that it
  // is gone.
  write_text("lib.json", second + " x");
  EXPECT_EQ(fatal_message([&] { match_portrait(portrait, 8, library); }).rfind("Failed to deserialize: ", 0), 0u);
  std::filesystem::remove("lib.json");
  EXPECT_EQ(fatal_message([&] { match_portrait(portrait, 8, library); }).rfind("Failed to open file: lib.json", 0),
            0u);
}

TEST(LibraryReader, ParsesAgainOnlyWhenTheBytesChange) {
  ScratchDirectory scratch;
  LibraryReader library({"lib.json", std::nullopt});
  write_text("lib.json", one_entry_library("first"));
  // The address of an entry shows whether the list was rebuilt. It may dangle after a reload, so
  // it is not used once the file has changed.
  const ImportedHash* first = &library.load().at(0);
  EXPECT_EQ(first->name, "first");
  EXPECT_EQ(&library.load().at(0), first) << "the same bytes keep the entries";
  // "other" is as long as "first", so the file keeps its size and only its content tells of the
  // change.
  write_text("lib.json", one_entry_library("other"));
  EXPECT_EQ(library.load().at(0).name, "other");
  write_text("lib.json", "");
  // A new reader, because the risk lies in its initial state: if "nothing loaded yet" were held as
  // empty text, an empty file would look unchanged and pass as an empty library.
  LibraryReader fresh({"lib.json", std::nullopt});
  EXPECT_EQ(fatal_message([&] { fresh.load(); }).rfind("Failed to deserialize: ", 0), 0u)
      << "an empty file is parsed (and refused), not taken for the state before any load";
}

}  // namespace
}  // namespace pickscope
