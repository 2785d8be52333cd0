#include "services/monitors/anr.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "services/service_test_world.h"

namespace game {
namespace {

using testing::ServiceTestWorld;

class ANRTest : public ServiceTestWorld {
 protected:
  ANRTest() { watchdog = world.CreateObject("Watchdog")->AddComponent<ANR>(); }

  // Nothing of the quit path: no log, no event, no toast, no quit.
  void expectGameGoesOn() {
    EXPECT_FALSE(logged(platform::LogLevel::Error, "ANR Generated"));
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(device.Toasts().empty());
    EXPECT_FALSE(device.QuitRequested());
  }

  ANR* watchdog = nullptr;
};

TEST_F(ANRTest, MeasuresTheFrameRateOverEachWindowOfRealTime) {
  struct Case {
    const char* name;
    double frameSeconds;
    float timeScale;
    int fps;
  };
  const std::vector<Case> cases = {
      {"smooth", 1.0 / 60.0, 1.0f, 60},
      {"slow device", 1.0 / 30.0, 1.0f, 30},
      {"paused game still counts its frames", 1.0 / 60.0, 0.0f, 60},
      {"slow motion", 1.0 / 30.0, 0.25f, 30},
      {"one frame in 0.8 s", 0.8, 1.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Time::setTimeScale(c.timeScale);
    frames(40, c.frameSeconds);
    EXPECT_EQ(watchdog->FPSCount, c.fps);
    EXPECT_GT(watchdog->frameCount, 0);
  }
  platform::Time::setTimeScale(1.0f);
  expectGameGoesOn();
}

TEST_F(ANRTest, AFrameLongerThanTwoSecondsReadsAsNoFrameButDoesNotEndTheGame) {
  frames(30);
  EXPECT_EQ(watchdog->FPSCount, 60);

  frame(2.5);
  frame(2.5);  // a stall: the window that ends in this frame holds one frame in 2.5 s
  EXPECT_EQ(watchdog->FPSCount, 0);
  EXPECT_EQ(watchdog->frameCount, 1);
  EXPECT_NEAR(watchdog->timeSpan, 2.5f, 0.02f);
  expectGameGoesOn();  // the main thread runs the check, so it has not stopped

  frames(30);
  EXPECT_EQ(watchdog->FPSCount, 60);
}

TEST_F(ANRTest, TheWatchStopsWhileDisabledAndStartsAfreshWhenEnabled) {
  frames(10);
  watchdog->setEnabled(false);
  frame(2.5);
  frames(10);
  EXPECT_EQ(watchdog->FPSCount, 60);  // the stall happened while it was off

  watchdog->setEnabled(true);
  frames(10, 1.0 / 30.0);
  EXPECT_EQ(watchdog->FPSCount, 30);
}

}  // namespace
}  // namespace game
