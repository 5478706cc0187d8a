/*
 * Decides what the program prints and which exit status it returns, reaching the system only
 * through the functions in Platform. `run` rejects an invalid argument first, then handles a
 * missing one, and only then probes for the window. The probe's outcome becomes one line for
 * `print`, while faults end in `fail`.
 */
#include "framespot.h"

#include <exception>

namespace framespot {
namespace {

// The subtraction wraps in 32 bits, as an extreme rectangle needs.
std::int32_t wrapping_difference(std::int32_t a, std::int32_t b) {
  // Signed overflow would be undefined, so the subtraction is done unsigned: 2147483647 minus -1
  // gives -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::string rectangle_line(const ScreenRect& rect) {
  const std::int32_t values[] = {rect.left, rect.top, wrapping_difference(rect.right, rect.left),
                                 wrapping_difference(rect.bottom, rect.top)};
  std::string line = "[";
  for (const std::int32_t value : values) {
    // Before the first value the line holds just the bracket, so no comma is added: edges 10, 20,
    // 110, 70 give [10,20,100,50].
    if (line.size() > 1) line += ',';
    line += std::to_string(value);
  }
  return line + "]\n";
}

// A fatal fault: the message on standard error, status 101.
int fail(const Platform& platform, std::string_view message) {
  platform.write_error("framespot: " + std::string(message) + "\n");
  return kFatalExitStatus;
}

int print(const Platform& platform, std::string_view line) {
  if (const auto error = platform.write_output(line)) {
    return fail(platform, "failed to write to standard output: " + *error);
  }
  return 0;
}

}  // namespace

std::string outcome_line(const Probe& probe) {
  if (std::holds_alternative<WindowNotFound>(probe)) return "Window not found\n";
  if (std::holds_alternative<NoDimensions>(probe)) return "Error getting window dimensions\n";
  return rectangle_line(std::get<ScreenRect>(probe));
}

int run(const Platform& platform) {
  if (platform.invalid_argument) {
    return fail(platform, "argument " + std::to_string(*platform.invalid_argument) + " is not valid Unicode");
  }
  if (platform.argument_count < 1) return print(platform, "Usage: wintool <window_name>\n");
  std::string line;
  try {
    line = outcome_line(platform.probe_first_argument());
  } catch (const std::exception& error) {
    // An exception from the probe ends here as status 101, with nothing written to standard
    // output.
    return fail(platform, error.what());
  }
  return print(platform, line);
}

}  // namespace framespot
