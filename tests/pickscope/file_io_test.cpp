// Files are read and written only when they are regular files, never through
// a link planted where a file is written, and never by waiting on a pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "file_io.h"
#include "test_pictures.h"

namespace pickscope {
namespace {

using testing::ScratchDirectory;

// A file that cannot be opened gives "" just as an empty one does, so a comparison with a
// non-empty text also fails when the file is missing.
std::string text_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::error_code write_text(const std::filesystem::path& file, std::string_view text) {
  return write_file(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// A FIFO with its reading end open, so that opening it for writing would
// succeed; closed when this ends.
class ReadFifo {
 public:
  explicit ReadFifo(const char* path) {
    // EXPECT rather than ASSERT, because ASSERT returns from its function and a constructor cannot
    // hold that return.
    EXPECT_EQ(mkfifo(path, 0600), 0);
    // O_NONBLOCK lets the reading end open at once; without it this call would wait for a writer,
    // and none has the pipe open yet.
    fd_ = ::open(path, O_RDONLY | O_NONBLOCK);
  }
  ~ReadFifo() { ::close(fd_); }
  ReadFifo(const ReadFifo&) = delete;
  ReadFifo& operator=(const ReadFifo&) = delete;

  // Whatever reached the reading end.
  std::string received() const {
    char buffer[64];
    // Does not block: with no writer the read gives 0, and with a writer that has sent nothing it
    // fails; both end as an empty text.
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
  }

 private:
  int fd_ = -1;
};

TEST(WriteFile, ReplacesARegularFile) {
  ScratchDirectory scratch;
  ASSERT_FALSE(write_text("file.png", "a longer first text"));
  // Shorter than the first text: a write that did not truncate would leave "shortger first text".
  ASSERT_FALSE(write_text("file.png", "short"));
  EXPECT_EQ(text_of("file.png"), "short");
}

TEST(WriteFile, RefusesWhatIsNotARegularFileAndFollowsNoLink) {
  ScratchDirectory scratch;
  ASSERT_FALSE(write_text("target.txt", "kept"));
  std::filesystem::create_symlink("target.txt", "link.png");
  // The target does not exist, so a write that followed this link would create missing.txt.
  std::filesystem::create_symlink("missing.txt", "dangling.png");
  std::filesystem::create_directory("folder.png");
  ASSERT_EQ(mkfifo("fifo.png", 0600), 0);
  const ReadFifo read_fifo("read-fifo.png");

  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"link.png", "a symbolic link, which is not followed"},
      {"dangling.png", "a symbolic link, which is not followed"},
      {"folder.png", "not a regular file (a directory)"},
      // Without a reader: opened without waiting for one.
      {"fifo.png", "not a regular file (a pipe or FIFO)"},
      {"read-fifo.png", "not a regular file (a pipe or FIFO)"},
  };
  for (const auto& c : cases) EXPECT_EQ(write_text(c.path, "written").message(), c.reason) << c.path;
  // A matching message alone would not show that nothing was written, so the link's target, the
  // dangling name and the pipe are checked too.
  EXPECT_EQ(text_of("target.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists("missing.txt"));
  EXPECT_EQ(read_fifo.received(), "");
}

TEST(InputFile, ReadsARegularFileThroughLinks) {
  ScratchDirectory scratch;
  ASSERT_FALSE(write_text("library.json", "[]"));
  // Reading follows links, where write_file refuses them.
  std::filesystem::create_symlink("library.json", "link.json");
  std::error_code error;
  std::optional<InputFile> file = InputFile::open("link.json", error);
  ASSERT_TRUE(file) << error.message();
  EXPECT_EQ(file->read_all(error), "[]");
}

TEST(InputFile, RefusesWhatIsNotARegularFile) {
  ScratchDirectory scratch;
  std::filesystem::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  // The link is followed first, so the reason names the device behind it, not the link.
  std::filesystem::create_symlink("/dev/zero", "zeros");
  const struct {
    const char* path;
    const char* reason;
  } cases[] = {
      {"folder", "not a regular file (a directory)"},
      {"fifo", "not a regular file (a pipe or FIFO)"},
      {"zeros", "not a regular file (a character device)"},
      {"/dev/zero", "not a regular file (a character device)"},
  };
  for (const auto& c : cases) {
    std::error_code error;
    EXPECT_FALSE(InputFile::open(c.path, error)) << c.path;
    EXPECT_EQ(error.message(), c.reason) << c.path;
  }
}

}  // namespace
}  // namespace pickscope
