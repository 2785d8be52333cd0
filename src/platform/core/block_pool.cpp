#include "platform/core/block_pool.h"

#include <cassert>
#include <new>

namespace platform {

void BlockPool::checkThread() const {
  assert(thread_ == std::this_thread::get_id() && "a block pool is used from one thread only");
}

BlockPool::~BlockPool() {
  for (FreeBlock* block : free_) {
    while (block) {
      FreeBlock* next = block->next;
      ::operator delete(block);
      block = next;
    }
  }
}

void* BlockPool::take(std::size_t size) {
  checkThread();
  const std::size_t c = classOf(size);
  if (c < free_.size() && free_[c]) {
    FreeBlock* block = free_[c];
    free_[c] = block->next;
    return block;
  }
  if (c >= free_.size()) free_.resize(c + 1, nullptr);  // so that giving it back never allocates
  void* block = ::operator new((c + 1) * kGrain);
  ++reserved_;
  return block;
}

void BlockPool::give(void* block, std::size_t size) noexcept {
  checkThread();
  auto* freed = static_cast<FreeBlock*>(block);
  const std::size_t c = classOf(size);
  freed->next = free_[c];
  free_[c] = freed;
}

}  // namespace platform
