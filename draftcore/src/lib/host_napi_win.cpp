// The addon links no Node.js import library: the Node-API functions it calls
// are defined here and forward to the host executable's own exports, looked up
// once at registration. The same DLL thus works in node.exe and in Electron.
#include <node_api.h>
#include <windows.h>

#include <cstdio>

#include "host_napi.h"

namespace draftcore {
namespace {

template <class Function>
Function* lookup(HMODULE host, const char* name) {
  // FARPROC converts to any function pointer through the generic void(*)().
  return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(host, name)));
}

struct HostApi {
  decltype(::napi_get_cb_info)* get_cb_info;
  decltype(::napi_get_value_string_utf8)* get_value_string_utf8;
  decltype(::napi_typeof)* type_of;
  decltype(::napi_create_string_utf8)* create_string_utf8;
  decltype(::napi_create_string_latin1)* create_string_latin1;
  decltype(::napi_create_string_utf16)* create_string_utf16;
  decltype(::napi_get_value_uint32)* get_value_uint32;
  decltype(::napi_create_uint32)* create_uint32;
  decltype(::napi_create_function)* create_function;
  decltype(::napi_set_named_property)* set_named_property;
  decltype(::napi_create_error)* create_error;
  decltype(::napi_throw)* throw_;
  decltype(::napi_is_exception_pending)* is_exception_pending;
  decltype(::napi_get_and_clear_last_exception)* get_and_clear_last_exception;

  bool complete() const {
    return get_cb_info && get_value_string_utf8 && type_of && create_string_utf8 && create_string_latin1 &&
           create_string_utf16 && get_value_uint32 &&
           create_uint32 && create_function && set_named_property && create_error && throw_ &&
           is_exception_pending && get_and_clear_last_exception;
  }
};

HostApi load_host_api() {
  const HMODULE host = GetModuleHandleW(nullptr);
  return {
      lookup<decltype(::napi_get_cb_info)>(host, "napi_get_cb_info"),
      lookup<decltype(::napi_get_value_string_utf8)>(host, "napi_get_value_string_utf8"),
      lookup<decltype(::napi_typeof)>(host, "napi_typeof"),
      lookup<decltype(::napi_create_string_utf8)>(host, "napi_create_string_utf8"),
      lookup<decltype(::napi_create_string_latin1)>(host, "napi_create_string_latin1"),
      lookup<decltype(::napi_create_string_utf16)>(host, "napi_create_string_utf16"),
      lookup<decltype(::napi_get_value_uint32)>(host, "napi_get_value_uint32"),
      lookup<decltype(::napi_create_uint32)>(host, "napi_create_uint32"),
      lookup<decltype(::napi_create_function)>(host, "napi_create_function"),
      lookup<decltype(::napi_set_named_property)>(host, "napi_set_named_property"),
      lookup<decltype(::napi_create_error)>(host, "napi_create_error"),
      lookup<decltype(::napi_throw)>(host, "napi_throw"),
      lookup<decltype(::napi_is_exception_pending)>(host, "napi_is_exception_pending"),
      lookup<decltype(::napi_get_and_clear_last_exception)>(host, "napi_get_and_clear_last_exception"),
  };
}

// Resolved on first use, which is registration.
const HostApi& host() {
  static const HostApi api = load_host_api();
  return api;
}

}  // namespace

bool bind_host_napi() {
  if (host().complete()) return true;
  std::fputs("draftcore: the host process does not export the Node-API functions this addon needs\n", stderr);
  return false;
}

}  // namespace draftcore

using draftcore::host;

napi_status napi_get_cb_info(napi_env env, napi_callback_info info, size_t* argc, napi_value* argv,
                             napi_value* this_arg, void** data) {
  return host().get_cb_info(env, info, argc, argv, this_arg, data);
}
napi_status napi_get_value_string_utf8(napi_env env, napi_value value, char* buf, size_t bufsize,
                                       size_t* result) {
  return host().get_value_string_utf8(env, value, buf, bufsize, result);
}
napi_status napi_typeof(napi_env env, napi_value value, napi_valuetype* result) {
  return host().type_of(env, value, result);
}
napi_status napi_create_string_utf8(napi_env env, const char* str, size_t length, napi_value* result) {
  return host().create_string_utf8(env, str, length, result);
}
napi_status napi_create_string_latin1(napi_env env, const char* str, size_t length, napi_value* result) {
  return host().create_string_latin1(env, str, length, result);
}
napi_status napi_create_string_utf16(napi_env env, const char16_t* str, size_t length, napi_value* result) {
  return host().create_string_utf16(env, str, length, result);
}
napi_status napi_get_value_uint32(napi_env env, napi_value value, uint32_t* result) {
  return host().get_value_uint32(env, value, result);
}
napi_status napi_create_uint32(napi_env env, uint32_t value, napi_value* result) {
  return host().create_uint32(env, value, result);
}
napi_status napi_create_function(napi_env env, const char* utf8name, size_t length, napi_callback cb,
                                 void* data, napi_value* result) {
  return host().create_function(env, utf8name, length, cb, data, result);
}
napi_status napi_set_named_property(napi_env env, napi_value object, const char* utf8name, napi_value value) {
  return host().set_named_property(env, object, utf8name, value);
}
napi_status napi_create_error(napi_env env, napi_value code, napi_value msg, napi_value* result) {
  return host().create_error(env, code, msg, result);
}
napi_status napi_throw(napi_env env, napi_value error) { return host().throw_(env, error); }
napi_status napi_is_exception_pending(napi_env env, bool* result) {
  return host().is_exception_pending(env, result);
}
napi_status napi_get_and_clear_last_exception(napi_env env, napi_value* result) {
  return host().get_and_clear_last_exception(env, result);
}
