// The sim playing the way through the scenes: the splash, the level map and the levels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sim_run.h"

namespace app {
namespace {

using nlohmann::json;
using Scenes = std::vector<std::string>;

struct SimScenes : SimRun {
  json run(std::vector<std::string> args) { return json::parse(reportOf(std::move(args))); }
  static bool appOpenShown(const json& report) {
    for (const json& e : report["events"]) {
      if (e["payload"].value("parameters", json()).dump().find("Admob_AppOpen") != std::string::npos) return true;
    }
    return false;
  }
  static bool anyAdRequest(const json& report) {
    for (const json& e : report["events"]) {
      if (e["service"] == "metrics" && e["payload"]["name"] == "Ads") return true;
    }
    return false;
  }
};

TEST_F(SimScenes, AFreshSaveStartsAtTheSplashAndWaitsForThePolicy) {
  json report = run({"--seconds", "20"});
  EXPECT_EQ(report["sceneLoads"], Scenes{"Splash"});
  EXPECT_FALSE(report["store"].contains("PP"));
  EXPECT_FALSE(anyAdRequest(report));  // no ad network starts before the policy is accepted
}

TEST_F(SimScenes, ABotAcceptsThePolicyAndANewPlayerGoesStraightIntoTheFirstLevel) {
  json report = run({"--bot", "straight", "--until", "scene:GamePlay"});
  EXPECT_EQ(report["sceneLoads"], (Scenes{"Splash", "GamePlay"}));
  EXPECT_EQ(report["store"]["PP"], 1);
  EXPECT_TRUE(anyAdRequest(report));
  // The policy a second in, then 0.2 + 4 + 0.2 s of loading.
  EXPECT_NEAR(report["time"].get<double>(), 1.0 + 4.4, 0.2);

  // The app-open ad waits for a run that did not have to ask for the policy.
  EXPECT_FALSE(appOpenShown(report));

  // The next run does not ask again: it goes through the loading at once, and shows the ad.
  json again = run({"--until", "scene:GamePlay"});
  EXPECT_EQ(again["sceneLoads"], (Scenes{"Splash", "GamePlay"}));
  EXPECT_NEAR(again["time"].get<double>(), 4.4, 0.2);
  EXPECT_TRUE(appOpenShown(again));
}

TEST_F(SimScenes, APlayerWithProgressMeetsTheMapUnlessARemoteLevelOrderIsSet) {
  struct Case {
    std::vector<std::string> extra;
    Scenes loads;
    std::string levelOrder;
  };
  const Case cases[] = {
      {{}, {"Splash", "Menu"}, ""},
      {{"--remote", "LevelOrder=21"}, {"Splash", "GamePlay"}, "21"},
      {{"--remote", "LevelOrder=null"}, {"Splash", "Menu"}, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelOrder.empty() ? "no remote order" : c.levelOrder);
    std::filesystem::remove_all(save);
    run({"--level", "2.1", "--seconds", "0", "--bot", "straight"});  // progress: the second group
    std::vector<std::string> args{"--bot", "straight", "--seconds", "12", "--until", "scene:" + c.loads.back()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    json report = run(args);
    EXPECT_EQ(report["sceneLoads"], c.loads);
    EXPECT_EQ(report["store"]["LevelOrder"], c.levelOrder);
  }
}

TEST_F(SimScenes, TheMapWalksTheBrideToTheNextLevelAndLoadsIt) {
  const std::string clock = "2026-12-24T09:30:00";
  run({"--level", "5.2", "--seconds", "0", "--clock", clock});
  // The first visit's calendar gift is claimed, so that the map has nothing to show before it walks.
  run({"--scene", "Menu", "--bot", "straight", "--until", "scene:GamePlay", "--clock", clock});
  run({"--level", "5.2", "--seconds", "0", "--clock", clock});
  json report = run({"--scene", "Menu", "--until", "scene:GamePlay", "--clock", clock});
  EXPECT_EQ(report["sceneLoads"], (Scenes{"Menu", "GamePlay"}));
  // 2.5 s before the walk, 0.2 s before her first step, 5 s of walking, 1 s to let the level in.
  EXPECT_NEAR(report["time"].get<double>(), 8.7, 0.05);
  EXPECT_EQ(report["level"]["group"], 5);
  EXPECT_EQ(report["level"]["subLevel"], 2);
}

TEST_F(SimScenes, AKissLevelCompletedGoesBackToTheMapAndOnToTheNextSubLevel) {
  json report = run({"--level", "5.1", "--bot", "smart", "--seconds", "90"});
  const Scenes loads = report["sceneLoads"];
  ASSERT_GE(loads.size(), 3u);
  EXPECT_EQ((Scenes{loads.begin(), loads.begin() + 3}), (Scenes{"GamePlay", "Menu", "GamePlay"}));
  EXPECT_EQ(report["level"]["group"], 5);
  EXPECT_EQ(report["level"]["subLevel"], 2);
}

}  // namespace
}  // namespace app
