#include <dlfcn.h>

#include "host_napi.h"

namespace draftcore {

// The host executable exports the Node-API functions to the global scope.
HostFunction find_host_function(const char* name) {
  return reinterpret_cast<HostFunction>(dlsym(RTLD_DEFAULT, name));
}

void pin_addon() {
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&pin_addon), &self) != 0 && self.dli_fname != nullptr)
    dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace draftcore
