// Steering as the sim plays it: the same drag of the finger moves the bride the same way across
// the track whatever the frame rate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/sim_run.h"
#include "platform/core/screen.h"

namespace app {
namespace {

// A touch to start the run, then a steady drag of `share` of the screen's width to the right over
// `seconds` (the pointer reported every 2 ms, as a mouse or a finger reports it), then the finger up.
std::string dragScript(int width, double share = 0.4, double seconds = 0.3) {
  nlohmann::json events = nlohmann::json::array();
  events.push_back({{"t", 0.5}, {"down", {width / 2, 400}}});
  const int moves = static_cast<int>(seconds / 0.002);
  for (int i = 0; i <= moves; ++i) {
    events.push_back({{"t", 1.0 + 0.002 * i}, {"move", {width / 2 + share * width * i / moves, 400}}});
  }
  events.push_back({{"t", 1.05 + seconds}, {"up", {width / 2 + share * width, 400}}});
  return events.dump();
}

struct SimSteering : SimRun {
  std::filesystem::path script = save.string() + "-drag.json";
  ~SimSteering() override { std::filesystem::remove(script); }

  // Her sideways position 4 s into the first level after the drag, played at `fps`.
  float sidewaysAfterTheDrag(int fps) {
    std::filesystem::remove_all(save);
    const nlohmann::json report = nlohmann::json::parse(reportOf(
        {"--level", "1.1", "--fps", std::to_string(fps), "--seconds", "4", "--input", script.string()}));
    return report["player"]["position"][0].get<float>();
  }
};

TEST_F(SimSteering, TheSameDragMovesHerAsFarAtEveryFrameRate) {
  platform::Screen::setSize(1080, 1920);
  std::ofstream(script) << dragScript(1080);
  const float atSixty = sidewaysAfterTheDrag(60);
  ASSERT_GT(atSixty, 0.5f);
  for (int fps : {24, 30, 50, 90, 120, 144, 240}) {
    SCOPED_TRACE(std::to_string(fps) + " frames a second");
    EXPECT_NEAR(sidewaysAfterTheDrag(fps), atSixty, 0.1f * atSixty);
  }
}

// Pickups and gate sides stand 1.2 m either side of the middle: a third of the screen's width,
// quick or slow, takes her from the middle to one of them.
TEST_F(SimSteering, AThirdOfTheScreensWidthTakesHerToASideLane) {
  platform::Screen::setSize(450, 800);
  for (double seconds : {0.15, 0.4, 1.0}) {
    SCOPED_TRACE("a drag of " + std::to_string(seconds) + " s");
    std::ofstream(script) << dragScript(450, 1.0 / 3.0, seconds);
    EXPECT_NEAR(sidewaysAfterTheDrag(60), 1.2f, 0.15f);
  }
  platform::Screen::setSize(1080, 1920);
}

}  // namespace
}  // namespace app
