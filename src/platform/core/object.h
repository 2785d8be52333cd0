#pragma once
// Every scene object and component is an Object: it holds a cell of the life table, which Ref
// handles watch, so a handle reads as empty from the moment its target is destroyed.
//
// The life table is a list of generation numbers, one cell per living object. Destroying an object
// moves its cell's generation on; a handle remembers the cell and the generation its target had,
// and reads as empty once they differ. A cell whose object is gone is given to a later object,
// whose generation is then the moved-on one, so old handles to the cell keep reading as empty.
// Taking and giving back a cell does not allocate once the table has grown to the most objects
// alive at once.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace platform {

namespace life {

inline constexpr uint32_t kCellsPerChunk = 4096;
inline constexpr uint32_t kChunks = 4096;  // room for 16.7 million objects alive at once

// The generation numbers, by chunk; a chunk, once made, stays where it is until the program ends,
// so reading a cell never races with the table growing.
extern uint32_t* gChunks[kChunks];

inline uint32_t Generation(uint32_t cell) { return gChunks[cell / kCellsPerChunk][cell % kCellsPerChunk]; }
// A free cell (a new one when none is free).
uint32_t TakeCell();
// Moves the cell's generation on: every handle taken so far reads as empty.
inline void EndGeneration(uint32_t cell) { ++gChunks[cell / kCellsPerChunk][cell % kCellsPerChunk]; }
// The cell is free for a later object (its generation already moved on).
void GiveBack(uint32_t cell);

}  // namespace life

class Object {
 public:
  Object() : cell_(life::TakeCell()), generation_(life::Generation(cell_)) {}
  virtual ~Object() {
    markDestroyed();
    life::GiveBack(cell_);
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Objects and components are made in blocks of their size kept by the engine, each freed block
  // kept for the next object of the size: a scene's thousands of objects are made and freed
  // without a trip through the heap each (see object.cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
  static void operator delete(void* block, std::size_t, std::align_val_t alignment) { ::operator delete(block, alignment); }

  // False from the moment the object is destroyed (at once for DestroyImmediate, at the end of the
  // frame for Destroy); the memory itself is released a little later, at a safe point.
  bool alive() const { return life::Generation(cell_) == generation_; }
  uint32_t lifeCell() const { return cell_; }
  uint32_t lifeGeneration() const { return generation_; }

 protected:
  void markDestroyed() {
    if (alive()) life::EndGeneration(cell_);
  }

 private:
  uint32_t cell_;
  uint32_t generation_;
};

// An allocator that takes its room from the blocks objects are made in: the lists every object
// holds (its components, its transform's children) mostly hold a few entries, and so are made and
// grown without a trip through the heap each. A list longer than the largest block (a pile of a
// thousand notes) still goes to the heap.
template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) {}
  T* allocate(std::size_t count) { return static_cast<T*>(Object::operator new(count * sizeof(T))); }
  void deallocate(T* room, std::size_t count) { Object::operator delete(room, count * sizeof(T)); }
  friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
};

// A handle to an object or component that may outlive its target. It reads as empty (false, null)
// once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target)
      : target_(target), cell_(target ? target->lifeCell() : 0), generation_(target ? target->lifeGeneration() : 0) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return target_ && life::Generation(cell_) == generation_ ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  void reset() { target_ = nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* target_ = nullptr;
  uint32_t cell_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace platform
