/*
 * Builds the addon's plain JavaScript objects from C++ data, going through one ValueMaker that
 * carries the Node-API status along. Each builder attaches inner values to their parents and
 * returns the outermost handle. That handle may be non-null although a later property could not be
 * set, so the caller has to look at the maker's status() before handing the value on.
 */
#include "js_values.h"

#include "engine_build.h"
#include "factors/factor_table.h"
#include "host_napi.h"

namespace draftcore {

// Defined here rather than beside its declaration, which suffices as long as only this file calls
// it.
template <class Call>
napi_value ValueMaker::made(Call call) {
  napi_value value = nullptr;
  // Skipped once status_ holds a failure, so the first failing status is not overwritten and the
  // null handles that follow from it are not passed to the host.
  if (status_ == napi_ok) status_ = call(node_api(), &value);
  return status_ == napi_ok ? value : nullptr;
}

napi_value ValueMaker::object() {
  return made([&](const NodeApi& napi, napi_value* value) { return napi.napi_create_object(env_, value); });
}

napi_value ValueMaker::array(std::size_t length) {
  return made(
      [&](const NodeApi& napi, napi_value* value) { return napi.napi_create_array_with_length(env_, length, value); });
}

// The length goes along explicitly, so `text` needs no terminating zero; the bytes are read as
// UTF-8.
napi_value ValueMaker::string(std::string_view text) {
  return made([&](const NodeApi& napi, napi_value* value) {
    return napi.napi_create_string_utf8(env_, text.data(), text.size(), value);
  });
}

napi_value ValueMaker::number(double number) {
  return made([&](const NodeApi& napi, napi_value* value) { return napi.napi_create_double(env_, number, value); });
}

napi_value ValueMaker::boolean(bool flag) {
  return made([&](const NodeApi& napi, napi_value* value) { return napi.napi_get_boolean(env_, flag, value); });
}

// `key` is passed without a length and must end in a zero.
void ValueMaker::set(napi_value object, const char* key, napi_value value) {
  if (status_ == napi_ok) status_ = node_api().napi_set_named_property(env_, object, key, value);
}

void ValueMaker::set(napi_value array, std::uint32_t index, napi_value value) {
  if (status_ == napi_ok) status_ = node_api().napi_set_element(env_, array, index, value);
}

namespace {

// Counts and places as JavaScript numbers: exact up to 2^53.
double count(std::uint64_t n) { return static_cast<double>(n); }

}  // namespace

napi_value success_outcome(ValueMaker& make, napi_value result, const WarningCapture& warnings) {
  napi_value lines = make.array(warnings.lines().size());
  for (std::size_t i = 0; i < warnings.lines().size(); ++i)
    make.set(lines, static_cast<std::uint32_t>(i), make.string(warnings.lines()[i]));
  napi_value captured = make.object();
  make.set(captured, "lines", lines);
  make.set(captured, "total", make.number(count(warnings.total())));
  napi_value outcome = make.object();
  make.set(outcome, "ok", make.boolean(true));
  // `result` is made by the caller, perhaps outside this maker; Node-API refuses a null one, which
  // then shows in status().
  make.set(outcome, "result", result);
  make.set(outcome, "warnings", captured);
  return outcome;
}

napi_value failure_outcome(ValueMaker& make, const InputError& error) {
  napi_value described = make.object();
  make.set(described, "reason", make.string(error.reason()));
  make.set(described, "line", make.number(count(error.line())));
  make.set(described, "column", make.number(count(error.column())));
  make.set(described, "offset", make.number(count(error.offset())));
  make.set(described, "path", make.string(error.path()));
  make.set(described, "description", make.string(error.description()));
  napi_value outcome = make.object();
  make.set(outcome, "ok", make.boolean(false));
  make.set(outcome, "error", described);
  return outcome;
}

napi_value factor_table_value(ValueMaker& make) {
  const auto& factors = factor_table();
  napi_value table = make.array(factors.size());
  for (std::size_t i = 0; i < factors.size(); ++i) {
    const Scorer& factor = *factors[i];
    napi_value entry = make.object();
    make.set(entry, "id", make.string(factor.id()));
    make.set(entry, "label", make.string(factor.label()));
    // The index is not checked here: each factor's slider_index() must lie within kSliderKeys.
    make.set(entry, "sliderKey", make.string(kSliderKeys[factor.slider_index()]));
    make.set(entry, "sliderIndex", make.number(count(factor.slider_index())));
    // Counts from 1 while the array index counts from 0: the factor at table[0] has order 1, the
    // one at table[12] order 13.
    make.set(entry, "order", make.number(count(i + 1)));
    make.set(entry, "summary", make.string(factor.summary()));
    make.set(table, static_cast<std::uint32_t>(i), entry);
  }
  return table;
}

napi_value version_value(ValueMaker& make) {
  napi_value version = make.object();
  make.set(version, "engine", make.string(kEngineVersion));
  make.set(version, "build", make.string(kEngineBuild));
  make.set(version, "nodeApi", make.number(kNeededNodeApiVersion));
  return version;
}

}  // namespace draftcore
