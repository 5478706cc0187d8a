// The plain JavaScript values the addon hands out beside its result strings:
// evaluateDraft's outcomes, the factor table and the engine's version.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input/parse.h"
#include "warning_capture.h"

namespace draftcore {

// Makes values one call after another and keeps the status of the first
// call that fails; every call after it does nothing and gives null, so a
// value is built without a check per step and checked once (status()).
class ValueMaker {
 public:
  explicit ValueMaker(napi_env env) : env_(env) {}

  napi_value object();
  napi_value array(std::size_t length);
  napi_value string(std::string_view text);
  napi_value number(double value);
  napi_value boolean(bool value);
  void set(napi_value object, const char* key, napi_value value);
  void set(napi_value array, std::uint32_t index, napi_value value);

  napi_status status() const { return status_; }

 private:
  // The value call(napi, &value) makes, or null after a failure, this one's or an earlier one's.
  template <class Call>
  napi_value made(Call call);

  napi_env env_;
  napi_status status_ = napi_ok;
};

// { ok: true, result, warnings: { lines, total } }
napi_value success_outcome(ValueMaker& make, napi_value result, const WarningCapture& warnings);
// { ok: false, error: { reason, line, column, offset, path, description } }
napi_value failure_outcome(ValueMaker& make, const InputError& error);

// The thirteen factors in evaluation order:
// [{ id, label, sliderKey, sliderIndex, order, summary }, ...]
napi_value factor_table_value(ValueMaker& make);

// { engine, build, nodeApi }: the version and build this binary was made
// as, and the Node-API version it needs of its host.
napi_value version_value(ValueMaker& make);

}  // namespace draftcore
