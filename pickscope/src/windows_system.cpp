#include "windows_system.h"

#include <windows.h>
#include <shellscalingapi.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "fatal.h"
#include "getdims.h"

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

// "0x80070578 (Invalid window handle.)": the code and Windows' text for it.
std::string describe_hresult(HRESULT code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
  std::string text(hex);
  char* message = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&message), 0, nullptr);
  if (message != nullptr) {
    std::string description(message, length);
    LocalFree(message);
    while (!description.empty() && (description.back() == '\n' || description.back() == '\r' ||
                                    description.back() == ' ')) {
      description.pop_back();
    }
    if (!description.empty()) text += " (" + description + ")";
  }
  return text;
}

// The calling thread's last error, as the failure of `call`.
[[noreturn]] void throw_last_error(const char* call) {
  const DWORD error = GetLastError();
  throw FatalError(std::string(call) + " failed", describe_hresult(HRESULT_FROM_WIN32(error)));
}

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

  HDC window_dc = GetDC(window);
  if (window_dc == nullptr) throw_last_error("GetDC");
  ScopeExit release_window_dc([&] { ReleaseDC(window, window_dc); });

  RECT client{};
  if (!GetClientRect(window, &client)) throw_last_error("GetClientRect");
  const int client_width = client.right - client.left;
  const int client_height = client.bottom - client.top;

  // A: the whole client area as the window prints it.
  HDC printed_dc = CreateCompatibleDC(window_dc);
  if (printed_dc == nullptr) throw_last_error("CreateCompatibleDC");
  ScopeExit delete_printed_dc([&] { DeleteDC(printed_dc); });
  HBITMAP printed = CreateCompatibleBitmap(window_dc, client_width, client_height);
  if (printed == nullptr) throw_last_error("CreateCompatibleBitmap");
  ScopeExit delete_printed([&] { DeleteObject(printed); });
  HGDIOBJ printed_dc_original = SelectObject(printed_dc, printed);
  if (printed_dc_original == nullptr) throw_last_error("SelectObject");
  ScopeExit deselect_printed([&] { SelectObject(printed_dc, printed_dc_original); });

  constexpr UINT kClientOnlyFullContent = PW_CLIENTONLY | PW_RENDERFULLCONTENT;
  if (!PrintWindow(window, printed_dc, kClientOnlyFullContent)) throw_last_error("PrintWindow");

  // B: exactly the requested size; what lies beyond the client area is not
  // drawn by the copy.
  HDC area_dc = CreateCompatibleDC(printed_dc);
  if (area_dc == nullptr) throw_last_error("CreateCompatibleDC");
  ScopeExit delete_area_dc([&] { DeleteDC(area_dc); });
  HBITMAP area = CreateCompatibleBitmap(printed_dc, request.width, request.height);
  if (area == nullptr) throw_last_error("CreateCompatibleBitmap");
  ScopeExit delete_area([&] { DeleteObject(area); });
  {
    HGDIOBJ area_dc_original = SelectObject(area_dc, area);
    if (area_dc_original == nullptr) throw_last_error("SelectObject");
    // GetDIBits needs the bitmap deselected again.
    ScopeExit deselect_area([&] { SelectObject(area_dc, area_dc_original); });
    if (!BitBlt(area_dc, 0, 0, request.width, request.height, printed_dc, request.x, request.y,
                SRCCOPY)) {
      throw_last_error("BitBlt");
    }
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
  return {width, height, std::move(pixels)};
}

}  // namespace pickscope
