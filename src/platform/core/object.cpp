#include "platform/core/object.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/block_pool.h"

namespace platform::life {

uint32_t* gChunks[kChunks] = {};

namespace {

// Objects may be made on more than one thread (a test's, a service worker's): taking and giving
// back cells (and blocks, below) is serialised. The lock is held for a few instructions, every object made or freed
// takes it, and two threads seldom want it at once, so a waiting thread gives way and tries again
// rather than sleeping. The table is never destroyed: objects of static duration may outlive any
// other static.
class SpinLock {
 public:
  void lock() {
    while (busy_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() { busy_.clear(std::memory_order_release); }

 private:
  std::atomic_flag busy_;
};

struct Cells {
  SpinLock lock;
  std::vector<uint32_t> free;
  uint32_t made = 0;
};

// Reached without a call: every object made and freed takes and gives back a cell.
[[gnu::always_inline]] inline Cells& cells() {
  static Cells* table = new Cells;
  return *table;
}

// The first cell of a new chunk: the chunk is made, with room to give back every cell made, so
// that giving one back never allocates (a scene torn down gives back thousands at once, while the
// heap is busy taking back their objects). Out of line: it runs once in 4096 cells.
[[gnu::noinline]] void newChunk(Cells& table, uint32_t cell) {
  if (cell == kCellsPerChunk * kChunks) std::abort();  // more objects alive at once than the table holds
  gChunks[cell / kCellsPerChunk] = new uint32_t[kCellsPerChunk]();
  table.free.reserve(static_cast<size_t>(cell / kCellsPerChunk + 1) * kCellsPerChunk);
}

}  // namespace

uint32_t TakeCell() {
  Cells& table = cells();
  std::lock_guard lock(table.lock);
  if (!table.free.empty()) {
    const uint32_t cell = table.free.back();
    table.free.pop_back();
    return cell;
  }
  const uint32_t cell = table.made;
  if (cell % kCellsPerChunk == 0) newChunk(table, cell);
  ++table.made;
  return cell;
}

void GiveBack(uint32_t cell) {
  Cells& table = cells();
  std::lock_guard lock(table.lock);
  table.free.push_back(cell);
}

}  // namespace platform::life

namespace platform {
namespace {

// The blocks objects are made in, kept for the next objects of their size: a scene's thousands of
// objects are made and freed without a trip through the heap each, and cost the program a page
// fault or two instead of hundreds. Never destroyed: objects of static duration may outlive it.
struct Blocks {
  life::SpinLock lock;
  BlockPool pool{BlockPool::Shape{.grain = 16, .largest = 512, .pieceBytes = 2 * 1024 * 1024, .hugePages = true}};
};

[[gnu::always_inline]] inline Blocks& blocks() {
  static Blocks* kept = new Blocks;
  return *kept;
}

}  // namespace

void* Object::operator new(std::size_t size) {
  Blocks& kept = blocks();
  std::lock_guard lock(kept.lock);
  return kept.pool.take(size);
}

void Object::operator delete(void* block, std::size_t size) {
  Blocks& kept = blocks();
  std::lock_guard lock(kept.lock);
  kept.pool.give(block, size);
}

}  // namespace platform
