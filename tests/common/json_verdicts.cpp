// Reads documents from standard input, each as its length in bytes, a line
// feed and the bytes, and prints one line per document: "accepted" when the
// reader takes it as one JSON value, else "rejected " and the reader's
// description. The JSON conformance test (tests/json) drives it.
#include <cstddef>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "json_pull.h"

namespace {

std::string verdict(std::string_view document) {
  try {
    json::PullReader in(document);
    in.skip_value();
    in.finish();
    return "accepted";
  } catch (const json::ParseError& error) {
    return "rejected " + error.description();
  }
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  while (at < input.size()) {
    const std::size_t line_end = input.find('\n', at);
    if (line_end == std::string::npos) return 2;
    const std::size_t length = std::stoul(input.substr(at, line_end - at));
    if (length > input.size() - line_end - 1) return 2;
    std::cout << verdict(std::string_view(input).substr(line_end + 1, length)) << '\n';
    at = line_end + 1 + length;
  }
  return 0;
}
