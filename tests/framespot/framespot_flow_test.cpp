// framespot's shared flow with a made-up platform: which line each outcome
// prints, and the fatal faults.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "framespot.h"

namespace {

using framespot::Probe;

// What one run left behind. The status starts at -1, so a value of 0 must have come from the run
// itself.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  int probes = 0;
};

// Runs framespot with this many arguments, the probe giving `probe`.
Outcome run_with(std::size_t arguments, std::function<Probe()> probe, std::optional<std::size_t> invalid = {},
             bool output_fails = false) {
  Outcome result;
  framespot::Platform platform;
  platform.argument_count = arguments;
  platform.invalid_argument = invalid;
  // The callbacks hold references to locals and parameters of this function, which is enough
  // because run returns before they go away. Counting comes before the call, so a probe that
  // throws is counted as well.
  platform.probe_first_argument = [&] {
    ++result.probes;
    return probe();
  };
  // An empty optional means the write succeeded; a string is the reason it failed, and the text is
  // then not recorded.
  platform.write_output = [&](std::string_view text) -> std::optional<std::string> {
    if (output_fails) return "No space left on device";
    result.out += text;
    return std::nullopt;
  };
  platform.write_error = [&](std::string_view text) { result.err += text; };
  result.status = framespot::run(platform);
  return result;
}

// Takes edges, whereas the printed line holds position and size: left -40 and right 260 print as
// -40 and width 300.
Probe found(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return framespot::ScreenRect{left, top, right, bottom};
}

struct OutcomeCase {
  const char* name;
  Probe probe;
  const char* line;
};

class OutcomeTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(OutcomeTest, PrintsOneLineWithStatusZero) {
  const Outcome run = run_with(1, [&] { return GetParam().probe; });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, GetParam().line);
  EXPECT_EQ(run.err, "");
}

// With these limits the width is 2^32 - 1, which wraps to -1, and the height from -1 to the
// maximum is 2^31, which wraps to -2147483648.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeTest,
    testing::Values(OutcomeCase{"NotFound", framespot::WindowNotFound{}, "Window not found\n"},
                    OutcomeCase{"NoDimensions", framespot::NoDimensions{}, "Error getting window dimensions\n"},
                    OutcomeCase{"AtTheOrigin", found(0, 0, 1920, 1080), "[0,0,1920,1080]\n"},
                    OutcomeCase{"LeftOfAndAboveTheOrigin", found(-40, -30, 260, 170), "[-40,-30,300,200]\n"},
                    // The differences wrap in 32 bits.
                    OutcomeCase{"WrappingDifferences", found(kMin, -1, kMax, kMax), "[-2147483648,-1,-1,-2147483648]\n"}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(FramespotFlowTest, WithoutATitlePrintsTheUsageAndLooksNothingUp) {
  const Outcome run = run_with(0, [] { return Probe{framespot::WindowNotFound{}}; });
  EXPECT_EQ(run.status, 0);
  // Usage goes to standard output with status 0, so a missing title is not treated as a fault.
  EXPECT_EQ(run.out, "Usage: wintool <window_name>\n");
  EXPECT_EQ(run.probes, 0);
}

TEST(FramespotFlowTest, AnArgumentThatIsNotUnicodeIsFatal) {
  // The probe would succeed here, so its count of zero shows that the argument check comes first,
  // even though the bad argument is not the first one.
  const Outcome run = run_with(3, [] { return found(0, 0, 1, 1); }, 2);
  EXPECT_EQ(run.status, framespot::kFatalExitStatus);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "framespot: argument 2 is not valid Unicode\n");
  EXPECT_EQ(run.probes, 0);
}

TEST(FramespotFlowTest, AFailedWriteIsFatal) {
  const Outcome run = run_with(1, [] { return found(0, 0, 1, 1); }, {}, true);
  EXPECT_EQ(run.status, framespot::kFatalExitStatus);
  EXPECT_EQ(run.err, "framespot: failed to write to standard output: No space left on device\n");
}

TEST(FramespotFlowTest, AFaultOfTheWindowSystemIsFatal) {
  // The return type must be spelled out: a lambda that only throws would deduce void and not
  // convert to std::function<Probe()>. The exception's text becomes the error line after the
  // program's prefix.
  const Outcome run = run_with(1, []() -> Probe { throw std::runtime_error("cannot open the X display \":9\""); });
  EXPECT_EQ(run.status, framespot::kFatalExitStatus);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "framespot: cannot open the X display \":9\"\n");
}

}  // namespace
