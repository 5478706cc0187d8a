#include "evaluation/arena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/arena_array.h"

namespace draftcore {
namespace {

// Pieces of every size and alignment, some larger than any block so far,
// come aligned, apart and whole: each is filled, and all are checked after
// the last is made.
TEST(Arena, HandsOutAlignedPiecesThatDoNotOverlap) {
  Arena arena(64);
  struct Piece {
    unsigned char* at;
    std::size_t size;
  };
  std::vector<Piece> pieces;
  const std::size_t sizes[] = {1, 3, 8, 16, 63, 64, 65, 200, 5000, 1, 100000, 7};
  for (int round = 0; round < 20; ++round) {
    for (std::size_t size : sizes) {
      for (std::size_t alignment : {1, 2, 4, 8, 16}) {
        auto* at = static_cast<unsigned char*>(arena.allocate(size, alignment));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignment, 0u);
        std::memset(at, static_cast<int>(pieces.size() % 251), size);
        pieces.push_back({at, size});
      }
    }
  }
  for (std::size_t i = 0; i < pieces.size(); ++i)
    for (std::size_t k = 0; k < pieces[i].size; ++k) ASSERT_EQ(pieces[i].at[k], i % 251) << i;
}

// What was made since a mark is told only while it lies in one block: the
// writer fetches those bytes ahead, and a span across blocks would be none
// of the arena's.
TEST(Arena, TellsWhatWasMadeSinceAMarkWithinOneBlock) {
  Arena arena(256);
  arena.allocate(8, 8);
  const Arena::Mark mark = arena.mark();
  auto* first = static_cast<std::byte*>(arena.allocate(40, 8));
  arena.allocate(3, 1);
  const std::span<const std::byte> made = arena.since(mark);
  EXPECT_EQ(made.data(), first);
  EXPECT_EQ(made.size(), 43u);
  EXPECT_TRUE(arena.since(arena.mark()).empty());

  const Arena::Mark before_new_block = arena.mark();
  arena.allocate(1000, 8);  // more than the block has left
  EXPECT_TRUE(arena.since(before_new_block).empty());
}

TEST(ArenaArray, GrowsKeepingItsElementsAndHandsThemOverWhenMoved) {
  Arena arena;
  ArenaArray<std::string_view> names(&arena);
  std::vector<std::string> texts;
  for (int i = 0; i < 1000; ++i) texts.push_back("name " + std::to_string(i));
  for (const std::string& text : texts) names.emplace_back(text);
  names.append(texts.begin(), texts.begin() + 10);
  ASSERT_EQ(names.size(), 1010u);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], texts[i % 1000]);

  ArenaArray<std::string_view> moved(std::move(names));
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(moved.size(), 1010u);
  EXPECT_EQ(moved.back(), texts[9]);
  moved.assign(texts.begin() + 5, texts.begin() + 7);
  EXPECT_EQ(std::vector<std::string_view>(moved.begin(), moved.end()),
            (std::vector<std::string_view>{texts[5], texts[6]}));

  ArenaArray<char> chars(&arena);
  for (int i = 0; i < 300; ++i) *chars.extend(1) = static_cast<char>('a' + i % 26);
  std::memcpy(chars.extend(3), "xyz", 3);
  EXPECT_EQ(std::string_view(chars.data(), chars.size()).substr(295), "jklmnxyz");
  chars.clear();
  EXPECT_TRUE(chars.empty());
}

}  // namespace
}  // namespace draftcore
