/*
 * Supplies the pool's slow path: obtaining pieces, cutting the first block from each, and
 * returning them all on destruction. Allocation and release of a piece test the same condition,
 * since mapped memory and heap memory must go back the way they came.
 */
#include "platform/core/block_pool.h"

#include <sys/mman.h>

#include <bit>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace platform {

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr bool kHugePages = true;
#else
constexpr bool kHugePages = false;
#endif

}  // namespace


BlockPool::BlockPool(const Shape& shape) : shape_(shape), grainShift_(std::countr_zero(shape.grain)) {
  if (shape_.grain < 16 || !std::has_single_bit(shape_.grain)) {
    throw std::invalid_argument("a block pool's grain is a power of two of at least 16");
  }
  // One list for each class: with a grain of 64 and a largest block of 4096, the top class is 4095
  // >> 6 = 63, giving 64 lists.
  free_.assign(classOf(shape_.largest) + 1, nullptr);
}

BlockPool::~BlockPool() {
  for (void* piece : pieces_) freePiece(piece);
}

char* BlockPool::newPiece() {
  if (!shape_.hugePages || !kHugePages) return static_cast<char*>(::operator new(shape_.pieceBytes));
  // Twice the size is mapped and the ends around the one aligned piece are given back.
  const std::size_t bytes = shape_.pieceBytes;
  void* mapped = ::mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(mapped);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  // The outer remainder turns a full step into 0 when the start is already aligned. With 2 MB
  // pieces and a mapping at 5 MB, the piece starts at 6 MB, and 1 MB is unmapped on either side.
  char* const piece = start + ((bytes - address % bytes) % bytes);
  if (piece > start) ::munmap(start, static_cast<std::size_t>(piece - start));
  char* const end = start + 2 * bytes;
  if (end > piece + bytes) ::munmap(piece + bytes, static_cast<std::size_t>(end - (piece + bytes)));
  ::madvise(piece, bytes, MADV_HUGEPAGE);
  return piece;
}

void BlockPool::freePiece(void* piece) noexcept {
  if (!shape_.hugePages || !kHugePages) {
    ::operator delete(piece);
  } else {
    ::munmap(piece, shape_.pieceBytes);
  }
}

void* BlockPool::takeNew(std::size_t size) {
  if (!kKeepBlocks || size > shape_.largest) return ::operator new(size);
  const std::size_t rounded = (classOf(size) + 1) * shape_.grain;
  // Both pointers start null, so the first request gets a piece here. Whatever is left of the
  // previous piece stays unused until the pool goes.
  if (static_cast<std::size_t>(pieceEnd_ - pieceAt_) < rounded) {
    pieces_.reserve(pieces_.size() + 1);  // before the piece, so that a failure loses nothing
    pieceAt_ = newPiece();
    pieceEnd_ = pieceAt_ + shape_.pieceBytes;
    pieces_.push_back(pieceAt_);
  }
  void* block = pieceAt_;
  pieceAt_ += rounded;
  ++reserved_;
  return block;
}

}  // namespace platform
