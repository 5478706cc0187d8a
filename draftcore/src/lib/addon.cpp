// The Node-API boundary: registration of processInput, processInputAsync and
// plus100, argument reading, results and JavaScript errors. No C++ exception
// crosses it: each becomes a JavaScript error.
#include <node_api.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "evaluation/evaluate.h"
#include "evaluation/utf16.h"
#include "host_napi.h"
#include "process_input.h"
#include "result_string.h"
#include "standard_error.h"

namespace draftcore {
namespace {

// Bytes kept between calls; they are written before they are read, so they
// are never cleared.
class TextBuffer {
 public:
  // At least `size` bytes, their content unspecified.
  char* room(std::size_t size) {
    if (size > capacity_) {
      bytes_.reset(new char[size]);
      capacity_ = size;
    }
    return bytes_.get();
  }
  // Frees the bytes if there are more than `most`.
  void keep_at_most(std::size_t most) {
    if (capacity_ <= most) return;
    bytes_.reset();
    capacity_ = 0;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
};

struct AsyncEvaluation;

// What one environment (the main thread or a worker) keeps between calls,
// until the host ends the environment (its instance-data finalizer, which
// every host tested calls when a worker ends or is terminated).
struct AddonState {
  ResultBuffers buffers;
  // processInput's text, kept so that its pages stay mapped; not after an
  // input far larger than a draft of 500 heroes (9 MB).
  TextBuffer argument;
  static constexpr std::size_t kKeptArgumentBytes = std::size_t{32} << 20;
  // The processInputAsync calls not settled yet.
  std::unordered_set<AsyncEvaluation*> evaluations;

  AddonState() = default;
  AddonState(const AddonState&) = delete;
  AddonState& operator=(const AddonState&) = delete;
  ~AddonState();
};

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

const char* type_name(napi_valuetype type) {
  static constexpr const char* kNames[] = {"undefined", "null",     "boolean",  "number", "string",
                                           "symbol",    "object",   "function", "external", "bigint"};
  const auto index = static_cast<std::size_t>(type);
  return index < std::size(kNames) ? kNames[index] : "unknown";
}

// A new Error with `code` and `message`; null if even that fails.
napi_value make_error(napi_env env, const char* code, const std::string& message) {
  const NodeApi& napi = node_api();
  napi_value code_value;
  napi_value text;
  napi_value error;
  if (napi.napi_create_string_utf8(env, code, NAPI_AUTO_LENGTH, &code_value) == napi_ok &&
      napi.napi_create_string_utf8(env, message.data(), message.size(), &text) == napi_ok &&
      napi.napi_create_error(env, code_value, text, &error) == napi_ok)
    return error;
  return nullptr;
}

// Throws the failed call's pending exception unchanged, or a new Error with
// `code`. Returns null for the callback to return.
napi_value throw_error(napi_env env, napi_status status, const char* code, const std::string& message) {
  const NodeApi& napi = node_api();
  bool pending = false;
  if (status == napi_pending_exception || (napi.napi_is_exception_pending(env, &pending) == napi_ok && pending)) {
    napi_value exception;
    if (napi.napi_get_and_clear_last_exception(env, &exception) == napi_ok) napi.napi_throw(env, exception);
    return nullptr;
  }
  if (napi_value error = make_error(env, code, message)) napi.napi_throw(env, error);
  return nullptr;
}

// The same with the status name as the code.
napi_value throw_error(napi_env env, napi_status status, const std::string& message) {
  return throw_error(env, status, status_name(status), message);
}

// What an exception that reached the boundary becomes: the code and
// message of a JavaScript error.
struct Failure {
  const char* code;
  std::string message;
};

// The code of a result longer than the host's longest string; Node.js's own
// for a string it cannot make.
constexpr const char* kResultTooLongCode = "ERR_STRING_TOO_LONG";

Failure describe_failure(const char* internal_name, std::exception_ptr failure) {
  const std::string prefix = std::string("Internal error in `") + internal_name + "`: ";
  try {
    std::rethrow_exception(failure);
  } catch (const ResultTooLong& error) {
    return {kResultTooLongCode, std::string("The result of `") + internal_name +
                                    "` would be longer than the longest string the host can make (" +
                                    std::to_string(error.longest) + " characters)"};
  } catch (const std::bad_alloc&) {
    return {status_name(napi_generic_failure), prefix + "out of memory"};
  } catch (const std::exception& error) {
    return {status_name(napi_generic_failure), prefix + error.what()};
  } catch (...) {
    return {status_name(napi_generic_failure), prefix + "unknown exception"};
  }
}

// Runs a callback's body; an exception it throws becomes a JavaScript error.
template <class Body>
napi_value guarded(napi_env env, const char* internal_name, Body body) {
  try {
    return body();
  } catch (...) {
    const Failure failure = describe_failure(internal_name, std::current_exception());
    return throw_error(env, napi_generic_failure, failure.code, failure.message);
  }
}

// Reads the call's first argument (undefined when none was passed).
napi_status first_argument(napi_env env, napi_callback_info info, napi_value* argument) {
  size_t count = 1;
  return node_api().napi_get_cb_info(env, info, &count, argument, nullptr, nullptr);
}

// The call's first argument when it is of type `expected`, or null after
// throwing an error with `code` whose message is `failure` and the type the
// argument has. Checked before the argument is read, since hosts differ in
// what their readers accept: Deno's napi_get_value_uint32 reads "x" as 0.
napi_value typed_argument(napi_env env, napi_callback_info info, const char* internal_name,
                          napi_valuetype expected, napi_status code, const std::string& failure) {
  napi_value argument;
  if (napi_status status = first_argument(env, info, &argument); status != napi_ok)
    return throw_error(env, status, std::string("Failed to initialise the call of `") + internal_name + "`");
  napi_valuetype type = napi_undefined;
  if (napi_status status = node_api().napi_typeof(env, argument, &type); status != napi_ok)
    return throw_error(env, status, failure);
  if (type != expected) return throw_error(env, code, failure + ": it is " + type_name(type));
  return argument;
}

std::string read_failure(const char* internal_name) {
  return std::string("Failed to read the argument of `") + internal_name + "` as a string";
}

// The call's first argument when it is a string, or null after throwing.
napi_value string_argument(napi_env env, napi_callback_info info, const char* internal_name) {
  return typed_argument(env, info, internal_name, napi_string, napi_string_expected, read_failure(internal_name));
}

// The string's length in UTF-16 code units, or nothing after throwing.
std::optional<size_t> string_units(napi_env env, napi_value text, const char* internal_name) {
  size_t units = 0;
  if (napi_status status = node_api().napi_get_value_string_utf16(env, text, nullptr, 0, &units); status != napi_ok) {
    throw_error(env, status, read_failure(internal_name));
    return std::nullopt;
  }
  return units;
}

// The call's first argument as UTF-8 text in `buffer`, or nothing after
// throwing. Read in one pass: the buffer is made large enough for any string
// of the argument's length (a UTF-16 unit takes at most three bytes), which
// spares V8 a pass that only measures the text.
std::optional<std::string_view> read_text_argument(napi_env env, napi_callback_info info, const char* internal_name,
                                                   TextBuffer& buffer) {
  napi_value argument = string_argument(env, info, internal_name);
  if (argument == nullptr) return std::nullopt;
  const std::optional<size_t> units = string_units(env, argument, internal_name);
  if (!units) return std::nullopt;
  const size_t room = 3 * *units + 1;  // and the terminating null V8 writes
  char* const bytes = buffer.room(room);
  size_t length = 0;
  if (napi_status status = node_api().napi_get_value_string_utf8(env, argument, bytes, room, &length);
      status != napi_ok) {
    throw_error(env, status, read_failure(internal_name));
    return std::nullopt;
  }
  return std::string_view(bytes, length);
}

AddonState* addon_state(napi_env env) {
  void* data = nullptr;
  if (node_api().napi_get_instance_data(env, &data) != napi_ok) return nullptr;
  return static_cast<AddonState*>(data);
}

napi_value process_input_callback(napi_env env, napi_callback_info info) {
  return guarded(env, "process_input", [&]() -> napi_value {
    AddonState* state = addon_state(env);
    if (state == nullptr) return throw_error(env, napi_generic_failure, "The addon's state is missing");
    const std::optional<std::string_view> text = read_text_argument(env, info, "process_input", state->argument);
    if (!text) return nullptr;

    std::unique_ptr<DocumentText> result = state->buffers.take();
    process_input(*text, write_standard_error, *result);
    state->argument.keep_at_most(AddonState::kKeptArgumentBytes);
    napi_value output;
    if (napi_status status = create_result_string(env, state->buffers, std::move(result), &output);
        status != napi_ok)
      return throw_error(env, status, "Failed to convert the result of `process_input` to a JavaScript string");
    return output;
  });
}

// One processInputAsync call: its argument copied on the JavaScript thread
// as UTF-16, the form every host copies without converting it (UTF-8 from
// text beyond Latin-1 took V8 five to ten times as long), then converted in
// place, evaluated on a thread of the host's pool and settled on the
// JavaScript thread.
// A host may end the environment while the evaluation is queued or running:
// the environment's end then abandons it, and its texts are freed by
// whichever of the two ends last. Its record stays for settle(), which some
// hosts call even after the environment ended (Bun, with napi_cancelled) and
// others never (Deno).
struct AsyncEvaluation {
  enum class Stage { queued, running, evaluated, abandoned };
  std::atomic<Stage> stage{Stage::queued};
  // The argument's units lie past room for as many bytes, where its UTF-8
  // form is written over them.
  std::unique_ptr<char16_t[]> argument;
  std::u16string_view units;
  std::unique_ptr<DocumentText> result;
  std::string failure;  // set when the evaluation threw
  const char* failure_code = nullptr;  // the code of what it threw
  napi_deferred deferred = nullptr;
  napi_async_work work = nullptr;

  void free_texts() {
    argument.reset();
    result.reset();
  }
};

AddonState::~AddonState() {
  for (AsyncEvaluation* job : evaluations)
    if (job->stage.exchange(AsyncEvaluation::Stage::abandoned) == AsyncEvaluation::Stage::evaluated) job->free_texts();
}

// Copies the call's first argument into the job as UTF-16; false after throwing.
bool read_utf16_argument(napi_env env, napi_callback_info info, const char* internal_name, AsyncEvaluation& job) {
  napi_value argument = string_argument(env, info, internal_name);
  if (argument == nullptr) return false;
  const std::optional<size_t> units = string_units(env, argument, internal_name);
  if (!units) return false;
  const size_t offset = (*units + 1) / 2;
  job.argument.reset(new char16_t[offset + *units + 1]);  // and the terminating null V8 writes
  char16_t* const text = job.argument.get() + offset;
  size_t length = 0;
  if (napi_status status = node_api().napi_get_value_string_utf16(env, argument, text, *units + 1, &length);
      status != napi_ok) {
    throw_error(env, status, read_failure(internal_name));
    return false;
  }
  job.units = std::u16string_view(text, length);
  return true;
}

void evaluate_off_thread(napi_env /*env*/, void* data) {
  using Stage = AsyncEvaluation::Stage;
  auto* job = static_cast<AsyncEvaluation*>(data);
  Stage expected = Stage::queued;
  if (!job->stage.compare_exchange_strong(expected, Stage::running)) {
    job->free_texts();  // abandoned before it started
    return;
  }
  try {
    char* const text = reinterpret_cast<char*>(job->argument.get());
    const char* const end = utf16_to_utf8(job->units, text);
    // Never waits for the stream: a pool thread held on a pipe nobody reads
    // would hold the host's file system work and its exit.
    process_input(std::string_view(text, static_cast<size_t>(end - text)), queue_standard_error, *job->result);
  } catch (...) {
    Failure failure = describe_failure("process_input_async", std::current_exception());
    job->failure = std::move(failure.message);
    job->failure_code = failure.code;
  }
  expected = Stage::running;
  if (!job->stage.compare_exchange_strong(expected, Stage::evaluated)) job->free_texts();  // abandoned while it ran
}

void settle(napi_env env, napi_status status, void* data) {
  const NodeApi& napi = node_api();
  std::unique_ptr<AsyncEvaluation> job(static_cast<AsyncEvaluation*>(data));
  napi.napi_delete_async_work(env, job->work);
  if (job->stage.load() == AsyncEvaluation::Stage::abandoned) return;  // its environment has ended
  AddonState* state = addon_state(env);
  if (state != nullptr) state->evaluations.erase(job.get());
  napi_value value = nullptr;
  if (status == napi_cancelled) {
    job->failure = "The evaluation of `process_input_async` was cancelled";
  } else if (state == nullptr) {
    job->failure = "The addon's state is missing";
  } else if (job->failure.empty()) {
    status = create_result_string(env, state->buffers, std::move(job->result), &value);
    if (status != napi_ok) job->failure = "Failed to convert the result of `process_input_async` to a JavaScript string";
  }
  if (job->failure.empty()) {
    napi.napi_resolve_deferred(env, job->deferred, value);
  } else if (const char* code = job->failure_code ? job->failure_code
                                                  : status_name(status == napi_ok ? napi_generic_failure : status);
             napi_value error = make_error(env, code, job->failure)) {
    napi.napi_reject_deferred(env, job->deferred, error);
  }
}

napi_value process_input_async_callback(napi_env env, napi_callback_info info) {
  return guarded(env, "process_input_async", [&]() -> napi_value {
    const NodeApi& napi = node_api();
    AddonState* state = addon_state(env);
    if (state == nullptr) return throw_error(env, napi_generic_failure, "The addon's state is missing");
    auto job = std::make_unique<AsyncEvaluation>();
    if (!read_utf16_argument(env, info, "process_input_async", *job)) return nullptr;
    job->result = state->buffers.take();

    napi_value promise;
    napi_value name;
    if (napi_status status = napi.napi_create_promise(env, &job->deferred, &promise); status != napi_ok)
      return throw_error(env, status, "Failed to create the promise of `process_input_async`");
    if (napi_status status = napi.napi_create_string_utf8(env, "draftcore.processInputAsync", NAPI_AUTO_LENGTH, &name);
        status != napi_ok)
      return throw_error(env, status, "Failed to name the work of `process_input_async`");
    if (napi_status status = napi.napi_create_async_work(env, nullptr, name, evaluate_off_thread, settle, job.get(),
                                                         &job->work);
        status != napi_ok)
      return throw_error(env, status, "Failed to create the work of `process_input_async`");
    state->evaluations.insert(job.get());
    if (napi_status status = napi.napi_queue_async_work(env, job->work); status != napi_ok) {
      state->evaluations.erase(job.get());
      napi.napi_delete_async_work(env, job->work);
      return throw_error(env, status, "Failed to queue the work of `process_input_async`");
    }
    job.release();  // settle() owns it now, or the environment's end abandons it
    return promise;
  });
}

napi_value plus_100_callback(napi_env env, napi_callback_info info) {
  const NodeApi& napi = node_api();
  const std::string failure = "Failed to convert the argument of `plus_100` to an unsigned 32-bit integer";
  napi_value argument = typed_argument(env, info, "plus_100", napi_number, napi_number_expected, failure);
  if (argument == nullptr) return nullptr;
  std::uint32_t n = 0;
  if (napi_status status = napi.napi_get_value_uint32(env, argument, &n); status != napi_ok)
    return throw_error(env, status, failure);
  napi_value result;
  if (napi_status status = napi.napi_create_uint32(env, n + 100u, &result); status != napi_ok)
    return throw_error(env, status, "Failed to create the result of `plus_100`");
  return result;
}

// Defines exports[property]; a failure throws and leaves the other exports be.
void export_function(napi_env env, napi_value exports, const char* property, const char* internal_name,
                     napi_callback callback) {
  const NodeApi& napi = node_api();
  napi_value function;
  if (napi_status status = napi.napi_create_function(env, property, NAPI_AUTO_LENGTH, callback, nullptr, &function);
      status != napi_ok) {
    throw_error(env, status, std::string("Failed to register function `") + internal_name + "`");
    return;
  }
  if (napi_status status = napi.napi_set_named_property(env, exports, property, function); status != napi_ok)
    throw_error(env, status, std::string("Failed to register export `") + property + "`");
}

void delete_state(napi_env /*env*/, void* data, void* /*hint*/) { delete static_cast<AddonState*>(data); }

napi_value flush_standard_error_callback(napi_env /*env*/, napi_callback_info /*info*/) {
  flush_standard_error();
  return nullptr;
}

// process.on('exit', ...) flushes the warning lines still held for a slow
// reader: Node.js emits it on process.exit() and when the event loop ends,
// on every platform, before its threads are stopped (on Windows the
// process's end would kill the writer's thread first). A host without it
// loses only lines held at its exit; a failure here leaves the module be.
void flush_standard_error_at_exit(napi_env env) {
  const NodeApi& napi = node_api();
  napi_value global, process, on, event, listener;
  if (napi.napi_get_global(env, &global) != napi_ok ||
      napi.napi_get_named_property(env, global, "process", &process) != napi_ok ||
      napi.napi_get_named_property(env, process, "on", &on) != napi_ok ||
      napi.napi_create_string_utf8(env, "exit", NAPI_AUTO_LENGTH, &event) != napi_ok ||
      napi.napi_create_function(env, "flushDraftcoreWarnings", NAPI_AUTO_LENGTH, flush_standard_error_callback,
                                nullptr, &listener) != napi_ok) {
    napi_value ignored;
    napi.napi_get_and_clear_last_exception(env, &ignored);
    return;
  }
  napi_value arguments[] = {event, listener};
  napi_value ignored;
  if (napi.napi_call_function(env, process, on, 2, arguments, &ignored) != napi_ok)
    napi.napi_get_and_clear_last_exception(env, &ignored);
}

napi_value register_module(napi_env env, napi_value exports) {
  const NodeApi& napi = node_api();
  auto state = std::make_unique<AddonState>();
  if (napi_status status = napi.napi_set_instance_data(env, state.get(), delete_state, nullptr); status != napi_ok)
    return throw_error(env, status, "Failed to set up the addon's state");
  state.release();  // the environment owns it now
  export_function(env, exports, "processInput", "process_input", process_input_callback);
  export_function(env, exports, "processInputAsync", "process_input_async", process_input_async_callback);
  export_function(env, exports, "plus100", "plus_100", plus_100_callback);
  flush_standard_error_at_exit(env);
  return exports;
}

}  // namespace
}  // namespace draftcore

// The module's one export, called by the host's addon loader. Defined here
// rather than with the header's macro, which would add a second export.
extern "C" NAPI_MODULE_EXPORT napi_value napi_register_module_v1(napi_env env, napi_value exports) {
  draftcore::pin_addon();
  if (!draftcore::node_api().complete()) {
    draftcore::write_standard_error("draftcore: the host process lacks Node-API functions this addon needs\n");
    return nullptr;
  }
  return draftcore::guarded(env, "register", [&] { return draftcore::register_module(env, exports); });
}
