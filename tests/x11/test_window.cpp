/*
 * Puts a picture into a pixmap and makes that pixmap the background of a real X11 window. The
 * constructor connects, builds the background, creates the window, sets its title and position
 * hints, maps it and waits until the server reports it mapped; show() builds another background
 * and swaps it in. Both finish with a round trip, so the server has handled the painting requests
 * when they return. Native carries the connection, screen and size from the constructor to show(),
 * whose new pixmap must fit the same window.
 */
#include "lib/test_window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace testwindow {

// The size is kept because show() must build a pixmap as large as the window: the server tiles a
// smaller background, which would repeat the picture.
struct TestWindow::Native {
  xcb_connection_t* connection = nullptr;
  xcb_window_t window = XCB_NONE;
  int screen_number = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

namespace {

// XCB hands out replies and events as malloc'ed blocks that the caller releases with free(), so
// the default deleter of unique_ptr would be wrong for them.
struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
  // The 0 is only_if_exists: the server creates an atom it does not know yet instead of answering
  // with none. Waiting for the reply costs a round trip per name.
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
  if (!reply) throw std::runtime_error("cannot intern " + name);
  return reply->atom;
}

void set_text(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::string& text) {
  // In format 8 the length counts bytes, so the text goes out without a terminating null.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8, static_cast<std::uint32_t>(text.size()),
                      text.data());
}

// The title in Latin-1, as ICCCM's STRING type wants it.
std::string to_latin1(const std::string& utf8) {
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass the ASCII test below.
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      latin1 += static_cast<char>(byte);
    } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
      // The lead byte gives the top two bits and the next byte the lower six, and ++i consumes
      // that second byte. "é" is C3 A9: 0x03 << 6 is 0xC0, A9 & 0x3F is 0x29, together 0xE9.
      latin1 += static_cast<char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      // Reached by characters above U+00FF, whose lead byte is 0xC4 or more, by a stray
      // continuation byte and by a lead byte that ends the text.
      throw std::runtime_error("the title is not Latin-1: " + utf8);
    }
  }
  return latin1;
}

// The picture in the server's 32-bit pixel layout (0x00RRGGBB, the default
// visual of Xvfb and of every desktop at depth 24), `rows` rows from `top`.
std::vector<std::uint8_t> server_pixels(const xcb_setup_t* setup, const pickscope::Image& picture, std::uint32_t top,
                                        std::uint32_t rows) {
  std::vector<std::uint8_t> data(std::size_t{picture.width} * rows * 4);
  // The server states the byte order it expects for image data; it need not be the order of this
  // machine.
  const bool msb_first = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  for (std::size_t i = 0; i < std::size_t{picture.width} * rows; ++i) {
    const std::uint8_t* in = picture.rgba.data() + (std::size_t{top} * picture.width) * 4 + i * 4;
    const std::uint8_t bytes[4] = {in[2], in[1], in[0], 0};  // B, G, R, unused: least significant first
    for (int b = 0; b < 4; ++b) data[i * 4 + b] = bytes[msb_first ? 3 - b : b];
  }
  return data;
}

const xcb_screen_t& screen_at(xcb_connection_t* c, int number) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
  // Screen records vary in length, so they cannot be indexed as an array. The number must be below
  // the screen count; the record belongs to the connection and is valid as long as it is open.
  for (int i = 0; i < number; ++i) xcb_screen_next(&screens);
  return *screens.data;
}

// A pixmap of the window's size: black, with the picture at the origin.
xcb_pixmap_t background_of(xcb_connection_t* c, const xcb_screen_t& screen, std::uint32_t width, std::uint32_t height,
                           const pickscope::Image& picture) {
  const xcb_pixmap_t background = xcb_generate_id(c);
  // The depth must equal that of the window, or the server refuses the pixmap as its background.
  xcb_create_pixmap(c, screen.root_depth, background, screen.root, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::uint32_t black = screen.black_pixel;
  xcb_create_gc(c, gc, background, XCB_GC_FOREGROUND, &black);
  const xcb_rectangle_t all{0, 0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
  // A new pixmap has undefined contents, so the whole area is filled before the picture goes on
  // top.
  xcb_poly_fill_rectangle(c, background, gc, 1, &all);
  // XCB gives the limit in units of 4 bytes; the 64 bytes taken off leave room for the request's
  // header. With 65535 units and a picture 1920 wide, 262076 / 7680 gives bands of 34 rows, so 200
  // rows go out as five bands of 34 and one of 30.
  const std::uint32_t max_bytes = xcb_get_maximum_request_length(c) * 4 - 64;
  // A width of 0 must not reach the division, and a band of 0 rows would keep the loop below from
  // advancing.
  const std::uint32_t band = picture.width == 0 ? 1 : std::max<std::uint32_t>(1, max_bytes / (picture.width * 4));
  for (std::uint32_t top = 0; top < picture.height; top += band) {
    const std::uint32_t rows = std::min(band, picture.height - top);
    const std::vector<std::uint8_t> data = server_pixels(xcb_get_setup(c), picture, top, rows);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, background, gc, static_cast<std::uint16_t>(picture.width),
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, screen.root_depth,
                  static_cast<std::uint32_t>(data.size()), data.data());
  }
  xcb_free_gc(c, gc);
  // The caller owns the pixmap and frees it once the window has it as its background.
  return background;
}

// A round trip: everything sent before it, the painting included, is done.
void sync(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

// Blocks until the window is mapped and drops the other events it meets. The window must have
// selected StructureNotify before it is mapped, or the event never comes.
void wait_for_map(xcb_connection_t* c, xcb_window_t window) {
  while (true) {
    const std::unique_ptr<xcb_generic_event_t, FreeDeleter> event(xcb_wait_for_event(c));
    if (!event) throw std::runtime_error("the X connection broke");
    // The top bit of response_type marks events sent by another client, so it is masked off before
    // the comparison.
    if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
        reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window == window) {
      return;
    }
  }
}

}  // namespace

TestWindow::TestWindow(const TestWindowOptions& options) : native_(std::make_unique<Native>()) {
  Native& n = *native_;
  n.connection = xcb_connect(nullptr, &n.screen_number);
  // xcb_connect reports failure through the connection object, not by a null pointer, and even a
  // failed one must be disconnected. The destructor does not run when the constructor throws,
  // hence the call here.
  if (xcb_connection_has_error(n.connection)) {
    xcb_disconnect(n.connection);
    throw std::runtime_error("cannot open the X display");
  }
  xcb_connection_t* c = n.connection;
  const xcb_screen_t& screen = screen_at(c, n.screen_number);
  n.width = options.width;
  n.height = options.height;
  const auto width = static_cast<std::uint16_t>(n.width);
  const auto height = static_cast<std::uint16_t>(n.height);
  const xcb_pixmap_t background = background_of(c, screen, n.width, n.height, options.picture);

  n.window = xcb_generate_id(c);
  // The values must stand in the order of their mask bits, lowest first: background pixmap, then
  // event mask.
  const std::uint32_t values[] = {background, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(c, screen.root_depth, n.window, screen.root, static_cast<std::int16_t>(options.x),
                    static_cast<std::int16_t>(options.y), width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen.root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
  xcb_free_pixmap(c, background);  // the window keeps it

  if (options.legacy_name_only) {
    set_text(c, n.window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, to_latin1(options.title));
  } else {
    set_text(c, n.window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), options.title);
  }
  // Where the test put it, so that a window manager keeps it there: user
  // position and size in WM_NORMAL_HINTS.
  std::uint32_t hints[18] = {1 | 2, static_cast<std::uint32_t>(options.x), static_cast<std::uint32_t>(options.y),
                             width, height};
  // In format 32 the 18 counts 32-bit fields, not bytes; those after the fifth stay zero. The
  // hints are set before mapping because a window manager reads them when it places the window.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, n.window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                      hints);
  xcb_map_window(c, n.window);
  // Waiting for an event does not send buffered requests, so without the flush the map request
  // could stay here and the wait would never end.
  xcb_flush(c);
  wait_for_map(c, n.window);
  sync(c);
}

// Closing the connection destroys the window.
TestWindow::~TestWindow() { xcb_disconnect(native_->connection); }

std::uintptr_t TestWindow::handle() const { return native_->window; }

void TestWindow::show(const pickscope::Image& picture) {
  const Native& n = *native_;
  xcb_connection_t* c = n.connection;
  // The new picture is whole before it becomes the background, so that a
  // capture sees the old one or the new one, never a mixture.
  const xcb_pixmap_t background = background_of(c, screen_at(c, n.screen_number), n.width, n.height, picture);
  // This alone leaves the screen unchanged; the clear below paints the new background.
  xcb_change_window_attributes(c, n.window, XCB_CW_BACK_PIXMAP, &background);
  xcb_free_pixmap(c, background);
  // A width and height of 0 reach to the window's right and bottom edges, so the whole window is
  // repainted.
  xcb_clear_area(c, 0, n.window, 0, 0, 0, 0);
  sync(c);
}

}  // namespace testwindow
