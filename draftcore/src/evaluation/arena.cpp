#include "evaluation/arena.h"

#include <algorithm>
#include <new>
#include <utility>

namespace draftcore {

// A block's header; its bytes follow, aligned as operator new aligns.
struct Arena::Block {
  Block* previous;
};

namespace {
// Rounded up to keep the bytes after it aligned: an 8-byte pointer under 16-byte alignment takes
// 16.
constexpr std::size_t kHeader = (sizeof(void*) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                alignof(std::max_align_t);
}  // namespace

Arena::~Arena() {
  while (last_ != nullptr) ::operator delete(std::exchange(last_, last_->previous));
}

void* Arena::allocate_in_new_block(std::size_t size) {
  if (size > SIZE_MAX / 2 - kHeader) throw std::bad_alloc();
  const std::size_t bytes = std::max(next_block_, kHeader + size);
  void* const memory = ::operator new(bytes);
  last_ = new (memory) Block{last_};
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  next_ = start + kHeader + size;
  end_ = start + bytes;
  next_block_ = 2 * bytes;
  allocated_ += bytes;
  return reinterpret_cast<void*>(start + kHeader);
}

}  // namespace draftcore
