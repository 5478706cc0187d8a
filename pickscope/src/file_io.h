// Whole-file reading and writing that report the operating system's reasons.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace pickscope {

// A file opened for reading, closed when this is destroyed. Other processes
// may read, write or delete the file meanwhile.
class InputFile {
 public:
  static std::optional<InputFile> open(const std::filesystem::path& path, std::error_code& error);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&&) = delete;
  ~InputFile();

  // The rest of the file's bytes.
  std::optional<std::string> read_all(std::error_code& error);

 private:
  // A file descriptor, or a Windows HANDLE.
  using NativeHandle = std::intptr_t;
  explicit InputFile(NativeHandle handle) : handle_(handle) {}
  NativeHandle handle_;
};

// Creates or replaces the file with the bytes.
std::error_code write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace pickscope
