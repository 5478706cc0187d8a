// libFuzzer target: the whole evaluation on any bytes, as processInput runs
// it. An accepted draft gives one JSON document; a refused one gives
// "Pickerfailure" and exactly one diagnostic line; the same bytes always give
// the same output and the same diagnostics; the text handed to the host
// (Latin-1 or UTF-16) is the UTF-8 text's own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "evaluation/utf16.h"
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

struct Outcome {
  std::string output;
  std::string diagnostics;
  bool operator==(const Outcome&) const = default;
};

Outcome evaluate(std::string_view text) {
  Outcome outcome;
  outcome.output = draftcore::process_input(text, [&](std::string_view lines) { outcome.diagnostics += lines; });
  return outcome;
}

// Whether the host's form of the result holds the same characters as `utf8`.
bool host_form_matches(std::string_view text, const std::string& utf8) {
  draftcore::DocumentText host;
  draftcore::process_input(text, [](std::string_view) {}, host);
  if (!host.wide) return host.ascii() == utf8;
  std::u16string expected(utf8.size(), u'\0');
  expected.resize(static_cast<std::size_t>(draftcore::utf8_to_utf16(utf8, expected.data()) - expected.data()));
  return host.utf16() == expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Outcome first = evaluate(text);
  if (first.output == draftcore::kParseFailure) {
    require(is_one_line(first.diagnostics));
  } else {
    require(is_json_object(first.output));
  }
  require(evaluate(text) == first);
  require(host_form_matches(text, first.output));
  return 0;
}
