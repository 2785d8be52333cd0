/*
 * Checks that the lookup sticks to one live instance and searches the scene's active objects again
 * once that instance is destroyed.
 */
#include "services/common/singleton_x.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace game {
namespace {

class Jukebox : public SingletonX<Jukebox> {
  AISLE_COMPONENT(Jukebox)
};

TEST(SingletonX, FindsTheInstanceInTheSceneAgainOnceTheStoredOneIsGone) {
  platform::World world;
  EXPECT_EQ(Jukebox::Instance(), nullptr);

  platform::GameObject* hidden = world.CreateObject("Hidden");
  hidden->AddComponent<Jukebox>();
  hidden->SetActive(false);
  EXPECT_EQ(Jukebox::Instance(), nullptr);  // inactive objects are not searched

  // The null results above must not be remembered, or this new instance would go unfound.
  Jukebox* first = world.CreateObject("First")->AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::Instance(), first);
  Jukebox* second = world.CreateObject("Second")->AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::Instance(), first);  // kept while it exists

  // Immediate destruction lets the next line check, without stepping the world, that the lookup
  // moves on to second.
  world.DestroyImmediate(first->gameObject());
  EXPECT_EQ(Jukebox::Instance(), second);
  world.DestroyImmediate(second->gameObject());
  EXPECT_EQ(Jukebox::Instance(), nullptr);
  // Only the hidden instance is left, so activating it is enough to make the lookup succeed.
  hidden->SetActive(true);
  EXPECT_EQ(Jukebox::Instance(), hidden->GetComponent<Jukebox>());
}

}  // namespace
}  // namespace game
