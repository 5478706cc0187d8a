// Windows error codes as the scanner's diagnostics name them.
#pragma once

#include <windows.h>

#include <string>
#include <system_error>

namespace pickscope {

// Win32 error codes (GetLastError) whose message() is the system's text in
// UTF-8; the standard system category gives it in the ANSI code page.
const std::error_category& windows_category();

// "0x80070578 (Invalid window handle.)": the code and the system's text for it
// in UTF-8, or the code alone when the system has no text for it.
std::string describe_hresult(HRESULT code);

// Throws FatalError "<call> failed: " with the thread's last error described
// as an HRESULT, or saying that the call set none.
[[noreturn]] void throw_last_error(const char* call);

// Makes a Windows call whose failure (a null or zero result) is reported with
// the thread's last error. The error is cleared first: some calls fail
// without setting it, and a stale one would name the wrong cause.
template <typename Call>
auto call_or_throw(const char* name, Call call) {
  SetLastError(ERROR_SUCCESS);
  auto result = call();
  if (!result) throw_last_error(name);
  return result;
}

}  // namespace pickscope
