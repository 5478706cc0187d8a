/*
 * Captures an X11 window in one pass: it picks a drawable to read from, works out which part of
 * the request that drawable can supply, fetches that part with a single GetImage and rewrites it
 * as RGBA. Rectangles pass through three coordinate systems, those of the window, of the drawable
 * and of the requested capture, and the Source's offsets link the first two. A lookup that finds
 * no window returns nothing, whereas a failed request during capture throws FatalError. The
 * lookups and the capture share one lazily opened display connection.
 */
#include "x11_system.h"

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>

#include "fatal.h"
#include "getdims.h"
#include "x11_desktop.h"

namespace pickscope {
namespace {

using x11::Owned;

// A rectangle in some drawable's coordinates.
struct Box {
  // Signed 64-bit, because boxes are placed at negated offsets and their edges are formed by
  // addition.
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
};

// Compares edges, then turns them back into a size. {0, 0, 1920, 1080} with {-100, -50, 1920,
// 1080} gives right 1820 and bottom 1030, so {0, 0, 1820, 1030}. Boxes that don't overlap get a
// size of 0, never a negative one.
Box intersect(const Box& a, const Box& b) {
  const std::int64_t left = std::max(a.x, b.x);
  const std::int64_t top = std::max(a.y, b.y);
  const std::int64_t right = std::min(a.x + a.width, b.x + b.width);
  const std::int64_t bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, std::max<std::int64_t>(right - left, 0), std::max<std::int64_t>(bottom - top, 0)};
}

// The error may be null: xcb delivers neither reply nor error once the connection has broken, so
// the display is passed along to describe that case.
[[noreturn]] void fail(const x11::Display& display, const char* request, const xcb_generic_error_t* error) {
  throw FatalError("Capturing the window failed", std::string(request) + ": " + x11::describe_failure(display, error));
}

// Waits for a reply; a missing one is a fatal error naming the request.
template <typename Reply, typename Cookie, typename Wait>
Owned<Reply> need_reply(const x11::Display& display, const char* request, Cookie cookie, Wait wait) {
  xcb_generic_error_t* error = nullptr;
  Owned<Reply> reply(wait(display.connection(), cookie, &error));
  // Takes ownership before fail can throw, so the error is released on that path too and stays
  // readable while the message is built.
  const Owned<xcb_generic_error_t> owned_error(error);
  if (!reply) fail(display, request, error);
  return reply;
}

Owned<xcb_get_geometry_reply_t> geometry(const x11::Display& display, xcb_drawable_t drawable) {
  return need_reply<xcb_get_geometry_reply_t>(display, "GetGeometry", xcb_get_geometry(display.connection(), drawable),
                                              xcb_get_geometry_reply);
}

xcb_visualid_t visual_of(const x11::Display& display, xcb_window_t window) {
  return need_reply<xcb_get_window_attributes_reply_t>(
             display, "GetWindowAttributes", xcb_get_window_attributes(display.connection(), window),
             xcb_get_window_attributes_reply)
      ->visual;
}

// Where `window`'s top left corner lies inside `ancestor`.
std::pair<std::int64_t, std::int64_t> offset_in(const x11::Display& display, xcb_window_t window, xcb_window_t ancestor) {
  // Translates the window's origin (0, 0). X11 origins lie inside the border, so the result
  // doesn't count the ancestor's own border.
  const auto reply = need_reply<xcb_translate_coordinates_reply_t>(
      display, "TranslateCoordinates", xcb_translate_coordinates(display.connection(), window, ancestor, 0, 0),
      xcb_translate_coordinates_reply);
  return {reply->dst_x, reply->dst_y};
}

// A named window pixmap, freed when done.
class WindowPixmap {
 public:
  // Takes over a pixmap that already exists on the server. The connection has to outlive this
  // object, since the destructor sends a request on it.
  WindowPixmap(xcb_connection_t* connection, xcb_pixmap_t pixmap) : connection_(connection), pixmap_(pixmap) {}
  // A copy would free the same pixmap id twice.
  WindowPixmap(const WindowPixmap&) = delete;
  WindowPixmap& operator=(const WindowPixmap&) = delete;
  ~WindowPixmap() { xcb_free_pixmap(connection_, pixmap_); }

 private:
  xcb_connection_t* connection_;
  xcb_pixmap_t pixmap_;
};

// What the pixels are read from.
struct Source {
  xcb_drawable_t drawable = XCB_NONE;
  std::int64_t offset_x = 0;  // where the window's top left corner lies in the drawable
  std::int64_t offset_y = 0;
  Box readable;               // the part of the window that can be read, in its coordinates
  xcb_visualid_t visual = 0;
  // Keeps the drawable valid while the Source lives; null when the drawable is the window itself.
  std::unique_ptr<WindowPixmap> pixmap;
};

// Any missing piece, including an absent version reply, yields false rather than an error, and the
// capture then reads the window directly.
bool composite_available(const x11::Display& display) {
  xcb_connection_t* c = display.connection();
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_composite_id);
  if (extension == nullptr || !extension->present) return false;
  // NameWindowPixmap came with version 0.2.
  const Owned<xcb_composite_query_version_reply_t> version(
      xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
  return version && (version->major_version > 0 || version->minor_version >= 2);
}

// The off-screen pixmap of the window or of the nearest ancestor that a
// compositing manager redirects (a reparenting window manager's frame);
// nothing when neither is redirected.
std::optional<Source> composite_source(const x11::Display& display, xcb_window_t window, const Box& window_box) {
  xcb_connection_t* c = display.connection();
  // Climbs from the window towards the root and stops at the first candidate whose pixmap can be
  // named. The root itself is not tried.
  for (xcb_window_t candidate = window; candidate != display.screen().root;) {
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // The checked request waits for the server's verdict, so the pixmap id is used only after the
    // naming is known to have worked.
    const Owned<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, candidate, pixmap)));
    if (!error) {
      // Owned at once, because the requests below can throw and the pixmap must still be freed
      // then.
      auto owned = std::make_unique<WindowPixmap>(c, pixmap);
      // The visual is the candidate's, not the window's: the pixmap has the format of the window
      // it was named from.
      Source source{pixmap, 0, 0, {}, visual_of(display, candidate), std::move(owned)};
      const auto ancestor = geometry(display, candidate);
      const auto stored = geometry(display, pixmap);
      // The pixmap holds the ancestor's border too.
      const auto [x, y] = offset_in(display, window, candidate);
      // With the window at (8, 30) inside a frame whose border is 2, its pixels start at (10, 32)
      // in the pixmap. When the candidate is the window itself, only its own border remains as the
      // offset.
      source.offset_x = x + ancestor->border_width;
      source.offset_y = y + ancestor->border_width;
      // Places the pixmap in window coordinates. For the offset (10, 32) and a 1940x1120 pixmap
      // the box is {-10, -32, 1940, 1120}, which covers a 1920x1080 window completely.
      source.readable = intersect(window_box, {-source.offset_x, -source.offset_y, stored->width, stored->height});
      return source;
    }
    // BadMatch: not redirected (or not viewable); anything else is a failure.
    if (error->error_code != XCB_MATCH) fail(display, "CompositeNameWindowPixmap", error.get());
    const auto tree = need_reply<xcb_query_tree_reply_t>(display, "QueryTree", xcb_query_tree(c, candidate),
                                                         xcb_query_tree_reply);
    candidate = tree->parent;
  }
  return std::nullopt;
}

// The window itself: GetImage reads only what lies on the screen.
Source window_source(const x11::Display& display, xcb_window_t window, const Box& window_box) {
  // Expresses the screen in window coordinates. A 1920x1080 window at (-100, 50) on a screen of
  // that size sees the screen at {100, -50}, so {100, 0, 1820, 1030} is readable. Asking GetImage
  // for anything off the screen would fail the whole request.
  const auto [root_x, root_y] = offset_in(display, window, display.screen().root);
  const Box screen{-root_x, -root_y, display.screen().width_in_pixels, display.screen().height_in_pixels};
  return Source{window, 0, 0, intersect(window_box, screen), visual_of(display, window), nullptr};
}

// How a GetImage reply lays out its pixels. Only 32-bit pixels with 8-bit
// channels are read: what every X server of the last decades uses for depths
// 24 and 32.
struct PixelLayout {
  std::uint32_t stride = 0;  // bytes per row
  bool msb_first = false;
  int red_shift = 0;
  int green_shift = 0;
  int blue_shift = 0;
};

// Accepts only a mask of eight contiguous bits on a byte boundary: 0xFF0000 gives 16, while a
// 10-bit channel such as 0x3FF00000 gives nothing.
std::optional<int> byte_shift(std::uint32_t mask) {
  for (int shift = 0; shift <= 24; shift += 8) {
    if (mask == 0xFFu << shift) return shift;
  }
  return std::nullopt;
}

// The result points into the screen's own data, so the caller must not free it; null when no depth
// lists the id.
const xcb_visualtype_t* find_visual(const x11::Display& display, xcb_visualid_t id) {
  for (auto depths = xcb_screen_allowed_depths_iterator(&display.screen()); depths.rem > 0; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == id) return visuals.data;
    }
  }
  return nullptr;
}

PixelLayout pixel_layout(const x11::Display& display, std::uint8_t depth, xcb_visualid_t visual_id,
                         std::uint32_t width) {
  const xcb_setup_t* setup = xcb_get_setup(display.connection());
  const xcb_format_t* format = nullptr;
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
    if (formats.data->depth == depth) format = formats.data;
  }
  const xcb_visualtype_t* visual = find_visual(display, visual_id);
  // In the other visual classes a pixel is a colormap index, so channel masks would not yield its
  // colour.
  const bool direct = visual != nullptr && (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                                            visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR);
  const auto red = direct ? byte_shift(visual->red_mask) : std::nullopt;
  const auto green = direct ? byte_shift(visual->green_mask) : std::nullopt;
  const auto blue = direct ? byte_shift(visual->blue_mask) : std::nullopt;
  if (format == nullptr || format->bits_per_pixel != 32 || !red || !green || !blue) {
    throw FatalError("Capturing the window failed",
                     "unsupported pixel format (depth " + std::to_string(depth) + ", visual " +
                         std::to_string(visual_id) + ")");
  }
  const std::uint32_t pad = format->scanline_pad;
  // Rounds the row up to the scanline pad in bits, then converts to bytes. For 1921 pixels, a pad
  // of 32 gives 7684 bytes and a pad of 64 gives 7688.
  const std::uint32_t stride = (width * 32 + pad - 1) / pad * pad / 8;
  return {stride, setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST, *red, *green, *blue};
}

// Copies the read pixels into the capture at (x, y) as R, G, B, 255.
void store_pixels(const xcb_get_image_reply_t& image, const PixelLayout& layout, std::uint32_t width,
                  std::uint32_t height, CapturedPixels& capture, std::uint32_t x, std::uint32_t y) {
  // No bounds are checked here: the caller has to ensure that the reply holds stride * height
  // bytes and that the target rectangle fits inside the capture.
  const std::uint8_t* data = xcb_get_image_data(&image);
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::uint8_t* in = data + std::size_t{row} * layout.stride;
    std::uint8_t* out = capture.rgba.data() + (std::size_t{y + row} * capture.width + x) * 4;
    // Both byte orders are assembled into the same number, so the shifts apply to either: bytes 33
    // 22 11 00 sent least significant first become 0x00112233.
    for (std::uint32_t column = 0; column < width; ++column, in += 4, out += 4) {
      const std::uint32_t value =
          layout.msb_first
              ? std::uint32_t{in[0]} << 24 | std::uint32_t{in[1]} << 16 | std::uint32_t{in[2]} << 8 | in[3]
              : std::uint32_t{in[3]} << 24 | std::uint32_t{in[2]} << 16 | std::uint32_t{in[1]} << 8 | in[0];
      // The cast keeps the low eight bits: 0x00112233 with a red shift of 16 gives 0x11.
      out[0] = static_cast<std::uint8_t>(value >> layout.red_shift);
      out[1] = static_cast<std::uint8_t>(value >> layout.green_shift);
      out[2] = static_cast<std::uint8_t>(value >> layout.blue_shift);
      out[3] = 255;
    }
  }
}

}  // namespace

// Defined here because the header only forward-declares x11::Display, and unique_ptr needs the
// complete type to destroy it.
X11System::X11System() = default;
X11System::~X11System() = default;

// If connecting throws, display_ stays null and the next call tries again.
const x11::Display& X11System::display() {
  if (!display_) {
    try {
      display_ = std::make_unique<x11::Display>();
    } catch (const std::exception& error) {
      throw FatalError("No X11 display", error.what());
    }
  }
  return *display_;
}

std::optional<WindowDims> X11System::get_dims(std::string_view title) {
  const x11::Display& desktop = display();
  const std::optional<xcb_window_t> window = x11::find_window(desktop, title);
  if (!window) return std::nullopt;
  const std::optional<x11::Geometry> geometry = x11::window_geometry(desktop, *window);
  if (!geometry) return std::nullopt;
  // The Windows arithmetic at 96 DPI (scale 1) gives the window's own pixels.
  constexpr std::uint32_t kUnscaledDpi = 96;
  // scale_placement is given edges, not a size: x 100 and width 1920 make the right edge 2020.
  const auto right = static_cast<std::int32_t>(geometry->x + static_cast<std::int64_t>(geometry->width));
  const auto bottom = static_cast<std::int32_t>(geometry->y + static_cast<std::int64_t>(geometry->height));
  return scale_placement({geometry->x, geometry->y, right, bottom}, kUnscaledDpi);
}

std::optional<WindowHandle> X11System::find_game_window(std::string_view title) {
  const std::optional<xcb_window_t> window = x11::find_window(display(), title);
  if (!window) return std::nullopt;
  return WindowHandle{*window};
}

CapturedPixels X11System::capture_window_area(WindowHandle handle, const CaptureRequest& request) {
  // Must precede the unsigned casts below, where a negative size would turn into a huge one.
  if (request.width <= 0 || request.height <= 0) {
    throw FatalError("Invalid capture size", std::to_string(request.width) + "x" + std::to_string(request.height));
  }
  const x11::Display& desktop = display();
  // Reverses the conversion in find_game_window, so the handle has to be one that this class
  // returned.
  const auto window = static_cast<xcb_window_t>(handle);
  const auto window_size = geometry(desktop, window);
  const Box window_box{0, 0, window_size->width, window_size->height};
  std::optional<Source> source;
  // Only an absent extension or an unredirected window leads to the fallback; other failures in
  // composite_source throw.
  if (composite_available(desktop)) source = composite_source(desktop, window, window_box);
  if (!source) source = window_source(desktop, window, window_box);

  const auto width = static_cast<std::uint32_t>(request.width);
  const auto height = static_cast<std::uint32_t>(request.height);
  CapturedPixels capture{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 0)};
  // Parts out of reach stay zero; the scan judges whether what it needs
  // could be read.
  capture.client_area = capture_part(request, window_box.x, window_box.y, window_box.width, window_box.height);
  const Box& readable = source->readable;
  capture.read_area = capture_part(request, readable.x, readable.y, readable.width, readable.height);
  const Rect& area = capture.read_area;
  if (area.empty()) return capture;

  xcb_connection_t* c = desktop.connection();
  // From capture to window to drawable coordinates: a request at x 300 with area.x 0 and an offset
  // of 10 reads from column 310.
  const std::int64_t x = std::int64_t{request.x} + area.x + source->offset_x;
  const std::int64_t y = std::int64_t{request.y} + area.y + source->offset_y;
  const auto image = need_reply<xcb_get_image_reply_t>(
      desktop, "GetImage",
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, source->drawable, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(area.width),
                    static_cast<std::uint16_t>(area.height), ~0u),
      xcb_get_image_reply);
  // The visual comes from the source, because a GetImage reply for a pixmap names none.
  const PixelLayout layout = pixel_layout(desktop, image->depth, source->visual, area.width);
  // Guards store_pixels, which reads this many bytes without checking.
  if (static_cast<std::size_t>(xcb_get_image_data_length(image.get())) < std::size_t{layout.stride} * area.height) {
    throw FatalError("Capturing the window failed", "GetImage returned fewer pixels than asked for");
  }
  store_pixels(*image, layout, area.width, area.height, capture, area.x, area.y);
  return capture;
}

}  // namespace pickscope
