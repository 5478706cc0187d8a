// libFuzzer target: any text either decodes into a draft description or gives
// a positioned error; no crash, hang or read outside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "input/parse.h"
#include "json_pull.h"

namespace {

bool is_json(std::string_view text) {
  try {
    json::PullReader in(text);
    in.skip_value();
    in.finish();
    return true;
  } catch (const json::ParseError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto result = draftcore::parse_input(text);
  if (const auto* error = std::get_if<draftcore::InputError>(&result)) {
    if (error->description().find(" at line ") == std::string_view::npos) std::abort();
  } else if (!is_json(text)) {
    // Every draft description is a JSON text.
    std::abort();
  }
  return 0;
}
