// The two outcomes of framespot that cannot be caused from a Unix shell: an
// argument that is not valid UTF-16, and a window whose rectangle cannot be
// read. framespot.exe is named by the environment variable FRAMESPOT_EXE.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "lib/test_window.h"

namespace {

struct ProcessOutput {
  DWORD exit_code = 0;
  std::string out;
  std::string err;
};

// A pipe whose write end a child inherits.
struct ChildPipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;

  ChildPipe() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&read, &write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    // CreatePipe made both ends inheritable; withdrawing that from the read end leaves the child
    // with the write end alone.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  }
  ChildPipe(const ChildPipe&) = delete;
  ChildPipe& operator=(const ChildPipe&) = delete;
  ~ChildPipe() {
    // After drain() the handle is null and is not closed twice; it is still open here when an
    // exception came before drain().
    if (write != nullptr) CloseHandle(write);
    CloseHandle(read);
  }

  // Everything the child wrote; call after the child has ended.
  std::string drain() {
    // ReadFile reports the end only once no write handle is left. With this one open, the loop
    // below would block after the last byte.
    CloseHandle(write);
    write = nullptr;
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
  }
};

// Makes GetWindowRect return FALSE in a process started for debugging, once
// the loader has bound its imports (the initial breakpoint): user32 lies at
// the same address in every process, so its entry is patched to
// "xor eax, eax; ret".
void break_window_rect_when_loaded(const PROCESS_INFORMATION& process) {
  const auto window_rect = reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetWindowRect"));
  bool patched = false;
  // The child stands still at each debug event until ContinueDebugEvent, so the loop serves events
  // up to the child's exit, even after the patch is in.
  for (;;) {
    DEBUG_EVENT event{};
    if (!WaitForDebugEvent(&event, 30000)) throw std::runtime_error("no debug event");
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT:
        // A breakpoint is claimed only until the patch has succeeded. Later breakpoints and other
        // exceptions are passed back as unhandled, so that the child's own handling applies.
        if (!patched && event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT) {
          const std::uint8_t return_false[] = {0x31, 0xC0, 0xC3};
          DWORD protection = 0;
          // Code pages are normally not writable. The call stores the previous protection, which
          // is put back after the write.
          VirtualProtectEx(process.hProcess, window_rect, sizeof return_false, PAGE_EXECUTE_READWRITE, &protection);
          patched = WriteProcessMemory(process.hProcess, window_rect, return_false, sizeof return_false, nullptr);
          VirtualProtectEx(process.hProcess, window_rect, sizeof return_false, protection, &protection);
          FlushInstructionCache(process.hProcess, window_rect, sizeof return_false);
        } else {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      default:
        break;
    }
    // The exit event is continued too, before the loop ends; otherwise the child could not finish
    // and the wait in run_framespot would run into its timeout.
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) break;
  }
  if (!patched) throw std::runtime_error("GetWindowRect could not be patched");
}

// Starts the program, waits for its end and then collects both pipes. The arguments are appended
// unchanged, so a caller has to quote a title that contains spaces.
ProcessOutput run_framespot(const std::wstring& arguments, bool break_window_rect = false) {
  const wchar_t* framespot = _wgetenv(L"FRAMESPOT_EXE");
  if (framespot == nullptr) throw std::runtime_error("FRAMESPOT_EXE is not set");
  std::wstring command_line = L"\"" + std::wstring(framespot) + L"\" " + arguments;

  ChildPipe out;
  ChildPipe err;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  PROCESS_INFORMATION process{};
  const DWORD flags = break_window_rect ? DEBUG_ONLY_THIS_PROCESS : 0;
  // CreateProcessW may modify the command line, hence the writable buffer. TRUE turns on handle
  // inheritance, without which the pipe handles in startup would mean nothing to the child.
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                      &process)) {
    throw std::runtime_error("cannot start framespot: error " + std::to_string(GetLastError()));
  }
  // Debug events go to the thread that created the process, so this has to run here and not on a
  // helper thread.
  if (break_window_rect) break_window_rect_when_loaded(process);
  WaitForSingleObject(process.hProcess, 30000);
  ProcessOutput output;
  GetExitCodeProcess(process.hProcess, &output.exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  output.out = out.drain();
  output.err = err.drain();
  return output;
}

// Covers both halves: a high surrogate (D800) followed by a space instead of a low one, and a low
// surrogate (DC00) with no high one before it.
TEST(FramespotTest, AnArgumentWithALoneSurrogateIsFatal) {
  for (const std::wstring& arguments : {std::wstring(L"\"probe \xD800 title\""), std::wstring(L"title \xDC00")}) {
    const ProcessOutput result = run_framespot(arguments);
    EXPECT_EQ(result.exit_code, 101u);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("framespot: ")) << result.err;
  }
}

TEST(FramespotTest, ASurrogatePairIsValidUnicode) {
  const testwindow::TestWindow window({"probe \U0001F600", -5, 7, 300, 200, {}});
  const ProcessOutput result = run_framespot(L"\"probe \U0001F600\"");
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.out, "[-5,7,300,200]\n");
  EXPECT_EQ(result.err, "");
}

TEST(FramespotTest, AWindowWhoseRectangleCannotBeReadIsReported) {
  const testwindow::TestWindow window({"probe unreadable", 0, 0, 320, 240, {}});
  const ProcessOutput result = run_framespot(L"\"probe unreadable\"", /*break_window_rect=*/true);
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(result.out, "Error getting window dimensions\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
