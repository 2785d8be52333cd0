#include <gtest/gtest.h>

#include <memory>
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
