// The app away from the player: behind a full-screen ad, or left and come back to. Game time
// stands still meanwhile, and coming back late enough after the last ad request shows an app-open ad.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/session_loop.h"
#include "app/sim.h"
#include "game_flow/game_manager.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/outside/ad_network_sdk.h"
#include "platform/outside/outside_services.h"
#include "runner/player_movement.h"

namespace app {
namespace {

using namespace platform;

constexpr double kFrame = 1.0 / 60.0;

// The full-screen ad either network shows now.
std::optional<AdShowing> fullScreenAd() {
  for (AdNetworkSdk* network : {&Services::DirectAdNetwork(), &Services::MediationAdNetwork()}) {
    if (std::optional<AdShowing> showing = network->Showing()) return showing;
  }
  return std::nullopt;
}

// The first level played by the smart bot, which takes the magnet and its rewarded video at about 10 s.
struct SimPause : ::testing::Test {
  std::filesystem::path save =
      std::filesystem::temp_directory_path() / ("aisle-pause-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                                "-" + std::to_string(::getpid()));
  ~SimPause() override { std::filesystem::remove_all(save); }

  std::unique_ptr<SessionLoop> open(LoopRules rules, std::optional<std::string> script = std::nullopt) {
    std::filesystem::remove_all(save);
    SimOptions options;
    options.inputFile = script;
    options.level = std::make_pair(1, 1);
    options.bot = "smart";
    options.saveDir = save.string();
    SessionOptions session;
    session.saveDir = options.saveDir;
    rules.command = "sim";
    rules.frame = kFrame;
    auto loop = std::make_unique<SessionLoop>(options, session, rules);
    std::ostringstream errors;
    EXPECT_TRUE(loop->Open(errors) && loop->Start(errors)) << errors.str();
    return loop;
  }
};

float playerZ(World& world) {
  auto* manager = world.FindObjectOfType<game::GameManager>();
  return manager && manager->Player ? manager->Player->transform()->position().z : 0.0f;
}

TEST_F(SimPause, GameTimeStandsStillBehindAFullScreenAd) {
  std::unique_ptr<SessionLoop> loop = open({});
  World& world = loop->world();
  for (int frame = 0; frame < 20 * 60 && !fullScreenAd(); ++frame) loop->Frame();
  ASSERT_TRUE(fullScreenAd()) << "the magnet's video";
  EXPECT_EQ(fullScreenAd()->format, AdFormat::Rewarded);
  loop->Frame();
  const double time = world.clock().time;
  const float z = playerZ(world);
  for (int frame = 0; frame < 3 * 60; ++frame) loop->Frame();
  ASSERT_TRUE(fullScreenAd());
  EXPECT_EQ(world.clock().time, time);
  EXPECT_EQ(playerZ(world), z) << "she waits behind the ad";

  for (int frame = 0; frame < 3 * 60 && fullScreenAd(); ++frame) loop->Frame();
  ASSERT_FALSE(fullScreenAd()) << "the video closes by itself after 5 s";
  for (int frame = 0; frame < 60; ++frame) loop->Frame();
  EXPECT_GT(world.clock().time, time + 0.9);
  EXPECT_GT(playerZ(world), z + 3) << "she runs on once it has closed";
}

// A close in a script (as the window records the player's) ends the ad once it has shown as long
// as the close says, though game time has stood still since it opened.
TEST_F(SimPause, AScriptedCloseEndsTheAdAfterTheRealSecondsItSays) {
  const std::filesystem::path script = save.string() + "-close.json";
  std::ofstream(script) << R"([{"t": 5, "closeAd": 1.5}])";
  std::unique_ptr<SessionLoop> loop = open({}, script.string());
  for (int frame = 0; frame < 20 * 60 && !fullScreenAd(); ++frame) loop->Frame();
  ASSERT_TRUE(fullScreenAd());
  int shown = 0;
  for (; shown < 10 * 60 && fullScreenAd(); ++shown) loop->Frame();
  EXPECT_NEAR(shown, 90, 1) << "frames the ad stayed up: 1.5 s, not the 5 s it takes to close by itself";
  std::filesystem::remove(script);
}

// The magnet's video is asked for at about 10 s of game time and shows for 5 s; an app-open ad
// needs more than 5 s of game time since then when the player comes back.
TEST_F(SimPause, ComingBackLongEnoughAfterTheLastAdRequestShowsAnAppOpenAd) {
  struct Case {
    double pauseAt, resumeAt;  // real seconds into the run
    bool appOpen;
  };
  for (const Case c : {Case{16, 20, false}, Case{22, 25, true}}) {
    SCOPED_TRACE("away from " + std::to_string(c.pauseAt) + " s to " + std::to_string(c.resumeAt) + " s");
    LoopRules rules;
    rules.pauseAt = c.pauseAt;
    rules.resumeAt = c.resumeAt;
    std::unique_ptr<SessionLoop> loop = open(rules);
    World& world = loop->world();
    const int away = static_cast<int>(c.pauseAt * 60) + 30;
    for (int frame = 0; frame < away; ++frame) loop->Frame();
    ASSERT_FALSE(fullScreenAd());
    const double time = world.clock().time;
    for (int frame = away; frame < static_cast<int>(c.resumeAt * 60) - 30; ++frame) loop->Frame();
    EXPECT_EQ(world.clock().time, time) << "nothing runs while she is away";
    for (int frame = 0; frame < 90; ++frame) loop->Frame();
    std::optional<AdShowing> ad = fullScreenAd();
    EXPECT_EQ(ad.has_value() && ad->format == AdFormat::AppOpen, c.appOpen);
  }
}

TEST(SimPauseOptions, ComingBackNeedsAnEarlierLeaving) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--resume-at", "5"},
                                               std::vector<std::string>{"--pause-at", "5", "--resume-at", "4"}}) {
    std::string error;
    EXPECT_FALSE(ParseSimOptions(args, error));
    EXPECT_EQ(error, "--resume-at needs an earlier --pause-at");
  }
  std::string error;
  EXPECT_FALSE(ParseSimOptions({"--pause-at", "-1"}, error));
  EXPECT_EQ(error, "--pause-at takes a number of seconds from 0 to 86400");
}

}  // namespace
}  // namespace app
