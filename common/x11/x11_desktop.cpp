#include "x11_desktop.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace x11 {
namespace {

std::string connection_error_text(int code) {
  switch (code) {
    case XCB_CONN_ERROR: return "the connection failed or broke";
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "an extension is not supported";
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED: return "a request was too long";
    case XCB_CONN_CLOSED_PARSE_ERR: return "the display name is malformed";
    case XCB_CONN_CLOSED_INVALID_SCREEN: return "the display has no such screen";
    default: return "connection error " + std::to_string(code);
  }
}

// A property's type and its first bytes.
struct PropertyValue {
  xcb_atom_t type = XCB_ATOM_NONE;
  std::string bytes;
  bool complete = true;  // false when the property is longer than was asked for
};

// Nothing when the window has no such property or is gone.
std::optional<PropertyValue> read_property(const Display& display, xcb_window_t window,
                                           xcb_atom_t property, std::uint32_t max_bytes) {
  xcb_connection_t* c = display.connection();
  const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, max_bytes / 4 + 1),
      nullptr));
  if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
  const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
  return PropertyValue{reply->type, std::string(data, length), reply->bytes_after == 0};
}

// ICCCM's STRING type is Latin-1.
std::string latin1_to_utf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      utf8 += byte;
    } else {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

struct TitleAtoms {
  xcb_atom_t net_wm_name = XCB_ATOM_NONE;
};

bool has_title(const Display& display, xcb_window_t window, std::string_view title, const TitleAtoms& atoms) {
  // A title longer than the one looked for cannot match, so no more is read.
  // (Latin-1 never gets shorter as UTF-8.)
  const auto wanted = static_cast<std::uint32_t>(title.size());
  if (atoms.net_wm_name != XCB_ATOM_NONE) {
    if (const auto name = read_property(display, window, atoms.net_wm_name, wanted)) {
      return name->complete && name->bytes == title;
    }
  }
  const auto name = read_property(display, window, XCB_ATOM_WM_NAME, wanted);
  if (!name || !name->complete) return false;
  // COMPOUND_TEXT and the like are compared as they are: in ASCII they agree.
  return (name->type == XCB_ATOM_STRING ? latin1_to_utf8(name->bytes) : name->bytes) == title;
}

// The window manager's clients, topmost first; none without a window manager.
std::vector<xcb_window_t> managed_windows_topmost_first(const Display& display) {
  const xcb_atom_t stacking = existing_atom(display, "_NET_CLIENT_LIST_STACKING");
  if (stacking == XCB_ATOM_NONE) return {};
  constexpr std::uint32_t kMaxBytes = 1u << 20;
  const auto list = read_property(display, display.screen().root, stacking, kMaxBytes);
  if (!list || list->type != XCB_ATOM_WINDOW) return {};
  std::vector<xcb_window_t> windows(list->bytes.size() / sizeof(xcb_window_t));
  std::memcpy(windows.data(), list->bytes.data(), windows.size() * sizeof(xcb_window_t));
  std::reverse(windows.begin(), windows.end());  // the list runs bottom to top
  return windows;
}

std::vector<xcb_window_t> root_children_topmost_first(const Display& display) {
  xcb_connection_t* c = display.connection();
  const Owned<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(c, xcb_query_tree(c, display.screen().root), nullptr));
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  std::vector<xcb_window_t> windows(children, children + xcb_query_tree_children_length(tree.get()));
  std::reverse(windows.begin(), windows.end());  // the tree lists them bottom to top
  return windows;
}

// A standard stream the program was started without (closed) would lend its
// number to the connection, and what the program writes there would go to
// the X server as requests. Such a stream is held by /dev/null opened for
// reading only, so that writing to it fails as writing to a closed one does.
void hold_closed_standard_streams() {
  for (int stream = 0; stream <= 2; ++stream) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number, which is `stream`: the ones below are open.
    const int held = open("/dev/null", O_RDONLY);
    if (held >= 0 && held != stream) close(held);
  }
}

// Throws when the connection broke: a lookup that found nothing because
// no reply came must not pass for a window that does not exist.
void check_connection(const Display& display) {
  if (xcb_connection_has_error(display.connection()) != 0) {
    throw std::runtime_error(describe_failure(display, nullptr));
  }
}

}  // namespace

Display::Display() {
  hold_closed_standard_streams();
  int screen_number = 0;
  connection_ = xcb_connect(nullptr, &screen_number);
  if (const int code = xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    const char* name = std::getenv("DISPLAY");
    throw std::runtime_error("cannot open the X display " +
                             (name && *name ? "\"" + std::string(name) + "\"" : std::string("(DISPLAY is not set)")) +
                             ": " + connection_error_text(code));
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  screen_ = screens.data;
}

Display::~Display() { xcb_disconnect(connection_); }

std::string describe_error(const xcb_generic_error_t& error) {
  static constexpr std::array<const char*, 18> kNames = {
      "", "BadRequest", "BadValue", "BadWindow", "BadPixmap", "BadAtom", "BadCursor", "BadFont",
      "BadMatch", "BadDrawable", "BadAccess", "BadAlloc", "BadColormap", "BadGContext", "BadIDChoice",
      "BadName", "BadLength", "BadImplementation"};
  const int code = error.error_code;
  const std::string name = code > 0 && code < static_cast<int>(kNames.size()) ? kNames[code] : "X error";
  std::string text = name + " (" + std::to_string(code) + ")";
  // The usual cause: the window closed meanwhile.
  if (code == XCB_WINDOW) text += ": no such window";
  if (code == XCB_DRAWABLE) text += ": no such window or pixmap";
  return text;
}

std::string describe_failure(const Display& display, const xcb_generic_error_t* error) {
  if (error != nullptr) return describe_error(*error);
  const int code = xcb_connection_has_error(display.connection());
  return "lost the connection to the X display: " + connection_error_text(code == 0 ? int{XCB_CONN_ERROR} : code);
}

xcb_atom_t existing_atom(const Display& display, std::string_view name) {
  xcb_connection_t* c = display.connection();
  const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<xcb_window_t> find_window(const Display& display, std::string_view title) {
  const TitleAtoms atoms{existing_atom(display, "_NET_WM_NAME")};
  for (const auto& candidates : {managed_windows_topmost_first(display), root_children_topmost_first(display)}) {
    for (const xcb_window_t window : candidates) {
      if (has_title(display, window, title, atoms)) return window;
    }
  }
  check_connection(display);
  return std::nullopt;
}

std::optional<Geometry> window_geometry(const Display& display, xcb_window_t window) {
  xcb_connection_t* c = display.connection();
  const xcb_get_geometry_cookie_t size = xcb_get_geometry(c, window);
  const xcb_translate_coordinates_cookie_t origin =
      xcb_translate_coordinates(c, window, display.screen().root, 0, 0);
  const Owned<xcb_get_geometry_reply_t> size_reply(xcb_get_geometry_reply(c, size, nullptr));
  const Owned<xcb_translate_coordinates_reply_t> origin_reply(xcb_translate_coordinates_reply(c, origin, nullptr));
  if (!size_reply || !origin_reply) {
    check_connection(display);
    return std::nullopt;
  }
  return Geometry{origin_reply->dst_x, origin_reply->dst_y, size_reply->width, size_reply->height};
}

FrameExtents frame_extents(const Display& display, xcb_window_t window) {
  const xcb_atom_t atom = existing_atom(display, "_NET_FRAME_EXTENTS");
  if (atom == XCB_ATOM_NONE) return {};
  constexpr std::uint32_t kBytes = 4 * sizeof(std::uint32_t);
  const auto extents = read_property(display, window, atom, kBytes);
  if (!extents || extents->type != XCB_ATOM_CARDINAL || extents->bytes.size() < kBytes) return {};
  std::uint32_t values[4];
  std::memcpy(values, extents->bytes.data(), kBytes);
  return {values[0], values[1], values[2], values[3]};
}

}  // namespace x11
