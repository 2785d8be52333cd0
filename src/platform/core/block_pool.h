#pragma once
// Memory kept for reuse: blocks of the sizes a kind of object needs, handed out again once given
// back, so that objects made and dropped every now and then during play (coroutine frames, tweens)
// take nothing from the heap once the first of each size was made.
//
// Blocks come in classes of whole grains: a request of n bytes takes a block of n rounded up to the
// grain, and the free blocks of each class form a list threaded through the blocks themselves.
// The kept blocks go back to the heap only when the pool itself goes, and every block taken must
// have been given back by then. A pool is used from one thread only.

#include <cstddef>
#include <thread>
#include <vector>

namespace platform {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = 64;

  BlockPool() = default;
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A block of at least `size` bytes, aligned for any ordinary type.
  void* take(std::size_t size);
  // Gives back a block taken for the same size.
  void give(void* block, std::size_t size) noexcept;

  // How many blocks were taken from the heap so far, in use or kept.
  std::size_t reserved() const { return reserved_; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
  void checkThread() const;

  std::vector<FreeBlock*> free_;  // by class: blocks of (class + 1) grains
  std::size_t reserved_ = 0;
  std::thread::id thread_ = std::this_thread::get_id();
};

}  // namespace platform
