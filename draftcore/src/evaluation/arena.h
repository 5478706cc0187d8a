// Memory handed out in order and freed all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace draftcore {

// What std::pmr::monotonic_buffer_resource does, with the common case inline:
// a call makes some 14,000 small pieces of its reasons, and the library's
// virtual, out-of-line allocation cost about as much as making them. Blocks
// come from operator new, each at least twice the one before.
class Arena {
 public:
  explicit Arena(std::size_t first_block = 4096) noexcept : next_block_(first_block) {}
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // Where the next piece will go, to find later what was made since.
  struct Mark {
    const void* block;
    std::uintptr_t next;
  };
  Mark mark() const { return {last_, next_}; }
  // The bytes handed out since `mark`, when they lie in one block (all but a
  // few times in a call); else none.
  std::span<const std::byte> since(Mark mark) const {
    if (mark.block != last_) return {};
    return {reinterpret_cast<const std::byte*>(mark.next), next_ - mark.next};
  }

  // The bytes of the blocks taken from operator new so far: no more is
  // handed out.
  std::size_t allocated() const { return allocated_; }

  // `size` bytes aligned to `alignment`, a power of two no greater than that
  // of std::max_align_t.
  void* allocate(std::size_t size, std::size_t alignment) {
    const std::uintptr_t at = (next_ + (alignment - 1)) & ~std::uintptr_t{alignment - 1};
    if (at > end_ || size > end_ - at) return allocate_in_new_block(size);
    next_ = at + size;
    return reinterpret_cast<void*>(at);
  }

 private:
  struct Block;
  void* allocate_in_new_block(std::size_t size);

  Block* last_ = nullptr;  // the blocks, newest first
  std::uintptr_t next_ = 0;
  std::uintptr_t end_ = 0;
  std::size_t next_block_;
  std::size_t allocated_ = 0;
};

}  // namespace draftcore
