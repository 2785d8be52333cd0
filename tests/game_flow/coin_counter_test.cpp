#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/game_data.h"
#include "game_flow/ui_update.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "platform/ui/ui_graphics.h"

namespace game {
namespace {

using namespace platform;

// A counter with a half-second delay on a world stepped at 10 frames a second.
struct CoinCounterTest : ::testing::Test {
  std::unique_ptr<KeyValueStore> store = KeyValueStore::InMemory();
  Prefs::ScopedUse useStore{store.get()};
  World world;
  FrameLoop loop{world, 0.1};
  Text* label = nullptr;
  UIUpdate* counter = nullptr;

  void SetUp() override {
    GameObject* object = world.CreateObject("Coins");
    label = object->AddComponent<Text>();
    counter = object->AddComponent<UIUpdate>();
    counter->Text = label;
    counter->Delay = 0.5f;
    counter->OnEnable();  // as a scene load enables it, with its fields set
  }

  // Every distinct label text shown while the count runs, for long enough to finish it.
  std::vector<std::string> labelsWhileCounting() {
    std::vector<std::string> seen{label->text};
    for (int i = 0; i < 30; ++i) {
      loop.frames(1);
      if (label->text != seen.back()) seen.push_back(label->text);
    }
    return seen;
  }
};

TEST_F(CoinCounterTest, ShowsTheBalanceItStartsWith) {
  store->SetInt("Coins", 1500);
  GameObject* object = world.CreateObject("Second");
  Text* text = object->AddComponent<Text>();
  UIUpdate* second = object->AddComponent<UIUpdate>();
  second->Text = text;
  second->OnEnable();
  EXPECT_EQ(text->text, "1.5K");
  EXPECT_EQ(second->lastVisible, 1500);
}

TEST_F(CoinCounterTest, CountsTowardANewBalanceAfterItsDelay) {
  struct Case {
    int from, to;
    std::vector<std::string> labels;  // in order, from the balance before
  };
  const Case cases[] = {
      // A small gain shows only at the end of the count.
      {0, 30, {"0", "30"}},
      // A large one refreshes the label in steps of more than 50 while counting.
      {0, 300, {"0", "60", "120", "180", "240", "300"}},
      // Spending jumps to the lower balance when the count finishes.
      {300, 120, {"300", "120"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    GameData::SetCoins(c.from);
    UIUpdate::oldvalue() = c.from;
    counter->OnEnable();
    GameData::SetCoins(c.to);
    EXPECT_EQ(UIUpdate::newValue(), c.to);
    EXPECT_EQ(labelsWhileCounting(), c.labels);
    EXPECT_EQ(UIUpdate::oldvalue(), c.to);
  }
}

TEST_F(CoinCounterTest, WaitsForItsDelayBeforeCounting) {
  UIUpdate::oldvalue() = 0;
  GameData::SetCoins(1000);
  loop.frames(4);  // within the half-second delay
  EXPECT_EQ(label->text, "0");
  EXPECT_FLOAT_EQ(counter->t, 0.0f);
  loop.frames(3);
  EXPECT_GT(counter->t, 0.0f);
}

}  // namespace
}  // namespace game
