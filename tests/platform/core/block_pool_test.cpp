#include "platform/core/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

// Under AddressSanitizer every block comes from the heap, and there is nothing kept to look at.
#define SKIP_UNLESS_BLOCKS_ARE_KEPT() \
  if (!BlockPool::keepsBlocks()) GTEST_SKIP() << "blocks come from the heap under AddressSanitizer"

TEST(BlockPoolTest, AGivenBackBlockIsHandedOutAgainForEverySizeOfItsClass) {
  SKIP_UNLESS_BLOCKS_ARE_KEPT();
  BlockPool pool;
  const std::size_t grain = pool.grain();
  struct Case {
    std::size_t first, second;
    bool same;  // the second request gets the first's block back
  };
  const std::vector<Case> cases = {
      {1, 1, true},
      {1, grain, true},
      {grain, grain + 1, false},
      {grain + 1, 2 * grain, true},
      {3 * grain, 2 * grain, false},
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

// Blocks in use never share a byte, are aligned, and only new ones are cut; they run on across
// pieces, and the ones too large to keep come from the heap each time.
TEST(BlockPoolTest, BlocksInUseAreDistinctAndOnlyNewOnesAreCut) {
  SKIP_UNLESS_BLOCKS_ARE_KEPT();
  struct Case {
    const char* name;
    BlockPool::Shape shape;
  };
  const std::vector<Case> cases = {
      {"heap pieces", {.grain = 64, .largest = 256, .pieceBytes = 1024, .hugePages = false}},
      {"huge-page pieces", {.grain = 16, .largest = 512, .pieceBytes = 2 * 1024 * 1024, .hugePages = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockPool pool(c.shape);
    // Enough blocks of mixed sizes to need a few pieces of the smaller kind.
    const std::vector<std::size_t> sizes = {40, 200, 1, 64, 129, 256};
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;
    for (int round = 0; round < 10; ++round) {
      for (std::size_t size : sizes) {
        auto* block = static_cast<unsigned char*>(pool.take(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        std::memset(block, static_cast<int>(blocks.size() & 0xff), size);  // the whole request is usable
        blocks.emplace_back(block, size);
      }
    }
    EXPECT_EQ(pool.reserved(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const auto [block, size] = blocks[i];
      for (std::size_t k = 0; k < size; ++k) ASSERT_EQ(block[k], static_cast<unsigned char>(i & 0xff)) << i;
    }
    // Given back and taken again: the last given back of the class first, and none new.
    const std::size_t cut = pool.reserved();
    for (auto [block, size] : blocks) pool.give(block, size);
    const auto classOf = [&](std::size_t size) { return (std::max<std::size_t>(size, 1) - 1) / c.shape.grain; };
    for (std::size_t i = blocks.size(); i-- > 0;) {
      if (classOf(blocks[i].second) != classOf(40)) continue;
      EXPECT_EQ(pool.take(40), blocks[i].first);
      pool.give(blocks[i].first, 40);
      break;
    }
    EXPECT_EQ(pool.reserved(), cut);
    // Too large to keep: from the heap, and not counted.
    void* large = pool.take(c.shape.largest + 1);
    std::memset(large, 1, c.shape.largest + 1);
    pool.give(large, c.shape.largest + 1);
    EXPECT_EQ(pool.reserved(), cut);
  }
}

// A block's class is its size shifted by the grain's power of two: any other grain is refused.
TEST(BlockPoolTest, AGrainIsAPowerOfTwoOfAtLeastSixteen) {
  struct Case {
    std::size_t grain;
    bool taken;
  };
  const std::vector<Case> cases = {{16, true}, {64, true}, {256, true}, {8, false}, {48, false}, {96, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grain);
    const BlockPool::Shape shape{.grain = c.grain, .largest = 512, .pieceBytes = 4096, .hugePages = false};
    if (c.taken) {
      BlockPool pool(shape);
      EXPECT_EQ(pool.grain(), c.grain);
    } else {
      EXPECT_THROW(BlockPool pool(shape), std::invalid_argument);
    }
  }
}

}  // namespace
}  // namespace platform
