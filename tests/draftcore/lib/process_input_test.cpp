#include "process_input.h"

#include <gtest/gtest.h>

#include "warning_capture.h"

#include <algorithm>

#include <string>
#include <vector>

namespace draftcore {
namespace {

// A draft whose one player hero lacks every win rate, once per name given.
std::string warning_draft(int team_size) {
  std::string team;
  // Two players give "P0","P1"; zero leaves the array empty.
  for (int i = 0; i < team_size; ++i) team += (i ? ",\"P" : "\"P") + std::to_string(i) + '"';
  return R"({"heroConfigs":[],"playerCurrentTeam":[)" + team +
         R"(],"enemyCurrentTeam":[],"playerRole":"ALL","sliders":[5,5,5,5,5,5,5,5,5,5,5,5,5],)"
         R"("winRateAgainst":{},"winRateWith":{},"soloWr":{},"defaultRequirements":[]})";
}

TEST(ProcessInput, StreamsWarningLinesInBoundedChunksThatEndAtLineEnds) {
  std::vector<std::string> chunks;
  const std::string output =
      process_input(warning_draft(300), [&](std::string_view chunk) { chunks.emplace_back(chunk); });
  ASSERT_NE(output, kParseFailure);

  std::string all;
  for (const std::string& chunk : chunks) {
    // A chunk may overshoot the flush size, but by less than 200 bytes.
    EXPECT_LT(chunk.size(), WarningLog::kFlushSize + 200);
    EXPECT_EQ(chunk.back(), '\n');
    all += chunk;
  }
  EXPECT_GT(chunks.size(), 1u);
  // 300 solo lines and 300 x 299 pair lines, the first as the lookups go.
  EXPECT_EQ(all.rfind("Failed to find solo win rates for P0, is there a new hero?\n", 0), 0u);
  // Pairs are ordered, so 300 + 89,700 = 90,000 lines.
  EXPECT_EQ(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')), 300u + 300u * 299u);
}

TEST(ProcessInput, AMalformedDraftGivesPickerfailureAndOneLine) {
  std::string diagnostics;
  DocumentText text;
  // Starting from a wide result proves that a failing call resets the flag too.
  text.utf16_room = u"stale";
  text.size = text.utf16_room.size();
  text.wide = true;
  process_input("{}", [&](std::string_view chunk) { diagnostics += chunk; }, text);
  EXPECT_FALSE(text.wide);
  EXPECT_EQ(text.ascii(), kParseFailure);
  // Column 2 is the closing brace, where the field is found missing.
  EXPECT_EQ(diagnostics, "Failed to parse the draft input: missing field `heroConfigs` at line 1 column 2\n");
}

TEST(ProcessInput, ResultEncodingFollowsTheText) {
  const std::string draft = warning_draft(0);
  DocumentText text;
  process_input(draft, [](std::string_view) {}, text);
  EXPECT_FALSE(text.wide);
  EXPECT_EQ(text.ascii(), process_input(draft, [](std::string_view) {}));
}

// A result longer than the bound is refused, however it got long; a result
// of exactly the bound is the same text as ever. The warning lines of the
// lookups made before the refusal are still handed on.
TEST(ProcessInput, AResultLongerThanTheBoundIsRefused) {
  const std::string draft = warning_draft(40);
  DocumentText whole;
  process_input(draft, [](std::string_view) {}, whole);
  ASSERT_FALSE(whole.wide);

  DocumentText bounded;
  process_input(draft, [](std::string_view) {}, bounded, whole.size);
  EXPECT_EQ(bounded.ascii(), whole.ascii());

  std::string diagnostics;
  DocumentText refused;
  EXPECT_THROW(process_input(draft, [&](std::string_view chunk) { diagnostics += chunk; }, refused, whole.size - 1),
               ResultTooLong);
  EXPECT_EQ(static_cast<std::size_t>(std::count(diagnostics.begin(), diagnostics.end(), '\n')), 40u + 40u * 39u);

  // Refused while the candidate's reasons are made.
  std::string with_candidate = warning_draft(40);
  with_candidate.replace(with_candidate.find("[]"), 2,
                         R"([{"name":"C","directCounters":[],"providesToTeam":[],"requiresFromTeam":[],)"
                         R"("requiresFromEnemy":[],"farmRequirement":1,"powerCurve":[9,9,9,9]}])");
  diagnostics.clear();
  EXPECT_THROW(process_input(with_candidate, [&](std::string_view chunk) { diagnostics += chunk; }, refused, 1),
               ResultTooLong);
  EXPECT_GE(static_cast<std::size_t>(std::count(diagnostics.begin(), diagnostics.end(), '\n')), 40u + 40u * 39u);
}

// evaluate_draft is processInput without its failure line: a host that
// reads the error itself gets the reader's fields, and nothing is written.
TEST(EvaluateDraft, AMalformedDraftGivesTheReadersErrorAndWritesNothing) {
  std::string diagnostics;
  DocumentText text;
  const std::optional<InputError> error =
      evaluate_draft(R"({"heroConfigs": [{"name": 1}]})", [&](std::string_view chunk) { diagnostics += chunk; }, text);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->reason(), "invalid type: integer `1`, expected a string");
  EXPECT_EQ(error->path(), "heroConfigs[0].name");
  EXPECT_EQ(error->offset(), 26u);
  EXPECT_EQ(diagnostics, "");
  EXPECT_EQ(text.size, 0u);
  EXPECT_EQ(parse_failure_line(*error),
            "Failed to parse the draft input: invalid type: integer `1`, expected a string at line 1 column 27\n");
}

TEST(EvaluateDraft, GivesTheDocumentAndTheLinesProcessInputGives) {
  const std::string draft = warning_draft(30);
  std::string lines;
  DocumentText text;
  EXPECT_FALSE(evaluate_draft(draft, [&](std::string_view chunk) { lines += chunk; }, text).has_value());
  std::string expected_lines;
  EXPECT_EQ(text.ascii(), process_input(draft, [&](std::string_view chunk) { expected_lines += chunk; }));
  EXPECT_EQ(lines, expected_lines);
}

TEST(WarningCapture, KeepsTheFirstThousandLinesAndCountsAll) {
  WarningCapture capture;
  std::string chunk;
  for (int i = 0; i < 1500; ++i) {
    chunk += "line " + std::to_string(i) + "\n";
    if (chunk.size() > 700) {  // chunks of whole lines, as the log hands them on
      capture.add(chunk);
      chunk.clear();
    }
  }
  capture.add(chunk);
  ASSERT_EQ(capture.lines().size(), WarningCapture::kKeptLines);
  EXPECT_EQ(capture.lines().front(), "line 0");
  EXPECT_EQ(capture.lines().back(), "line 999");
  EXPECT_EQ(capture.total(), 1500u);
}

// The lines kept are always the first ones: once one is left out for the
// bytes, the shorter ones after it are left out too.
TEST(WarningCapture, KeepsNoMoreThanItsBytesOfLines) {
  WarningCapture capture;
  const std::string long_line(WarningCapture::kKeptBytes / 2 + 1, 'x');
  capture.add("short\n" + long_line + "\n" + long_line + "\nshort\n");
  capture.add("short\n");
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_EQ(capture.lines()[0], "short");
  EXPECT_EQ(capture.lines()[1], long_line);
  EXPECT_EQ(capture.total(), 5u);
}

}  // namespace
}  // namespace draftcore
