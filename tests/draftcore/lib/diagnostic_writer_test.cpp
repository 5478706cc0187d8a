#include "diagnostic_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace draftcore {
namespace {

using std::chrono::milliseconds;

// A stream whose reader takes nothing until read() is called, like a pipe
// nobody reads yet. `room` is what it takes at once, without waiting: none
// models a blocking pipe (a write might wait), a count a non-blocking one
// with that much room.
class HeldStream {
 public:
  explicit HeldStream(std::optional<std::size_t> room) : room_(room) {}

  DiagnosticStream stream() {
    return {[this](std::string_view text) -> std::optional<std::size_t> {
              const std::lock_guard lock(mutex_);
              if (!room_) return std::nullopt;
              const std::size_t taken = std::min(*room_, text.size());
              taken_.append(text.substr(0, taken));
              *room_ -= taken;
              return taken;
            },
            [this](std::string_view text) {
              std::unique_lock lock(mutex_);
              changed_.wait(lock, [&] { return reading_; });
              taken_.append(text);
            }};
  }
  void read() {
    const std::lock_guard lock(mutex_);
    reading_ = true;
    changed_.notify_all();
  }
  std::string taken() {
    const std::lock_guard lock(mutex_);
    return taken_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::size_t> room_;
  bool reading_ = false;
  std::string taken_;
};

constexpr DiagnosticLimits kLimits{std::size_t{1} << 20, milliseconds(50), milliseconds(50)};

std::string count_line(int lines) {
  return std::to_string(lines) + " warning lines were not written: standard error is not being read\n";
}

TEST(DiagnosticWriter, AStreamThatTakesLinesAtOnceGetsThemFromTheCaller) {
  HeldStream stream(std::size_t{1} << 20);
  DiagnosticWriter writer(stream.stream(), kLimits);
  writer.write("one\n", false);
  writer.write("two\n", true);
  EXPECT_EQ(stream.taken(), "one\ntwo\n");
}

// A waiting call gives up after its patience; the stream then counts as
// stalled, and later calls do not wait at all. A reader that comes later
// gets every line held, in order.
TEST(DiagnosticWriter, LinesHeldForALateReaderReachItInOrder) {
  HeldStream stream(std::nullopt);
  DiagnosticWriter writer(stream.stream(), kLimits);
  writer.write("first\n", true);
  writer.write("second\nthird\n", true);
  writer.write("fourth\n", false);
  EXPECT_EQ(stream.taken(), "");
  stream.read();
  writer.flush();
  EXPECT_EQ(stream.taken(), "first\nsecond\nthird\nfourth\n");
}

// Beyond the bound whole lines are left out; once the stream has taken the
// rest, one line says how many, and lines are held again.
TEST(DiagnosticWriter, LinesBeyondTheBoundAreLeftOutAndCounted) {
  HeldStream stream(std::nullopt);
  DiagnosticWriter writer(stream.stream(), {20, milliseconds(50), milliseconds(50)});
  writer.write("line 0\n", false);
  writer.write("line 1\nline 2\nline 3\n", false);  // the first fits
  for (int i = 4; i < 10; ++i) writer.write("line " + std::to_string(i) + "\n", false);
  stream.read();
  writer.flush();
  writer.write("after\n", false);
  writer.flush();
  EXPECT_EQ(stream.taken(), "line 0\nline 1\n" + count_line(8) + "after\n");
}

// A stream that took the start of a line gets its rest, whatever the bound:
// a cut line would run into the next one.
TEST(DiagnosticWriter, TheRestOfALineTheStreamCutIsHeld) {
  HeldStream stream(std::size_t{3});
  DiagnosticWriter writer(stream.stream(), {1, milliseconds(50), milliseconds(50)});
  writer.write("abcdef\nghi\n", false);
  stream.read();
  writer.flush();
  EXPECT_EQ(stream.taken(), "abcdef\n" + count_line(1));
}

TEST(DiagnosticWriter, FlushGivesUpOnAStreamNobodyReads) {
  HeldStream stream(std::nullopt);
  DiagnosticWriter writer(stream.stream(), kLimits);
  writer.write("held\n", false);
  writer.flush();  // returns after the exit patience
  EXPECT_EQ(stream.taken(), "");
  stream.read();  // lets the writer's thread end
}

// Lines from many threads at once reach the stream whole, each thread's in
// its order.
TEST(DiagnosticWriter, LinesOfManyThreadsNeverMix) {
  HeldStream stream(std::nullopt);
  DiagnosticWriter writer(stream.stream(), {std::size_t{64} << 20, milliseconds(50), milliseconds(50)});
  constexpr int kThreads = 8;
  constexpr int kChunks = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&writer, t] {
      for (int c = 0; c < kChunks; ++c) {
        std::string chunk;
        for (int line = 0; line < 20; ++line)
          chunk += "thread " + std::to_string(t) + " chunk " + std::to_string(c) + "\n";
        writer.write(chunk, c % 2 == 0);
      }
    });
  }
  stream.read();
  for (std::thread& thread : threads) thread.join();
  writer.flush();

  std::vector<int> next_chunk(kThreads, 0);
  std::vector<int> lines_of_chunk(kThreads, 0);
  std::istringstream lines(stream.taken());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    int t = -1;
    int c = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d chunk %d", &t, &c), 2) << line;
    ASSERT_EQ(c, next_chunk[t]) << line;
    if (++lines_of_chunk[t] == 20) {
      lines_of_chunk[t] = 0;
      ++next_chunk[t];
    }
  }
  EXPECT_EQ(count, kThreads * kChunks * 20);
}

}  // namespace
}  // namespace draftcore
