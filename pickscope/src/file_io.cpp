#include "file_io.h"

#include <algorithm>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include "windows_error.h"
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pickscope {
namespace {

constexpr std::size_t kReadChunk = 1 << 16;

// A file descriptor, or a Windows HANDLE.
using NativeHandle = std::intptr_t;

class FileErrorCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "file"; }
  std::string message(int code) const override {
    switch (static_cast<FileError>(code)) {
      case FileError::directory: return "not a regular file (a directory)";
      case FileError::fifo: return "not a regular file (a pipe or FIFO)";
      case FileError::character_device: return "not a regular file (a character device)";
      case FileError::block_device: return "not a regular file (a block device)";
      case FileError::socket: return "not a regular file (a socket)";
      case FileError::other_kind: return "not a regular file";
      case FileError::symbolic_link: return "a symbolic link, which is not followed";
      case FileError::too_large:
        static_assert(kMaxReadBytes == std::uint64_t{1} << 30);
        return "larger than 1 GiB (" + std::to_string(kMaxReadBytes) + " bytes), the most that is read";
    }
    return "file error " + std::to_string(code);
  }
};

// The platform's primitives; the rules around them are written once below.
#ifdef _WIN32

constexpr NativeHandle kClosed = -1;  // INVALID_HANDLE_VALUE

std::error_code last_error() { return {static_cast<int>(GetLastError()), windows_category()}; }
HANDLE native(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// Windows refuses to open a directory as a file with "access denied"; say
// what it is instead.
std::error_code open_failure(const std::filesystem::path& path) {
  const std::error_code error = last_error();
  if (error.value() == ERROR_ACCESS_DENIED) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FileError::directory;
  }
  return error;
}

std::optional<NativeHandle> open_for_reading(const std::filesystem::path& path, std::error_code& error) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = open_failure(path);
    return std::nullopt;
  }
  return reinterpret_cast<NativeHandle>(handle);
}

// Another scan sharing the working folder may be writing the same file: both
// go ahead, as on Linux, and the file shows the last one's picture, rather
// than one of them failing its scan with a sharing violation.
HANDLE create_for_writing(const std::filesystem::path& path, DWORD flags) {
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, flags,
                     nullptr);
}

// Opens the path itself rather than what a link there names: a symbolic link,
// junction or mount point (a name surrogate) is refused. Other reparse points
// are the file itself (a cloud file's placeholder, say) and are opened as
// usual.
std::optional<NativeHandle> open_for_writing(const std::filesystem::path& path, std::error_code& error) {
  HANDLE handle = create_for_writing(path, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) {
    error = open_failure(path);
    return std::nullopt;
  }
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
      (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    CloseHandle(handle);
    if (IsReparseTagNameSurrogate(tag.ReparseTag)) {
      error = FileError::symbolic_link;
      return std::nullopt;
    }
    handle = create_for_writing(path, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) {
      error = open_failure(path);
      return std::nullopt;
    }
  }
  return reinterpret_cast<NativeHandle>(handle);
}

std::error_code check_regular(NativeHandle handle) {
  SetLastError(ERROR_SUCCESS);
  switch (GetFileType(native(handle))) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION information{};
      if (!GetFileInformationByHandle(native(handle), &information)) return last_error();
      if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileError::directory;
      return {};
    }
    case FILE_TYPE_CHAR: return FileError::character_device;
    case FILE_TYPE_PIPE: return FileError::fifo;
    default: return GetLastError() != ERROR_SUCCESS ? last_error() : std::error_code(FileError::other_kind);
  }
}

std::optional<std::uint64_t> file_size(NativeHandle handle, std::error_code& error) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(native(handle), &size)) {
    error = last_error();
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::error_code truncate_file(NativeHandle handle) {
  return SetEndOfFile(native(handle)) ? std::error_code() : last_error();
}

std::optional<std::size_t> read_some(NativeHandle handle, char* data, std::size_t length, std::error_code& error) {
  DWORD got = 0;
  if (!ReadFile(native(handle), data, static_cast<DWORD>(length), &got, nullptr)) {
    error = last_error();
    return std::nullopt;
  }
  return got;
}

std::optional<std::size_t> write_some(NativeHandle handle, const std::uint8_t* data, std::size_t length,
                                      std::error_code& error) {
  DWORD written = 0;
  if (!WriteFile(native(handle), data, static_cast<DWORD>(std::min<std::size_t>(length, 1u << 30)), &written,
                 nullptr)) {
    error = last_error();
    return std::nullopt;
  }
  return written;
}

bool close_handle(NativeHandle handle) { return CloseHandle(native(handle)) != 0; }

#else

constexpr NativeHandle kClosed = -1;

std::error_code last_error() { return {errno, std::generic_category()}; }

std::error_code kind_error(mode_t mode) {
  if (S_ISDIR(mode)) return FileError::directory;
  if (S_ISFIFO(mode)) return FileError::fifo;
  if (S_ISCHR(mode)) return FileError::character_device;
  if (S_ISBLK(mode)) return FileError::block_device;
  if (S_ISSOCK(mode)) return FileError::socket;
  if (S_ISLNK(mode)) return FileError::symbolic_link;
  return FileError::other_kind;
}

// O_NONBLOCK: opening a FIFO would otherwise wait for its other end.
std::optional<NativeHandle> open_for_reading(const std::filesystem::path& path, std::error_code& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = last_error();
    return std::nullopt;
  }
  return fd;
}

// O_NOFOLLOW: a link at the path fails the open (ELOOP); O_NONBLOCK: a FIFO
// without a reader fails it (ENXIO) rather than waiting for one. Both, and a
// directory (EISDIR), are named by what stands at the path.
std::optional<NativeHandle> open_for_writing(const std::filesystem::path& path, std::error_code& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd >= 0) return fd;
  const int code = errno;
  error = last_error();
  struct stat status {};
  if ((code == ELOOP || code == ENXIO || code == EISDIR) && ::lstat(path.c_str(), &status) == 0 &&
      !S_ISREG(status.st_mode)) {
    error = kind_error(status.st_mode);
  }
  return std::nullopt;
}

std::error_code check_regular(NativeHandle handle) {
  struct stat status {};
  if (::fstat(static_cast<int>(handle), &status) != 0) return last_error();
  return S_ISREG(status.st_mode) ? std::error_code() : kind_error(status.st_mode);
}

std::optional<std::uint64_t> file_size(NativeHandle handle, std::error_code& error) {
  struct stat status {};
  if (::fstat(static_cast<int>(handle), &status) != 0) {
    error = last_error();
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
}

std::error_code truncate_file(NativeHandle handle) {
  return ::ftruncate(static_cast<int>(handle), 0) == 0 ? std::error_code() : last_error();
}

std::optional<std::size_t> read_some(NativeHandle handle, char* data, std::size_t length, std::error_code& error) {
  for (;;) {
    const ssize_t got = ::read(static_cast<int>(handle), data, length);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) {
      error = last_error();
      return std::nullopt;
    }
  }
}

std::optional<std::size_t> write_some(NativeHandle handle, const std::uint8_t* data, std::size_t length,
                                      std::error_code& error) {
  for (;;) {
    const ssize_t written = ::write(static_cast<int>(handle), data, length);
    if (written >= 0) return static_cast<std::size_t>(written);
    if (errno != EINTR) {
      error = last_error();
      return std::nullopt;
    }
  }
}

bool close_handle(NativeHandle handle) { return ::close(static_cast<int>(handle)) == 0; }

#endif

}  // namespace

const std::error_category& file_error_category() {
  static const FileErrorCategory category;
  return category;
}

std::error_code make_error_code(FileError error) { return {static_cast<int>(error), file_error_category()}; }

std::optional<InputFile> InputFile::open(const std::filesystem::path& path, std::error_code& error) {
  const std::optional<NativeHandle> handle = open_for_reading(path, error);
  if (!handle) return std::nullopt;
  InputFile file(*handle);
  if (const std::error_code refused = check_regular(*handle)) {
    error = refused;
    return std::nullopt;
  }
  return file;
}

// The source is left with kClosed, so its destructor does not close the handle that now belongs to
// this object.
InputFile::InputFile(InputFile&& other) noexcept : handle_(std::exchange(other.handle_, kClosed)) {}

InputFile::~InputFile() {
  if (handle_ != kClosed) close_handle(handle_);
}

std::optional<std::string> InputFile::read_all(std::error_code& error) {
  const std::optional<std::uint64_t> size = file_size(handle_, error);
  if (!size) return std::nullopt;
  if (*size > kMaxReadBytes) {
    error = FileError::too_large;
    return std::nullopt;
  }
  // Room for the size the file has now, so a steady file is read without
  // moving; one that grows meanwhile is still held to the bound.
  std::string content;
  content.reserve(static_cast<std::size_t>(*size) + kReadChunk);
  for (;;) {
    const std::size_t done = content.size();
    if (done > kMaxReadBytes) {
      error = FileError::too_large;
      return std::nullopt;
    }
    content.resize(done + kReadChunk);
    const std::optional<std::size_t> got = read_some(handle_, content.data() + done, kReadChunk, error);
    if (!got) return std::nullopt;
    content.resize(done + *got);
    if (*got == 0) return content;
  }
}

std::error_code write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  const std::optional<NativeHandle> handle = open_for_writing(path, error);
  if (!handle) return error;
  // Replaced only once it is known to be a regular file.
  error = check_regular(*handle);
  if (!error) error = truncate_file(*handle);
  for (std::size_t done = 0; done < bytes.size() && !error;) {
    if (const auto written = write_some(*handle, bytes.data() + done, bytes.size() - done, error)) done += *written;
  }
  if (!close_handle(*handle) && !error) error = last_error();
  return error;
}

std::string path_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {reinterpret_cast<const char*>(text.data()), text.size()};
}

}  // namespace pickscope
