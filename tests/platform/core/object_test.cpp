#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/object.h"

namespace platform {
namespace {

// An object that can be marked destroyed while its memory stays, as the world does between a
// destroy and the safe point that frees it.
class Thing : public Object {
 public:
  void destroy() { markDestroyed(); }
};

TEST(ObjectTest, RefToADestroyedObjectStaysEmptyWhenItsCellAndMemoryAreTakenAgain) {
  auto first = std::make_unique<Thing>();
  const uint32_t cell = first->lifeCell();
  Ref<Thing> stale = first.get();
  first.reset();
  EXPECT_FALSE(stale);

  // The next objects take the freed cell again, and most likely the freed memory too: the old
  // handle must not read either as its target.
  std::vector<std::unique_ptr<Thing>> later;
  bool cellTaken = false;
  for (int i = 0; i < 64; ++i) {
    later.push_back(std::make_unique<Thing>());
    cellTaken = cellTaken || later.back()->lifeCell() == cell;
  }
  EXPECT_TRUE(cellTaken);
  EXPECT_FALSE(stale);
  EXPECT_EQ(stale.get(), nullptr);
  for (const auto& thing : later) {
    Ref<Thing> fresh = thing.get();
    EXPECT_TRUE(thing->alive());
    EXPECT_EQ(fresh.get(), thing.get());
  }
}

// Objects made and freed on several threads at once: every living object holds a cell of its own,
// and a handle reads its target until that is freed, whichever thread freed a cell before.
TEST(ObjectTest, ObjectsMadeAndFreedOnSeveralThreadsAtOnceEachHoldACellOfTheirOwn) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  constexpr int kObjects = 40;
  std::vector<std::vector<std::unique_ptr<Thing>>> kept(kThreads);
  std::vector<int> wrongHandles(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<Thing>> made;
        std::vector<Ref<Thing>> handles;
        for (int i = 0; i < kObjects; ++i) {
          made.push_back(std::make_unique<Thing>());
          handles.emplace_back(made.back().get());
        }
        for (int i = 0; i < kObjects; ++i) wrongHandles[t] += handles[i].get() == made[i].get() ? 0 : 1;
        // One object of each round stays alive to the end; the others are freed at once.
        kept[t].push_back(std::move(made.back()));
        made.clear();
        for (int i = 0; i + 1 < kObjects; ++i) wrongHandles[t] += handles[i] ? 1 : 0;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::vector<uint32_t> cells;
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(wrongHandles[t], 0) << "thread " << t;
    for (const auto& thing : kept[t]) {
      EXPECT_TRUE(thing->alive());
      cells.push_back(thing->lifeCell());
    }
  }
  std::sort(cells.begin(), cells.end());
  EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "two living objects share a cell";
}

// An object of a given size that fills its bytes with a mark and tells whether they still hold it.
template <std::size_t N>
class Sized final : public Object {
 public:
  explicit Sized(unsigned char mark) { std::fill(std::begin(bytes_), std::end(bytes_), mark); }
  bool holds(unsigned char mark) const {
    return std::all_of(std::begin(bytes_), std::end(bytes_), [&](unsigned char b) { return b == mark; });
  }

 private:
  unsigned char bytes_[N];
};

struct alignas(64) WideAligned final : Object {
  unsigned char bytes[40] = {};
};

// Objects of every size, made and freed in any order (on several threads at once), each keep
// their own memory: no two living objects share a byte, whatever sizes they round to, and an
// object that asks for a stricter alignment gets it.
TEST(ObjectTest, ObjectsOfEverySizeMadeAndFreedInAnyOrderKeepTheirOwnMemory) {
  struct Made {
    std::unique_ptr<Object> object;
    std::function<bool()> intact;
  };
  // Sizes on both sides of each rounding and of the largest kept block, and one far past it.
  const auto makeAll = [](std::vector<Made>& made, unsigned char mark) {
    const auto add = [&]<std::size_t N>(Sized<N>* object) {
      made.push_back(Made{std::unique_ptr<Object>(object), [object, mark] { return object->holds(mark); }});
    };
    add(new Sized<1>(mark));
    add(new Sized<15>(mark));
    add(new Sized<16>(mark));
    add(new Sized<17>(mark));
    add(new Sized<100>(mark));
    add(new Sized<480>(mark));
    add(new Sized<495>(mark));
    add(new Sized<496>(mark));
    add(new Sized<497>(mark));
    add(new Sized<4000>(mark));
  };
  constexpr int kThreads = 4;
  std::vector<int> spoilt(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::vector<Made> made;
      for (int round = 0; round < 300; ++round) {
        makeAll(made, static_cast<unsigned char>(round * kThreads + t));
        // Every third object made so far is freed, the newest first, so freed blocks are taken again.
        for (std::size_t i = made.size(); i-- > 0;) {
          if ((i + static_cast<std::size_t>(round)) % 3 == 0) made.erase(made.begin() + static_cast<std::ptrdiff_t>(i));
        }
      }
      for (const Made& m : made) spoilt[t] += m.intact() ? 0 : 1;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(spoilt[t], 0) << "thread " << t;

  std::vector<std::unique_ptr<WideAligned>> aligned;
  for (int i = 0; i < 8; ++i) {
    aligned.push_back(std::make_unique<WideAligned>());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned.back().get()) % 64, 0u);
  }
}

// Lists kept in the objects' blocks grow through every block size and past the largest (to the
// heap) and shrink again, beside one another and beside objects made and freed meanwhile, and
// neither the lists nor the objects lose what they hold.
TEST(ObjectTest, ListsInObjectBlocksKeepTheirEntriesBesideObjects) {
  std::vector<uint32_t, BlockAllocator<uint32_t>> counts;
  std::vector<uint64_t, BlockAllocator<uint64_t>> products;
  std::vector<std::unique_ptr<Sized<40>>> small;
  std::vector<std::unique_ptr<Sized<200>>> large;
  const auto expectIntact = [&](uint32_t countsFrom, size_t productsKept) {
    for (size_t i = 0; i < counts.size(); ++i) ASSERT_EQ(counts[i], countsFrom + i) << "count " << i;
    ASSERT_EQ(products.size(), productsKept);
    for (size_t i = 0; i < products.size(); ++i) ASSERT_EQ(products[i], uint64_t{i} * 7919) << "product " << i;
    for (const auto& object : small) EXPECT_TRUE(object->holds(40));
    for (const auto& object : large) EXPECT_TRUE(object->holds(200));
  };
  for (uint32_t i = 0; i < 300; ++i) {
    counts.push_back(i);
    products.push_back(uint64_t{i} * 7919);
    small.push_back(std::make_unique<Sized<40>>(40));
    large.push_back(std::make_unique<Sized<200>>(200));
    // Freed blocks are taken again by the next objects and the lists' next room.
    if (i % 3 == 0) small.erase(small.begin());
    if (i % 5 == 0) large.erase(large.begin());
  }
  expectIntact(0, 300);

  counts.erase(counts.begin(), counts.begin() + 290);
  counts.shrink_to_fit();
  products.resize(7);
  products.shrink_to_fit();
  for (int i = 0; i < 50; ++i) {
    small.push_back(std::make_unique<Sized<40>>(40));
    large.push_back(std::make_unique<Sized<200>>(200));
  }
  expectIntact(290, 7);
}

TEST(ObjectTest, DestroyedBeforeItsMemoryGoes) {
  Thing thing;
  Ref<Thing> before = &thing;
  thing.destroy();
  EXPECT_FALSE(thing.alive());
  EXPECT_FALSE(before);
  thing.destroy();  // a second destroy leaves the cell's generation alone
  Ref<Thing> after = &thing;
  EXPECT_FALSE(after);

  // The cell is only given again once the memory goes: a new object gets another one.
  Thing other;
  EXPECT_NE(other.lifeCell(), thing.lifeCell());
  EXPECT_TRUE(Ref<Thing>(&other));
}

TEST(ObjectTest, HandlesCompareByTheirLivingTarget) {
  auto a = std::make_unique<Thing>();
  Thing b;
  Ref<Thing> toA = a.get(), alsoA = a.get(), toB = &b, empty;
  EXPECT_TRUE(toA == alsoA);
  EXPECT_FALSE(toA == toB);
  a.reset();
  EXPECT_TRUE(toA == empty);  // both empty now
  EXPECT_TRUE(toA == nullptr);
  toB.reset();
  EXPECT_FALSE(toB);
  EXPECT_TRUE(b.alive());
}

}  // namespace
}  // namespace platform
