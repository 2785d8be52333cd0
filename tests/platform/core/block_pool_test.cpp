#include "platform/core/block_pool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(BlockPoolTest, AGivenBackBlockIsHandedOutAgainForEverySizeOfItsClass) {
  BlockPool pool;
  struct Case {
    std::size_t first, second;
    bool same;  // the second request gets the first's block back
  };
  const std::vector<Case> cases = {
      {1, 1, true},
      {1, BlockPool::kGrain, true},
      {BlockPool::kGrain, BlockPool::kGrain + 1, false},
      {BlockPool::kGrain + 1, 2 * BlockPool::kGrain, true},
      {3 * BlockPool::kGrain, 2 * BlockPool::kGrain, false},
      {0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    void* block = pool.take(c.first);
    pool.give(block, c.first);
    void* again = pool.take(c.second);
    EXPECT_EQ(again == block, c.same);
    pool.give(again, c.second);
  }
}

TEST(BlockPoolTest, BlocksInUseAreDistinctAndOnlyNewOnesComeFromTheHeap) {
  BlockPool pool;
  std::vector<void*> blocks;
  for (int i = 0; i < 3; ++i) blocks.push_back(pool.take(40));
  EXPECT_EQ(pool.reserved(), 3u);
  EXPECT_NE(blocks[0], blocks[1]);
  EXPECT_NE(blocks[1], blocks[2]);
  EXPECT_NE(blocks[0], blocks[2]);
  for (void* block : blocks) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    std::memset(block, 0xab, 40);  // the whole request is usable
  }
  // Given back and taken again: the same three, the last given back first, and none new.
  for (void* block : blocks) pool.give(block, 40);
  EXPECT_EQ(pool.take(40), blocks[2]);
  EXPECT_EQ(pool.take(40), blocks[1]);
  EXPECT_EQ(pool.take(40), blocks[0]);
  EXPECT_EQ(pool.reserved(), 3u);
  void* fourth = pool.take(40);
  EXPECT_EQ(pool.reserved(), 4u);
  for (void* block : blocks) pool.give(block, 40);
  pool.give(fourth, 40);
}

}  // namespace
}  // namespace platform
