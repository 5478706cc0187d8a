// framespot's flow and output, shared by its platform units: prints the screen
// rectangle of the top-level window whose title is the first argument, as one
// line [x,y,width,height]. Every outcome goes to standard output with exit
// status 0; only an argument that is not valid Unicode or a failed write to
// standard output is fatal (status 101).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace framespot {

inline constexpr int kFatalExitStatus = 101;

// A window's outer frame in screen coordinates, edges as the platform reports them.
struct ScreenRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct WindowNotFound {};
struct NoDimensions {};  // found, but its rectangle could not be read

// What looking a title up gave.
using Probe = std::variant<WindowNotFound, NoDimensions, ScreenRect>;

// The line printed for a probe: "[x,y,width,height]\n", the differences
// wrapping in 32 bits, or the not-found or error line.
std::string outcome_line(const Probe& probe);

// What a platform unit hands to `run`.
struct Platform {
  std::size_t argument_count = 0;  // after the program name
  // The position (1 = the first after the program name) of an argument that
  // is not valid Unicode, if any.
  std::optional<std::size_t> invalid_argument;
  // Looks the window titled by the first argument up. May throw
  // std::runtime_error for a fault of its own, which is fatal.
  std::function<Probe()> probe_first_argument;
  // Writes all of the text to standard output; on failure, the error's description.
  std::function<std::optional<std::string>(std::string_view)> write_output;
  std::function<void(std::string_view)> write_error;
};

// The whole program; returns the exit status.
int run(const Platform& platform);

}  // namespace framespot
