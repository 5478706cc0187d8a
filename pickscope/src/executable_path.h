// The running program's own file.
#pragma once

#include <filesystem>
#include <optional>

namespace pickscope {

// The full path of the running executable, or nothing when the system does not
// tell it or it is not valid Unicode.
std::optional<std::filesystem::path> executable_path();

}  // namespace pickscope
