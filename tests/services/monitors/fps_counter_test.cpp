/*
 * Tests a component that shows a smoothed frame rate, as text and as a screen label, and that also
 * runs a five-second timer. The tests feed it frames of chosen real length and read back its text,
 * the overlay's labels or the log.
 */
#include "services/monitors/fps_counter.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/overlay.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "services/service_test_world.h"

namespace game {
namespace {

using testing::ServiceTestWorld;

class FPSCounterTest : public ServiceTestWorld {
 protected:
  // The base class is constructed first, so world already exists when this initializer runs.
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

  // Enough frames of equal length for the smoothed rate to settle at 30.
  frames(120, 1.0 / 30.0);
  EXPECT_EQ(counter->Text(), "FPS: 30");

  platform::Time::setTimeScale(0);  // paused: frames still come at 30 per second
  frames(10, 1.0 / 30.0);
  EXPECT_EQ(counter->Text(), "FPS: 30");
}

TEST_F(FPSCounterTest, DrawsItsLabelAtTheTopLeftEveryFrame) {
  frame();
  const auto& labels = platform::Overlay::Labels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "FPS: 60");
  // Here y counts up from the bottom of the screen, so the label's upper edge equals the screen
  // height.
  EXPECT_EQ(labels[0].rect.y + labels[0].rect.height, static_cast<float>(platform::Screen::height()));
}

TEST_F(FPSCounterTest, TheTestTimerLogsDoneAfterFiveSecondsUnlessStopped) {
  auto said = [](const char* text) {
    int count = 0;
    for (const auto& e : platform::Log::Entries()) count += e.text == text;
    return count;
  };
  platform::Log::Clear();
  // Stopping with no timer running only logs "not found".
  counter->StopCo();
  EXPECT_EQ(said("not found"), 1);

  counter->StartCo();
  EXPECT_TRUE(counter->Delay);
  // Five seconds are 300 frames, and two more leave room for starting and finishing.
  frames(60 * 5 + 2);
  EXPECT_EQ(said("done"), 1);
  EXPECT_FALSE(counter->Delay);

  counter->StartCo();
  frames(60);
  counter->StopCo();
  EXPECT_EQ(said("force stop"), 1);
  // A full five seconds more. The count stays at the one from the first run, so a stopped timer
  // never finishes.
  frames(60 * 5);
  EXPECT_EQ(said("done"), 1);
}

}  // namespace
}  // namespace game
