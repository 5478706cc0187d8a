// The Node-API boundary: registration of processInput and plus100, argument
// reading, and JavaScript errors.
#include <node_api.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "host_napi.h"
#include "process_input.h"

namespace draftcore {
namespace {

// The status's name, which thrown errors carry as their code.
const char* status_name(napi_status status) {
  static constexpr const char* kNames[] = {
      "Ok",          "InvalidArg",       "ObjectExpected",   "StringExpected",
      "NameExpected", "FunctionExpected", "NumberExpected",   "BooleanExpected",
      "ArrayExpected", "GenericFailure",  "PendingException", "Cancelled",
      "EscapeCalledTwice", "HandleScopeMismatch", "CallbackScopeMismatch", "QueueFull",
      "Closing",     "BigintExpected",   "DateExpected",     "ArraybufferExpected",
      "DetachableArraybufferExpected", "WouldDeadlock", "NoExternalBuffersAllowed", "CannotRunJs"};
  const auto index = static_cast<std::size_t>(status);
  return index < std::size(kNames) ? kNames[index] : "Unknown";
}

const char* type_name(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  if (napi_typeof(env, value, &type) != napi_ok) return "unknown";
  static constexpr const char* kNames[] = {"undefined", "null",     "boolean",  "number", "string",
                                           "symbol",    "object",   "function", "external", "bigint"};
  const auto index = static_cast<std::size_t>(type);
  return index < std::size(kNames) ? kNames[index] : "unknown";
}

// Throws the failed call's pending exception unchanged, or a new Error whose
// code is the status name. Returns null for the callback to return.
napi_value throw_error(napi_env env, napi_status status, const std::string& message) {
  bool pending = false;
  if (status == napi_pending_exception || (napi_is_exception_pending(env, &pending) == napi_ok && pending)) {
    napi_value exception;
    if (napi_get_and_clear_last_exception(env, &exception) == napi_ok) napi_throw(env, exception);
    return nullptr;
  }
  napi_value code;
  napi_value text;
  napi_value error;
  const char* name = status_name(status);
  if (napi_create_string_utf8(env, name, NAPI_AUTO_LENGTH, &code) == napi_ok &&
      napi_create_string_utf8(env, message.data(), message.size(), &text) == napi_ok &&
      napi_create_error(env, code, text, &error) == napi_ok)
    napi_throw(env, error);
  return nullptr;
}

// Reads the call's first argument (undefined when none was passed).
napi_status first_argument(napi_env env, napi_callback_info info, napi_value* argument) {
  size_t count = 1;
  return napi_get_cb_info(env, info, &count, argument, nullptr, nullptr);
}

// The result as a JavaScript string, in the encoding V8 keeps it in.
napi_status create_result_string(napi_env env, const DocumentText& text, napi_value* result) {
  if (text.wide) return napi_create_string_utf16(env, text.utf16.data(), text.utf16.size(), result);
  return napi_create_string_latin1(env, text.ascii.data(), text.ascii.size(), result);
}

// Writes diagnostics to the host's standard error as they arise.
void write_standard_error(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

napi_value process_input_callback(napi_env env, napi_callback_info info) {
  napi_value argument;
  if (napi_status status = first_argument(env, info, &argument); status != napi_ok)
    return throw_error(env, status, "Failed to initialise the call of `process_input`");

  size_t length = 0;
  if (napi_status status = napi_get_value_string_utf8(env, argument, nullptr, 0, &length); status != napi_ok)
    return throw_error(env, status,
                       std::string("Failed to read the argument of `process_input` as a string: it is ") +
                           type_name(env, argument));
  std::string text(length, '\0');
  if (napi_status status = napi_get_value_string_utf8(env, argument, text.data(), length + 1, &length);
      status != napi_ok)
    return throw_error(env, status, "Failed to read the argument of `process_input` as a string");

  DocumentText result;
  process_input(text, write_standard_error, result);

  napi_value output;
  if (napi_status status = create_result_string(env, result, &output); status != napi_ok)
    return throw_error(env, status, "Failed to convert the result of `process_input` to a JavaScript string");
  return output;
}

napi_value plus_100_callback(napi_env env, napi_callback_info info) {
  napi_value argument;
  if (napi_status status = first_argument(env, info, &argument); status != napi_ok)
    return throw_error(env, status, "Failed to initialise the call of `plus_100`");

  std::uint32_t n = 0;
  if (napi_status status = napi_get_value_uint32(env, argument, &n); status != napi_ok)
    return throw_error(env, status,
                       std::string("Failed to convert the argument of `plus_100` to an unsigned 32-bit integer: it is ") +
                           type_name(env, argument));
  napi_value result;
  if (napi_status status = napi_create_uint32(env, n + 100u, &result); status != napi_ok)
    return throw_error(env, status, "Failed to create the result of `plus_100`");
  return result;
}

// Defines exports[property]; a failure throws and leaves the other exports be.
void export_function(napi_env env, napi_value exports, const char* property, const char* internal_name,
                     napi_callback callback) {
  napi_value function;
  if (napi_status status = napi_create_function(env, property, NAPI_AUTO_LENGTH, callback, nullptr, &function);
      status != napi_ok) {
    throw_error(env, status, std::string("Failed to register function `") + internal_name + "`");
    return;
  }
  if (napi_status status = napi_set_named_property(env, exports, property, function); status != napi_ok)
    throw_error(env, status, std::string("Failed to register export `") + property + "`");
}

}  // namespace
}  // namespace draftcore

// The module's one export, called by the host's addon loader. Defined here
// rather than with the header's macro, which would add a second export.
extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  if (!draftcore::bind_host_napi()) return nullptr;
  draftcore::export_function(env, exports, "processInput", "process_input", draftcore::process_input_callback);
  draftcore::export_function(env, exports, "plus100", "plus_100", draftcore::plus_100_callback);
  return exports;
}
