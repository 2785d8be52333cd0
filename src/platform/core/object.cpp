#include "platform/core/object.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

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

Cells& cells() {
  static Cells* table = new Cells;
  return *table;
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
  if (cell == kCellsPerChunk * kChunks) std::abort();  // more objects alive at once than the table holds
  uint32_t*& chunk = gChunks[cell / kCellsPerChunk];
  if (!chunk) {
    chunk = new uint32_t[kCellsPerChunk]();
    // Room to give back every cell made, so that giving one back never allocates (a scene torn
    // down gives back thousands at once, while the heap is busy taking back their objects).
    table.free.reserve(static_cast<size_t>(cell / kCellsPerChunk + 1) * kCellsPerChunk);
  }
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

// The blocks objects are made in. Sizes up to kLargestKept are rounded up to a multiple of kGrain,
// and each rounded size has a list of the blocks of it that were freed; a new block is cut from
// the piece taken last, kPieceBytes at a time. Blocks and pieces are kept until the program ends.
// Under AddressSanitizer every object comes from the heap as it is, so that the sanitiser still
// sees each one's life.
constexpr std::size_t kGrain = 16;  // every block starts at a multiple of it, as the heap's do
constexpr std::size_t kLargestKept = 512;
constexpr std::size_t kPieceBytes = 2 * 1024 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif

struct FreeBlock {
  FreeBlock* next;
};

struct Blocks {
  life::SpinLock lock;
  FreeBlock* free[kLargestKept / kGrain] = {};  // by rounded size, kGrain first
  char* pieceAt = nullptr;                      // the unused rest of the piece taken last
  char* pieceEnd = nullptr;
};

Blocks& blocks() {
  static Blocks* kept = new Blocks;  // never destroyed: objects of static duration may outlive it
  return *kept;
}

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

// A piece the size of a huge page and on a huge page's boundary, which the system is asked to back
// with one such page: the objects of a scene then cost the program one page fault instead of
// hundreds. Elsewhere than on Linux, a piece of the heap.
char* newPiece() {
#if !defined(__linux__) || !defined(MADV_HUGEPAGE)
  return static_cast<char*>(::operator new(kPieceBytes));
#else
  void* mapped = ::mmap(nullptr, 2 * kPieceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(mapped);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  char* const piece = start + ((kPieceBytes - address % kPieceBytes) % kPieceBytes);
  if (piece > start) ::munmap(start, static_cast<std::size_t>(piece - start));
  char* const end = start + 2 * kPieceBytes;
  if (end > piece + kPieceBytes) ::munmap(piece + kPieceBytes, static_cast<std::size_t>(end - (piece + kPieceBytes)));
  ::madvise(piece, kPieceBytes, MADV_HUGEPAGE);
  return piece;
#endif
}

}  // namespace

void* Object::operator new(std::size_t size) {
  if (!kKeepBlocks || size > kLargestKept) return ::operator new(size);
  const std::size_t kind = sizeClass(size);
  Blocks& kept = blocks();
  std::lock_guard lock(kept.lock);
  if (FreeBlock* block = kept.free[kind]) {
    kept.free[kind] = block->next;
    return block;
  }
  const std::size_t rounded = (kind + 1) * kGrain;
  if (static_cast<std::size_t>(kept.pieceEnd - kept.pieceAt) < rounded) {
    kept.pieceAt = newPiece();
    kept.pieceEnd = kept.pieceAt + kPieceBytes;
  }
  void* block = kept.pieceAt;
  kept.pieceAt += rounded;
  return block;
}

void Object::operator delete(void* block, std::size_t size) {
  if (!kKeepBlocks || size > kLargestKept) {
    ::operator delete(block);
    return;
  }
  const std::size_t kind = sizeClass(size);
  Blocks& kept = blocks();
  std::lock_guard lock(kept.lock);
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = kept.free[kind];
  kept.free[kind] = freed;
}

}  // namespace platform
