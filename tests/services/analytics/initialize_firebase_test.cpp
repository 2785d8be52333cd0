/*
 * Checks when web analytics collection is switched on, by stepping the world's real-time clock
 * around each moment that matters. The component waits a second, starts a dependency check that
 * the simulated service answers 0.2 s later, and enables collection once the answer is good.
 * Otherwise it tries again 30 s later. The tests look just before and just after these moments, so
 * they depend on the scripted latency.
 */
#include "services/analytics/initialize_firebase.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "services/service_test_world.h"

namespace game {
namespace {

using testing::ServiceTestWorld;

class InitializeFirebaseTest : public ServiceTestWorld {
 protected:
  InitializeFirebaseTest() {
    platform::Services::Web().SetCheckLatency(0.2);
    starter = world.CreateObject("Firebase")->AddComponent<InitializeFirebase>();
  }

  // Frames at 60 per second until the world's real time reaches `seconds`.
  void runUntilRealTime(double seconds) {
    while (world.clock().unscaledTime + 1e-9 < seconds) frame();
  }
  bool enabled() const { return platform::Services::Web().CollectionEnabled(); }
  static bool enablingLogged() { return logged(platform::LogLevel::Info, "Enabling firebase Analytics"); }

  InitializeFirebase* starter = nullptr;
};

TEST_F(InitializeFirebaseTest, CollectionIsEnabledOnceTheCheckAnswersASecondAfterStart) {
  // The argument is a moment on the world's clock, not a duration. At 0.95 s the check has not
  // started yet.
  runUntilRealTime(0.95);
  EXPECT_FALSE(enabled());

  // The check starts at 1 s and answers 0.2 s later on the service's thread; the next frame runs it.
  runUntilRealTime(1.19);
  EXPECT_FALSE(enabled());
  runUntilRealTime(1.25);
  EXPECT_TRUE(enabled());
  EXPECT_TRUE(starter->firebaseInitialized);
  EXPECT_TRUE(enablingLogged());

  // Once on, it never asks again.
  platform::Services::Web().SetCollectionEnabled(false);
  // Runs past 31 s, where a retry would fall. A component that still asked would switch collection
  // on again.
  runUntilRealTime(40);
  EXPECT_FALSE(enabled());
}

TEST_F(InitializeFirebaseTest, WithoutInternetOrDependenciesItTriesAgainEveryThirtySecondsOfRealTime) {
  // Removes the fixture's own component, which would otherwise make its check beside the one
  // created in each case.
  world.DestroyImmediate(starter->gameObject());
  struct Case {
    const char* name;
    bool reachable;
    platform::DependencyStatus status;
  };
  for (const Case& c : {Case{"no internet", false, platform::DependencyStatus::Available},
                        Case{"dependencies unavailable", true, platform::DependencyStatus::Unavailable}}) {
    SCOPED_TRACE(c.name);
    device.SetReachability(c.reachable ? platform::Reachability::ReachableViaLocalAreaNetwork
                                       : platform::Reachability::NotReachable);
    platform::Services::Web().SetDependencyStatus(c.status);
    // The clock runs on from one case to the next, so all moments are counted from here.
    const double start = world.clock().unscaledTime;
    starter = world.CreateObject("Firebase")->AddComponent<InitializeFirebase>();

    runUntilRealTime(start + 1.5);
    EXPECT_FALSE(enabled());
    // The warning belongs to the dependency case alone. The log is not cleared between cases, so
    // the offline case has to come first, while no such warning exists yet.
    EXPECT_EQ(logged(platform::LogLevel::Warning, "Web analytics dependencies unavailable, checking again later"),
              c.reachable);

    // The game pauses: the retry waits real time, not game time.
    device.SetReachability(platform::Reachability::ReachableViaLocalAreaNetwork);
    // Both conditions are put right soon after the failed attempt at 1 s, but nothing may react
    // before the retry at 31 s. Its answer comes at 31.2 s, between the two looks at 30.9 and
    // 31.3.
    platform::Services::Web().SetDependencyStatus(platform::DependencyStatus::Available);
    platform::Time::setTimeScale(0);
    runUntilRealTime(start + 30.9);
    EXPECT_FALSE(enabled());
    runUntilRealTime(start + 31.3);
    EXPECT_TRUE(enabled());
    EXPECT_TRUE(starter->firebaseInitialized);

    // Restores game time and switches collection off, so that the next case starts as the first
    // did.
    platform::Time::setTimeScale(1);
    platform::Services::Web().SetCollectionEnabled(false);
    world.DestroyImmediate(starter->gameObject());
  }
}

TEST_F(InitializeFirebaseTest, AnAnswerArrivingAfterTheComponentIsGoneIsDropped) {
  runUntilRealTime(1.05);  // the check is out
  world.DestroyImmediate(starter->gameObject());
  // The answer was due at 1.2 s, after the component was destroyed at 1.05. Playing on to 2 s
  // gives it time to arrive and be ignored.
  runUntilRealTime(2);
  EXPECT_FALSE(enabled());
  EXPECT_FALSE(enablingLogged());
}

}  // namespace
}  // namespace game
