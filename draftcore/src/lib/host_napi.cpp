/*
 * Fills a table of function pointers by looking each name up in the host process, and `complete()`
 * reports whether a required one is still null.
 */
#include "host_napi.h"

namespace draftcore {
namespace {

template <class Function>
void bind(Function& slot, const char* name) {
  slot = reinterpret_cast<Function>(find_host_function(name));
}

NodeApi bind_node_api() {
  NodeApi api;
#define DRAFTCORE_BIND(name) bind(api.name, #name);
  // With DRAFTCORE_COPY_RESULTS defined the optional members stay null, so
  // `has_external_strings()` is false.
  DRAFTCORE_REQUIRED_NODE_API(DRAFTCORE_BIND)
#ifndef DRAFTCORE_COPY_RESULTS
  DRAFTCORE_OPTIONAL_NODE_API(DRAFTCORE_BIND)
#endif
#undef DRAFTCORE_BIND
  return api;
}

}  // namespace

bool NodeApi::complete() const {
#define DRAFTCORE_PRESENT(name) &&name != nullptr
  return true DRAFTCORE_REQUIRED_NODE_API(DRAFTCORE_PRESENT);
#undef DRAFTCORE_PRESENT
}

const NodeApi& node_api() {
  static const NodeApi api = bind_node_api();
  return api;
}

}  // namespace draftcore
