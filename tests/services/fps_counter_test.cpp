#include "services/fps_counter.h"

#include <gtest/gtest.h>

#include "platform/game_object.h"
#include "platform/time.h"
#include "service_test_world.h"

namespace game {
namespace {

using testing::ServiceTestWorld;

class FPSCounterTest : public ServiceTestWorld {
 protected:
  FPSCounter* counter = world.CreateObject("FPS")->AddComponent<FPSCounter>();
};

TEST_F(FPSCounterTest, ShowsTheRateOfRecentRealFrames) {
  EXPECT_EQ(counter->Text(), "");
  frame();
  EXPECT_EQ(counter->Text(), "FPS: 60");

  // A single slow frame moves the label a little, not all the way.
  frame(1.0 / 20.0);
  EXPECT_NE(counter->Text(), "FPS: 60");
  EXPECT_NE(counter->Text(), "FPS: 20");

  frames(120, 1.0 / 30.0);
  EXPECT_EQ(counter->Text(), "FPS: 30");

  platform::Time::setTimeScale(0);  // paused: frames still come at 30 per second
  frames(10, 1.0 / 30.0);
  EXPECT_EQ(counter->Text(), "FPS: 30");
}

}  // namespace
}  // namespace game
