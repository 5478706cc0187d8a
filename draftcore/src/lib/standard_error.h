// The host process's standard error stream, written as raw bytes.
#pragma once

#include <string_view>

namespace draftcore {

// Writes `text` to standard error unchanged: no line-end translation, no
// buffering. A stream that cannot be written is ignored, as the host's own
// would be.
void write_standard_error(std::string_view text);

}  // namespace draftcore
