#pragma once
// Memory kept for reuse: blocks of the sizes a kind of object needs, handed out again once given
// back, so that objects made and dropped again and again (scene objects and their components,
// coroutine frames, tweens) take nothing from the heap once the first of each size was made.
//
// Blocks come in classes of whole grains: a request of n bytes takes a block of n rounded up to the
// grain, and the free blocks of each class form a list threaded through the blocks themselves. New
// blocks are cut one after the other from a piece taken from the heap (or, for a pool of huge
// pages, from the system on a huge page's boundary, so that its blocks cost one page fault instead
// of hundreds). A request larger than the pool's largest block goes to the heap as it is.
// The pieces go back only when the pool itself goes, and every block taken must have been given
// back by then. A pool is not locked: it is used from one thread at a time.
// Under AddressSanitizer every block comes from the heap as it is, so that the sanitiser still
// sees each one's life.

#include <cstddef>
#include <new>
#include <vector>

namespace platform {

class BlockPool {
 public:
  struct Shape {
    std::size_t grain = 64;          // every block is a whole number of these (a power of two, 16 or more)
    std::size_t largest = 4096;      // the largest block the pool keeps
    std::size_t pieceBytes = 65536;  // taken at a time, at least `largest`
    bool hugePages = false;          // pieces of one huge page each (pieceBytes is the page's size)
  };

  BlockPool() : BlockPool(Shape{}) {}
  // Throws std::invalid_argument for a grain that is no power of two of at least 16.
  explicit BlockPool(const Shape& shape);
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  // A block of at least `size` bytes, aligned for any ordinary type. A block given back before, or
  // a new one cut from the piece taken last, is taken here; a new piece, or a large block from the
  // heap, is taken by takeNew.
  void* take(std::size_t size) {
    if (kKeepBlocks && size <= shape_.largest) {
      const std::size_t sizeClass = classOf(size);
      FreeBlock*& kept = free_[sizeClass];
      if (FreeBlock* block = kept) {
        kept = block->next;
        return block;
      }
      const std::size_t rounded = (sizeClass + 1) * shape_.grain;
      if (static_cast<std::size_t>(pieceEnd_ - pieceAt_) >= rounded) {
        void* block = pieceAt_;
        pieceAt_ += rounded;
        ++reserved_;
        return block;
      }
    }
    return takeNew(size);
  }
  // Gives back a block taken for the same size.
  void give(void* block, std::size_t size) noexcept {
    if (!kKeepBlocks || size > shape_.largest) {
      ::operator delete(block);
      return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    FreeBlock*& kept = free_[classOf(size)];
    freed->next = kept;
    kept = freed;
  }

  // How many blocks were cut so far, in use or kept.
  std::size_t reserved() const { return reserved_; }
  std::size_t grain() const { return shape_.grain; }
  // False under AddressSanitizer, where every block comes from the heap.
  static bool keepsBlocks() { return kKeepBlocks; }

 private:
  // Set by the build for every file of a sanitised build alike (the tests' own code is not
  // instrumented, but must read these inline functions as the engine does).
#if defined(AISLE_ADDRESS_SANITIZER)
  static constexpr bool kKeepBlocks = false;
#else
  static constexpr bool kKeepBlocks = true;
#endif

  struct FreeBlock {
    FreeBlock* next;
  };
  // A shift, not a division: the class is worked out for every block taken and given back.
  std::size_t classOf(std::size_t size) const { return size == 0 ? 0 : (size - 1) >> grainShift_; }
  void* takeNew(std::size_t size);
  char* newPiece();
  void freePiece(void* piece) noexcept;

  Shape shape_;
  int grainShift_;  // the grain is 1 << grainShift_
  std::vector<FreeBlock*> free_;  // by class: blocks of (class + 1) grains, room for every class
  std::vector<void*> pieces_;
  char* pieceAt_ = nullptr;       // the unused rest of the piece taken last
  char* pieceEnd_ = nullptr;
  std::size_t reserved_ = 0;
};

}  // namespace platform
