// The sim playing the dress-up levels that end in the kiss ending.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "sim_run.h"

namespace app {
namespace {

using nlohmann::json;

struct SimKiss : SimRun {
  std::filesystem::path file(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(save);
    std::filesystem::path path = save / name;
    std::ofstream(path) << text;
    return path;
  }
  static std::vector<std::string> customEvents(const json& report) {
    std::vector<std::string> texts;
    for (const json& e : report["events"]) {
      if (e["service"] == "metrics" && e["payload"]["name"] == "GameData") texts.push_back(e["payload"]["parameters"]);
    }
    return texts;
  }
};

const char* const kKissLevels[] = {"5.1", "5.2", "5.3"};

// The smart bot dresses her well and wins each kiss level through the choice; the worst bot comes
// to the groom in every bad item and he turns her away, and the fail screen's revive makes them kiss
// and completes the level, which goes on to the next sub-level.
TEST_F(SimKiss, EachKissLevelIsWonThroughAChoiceOrRejectedAndARevivedRejectionCompletes) {
  for (const char* level : kKissLevels) {
    SCOPED_TRACE(level);
    std::filesystem::remove_all(save);
    json won = json::parse(reportOf({"--level", level, "--bot", "smart", "--until", "complete", "--seconds", "60"}));
    ASSERT_EQ(won["outcome"], "complete");
    EXPECT_GT(won["player"]["collection"]["beautyScore"].get<double>(), 0.7);
    EXPECT_EQ(won["kissEnding"]["verdict"], "accepted");
    EXPECT_EQ(won["kissEnding"]["choice"], "Dance");

    std::filesystem::remove_all(save);
    json rejected = json::parse(reportOf({"--level", level, "--bot", "worst", "--until", "fail", "--seconds", "60"}));
    ASSERT_EQ(rejected["outcome"], "fail");
    EXPECT_EQ(rejected["level"]["ending"], "KissOnly");
    EXPECT_EQ(rejected["failTexts"], json::array({"Kiss Anyway", "TAKE REVENGE"}));
    EXPECT_EQ(rejected["kissEnding"], json({{"state", "rejected"}, {"verdict", "rejected"}, {"choice", nullptr}}));
    EXPECT_TRUE(rejected["screens"]["LevelFailScreen"]);
    const double failedAt = rejected["time"];
    EXPECT_GT(failedAt, 25.0);  // a run of 20 to 40 s, a walk to the groom and his verdict
    EXPECT_LT(failedAt, 45.0);

    std::filesystem::remove_all(save);
    const auto script = file("revive.json", R"([{"t": )" + std::to_string(failedAt + 1) +
                                                R"(, "press": "Canvas/LevelFail/Revive"}])");
    json revived = json::parse(reportOf({"--level", level, "--bot", "worst", "--until", "complete", "--seconds", "90",
                                         "--input", script.string()}));
    ASSERT_EQ(revived["outcome"], "complete");
    EXPECT_EQ(revived["level"]["path"], rejected["level"]["path"]);
    EXPECT_EQ(revived["kissEnding"]["verdict"], "rejected");
    EXPECT_EQ(revived["kissEnding"]["choice"], "Kiss");
    EXPECT_NEAR(revived["time"].get<double>(), failedAt + 1 + 7, 0.1);  // zoom in, zoom out, a second's wait
    const int sub = revived["level"]["subLevel"];
    EXPECT_EQ(revived["store"]["LevelNo"], sub == 3 ? 5 : 4);
    EXPECT_EQ(revived["store"]["SubLevelNo"], sub == 3 ? 0 : sub);
    const std::string n = "\"LVL_" + std::to_string(4 + sub) + "\"";  // the levels before count too
    EXPECT_EQ(customEvents(revived), (std::vector<std::string>{"{" + n + R"(:"Start"})", "{" + n + R"(:"Fail"})",
                                                               "{" + n + R"(:{"Endings":"Kiss"}})",
                                                               "{" + n + R"(:"Revived"})", "{" + n + R"(:"Complete"})"}));
  }
}

// A bride who comes to the groom beautiful enough is offered the choice; the smart bot presses its
// first button and the level completes.
TEST_F(SimKiss, ABeautifulBrideGetsTheChoiceAndTheBotPressesItsFirstButton) {
  const std::filesystem::path assets = save / "assets";
  std::filesystem::create_directories(save);
  std::filesystem::copy(platform::Content::AssetsRoot(), assets, std::filesystem::copy_options::recursive);
  json scene = json::parse(std::ifstream(assets / "scenes" / "GamePlay.json"));
  int players = 0;
  for (json& object : scene["objects"]) {
    if (object["name"] != "Player") continue;
    object["override"]["Bride:PlayerReferences"]["BeautyScore"] = 0.8;
    ++players;
  }
  ASSERT_EQ(players, 1);
  std::ofstream(assets / "scenes" / "GamePlay.json") << scene.dump();

  json report = json::parse(reportOf({"--level", "5.1", "--bot", "smart", "--until", "complete", "--seconds", "60",
                                      "--assets", assets.string()}));
  platform::Content::SetAssetsRoot({});
  ASSERT_EQ(report["outcome"], "complete");
  EXPECT_EQ(report["kissEnding"]["verdict"], "accepted");
  EXPECT_EQ(report["kissEnding"]["choice"], "Dance");
  EXPECT_TRUE(report["failTexts"].is_null());
  EXPECT_EQ(report["store"]["SubLevelNo"], 1);
  const auto events = customEvents(report);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], R"({"LVL_5":{"Endings":"Dance"}})");
  // The level's three keys open the chest screen, which goes on to the map once it is closed.
  EXPECT_EQ(report["screens"]["ChestBox"], true);
  EXPECT_TRUE(report["log"].empty()) << report["log"].dump();
}

// From a fresh save, level after level through the normal completions (the revive pressed whenever
// the groom turns her away): every level of the catalogue in turn, none skipped.
TEST_F(SimKiss, ANewPlayerMeetsEveryLevelOfTheCatalogueInTurn) {
  json presses = json::array();
  for (int i = 0; i < 60; ++i) presses.push_back({{"t", 1 + 2 * i}, {"press", "Canvas/LevelFail/Revive"}});
  const auto script = file("revive-often.json", presses.dump());
  const std::vector<std::string> expected = {
      "levels/dress_1_1", "levels/dress_1_2", "levels/dress_2_1", "levels/dress_2_2", "levels/kiss_1",
      "levels/kiss_2",    "levels/kiss_3",    "levels/cash_3_1",  "levels/cash_3_2",  "levels/cash_3_3"};
  std::vector<std::string> played;
  for (size_t i = 0; i < expected.size(); ++i) {
    json report = json::parse(reportOf({"--bot", "smart", "--until", "complete", "--seconds", "120", "--input",
                                        script.string()}));
    EXPECT_EQ(report["outcome"], "complete") << report["level"].dump();
    played.push_back(report["level"]["path"]);
  }
  EXPECT_EQ(played, expected);
}

}  // namespace
}  // namespace app
