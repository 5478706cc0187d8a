#include <windows.h>

#include "standard_error.h"

namespace draftcore {

// WriteFile on the handle rather than the C runtime's stderr, which is in
// text mode and would turn every line feed into CR LF.
void write_whole_to_standard_error(std::string_view text) {
  const HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
  if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
  while (!text.empty()) {
    const DWORD chunk = text.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(text.size());
    DWORD written = 0;
    if (!WriteFile(stream, text.data(), chunk, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

}  // namespace draftcore
