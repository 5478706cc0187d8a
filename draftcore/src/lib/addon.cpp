// The Node-API boundary: registration of processInput, processInputAsync,
// evaluateDraft, evaluateDraftAsync, sliderWeight, plus100 and the tables,
// argument reading, results and JavaScript errors. No C++ exception crosses
// it: each becomes a JavaScript error. Messages name the functions as
// JavaScript knows them.
#include <node_api.h>

#include <array>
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
#include "evaluation/number_text.h"
#include "evaluation/utf16.h"
#include "host_napi.h"
#include "js_values.h"
#include "process_input.h"
#include "result_string.h"
#include "standard_error.h"
#include "warning_capture.h"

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

// The type as a message says what a value is: "a number", "an object", "undefined".
std::string a_type(napi_valuetype type) {
  const std::string name = type_name(type);
  if (type == napi_undefined || type == napi_null) return name;
  return (name[0] == 'o' || name[0] == 'e' ? "an " : "a ") + name;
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

Failure describe_failure(const char* function, std::exception_ptr failure) {
  const std::string prefix = std::string("Internal error in `") + function + "`: ";
  try {
    std::rethrow_exception(failure);
  } catch (const ResultTooLong& error) {
    return {kResultTooLongCode, std::string("The result of `") + function +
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
napi_value guarded(napi_env env, const char* function, Body body) {
  try {
    return body();
  } catch (...) {
    const Failure failure = describe_failure(function, std::current_exception());
    return throw_error(env, napi_generic_failure, failure.code, failure.message);
  }
}

// The call's first N arguments, undefined where the caller passed fewer;
// false after throwing.
template <std::size_t N>
bool read_arguments(napi_env env, napi_callback_info info, const char* function, std::array<napi_value, N>& arguments) {
  size_t count = N;
  if (napi_status status = node_api().napi_get_cb_info(env, info, &count, arguments.data(), nullptr, nullptr);
      status != napi_ok) {
    throw_error(env, status, std::string("Failed to initialise the call of `") + function + "`");
    return false;
  }
  return true;
}

// The value's type; nothing after throwing.
std::optional<napi_valuetype> type_of(napi_env env, napi_value value, const std::string& what) {
  napi_valuetype type = napi_undefined;
  if (napi_status status = node_api().napi_typeof(env, value, &type); status != napi_ok) {
    throw_error(env, status, what + " could not be read: its type is unknown");
    return std::nullopt;
  }
  return type;
}

// Whether `value` is of type `expected`; if not, throws an error with `code`
// that says what the value is instead: "<what> is a number, not <wanted>".
// The type is checked before the value is read, since hosts differ in what
// their readers accept: Deno's napi_get_value_uint32 reads "x" as 0.
bool has_type(napi_env env, napi_value value, napi_valuetype expected, napi_status code, const std::string& what,
              std::string_view wanted) {
  const std::optional<napi_valuetype> type = type_of(env, value, what);
  if (!type) return false;
  if (*type == expected) return true;
  throw_error(env, code, what + " is " + a_type(*type) + ", not " + std::string(wanted));
  return false;
}

std::string argument_of(const char* function) { return std::string("The argument of `") + function + "`"; }

// The draft's text: checked to be a string, as processInput and the others take it.
bool is_draft_text(napi_env env, napi_value argument, const char* function) {
  return has_type(env, argument, napi_string, napi_string_expected, argument_of(function),
                  "a string: pass the draft as JSON text, such as JSON.stringify(draft)");
}

std::string read_failure(const char* function) {
  return std::string("Failed to read the argument of `") + function + "` as a string";
}

// The string's length in UTF-16 code units, or nothing after throwing.
std::optional<size_t> string_units(napi_env env, napi_value text, const char* function) {
  size_t units = 0;
  if (napi_status status = node_api().napi_get_value_string_utf16(env, text, nullptr, 0, &units); status != napi_ok) {
    throw_error(env, status, read_failure(function));
    return std::nullopt;
  }
  return units;
}

// The draft argument as UTF-8 text in `buffer`, or nothing after throwing.
// Read in one pass: the buffer is made large enough for any string of the
// argument's length (a UTF-16 unit takes at most three bytes), which spares
// V8 a pass that only measures the text.
std::optional<std::string_view> read_text(napi_env env, napi_value argument, const char* function,
                                          TextBuffer& buffer) {
  if (!is_draft_text(env, argument, function)) return std::nullopt;
  const std::optional<size_t> units = string_units(env, argument, function);
  if (!units) return std::nullopt;
  const size_t room = 3 * *units + 1;  // and the terminating null V8 writes
  char* const bytes = buffer.room(room);
  size_t length = 0;
  if (napi_status status = node_api().napi_get_value_string_utf8(env, argument, bytes, room, &length);
      status != napi_ok) {
    throw_error(env, status, read_failure(function));
    return std::nullopt;
  }
  return std::string_view(bytes, length);
}

// What an evaluateDraft call asks for beside the draft.
struct EvaluateOptions {
  bool to_stderr = false;  // write the lines to standard error too, as processInput does
};

// The options argument: undefined, or an object whose `stderr`, if given,
// is true or false. Nothing after throwing.
std::optional<EvaluateOptions> read_options(napi_env env, napi_value options, const char* function) {
  const std::string what = std::string("The options argument of `") + function + "`";
  const std::optional<napi_valuetype> type = type_of(env, options, what);
  if (!type) return std::nullopt;
  if (*type == napi_undefined) return EvaluateOptions{};
  if (!has_type(env, options, napi_object, napi_object_expected, what, "an object such as { stderr: true }"))
    return std::nullopt;
  const NodeApi& napi = node_api();
  const std::string option = std::string("The option `stderr` of `") + function + "`";
  napi_value value;
  if (napi_status status = napi.napi_get_named_property(env, options, "stderr", &value); status != napi_ok) {
    throw_error(env, status, option + " could not be read");
    return std::nullopt;
  }
  const std::optional<napi_valuetype> given = type_of(env, value, option);
  if (!given) return std::nullopt;
  EvaluateOptions read;
  if (*given == napi_undefined) return read;
  if (!has_type(env, value, napi_boolean, napi_boolean_expected, option, "true or false")) return std::nullopt;
  if (napi_status status = napi.napi_get_value_bool(env, value, &read.to_stderr); status != napi_ok) {
    throw_error(env, status, option + " could not be read");
    return std::nullopt;
  }
  return read;
}

AddonState* addon_state(napi_env env) {
  void* data = nullptr;
  if (node_api().napi_get_instance_data(env, &data) != napi_ok) return nullptr;
  return static_cast<AddonState*>(data);
}

constexpr const char* kMissingState = "draftcore's state for this JavaScript environment is missing";

napi_value missing_state(napi_env env) { return throw_error(env, napi_generic_failure, kMissingState); }

// evaluate_draft for evaluateDraft and evaluateDraftAsync: the warning lines
// kept in `warnings` and, when `to_stderr` is given (the writer of the
// calling thread), written to standard error too, with the line of a draft
// that does not parse, exactly as processInput writes them.
std::optional<InputError> evaluate_captured(std::string_view text, DocumentText& out, WarningCapture& warnings,
                                            void (*to_stderr)(std::string_view)) {
  std::optional<InputError> error = evaluate_draft(text,
                                                   [&](std::string_view lines) {
                                                     warnings.add(lines);
                                                     if (to_stderr != nullptr) to_stderr(lines);
                                                   },
                                                   out);
  if (error && to_stderr != nullptr) to_stderr(parse_failure_line(*error));
  return error;
}

// The outcome of evaluateDraft: the error of a draft that did not parse
// (its result buffer kept for reuse), else the result string and the
// warnings. Returns the status of the first call that failed.
napi_status make_outcome(napi_env env, ResultBuffers& buffers, std::unique_ptr<DocumentText> text,
                         const std::optional<InputError>& error, const WarningCapture& warnings, napi_value* outcome) {
  ValueMaker make(env);
  if (error) {
    buffers.give_back(std::move(text));
    *outcome = failure_outcome(make, *error);
    return make.status();
  }
  napi_value result;
  if (napi_status status = create_result_string(env, buffers, std::move(text), &result); status != napi_ok)
    return status;
  *outcome = success_outcome(make, result, warnings);
  return make.status();
}

std::string hand_over_failure(const char* function) {
  return std::string("Failed to convert the result of `") + function + "` to a JavaScript value";
}

// An evaluation on the JavaScript thread, processInput's or evaluateDraft's:
// its state and the draft's text (the first of the N arguments) are read,
// then evaluate(state, text, arguments) makes the value to return, or
// returns its status to be thrown.
template <std::size_t N, class Evaluate>
napi_value evaluate_on_thread(napi_env env, napi_callback_info info, const char* function, Evaluate evaluate) {
  return guarded(env, function, [&]() -> napi_value {
    AddonState* state = addon_state(env);
    if (state == nullptr) return missing_state(env);
    std::array<napi_value, N> arguments;
    if (!read_arguments(env, info, function, arguments)) return nullptr;
    const std::optional<std::string_view> text = read_text(env, arguments[0], function, state->argument);
    if (!text) return nullptr;
    napi_value value = nullptr;
    const std::optional<napi_status> status = evaluate(*state, *text, arguments, &value);
    state->argument.keep_at_most(AddonState::kKeptArgumentBytes);
    if (!status) return nullptr;  // thrown already
    if (*status != napi_ok) return throw_error(env, *status, hand_over_failure(function));
    return value;
  });
}

napi_value process_input_callback(napi_env env, napi_callback_info info) {
  return evaluate_on_thread<1>(env, info, "processInput", [&](AddonState& state, std::string_view text, auto&,
                                                              napi_value* output) {
    std::unique_ptr<DocumentText> result = state.buffers.take();
    process_input(text, write_standard_error, *result);
    return std::optional(create_result_string(env, state.buffers, std::move(result), output));
  });
}

napi_value evaluate_draft_callback(napi_env env, napi_callback_info info) {
  constexpr const char* kFunction = "evaluateDraft";
  return evaluate_on_thread<2>(
      env, info, kFunction,
      [&](AddonState& state, std::string_view text, auto& arguments,
          napi_value* outcome) -> std::optional<napi_status> {
        const std::optional<EvaluateOptions> options = read_options(env, arguments[1], kFunction);
        if (!options) return std::nullopt;
        WarningCapture warnings;
        std::unique_ptr<DocumentText> result = state.buffers.take();
        const std::optional<InputError> error =
            evaluate_captured(text, *result, warnings, options->to_stderr ? write_standard_error : nullptr);
        return make_outcome(env, state.buffers, std::move(result), error, warnings, outcome);
      });
}

// One processInputAsync or evaluateDraftAsync call: its argument copied on
// the JavaScript thread as UTF-16, the form every host copies without
// converting it (UTF-8 from text beyond Latin-1 took V8 five to ten times as
// long), then converted in place, evaluated on a thread of the host's pool
// and settled on the JavaScript thread.
// A host may end the environment while the evaluation is queued or running:
// the environment's end then abandons it, and its texts are freed by
// whichever of the two ends last. Its record stays for settle(), which some
// hosts call even after the environment ended (Bun, with napi_cancelled) and
// others never (Deno).
struct AsyncEvaluation {
  enum class Stage { queued, running, evaluated, abandoned };
  std::atomic<Stage> stage{Stage::queued};
  const char* function = nullptr;  // as messages name it
  // The argument's units lie past room for as many bytes, where its UTF-8
  // form is written over them.
  std::unique_ptr<char16_t[]> argument;
  std::u16string_view units;
  std::unique_ptr<DocumentText> result;
  // evaluateDraftAsync's: settled with an outcome rather than the text.
  std::optional<EvaluateOptions> options;
  WarningCapture warnings;
  std::optional<InputError> error;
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

// Copies the draft argument into the job as UTF-16; false after throwing.
bool read_utf16(napi_env env, napi_value argument, AsyncEvaluation& job) {
  if (!is_draft_text(env, argument, job.function)) return false;
  const std::optional<size_t> units = string_units(env, argument, job.function);
  if (!units) return false;
  const size_t offset = (*units + 1) / 2;
  job.argument.reset(new char16_t[offset + *units + 1]);  // and the terminating null V8 writes
  char16_t* const text = job.argument.get() + offset;
  size_t length = 0;
  if (napi_status status = node_api().napi_get_value_string_utf16(env, argument, text, *units + 1, &length);
      status != napi_ok) {
    throw_error(env, status, read_failure(job.function));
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
    const std::string_view utf8(text, static_cast<size_t>(utf16_to_utf8(job->units, text) - text));
    // Never waits for the stream: a pool thread held on a pipe nobody reads
    // would hold the host's file system work and its exit.
    if (job->options) {
      job->error = evaluate_captured(utf8, *job->result, job->warnings,
                                     job->options->to_stderr ? queue_standard_error : nullptr);
    } else {
      process_input(utf8, queue_standard_error, *job->result);
    }
  } catch (...) {
    Failure failure = describe_failure(job->function, std::current_exception());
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
    job->failure = std::string("The evaluation of `") + job->function + "` was cancelled";
  } else if (state == nullptr) {
    job->failure = kMissingState;
  } else if (job->failure.empty()) {
    status = job->options ? make_outcome(env, state->buffers, std::move(job->result), job->error, job->warnings, &value)
                          : create_result_string(env, state->buffers, std::move(job->result), &value);
    if (status != napi_ok) job->failure = hand_over_failure(job->function);
  }
  if (job->failure.empty()) {
    napi.napi_resolve_deferred(env, job->deferred, value);
  } else if (const char* code = job->failure_code ? job->failure_code
                                                  : status_name(status == napi_ok ? napi_generic_failure : status);
             napi_value error = make_error(env, code, job->failure)) {
    napi.napi_reject_deferred(env, job->deferred, error);
  }
}

// Starts an evaluation off the JavaScript thread and returns its promise:
// processInputAsync's, or with `outcome`, evaluateDraftAsync's.
napi_value start_evaluation(napi_env env, napi_callback_info info, const char* function, bool outcome) {
  return guarded(env, function, [&]() -> napi_value {
    const NodeApi& napi = node_api();
    AddonState* state = addon_state(env);
    if (state == nullptr) return missing_state(env);
    auto job = std::make_unique<AsyncEvaluation>();
    job->function = function;
    std::array<napi_value, 2> arguments;
    if (!read_arguments(env, info, function, arguments) || !read_utf16(env, arguments[0], *job)) return nullptr;
    if (outcome) {
      job->options = read_options(env, arguments[1], function);
      if (!job->options) return nullptr;
    }
    job->result = state->buffers.take();

    const auto failed = [&](napi_status status, const char* step) {
      return throw_error(env, status, std::string("Failed to ") + step + " of `" + function + "`");
    };
    napi_value promise;
    napi_value name;
    if (napi_status status = napi.napi_create_promise(env, &job->deferred, &promise); status != napi_ok)
      return failed(status, "create the promise");
    if (napi_status status = napi.napi_create_string_utf8(env, function, NAPI_AUTO_LENGTH, &name); status != napi_ok)
      return failed(status, "name the work");
    if (napi_status status = napi.napi_create_async_work(env, nullptr, name, evaluate_off_thread, settle, job.get(),
                                                         &job->work);
        status != napi_ok)
      return failed(status, "create the work");
    state->evaluations.insert(job.get());
    if (napi_status status = napi.napi_queue_async_work(env, job->work); status != napi_ok) {
      state->evaluations.erase(job.get());
      napi.napi_delete_async_work(env, job->work);
      return failed(status, "queue the work");
    }
    job.release();  // settle() owns it now, or the environment's end abandons it
    return promise;
  });
}

napi_value process_input_async_callback(napi_env env, napi_callback_info info) {
  return start_evaluation(env, info, "processInputAsync", false);
}

napi_value evaluate_draft_async_callback(napi_env env, napi_callback_info info) {
  return start_evaluation(env, info, "evaluateDraftAsync", true);
}

// The call's first argument when it is a number, read with `read` (the host's
// napi_get_value_double or napi_get_value_uint32), or nothing after throwing;
// `wanted` says what the number is for.
template <class Number>
std::optional<Number> number_argument(napi_env env, napi_callback_info info, const char* function,
                                      std::string_view wanted, napi_status (*read)(napi_env, napi_value, Number*)) {
  std::array<napi_value, 1> arguments;
  if (!read_arguments(env, info, function, arguments) ||
      !has_type(env, arguments[0], napi_number, napi_number_expected, argument_of(function), wanted))
    return std::nullopt;
  Number value{};
  if (napi_status status = read(env, arguments[0], &value); status != napi_ok) {
    throw_error(env, status, argument_of(function) + " could not be read as a number");
    return std::nullopt;
  }
  return value;
}

napi_value slider_weight_callback(napi_env env, napi_callback_info info) {
  constexpr const char* kFunction = "sliderWeight";
  const NodeApi& napi = node_api();
  const std::optional<double> value =
      number_argument(env, info, kFunction, "a number (a slider's value, such as 5)", napi.napi_get_value_double);
  if (!value) return nullptr;
  napi_value result;
  if (napi_status status = napi.napi_create_double(env, slider_weight(*value), &result); status != napi_ok)
    return throw_error(env, status, std::string("Failed to create the result of `") + kFunction + "`");
  return result;
}

napi_value plus_100_callback(napi_env env, napi_callback_info info) {
  constexpr const char* kFunction = "plus100";
  const NodeApi& napi = node_api();
  const std::optional<std::uint32_t> n = number_argument(env, info, kFunction, "a number", napi.napi_get_value_uint32);
  if (!n) return nullptr;
  napi_value result;
  if (napi_status status = napi.napi_create_uint32(env, *n + 100u, &result); status != napi_ok)
    return throw_error(env, status, std::string("Failed to create the result of `") + kFunction + "`");
  return result;
}

// Defines exports[property] = value; a failure throws and leaves the other
// exports be. A function's failure names it by its internal name, as the
// module's first two functions always have.
void export_value(napi_env env, napi_value exports, const char* property, napi_value value) {
  if (napi_status status = node_api().napi_set_named_property(env, exports, property, value); status != napi_ok)
    throw_error(env, status, std::string("Failed to register export `") + property + "`");
}

void export_function(napi_env env, napi_value exports, const char* property, const char* internal_name,
                     napi_callback callback) {
  napi_value function;
  if (napi_status status =
          node_api().napi_create_function(env, property, NAPI_AUTO_LENGTH, callback, nullptr, &function);
      status != napi_ok) {
    throw_error(env, status, std::string("Failed to register function `") + internal_name + "`");
    return;
  }
  export_value(env, exports, property, function);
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
  export_function(env, exports, "evaluateDraft", "evaluate_draft", evaluate_draft_callback);
  export_function(env, exports, "evaluateDraftAsync", "evaluate_draft_async", evaluate_draft_async_callback);
  export_function(env, exports, "sliderWeight", "slider_weight", slider_weight_callback);
  export_function(env, exports, "plus100", "plus_100", plus_100_callback);
  struct Table {
    const char* property;
    napi_value (*make)(ValueMaker&);
  };
  for (const Table& table : {Table{"factors", factor_table_value}, Table{"version", version_value}}) {
    ValueMaker make(env);
    napi_value value = table.make(make);
    if (make.status() != napi_ok) {
      throw_error(env, make.status(), std::string("Failed to register export `") + table.property + "`");
      continue;
    }
    export_value(env, exports, table.property, value);
  }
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
  return draftcore::guarded(env, "require('draftcore')", [&] { return draftcore::register_module(env, exports); });
}
