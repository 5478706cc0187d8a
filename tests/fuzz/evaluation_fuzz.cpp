// libFuzzer target: the whole evaluation on any bytes, as processInput runs
// it. An accepted draft gives one JSON document; a refused one gives
// "Pickerfailure" and exactly one diagnostic line; the same bytes always give
// the same output and the same diagnostics.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json_pull.h"
#include "process_input.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool is_json_object(std::string_view text) {
  try {
    json::PullReader in(text);
    if (in.peek() != json::ValueKind::Object) return false;
    in.skip_value();
    in.finish();
    return true;
  } catch (const json::ParseError&) {
    return false;
  }
}

bool is_one_line(std::string_view text) {
  return !text.empty() && text.find('\n') == text.size() - 1 && text.find('\0') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const draftcore::ProcessResult first = draftcore::process_input(text);
  if (first.output == draftcore::kParseFailure) {
    require(is_one_line(first.diagnostics));
  } else {
    require(is_json_object(first.output));
  }
  const draftcore::ProcessResult again = draftcore::process_input(text);
  require(again.output == first.output && again.diagnostics == first.diagnostics);
  return 0;
}
