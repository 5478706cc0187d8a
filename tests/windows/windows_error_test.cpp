// The scanner's descriptions of Windows error codes.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>

#include "windows_error.h"

namespace {

using pickscope::describe_hresult;
using pickscope::windows_category;

TEST(DescribeHresultTest, GivesTheCodeAndTheSystemsTextWithoutItsLineEnd) {
  EXPECT_EQ(describe_hresult(HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE)), "0x80070578 (Invalid window handle.)");
  // The wording of E_FAIL differs between Windows and Wine.
  const std::string failed = describe_hresult(E_FAIL);
  EXPECT_TRUE(std::regex_match(failed, std::regex(R"(0x80004005 \([^\r\n]*[^\r\n ]\))"))) << failed;
}

TEST(DescribeHresultTest, ACodeWithoutTextIsGivenAlone) {
  EXPECT_EQ(describe_hresult(static_cast<HRESULT>(0xA0BC1234)), "0xA0BC1234");
}

// Run by the harness in a French user interface only (LC_ALL=fr_FR.UTF-8 under
// Wine): the system's text beyond ASCII reaches the diagnostics as UTF-8, not
// in the ANSI code page.
TEST(DescribeHresultInFrenchTest, TextBeyondAsciiIsUtf8) {
  ASSERT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_FRENCH) << "not a French user interface";
  EXPECT_EQ(describe_hresult(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)), "0x80070005 (Acc\xC3\xA8s refus\xC3\xA9.)");
  // File errors (the hash library, the PNG files) too.
  EXPECT_EQ(std::error_code(ERROR_ACCESS_DENIED, windows_category()).message(), "Acc\xC3\xA8s refus\xC3\xA9.");
}

}  // namespace
