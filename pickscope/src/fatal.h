// The one kind of error that ends a scan: main writes its message on standard
// error, nothing on standard output, and exits with status 101.
#pragma once

#include <stdexcept>
#include <string>

namespace pickscope {

inline constexpr int kFatalExitStatus = 101;

class FatalError : public std::runtime_error {
 public:
  // The message, then ": " and the underlying description when there is one.
  explicit FatalError(const std::string& message, const std::string& cause = {})
      : std::runtime_error(cause.empty() ? message : message + ": " + cause) {}
};

}  // namespace pickscope
