// A copy made while another copy is under way: a component whose fields, when read, copy another
// object. Both copies come out whole.

#include <gtest/gtest.h>

#include <string>

#include "platform/content/content.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// Copies `spare` the first time its fields are read after `copySpare` is set.
class Spawner : public Component {
  AISLE_COMPONENT(Spawner)

 public:
  int before = 0;
  std::string label;
  Ref<GameObject> spare;
  int after = 0;
  static inline bool copySpare = false;
  static inline GameObject* spareCopy = nullptr;

  void Reflect(FieldVisitor& v) override {
    v("before", before);
    v("label", label);
    if (copySpare && spare) {
      copySpare = false;
      spareCopy = Content::Instantiate(world(), *spare.get(), nullptr);
    }
    v("spare", spare);
    v("after", after);
  }
};
AISLE_REGISTER_COMPONENT(Spawner)

// Two texts and two numbers, so that a copy in the middle would lose its place if it shared them.
class Tally : public Component {
  AISLE_COMPONENT(Tally)

 public:
  std::string first;
  int count = 0;
  std::string second;

  void Reflect(FieldVisitor& v) override {
    v("first", first);
    v("count", count);
    v("second", second);
  }
};
AISLE_REGISTER_COMPONENT(Tally)

TEST(ObjectCopyNestedTest, ACopyMadeWhileAnotherIsReadLeavesBothWhole) {
  World world;
  Log::Clear();
  GameObject* spare = world.CreateObject("Spare");
  Tally* tally = spare->AddComponent<Tally>();
  tally->first = "a text too long to sit inside the string itself";
  tally->count = 7;
  tally->second = "short";

  GameObject* root = world.CreateObject("Root");
  Spawner* spawner = root->AddComponent<Spawner>();
  spawner->before = 3;
  spawner->label = "the spawner's own label, long enough to be kept apart";
  spawner->spare = spare;
  spawner->after = 11;
  Tally* rootTally = world.CreateObject("Counter", root->transform())->AddComponent<Tally>();
  rootTally->first = "root";
  rootTally->count = 2;
  rootTally->second = "counter";

  Spawner::copySpare = true;
  GameObject* copy = Content::Instantiate(world, *root, nullptr);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(Spawner::spareCopy, nullptr);
  EXPECT_TRUE(Log::Entries().empty());

  const Spawner* copiedSpawner = copy->GetComponent<Spawner>();
  ASSERT_NE(copiedSpawner, nullptr);
  EXPECT_EQ(copiedSpawner->before, 3);
  EXPECT_EQ(copiedSpawner->label, spawner->label);
  EXPECT_EQ(copiedSpawner->spare.get(), spare);
  EXPECT_EQ(copiedSpawner->after, 11);
  const Tally* copiedCounter = copy->transform()->Find("Counter")->gameObject()->GetComponent<Tally>();
  ASSERT_NE(copiedCounter, nullptr);
  EXPECT_EQ(copiedCounter->first, "root");
  EXPECT_EQ(copiedCounter->count, 2);
  EXPECT_EQ(copiedCounter->second, "counter");

  const Tally* copiedTally = Spawner::spareCopy->GetComponent<Tally>();
  ASSERT_NE(copiedTally, nullptr);
  EXPECT_EQ(copiedTally->first, tally->first);
  EXPECT_EQ(copiedTally->count, 7);
  EXPECT_EQ(copiedTally->second, "short");
  Spawner::spareCopy = nullptr;
}

}  // namespace
}  // namespace platform
