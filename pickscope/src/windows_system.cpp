#include "windows_system.h"

#include <windows.h>
#include <shellscalingapi.h>

#include <cstddef>
#include <string>
#include <utility>

#include "fatal.h"
#include "getdims.h"
#include "windows_error.h"

namespace pickscope {
namespace {

static_assert(sizeof(WINDOWPLACEMENT) == 44);

// Runs a release call when the scope ends, on the normal and every error path.
template <typename Release>
class ScopeExit {
 public:
  explicit ScopeExit(Release release) : release_(std::move(release)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { release_(); }

 private:
  Release release_;
};

std::wstring to_utf16(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

HWND to_hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }

}  // namespace

std::optional<WindowDims> WindowsSystem::get_dims(std::string_view title) {
  const std::string narrow_title(title);
  HWND window = FindWindowA(nullptr, narrow_title.c_str());
  if (window == nullptr) return std::nullopt;

  WINDOWPLACEMENT placement{};
  placement.length = sizeof(WINDOWPLACEMENT);
  if (!GetWindowPlacement(window, &placement)) return std::nullopt;

  const RECT& normal = placement.rcNormalPosition;
  return scale_placement({normal.left, normal.top, normal.right, normal.bottom},
                         GetDpiForWindow(window));
}

std::optional<WindowHandle> WindowsSystem::find_game_window(std::string_view title) {
  const std::wstring wide_title = to_utf16(title);
  HWND window = FindWindowW(nullptr, wide_title.c_str());
  if (window == nullptr) return std::nullopt;
  return reinterpret_cast<WindowHandle>(window);
}

CapturedPixels WindowsSystem::capture_window_area(WindowHandle handle, const CaptureRequest& request) {
  if (request.width <= 0 || request.height <= 0) {
    throw FatalError("Invalid capture size",
                     std::to_string(request.width) + "x" + std::to_string(request.height));
  }
  HWND window = to_hwnd(handle);

  // Already being aware (a second capture, or a host that set it) is fine.
  SetProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE);

  HDC window_dc = call_or_throw("GetDC", [&] { return GetDC(window); });
  ScopeExit release_window_dc([&] { ReleaseDC(window, window_dc); });

  RECT client{};
  call_or_throw("GetClientRect", [&] { return GetClientRect(window, &client); });
  const int client_width = client.right - client.left;
  const int client_height = client.bottom - client.top;
  // A minimised window has no client area; a bitmap of it would degenerate
  // to 1 x 1 monochrome and the scan would name ten heroes in a black bar.
  if (client_width <= 0 || client_height <= 0) {
    throw FatalError("The game window is minimised",
                     "its client area is " + std::to_string(client_width) + "x" + std::to_string(client_height));
  }

  // A: the whole client area as the window prints it.
  HDC printed_dc = call_or_throw("CreateCompatibleDC", [&] { return CreateCompatibleDC(window_dc); });
  ScopeExit delete_printed_dc([&] { DeleteDC(printed_dc); });
  HBITMAP printed = call_or_throw("CreateCompatibleBitmap",
                                  [&] { return CreateCompatibleBitmap(window_dc, client_width, client_height); });
  ScopeExit delete_printed([&] { DeleteObject(printed); });
  HGDIOBJ printed_dc_original = call_or_throw("SelectObject", [&] { return SelectObject(printed_dc, printed); });
  ScopeExit deselect_printed([&] { SelectObject(printed_dc, printed_dc_original); });

  constexpr UINT kClientOnlyFullContent = PW_CLIENTONLY | PW_RENDERFULLCONTENT;
  call_or_throw("PrintWindow", [&] { return PrintWindow(window, printed_dc, kClientOnlyFullContent); });

  // B: exactly the requested size; what lies beyond the client area is not
  // drawn by the copy.
  HDC area_dc = call_or_throw("CreateCompatibleDC", [&] { return CreateCompatibleDC(printed_dc); });
  ScopeExit delete_area_dc([&] { DeleteDC(area_dc); });
  HBITMAP area = call_or_throw("CreateCompatibleBitmap",
                               [&] { return CreateCompatibleBitmap(printed_dc, request.width, request.height); });
  ScopeExit delete_area([&] { DeleteObject(area); });
  {
    HGDIOBJ area_dc_original = call_or_throw("SelectObject", [&] { return SelectObject(area_dc, area); });
    // GetDIBits needs the bitmap deselected again.
    ScopeExit deselect_area([&] { SelectObject(area_dc, area_dc_original); });
    call_or_throw("BitBlt", [&] {
      return BitBlt(area_dc, 0, 0, request.width, request.height, printed_dc, request.x, request.y, SRCCOPY);
    });
  }

  const auto width = static_cast<std::uint32_t>(request.width);
  const auto height = static_cast<std::uint32_t>(request.height);
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4, 0);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = request.width;
  format.bmiHeader.biHeight = -request.height;  // negative: top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  const int lines = GetDIBits(area_dc, area, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
  if (lines == 0 || lines == ERROR_INVALID_PARAMETER) {
    throw FatalError("GetDIBits error", describe_hresult(E_FAIL));
  }

  // Windows delivers B, G, R, A.
  for (std::size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
  // PrintWindow draws the whole client area, even where it is covered or off
  // the screen, so all of it that the request reaches was read.
  const Rect shown = capture_part(request, 0, 0, client_width, client_height);
  return {width, height, std::move(pixels), shown, shown};
}

}  // namespace pickscope
