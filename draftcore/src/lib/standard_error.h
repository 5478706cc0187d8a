// The host process's standard error stream, written as raw bytes.
#pragma once

#include <string_view>

namespace draftcore {

// Writes `text` to standard error unchanged: no line-end translation, no
// buffering. Texts written from several threads at once (asynchronous calls,
// worker threads) follow one another whole. A stream that cannot be written
// is ignored, as the host's own would be.
void write_standard_error(std::string_view text);

// The platform's write of all of `text`, for write_standard_error, which lets
// one thread at a time in.
void write_whole_to_standard_error(std::string_view text);

}  // namespace draftcore
