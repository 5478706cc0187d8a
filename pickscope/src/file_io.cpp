/*
 * Reads a file to its end and writes a whole buffer through the system's own calls, with a Windows
 * and a POSIX variant chosen at compile time. InputFile owns one handle from open until
 * destruction, and read_all continues from that handle's current position. Failed opens, reads and
 * writes come back as error codes; on success the caller's error argument is left as it was, so
 * the returned optional tells the outcome.
 */
#include "file_io.h"

#include <algorithm>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include "windows_error.h"
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pickscope {
namespace {

constexpr std::size_t kReadChunk = 1 << 16;

#ifdef _WIN32

constexpr std::intptr_t kClosed = -1;  // INVALID_HANDLE_VALUE

// Must run straight after the failing call, since a later system call can overwrite the thread's
// last error.
std::error_code last_error() { return {static_cast<int>(GetLastError()), windows_category()}; }
HANDLE native(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

#else

constexpr std::intptr_t kClosed = -1;

std::error_code last_error() { return {errno, std::generic_category()}; }

#endif

}  // namespace

#ifdef _WIN32

std::optional<InputFile> InputFile::open(const std::filesystem::path& path, std::error_code& error) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    return std::nullopt;
  }
  return InputFile(reinterpret_cast<std::intptr_t>(handle));
}

InputFile::~InputFile() {
  if (handle_ != kClosed) CloseHandle(native(handle_));
}

std::optional<std::string> InputFile::read_all(std::error_code& error) {
  std::string content;
  for (;;) {
    const std::size_t size = content.size();
    // Grow by a full chunk first, read into the new tail, then shrink to what arrived. A read of 0
    // bytes marks the end, so a short read merely leads to another pass.
    content.resize(size + kReadChunk);
    DWORD got = 0;
    if (!ReadFile(native(handle_), content.data() + size, static_cast<DWORD>(kReadChunk), &got, nullptr)) {
      error = last_error();
      return std::nullopt;
    }
    content.resize(size + got);
    if (got == 0) return content;
  }
}

std::error_code write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const HANDLE handle =
      CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_error();
  std::error_code error;
  for (std::size_t done = 0; done < bytes.size() && !error;) {
    // WriteFile takes a 32-bit count, so larger buffers go out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (WriteFile(handle, bytes.data() + done, chunk, &written, nullptr)) {
      done += written;
    } else {
      error = last_error();
    }
  }
  // Closing can fail too, but an earlier write error is kept because it is the first cause.
  if (!CloseHandle(handle) && !error) error = last_error();
  return error;
}

#else

std::optional<InputFile> InputFile::open(const std::filesystem::path& path, std::error_code& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = last_error();
    return std::nullopt;
  }
  return InputFile(fd);
}

InputFile::~InputFile() {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
}

std::optional<std::string> InputFile::read_all(std::error_code& error) {
  std::string content;
  for (;;) {
    const std::size_t size = content.size();
    content.resize(size + kReadChunk);
    const ssize_t got = ::read(static_cast<int>(handle_), content.data() + size, kReadChunk);
    if (got < 0) {
      // A signal interrupted the read before any data came. The unused chunk is dropped so that
      // the retry appends at the same offset.
      if (errno == EINTR) {
        content.resize(size);
        continue;
      }
      error = last_error();
      return std::nullopt;
    }
    content.resize(size + static_cast<std::size_t>(got));
    if (got == 0) return content;
  }
}

std::error_code write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return last_error();
  std::error_code error;
  // write may accept only part of the bytes, so the loop resumes after those taken; an EINTR
  // leaves `done` unchanged and tries again. An empty span skips the loop, yet the file has
  // already been created or emptied.
  for (std::size_t done = 0; done < bytes.size() && !error;) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written >= 0) {
      done += static_cast<std::size_t>(written);
    } else if (errno != EINTR) {
      error = last_error();
    }
  }
  if (::close(fd) != 0 && !error) error = last_error();
  return error;
}

#endif

// The source is left with kClosed, so its destructor does not close the handle that now belongs to
// this object.
InputFile::InputFile(InputFile&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}

}  // namespace pickscope
