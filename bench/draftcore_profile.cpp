// Runs the engine on one draft file a number of times, for profilers: under
// callgrind, `--toggle-collect='draftcore::process_input*'` counts the
// engine's own instructions, without reading the file or starting up.
//
// Usage: draftcore-profile DRAFT.json [CALLS]
//        draftcore-profile --phases DRAFT.json [CALLS]
// Writes the result's length and encoding once, to check the run. With
// --phases, each call is timed stage by stage (reading, scoring, writing,
// freeing) and the medians are printed.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "evaluation/evaluate.h"
#include "factors/factor_table.h"
#include "input/parse.h"
#include "process_input.h"

namespace {

constexpr std::array<const char*, 4> kPhases{"reading", "scoring", "writing", "freeing"};
using Clock = std::chrono::steady_clock;
using PhaseTimes = std::array<std::vector<double>, kPhases.size()>;  // microseconds, call by call

double microseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

// One call as process_input makes it, its phases' times added to `times`;
// the reason a draft that does not parse is refused, else nothing.
std::string timed_call(const std::string& text, draftcore::DocumentText& out, PhaseTimes& times) {
  const Clock::time_point start = Clock::now();
  Clock::time_point read, scored, written;
  {
    auto parsed = draftcore::parse_input(text);
    read = Clock::now();
    if (const auto* error = std::get_if<draftcore::InputError>(&parsed)) return error->description();
    draftcore::WarningLog log;
    const draftcore::EvaluationDocument document =
        draftcore::evaluate(std::get<draftcore::InputPayload>(parsed), draftcore::factor_table(), log);
    scored = Clock::now();
    draftcore::write_document(document, out);
    written = Clock::now();
  }
  const Clock::time_point freed = Clock::now();
  const Clock::time_point marks[] = {start, read, scored, written, freed};
  for (std::size_t phase = 0; phase < kPhases.size(); ++phase)
    times[phase].push_back(microseconds(marks[phase], marks[phase + 1]));
  return {};
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const auto take_flag = [&](std::string_view flag) {
    const auto at = std::find(args.begin(), args.end(), flag);
    if (at == args.end()) return false;
    args.erase(at);
    return true;
  };
  const bool help = take_flag("--help");
  const bool phases = take_flag("--phases");
  if (help || args.empty() || args.size() > 2) {
    std::fprintf(help ? stdout : stderr,
                 "usage: draftcore-profile DRAFT.json [CALLS]\n"
                 "       draftcore-profile --phases DRAFT.json [CALLS]\n");
    return help ? 0 : 2;
  }
  const std::string path(args[0]);
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "draftcore-profile: cannot read %s\n", path.c_str());
    return 1;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string text = bytes.str();
  const int calls = args.size() == 2 ? std::atoi(std::string(args[1]).c_str()) : 1;
  if (calls < 1) {
    std::fprintf(stderr, "draftcore-profile: CALLS must be a whole number of at least 1\n");
    return 2;
  }

  draftcore::DocumentText out;
  if (!phases) {
    const auto ignore = [](std::string_view) {};
    for (int i = 0; i < calls; ++i) draftcore::process_input(text, ignore, out);
  } else {
    PhaseTimes times;
    for (int i = 0; i < calls; ++i) {
      if (const std::string error = timed_call(text, out, times); !error.empty()) {
        std::fprintf(stderr, "draftcore-profile: %s is not a draft: %s\n", path.c_str(), error.c_str());
        return 1;
      }
    }
    for (std::size_t phase = 0; phase < kPhases.size(); ++phase)
      std::printf("%-8s %8.1f us (median of %d calls)\n", kPhases[phase], median(times[phase]), calls);
  }
  std::printf("%d calls; result: %zu %s\n", calls, out.size, out.wide ? "UTF-16 code units" : "ASCII bytes");
  return 0;
}
