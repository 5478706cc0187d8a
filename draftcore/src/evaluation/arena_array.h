// A growable array whose elements live in an arena and are never destroyed
// one by one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "evaluation/arena.h"

namespace draftcore {

// A call makes thousands of reasons, each with a few short lists and texts,
// in one arena that frees them all at once. So this array neither destroys
// its elements nor gives its blocks back: growing moves the elements into a
// larger block of the memory and leaves the old one to it. Its elements must
// hold nothing outside that memory (or nothing at all). With its counts in 32
// bits it is 24 bytes, a quarter less than a std::pmr::vector, and a reason
// holds several.
//
// Moving an array hands its elements over and leaves it empty; it is not
// copied.
template <class T>
class ArenaArray {
 public:
  explicit ArenaArray(Arena* memory) noexcept : memory_(memory) {}
  ArenaArray(ArenaArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        memory_(other.memory_) {}
  ArenaArray& operator=(ArenaArray&& other) noexcept {
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    memory_ = other.memory_;
    return *this;
  }
  ArenaArray(const ArenaArray&) = delete;
  ArenaArray& operator=(const ArenaArray&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t at) { return data_[at]; }
  const T& operator[](std::size_t at) const { return data_[at]; }
  T& back() { return data_[size_ - 1]; }

  void reserve(std::size_t count) {
    if (count > capacity_) move_to(count);
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    make_room(1);
    T* const made = std::construct_at(data_ + size_, std::forward<Args>(args)...);
    ++size_;
    return *made;
  }

  // Appends the elements of [first, last), a forward range outside this array.
  template <class It>
  void append(It first, It last) {
    const auto count = static_cast<std::size_t>(std::distance(first, last));
    make_room(count);
    std::uninitialized_copy(first, last, data_ + size_);
    size_ += static_cast<std::uint32_t>(count);
  }

  template <class It>
  void assign(It first, It last) {
    clear();
    append(first, last);
  }

  // `count` more elements at the end, for the caller to write.
  T* extend(std::size_t count)
    requires std::is_trivial_v<T>
  {
    make_room(count);
    T* const room = data_ + size_;
    size_ += static_cast<std::uint32_t>(count);
    return room;
  }

  // Forgets the elements; their places are reused.
  void clear() { size_ = 0; }

 private:
  // Room for `count` more, the capacity doubling at least, so that appends
  // one at a time move each element a bounded number of times.
  void make_room(std::size_t count) {
    if (size_ + count > capacity_) move_to(std::max<std::size_t>(size_ + count, 2 * std::size_t{capacity_}));
  }

  void move_to(std::size_t capacity) {
    if (capacity > UINT32_MAX) throw std::length_error("an arena array beyond 2^32 - 1 elements");
    T* const block = static_cast<T*>(memory_->allocate(capacity * sizeof(T), alignof(T)));
    std::uninitialized_move(data_, data_ + size_, block);
    data_ = block;
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  Arena* memory_;
};

}  // namespace draftcore
