/*
 * Tests how a component class finds and keeps its one instance in a world. The first test uses the
 * bare SingletonX base, the second runs several managers through one table, and the last covers
 * the registry that must be set explicitly. The table hides each manager's type behind two
 * callbacks, so a single loop can add a first and a second instance, run a frame, destroy the
 * first and see what Instance() then returns. Each case has its own World, so no instance carries
 * over to the next.
 */
#include "services/common/singleton_x.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game_flow/game_manager.h"
#include "game_flow/particle_manager.h"
#include "game_flow/sound_manager.h"
#include "pickups/pickable_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/outside/device.h"
#include "platform/store/store.h"
#include "services/ads/ads_manager.h"
#include "services/ads/data_visualizer.h"
#include "services/monitors/thread_dispatcher.h"

namespace game {
namespace {

// Adds nothing of its own, so the test sees only what SingletonX does.
class Jukebox : public SingletonX<Jukebox> {
  AISLE_COMPONENT(Jukebox)
};

TEST(SingletonX, FindsTheInstanceInTheSceneAgainOnceTheStoredOneIsGone) {
  platform::World world;
  EXPECT_EQ(Jukebox::Instance(), nullptr);

  platform::GameObject* hidden = world.CreateObject("Hidden");
  hidden->AddComponent<Jukebox>();
  // No lookup happens between adding the component and switching its object off, so it could not
  // have been remembered from a search.
  hidden->SetActive(false);
  EXPECT_EQ(Jukebox::Instance(), nullptr);  // inactive objects are not searched

  Jukebox* first = world.CreateObject("First")->AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::Instance(), first);
  Jukebox* second = world.CreateObject("Second")->AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::Instance(), first);  // kept while it exists

  // Once the stored instance is gone, the next lookup searches the scene again and finds the
  // second one. No frame is needed in between.
  world.DestroyImmediate(first->gameObject());
  EXPECT_EQ(Jukebox::Instance(), second);
  world.DestroyImmediate(second->gameObject());
  EXPECT_EQ(Jukebox::Instance(), nullptr);
  hidden->SetActive(true);
  EXPECT_EQ(Jukebox::Instance(), hidden->GetComponent<Jukebox>());
}

// What becomes of Instance() once the first one is gone while a duplicate may still stand.
enum class Then { TheDuplicate, Nothing, AFreshOne };

struct ManagerCase {
  const char* name;
  std::function<platform::Component*(platform::GameObject*)> add;
  std::function<platform::Component*()> instance;
  bool programWide;  // survives scene loads, and a duplicate destroys its object
  Then then;
};

// T is known only inside these lambdas. Both return the base Component pointer, so managers of
// different types fit in one array.
template <class T>
ManagerCase manager(const char* name, bool programWide, Then then) {
  return {name, [](platform::GameObject* object) -> platform::Component* { return object->AddComponent<T>(); },
          []() -> platform::Component* { return T::Instance(); }, programWide, then};
}

TEST(SingletonX, EachManagerKeepsTheFirstAndTreatsADuplicateItsOwnWay) {
  platform::Log::SetEchoOff();
  // The store and the device are declared outside the loop, so they outlive each World and the
  // managers in it.
  std::unique_ptr<platform::KeyValueStore> store = platform::KeyValueStore::InMemory();
  platform::Prefs::ScopedUse useStore{store.get()};
  platform::TestDevice device;
  platform::Devices::Use(&device);
  // The two expectations are independent. A duplicate ParticleManager keeps its object, yet
  // Instance() is null after the first is destroyed, while a duplicate GameManager takes over.
  const ManagerCase cases[] = {
      manager<GameManager>("GameManager", false, Then::TheDuplicate),
      manager<SoundManager>("SoundManager", true, Then::Nothing),
      manager<ParticleManager>("ParticleManager", false, Then::Nothing),
      manager<PickableManager>("PickableManager", false, Then::Nothing),
      manager<AdsManager>("AdsManager", true, Then::Nothing),
      manager<DataVisualizer>("DataVisualizer", true, Then::Nothing),
      manager<ThreadDispatcher>("ThreadDispatcher", true, Then::AFreshOne),
  };
  for (const ManagerCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::World world;
    platform::Component* first = c.add(world.CreateObject("First"));
    EXPECT_EQ(c.instance(), first);
    EXPECT_EQ(first->gameObject()->scene() == platform::World::kKeepAliveScene, c.programWide);

    // Both are held as Refs because the frame below may destroy them, and a raw pointer could not
    // tell.
    platform::Ref<platform::GameObject> second = world.CreateObject("Second");  // as a later scene brings it
    platform::Ref<platform::Component> duplicate = c.add(second.get());
    world.Step(1.0 / 60);
    EXPECT_EQ(c.instance(), first);
    EXPECT_EQ(static_cast<bool>(second), !c.programWide);

    world.DestroyImmediate(first->gameObject());
    switch (c.then) {
      case Then::TheDuplicate: EXPECT_EQ(c.instance(), duplicate.get()); break;
      case Then::Nothing: EXPECT_EQ(c.instance(), nullptr); break;
      // This manager is program-wide, so its duplicate has already been destroyed. A live instance
      // at this point must therefore be a new one.
      case Then::AFreshOne:
        ASSERT_NE(c.instance(), nullptr);
        EXPECT_TRUE(c.instance()->alive());
        break;
    }
  }
  // Devices was given the address of a local, so it must let go before that local ends.
  platform::Devices::Use(nullptr);
}

TEST(SingletonX, TheGatesFindTheScenesRegistryWhenNoneIsInUse) {
  platform::World world;
  PickableManager* first = world.CreateObject("Registry")->AddComponent<PickableManager>();
  PickableManager* spare = world.CreateObject("Spare")->AddComponent<PickableManager>();
  EXPECT_EQ(PickableManager::Instance(), first);
  world.DestroyImmediate(first->gameObject());
  EXPECT_EQ(PickableManager::Instance(), nullptr);  // reading the registry never searches
  // This call does the search. The spare was in the scene all along but was not registered,
  // because the first one held the place.
  PickableManager::setInstance();
  EXPECT_EQ(PickableManager::Instance(), spare);
}

}  // namespace
}  // namespace game
