// The sim playing the cash levels of the gameplay scene with the judging bots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim.h"
#include "sim_run.h"

namespace app {
namespace {

using nlohmann::json;

struct SimCash : SimRun {
};

TEST_F(SimCash, ALevelStartsWithItsOwnCash) {
  json report = json::parse(reportOf({"--level", "6.1", "--seconds", "1"}));
  EXPECT_EQ(report["level"]["path"], "levels/cash_3_1");
  EXPECT_EQ(report["player"]["cash"], 60);
}

TEST_F(SimCash, TheSmartBotRidesEveryCashLevelToItsMoneySlideEnding) {
  struct Case {
    const char* level;
    int group;
    bool kiss;  // the last step, else a dance short of it
  };
  const Case cases[] = {{"6.1", 6, true}, {"7.1", 7, false}, {"8.1", 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    std::filesystem::remove_all(save);
    json report =
        json::parse(reportOf({"--level", c.level, "--bot", "smart", "--until", "complete", "--seconds", "60"}));
    ASSERT_EQ(report["outcome"], "complete");
    EXPECT_EQ(report["level"]["group"], c.group);
    // The track's own finish: the level numbers move on by one, the sub-level stays.
    EXPECT_EQ(report["store"]["LevelNo"], c.group);
    EXPECT_EQ(report["store"]["SubLevelNo"], 0);
    EXPECT_TRUE(report["screens"]["LevelCompleteScreen"]);
    EXPECT_EQ(report["store"]["KeyVal"], 1);  // she picked up the key on her way
    EXPECT_EQ(report["player"]["cash"], 0);   // all spent on the slide
    const double z = report["player"]["position"][2];
    if (c.kiss) {
      EXPECT_NEAR(z, 183.3, 0.05);  // with the groom
    } else {
      EXPECT_LT(z, 166);  // stopped on a low step
    }
    EXPECT_TRUE(report["failTexts"].is_null());
    EXPECT_TRUE(report["log"].empty()) << report["log"].dump();
  }
}

TEST_F(SimCash, TheWorstBotRunsOutOfCashAndFails) {
  json report = json::parse(reportOf({"--level", "6.1", "--bot", "worst", "--until", "fail", "--seconds", "60"}));
  EXPECT_EQ(report["outcome"], "fail");
  EXPECT_EQ(report["failTexts"], json::array({"Revive", "YOU FAILED"}));
  EXPECT_EQ(report["player"]["cash"], 0);
  EXPECT_TRUE(report["player"]["TempStop"]);
  EXPECT_LT(report["player"]["position"][2].get<double>(), 150);  // short of the finish
  EXPECT_EQ(report["store"]["LevelNo"], 5);                         // no progress
}

TEST_F(SimCash, TheSideBotsKeepToTheirSide) {
  struct Case {
    const char* bot;
    double x;
  };
  for (const Case& c : {Case{"left", -1.1}, Case{"right", 1.1}, Case{"straight", 0}}) {
    SCOPED_TRACE(c.bot);
    json report = json::parse(reportOf({"--level", "1.1", "--bot", c.bot, "--seconds", "4"}));
    EXPECT_NEAR(report["player"]["position"][0].get<double>(), c.x, 0.15);
    EXPECT_GT(report["player"]["position"][2].get<double>(), 15);  // running all the while
  }
}

}  // namespace
}  // namespace app
