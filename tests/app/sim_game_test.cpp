// The sim playing the real gameplay scene, the way a level designer or CI would run it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/sim.h"
#include "game_flow/game_manager.h"
#include "platform/content/content.h"
#include "sim_run.h"

namespace app {
namespace {

using nlohmann::json;

// Runs the gameplay scene through the sim and checks the report on the level chosen, the saved
// progress, the screens, the player and the analytics events. The save directory outlives a single
// run, and the tests use that both ways: one plays twice in a row to see progress carried over,
// others clear it so that each run starts anew. The helpers reduce the event list to short texts
// that can be compared in order. Further tests edit a copy of the game's content or give the sim
// options it must refuse.
struct SimGame : SimRun {
  static std::vector<std::string> customEvents(const json& report) {
    std::vector<std::string> texts;
    for (const json& e : report["events"]) {
      // The service is checked first because reading a missing key of a const JSON object is
      // undefined, and other services need not have these fields. The parameters are themselves
      // JSON text and are compared as such.
      if (e["service"] == "metrics" && e["payload"]["name"] == "GameData") texts.push_back(e["payload"]["parameters"]);
    }
    return texts;
  }
  static std::vector<std::string> progression(const json& report) {
    std::vector<std::string> texts;
    for (const json& e : report["events"]) {
      if (e["service"] == "progression") {
        texts.push_back(e["payload"]["status"].get<std::string>() + " " + e["payload"]["name"].get<std::string>());
      }
    }
    return texts;
  }
};

TEST_F(SimGame, TheStraightBotPlaysTheFirstLevelToItsEndAndTheNextRunStartsTheSecond) {
  // No level is named, so the save decides, and an empty one starts at 1.1.
  json first = json::parse(reportOf({"--scene", "GamePlay", "--bot", "straight", "--until", "complete"}));
  EXPECT_EQ(first["outcome"], "complete");
  EXPECT_EQ(first["level"]["group"], 1);
  EXPECT_EQ(first["level"]["subLevel"], 1);
  EXPECT_EQ(first["level"]["type"], "DressUp");
  EXPECT_EQ(first["level"]["ending"], "StairsEnding");
  EXPECT_EQ(customEvents(first), (std::vector<std::string>{R"({"LVL_1":"Start"})", R"({"LVL_1":"Complete"})"}));
  EXPECT_EQ(progression(first), (std::vector<std::string>{"Start LVL_1", "Complete LVL_1"}));
  // LevelNo counts from 0 while the report's group counts from 1, so finishing group 1 stores 1.
  EXPECT_EQ(first["store"]["LevelNo"], 1);
  EXPECT_EQ(first["store"]["VisibleLevelId"], 1);
  EXPECT_TRUE(first["screens"]["LevelCompleteScreen"]);
  EXPECT_FALSE(first["screens"]["GamePlayScreen"]);
  EXPECT_TRUE(first["player"]["TempStop"]);
  EXPECT_GT(first["player"]["position"][2].get<double>(), 140.0);  // she ran the whole track
  // The level kind's own state: the dress-up beauty bar.
  const json& collection = first["player"]["collection"];
  EXPECT_EQ(collection.size(), 8u) << collection.dump();  // the beauty score, the five slots and the state
  EXPECT_EQ(collection["kind"], "DressUp");
  EXPECT_FLOAT_EQ(collection["beautyScore"].get<float>(), first["player"]["beautyScore"].get<float>());
  EXPECT_TRUE(first["failTexts"].is_null());
  EXPECT_TRUE(first["log"].empty()) << first["log"].dump();

  // The save is deliberately not cleared here: this run has to pick up where the first one
  // stopped.
  json second = json::parse(reportOf({"--scene", "GamePlay", "--bot", "straight", "--until", "complete"}));
  ASSERT_FALSE(customEvents(second).empty());
  EXPECT_EQ(customEvents(second).front(), R"({"LVL_2":"Start"})");
  EXPECT_EQ(second["store"]["VisibleLevelId"], 2);
}

TEST_F(SimGame, LevelStartsAtACatalogueEntryAndWithoutABotTheBrideWaits) {
  json report = json::parse(reportOf({"--level", "5.2", "--seconds", "3"}));
  EXPECT_EQ(report["scene"], "GamePlay");
  EXPECT_EQ(report["level"]["group"], 5);
  EXPECT_EQ(report["level"]["subLevel"], 2);
  EXPECT_EQ(report["level"]["path"], "levels/kiss_2");
  EXPECT_EQ(report["outcome"], "running");
  EXPECT_TRUE(report["screens"]["MainMenuScreen"]);
  EXPECT_TRUE(report["player"]["TempStop"]);
  // The level has been loaded for three seconds, but it reports no start while the bride stands
  // waiting.
  EXPECT_TRUE(customEvents(report).empty());
}

TEST_F(SimGame, ADevelopmentBuildStartsAtTheLevelTheGameManagerNames) {
  // The game's content, with a game manager that asks development builds for level 2.2.
  const std::filesystem::path assets = save.string() + "-assets";
  // The copy lies beside the save directory, not in it, because the save is removed before every
  // case below.
  std::filesystem::copy(platform::Content::AssetsRoot(), assets, std::filesystem::copy_options::recursive);
  json scene = json::parse(std::ifstream(assets / "scenes" / "GamePlay.json"));
  int managers = 0;
  for (json& object : scene["objects"]) {
    // Indexing a missing key on a mutable JSON object would add it as null, and that would be
    // written out with the scene.
    if (!object.contains("components")) continue;
    for (json& component : object["components"]) {
      if (component["type"] != "GameManager") continue;
      component["CanTest"] = true;
      // These two values come back in the report as group 5 and sub-level 2.
      component["Prograssion"] = 5;
      component["LevelID"] = 2;
      ++managers;
    }
  }
  // With no manager edited the cases would test the unchanged scene, and with several it would be
  // unclear which one decided.
  ASSERT_EQ(managers, 1);
  std::ofstream(assets / "scenes" / "GamePlay.json") << scene.dump();

  struct Case {
    std::vector<std::string> options;
    int group, subLevel;
  };
  // With --dev the manager's 5.2 is used, even against an explicit --level 6.1; without it the
  // manager's fields are ignored and the fresh save gives 1.1.
  const Case cases[] = {{{"--dev"}, 5, 2}, {{}, 1, 1}, {{"--dev", "--level", "6.1"}, 5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::filesystem::remove_all(save);
    std::vector<std::string> args = {"--scene", "GamePlay", "--seconds", "1", "--assets", assets.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    json report = json::parse(reportOf(args));
    EXPECT_EQ(report["level"]["group"], c.group);
    EXPECT_EQ(report["level"]["subLevel"], c.subLevel);
    // The flag is static, so a run has to put it back; left on, it would send the second case,
    // which has no --dev, to 5.2 as well.
    EXPECT_FALSE(game::GameManager::DevelopmentBuild) << "the development build outlived its run";
  }
  // The root set by --assets lasts beyond the run, so it is reset before the copy it points to is
  // deleted.
  platform::Content::SetAssetsRoot({});
  std::filesystem::remove_all(assets);
}

TEST(SimOptionsErrors, BadValuesAreRefusedWithAReason) {
  // Among the levels, 0.1 has a group below the first, 2 lacks its sub-level and a.b is not a
  // number.
  const std::vector<std::vector<std::string>> cases = {
      {"--level", "0.1"}, {"--level", "2"}, {"--level", "a.b"}, {"--bot", "lucky"},
      {"--until", "soon"}, {"--ram", "-5"}, {"--fps", "0"}, {"--seconds"}, {"--wat"}};
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(ParseSimOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(SimOptionsErrors, ALevelOutsideTheCatalogueIsRefused) {
  std::string error;
  auto options = ParseSimOptions({"--level", "9.1", "--save-dir",
                                  (std::filesystem::temp_directory_path() / "aisle-sim-none").string()},
                                 error);
  // The parser accepts 9.1 because its form is right; only the run looks it up in the catalogue
  // and ends with status 1.
  ASSERT_TRUE(options);
  std::ostringstream report, errors;
  EXPECT_EQ(RunSim(*options, report, errors), 1);
  EXPECT_NE(errors.str().find("not in the catalogue"), std::string::npos) << errors.str();
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Plays one level from each of the first four groups with two bots and compares the beauty scores
// they end with, using the shared sim fixture unchanged.
class SimDressUp : public SimRun {};

TEST_F(SimDressUp, TheSmartBotEndsEveryDressLevelMoreBeautifulThanTheWorstOne) {
  for (const char* level : {"1.1", "2.1", "3.1", "4.1"}) {
    SCOPED_TRACE(level);
    auto play = [&](const char* bot) {
      // Both bots must start from the same empty save, or the second would play on the first one's
      // progress.
      std::filesystem::remove_all(save);
      return nlohmann::json::parse(reportOf({"--level", level, "--bot", bot, "--until", "complete"}));
    };
    const nlohmann::json smart = play("smart"), worst = play("worst");
    EXPECT_EQ(smart["outcome"], "complete");
    // The margin asks for a clear difference: if the worst bot ends at 0.3, the smart one needs
    // more than 0.5. Only the smart bot has to complete the level; the other's score counts
    // wherever its run ended.
    EXPECT_GT(smart["player"]["collection"]["beautyScore"].get<float>(),
              worst["player"]["collection"]["beautyScore"].get<float>() + 0.2f);
  }
}

}  // namespace
}  // namespace app
