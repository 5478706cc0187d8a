// The Node-API functions the addon calls, taken from the host process when
// the addon registers. Linking against no Node.js library, one binary serves
// node.exe and Electron hosts alike.
#pragma once

#include <node_api.h>

namespace draftcore {

// Every Node-API function the addon calls. The table's members, their lookup
// in the host and the check that none is missing all follow from this one
// list, so a function cannot be added to some of them and forgotten in others.
#define DRAFTCORE_REQUIRED_NODE_API(X)                                                            \
  X(napi_get_cb_info) X(napi_get_value_string_utf8) X(napi_get_value_string_utf16) X(napi_typeof) \
  X(napi_create_string_utf8) X(napi_create_string_latin1) X(napi_create_string_utf16)             \
  X(napi_get_value_uint32) X(napi_create_uint32) X(napi_create_function)                          \
  X(napi_set_named_property) X(napi_create_error) X(napi_throw) X(napi_is_exception_pending)      \
  X(napi_get_and_clear_last_exception) X(napi_adjust_external_memory) X(napi_set_instance_data)   \
  X(napi_get_instance_data) X(napi_create_promise) X(napi_resolve_deferred)                       \
  X(napi_reject_deferred) X(napi_create_async_work) X(napi_queue_async_work)                      \
  X(napi_delete_async_work) X(napi_get_global) X(napi_get_named_property) X(napi_call_function)    \
  X(napi_create_object) X(napi_create_array_with_length) X(napi_set_element) X(napi_get_boolean)  \
  X(napi_get_value_bool) X(napi_create_double) X(napi_get_value_double)

// The Node-API version a host must have: the newest of the required list's
// functions, napi_set_instance_data, came with version 6. (A test reads the
// headers for it.)
inline constexpr int kNeededNodeApiVersion = 6;

// Functions of newer hosts (Node-API 10): strings over a buffer the addon
// keeps. Without them results are copied.
#define DRAFTCORE_OPTIONAL_NODE_API(X) \
  X(node_api_create_external_string_latin1) X(node_api_create_external_string_utf16)

struct NodeApi {
#define DRAFTCORE_NODE_API_MEMBER(name) decltype(&::name) name = nullptr;
  DRAFTCORE_REQUIRED_NODE_API(DRAFTCORE_NODE_API_MEMBER)
  DRAFTCORE_OPTIONAL_NODE_API(DRAFTCORE_NODE_API_MEMBER)
#undef DRAFTCORE_NODE_API_MEMBER

  // Whether the host has every required function.
  bool complete() const;
  // Whether the host can make strings over the addon's own buffers.
  bool has_external_strings() const {
    return node_api_create_external_string_latin1 != nullptr && node_api_create_external_string_utf16 != nullptr;
  }
};

// The host's functions, looked up once, on first use; null where it lacks one.
const NodeApi& node_api();

// Per platform:

// The exported function `name` of the host process, or null.
using HostFunction = void (*)();
HostFunction find_host_function(const char* name);

// Keeps the addon's code loaded until the process ends. V8 calls the
// finalizers of result strings as late as its isolate's teardown, after the
// host may have unloaded an addon whose last environment (a worker) ended.
void pin_addon();

}  // namespace draftcore
