// The scanner's files on Windows, where a file another program holds open
// may refuse to be opened.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "file_io.h"
#include "test_pictures.h"

namespace {

// Two scans sharing a working folder write the same picture files at once:
// both go ahead, as on Linux, rather than one failing with a sharing
// violation.
TEST(WriteFileTest, GoesAheadWhileAnotherScanWritesTheFile) {
  pickscope::testing::ScratchDirectory scratch;
  const HANDLE other = CreateFileW(L"k1pf1.png", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  const std::uint8_t picture[] = {'p', 'n', 'g'};
  const std::error_code error = pickscope::write_file("k1pf1.png", picture);
  CloseHandle(other);
  EXPECT_FALSE(error) << error.message();
  std::ifstream written("k1pf1.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "png");
}

}  // namespace
