// Whole-file reading and writing that report the operating system's reasons.
// Only regular files are read or written: a pipe would block, a device
// could give bytes without end, and a link planted where a file is written
// would redirect the write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace pickscope {

// The most bytes read from one file: 1 GiB.
inline constexpr std::uint64_t kMaxReadBytes = std::uint64_t{1} << 30;

// Why a file is refused, beyond what the system says (file_error_category).
enum class FileError {
  directory = 1,
  fifo,
  character_device,
  block_device,
  socket,
  other_kind,
  symbolic_link,
  too_large,
};

const std::error_category& file_error_category();
std::error_code make_error_code(FileError error);

// A regular file opened for reading, closed when this is destroyed. Other
// processes may read, write or delete the file meanwhile.
class InputFile {
 public:
  // Follows symbolic links; anything but a regular file at the end of them is
  // refused (FileError) without blocking, a pipe without a writer included.
  static std::optional<InputFile> open(const std::filesystem::path& path, std::error_code& error);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  // The rest of the file's bytes; FileError::too_large beyond kMaxReadBytes.
  std::optional<std::string> read_all(std::error_code& error);

 private:
  // A file descriptor, or a Windows HANDLE.
  using NativeHandle = std::intptr_t;
  explicit InputFile(NativeHandle handle) : handle_(handle) {}
  NativeHandle handle_;
};

// Creates or replaces the regular file with the bytes. A symbolic link (on
// Windows also a junction or mount point) standing at the path is not
// followed: the write fails with FileError::symbolic_link, as it fails for a
// read-only file. A FIFO there is refused without waiting for a reader.
std::error_code write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The path as UTF-8 text, for diagnostics and names written as UTF-8.
std::string path_text(const std::filesystem::path& path);

}  // namespace pickscope

template <>
struct std::is_error_code_enum<pickscope::FileError> : std::true_type {};
