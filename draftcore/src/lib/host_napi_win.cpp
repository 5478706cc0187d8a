#include <windows.h>

#include "host_napi.h"

namespace draftcore {

// The Node-API functions are exports of the host executable itself (node.exe
// or an Electron host), not of a library.
HostFunction find_host_function(const char* name) {
  return reinterpret_cast<HostFunction>(GetProcAddress(GetModuleHandleW(nullptr), name));
}

void pin_addon() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&pin_addon), &self);
}

}  // namespace draftcore
