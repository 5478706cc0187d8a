#include "lib/test_window.h"

#include <windows.h>

#include <future>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace testwindow {

struct TestWindow::Native {
  std::thread thread;
  HWND handle = nullptr;
};

namespace {

constexpr wchar_t kClassName[] = L"DraftTestWindow";
// Replaces the picture: the LPARAM points to the new Canvas.
constexpr UINT kShowCanvas = WM_APP + 1;

// The picture in the layout GDI draws from: bottom-up rows of B, G, R, X.
struct Canvas {
  BITMAPINFO format{};
  std::vector<std::uint8_t> bgrx;
};

// What the window procedure reads through GWLP_USERDATA.
struct WindowData {
  Canvas canvas;
  bool no_client_area = false;
};

Canvas make_canvas(const pickscope::Image& picture) {
  Canvas canvas;
  canvas.format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  canvas.format.bmiHeader.biWidth = static_cast<LONG>(picture.width);
  canvas.format.bmiHeader.biHeight = -static_cast<LONG>(picture.height);  // top row first
  canvas.format.bmiHeader.biPlanes = 1;
  canvas.format.bmiHeader.biBitCount = 32;
  canvas.format.bmiHeader.biCompression = BI_RGB;
  canvas.bgrx = picture.rgba;
  for (std::size_t i = 0; i < canvas.bgrx.size(); i += 4) std::swap(canvas.bgrx[i], canvas.bgrx[i + 2]);
  return canvas;
}

WindowData& data_of(HWND window) { return *reinterpret_cast<WindowData*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void paint(HWND window, HDC dc) {
  const Canvas* canvas = &data_of(window).canvas;
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const BITMAPINFOHEADER& header = canvas->format.bmiHeader;
  // The stored height is negative, so -200 gives back 200 rows.
  const int height = -header.biHeight;
  SetDIBitsToDevice(dc, 0, 0, header.biWidth, height, 0, 0, 0, height, canvas->bgrx.data(),
                    &canvas->format, DIB_RGB_COLORS);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_NCCALCSIZE:
      if (data_of(window).no_client_area) {
        // The first rectangle becomes the client area's: collapse it.
        RECT& client = wparam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0] : *reinterpret_cast<RECT*>(lparam);
        client.right = client.left;
        client.bottom = client.top;
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole client area
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      paint(window, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:  // what PrintWindow asks for
      paint(window, reinterpret_cast<HDC>(wparam));
      return 0;
    case kShowCanvas:  // on the window's thread, so no paint sees half a picture
      data_of(window).canvas = std::move(*reinterpret_cast<Canvas*>(lparam));
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void register_class() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = kClassName;
  RegisterClassExW(&window_class);  // a second registration fails harmlessly
}

std::wstring to_utf16(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

void run_window(const TestWindowOptions& options, std::promise<HWND>& created) {
  register_class();
  WindowData data{make_canvas(options.picture), options.no_client_area};
  HWND window = CreateWindowExW(0, kClassName, to_utf16(options.title).c_str(), WS_POPUP, options.x, options.y,
                                static_cast<int>(options.width), static_cast<int>(options.height), nullptr, nullptr,
                                GetModuleHandleW(nullptr), &data);
  if (window == nullptr) {
    created.set_exception(std::make_exception_ptr(
        std::runtime_error("CreateWindowExW failed: error " + std::to_string(GetLastError()))));
    return;
  }
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  created.set_value(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

TestWindow::TestWindow(const TestWindowOptions& options) : native_(std::make_unique<Native>()) {
  std::promise<HWND> created;
  std::future<HWND> created_window = created.get_future();
  native_->thread = std::thread([&options, &created] { run_window(options, created); });
  try {
    native_->handle = created_window.get();
  } catch (...) {
    native_->thread.join();
    throw;
  }
}

std::uintptr_t TestWindow::handle() const { return reinterpret_cast<std::uintptr_t>(native_->handle); }

void TestWindow::show(const pickscope::Image& picture) {
  Canvas canvas = make_canvas(picture);
  SendMessageW(native_->handle, kShowCanvas, 0, reinterpret_cast<LPARAM>(&canvas));
}

TestWindow::~TestWindow() {
  PostMessageW(native_->handle, WM_CLOSE, 0, 0);
  native_->thread.join();
}

}  // namespace testwindow
