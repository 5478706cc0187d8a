// framespot on an X11 desktop: the title is the argument's UTF-8 text, looked
// up as pickscope looks the game window up (x11::find_window). Like
// GetWindowRect's outer frame, the rectangle is the window's own, at its root
// position, widened by the frame the window manager announces around it.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "framespot.h"
#include "utf8.h"
#include "x11_desktop.h"

namespace {

std::optional<std::string> write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

framespot::Probe probe(const char* title) {
  const x11::Display display;
  const std::optional<xcb_window_t> window = x11::find_window(display, title);
  if (!window) return framespot::WindowNotFound{};
  const std::optional<x11::Geometry> geometry = x11::window_geometry(display, *window);
  if (!geometry) return framespot::NoDimensions{};
  const x11::FrameExtents frame = x11::frame_extents(display, *window);
  const auto edge = [](std::int64_t value) { return static_cast<std::int32_t>(value); };
  return framespot::ScreenRect{edge(std::int64_t{geometry->x} - frame.left), edge(std::int64_t{geometry->y} - frame.top),
                               edge(std::int64_t{geometry->x} + geometry->width + frame.right),
                               edge(std::int64_t{geometry->y} + geometry->height + frame.bottom)};
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard output is then a failed write, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  framespot::Platform platform;
  platform.argument_count = static_cast<std::size_t>(argc > 0 ? argc - 1 : 0);
  for (int i = 1; i < argc && !platform.invalid_argument; ++i) {
    if (!pickscope::is_valid_utf8(argv[i])) platform.invalid_argument = static_cast<std::size_t>(i);
  }
  platform.probe_first_argument = [&] { return probe(argv[1]); };
  platform.write_output = [](std::string_view text) { return write_all(STDOUT_FILENO, text); };
  platform.write_error = [](std::string_view text) { write_all(STDERR_FILENO, text); };
  return framespot::run(platform);
}
