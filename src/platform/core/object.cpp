#include "platform/core/object.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform::life {

uint32_t* gChunks[kChunks] = {};

namespace {

// Objects may be made on more than one thread (a test's, a service worker's): taking and giving
// back cells is serialised. The table is never destroyed: objects of static duration may outlive
// any other static.
struct Cells {
  std::mutex mutex;
  std::vector<uint32_t> free;
  uint32_t made = 0;
};

Cells& cells() {
  static Cells* table = new Cells;
  return *table;
}

}  // namespace

uint32_t TakeCell() {
  Cells& table = cells();
  std::lock_guard lock(table.mutex);
  if (!table.free.empty()) {
    const uint32_t cell = table.free.back();
    table.free.pop_back();
    return cell;
  }
  const uint32_t cell = table.made;
  if (cell == kCellsPerChunk * kChunks) std::abort();  // more objects alive at once than the table holds
  uint32_t*& chunk = gChunks[cell / kCellsPerChunk];
  if (!chunk) chunk = new uint32_t[kCellsPerChunk]();
  ++table.made;
  return cell;
}

void GiveBack(uint32_t cell) {
  Cells& table = cells();
  std::lock_guard lock(table.mutex);
  table.free.push_back(cell);
}

}  // namespace platform::life
