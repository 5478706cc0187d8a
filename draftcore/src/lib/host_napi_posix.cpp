#include "host_napi.h"

namespace draftcore {

// The dynamic loader resolves the Node-API symbols against the host executable.
bool bind_host_napi() { return true; }

}  // namespace draftcore
